/*
 * Walks a folder tree depth first through open descriptors and reports what it meets to a visitor.
 * Walk opens the root, collects the device numbers of pseudo file systems, and hands the
 * descriptor to WalkFolder, which calls itself for subfolders. The chain of folders currently open
 * is kept in m_ancestors, which serves both the loop check and the test for crossing onto another
 * device. A false result from WalkFolder travels up through the callers and ends the walk, while
 * true also covers a folder that was skipped. The static helpers let a visitor stat or open an
 * entry relative to the folder's descriptor.
 */
#include "CDirWalker.h"

#include "platform/PathCodec.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A few magic numbers that <linux/magic.h> of older kernels does not carry.
constexpr long kFuseCtlMagic = 0x65735543;
constexpr long kConfigFsMagic = 0x62656570;
constexpr long kMqueueMagic = 0x19800202;
constexpr long kRpcPipeFsMagic = 0x67596969;

// Sockets, FIFOs and device nodes fall through to Other. Unknown is not a result here, so
// WalkFolder can use this to settle an entry that readdir left untyped.
fs::Kind KindOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return fs::Kind::File;
    if (S_ISDIR(mode))
        return fs::Kind::Dir;
    if (S_ISLNK(mode))
        return fs::Kind::Symlink;
    return fs::Kind::Other;
}

fs::Kind KindOfDirent(unsigned char type) {
    switch (type) {
    case DT_REG:
        return fs::Kind::File;
    case DT_DIR:
        return fs::Kind::Dir;
    case DT_LNK:
        return fs::Kind::Symlink;
    // Kept apart from Other because WalkFolder reacts to Unknown with an fstatat to learn the real
    // kind.
    case DT_UNKNOWN:
        return fs::Kind::Unknown;
    default:
        return fs::Kind::Other;
    }
}

std::uint64_t DevOf(const struct stat& st) {
    return std::uint64_t(st.st_dev);
}

} // namespace

QString WalkEntry::Path() const {
    return CDirWalker::JoinPath(folder, name);
}

CDirWalker::CDirWalker() : CDirWalker(Options{}) {}

CDirWalker::CDirWalker(Options options) : m_options(options) {}

QString CDirWalker::JoinPath(const QString& folder, const QString& name) {
    // The root folder already ends in a slash: "/" and "etc" give "/etc", while "/usr" and "lib"
    // give "/usr/lib".
    if (folder.endsWith(u'/'))
        return folder + name;
    QString out;
    out.reserve(folder.size() + 1 + name.size());
    out.append(folder);
    out.append(u'/');
    out.append(name);
    return out;
}

bool CDirWalker::IsVirtualFileSystemMagic(long magic) {
    // Some magics have bit 31 set, and a signed f_type can arrive sign-extended to 64 bits.
    // Keeping the low 32 bits lets such a value still equal its constant.
    switch (static_cast<unsigned long>(magic) & 0xFFFFFFFFul) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case SECURITYFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case HUGETLBFS_MAGIC:
    case BINFMTFS_MAGIC:
    case EFIVARFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case NSFS_MAGIC:
    case kFuseCtlMagic:
    case kConfigFsMagic:
    case kMqueueMagic:
    case kRpcPipeFsMagic:
        return true;
    default:
        return false;
    }
}

bool CDirWalker::IsVirtualFileSystemType(const QByteArray& type) {
    // devtmpfs reports the f_type of tmpfs, so it can only be told apart by its mount entry.
    static const char* const kTypes[] = {
        "proc",      "sysfs",       "devtmpfs", "devpts",    "cgroup",   "cgroup2", "securityfs",
        "debugfs",   "tracefs",     "bpf",      "fusectl",   "configfs", "pstore",  "mqueue",
        "hugetlbfs", "binfmt_misc", "efivarfs", "selinuxfs", "smackfs",  "nsfs",    "rpc_pipefs",
    };
    for (const char* t : kTypes) {
        if (type == t)
            return true;
    }
    return false;
}

void CDirWalker::LoadVirtualMounts() {
    // Cleared before the read, so a failed read leaves an empty set rather than the devices of an
    // earlier walk. WalkFolder then relies on fstatfs alone.
    m_virtualDevices.clear();
    QByteArray info;
    if (fs::ReadFile(QStringLiteral("/proc/self/mountinfo"), info, 16 << 20) != 0)
        return;
    // Line: id parent major:minor root mountpoint options [optional fields] - fstype source options
    for (const QByteArray& line : info.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 3)
            continue;
        // The number of optional fields varies, so the type is found from the separator and not by
        // a fixed position. In "22 28 0:21 / /proc rw shared:5 - proc proc rw" the dash is field
        // 7, the type is field 8, and field 2 gives major 0, minor 21.
        const qsizetype dash = f.indexOf(QByteArray("-"));
        if (dash < 0 || dash + 1 >= f.size() || !IsVirtualFileSystemType(f[dash + 1]))
            continue;
        const QList<QByteArray> mm = f[2].split(':');
        if (mm.size() != 2)
            continue;
        bool ok1 = false, ok2 = false;
        const unsigned major = mm[0].toUInt(&ok1);
        const unsigned minor = mm[1].toUInt(&ok2);
        if (ok1 && ok2)
            m_virtualDevices.insert(std::uint64_t(makedev(major, minor)));
    }
}

