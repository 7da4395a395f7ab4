#include "CExplorerCtrl.h"

#include "CIconWorker.h"
#include "CListOpener.h"
#include "CListRowSync.h"
#include "platform/CSHChangeNotify.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"
#include "settings/COption.h"

#include <algorithm>
#include <array>

namespace {

const CSetting& Options() {
    return COption::Settings();
}

} // namespace

CExplorerCtrl::CExplorerCtrl(int paneIndex, QObject* parent)
    : QObject(parent), m_pane(paneIndex == 1 ? 1 : 0), m_listId(CIconWorker::NewListId()),
      m_model(new CFileListModel(this)), m_selection(new QItemSelectionModel(m_model, this)),
      m_binder(ns::Bind) {
    m_columns = new CListColumns(*this, *m_model);
    m_status = new CListStatus(*this);
    m_commands = new CListCommands(*this);
    m_sync = new CListRowSync(*this);
    m_opener = std::make_unique<CListOpener>(*this);
    m_reader = new CFolderReader(this);
    connect(m_reader, &CFolderReader::arrived, this, [this] { DrainRead(); });
    connect(&CIconWorker::Instance(), &CIconWorker::resolved, this, &CExplorerCtrl::OnIconResolved);
    connect(&vol::CVolumeTable::Instance(), &vol::CVolumeTable::spaceChanged, this,
            [this](int slot) { m_model->SetDriveSpace(slot, vol::CVolumeTable::Instance().SpaceOf(slot)); });
    // A volume mounted or unmounted: the drive rows and 내 컴퓨터 change, and a folder on a volume
    // that went away falls back to its nearest listable ancestor.
    connect(&vol::CVolumeTable::Instance(), &vol::CVolumeTable::volumesChanged, this, [this] {
        if (!m_loaded)
            return;
        const ns::Root root = m_location.absolute.root();
        const CSetting& o = Options();
        if (root == ns::Root::Computer || root == ns::Root::Network || o.showDrive ||
            (root == ns::Root::Fs && !fs::IsDir(m_location.absolute.path())))
            Refresh();
    });
    // Changes of the folder shown, by any program, and Orvane's own announcements.
    connect(&CSHChangeNotify::Instance(), &CSHChangeNotify::changed, this, &CExplorerCtrl::OnChanges);
    connect(&COption::Current(), &COption::optionsApplied, this, [this](int, bool initial) {
        if (!initial)
            ApplyOptions();
    });
    ApplyOptions();
}

void CExplorerCtrl::SetOpenWithHandler(std::function<bool(const QString& path)> handler) {
    m_opener->SetOpenWithHandler(std::move(handler));
}

CExplorerCtrl::~CExplorerCtrl() {
    CIconWorker::Instance().Cancel(m_listId);
    WatchFolder({});
    if (m_loaded) {
        m_columns->SaveColumns();
        CColumnStateStore::Instance().Sync();
    }
}

bool CExplorerCtrl::IsFileSystemFolder() const {
    return m_folder && (m_folder->Attributes() & ns::attr::FileSystem);
}

// The root decides before the attributes do: the computer and the trash keep their own column sets
// whatever attributes their folders report.
columns::Set CExplorerCtrl::SetFor(const ns::NsFolder& folder) const {
    const ns::Root root = folder.Id().root();
    if (root == ns::Root::Computer)
        return columns::Set::Computer;
    if (root == ns::Root::Trash)
        return columns::Set::Trash;
    const std::uint32_t a = folder.Attributes();
    if (a & (ns::attr::FileSystem | ns::attr::CanCopy))
        return columns::Set::Ordinary;
    return columns::Set::Virtual;
}

// A listType of 1 lists folders, 2 lists everything else, and other values list both. The hidden
// option runs the other way from its name: 0 is what adds hidden items.
unsigned CExplorerCtrl::EnumFlags() const {
    const CSetting& o = Options();
    unsigned flags = o.listType == 1   ? ns::enumflags::Folders
                     : o.listType == 2 ? ns::enumflags::NonFolders
                                       : ns::enumflags::Folders | ns::enumflags::NonFolders;
    if (o.hidden == 0)
        flags |= ns::enumflags::IncludeHidden;
    return flags;
}

