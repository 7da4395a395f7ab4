/*
 * Backs a file list view with a flat table of rows: items such as files and folders, plus special
 * rows for the parent folder and drives. Rows enter through ResetRows or InsertItems, which stamp
 * each one with a serial and a type index but do not sort; Sort and PlaceRowsSorted compute a
 * permutation and ApplyOrder carries it out. Name ranks and the lookup maps from name and serial
 * to row are caches, guarded by m_ranksValid and m_indexDirty, so code that changes rows has to
 * invalidate them. Cell text runs from RawCellText through CellText to data(), and sorting shares
 * the first of these steps.
 */
#include "CFileListModel.h"

#include "CCustomIcons.h"
#include "CFilterTable.h"
#include "platform/PathCodec.h"

#include <QColor>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using columns::Content;

namespace {

QString DriveTypeText(const vol::Volume* v) {
    if (!v)
        return QStringLiteral("알 수 없음");
    switch (v->type) {
    case vol::Fixed:
        return QStringLiteral("로컬 디스크");
    case vol::Network:
        return QStringLiteral("네트워크 드라이브");
    case vol::CdRom:
        return QStringLiteral("컴팩트 디스크");
    case vol::RamDisk:
        return QStringLiteral("램 디스크");
    case vol::Removable:
        return QStringLiteral("이동 가능한 디스크");
    default:
        return QStringLiteral("알 수 없음");
    }
}

// One item in a sort: a group (folders 0, files 1), a primary integer key, and the row.
struct IntRec {
    // Compared as unsigned, so signed values such as times have their top bit flipped before they
    // are stored here.
    std::uint64_t primary;
    std::uint32_t secondary; // name rank when known
    std::uint32_t row;
    std::uint8_t group;
};

// One item in a name sort: the first twelve key units packed for a quick first comparison
// (names in one folder often share a first word; twelve units usually tell them apart without
// touching the key itself).
constexpr std::uint32_t kPrefixUnits = 12;
struct NameRec {
    // Each word holds four UTF-16 units with the first unit in the highest bits, so comparing two
    // words as integers gives the same result as comparing their units one by one.
    std::uint64_t prefix[3];
    // Borrowed from the row's nameKey. It stays good during the sort because only the records
    // move; the rows and their keys must not change meanwhile.
    const char16_t* key;
    std::uint32_t length;
    std::uint32_t row;
    std::uint8_t group;
};

// Units past the end of the key count as zero. A key of the two units 0x61 0x62 packs to
// 0x0061006200000000, 0, 0. A short key can therefore tie with a longer one that has real zero
// units, which is why the sort still compares lengths afterwards.
void PackPrefix(const namekey::Key& k, std::uint64_t (&out)[3]) {
    for (size_t w = 0; w < 3; ++w) {
        std::uint64_t p = 0;
        for (size_t i = w * 4; i < w * 4 + 4; ++i)
            p = (p << 16) | (i < k.size() ? k[i] : 0);
        out[w] = p;
    }
}

} // namespace

CFileListModel::CFileListModel(QObject* parent) : QAbstractTableModel(parent) {
    // QIcon and QPixmap need a GUI application. Under a plain QCoreApplication the model still
    // works but resolves and returns no icons.
    m_icons = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void CFileListModel::SetFallbackIcons(const QIcon& folder, const QIcon& file, const QIcon& drive,
                                      const QIcon& up) {
    m_folderIcon = folder;
    m_fileIcon = file;
    m_driveIcon = drive;
    m_upIcon = up;
    // Types without a theme icon hold a copy of the old fallback, so the icon of each known type
    // is resolved again.
    for (size_t i = 0; i < m_types.size(); ++i)
        ResolveIcon(int(i));
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::DecorationRole});
}

// m_types and m_typeIcons grow together and share one index. Types are only appended, so an index
// stored in a row stays valid when other types are added.
int CFileListModel::AddType(const ns::TypeInfo& type) {
    m_types.push_back(type);
    m_typeIcons.emplace_back();
    ResolveIcon(int(m_types.size()) - 1);
    return int(m_types.size()) - 1;
}

// Tries the theme icon of the type, then its generic theme icon, then the fallback for a folder or
// a file. The result may still be null if no fallback has been set; data() checks for that.
void CFileListModel::ResolveIcon(int typeIndex) {
    if (!m_icons)
        return;
    const ns::TypeInfo& t = m_types[size_t(typeIndex)];
    const bool folder = t.mimeName == QLatin1String("inode/directory");
    QIcon icon = QIcon::fromTheme(t.iconName);
    if (icon.isNull())
        icon = QIcon::fromTheme(t.genericIconName);
    if (icon.isNull())
        icon = folder ? m_folderIcon : m_fileIcon;
    m_typeIcons[size_t(typeIndex)] = icon;
}

