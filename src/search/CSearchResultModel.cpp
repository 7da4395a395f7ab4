/*
 * Holds the search's hits as rows of a flat Qt table, with their file data filled in lazily and
 * kept in step with the disk. AddHits appends rows; those without a stat are read later by
 * ReadSlice, driven by a timer that data() starts for shown rows. Row numbers shift with sorting
 * and removal, so lookups go by path or serial through an index that is rebuilt on demand after
 * LayoutChanged. Hits are also counted per folder: the first row of a folder asks the change hub
 * to watch it, the last one to go ends that, and OnChanges applies the hub's events to the rows.
 */
#include "CSearchResultModel.h"

#include "platform/CSHChangeNotify.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"

#include <QGuiApplication>

#include <algorithm>

namespace {

// Looked up by column number, so the entries must stand in the order of the resultcol values.
struct ColumnInfo {
    const char* title;
    bool right;
};
constexpr ColumnInfo kColumns[resultcol::Count] = {
    {"이름", false}, {"위치", false}, {"크기", true}, {"종류", false}, {"수정한 날짜", false}};

// The row's file data from a stat (a link to a folder counts as a folder).
void TakeStat(SearchResultItem& r, const fs::Stat& st) {
    r.size = st.size;
    r.modified = st.mtime;
    r.isLink = st.kind == fs::Kind::Symlink;
    // For a link the answer depends on targetKind, so that must be filled in before the stat is
    // taken.
    r.isFolder = st.IsDirLike();
}

} // namespace

CSearchResultModel::CSearchResultModel(QObject* parent) : QAbstractTableModel(parent) {
    // Without a GUI application there are no icons: data() then leaves the decoration empty and
    // never calls QIcon::fromTheme.
    m_icons = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    // An interval of 0 fires once per turn of the event loop, so each ReadSlice lets pending input
    // and painting through before the next one.
    m_readTimer.setInterval(0);
    connect(&m_readTimer, &QTimer::timeout, this, &CSearchResultModel::ReadSlice);
    SetFollowChanges(true);
}

CSearchResultModel::~CSearchResultModel() {
    UnwatchAll();
}

// ---- rows ------------------------------------------------------------------------------------

void CSearchResultModel::AddHits(std::vector<SearchHit>&& hits) {
    // An empty batch would give beginInsertRows a last row below the first. With 10 rows present,
    // 3 hits announce rows 10 to 12.
    if (hits.empty())
        return;
    const int first = Count();
    beginInsertRows({}, first, first + int(hits.size()) - 1);
    // Room grows geometrically: batches keep coming, and reserving each one's exact size would
    // move every row again for every batch.
    if (m_rows.capacity() < m_rows.size() + hits.size())
        m_rows.reserve(std::max(m_rows.size() + hits.size(), 2 * m_rows.capacity()));
    QString lastFolder;
    int lastCount = 0;
    const auto flushCount = [&] {
        if (lastCount > 0)
            CountFolder(lastFolder, lastCount);
    };
    for (SearchHit& h : hits) {
        SearchResultItem r;
        r.folder = std::move(h.folder);
        r.name = std::move(h.name);
        TakeStat(r, h.st);
        // Such a hit knows only its kind, so size and date stay blank until ReadStat has run.
        // m_unread must match the number of rows with statRead false, since it decides when the
        // timer may rest.
        if (!h.hasStat) {
            r.statRead = false;
            ++m_unread;
        }
        r.serial = m_nextSerial++;
        // A folder's hits come together: the folder is counted once for the run of them.
        if (lastCount > 0 && (r.folder.constData() == lastFolder.constData() || r.folder == lastFolder)) {
            // Hits of one folder often share the same string data, so comparing the pointers first
            // saves comparing the characters.
            ++lastCount;
        } else {
            flushCount();
            lastFolder = r.folder;
            lastCount = 1;
        }
        m_rows.push_back(std::move(r));
    }
    // The last run has no following folder to flush it, so it is counted here.
    flushCount();
    // Appending keeps every earlier index valid; the new rows go in only when it is built.
    if (!m_indexDirty)
        for (int i = first; i < Count(); ++i) {
            m_rowByPath.insert(m_rows[size_t(i)].Path(), i);
            m_rowBySerial.insert(m_rows[size_t(i)].serial, i);
        }
    endInsertRows();
    // With background work off, only rows that are shown get read, through RequestRead; the rest
    // wait for SetBackgroundWork(true).
    if ((m_unread > 0 || !m_toWatch.isEmpty()) && m_background && !m_readTimer.isActive())
        m_readTimer.start();
}