void CExplorerCtrl::ApplyOptions() {
    const CSetting& o = Options();
    CFileListModel::DisplayOptions d;
    d.sizeUnit = o.sizeUnit;
    d.nameCaseType = o.nameCaseType;
    d.hideExtension = o.extension == 0;
    d.year2Date = o.year2Date != 0;
    d.hour24Time = o.hour24Time != 0;
    d.showDriveSize = o.showDriveSize != 0;
    d.toolTip = o.toolTip != 0;
    d.toolTipFileName = o.toolTipFileName != 0;
    d.extensionColor = o.extensionColor;
    d.customIcon = o.customIcon != 0;
    d.customIconPath = o.customIconPath;
    m_model->SetDisplayOptions(d);
    // Options that decide which rows there are take effect by listing again.
    const std::array<int, 6> rowOptions{o.listType,  o.hidden,        o.parentFolder,
                                        o.showDrive, o.showDriveItem, o.showDriveSize};
    if (m_loaded && rowOptions != m_rowOptions) {
        m_rowOptions = rowOptions;
        Refresh();
    }
    m_rowOptions = rowOptions;
}

bool CExplorerCtrl::Fill(const ns::ItemIdList& id) {
    const ns::NsFolderPtr folder = m_binder(id);
    if (!folder)
        return false;
    std::vector<FileItem> rows;
    const int rc = folder->Enumerate(EnumFlags(), [&](ns::NsItem&& item) {
        FileItem row;
        row.folder = folder;
        row.item = std::move(item);
        rows.push_back(std::move(row));
        return true;
    });
    if (rc != 0)
        return false;
    ShowFolder(id, folder, id.HasParent() ? m_binder(id.Parent()) : nullptr, std::move(rows));
    return true;
}

bool CExplorerCtrl::FillNearest(ns::ItemIdList target, bool fromHistory) {
    while (!m_binder(target) || !Fill(target)) {
        if (!target.HasParent())
            return false; // even the desktop failed (only a broken binder does this)
        target = target.Parent();
    }
    emit navigated(m_location.absolute, fromHistory);
    return true;
}

void CExplorerCtrl::ShowFolder(const ns::ItemIdList& id, const ns::NsFolderPtr& folder,
                               const ns::NsFolderPtr& parent, std::vector<FileItem> rows) {
    const CSetting& o = Options();
    // From here on the list is this folder's.
    CIconWorker::Instance().Cancel(m_listId);
    ++m_generation;
    m_loaded = false;
    m_folder = folder;
    m_location.absolute = folder->Id();
    m_location.attributes = folder->Attributes();
    m_location.parent = parent;
    m_location.relative = id.IsFs() ? fs::FileName(id.path()) : folder->DisplayName();
    const columns::Set set = SetFor(*folder);
    m_folderKind = set == columns::Set::Computer   ? Computer
                   : set == columns::Set::Ordinary ? Ordinary
                                                   : OtherVirtual;
    m_currentPath = folder->FsPath().isEmpty() ? folder->ParsingName() : folder->FsPath();

    // Extra rows: the parent row first, the drive rows and the drives row after the items.
    if (o.parentFolder && !id.IsDesktop()) {
        FileItem up;
        up.kind = rowkind::ParentFolder;
        rows.insert(rows.begin(), std::move(up));
    }
    const auto& volumes = vol::CVolumeTable::Instance().Volumes();
    if (o.showDrive && m_folderKind != Computer) {
        for (const vol::Volume& v : volumes) {
            FileItem drive;
            drive.kind = rowkind::DriveFirst + v.slot;
            rows.push_back(std::move(drive));
        }
    }
    if (o.showDriveItem) {
        FileItem drives;
        drives.kind = rowkind::Drives;
        rows.push_back(std::move(drives));
    }

    // The trash is a view over trash folders: the home trash's info folder tells of every item
    // that comes and goes (its entry is written first and removed last).
    WatchFolder(folder->Id().root() == ns::Root::Trash
                    ? fs::Join(trash::HomeTrashDir(), QStringLiteral("info"))
                    : folder->FsPath());
    m_columns->Load(set, folder->ParsingName());
    m_selection->clear();
    m_model->SetVolumeSnapshot(volumes);
    m_model->ResetRows(set, std::move(rows));
    RefreshDriveSpace();
    if (m_sortAfterFill && !o.noSort)
        m_model->Sort(m_columns->StoredSortColumn(), m_columns->StoredAscending());
    m_loaded = true;
    m_commands->ApplyCutLook();
    emit m_columns->columnsChanged();
    emit m_columns->sortChanged(m_model->SortColumn(), m_model->SortAscending());
    QueueIconWork();
    m_status->UpdateStatus();
    if (o.parentFolder && m_model->Count() > 0 && m_model->Row(0).kind == rowkind::ParentFolder)
        SelectRow(0);
}

