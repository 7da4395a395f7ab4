/*
 * Opens, compares, renames, lists and removes entries by name relative to an open folder, so that
 * a walk down a tree does not look up whole paths again. RemoveAt lists a folder through ReadNames
 * and calls itself for subfolders; RemoveEmptiedDir turns to SweepPartFiles only when a folder is
 * not empty. The functions keep no state between calls. Renaming, listing and removing return 0 or
 * an errno value, while the openers leave the reason in errno, to be read before another call
 * changes it.
 */
#include "FileOpDescriptors.h"

#include "platform/PathCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace fileop::detail {

int OpenAt(int dir, const char* name, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::openat(dir, name, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A symlink to a folder fails to open here, which RemoveAt relies on to stay inside the tree.
int OpenDirAt(int dir, const char* name) {
    return OpenAt(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
}

Fd OpenDirPath(const QString& path) {
    return Fd(OpenAt(AT_FDCWD, PathCodec::Encode(path).constData(), O_RDONLY | O_DIRECTORY));
}

ItemIdentity IdentityOf(const struct stat& st, bool strict) {
    ItemIdentity id;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = std::uint64_t(st.st_size);
    id.mtime = FileTime::FromTimespec(st.st_mtim);
    id.strict = strict;
    id.valid = true;
    return id;
}

// Without strict, an edited file still matches: the same inode grown from 10 to 12 bytes passes,
// but fails when strict.
bool Matches(const ItemIdentity& want, const struct stat& st) {
    if (want.dev != st.st_dev || want.ino != st.st_ino)
        return false;
    if (!want.strict)
        return true;
    const ItemIdentity have = IdentityOf(st, true);
    return have.size == want.size && have.mtime == want.mtime;
}

int RenameAtNoReplace(int fromDir, const char* from, int toDir, const char* to) {
    if (::syscall(SYS_renameat2, fromDir, from, toDir, to, RENAME_NOREPLACE) == 0)
        return 0;
    const int err = errno;
    // These two mean the flag or the call is not supported; other errors, EEXIST among them, are
    // final.
    if (err != EINVAL && err != ENOSYS)
        return err;
    struct stat st;
    if (::fstatat(fromDir, from, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode)) {
        // linkat fails with EEXIST when the target name is taken, so it never replaces. Folders
        // cannot be hard-linked and skip this.
        if (::linkat(fromDir, from, toDir, to, 0) == 0) {
            if (::unlinkat(fromDir, from, 0) != 0) {
                // Saved before the call that takes the new name back, which may overwrite errno.
                const int unlinkErr = errno;
                ::unlinkat(toDir, to, 0);
                return unlinkErr;
            }
            return 0;
        }
        const int linkErr = errno;
        if (linkErr != EPERM && linkErr != EOPNOTSUPP && linkErr != ENOSYS)
            return linkErr;
    }
    // A plain renameat would replace an existing file, so a taken name has to be ruled out first.
    if (::fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromDir, from, toDir, to) == 0 ? 0 : errno;
}

bool IsDotOrDotDot(const char* n) {
    return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
}

int ReadNames(int dirFd, std::vector<QByteArray>& names, std::vector<unsigned char>* types) {
    // Opened anew because a dup() would share the read position, and a second listing of dirFd
    // would then start at the end. closedir closes this descriptor, not the caller's.
    const int dup = OpenAt(dirFd, ".", O_RDONLY | O_DIRECTORY);
    if (dup < 0)
        return errno;
    DIR* d = ::fdopendir(dup);
    if (!d) {
        const int err = errno;
        ::close(dup);
        return err;
    }
    int result = 0;
    while (true) {
        // readdir returns null both at the end and on an error; only errno tells them apart. Names
        // read before an error stay in the list.
        errno = 0;
        const struct dirent* e = ::readdir(d);
        if (!e) {
            result = errno;
            break;
        }
        if (IsDotOrDotDot(e->d_name))
            continue;
        names.emplace_back(e->d_name);
        if (types)
            types->push_back(e->d_type);
    }
    ::closedir(d);
    return result;
}

bool IsPartName(const char* name) {
    // sizeof counts the closing zero, hence the minus one.
    constexpr std::size_t prefix = sizeof kPartPrefix - 1;
    if (std::strncmp(name, kPartPrefix, prefix) != 0 || std::strlen(name) != prefix + kTempSuffixLength)
        return false;
    for (const char* c = name + prefix; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    return true;
}

int SweepPartFiles(int dirFd) {
    std::vector<QByteArray> names;
    ReadNames(dirFd, names);
    int removed = 0;
    for (const QByteArray& name : names) {
        if (!IsPartName(name.constData()))
            continue;
        // O_NONBLOCK keeps the open from hanging on a FIFO that has a matching name.
        const int fd = OpenAt(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat opened, named;
        // The name is looked up again after the lock is taken: a copy may have renamed its file
        // into place between the open and the lock, and the name may now belong to another file.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
            ::unlinkat(dirFd, name.constData(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

int RemoveEmptiedDir(int dir, const char* name) {
    if (::unlinkat(dir, name, AT_REMOVEDIR) == 0)
        return 0;
    int err = errno;
    if (err != ENOTEMPTY && err != EEXIST)
        return err;
    const int sub = OpenAt(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (sub < 0)
        return err;
    const int removed = SweepPartFiles(sub);
    ::close(sub);
    // Without a swept file nothing has changed, so the first error stands.
    if (removed > 0)
        err = ::unlinkat(dir, name, AT_REMOVEDIR) == 0 ? 0 : errno;
    return err;
}

int RemoveAt(int dir, const char* name, const Stop& stop) {
    if (stop.Requested())
        return ECANCELED;
    if (::unlinkat(dir, name, 0) == 0) {
        if (stop.progress)
            stop.progress->AddItemsDone(1);
        return 0;
    }
    int err = errno;
    if (err == ENOENT)
        return 0;
    if (err != EISDIR && err != EPERM) // Linux says EISDIR for a folder (EPERM on some systems)
        return err;
    Fd sub(OpenDirAt(dir, name));
    // ENOTDIR or ELOOP means it is no folder, so the EPERM from unlinkat was a real refusal and is
    // what gets returned.
    if (!sub.ok())
        return errno == ENOENT ? 0 : errno == ENOTDIR || errno == ELOOP ? err : errno;
    std::vector<QByteArray> names;
    std::vector<unsigned char> types;
    int first = ReadNames(sub.get(), names, &types);
    for (std::size_t i = 0; i < names.size(); ++i) {
        int rc;
        // The type is only a hint: where it is unknown, a folder is found by the EISDIR or EPERM
        // that unlinkat gives below.
        if (types[i] == DT_DIR) {
            rc = RemoveAt(sub.get(), names[i].constData(), stop);
        } else {
            rc = ::unlinkat(sub.get(), names[i].constData(), 0) == 0 ? 0 : errno;
            if (rc == EISDIR || rc == EPERM)
                rc = RemoveAt(sub.get(), names[i].constData(), stop);
            else if (rc == 0 && stop.progress)
                stop.progress->AddItemsDone(1);
            else if (rc == ENOENT)
                rc = 0;
        }
        if (rc == ECANCELED)
            return ECANCELED;
        // With results 0, EACCES and EBUSY, EACCES is kept; the ENOTEMPTY that rmdir then gives
        // does not replace it.
        if (rc && !first)
            first = rc;
        if (stop.Requested())
            return ECANCELED;
    }
    sub.Reset();
    if (::unlinkat(dir, name, AT_REMOVEDIR) != 0) {
        if (errno != ENOENT && !first)
            first = errno;
    } else if (stop.progress) {
        stop.progress->AddItemsDone(1);
    }
    return first;
}

} // namespace fileop::detail