// Turning it off does not stop the timer here: ReadSlice does so on its next turn, once no shown
// row is waiting.
void CSearchResultModel::SetBackgroundWork(bool on) {
    m_background = on;
    if (on && (m_unread > 0 || !m_toWatch.isEmpty()) && !m_readTimer.isActive())
        m_readTimer.start();
}

// Works off the folders CountFolder queued while background work was off, at most 256 a turn. When
// following is off or the limit on watched folders is reached, the whole queue is dropped.
void CSearchResultModel::WatchSlice() {
    constexpr int kSlice = 256;
    int n = 0;
    while (!m_toWatch.isEmpty() && n < kSlice) {
        const QString folder = m_toWatch.takeLast();
        if (!m_follow || m_watched.size() >= kMaxWatchedFolders) {
            m_toWatch.clear();
            break;
        }
        // Rows of the folder may have gone meanwhile.
        if (m_folderRows.contains(folder) && !m_watched.contains(folder) &&
            CSHChangeNotify::Instance().Watch(folder))
            m_watched.insert(folder);
        ++n;
    }
}

// To be called whenever rows have moved or gone. The index and the queued row numbers then point
// at wrong rows, and unread rows may lie before the cursor, so reading starts again from the top.
void CSearchResultModel::LayoutChanged() {
    m_indexDirty = true;
    m_wanted.clear();
    m_readCursor = 0;
}

// Reads one row's data from disk and returns false when the item is gone; the old data then stays.
// It emits nothing, so the caller has to announce the change.
bool CSearchResultModel::ReadStat(SearchResultItem& r) {
    const std::optional<fs::Stat> st = fs::LStat(r.Path());
    // Counted as read even if the stat fails below, or an item that is gone would be tried again
    // and again.
    if (!r.statRead) {
        r.statRead = true;
        --m_unread;
    }
    if (!st)
        return false;
    fs::Stat full = *st;
    // LStat describes the link itself; the second stat finds what it points to, so that a link to
    // a folder becomes a folder row. For a broken link targetKind stays as it was.
    if (full.kind == fs::Kind::Symlink)
        if (const std::optional<fs::Stat> target = fs::StatFollow(r.Path()))
            full.targetKind = target->kind;
    const bool wasFolder = r.isFolder;
    TakeStat(r, full);
    // The cached type was chosen for a file or for a folder and no longer fits; TypeIndexOf will
    // look it up anew.
    if (wasFolder != r.isFolder)
        r.typeIndex = -1;
    return true;
}

// Called from data() while a view paints, so it only queues the row and leaves the disk alone. The
// cap bounds the queue; a row queued twice is harmless, as ReadSlice skips rows already read.
void CSearchResultModel::RequestRead(int row) const {
    if (m_wanted.size() < 4096)
        m_wanted.push_back(row);
    if (!m_readTimer.isActive())
        m_readTimer.start();
}