// ---- reading on the worker ------------------------------------------------------------------

namespace {
CExplorerCtrl::ListingWait g_listingWait;
} // namespace

void CExplorerCtrl::SetListingWait(ListingWait wait) {
    g_listingWait = wait;
}

CExplorerCtrl::ListingWait CExplorerCtrl::CurrentListingWait() {
    return g_listingWait;
}

void CExplorerCtrl::StartRead(const ns::ItemIdList& id) {
    m_rowsAddedWhileReading = false;
    m_read->target = id;
    m_read->shown = false;
    m_reader->Start(id, m_binder, EnumFlags());
}

bool CExplorerCtrl::DrainRead() {
    if (!m_read)
        return true;
    CFolderReader::Taken t = m_reader->Take();
    if (!t.bindKnown) {
        m_status->UpdateStatus(); // still binding: the status says what is being read
        return true;
    }
    Reading& r = *m_read;
    if (!r.shown) {
        if (!t.folder && !r.nearest && !r.fellBack) {
            EndRead(false); // the folder asked for cannot be bound: the list stays where it was
            return false;
        }
        if (!t.folder || (t.done && t.rc != 0)) {
            // It cannot be listed (gone meanwhile, or unreadable): its nearest ancestor that can.
            if (!r.target.HasParent()) {
                EndRead(false); // even the desktop failed (only a broken binder does this)
                return false;
            }
            r.fellBack = true;
            const ns::ItemIdList up = r.target.Parent();
            if (!up.IsFs()) {
                const bool fromHistory = r.fromHistory;
                EndRead(false);
                return FillNearest(up, fromHistory);
            }
            StartRead(up);
            m_reader->Wait(r.deadline, g_listingWait.untilDone);
            return DrainRead();
        }
        if (t.items.empty() && !t.done) {
            m_status->UpdateStatus(); // bound; its first rows are still coming
            return true;
        }
        std::vector<FileItem> rows;
        rows.reserve(t.items.size() + 4);
        for (ns::NsItem& item : t.items) {
            FileItem row;
            row.folder = t.folder;
            row.item = std::move(item);
            rows.push_back(std::move(row));
        }
        r.shown = true;
        const bool fromHistory = r.fromHistory;
        ShowFolder(r.target, t.folder, t.parent, std::move(rows));
        if (t.done)
            EndRead(true);
        emit navigated(m_location.absolute, fromHistory);
        return true;
    }
    if (!t.items.empty())
        AppendRead(std::move(t.items));
    if (t.done)
        EndRead(true);
    return true;
}

int CExplorerCtrl::AppendItems(std::vector<ns::NsItem> items) {
    std::vector<FileItem> rows;
    rows.reserve(items.size());
    for (ns::NsItem& item : items) {
        FileItem row;
        row.folder = m_folder;
        row.item = std::move(item);
        rows.push_back(std::move(row));
    }
    // The model puts them before the drive rows at the end.
    int first = m_model->Count();
    while (first > 0 && m_model->Row(first - 1).kind >= rowkind::DriveFirst)
        --first;
    m_model->InsertItems(std::move(rows));
    return first;
}