// Returns -1 for special rows. Folders share one type entry, virtual items that cannot be copied
// share another, and files share one per extension, so the type table stays small however long the
// list is.
int CFileListModel::TypeIndexFor(const FileItem& r) {
    if (!r.IsItem())
        return -1;
    const ns::NsItem& it = r.item;
    // Tested before the folder case, because a virtual item that is also a folder would otherwise
    // get the ordinary folder type.
    if (it.IsVirtual() && !(it.attributes & ns::attr::CanCopy)) {
        if (m_systemFolderType < 0)
            m_systemFolderType =
                AddType(ns::TypeInfo{QStringLiteral("시스템 폴더"), QStringLiteral("folder"),
                                     QStringLiteral("folder"), QStringLiteral("inode/directory")});
        return m_systemFolderType;
    }
    if (it.IsFolder()) {
        if (m_folderType < 0)
            m_folderType = AddType(ns::CTypeNames::Instance().ForFolder());
        return m_folderType;
    }
    const QString ext = ns::CTypeNames::ExtensionOf(r.SortName());
    // The empty extension is a key like the others, so files without one also share a single
    // entry.
    const auto found = m_typeByExtension.constFind(ext);
    if (found != m_typeByExtension.constEnd())
        return *found;
    const int t = AddType(ns::CTypeNames::Instance().ForExtension(ext));
    m_typeByExtension.insert(ext, t);
    return t;
}

void CFileListModel::PrepareRows(std::vector<FileItem>& rows) {
    // Consecutive files share extensions often; remember the last answer.
    QString lastExt;
    int lastType = -1;
    for (FileItem& r : rows) {
        // The counter is not restarted by ResetRows, so a serial remembered from an earlier
        // listing does not pick out a row of the new one.
        r.serial = m_nextSerial++;
        if (!r.IsItem() || r.item.IsFolder() || r.item.IsVirtual()) {
            r.typeIndex = TypeIndexFor(r);
            continue;
        }
        const QString& name = r.SortName();
        const qsizetype dot = name.lastIndexOf(u'.');
        // The dot must not be the first character: "a.tar.gz" gives "gz", while ".profile" counts
        // as having no extension.
        const QStringView ext = dot > 0 ? QStringView(name).mid(dot + 1) : QStringView();
        // The test on lastType is needed for the first file: lastExt starts empty and would match
        // a name without an extension before any type has been looked up.
        if (lastType >= 0 && ext.compare(lastExt, Qt::CaseInsensitive) == 0 && ext.size() == lastExt.size()) {
            r.typeIndex = lastType;
            continue;
        }
        r.typeIndex = TypeIndexFor(r);
        lastExt = ext.toString();
        lastType = r.typeIndex;
    }
}

// Replaces the whole list. The rows keep the order they are given in, so a sorted view needs a
// call to Sort afterwards.
void CFileListModel::ResetRows(columns::Set set, std::vector<FileItem> rows) {
    beginResetModel();
    m_set = set;
    m_rows = std::move(rows);
    m_cut.clear(); // serials are new: the list gives the cut look again
    m_ranksValid = false;
    PrepareRows(m_rows);
    // Must come before endResetModel, because its signal makes views and other listeners read the
    // model at once.
    InvalidateIndex();
    endResetModel();
}