void CSearchResultModel::ReadSlice() {
    // The rows on screen first, then the others in order; a few milliseconds a turn, so that the
    // window keeps answering. An item gone meanwhile keeps its row with empty texts until the
    // change hub or a refresh removes it.
    constexpr int kSlice = 1024;
    if (m_background)
        WatchSlice();
    int done = 0;
    std::vector<int> wanted;
    // Swapped out first, because dataChanged can make a view call data(), which appends to
    // m_wanted while this loop runs.
    wanted.swap(m_wanted);
    for (int row : wanted) {
        if (row < 0 || row >= Count() || m_rows[size_t(row)].statRead)
            continue;
        ReadStat(m_rows[size_t(row)]);
        emit dataChanged(index(row, 0), index(row, resultcol::Count - 1));
        ++done;
    }
    int first = -1, last = -1;
    // Shown rows use up the same allowance: after 300 of them, 724 are left for this loop. Rows
    // already read are passed over without counting. The cursor stays at the end when done, so
    // rows appended later are picked up from there.
    while (m_background && done < kSlice && m_unread > 0 && m_readCursor < m_rows.size()) {
        SearchResultItem& r = m_rows[m_readCursor];
        if (!r.statRead) {
            ReadStat(r);
            if (first < 0)
                first = int(m_readCursor);
            last = int(m_readCursor);
            ++done;
        }
        ++m_readCursor;
    }
    // One signal spans the whole stretch, including rows in between that were read before; that is
    // cheaper than one signal per row.
    if (first >= 0)
        emit dataChanged(index(first, 0), index(last, resultcol::Count - 1));
    const bool readDone = m_unread <= 0 || m_readCursor >= m_rows.size();
    if (m_wanted.empty() && (!m_background || (readDone && m_toWatch.isEmpty())))
        m_readTimer.stop();
}

// Reads every remaining row at once on the calling thread, for callers that cannot wait for the
// timer.
void CSearchResultModel::ReadAll() {
    if (m_unread <= 0)
        return;
    for (SearchResultItem& r : m_rows)
        if (!r.statRead)
            ReadStat(r);
    m_unread = 0;
    m_readTimer.stop();
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(Count() - 1, resultcol::Count - 1));
}

// m_nextSerial is left alone, so rows added afterwards do not take over the serials of the cleared
// ones.
void CSearchResultModel::Clear() {
    beginResetModel();
    m_unread = 0;
    m_readTimer.stop();
    LayoutChanged();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_folderRows.clear();
    m_toWatch.clear();
    UnwatchAll();
    m_rowByPath.clear();
    m_rowBySerial.clear();
    m_indexDirty = true;
    endResetModel();
}

// Accepts row numbers in any order, with duplicates and out-of-range values. For example 7, 3, 4,
// 4 becomes 3, 4, 7; row 7 is removed first, then 3 to 4 as one range. Going from the end keeps
// the smaller numbers valid.
void CSearchResultModel::RemoveRowsAt(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= Count(); }),
               rows.end());
    // From the end, one removal per range of neighbouring rows.
    for (size_t i = rows.size(); i > 0;) {
        size_t j = i - 1;
        while (j > 0 && rows[j - 1] == rows[j] - 1)
            --j;
        const int from = rows[j], to = rows[i - 1];
        beginRemoveRows({}, from, to);
        // The folder count and the unread count are settled while the rows still exist; after the
        // erase their data is lost.
        for (int r = from; r <= to; ++r) {
            UncountFolder(m_rows[size_t(r)].folder);
            if (!m_rows[size_t(r)].statRead)
                --m_unread;
        }
        m_rows.erase(m_rows.begin() + from, m_rows.begin() + to + 1);
        endRemoveRows();
        i = j;
    }
    if (!rows.empty())
        LayoutChanged();
}

// Changes the row only, not the file on disk. The type goes with the extension and the index with
// the path, so both are marked for renewal; row numbers stay, so LayoutChanged is not needed.
void CSearchResultModel::SetRowName(int row, const QString& name) {
    if (row < 0 || row >= Count())
        return;
    SearchResultItem& r = m_rows[size_t(row)];
    r.name = name;
    r.typeIndex = -1;
    m_indexDirty = true;
    emit dataChanged(index(row, 0), index(row, resultcol::Count - 1));
}

