// The file list following the change hub: what a batch of changes means for the folder shown.

#include "CExplorerCtrl.h"

#include "CListRowSync.h"
#include "CListStatus.h"
#include "platform/CSHChangeNotify.h"
#include "platform/Trash.h"
#include "settings/COption.h"

#include <QSet>

void CExplorerCtrl::WatchFolder(const QString& path) {
    m_watch.Set(path);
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
    auto touch = [&](const QString& name) {
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
            m_sync->NoteTouched(name);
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
        m_sync->ApplyNames(names, renames);
    if (space) {
        RefreshDriveSpace();
        if (m_folderKind == Computer)
            m_status->UpdateStatus();
    }
}

void CExplorerCtrl::UpdateNames(const QStringList& paths,
                                const std::vector<std::pair<QString, QString>>& renamed) {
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
    std::vector<std::pair<QString, QString>> renames;
    for (const auto& [from, to] : renamed)
        if (fs::Parent(fs::Clean(from)) == folder && fs::Parent(fs::Clean(to)) == folder)
            renames.emplace_back(fs::FileName(from), fs::FileName(to));
    m_sync->ApplyNames(names, renames);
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
    m_sync->StartReconcile(m_location.absolute, m_binder, EnumFlags());
}
