/*
 * Lists a directory as NsItems and renames its entries. Enumerate reads the folder's writability
 * and its ".hidden" names once, filters each entry, and lets MakeFsItem turn the survivors into
 * items for the sink. MakeFsItem works from the stat snapshot it is given and touches no disk, so
 * other folders can use it for their own entries.
 */
#include "FsFolder.h"

#include "platform/fileop/CFileOperation.h"
#include "platform/fileop/UniqueName.h"

#include "platform/PathCodec.h"

#include <QSet>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

namespace {

// ownerBit must be an owner-class bit such as S_IRUSR; the shifts derive the others from it (0400
// gives 0040 and 0004). For the owner only the owner bit counts, even when group or other would
// allow more.
bool HasPermission(const fs::Stat& st, unsigned ownerBit) {
    static const uid_t euid = ::geteuid();
    if (euid == 0)
        return true;
    const unsigned groupBit = ownerBit >> 3, otherBit = ownerBit >> 6;
    if (st.uid == euid)
        return st.mode & ownerBit;
    // Group membership is not in the snapshot: a group or other bit counts.
    return st.mode & (groupBit | otherBit);
}

} // namespace

bool IsWritableFolder(const QString& path) {
    // Adding, renaming or removing an entry needs both write and search permission on the
    // directory. A path that does not exist gives false.
    return ::access(PathCodec::Encode(path).constData(), W_OK | X_OK) == 0;
}

NsItem MakeFsItem(const QString& name, const fs::Stat& st, bool parentWritable, bool hiddenByList) {
    NsItem item;
    item.name = name;
    item.st = st;
    // A real mode carries file type bits, so 0 can only mean that no data was read.
    item.hasStat = st.mode != 0;
    const bool dir = st.IsDirLike();
    const bool hidden = hiddenByList || name.startsWith(u'.');
    std::uint32_t a = attr::FileSystem;
    std::uint32_t f = 0;
    if (dir) {
        // HasSubFolders is set without looking inside, which would cost another directory read per
        // row.
        a |= attr::Folder | attr::HasSubFolders;
        f |= fattr::Directory;
    }
    // Shortcuts: symlinks, .desktop entries and Internet shortcuts (.url).
    if (st.kind == fs::Kind::Symlink || (!dir && (name.endsWith(QLatin1String(".desktop")) ||
                                                  name.endsWith(QLatin1String(".url"), Qt::CaseInsensitive))))
        a |= attr::Link;
    if (hidden) {
        a |= attr::Ghosted;
        f |= fattr::Hidden;
    }
    if (item.hasStat) {
        // A symlink's own mode bits restrict nothing on Linux, so a link is copyable and not
        // read-only.
        if (HasPermission(st, S_IRUSR) || st.kind == fs::Kind::Symlink)
            a |= attr::CanCopy;
        if (!HasPermission(st, S_IWUSR) && st.kind != fs::Kind::Symlink) {
            a |= attr::ReadOnly;
            f |= fattr::ReadOnly;
        }
    } else {
        a |= attr::CanCopy;
    }
    // These operations change the parent directory, so its permission decides and not the item's
    // own mode.
    if (parentWritable)
        a |= attr::CanMove | attr::CanRename | attr::CanDelete;
    item.attributes = a;
    // Without file data even the bits found from the name are dropped: ".x" stays Ghosted in
    // attributes but gets no Hidden here.
    item.fileAttributes = item.hasStat ? f : 0;
    return item;
}

QStringList ReadHiddenList(const QString& folder) {
    QByteArray text;
    if (fs::ReadFile(fs::Join(folder, QStringLiteral(".hidden")), text, 1 << 20) != 0)
        return {};
    QStringList names;
    for (const QByteArray& line : text.split('\n')) {
        // Lines are taken whole, so a trailing space or carriage return is part of the name to
        // match.
        if (!line.isEmpty())
            names.append(PathCodec::Decode(line));
    }
    return names;
}

FsFolder::FsFolder(QString path)
    : FsFolder(path, ItemIdList::FromPath(path), path == QLatin1String("/") ? path : fs::FileName(path)) {}

FsFolder::FsFolder(QString path, ItemIdList id, QString displayName)
    : m_path(std::move(path)), m_id(std::move(id)), m_displayName(std::move(displayName)) {
    m_attributes = attr::Folder | attr::FileSystem | attr::CanCopy | attr::HasSubFolders;
    // "/" has no parent to be moved or deleted from. m_path is used because path was moved from
    // above.
    if (m_path != QLatin1String("/") && IsWritableFolder(fs::Parent(m_path)))
        m_attributes |= attr::CanMove | attr::CanRename | attr::CanDelete;
}

std::uint32_t FsFolder::Attributes() const {
    return m_attributes;
}

int FsFolder::Enumerate(unsigned flags, const Sink& sink) const {
    const bool writable = IsWritableFolder(m_path);
    const QStringList hiddenList = ReadHiddenList(m_path);
    const QSet<QString> hidden(hiddenList.begin(), hiddenList.end());
    const bool wantFolders = flags & enumflags::Folders;
    const bool wantFiles = flags & enumflags::NonFolders;
    const bool wantHidden = flags & enumflags::IncludeHidden;
    // Only noted during the walk. The sweep waits until ListDir has returned, so that it removes
    // nothing while the directory is being read.
    bool partFiles = false;
    const int rc = fs::ListDir(m_path, [&](const fs::DirEntry& e) {
        const bool dir = e.st.IsDirLike();
        // Returning true skips an entry and goes on; false would end the listing. Since this test
        // comes before the part-name test, a listing of folders alone does not notice part files
        // and starts no sweep.
        if (dir ? !wantFolders : !wantFiles)
            return true;
        if (fileop::IsPartName(e.name)) {
            partFiles = true;
            return true; // a copy still being written (or left by one that was killed)
        }
        const bool listedHidden = !hidden.isEmpty() && hidden.contains(e.name);
        if (!wantHidden && (listedHidden || e.name.startsWith(u'.')))
            return true;
        return sink(MakeFsItem(e.name, e.st, writable, listedHidden));
    });
    // What a killed copy left would stay hidden and take space until the next copy into this
    // folder: it goes when the folder is listed (a part file a running copy writes stays).
    if (partFiles && writable)
        fileop::SweepStalePartFiles(m_path);
    return rc;
}

int FsFolder::Rename(const NsItem& item, const QString& newName) const {
    // The new name must be a single component: a slash would turn the rename into a move to
    // another folder.
    if (newName.isEmpty() || newName.contains(u'/') || newName == QLatin1String(".") ||
        newName == QLatin1String(".."))
        return EINVAL;
    const QString from = ParsingNameOf(item);
    // An item that carries an absolute path stays in its own folder: "/x/y" renamed to "z" becomes
    // "/x/z", whatever m_path is.
    const QString to = fs::Join(item.origin == ItemOrigin::Child ? m_path : fs::Parent(from), newName);
    return fs::RenameNoReplace(from, to);
}

} // namespace ns