bool CSearchResultModel::ReadRowAgain(int row) {
    if (row < 0 || row >= Count())
        return false;
    if (!ReadStat(m_rows[size_t(row)]))
        return false;
    emit dataChanged(index(row, 0), index(row, resultcol::Count - 1));
    return true;
}

// Only checks that each item still exists; sizes and dates of the remaining rows are not read
// again. Returns the number of rows removed.
int CSearchResultModel::Refresh() {
    std::vector<int> gone;
    for (int i = 0; i < Count(); ++i)
        if (!fs::Exists(m_rows[size_t(i)].Path()))
            gone.push_back(i);
    const int n = int(gone.size());
    RemoveRowsAt(std::move(gone));
    if (n > 0)
        emit rowsChangedOnDisk();
    return n;
}

// Rebuilt only when someone asks, so several changes in a row cost one rebuild. If two rows have
// the same path, as with overlapping search locations, the later row is the one found.
void CSearchResultModel::EnsureIndex() const {
    if (!m_indexDirty)
        return;
    m_rowByPath.clear();
    m_rowBySerial.clear();
    m_rowByPath.reserve(Count());
    m_rowBySerial.reserve(Count());
    for (int i = 0; i < Count(); ++i) {
        m_rowByPath.insert(m_rows[size_t(i)].Path(), i);
        m_rowBySerial.insert(m_rows[size_t(i)].serial, i);
    }
    m_indexDirty = false;
}

int CSearchResultModel::RowOfPath(const QString& path) const {
    EnsureIndex();
    return m_rowByPath.value(path, -1);
}

int CSearchResultModel::RowOfSerial(std::uint32_t serial) const {
    EnsureIndex();
    return m_rowBySerial.value(serial, -1);
}

// ---- sorting ---------------------------------------------------------------------------------

