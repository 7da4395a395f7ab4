// The file list following the change hub: single rows created, removed, renamed and re-read.

#include "CExplorerCtrl.h"

#include "platform/CSHChangeNotify.h"
#include "platform/Trash.h"
#include "platform/fileop/UniqueName.h"
#include "platform/namespace/FsFolder.h"
#include "settings/COption.h"

#include <QSet>

namespace {

// The file data a row shows or sorts by changed.
bool SameData(const ns::NsItem& a, const ns::NsItem& b) {
    return a.hasStat == b.hasStat && a.attributes == b.attributes && a.fileAttributes == b.fileAttributes &&
           a.st.kind == b.st.kind && a.st.targetKind == b.st.targetKind && a.st.mode == b.st.mode &&
           a.st.size == b.st.size && a.st.mtime == b.st.mtime && a.st.ino == b.st.ino;
}

} // namespace

void CExplorerCtrl::WatchFolder(const QString& path) {
    const QString want = path.isEmpty() ? QString() : fs::Clean(path);
    if (want == m_watched)
        return;
    if (!m_watched.isEmpty())
        if (CSHChangeNotify* hub = CSHChangeNotify::Existing())
            hub->Unwatch(m_watched);
    m_watched.clear();
    // A folder the kernel will not watch (no watches left, a pseudo file system) simply gets no
    // automatic updates; the refresh command still works.
    if (!want.isEmpty() && CSHChangeNotify::Instance().Watch(want))
        m_watched = want;
}

bool CExplorerCtrl::PassesListFilter(const ns::NsItem& item) const {
    const CSetting& o = COption::Settings();
    const bool folder = item.hasStat ? item.st.IsDirLike() : item.IsFolder();
    if (o.listType == 1 && !folder)
        return false;
    if (o.listType == 2 && folder)
        return false;
    if (o.hidden != 0 && (item.fileAttributes & ns::fattr::Hidden))
        return false;
    return true;
}

void CExplorerCtrl::OnChanges(const std::vector<change::Event>& batch) {
    if (!m_loaded || COption::Settings().noRefresh)
        return; // with "No Refresh" only the refresh command brings the list up to date
    if (m_read && m_read->shown) {
        // The folder shown is still being read: its rows are settled against the disk once the
        // listing is whole (a storm of events during a long read ends in one reconciling).
        if (m_changesWhileReading.size() + batch.size() > 50000) {
            m_changesWhileReading.clear();
            m_reconcileAfterRead = true;
        } else if (!m_reconcileAfterRead) {
            m_changesWhileReading.insert(m_changesWhileReading.end(), batch.begin(), batch.end());
        }
        return;
    }
    const ns::Root root = m_location.absolute.root();
    const QString folder =
        m_folder && !m_folder->FsPath().isEmpty() ? fs::Clean(m_folder->FsPath()) : QString();
    bool refill = false, reconcile = false, space = false;
    QString follow; // the folder shown was renamed to this
    QStringList names;
    QSet<QString> seen;
    std::vector<std::pair<QString, QString>> renames;
    const bool reconciling = m_reconciler->Running();
    auto touch = [&](const QString& name) {
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
            if (reconciling)
                m_touchedWhileReconciling.append(name);
        }
    };
    // "In the folder shown" is decided by the parent path, never by text positions.
    auto inFolder = [&](const QString& path) { return !folder.isEmpty() && fs::Parent(path) == folder; };
    for (const change::Event& e : batch) {
        if (e.kind == change::Kind::FreeSpace) {
            space = true;
            continue;
        }
        if (root == ns::Root::Trash) {
            // The trash is one list over every trash folder: it is read again.
            if (trash::IsInTrash(e.path) || (!e.newPath.isEmpty() && trash::IsInTrash(e.newPath)))
                refill = true;
            continue;
        }
        if (folder.isEmpty())
            continue;
        switch (e.kind) {
        case change::Kind::FolderGone:
            if (fs::IsSameOrBelow(folder, e.path))
                refill = true; // Refresh falls back to the nearest folder that still exists
            break;
        case change::Kind::FolderUpdated:
            if (fs::Clean(e.path) == folder)
                reconcile = true;
            break;
        case change::Kind::Renamed:
            if (fs::IsSameOrBelow(folder, e.path)) {
                follow = e.newPath + folder.mid(e.path.size());
                break;
            }
            if (inFolder(e.path) && inFolder(e.newPath))
                renames.emplace_back(fs::FileName(e.path), fs::FileName(e.newPath));
            if (inFolder(e.path))
                touch(fs::FileName(e.path));
            if (inFolder(e.newPath))
                touch(fs::FileName(e.newPath));
            break;
        default:
            if (inFolder(e.path))
                touch(fs::FileName(e.path));
            break;
        }
    }
    if (!follow.isEmpty() && fs::IsDir(follow)) {
        // The folder shown (or one above it) was renamed: the list goes with it.
        if (NavigateImpl(ns::ItemIdList::FromPath(follow), true, true, false))
            return;
        refill = true;
    } else if (!follow.isEmpty()) {
        refill = true;
    }
    if (refill) {
        Refresh();
        return;
    }
    if ((reconcile || !names.isEmpty()) && m_folderKind != Ordinary) {
        Refresh(); // a virtual folder (the desktop) mixes items of several places: read it whole
        return;
    }
    if (reconcile || names.contains(QStringLiteral(".hidden")))
        Reconcile(); // the hidden list decides about every row
    else if (!names.isEmpty())
        ApplyNames(names, renames);
    if (space) {
        RefreshDriveSpace();
        if (m_folderKind == Computer)
            UpdateStatus();
    }
}