void CExplorerCtrl::AppendRead(std::vector<ns::NsItem> items) {
    // Rows this list added itself while the folder was being read are not added twice.
    if (m_rowsAddedWhileReading)
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [this](const ns::NsItem& item) {
                                       return m_model->RowOfName(item.label.isEmpty() ? item.name
                                                                                      : item.label) >= 0;
                                   }),
                    items.end());
    const int count = int(items.size());
    if (count == 0)
        return;
    const int first = AppendItems(std::move(items));
    // The new rows' icon work is asked for while they are still where they were put (the
    // requests carry their serials, so the sort below cannot misplace the results).
    QueueIconWork(first, first + count - 1);
    // What has come so far is shown in order; selection and focus follow their rows.
    if (m_sortAfterFill && !Options().noSort)
        m_model->Sort(m_model->SortColumn(), m_model->SortAscending());
    m_commands->ApplyCutLook();
    m_status->UpdateSoon();
}

void CExplorerCtrl::EndRead(bool finished) {
    if (!m_read)
        return;
    const bool shown = m_read->shown;
    m_read.reset();
    m_rowsAddedWhileReading = false;
    m_reader->Abandon();
    std::vector<std::function<void()>> then;
    then.swap(m_whenListed);
    std::vector<change::Event> changes;
    changes.swap(m_changesWhileReading);
    const bool reconcile = m_reconcileAfterRead;
    m_reconcileAfterRead = false;
    m_status->UpdateStatus();
    emit readingChanged(false);
    if (!finished || !shown)
        return;
    // What changed while the folder was being read, and what waited for the whole listing.
    if (reconcile)
        Reconcile();
    else if (!changes.empty())
        OnChanges(changes);
    for (auto& f : then)
        f();
}

void CExplorerCtrl::StopReading() {
    if (m_read)
        EndRead(m_read->shown);
}

void CExplorerCtrl::WhenListed(std::function<void()> f) {
    if (m_read)
        m_whenListed.push_back(std::move(f));
    else
        f();
}

// Space figures are needed only in the computer view, or where drive rows are listed with sizes;
// elsewhere nothing is asked of the volume table.
void CExplorerCtrl::RefreshDriveSpace() {
    const CSetting& o = Options();
    const bool driveRows = o.showDrive && o.showDriveSize && m_folderKind != Computer;
    if (!driveRows && m_folderKind != Computer)
        return;
    for (const vol::Volume& v : vol::CVolumeTable::Instance().Volumes())
        m_model->SetDriveSpace(v.slot, vol::CVolumeTable::Instance().SpaceOf(v.slot));
}

void CExplorerCtrl::QueueIconWork(int firstRow, int lastRow) {
    std::vector<CIconWorker::Request> requests;
    const auto& rows = m_model->Rows();
    if (lastRow < 0 || lastRow >= int(rows.size()))
        lastRow = int(rows.size()) - 1;
    for (int i = std::max(0, firstRow); i <= lastRow; ++i) {
        const FileItem& r = rows[size_t(i)];
        if (!r.IsItem() || r.item.IsFolder() || !r.item.hasStat || r.item.IsVirtual())
            continue;
        const fs::Kind k = r.item.st.kind == fs::Kind::Symlink ? r.item.st.targetKind : r.item.st.kind;
        if (k != fs::Kind::File || (r.item.st.size == 0 && r.item.st.kind != fs::Kind::Symlink))
            continue;
        const QString& name = r.SortName();
        const bool noExtension = ns::CTypeNames::ExtensionOf(name).isEmpty();
        if (!noExtension && !name.endsWith(QLatin1String(".desktop")))
            continue;
        requests.push_back({m_listId, m_generation, r.serial, r.folder->ParsingNameOf(r.item), name});
    }
    if (!requests.empty())
        CIconWorker::Instance().Enqueue(std::move(requests));
}