// Adds the rows after the present items without sorting them; PlaceRowsSorted can then move them
// into place. With five rows of which the last two are drives, two new rows are inserted as rows 3
// and 4 and the drives move to 5 and 6.
void CFileListModel::InsertItems(std::vector<FileItem> rows) {
    if (rows.empty())
        return;
    PrepareRows(rows);
    // Before the first drive row (the special rows at the end stay last).
    size_t at = m_rows.size();
    while (at > 0 && m_rows[at - 1].kind >= rowkind::DriveFirst)
        --at;
    beginInsertRows({}, int(at), int(at + rows.size()) - 1);
    m_rows.insert(m_rows.begin() + qsizetype(at), std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    // The new rows have no name rank yet, so the next sort has to rank all items together.
    m_ranksValid = false;
    InvalidateIndex();
    endInsertRows();
}

// Accepts row numbers in any order and with duplicates. Name ranks stay valid: removal leaves gaps
// in the numbers, but the remaining ranks still compare correctly.
void CFileListModel::RemoveRowsAt(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the end, one call per run of consecutive rows.
    size_t i = rows.size();
    while (i > 0) {
        size_t j = i - 1;
        // Walks back to the start of a run of neighbours. For {7, 2, 3, 3}, sorted and
        // deduplicated to {2, 3, 7}, row 7 goes first and then rows 2 to 3 in one call. Going
        // backwards keeps the smaller row numbers valid.
        while (j > 0 && rows[j - 1] == rows[j] - 1)
            --j;
        const int first = rows[j], last = rows[i - 1];
        if (first >= 0 && last < int(m_rows.size())) {
            beginRemoveRows({}, first, last);
            m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
            // Done for each run, since a listener to endRemoveRows may look up a row before the
            // next run is removed.
            InvalidateIndex();
            endRemoveRows();
        }
        i = j;
    }
}

// Replaces the item in place and keeps the row's serial and position, even when the new values
// would sort elsewhere. PlaceRowsSorted moves it if needed.
void CFileListModel::UpdateItem(int row, ns::NsItem item) {
    if (row < 0 || row >= Count())
        return;
    FileItem& r = m_rows[size_t(row)];
    // Has to be worked out before the move below overwrites the old name and label.
    const bool renamed = r.item.name != item.name || r.item.label != item.label;
    r.item = std::move(item);
    // An empty key means "not made yet"; EnsureNameKeys builds it again at the next name sort.
    r.nameKey.clear();
    r.thumbnailIndex = -1; // the file changed: its picture is made again
    r.typeIndex = TypeIndexFor(r);
    if (renamed) {
        m_ranksValid = false;
        InvalidateIndex();
    }
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// To be called after a change to row numbers, serials or names. It is const because the maps are
// caches that const lookups rebuild on demand.
void CFileListModel::InvalidateIndex() const {
    m_indexDirty = true;
    m_rowByName.clear();
    m_rowBySerial.clear();
}

// Returns -1 when no item has the name. The first lookup after a change fills both maps in one
// pass, so a series of lookups costs one walk over the rows. If two items share a name, the later
// row is the one found.
int CFileListModel::RowOfName(const QString& sortName) const {
    if (m_indexDirty) {
        m_rowByName.reserve(qsizetype(m_rows.size()));
        m_rowBySerial.reserve(qsizetype(m_rows.size()));
        for (size_t i = 0; i < m_rows.size(); ++i) {
            m_rowBySerial.insert(m_rows[i].serial, int(i));
            // Special rows can be found by serial but not by name.
            if (m_rows[i].IsItem())
                m_rowByName.insert(m_rows[i].SortName(), int(i));
        }
        m_indexDirty = false;
    }
    return m_rowByName.value(sortName, -1);
}

int CFileListModel::RowOfSerial(std::uint32_t serial) const {
    // Called only to fill the maps; its result is not used.
    if (m_indexDirty)
        RowOfName(QString());
    return m_rowBySerial.value(serial, -1);
}

// Makes just the missing keys. A key travels with its row when rows are reordered, so repeated
// sorts do not build it again.
void CFileListModel::EnsureNameKeys() {
    for (FileItem& r : m_rows)
        if (r.IsItem() && r.nameKey.empty() && !r.SortName().isEmpty())
            namekey::MakeInto(r.SortName(), r.nameKey);
}

// Sorts items in place, folders first and then by name, and stores each row's position as its
// nameRank. The caller must pass the row numbers of all items, not a subset, because the ranks of
// the whole list are declared valid at the end.
void CFileListModel::SortByName(std::vector<std::uint32_t>& items) {
    auto group = [this](std::uint32_t row) -> std::uint8_t { return m_rows[row].item.IsFolder() ? 0 : 1; };
    EnsureNameKeys();
    std::vector<NameRec> recs;
    recs.reserve(items.size());
    for (std::uint32_t row : items) {
        const FileItem& r = m_rows[row];
        NameRec rec{{}, r.nameKey.data(), std::uint32_t(r.nameKey.size()), row, group(row)};
        PackPrefix(r.nameKey, rec.prefix);
        recs.push_back(rec);
    }
    auto less = [this](const NameRec& a, const NameRec& b) {
        if (a.group != b.group)
            return a.group < b.group;
        // Most significant word first. If all three agree, the first twelve units are equal,
        // counting padding.
        for (int w = 0; w < 3; ++w)
            if (a.prefix[w] != b.prefix[w])
                return a.prefix[w] < b.prefix[w];
        const std::uint32_t n = std::min(a.length, b.length);
        // Only the part beyond the prefix is left to compare. Keys of 20 and 15 units give n = 15,
        // so units 12 to 14 are compared, and if those match too the shorter key goes first.
        if (n > kPrefixUnits) {
            const int c = std::char_traits<char16_t>::compare(a.key + kPrefixUnits, b.key + kPrefixUnits,
                                                              n - kPrefixUnits);
            if (c != 0)
                return c < 0;
        }
        if (a.length != b.length)
            return a.length < b.length;
        // Different names can have the same key. Comparing the names themselves gives such a pair
        // a fixed order, which std::sort would not keep on its own.
        return QString::compare(m_rows[a.row].SortName(), m_rows[b.row].SortName(), Qt::CaseSensitive) < 0;
    };
    std::sort(recs.begin(), recs.end(), less);
    for (std::uint32_t i = 0; i < recs.size(); ++i) {
        items[i] = recs[i].row;
        m_rows[recs[i].row].nameRank = i;
    }
    m_ranksValid = true;
}

// Returns a permutation in which order[i] is the present row that belongs at position i. No row is
// moved here, but missing name keys and ranks are filled in on the way.
std::vector<std::uint32_t> CFileListModel::ComputeOrder(int column, bool ascending) {
    std::vector<std::uint32_t> items, special;
    items.reserve(m_rows.size());
    for (std::uint32_t i = 0; i < m_rows.size(); ++i)
        (m_rows[i].IsItem() ? items : special).push_back(i);

    const auto& cols = Columns();
    // A column outside the current set sorts by name.
    const Content content =
        column >= 0 && column < int(cols.size()) ? cols[size_t(column)].content : Content::Name;
    auto group = [this](std::uint32_t row) -> std::uint8_t { return m_rows[row].item.IsFolder() ? 0 : 1; };

    if (content == Content::Name) {
        if (m_ranksValid) // the rows are known: their ranks already are (folders first, name)
            std::sort(items.begin(), items.end(), [this](std::uint32_t a, std::uint32_t b) {
                return m_rows[a].nameRank < m_rows[b].nameRank;
            });
        else
            SortByName(items);
        // Reversing the whole run also puts files before folders, the same as the descending sort
        // of the other columns does.
        if (!ascending)
            std::reverse(items.begin(), items.end());
    } else {
        // Ranks of text columns: the distinct texts sorted once.
        std::vector<std::uint64_t> primary(m_rows.size(), 0);
        // Gives equal texts the same rank, so that the tie falls through to the name: keys A, A, B
        // become 0, 0, 1. The results are indexed by row number, not by position in items.
        auto rankTexts = [&](auto textOf) {
            std::vector<std::pair<namekey::Key, std::uint32_t>> keyed;
            keyed.reserve(items.size());
            for (std::uint32_t row : items)
                keyed.emplace_back(namekey::Make(textOf(row)), row);
            std::sort(keyed.begin(), keyed.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            std::uint64_t rank = 0;
            for (size_t i = 0; i < keyed.size(); ++i) {
                if (i > 0 && keyed[i].first != keyed[i - 1].first)
                    ++rank;
                primary[keyed[i].second] = rank;
            }
        };
        switch (content) {
        case Content::Size:
            // Folders all get 0, so among themselves they are ordered by name.
            for (std::uint32_t row : items)
                primary[row] = m_rows[row].item.IsFolder() ? 0 : m_rows[row].item.st.size;
            break;
        case Content::Modified: {
            // Nanoseconds as the key where every time fits them (1677 to 2262, nearly always);
            // otherwise the ranks of the distinct times, so that later dates still sort exactly.
            bool fit = true;
            for (std::uint32_t row : items) {
                const std::optional<std::int64_t> ns = m_rows[row].item.st.mtime.Ns();
                if (!ns) {
                    fit = false;
                    break;
                }
                // Flipping the sign bit makes unsigned order match signed order: -1 becomes
                // 0x7FFFFFFFFFFFFFFF and 0 becomes 0x8000000000000000, so times before 1970 sort
                // first.
                primary[row] = std::uint64_t(*ns) ^ (std::uint64_t(1) << 63);
            }
            // The loop above may have stored some nanosecond keys before it stopped. The ranks
            // overwrite the entry of each item, so the two kinds of key never mix.
            if (!fit) {
                std::vector<std::pair<FileTime, std::uint32_t>> timed;
                timed.reserve(items.size());
                for (std::uint32_t row : items)
                    timed.emplace_back(m_rows[row].item.st.mtime, row);
                std::sort(timed.begin(), timed.end());
                std::uint64_t rank = 0;
                for (size_t i = 0; i < timed.size(); ++i) {
                    if (i > 0 && timed[i].first != timed[i - 1].first)
                        ++rank;
                    primary[timed[i].second] = rank;
                }
            }
            break;
        }
        case Content::Attributes:
            for (std::uint32_t row : items) {
                // Packs four flags into one number, weighted so that 0x20 counts most, then 0x1,
                // 0x2 and 0x4. Attributes 0x21 give 8 + 4 = 12 and sort after 0x20 alone, which
                // gives 8.
                const std::uint32_t a = m_rows[row].item.fileAttributes;
                primary[row] =
                    ((a & 0x20) ? 8 : 0) | ((a & 0x1) ? 4 : 0) | ((a & 0x2) ? 2 : 0) | ((a & 0x4) ? 1 : 0);
            }
            break;
        case Content::TotalSize:
        case Content::FreeSpace:
            for (std::uint32_t row : items) {
                const vol::Space s = m_space.value(m_rows[row].item.extra);
                primary[row] = content == Content::TotalSize ? s.total : s.free;
            }
            break;
        case Content::DeletionDate:
            for (std::uint32_t row : items) {
                const QVariant v =
                    m_rows[row].folder
                        ? m_rows[row].folder->Detail(m_rows[row].item, ns::NsFolder::DetailKind::DeletionDate)
                        : QVariant();
                // The sign bit is flipped for the same reason as with modification times.
                primary[row] = std::uint64_t(v.toDateTime().toMSecsSinceEpoch()) ^ (std::uint64_t(1) << 63);
            }
            break;
        case Content::Type: {
            // Rank the type table once; rows share it.
            std::vector<std::pair<namekey::Key, int>> types;
            for (size_t t = 0; t < m_types.size(); ++t)
                types.emplace_back(namekey::Make(m_types[t].name), int(t));
            std::sort(types.begin(), types.end());
            std::vector<std::uint64_t> typeRank(m_types.size(), 0);
            std::uint64_t rank = 0;
            for (size_t i = 0; i < types.size(); ++i) {
                // Two entries can carry the same name, since types are added by extension and by
                // MIME name separately. They must share a rank, or their files would sort as two
                // blocks.
                if (i > 0 && types[i].first != types[i - 1].first)
                    ++rank;
                typeRank[size_t(types[i].second)] = rank;
            }
            for (std::uint32_t row : items)
                primary[row] = m_rows[row].typeIndex >= 0 ? typeRank[size_t(m_rows[row].typeIndex)] : 0;
            break;
        }
        default:
            // Remaining columns sort by their cell text, taken before the name case option is
            // applied.
            rankTexts([&](std::uint32_t row) { return RawCellText(m_rows[row], content); });
            break;
        }
        // Ties go by name: the name ranks come from one name sort (many rows share a size or a
        // time stamp, and comparing ranks is far cheaper than comparing names at every tie).
        if (!m_ranksValid) {
            std::vector<std::uint32_t> byName = items;
            SortByName(byName);
        }
        std::vector<IntRec> recs;
        recs.reserve(items.size());
        const bool ranks = m_ranksValid;
        for (std::uint32_t row : items)
            recs.push_back(IntRec{primary[row], ranks ? m_rows[row].nameRank : 0, row, group(row)});
        // Orders by group, then the column's key, then the name rank. Ranks are unique among
        // items, so the result does not depend on the order of the records beforehand.
        auto less = [this, ranks](const IntRec& a, const IntRec& b) {
            if (a.group != b.group)
                return a.group < b.group;
            if (a.primary != b.primary)
                return a.primary < b.primary;
            if (ranks)
                return a.secondary < b.secondary;
            const FileItem& ra = m_rows[a.row];
            const FileItem& rb = m_rows[b.row];
            const int c = ra.nameKey.compare(rb.nameKey);
            if (c != 0)
                return c < 0;
            return QString::compare(ra.SortName(), rb.SortName(), Qt::CaseSensitive) < 0;
        };
        // Descending swaps the arguments instead of negating the result, since a negated
        // comparison would call equal records less than each other and break std::sort. Groups and
        // name ties are reversed as well.
        if (ascending)
            std::sort(recs.begin(), recs.end(), less);
        else
            std::sort(recs.begin(), recs.end(),
                      [&less](const IntRec& a, const IntRec& b) { return less(b, a); });
        for (size_t i = 0; i < recs.size(); ++i)
            items[i] = recs[i].row;
    }

    // The parent row first, the items, then the other special rows by kind (drive rows in slot
    // order, the drives row last), whatever the direction.
    std::stable_sort(special.begin(), special.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return m_rows[a].kind < m_rows[b].kind; });
    std::vector<std::uint32_t> order;
    order.reserve(m_rows.size());
    // Rows {parent, b, a, drive} sorted by ascending name give the order {0, 2, 1, 3}: the special
    // rows stay at the ends and only the items between them change places.
    auto firstOther = special.begin();
    while (firstOther != special.end() && m_rows[*firstOther].kind == rowkind::ParentFolder)
        order.push_back(*firstOther++);
    order.insert(order.end(), items.begin(), items.end());
    order.insert(order.end(), firstOther, special.end());
    return order;
}

// A column that does not exist falls back to column 0, ascending.
void CFileListModel::Sort(int column, bool ascending) {
    const int columnCountNow = int(Columns().size());
    if (column < 0 || column >= columnCountNow) {
        column = 0;
        ascending = true;
    }
    // Stored even when the list is empty, because PlaceRowsSorted later uses the same column and
    // direction.
    m_sortColumn = column;
    m_sortAscending = ascending;
    if (m_rows.empty())
        return;
    ApplyOrder(ComputeOrder(column, ascending));
}

// Moves just the given items to their sorted places. Row numbers out of range and special rows are
// ignored.
void CFileListModel::PlaceRowsSorted(const std::vector<int>& rows) {
    if (rows.empty() || m_rows.empty())
        return;
    std::vector<bool> moving(m_rows.size(), false);
    for (int r : rows)
        if (r >= 0 && r < Count() && m_rows[size_t(r)].IsItem())
            moving[size_t(r)] = true;
    // Each moving row goes right after the staying row that precedes it in sorted order (before
    // the first staying item when none does); the staying rows keep their order. In a sorted list
    // that is the sorted place; after new rows were put at the end, it is still a sensible one.
    const std::vector<std::uint32_t> sorted = ComputeOrder(m_sortColumn, m_sortAscending);
    // For rows a, c, d, b with row 3 moving, the sorted order is 0, 3, 1, 2. Row 3 follows staying
    // row 0, so it lands in after[1], and the final order is 0, 3, 1, 2.
    std::vector<std::vector<std::uint32_t>> after(m_rows.size() + 1); // [0]: before every staying row
    std::uint32_t lastStaying = 0;                                    // 1 + row, 0 for none
    for (std::uint32_t row : sorted) {
        if (moving[row])
            after[lastStaying].push_back(row);
        else if (m_rows[row].IsItem())
            lastStaying = row + 1;
    }
    std::vector<std::uint32_t> order;
    order.reserve(m_rows.size());
    bool placedLeading = false;
    for (std::uint32_t row = 0; row < m_rows.size(); ++row) {
        if (moving[row])
            continue;
        // Items that precede all staying items go before the first of these, or before the drive
        // rows if no item stays. Either way they remain below the parent row.
        if (!placedLeading && (m_rows[row].IsItem() || m_rows[row].kind >= rowkind::DriveFirst)) {
            order.insert(order.end(), after[0].begin(), after[0].end());
            placedLeading = true;
        }
        order.push_back(row);
        if (m_rows[row].IsItem())
            order.insert(order.end(), after[row + 1].begin(), after[row + 1].end());
    }
    // Reached without a place when neither a staying item nor a drive row exists, for example when
    // all items move below a lone parent row. They then go at the end, so that the order still
    // contains each row once.
    if (!placedLeading)
        order.insert(order.end(), after[0].begin(), after[0].end());
    ApplyOrder(order);
}

// The order must contain each row number exactly once and cover the whole list; otherwise a cycle
// would not close, or a row would be lost. Name ranks move with their rows and stay valid.
void CFileListModel::ApplyOrder(const std::vector<std::uint32_t>& order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Rows move into place along the cycles of the permutation: no second vector of 100,000
    // rows (fresh memory costs page faults that outweigh the sort itself).
    {
        std::vector<bool> placed(order.size(), false);
        for (size_t start = 0; start < order.size(); ++start) {
            if (placed[start] || order[start] == start) {
                placed[start] = true;
                continue;
            }
            // Holding one row frees a slot that the cycle then fills step by step. For {2, 0, 1},
            // row 0 is held, row 2 moves to 0, row 1 moves to 2, and the held row ends at 1.
            FileItem held = std::move(m_rows[start]);
            size_t at = start;
            while (true) {
                const size_t from = order[at];
                placed[at] = true;
                if (from == start) {
                    m_rows[at] = std::move(held);
                    break;
                }
                m_rows[at] = std::move(m_rows[from]);
                at = from;
            }
        }
    }

    const QModelIndexList persistent = persistentIndexList();
    if (!persistent.isEmpty()) {
        // The inverse of order, from old row to new: {2, 0, 1} gives {1, 2, 0}. Views keep
        // selections and the current item as persistent indexes, so without this step they would
        // point at other files after a sort.
        std::vector<int> newRow(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            newRow[order[i]] = int(i);
        QModelIndexList to;
        to.reserve(persistent.size());
        for (const QModelIndex& idx : persistent)
            to.append(index(newRow[size_t(idx.row())], idx.column()));
        changePersistentIndexList(persistent, to);
    }
    InvalidateIndex();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CFileListModel::SetDisplayOptions(const DisplayOptions& options) {
    // The extension groups or the icon strip may have changed with the same options: with either
    // in use the rows are drawn again.
    if (options == m_options && options.extensionColor == 0 && !options.customIcon)
        return;
    m_options = options;
    m_dates.SetOptions(options.year2Date, options.hour24Time);
    // An empty m_custom is also what switches custom icons off in data() and DriveIcon.
    m_custom.clear();
    if (options.customIcon && m_icons) {
        const CCustomIcons& strip = CCustomIcons::Current();
        // One icon is added per large picture, even if the small one is absent, so positions in
        // m_custom match the indexes that CCustomIcons returns.
        for (qsizetype i = 0; i < strip.Large().size(); ++i) {
            QIcon icon;
            icon.addPixmap(QPixmap::fromImage(strip.Large()[i]));
            if (i < strip.Small().size())
                icon.addPixmap(QPixmap::fromImage(strip.Small()[i]));
            m_custom.push_back(icon);
        }
    }
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1), {Qt::DisplayRole});
}

// Null for a row out of range or without a type. The pointer leads into m_types, so do not keep it
// past a call that may add a type.
const ns::TypeInfo* CFileListModel::TypeOf(int row) const {
    if (row < 0 || row >= Count())
        return nullptr;
    const int t = m_rows[size_t(row)].typeIndex;
    return t >= 0 ? &m_types[size_t(t)] : nullptr;
}

// Takes a serial rather than a row number, so the answer still reaches the right file if the list
// was sorted in the meantime, and is dropped if the row is gone. The row is repainted but not
// sorted again.
void CFileListModel::SetRowType(std::uint32_t serial, const ns::TypeInfo& type) {
    const int row = RowOfSerial(serial);
    if (row < 0)
        return;
    // A type already added for an extension is not found here. The first use of a MIME name
    // therefore makes its own entry.
    auto found = m_typeByMime.constFind(type.mimeName);
    int t;
    if (found != m_typeByMime.constEnd()) {
        t = *found;
    } else {
        t = AddType(type);
        m_typeByMime.insert(type.mimeName, t);
    }
    if (m_rows[size_t(row)].typeIndex == t)
        return;
    m_rows[size_t(row)].typeIndex = t;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void CFileListModel::SetDriveSpace(int slot, const vol::Space& space) {
    m_space.insert(slot, space);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const FileItem& r = m_rows[i];
        // The same drive can appear as a special drive row in a folder listing, or as an item of
        // the Computer set, where item.extra holds the slot.
        if (r.DriveSlot() == slot || (m_set == columns::Set::Computer && r.IsItem() && r.item.extra == slot))
            emit dataChanged(index(int(i), 0), index(int(i), columnCount() - 1));
    }
}

// Emits no signal; the caller repaints, for example with RepaintAll, if rows on screen depend on
// the volumes.
void CFileListModel::SetVolumeSnapshot(const std::vector<vol::Volume>& volumes) {
    m_volumes = volumes;
}

// Null when the slot is not in the snapshot. The pointer is good until the next SetVolumeSnapshot.
const vol::Volume* CFileListModel::VolumeOfSlot(int slot) const {
    for (const vol::Volume& v : m_volumes)
        if (v.slot == slot)
            return &v;
    return nullptr;
}

// The text of an item's cell before name case and display form are applied. It is empty where the
// column does not apply to the item. The text columns also sort by it, so a change here can change
// their order.
QString CFileListModel::RawCellText(const FileItem& r, Content content) const {
    const ns::NsItem& it = r.item;
    switch (content) {
    case Content::Name:
        return r.folder ? r.folder->DisplayNameOf(it, m_options.hideExtension) : it.name;
    case Content::Size:
        if (it.IsFolder() || !it.hasStat || it.IsVirtual())
            return {};
        return fmt::SizeText(it.st.size, m_options.sizeUnit);
    case Content::Type:
        return r.typeIndex >= 0 ? m_types[size_t(r.typeIndex)].name : QString();
    case Content::Modified:
        return it.hasStat ? m_dates.Text(it.st.mtime) : QString();
    case Content::Attributes:
        return it.hasStat && (it.attributes & ns::attr::FileSystem) ? fmt::AttributeText(it.fileAttributes)
                                                                    : QString();
    case Content::DriveType: {
        // Entries outside the file system have no volume, so they show their type name instead.
        if (!(it.attributes & ns::attr::FileSystem))
            return r.typeIndex >= 0 ? m_types[size_t(r.typeIndex)].name : QString();
        return DriveTypeText(VolumeOfSlot(it.extra));
    }
    case Content::TotalSize:
    case Content::FreeSpace: {
        const vol::Volume* v = VolumeOfSlot(it.extra);
        const vol::Space s = m_space.value(it.extra);
        // Blank until SetDriveSpace has delivered a known figure, and blank for removable drives
        // even then.
        if (!v || v->type == vol::Removable || !s.known)
            return {};
        return fmt::DriveSizeText(content == Content::TotalSize ? s.total : s.free);
    }
    case Content::Description: {
        QString text =
            r.folder ? r.folder->Detail(it, ns::NsFolder::DetailKind::Description).toString() : QString();
        // Keeps the description on one line: a carriage return and newline between "a" and "b"
        // becomes "a, b".
        text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u',');
        return text;
    }
    case Content::OriginalLocation:
        return r.folder ? r.folder->Detail(it, ns::NsFolder::DetailKind::OriginalLocation).toString()
                        : QString();
    case Content::DeletionDate: {
        const QVariant v =
            r.folder ? r.folder->Detail(it, ns::NsFolder::DetailKind::DeletionDate) : QVariant();
        return v.isValid() ? m_dates.Text(v.toDateTime()) : QString();
    }
    }
    return {};
}

// Special rows do not follow the column set: the parent and drives rows have text in column 0
// only, and a drive row uses columns 1 and 2 for total and free space, whatever those columns
// otherwise hold.
QString CFileListModel::CellText(int row, int column) const {
    if (row < 0 || row >= Count())
        return {};
    const FileItem& r = m_rows[size_t(row)];
    const auto& cols = Columns();
    if (column < 0 || column >= int(cols.size()))
        return {};
    if (r.kind == rowkind::ParentFolder)
        return column == 0 ? QStringLiteral("[..] 상위 폴더로") : QString();
    if (r.kind == rowkind::Drives)
        return column == 0 ? QStringLiteral("드라이브") : QString();
    if (r.IsDrive()) {
        const vol::Volume* v = VolumeOfSlot(r.DriveSlot());
        QString text;
        if (column == 0) {
            text = v ? QStringLiteral("[-%1-] %2").arg(v->ShortText(), v->LongText()) : QString();
        } else if ((column == 1 || column == 2) && m_options.showDriveSize && v && v->type == vol::Fixed) {
            const vol::Space s = m_space.value(r.DriveSlot());
            if (s.known)
                text = column == 1 ? fmt::DriveSizeText(s.total)
                                   : fmt::DriveSizeText(s.free) + QStringLiteral(" 남음");
        }
        return fmt::ApplyNameCase(text, m_options.nameCaseType);
    }
    // The name case option applies to the text of each column, not just to the name.
    return fmt::ApplyNameCase(RawCellText(r, cols[size_t(column)].content), m_options.nameCaseType);
}

QString CFileListModel::TipText(int row) const {
    if (row < 0 || row >= Count())
        return {};
    const FileItem& r = m_rows[size_t(row)];
    if (!r.IsItem())
        return CellText(row, 0);
    QStringList lines;
    const QString type = r.typeIndex >= 0 ? m_types[size_t(r.typeIndex)].name : QString();
    // In the trash, the original location and deletion date take the place of the type and
    // modification time.
    if (m_set == columns::Set::Trash) {
        lines << QStringLiteral("원래 위치: ") + RawCellText(r, Content::OriginalLocation)
              << QStringLiteral("삭제한 날짜: ") + RawCellText(r, Content::DeletionDate);
    } else if (!type.isEmpty()) {
        lines << QStringLiteral("종류: ") + type;
    }
    if (r.item.hasStat && !r.item.IsFolder())
        lines << QStringLiteral("크기: ") + fmt::StatusSizeText(r.item.st.size);
    if (r.item.hasStat && m_set != columns::Set::Trash)
        lines << QStringLiteral("수정한 날짜: ") + m_dates.Text(r.item.st.mtime);
    QString tip = lines.join(u'\n');
    // The name is put in display form here because the tip does not pass through the DisplayRole
    // branch of data().
    if (m_options.toolTipFileName)
        tip = PathCodec::DisplayForm(RawCellText(r, Content::Name)) + QStringLiteral("\r\n") + tip;
    return tip;
}

// A valid parent has no rows, which is how Qt expects a table without a tree to answer.
int CFileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CFileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(Columns().size());
}