void CExplorerCtrl::ApplyNames(const QStringList& names,
                               const std::vector<std::pair<QString, QString>>& renames) {
    const QString folder = fs::Clean(m_folder->FsPath());
    // The row each name has, as the batch goes on: a rename hands its row to the new name. No
    // row moves before the end, so the model's name index serves every lookup.
    QHash<QString, int> rowOf;
    auto lookup = [&](const QString& name) {
        const auto it = rowOf.constFind(name);
        if (it != rowOf.cend())
            return *it;
        int row = m_model->RowOfName(name);
        if (row >= 0 && m_model->Row(row).item.origin != ns::ItemOrigin::Child)
            row = -1;
        rowOf.insert(name, row);
        return row;
    };
    for (const auto& [from, to] : renames) {
        const int row = lookup(from);
        if (row >= 0 && lookup(to) < 0) {
            rowOf[to] = row;
            rowOf[from] = -1;
        }
    }
    const bool writable = ns::IsWritableFolder(folder);
    const QStringList hiddenList = ns::ReadHiddenList(folder);
    const QSet<QString> listedHidden(hiddenList.begin(), hiddenList.end());
    const bool includeHidden = COption::Settings().hidden == 0;

    std::vector<std::pair<int, ns::NsItem>> updates;
    std::vector<int> removed;
    std::vector<ns::NsItem> created;
    for (const QString& name : names) {
        const int row = lookup(name);
        const std::optional<fs::Stat> st = fs::LStat(fs::Join(folder, name));
        std::optional<ns::NsItem> item;
        if (st && !fileop::IsPartName(name)) {
            const bool hidden = listedHidden.contains(name);
            if (includeHidden || !(hidden || name.startsWith(u'.')))
                item = ns::MakeFsItem(name, *st, writable, hidden);
            if (item && !PassesListFilter(*item))
                item.reset();
        }
        if (row >= 0) {
            if (!item)
                removed.push_back(row);
            else if (m_model->Row(row).item.name != name || !SameData(m_model->Row(row).item, *item))
                updates.emplace_back(row, std::move(*item));
        } else if (item) {
            created.push_back(std::move(*item));
        }
    }
    ApplyRowChanges(std::move(updates), std::move(removed), std::move(created));
}

void CExplorerCtrl::UpdateNames(const QStringList& paths) {
    if (!m_loaded || paths.isEmpty() || (m_read && !m_read->shown))
        return;
    if (m_folderKind != Ordinary || !m_folder || m_folder->FsPath().isEmpty()) {
        Refresh();
        return;
    }
    const QString folder = fs::Clean(m_folder->FsPath());
    QStringList names;
    for (const QString& p : paths)
        if (fs::Parent(fs::Clean(p)) == folder && !names.contains(fs::FileName(p)))
            names.append(fs::FileName(p));
    if (names.isEmpty())
        return;
    ApplyNames(names, {});
    if (m_read)
        for (const QString& n : names)
            m_changesWhileReading.push_back({change::Kind::ItemUpdated, fs::Join(folder, n), {}});
}