// The row is addressed by its serial, not by its index, so the caller needs no knowledge of where
// the row now stands.
void CExplorerCtrl::OnIconResolved(quint64 listId, int generation, quint32 serial, const ns::TypeInfo& type) {
    if (listId != m_listId || generation != m_generation)
        return; // for another list, or for a folder this list has left
    m_model->SetRowType(serial, type);
}

void CExplorerCtrl::SaveLeaveState() {
    if (!m_loaded)
        return;
    m_columns->SaveColumns();
    // The desktop is where a list falls back to; leaving it is not worth remembering.
    RememberFolderAndStyle(!m_location.absolute.IsDesktop());
}

void CExplorerCtrl::RememberFolderAndStyle(bool folder) {
    if (!m_loaded)
        return;
    CSetting& s = COption::Current().Setting();
    const int init = m_pane == 0 ? s.initFolder1 : s.initFolder2;
    if (folder && init == 2) {
        const ns::ItemIdList& id = m_location.absolute;
        const QString text = id.IsFs() ? id.path() : id.ParsingName();
        // A name with a line break cannot stand on one line of the settings file: such a
        // folder is not remembered (the one before it stays).
        if (!text.contains(u'\n') && !text.contains(u'\r'))
            (m_pane == 0 ? s.lastFolder1 : s.lastFolder2) = text;
    }
    if (s.saveViewStyle)
        (m_pane == 0 ? s.viewStyle1 : s.viewStyle2) = m_columns->ViewStyle();
}

bool CExplorerCtrl::NavigateImpl(const ns::ItemIdList& id, bool fromHistory, bool keepColumns, bool nearest) {
    // A new navigation replaces one still reading, and the reconciling of the folder left.
    if (m_read) {
        m_whenListed.clear();
        m_changesWhileReading.clear();
        m_reconcileAfterRead = false;
        m_read.reset();
        m_reader->Abandon();
        emit readingChanged(false);
    }
    m_sync->Abandon();
    if (!id.IsFs()) {
        // Virtual folders are lists the program makes itself: read here.
        if (!nearest && !m_binder(id))
            return false;
        if (!keepColumns)
            SaveLeaveState();
        else
            m_columns->SaveColumns();
        return FillNearest(id, fromHistory);
    }
    if (!keepColumns)
        SaveLeaveState();
    else
        m_columns->SaveColumns();
    m_read = Reading{}; // not emplace(): clang cannot default-construct a nested record there
    m_read->fromHistory = fromHistory;
    m_read->nearest = nearest;
    const ListingWait wait = g_listingWait;
    m_read->deadline = wait.untilDone ? std::chrono::steady_clock::time_point::max()
                                      : std::chrono::steady_clock::now() + wait.time;
    StartRead(id);
    emit readingChanged(true);
    m_reader->Wait(m_read->deadline, wait.untilDone);
    return DrainRead();
}

bool CExplorerCtrl::Navigate(const ns::ItemIdList& id, bool fromHistory) {
    return NavigateImpl(id, fromHistory, false, false);
}

bool CExplorerCtrl::NavigateNearest(const ns::ItemIdList& id) {
    return NavigateImpl(id, true, false, true);
}

bool CExplorerCtrl::NavigateToPath(const QString& pathOrParsingName) {
    bool ok = false;
    QString text = pathOrParsingName.trimmed();
    // Typed, "\\" is a separator too, unless the path names an item as it is (a real name may
    // hold a backslash).
    if (text.startsWith(u'\\') || (fs::IsAbsolute(text) && text.contains(u'\\') && !fs::Exists(text)))
        text = fs::CleanTyped(text);
    // The message below appears when the text does not parse or Navigate returns false. It quotes
    // the text as typed, not the cleaned form.
    const ns::ItemIdList id = ns::ItemIdList::FromParsingName(text, &ok);
    if (ok && Navigate(id))
        return true;
    IPrompt::Current().Ask(
        QStringLiteral("{%1} 폴더를 액세스할 수 없습니다.\n\n이 폴더가 옮겨졌거나 삭제되었습니다.")
            .arg(pathOrParsingName),
        IPrompt::Ok, IPrompt::Error);
    return false;
}