QVariant CFileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count() || index.column() >= columnCount())
        return {};
    const FileItem& r = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        // Names are shown in their display form: a byte that is not UTF-8 or a newline stays
        // visible and two different names never look alike. EditRole keeps the text itself.
        return PathCodec::DisplayForm(CellText(index.row(), index.column()));
    case Qt::EditRole:
        return CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Columns()[size_t(index.column())].rightAligned
                                       ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                       : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::DecorationRole:
        if (index.column() != 0 || !m_icons)
            return {};
        if (r.kind == rowkind::ParentFolder)
            return m_upIcon;
        if (r.kind >= rowkind::DriveFirst)
            return DriveIcon(r.DriveSlot());
        // The order of choice is the custom strip, then the type's own icon, then the plain folder
        // or file icon. A null custom icon falls through to the next.
        if (!m_custom.empty()) {
            if (m_set == columns::Set::Computer && (r.item.attributes & ns::attr::FileSystem))
                return DriveIcon(r.item.extra);
            const int group = CFilterTable::Current().GetIcon(r.SortName(), r.item.IsFolder());
            const QIcon icon = CustomIcon(CCustomIcons::RowIcon(group, r.item.IsFolder()));
            if (!icon.isNull())
                return icon;
        }
        if (r.typeIndex >= 0 && !m_typeIcons[size_t(r.typeIndex)].isNull())
            return m_typeIcons[size_t(r.typeIndex)];
        return r.item.IsFolder() ? m_folderIcon : m_fileIcon;
    case Qt::ForegroundRole:
        // Grey for hidden or cut items comes first and wins over the filter colours.
        if (r.IsItem() && ((r.item.attributes & ns::attr::Ghosted) || IsCut(index.row())))
            return QColor(128, 128, 128);
        if (m_options.extensionColor == 1 && r.IsItem())
            return CFilterTable::Current().GetColor(r.SortName(), r.item.IsFolder());
        if (m_options.extensionColor == 2 && r.IsItem()) {
            // On a coloured background the text stays readable: white on dark, black on light.
            const QColor back = CFilterTable::Current().GetColor(r.SortName(), r.item.IsFolder());
            // qGray weighs the channels by brightness: yellow (255, 255, 0) gives 215 and gets
            // black text, blue (0, 0, 255) gives 39 and gets white.
            if (back.isValid())
                return qGray(back.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black);
        }
        return {};
    case Qt::BackgroundRole:
        if (m_options.extensionColor == 2 && r.IsItem()) {
            const QColor c = CFilterTable::Current().GetColor(r.SortName(), r.item.IsFolder());
            return c.isValid() ? QVariant(c) : QVariant();
        }
        return {};
    case Qt::ToolTipRole:
        return m_options.toolTip ? QVariant(TipText(index.row())) : QVariant();
    case KindRole:
        return r.kind;
    case SerialRole:
        return r.serial;
    case GhostedRole:
        // The same test as for the grey text; keep the two in step, since SetCutSerials announces
        // both roles together.
        return r.IsItem() && ((r.item.attributes & ns::attr::Ghosted) || IsCut(index.row()));
    case FolderRole:
        return r.IsItem() && r.item.IsFolder();
    case OverlayRole: {
        if (!r.IsItem())
            return 0;
        // A link is reported as 1 even if it is also unreadable, because only one overlay number
        // can be returned.
        if (r.item.attributes & ns::attr::Link)
            return 1;
        // Not readable by us: judged from the snapshot's mode and owner (no system call here).
        if (r.item.hasStat && (r.item.attributes & ns::attr::FileSystem) && ::geteuid() != 0) {
            const std::uint32_t mode = r.item.st.mode;
            const bool mine = r.item.st.uid == ::geteuid();
            // The owner is judged by the owner bit alone. For others, either the group or the
            // world bit counts as readable, without checking group membership: someone else's file
            // with mode 0640 is not marked, one with 0600 is.
            if (!(mode & (mine ? S_IRUSR : S_IROTH)) && !(mode & S_IRGRP && !mine))
                return 2;
        }
        return 0;
    }
    default:
        return {};
    }
}