// Leaves targetKind untouched, since one stat result says nothing about where a link leads;
// StatEntry sets it.
void CDirWalker::FillStat(const struct stat& st, fs::Stat& out) {
    out.kind = KindOfMode(st.st_mode);
    out.mode = st.st_mode;
    out.size = std::uint64_t(st.st_size);
    out.mtime = FileTime::FromTimespec(st.st_mtim);
    out.atime = FileTime::FromTimespec(st.st_atim);
    out.ctime = FileTime::FromTimespec(st.st_ctim);
    out.dev = std::uint64_t(st.st_dev);
    out.ino = std::uint64_t(st.st_ino);
    out.uid = st.st_uid;
    out.nlink = std::uint32_t(st.st_nlink);
}

bool CDirWalker::StatEntry(const WalkEntry& e, fs::Stat& out) {
    struct stat st {};
    if (::fstatat(e.dirFd, e.nativeName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    FillStat(st, out);
    out.targetKind = fs::Kind::Unknown;
    if (out.kind == fs::Kind::Symlink) {
        struct stat target {};
        // Flags of 0 follow the link. When that fails, as for a dangling link, targetKind stays
        // Unknown and the entry still counts as read.
        if (::fstatat(e.dirFd, e.nativeName, &target, 0) == 0)
            out.targetKind = KindOfMode(target.st_mode);
    }
    return true;
}

int CDirWalker::OpenRegularFile(int dirFd, const char* nativeName, struct stat* st) {
    int fd;
    do {
        // O_NOCTTY keeps a terminal device from becoming the controlling terminal in the moment
        // before the type check rejects it.
        fd = ::openat(dirFd, nativeName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // The check is made on the open descriptor, so it describes the very file that will be read
    // even if the name is replaced meanwhile. On success the caller owns the descriptor and must
    // close it.
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int CDirWalker::Walk(const QString& root, const std::stop_token& stop, const Visitor& visit) {
    QString folder = root;
    // "/usr//" becomes "/usr"; the size test keeps "/" from being cut down to an empty string.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (stop.stop_requested())
        return ECANCELED;
    // A negative result carries the negated errno, which is turned back into a positive code for
    // the caller.
    const int fd = fs::Open(folder, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
    if (fd < 0)
        return -fd;
    if (m_options.pruneVirtualFileSystems)
        LoadVirtualMounts();
    m_ancestors.clear();
    return WalkFolder(fd, folder, 0, stop, visit) ? 0 : ECANCELED;
}

// Lists one open folder (takes ownership of fd). Returns false when the walk must end.
bool CDirWalker::WalkFolder(int fd, const QString& folder, int depth, const std::stop_token& stop,
                            const Visitor& visit) {
    struct stat self {};
    if (::fstat(fd, &self) != 0) {
        ::close(fd);
        return true;
    }
    const DirId id{DevOf(self), std::uint64_t(self.st_ino)};
    // The comparison covers the open chain, not the folders seen before, so a folder mounted at
    // two sibling places is listed at both.
    for (const DirId& a : m_ancestors) {
        if (a.dev == id.dev && a.ino == id.ino) { // a bind mount of an ancestor: a loop
            ::close(fd);
            return true;
        }
    }
    // Entering another device below the root: stay out of pseudo file systems.
    if (m_options.pruneVirtualFileSystems && !m_ancestors.empty() && m_ancestors.back().dev != id.dev) {
        struct statfs sfs {};
        // The device set catches devtmpfs, which statfs cannot tell from tmpfs; fstatfs catches
        // mounts made after the set was loaded. The root has no ancestor and skips this test, so a
        // walk started at /proc does list it.
        if (m_virtualDevices.count(id.dev) ||
            (::fstatfs(fd, &sfs) == 0 && IsVirtualFileSystemMagic(long(sfs.f_type)))) {
            ::close(fd);
            return true;
        }
    }
    // On success the stream owns fd and closedir closes it, so a direct close is right only on the
    // failure path.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return true;
    }
    // Pushed after the last early return, so it pairs with the single pop_back below.
    m_ancestors.push_back(id);
    bool go_on = true;
    while (go_on) {
        errno = 0;
        const struct dirent* d = ::readdir(dir);
        if (!d)
            break;
        const char* nm = d->d_name;
        if (nm[0] == '.' && (nm[1] == 0 || (nm[1] == '.' && nm[2] == 0)))
            continue;
        fs::Kind kind = KindOfDirent(d->d_type);
        if (kind == fs::Kind::Unknown) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), nm, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // vanished meanwhile
            kind = KindOfMode(st.st_mode);
        }
        const QString name = PathCodec::Decode(nm, qsizetype(std::strlen(nm)));
        const WalkEntry entry{folder, name, nm, ::dirfd(dir), kind, depth};
        if (!visit(entry)) {
            go_on = false;
            break;
        }
        // With maxDepth 1, entries at depth 0 have their folders opened, and those at depth 1 are
        // reported but not entered. The name nm stays usable after the visitor because this stream
        // is not read again until the next turn, and the recursion reads a stream of its own.
        if (m_options.recursive && kind == fs::Kind::Dir && !stop.stop_requested() &&
            (m_options.maxDepth < 0 || depth < m_options.maxDepth)) {
            int sub;
            do {
                sub =
                    ::openat(::dirfd(dir), nm, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            } while (sub < 0 && errno == EINTR);
            // WalkFolder closes sub on its return paths, so it must not be closed here. A failed
            // open just moves on to the next entry.
            if (sub >= 0 && !WalkFolder(sub, JoinPath(folder, name), depth + 1, stop, visit))
                go_on = false;
        }
        if (stop.stop_requested())
            go_on = false;
    }
    // Must run before closedir, while the descriptor is still open for the handler. Folders left
    // by the early returns above do not reach it.
    if (m_folderDone)
        m_folderDone(folder, ::dirfd(dir));
    m_ancestors.pop_back();
    ::closedir(dir);
    return go_on;
}
