/*
 * Produces items that do not come from listing one plain directory: fixed entries, the volume
 * table and the trash. The desktop puts its fixed entries before those of the real desktop folder,
 * which it lists through a temporary FsFolder. The trash keeps the entries of its latest listing
 * in m_entries, under m_lock, and answers Detail from there, so details are known only after
 * Enumerate has run.
 */
#include "VirtualFolders.h"

#include "FsFolder.h"
#include "platform/Volumes.h"

#include <QMutexLocker>

namespace ns {

namespace {

// name is only the label here, not a path; the origin is what marks the item as virtual. hasStat
// stays false.
NsItem VirtualItem(ItemOrigin origin, Root root, std::uint32_t attributes) {
    NsItem item;
    item.origin = origin;
    item.label = VirtualDisplayName(root);
    item.name = item.label;
    item.attributes = attributes;
    return item;
}

} // namespace

std::uint32_t DesktopFolder::Attributes() const {
    return attr::Folder | attr::FileSystem | attr::CanCopy | attr::HasSubFolders;
}

QString DesktopFolder::FsPath() const {
    return DesktopPath();
}

QString DesktopFolder::DisplayName() const {
    return QStringLiteral("바탕 화면");
}

int DesktopFolder::Enumerate(unsigned flags, const Sink& sink) const {
    if (flags & enumflags::Folders) {
        // Documents is a real directory, hence FileSystem and CanCopy, which the other three lack.
        // None of the four can be moved, renamed or deleted.
        sink(VirtualItem(ItemOrigin::Documents, Root::Documents,
                         attr::Folder | attr::FileSystem | attr::CanCopy | attr::HasSubFolders));
        sink(VirtualItem(ItemOrigin::Computer, Root::Computer, attr::Folder | attr::HasSubFolders));
        sink(VirtualItem(ItemOrigin::Network, Root::Network, attr::Folder | attr::HasSubFolders));
        sink(VirtualItem(ItemOrigin::Trash, Root::Trash, attr::Folder));
    }
    const QString desktop = DesktopPath();
    // The result is still success, because the virtual items above make a complete listing.
    if (desktop.isEmpty())
        return 0;
    // The desktop folder's own entries; a desktop folder that cannot be listed leaves the
    // virtual items alone.
    FsFolder(desktop).Enumerate(flags, [&](NsItem&& item) {
        // The label must be taken before name is overwritten, or the list would show the full
        // path. The absolute origin makes the parsing name independent of this folder's path.
        item.label = item.name;
        item.name = fs::Join(desktop, item.name);
        item.origin = ItemOrigin::Absolute;
        return sink(std::move(item));
    });
    return 0;
}

ItemIdList VolumesFolder::Id() const {
    return ItemIdList::Virtual(m_networkOnly ? Root::Network : Root::Computer);
}

QString VolumesFolder::DisplayName() const {
    return VirtualDisplayName(m_networkOnly ? Root::Network : Root::Computer);
}

int VolumesFolder::Enumerate(unsigned flags, const Sink& sink) const {
    // Volumes count as folders, so a request for files alone has nothing to hand out.
    if (!(flags & enumflags::Folders))
        return 0;
    for (const vol::Volume& v : vol::CVolumeTable::Instance().Volumes()) {
        if (m_networkOnly && !v.IsNetwork())
            continue;
        NsItem item;
        item.origin = ItemOrigin::Absolute;
        item.name = v.mountPoint;
        item.label = v.LongText();
        item.extra = v.slot;
        // The bits are fixed and the mount point is not read here; hasStat stays false, though
        // Directory is set below.
        item.attributes = attr::Folder | attr::FileSystem | attr::CanCopy | attr::HasSubFolders;
        item.fileAttributes = fattr::Directory;
        if (!sink(std::move(item)))
            break;
    }
    return 0;
}

QVariant VolumesFolder::Detail(const NsItem& item, DetailKind which) const {
    if (which != DetailKind::Description)
        return {};
    // The slot number alone is not enough: if the slot now holds another volume, the mount points
    // differ and the result is empty instead of the wrong source.
    const vol::Volume* v = vol::CVolumeTable::Instance().InSlot(item.extra);
    return v && v->mountPoint == item.name ? QVariant(v->source) : QVariant();
}

QString TrashFolder::DisplayName() const {
    return VirtualDisplayName(Root::Trash);
}

int TrashFolder::Enumerate(unsigned flags, const Sink& sink) const {
    const QList<trash::Entry> entries = trash::ListAll();
    {
        // The lock covers only the refill. The loop below walks the local list unlocked, so sink
        // may call Detail, which takes the same lock. Entries that flags filter out are stored
        // too.
        QMutexLocker lock(&m_lock);
        m_entries.clear();
        for (const trash::Entry& e : entries)
            m_entries.insert(e.filesPath, e);
    }
    for (const trash::Entry& e : entries) {
        // Passing false leaves out move, rename and delete; the first and last are added back
        // below, so CanRename stays off.
        NsItem item = MakeFsItem(e.filesPath, e.st, false);
        const bool dir = item.IsFolder();
        if (dir ? !(flags & enumflags::Folders) : !(flags & enumflags::NonFolders))
            continue;
        item.origin = ItemOrigin::Absolute;
        // The name inside the trash can differ from the original one, so the original is shown
        // when its path is known.
        item.label = e.originalPath.isEmpty() ? e.name : fs::FileName(e.originalPath);
        // Items in the trash are not hidden because of their names there.
        item.attributes &= ~attr::Ghosted;
        item.fileAttributes &= ~fattr::Hidden;
        item.attributes |= attr::CanDelete | attr::CanMove;
        if (!sink(std::move(item)))
            break;
    }
    return 0;
}

std::optional<trash::Entry> TrashFolder::EntryOf(const NsItem& item) const {
    QMutexLocker lock(&m_lock);
    const auto it = m_entries.constFind(item.name);
    if (it == m_entries.constEnd())
        return std::nullopt;
    // Returns a copy, which stays valid after the lock is released and a new listing clears the
    // map.
    return *it;
}

QVariant TrashFolder::Detail(const NsItem& item, DetailKind which) const {
    const auto e = EntryOf(item);
    if (!e)
        return {};
    switch (which) {
    case DetailKind::OriginalLocation:
        // Only the folder: for "/home/a.txt" this gives "/home", while Description gives the whole
        // path.
        return e->originalPath.isEmpty() ? QVariant() : QVariant(fs::Parent(e->originalPath));
    case DetailKind::DeletionDate:
        return e->deletionDate.isValid() ? QVariant(e->deletionDate) : QVariant();
    case DetailKind::Description:
        return e->originalPath.isEmpty() ? QVariant() : QVariant(e->originalPath);
    }
    return {};
}

} // namespace ns