void CSearchResultModel::Sort(int column, bool ascending) {
    if (column < 0 || column >= resultcol::Count)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Persistent indexes hold row numbers, which the sort makes meaningless. The serials identify
    // the same rows afterwards: if serial 12 moves from row 0 to row 5, its index is changed from
    // row 0 to row 5.
    std::vector<std::uint32_t> serialsBefore;
    serialsBefore.reserve(size_t(before.size()));
    for (const QModelIndex& i : before)
        serialsBefore.push_back(m_rows[size_t(i.row())].serial);

    // Sizes and dates not read yet are read now: the order needs them all.
    if (column == resultcol::Size || column == resultcol::Modified)
        for (SearchResultItem& r : m_rows)
            if (!r.statRead)
                ReadStat(r);
    const int d = ascending ? 1 : -1;
    // Stable, so rows equal in this column keep their previous order, also when descending: d
    // flips the comparison, not the finished list.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [column, d](const SearchResultItem& a, const SearchResultItem& b) {
                         return CompareResults(a, b, column) * d < 0;
                     });
    m_sortColumn = column;
    m_ascending = ascending;
    // Must come before the RowOfSerial calls below, which would otherwise answer from the order
    // before the sort.
    LayoutChanged();

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        const int row = RowOfSerial(serialsBefore[size_t(k)]);
        after.append(row < 0 ? QModelIndex() : index(row, before[k].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CSearchResultModel::SortByClick(int column) {
    // A click on the current sort column reverses it; any other column starts ascending.
    Sort(column, column == m_sortColumn ? !m_ascending : true);
}

// Forgets the sort column but leaves the rows where they are; the next click sorts ascending
// again.
void CSearchResultModel::ResetSort() {
    m_sortColumn = -1;
    m_ascending = true;
}

// ---- changes ---------------------------------------------------------------------------------

void CSearchResultModel::SetFollowChanges(bool on) {
    // The connection is tested as well as the flag, so that the constructor's call connects even
    // if m_follow is already true.
    if (on == m_follow && (m_hubConnection || !on))
        return;
    m_follow = on;
    if (!on) {
        QObject::disconnect(m_hubConnection);
        m_hubConnection = {};
        UnwatchAll();
        return;
    }
    m_hubConnection = connect(&CSHChangeNotify::Instance(), &CSHChangeNotify::changed, this,
                              &CSearchResultModel::OnChanges);
    // Folders of rows that came while following was off are counted but not watched, so they are
    // caught up here, as far as the limit allows.
    for (auto it = m_folderRows.cbegin(); it != m_folderRows.cend(); ++it)
        if (m_watched.size() < kMaxWatchedFolders && !m_watched.contains(it.key()) &&
            CSHChangeNotify::Instance().Watch(it.key()))
            m_watched.insert(it.key());
}

void CSearchResultModel::CountFolder(const QString& folder, int rows) {
    // A new folder starts at 0, which marks it as the first; further rows of a watched folder only
    // raise the count.
    int& n = m_folderRows[folder];
    const bool first = n == 0;
    n += rows;
    if (!first || !m_follow || m_watched.size() >= kMaxWatchedFolders)
        return;
    if (!m_background)
        m_toWatch.append(folder);
    else if (CSHChangeNotify::Instance().Watch(folder))
        m_watched.insert(folder);
}

void CSearchResultModel::UncountFolder(const QString& folder) {
    auto it = m_folderRows.find(folder);
    if (it == m_folderRows.end())
        return;
    if (--it.value() > 0)
        return;
    m_folderRows.erase(it);
    // remove() is true only for a folder that really was watched, so each Watch is matched by a
    // single Unwatch. Folders beyond the limit are counted without being watched.
    if (m_watched.remove(folder))
        if (CSHChangeNotify* hub = CSHChangeNotify::Existing())
            hub->Unwatch(folder);
}

// The counts in m_folderRows stay, so SetFollowChanges(true) can watch the same folders again.
void CSearchResultModel::UnwatchAll() {
    if (CSHChangeNotify* hub = CSHChangeNotify::Existing())
        for (const QString& f : std::as_const(m_watched))
            hub->Unwatch(f);
    m_watched.clear();
}

// Moves rows to a new path after a rename, both the item itself and the hits below it, without
// reading their file data. Returns whether any row was touched.
bool CSearchResultModel::Retarget(const QString& from, const QString& to) {
    bool any = false;
    auto moveRow = [&](int i, const QString& folder, const QString& name) {
        SearchResultItem& r = m_rows[size_t(i)];
        if (folder != r.folder) {
            UncountFolder(r.folder);
            r.folder = folder;
            CountFolder(r.folder);
        }
        if (name != r.name) {
            r.name = name;
            r.typeIndex = -1;
        }
        any = true;
        emit dataChanged(index(i, 0), index(i, resultcol::Count - 1));
    };
    if (const int self = RowOfPath(from); self >= 0)
        moveRow(self, fs::Parent(to), fs::FileName(to));
    // A folder that was renamed takes the hits found inside it along.
    if (const std::optional<fs::Stat> st = fs::LStat(to); st && st->kind == fs::Kind::Dir)
        for (int i = 0; i < Count(); ++i) {
            // With from "/a/old" and to "/a/new", a row in "/a/old/x" keeps the part after the
            // first 6 characters, "/x", and lands in "/a/new/x". A row directly in "/a/old" keeps
            // nothing and lands in "/a/new".
            const SearchResultItem& r = m_rows[size_t(i)];
            if (r.folder == from || fs::IsSameOrBelow(r.folder, from))
                moveRow(i, to + r.folder.mid(from.size()), r.name);
        }
    // Set after the loops: only paths have changed, not row numbers, so queued reads and the
    // cursor remain valid.
    if (any)
        m_indexDirty = true;
    return any;
}

// Works in two steps: the events are first gathered into sets, with renames applied at once, then
// each row concerned is read again one time. Paths without a row are ignored; new files are not
// added as hits.
void CSearchResultModel::OnChanges(const std::vector<change::Event>& batch) {
    if (m_rows.empty())
        return;
    QSet<QString> items;   // paths to look at again
    QSet<QString> folders; // folders whose hits to look at again
    for (const change::Event& e : batch) {
        switch (e.kind) {
        case change::Kind::Created:
        case change::Kind::Deleted:
        case change::Kind::ItemUpdated:
            items.insert(e.path);
            break;
        case change::Kind::Renamed:
            // The item went to its new name (checked on disk: an event may be stale).
            if (!fs::Exists(e.path) && fs::Exists(e.newPath))
                Retarget(e.path, e.newPath);
            else
                items.insert(e.path);
            // Retarget keeps the old file data, so the row is read again under its new path.
            items.insert(e.newPath);
            break;
        case change::Kind::FolderUpdated:
        case change::Kind::FolderGone:
            folders.insert(e.path);
            break;
        case change::Kind::FreeSpace:
            break;
        }
    }
    // Removal waits until all checks are done, because it would shift the row numbers that seen
    // and gone rely on.
    std::vector<int> gone;
    std::vector<char> seen(size_t(Count()), 0);
    auto check = [&](int row) {
        // A row can be reached both by its path and by its folder; seen keeps it from being read,
        // or listed as gone, twice.
        if (row < 0 || seen[size_t(row)])
            return;
        seen[size_t(row)] = 1;
        if (!ReadRowAgain(row))
            gone.push_back(row);
    };
    for (const QString& p : std::as_const(items))
        check(RowOfPath(p));
    if (!folders.isEmpty()) {
        // The hits' folders that are one of those folders or lie below one (a folder gone takes
        // what is inside it along), then their rows.
        QSet<QString> affected;
        // Climbs from each hit folder to its parents: with "/a/b" reported, "/a/b/c/d" matches
        // after two steps up. Testing the distinct folders first spares doing this climb for every
        // row.
        for (auto it = m_folderRows.cbegin(); it != m_folderRows.cend(); ++it)
            for (QString f = it.key(); !f.isEmpty(); f = fs::Parent(f))
                if (folders.contains(f)) {
                    affected.insert(it.key());
                    break;
                }
        if (!affected.isEmpty())
            for (int i = 0; i < Count(); ++i)
                if (affected.contains(m_rows[size_t(i)].folder))
                    check(i);
    }
    // Noted before the move, which leaves gone without its contents.
    const bool removed = !gone.empty();
    RemoveRowsAt(std::move(gone));
    if (removed)
        emit rowsChangedOnDisk();
}

// ---- looks -----------------------------------------------------------------------------------

void CSearchResultModel::SetFallbackIcons(const QIcon& folder, const QIcon& file) {
    m_folderIcon = folder;
    m_fileIcon = file;
    // The cache may hold the previous fallback icons; emptied, it makes data() choose again.
    for (size_t i = 0; i < m_typeIcons.size(); ++i)
        m_typeIcons[i] = QIcon();
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(Count() - 1, 0), {Qt::DecorationRole});
}

void CSearchResultModel::SetDateOptions(bool year2Date, bool hour24Time) {
    m_dates.SetOptions(year2Date, hour24Time);
    if (!m_rows.empty())
        emit dataChanged(index(0, resultcol::Modified), index(Count() - 1, resultcol::Modified));
}

// Finds the row's entry in m_types and remembers it in the row, -1 meaning not looked up yet.
// Folders share one entry and files share one per extension, so CTypeNames is asked once for each.
// m_types and m_typeIcons must grow together, as one number indexes both.
int CSearchResultModel::TypeIndexOf(const SearchResultItem& r) const {
    if (r.typeIndex >= 0)
        return r.typeIndex;
    ns::CTypeNames& names = ns::CTypeNames::Instance();
    if (r.isFolder) {
        if (m_folderType < 0) {
            m_types.push_back(names.ForFolder());
            m_typeIcons.emplace_back();
            m_folderType = int(m_types.size()) - 1;
        }
        r.typeIndex = m_folderType;
        return r.typeIndex;
    }
    const QString ext = ns::CTypeNames::ExtensionOf(r.name);
    auto it = m_typeByExtension.constFind(ext);
    if (it == m_typeByExtension.constEnd()) {
        m_types.push_back(names.ForExtension(ext));
        m_typeIcons.emplace_back();
        it = m_typeByExtension.insert(ext, int(m_types.size()) - 1);
    }
    r.typeIndex = it.value();
    return r.typeIndex;
}

// Use the reference at once, since looking up another row's type may add to m_types.
const ns::TypeInfo& CSearchResultModel::TypeOf(int row) const {
    return m_types[size_t(TypeIndexOf(m_rows[size_t(row)]))];
}

// Gives the plain text; data() turns names and locations into their display form. Size and date
// are empty until the row is read, and a folder has no size.
QString CSearchResultModel::CellText(int row, int column) const {
    if (row < 0 || row >= Count())
        return {};
    const SearchResultItem& r = m_rows[size_t(row)];
    switch (column) {
    case resultcol::Name:
        return r.name;
    case resultcol::Location:
        return r.folder;
    case resultcol::Size:
        return r.isFolder || !r.statRead ? QString() : fmt::SizeText(r.size, 0);
    case resultcol::Type:
        return TypeOf(row).name;
    case resultcol::Modified:
        return r.statRead ? m_dates.Text(r.modified) : QString();
    default:
        return {};
    }
}

// A valid parent is a cell, and cells of a flat table have no children.
int CSearchResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

int CSearchResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : resultcol::Count;
}