void CExplorerCtrl::Reconcile() {
    if (!m_loaded)
        return;
    if (m_read) {
        m_reconcileAfterRead = true; // settled when the listing is whole
        return;
    }
    const QString path = m_folder ? m_folder->FsPath() : QString();
    if (path.isEmpty() || m_folderKind != Ordinary || !fs::IsDir(path)) {
        Refresh(); // virtual folders are read whole; a folder gone falls back to an ancestor
        return;
    }
    // Read whole on a worker; meanwhile the rows follow single events as usual, and the names
    // those touch are looked at again once the reading is applied.
    m_touchedWhileReconciling.clear();
    m_reconcileItems.clear();
    m_reconciler->Start(m_location.absolute, m_binder, EnumFlags());
}

void CExplorerCtrl::OnReconciled() {
    CFolderReader::Taken t = m_reconciler->Take();
    if (m_reconcileItems.empty())
        m_reconcileItems = std::move(t.items);
    else
        m_reconcileItems.insert(m_reconcileItems.end(), std::make_move_iterator(t.items.begin()),
                                std::make_move_iterator(t.items.end()));
    if (!t.done)
        return;
    std::vector<ns::NsItem> items;
    items.swap(m_reconcileItems);
    const QStringList touched = m_touchedWhileReconciling;
    m_touchedWhileReconciling.clear();
    if (!m_loaded || m_read)
        return;
    if (!t.folder || t.rc != 0) {
        Refresh();
        return;
    }
    QHash<QString, ns::NsItem> fresh;
    fresh.reserve(qsizetype(items.size()));
    QStringList order;
    order.reserve(qsizetype(items.size()));
    for (ns::NsItem& item : items) {
        order.append(item.name);
        fresh.insert(item.name, std::move(item));
    }
    std::vector<std::pair<int, ns::NsItem>> updates;
    std::vector<int> removed;
    const auto& rows = m_model->Rows();
    for (int i = 0; i < int(rows.size()); ++i) {
        const FileItem& r = rows[size_t(i)];
        if (!r.IsItem() || r.item.origin != ns::ItemOrigin::Child)
            continue;
        auto it = fresh.find(r.item.name);
        if (it == fresh.end()) {
            removed.push_back(i);
            continue;
        }
        if (!SameData(r.item, *it))
            updates.emplace_back(i, std::move(*it));
        fresh.erase(it);
    }
    std::vector<ns::NsItem> created;
    for (const QString& name : order)
        if (auto it = fresh.find(name); it != fresh.end())
            created.push_back(std::move(*it));
    ApplyRowChanges(std::move(updates), std::move(removed), std::move(created));
    if (!touched.isEmpty())
        ApplyNames(touched, {});
}

void CExplorerCtrl::ApplyRowChanges(std::vector<std::pair<int, ns::NsItem>> updates, std::vector<int> removed,
                                    std::vector<ns::NsItem> created) {
    if (updates.empty() && removed.empty() && created.empty())
        return;
    // Rows updated in place keep their index, and so their selection and focus.
    for (auto& [row, item] : updates)
        m_model->UpdateItem(row, std::move(item));
    m_model->RemoveRowsAt(std::move(removed));
    if (!created.empty()) {
        std::vector<FileItem> rows;
        rows.reserve(created.size());
        for (ns::NsItem& item : created) {
            FileItem row;
            row.folder = m_folder;
            row.item = std::move(item);
            rows.push_back(std::move(row));
        }
        // The model puts them before the drive rows at the end.
        int first = m_model->Count();
        while (first > 0 && m_model->Row(first - 1).kind >= rowkind::DriveFirst)
            --first;
        const int count = int(rows.size());
        m_model->InsertItems(std::move(rows));
        QueueIconWork(first, first + count - 1);
        if (m_read)
            m_rowsAddedWhileReading = true;
    }
    // With "Refresh Sort" the list is sorted again once; otherwise new rows stay where they were
    // put until the next sort.
    const CSetting& o = COption::Settings();
    if (o.refreshSort && !o.noSort)
        m_model->Sort(m_model->SortColumn(), m_model->SortAscending());
    m_quietTimer.start(); // the status texts follow
}