QVariant CFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const columns::Column& c = Columns()[size_t(section)];
    if (role == Qt::DisplayRole)
        return c.header;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.rightAligned ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                                  : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

// Only column 0 can be edited or dragged, and special rows never can.
Qt::ItemFlags CFileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0 && index.row() < Count()) {
        const FileItem& r = m_rows[size_t(index.row())];
        if (r.IsItem() && (r.item.attributes & ns::attr::CanRename))
            f |= Qt::ItemIsEditable;
        if (r.IsItem())
            f |= Qt::ItemIsDragEnabled;
    }
    return f;
}

// Returns a null icon for an index outside the strip, including negative ones, so callers test
// isNull and use their own fallback.
QIcon CFileListModel::CustomIcon(int index) const {
    return index >= 0 && size_t(index) < m_custom.size() ? m_custom[size_t(index)] : QIcon();
}

QIcon CFileListModel::DriveIcon(int slot) const {
    if (m_custom.empty())
        return m_driveIcon;
    const vol::Volume* v = VolumeOfSlot(slot);
    // A slot missing from the snapshot gets the strip's icon for other drives.
    const int index = v ? CCustomIcons::DriveIcon(v->type) : CCustomIcons::kOtherDrive;
    const QIcon icon = CustomIcon(index);
    return icon.isNull() ? m_driveIcon : icon;
}

// With notify false the state changes silently, which leaves the repaint to the caller. UpdateItem
// sets the state back to -1 when the file changes.
void CFileListModel::SetThumbnailState(int row, int state, bool notify) {
    if (row < 0 || row >= Count())
        return;
    m_rows[size_t(row)].thumbnailIndex = state;
    if (notify)
        emit dataChanged(index(row, 0), index(row, 0), {Qt::DecorationRole});
}

void CFileListModel::RepaintAll() {
    // No roles are named, which tells views that all of them may have changed.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(Count() - 1, columnCount() - 1));
}

// Marks rows by serial, so the cut look follows them through sorting. It has to be set again after
// ResetRows.
void CFileListModel::SetCutSerials(QSet<std::uint32_t> serials) {
    if (serials.isEmpty() && m_cut.isEmpty())
        return;
    m_cut = std::move(serials);
    // The whole list is announced, because rows that have just lost the cut look need a repaint as
    // much as those that gained it.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(Count() - 1, columnCount() - 1),
                         {Qt::ForegroundRole, GhostedRole});
}