QVariant CSearchResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count() || index.column() >= resultcol::Count)
        return {};
    const SearchResultItem& r = m_rows[size_t(index.row())];
    // Only text requests trigger a read, so asking for a path, serial or icon costs no disk
    // access.
    if (!r.statRead && (role == Qt::DisplayRole || role == Qt::EditRole))
        RequestRead(index.row()); // shown: read soon, once
    switch (role) {
    case Qt::DisplayRole:
        // Names that are not UTF-8 (or hold a line break) are shown in their display form.
        return index.column() <= resultcol::Location
                   ? PathCodec::DisplayForm(CellText(index.row(), index.column()))
                   : CellText(index.row(), index.column());
    case Qt::EditRole:
        // The editor gets the real name rather than the display form, so an edit starts from what
        // is on disk.
        return CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(kColumns[index.column()].right
                                       ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                       : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::DecorationRole: {
        if (index.column() != 0 || !m_icons)
            return {};
        const int t = TypeIndexOf(r);
        // A reference into the cache: whatever is found below is stored for all rows of this type.
        // The theme's specific icon is tried first, then its generic one, then the fallback; if
        // all are null, the next call tries again.
        QIcon& icon = m_typeIcons[size_t(t)];
        if (icon.isNull()) {
            const ns::TypeInfo& type = m_types[size_t(t)];
            icon = QIcon::fromTheme(type.iconName);
            if (icon.isNull())
                icon = QIcon::fromTheme(type.genericIconName);
            if (icon.isNull())
                icon = r.isFolder ? m_folderIcon : m_fileIcon;
        }
        return icon;
    }
    case Qt::ToolTipRole:
        return index.column() <= resultcol::Location ? QVariant(PathCodec::DisplayForm(r.Path()))
                                                     : QVariant();
    case SerialRole:
        return r.serial;
    case PathRole:
        return r.Path();
    case FolderRole:
        return r.isFolder;
    default:
        return {};
    }
}

QVariant CSearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= resultcol::Count)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(kColumns[section].title);
    // Uses the same flag as the cells, so a title lines up with its column.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(kColumns[section].right ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                                           : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags CSearchResultModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
    // Only the name can be edited; the other columns are derived from the file.
    if (index.column() == resultcol::Name)
        f |= Qt::ItemIsEditable;
    return f;
}