bool CExplorerCtrl::OpenChildFolder(int row) {
    const FileItem* item = GetItem(row);
    if (!item)
        return false;
    return Navigate(item->folder->IdOf(item->item));
}

bool CExplorerCtrl::GoUp() {
    if (!m_loaded || !m_location.absolute.HasParent())
        return false;
    const QString left = m_location.absolute.ParsingName();
    const bool select = Options().goUpSelSubFolder != 0;
    if (!Navigate(m_location.absolute.Parent()))
        return false;
    // The folder left, found by its exact path (display names can repeat), becomes the current
    // row, so that the keys go on from where the user was; with "GoUpSelSubFolder" it is
    // selected as well. In a huge parent it may come in a later batch: then at the end.
    WhenListed([this, left, select] {
        int row = FindRowByPath(left);
        if (row < 0 && m_location.absolute.root() == ns::Root::Desktop) {
            for (int i = 0; i < m_model->Count() && row < 0; ++i)
                if (const FileItem* it = GetItem(i); it && it->folder->IdOf(it->item).ParsingName() == left)
                    row = i;
        }
        if (row >= 0) {
            if (select)
                SelectRow(row);
            else
                m_selection->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
            emit scrollToRow(row);
        }
    });
    return true;
}

bool CExplorerCtrl::Refresh() {
    if (!m_loaded)
        return false;
    const ns::ItemIdList id = m_location.absolute;
    // Keep the selection and the focused row by path across the refill (a special row, such as
    // the parent row, by its place); the views keep their scroll position meanwhile.
    const QStringList selected = GetSelectedPaths();
    const QModelIndex current = m_selection->currentIndex();
    const int focusRow = current.isValid() ? current.row() : -1;
    const QString focusPath = focusRow >= 0 ? ParsingPathOf(focusRow) : QString();
    const bool focusSelected = focusRow >= 0 && m_selection->isRowSelected(focusRow, {});
    emit refreshing();
    if (!NavigateImpl(id, true, true, true)) {
        emit refreshed();
        return false;
    }
    WhenListed([this, selected, focusRow, focusPath, focusSelected] {
        int focus = -1;
        if (!focusPath.isEmpty())
            focus = FindRowByPath(focusPath);
        else if (focusRow >= 0 && focusRow < m_model->Count() && !GetItem(focusRow))
            focus = focusRow;
        if (!selected.isEmpty() || focus >= 0)
            m_selection->clearSelection();
        auto select = [this](int row) {
            m_selection->select(m_model->index(row, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        };
        for (const QString& path : selected)
            if (const int row = FindRowByPath(path); row >= 0)
                select(row);
        if (focus >= 0) {
            if (focusSelected)
                select(focus);
            m_selection->setCurrentIndex(m_model->index(focus, 0), QItemSelectionModel::NoUpdate);
        }
        emit refreshed();
    });
    return true;
}

// Returns null for a row out of range and for the parent, drive and drives rows. The pointer leads
// into the model, so it must not be kept across a refill or a sort.
const FileItem* CExplorerCtrl::GetItem(int row) const {
    if (row < 0 || row >= m_model->Count())
        return nullptr;
    const FileItem& r = m_model->Row(row);
    return r.IsItem() && r.folder ? &r : nullptr;
}

QString CExplorerCtrl::ParsingPathOf(int row) const {
    const FileItem* item = GetItem(row);
    return item ? item->folder->ParsingNameOf(item->item) : QString();
}

// Returns row numbers in ascending order, each once, without the extra rows. A mask of 0 accepts
// every item; otherwise one shared attribute bit is enough.
std::vector<int> CExplorerCtrl::GetSelectedRows(std::uint32_t mask) const {
    std::vector<int> rows;
    const QItemSelection sel = m_selection->selection();
    std::vector<char> seen;
    // Ranges may overlap, so rows are marked once there is more than one range: 2 to 5 and 4 to 7
    // give 2 to 7 without repeats. A single range cannot repeat a row and needs no marks.
    if (sel.size() > 1)
        seen.assign(size_t(m_model->Count()), 0);
    for (const QItemSelectionRange& range : sel) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            if (!seen.empty()) {
                if (seen[size_t(r)])
                    continue;
                seen[size_t(r)] = 1;
            }
            const FileItem* item = GetItem(r);
            if (item && (mask == 0 || (item->item.attributes & mask)))
                rows.push_back(r);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList CExplorerCtrl::GetSelectedPaths(std::uint32_t mask) const {
    QStringList paths;
    for (int row : GetSelectedRows(mask))
        paths.append(ParsingPathOf(row));
    return paths;
}

int CExplorerCtrl::FindRowByPath(const QString& path) const {
    if (path.isEmpty())
        return -1;
    // Items of the folder's own path are found through the model's name index.
    if (m_folder && !m_folder->FsPath().isEmpty() && fs::Parent(path) == m_folder->FsPath()) {
        const int row = m_model->RowOfName(fs::FileName(path));
        // The name alone is not proof, as an item from another place may share it; the full path
        // has to agree as well.
        if (row >= 0 && ParsingPathOf(row) == path)
            return row;
    }
    // Covers the items that are not plain children of the folder, which the name lookup cannot
    // vouch for. Children are skipped, so a path that is not here costs no path building for them.
    for (int row = 0; row < m_model->Count(); ++row) {
        const FileItem* item = GetItem(row);
        if (item && item->item.origin != ns::ItemOrigin::Child &&
            item->folder->ParsingNameOf(item->item) == path)
            return row;
    }
    return -1;
}

void CExplorerCtrl::SelectRow(int row) {
    if (row < 0 || row >= m_model->Count())
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

CExplorerCtrl::Activation CExplorerCtrl::ActivateItem(int row, bool withParameters) {
    Q_UNUSED(withParameters); // a program file opens as any other file: no parameter dialog
    if (row < 0 || row >= m_model->Count())
        return Activation::Nothing;
    const FileItem& r = m_model->Row(row);
    if (r.kind == rowkind::ParentFolder)
        return GoUp() ? Activation::WentUp : Activation::Nothing;
    if (r.IsDrive()) {
        const vol::Volume* v = vol::CVolumeTable::Instance().InSlot(r.DriveSlot());
        return v && Navigate(ns::ItemIdList::FromPath(v->mountPoint)) ? Activation::EnteredDrive
                                                                      : Activation::Nothing;
    }
    if (r.kind == rowkind::Drives) {
        const int slot = m_driveChooser ? m_driveChooser() : -1;
        const vol::Volume* v = slot >= 0 ? vol::CVolumeTable::Instance().InSlot(slot) : nullptr;
        return v && Navigate(ns::ItemIdList::FromPath(v->mountPoint)) ? Activation::ChoseDrive
                                                                      : Activation::Nothing;
    }
    if (!r.IsItem() || !r.folder)
        return Activation::Nothing;
    const FileItem item = r; // the row may go away while we act on it
    const ns::NsItem& it = item.item;
    const bool fsItem = it.attributes & ns::attr::FileSystem;
    if (it.IsFolder()) {
        if (!fsItem || !it.hasStat || it.st.IsDirLike())
            return Navigate(item.folder->IdOf(it)) ? Activation::EnteredFolder : Activation::Nothing;
    }
    if (it.attributes & ns::attr::Link)
        switch (m_opener->OpenShortcut(item)) {
        case CListOpener::Opened::Shortcut:
            return Activation::OpenedShortcut;
        case CListOpener::Opened::Item:
            return Activation::OpenedItem;
        case CListOpener::Opened::Nothing:
            return Activation::Nothing;
        }
    return m_opener->OpenPath(item.folder->ParsingNameOf(it), fsItem) ? Activation::OpenedItem
                                                                      : Activation::Nothing;
}
