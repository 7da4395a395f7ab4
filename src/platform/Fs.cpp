#include "Fs.h"

#include "PathCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace fs {

namespace {

Kind KindOf(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFREG:
        return Kind::File;
    case S_IFDIR:
        return Kind::Dir;
    case S_IFLNK:
        return Kind::Symlink;
    case 0:
        return Kind::Unknown;
    default:
        return Kind::Other;
    }
}

Kind KindOfDirentType(unsigned char type) {
    switch (type) {
    case DT_REG:
        return Kind::File;
    case DT_DIR:
        return Kind::Dir;
    case DT_LNK:
        return Kind::Symlink;
    case DT_UNKNOWN:
        return Kind::Unknown;
    default:
        return Kind::Other;
    }
}

void Fill(Stat& out, const struct stat& st) {
    out.kind = KindOf(st.st_mode);
    out.targetKind = Kind::Unknown;
    out.mode = st.st_mode;
    out.size = std::uint64_t(st.st_size);
    out.mtime = FileTime::FromTimespec(st.st_mtim);
    out.atime = FileTime::FromTimespec(st.st_atim);
    out.ctime = FileTime::FromTimespec(st.st_ctim);
    out.dev = st.st_dev;
    out.ino = st.st_ino;
    out.uid = st.st_uid;
    out.nlink = std::uint32_t(st.st_nlink);
}

int CloseChecked(int fd) {
    // close(2) must not be retried on EINTR on Linux: the descriptor is gone either way.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

// Reads the folder and hands every entry but "." and ".." to sink(const DirEntry&), which returns
// false to stop. One DirEntry is reused, so the only allocation per entry is its name.
template <typename Sink> int ListImpl(const QString& path, Sink&& sink, std::vector<DirEntry>* reserveIn) {
    const QByteArray native = PathCodec::Encode(path);
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    if (reserveIn) {
        // The folder's own size hints at its entry count (ext4 and tmpfs spend some 20 to 40 bytes
        // a name); the cap keeps a huge or odd size from reserving more than a few megabytes.
        struct stat self {};
        if (::fstat(fd, &self) == 0 && self.st_size > 0)
            reserveIn->reserve(std::size_t(std::min<off_t>(self.st_size / 24, 65536)));
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    DirEntry entry;
    int result = 0;
    while (true) {
        errno = 0;
        const struct dirent* d = ::readdir(dir);
        if (!d) {
            result = errno;
            break;
        }
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        struct stat st;
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            Fill(entry.st, st);
            if (entry.st.kind == Kind::Symlink) {
                struct stat target;
                if (::fstatat(fd, name, &target, 0) == 0)
                    entry.st.targetKind = KindOf(target.st_mode);
            }
        } else if (errno == ENOENT) {
            continue; // removed since readdir saw it
        } else {
            // Listed but not statable (a folder with read but no search permission): keep the
            // name with what the directory entry says, and nothing more.
            entry.st = Stat{};
            entry.st.kind = KindOfDirentType(d->d_type);
        }
        entry.name = PathCodec::Decode(name, qsizetype(std::strlen(name)));
        if (!sink(std::move(entry)))
            break;
    }
    ::closedir(dir);
    return result;
}

std::optional<Stat> StatImpl(const QString& path, bool follow) {
    const QByteArray native = PathCodec::Encode(path);
    struct stat st;
    if ((follow ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0)
        return std::nullopt;
    Stat out;
    Fill(out, st);
    if (out.kind == Kind::Symlink) {
        struct stat target;
        if (::stat(native.constData(), &target) == 0)
            out.targetKind = KindOf(target.st_mode);
    }
    return out;
}

int Result(int rc) {
    return rc == 0 ? 0 : errno;
}

// Removes trailing "/" (never the root's own).
qsizetype EndWithoutSlashes(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    return end;
}

// Lexical clean-up on "/" rules: repeated "/", "." components and a trailing "/" go, ".." takes
// back the component before it ("/.." stays "/"; a relative path keeps leading ".."s).
QString Normalize(const QString& path) {
    if (path.isEmpty())
        return path;
    const bool absolute = path.startsWith(u'/');
    QList<QStringView> parts;
    for (QStringView part : QStringView(path).split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            if (!parts.isEmpty() && parts.last() != u"..")
                parts.removeLast();
            else if (!absolute)
                parts.append(part);
            continue;
        }
        parts.append(part);
    }
    QString out;
    out.reserve(path.size());
    if (absolute)
        out.append(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out.append(u'/');
        out.append(parts.at(i));
    }
    if (out.isEmpty())
        out = QStringLiteral(".");
    return out;
}

[[maybe_unused]] const char* PickStrerror(int, const char* buffer) {
    return buffer;
} // XSI strerror_r
[[maybe_unused]] const char* PickStrerror(const char* text, const char*) {
    return text;
} // GNU strerror_r

} // namespace

int ListDir(const QString& path, std::vector<DirEntry>& out) {
    out.clear();
    return ListImpl(
        path,
        [&out](DirEntry&& e) {
            out.push_back(std::move(e));
            return true;
        },
        &out);
}

int ListDir(const QString& path, const std::function<bool(const DirEntry&)>& onEntry) {
    return ListImpl(
        path, [&onEntry](const DirEntry& e) { return onEntry(e); }, nullptr);
}

std::optional<Stat> LStat(const QString& path) {
    return StatImpl(path, false);
}

std::optional<Stat> StatFollow(const QString& path) {
    return StatImpl(path, true);
}

bool Exists(const QString& path) {
    struct stat st;
    return ::lstat(PathCodec::Encode(path).constData(), &st) == 0;
}

bool IsDir(const QString& path) {
    struct stat st;
    return ::stat(PathCodec::Encode(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

int MakeDir(const QString& path, std::uint32_t mode) {
    return Result(::mkdir(PathCodec::Encode(path).constData(), mode));
}

int MakeDirs(const QString& path, std::uint32_t mode) {
    if (path.isEmpty())
        return ENOENT;
    const QByteArray native = PathCodec::Encode(path);
    if (::mkdir(native.constData(), mode) == 0)
        return 0;
    int err = errno;
    if (err == ENOENT) {
        const QString parent = Parent(path);
        if (parent.isEmpty() || parent == path)
            return err;
        if (const int perr = MakeDirs(parent, mode))
            return perr;
        if (::mkdir(native.constData(), mode) == 0)
            return 0;
        err = errno;
    }
    if (err == EEXIST) {
        struct stat st;
        // An existing folder (or a symlink to one) is what was asked for; a file in the way is not.
        if (::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            return 0;
    }
    return err;
}

int RenameNoReplace(const QString& from, const QString& to) {
    const QByteArray src = PathCodec::Encode(from);
    const QByteArray dst = PathCodec::Encode(to);
    if (::syscall(SYS_renameat2, AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int err = errno;
    if (err != EINVAL && err != ENOSYS)
        return err;

    // The file system cannot rename without replacing (network and some FUSE file systems).
    struct stat st;
    if (::lstat(src.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode)) {
        // link(2) never replaces: it fails with EEXIST when the name is taken. Then the old
        // name goes; should that fail, the new link is taken back so nothing is left doubled.
        if (::link(src.constData(), dst.constData()) == 0) {
            if (::unlink(src.constData()) != 0) {
                const int unlinkErr = errno;
                ::unlink(dst.constData());
                return unlinkErr;
            }
            return 0;
        }
        const int linkErr = errno;
        if (linkErr != EPERM && linkErr != EOPNOTSUPP && linkErr != ENOSYS)
            return linkErr;
    }
    // Neither way exists (a folder cannot be linked; some FUSE file systems have no hard links):
    // look, then rename. rename(2) refuses to put a folder over a file or a non-empty folder, so
    // only an item made under that name in the instant between the two calls could be replaced;
    // refusing to rename at all on such file systems would be worse.
    if (::lstat(dst.constData(), &st) == 0)
        return EEXIST;
    return Result(::rename(src.constData(), dst.constData()));
}

int Unlink(const QString& path) {
    return Result(::unlink(PathCodec::Encode(path).constData()));
}

int RemoveDir(const QString& path) {
    return Result(::rmdir(PathCodec::Encode(path).constData()));
}

int MakeSymlink(const QString& target, const QString& linkPath) {
    return Result(::symlink(PathCodec::Encode(target).constData(), PathCodec::Encode(linkPath).constData()));
}

std::optional<QString> ReadLink(const QString& path) {
    const QByteArray native = PathCodec::Encode(path);
    QByteArray buffer(256, Qt::Uninitialized);
    while (true) {
        const ssize_t n = ::readlink(native.constData(), buffer.data(), size_t(buffer.size()));
        if (n < 0)
            return std::nullopt;
        if (n < buffer.size())
            return PathCodec::Decode(buffer.constData(), n);
        if (buffer.size() >= (1 << 20))
            return std::nullopt;
        buffer.resize(buffer.size() * 4); // the link may have been longer than the buffer
    }
}

int SetTimes(const QString& path, std::optional<FileTime> atime, std::optional<FileTime> mtime,
             bool followSymlink) {
    auto toTimespec = [](const std::optional<FileTime>& t) {
        struct timespec ts {};
        if (!t) {
            ts.tv_nsec = UTIME_OMIT;
            return ts;
        }
        return t->ToTimespec();
    };
    const struct timespec times[2] = {toTimespec(atime), toTimespec(mtime)};
    return Result(::utimensat(AT_FDCWD, PathCodec::Encode(path).constData(), times,
                              followSymlink ? 0 : AT_SYMLINK_NOFOLLOW));
}

int SetTimes(const QString& path, std::int64_t atimeNs, std::int64_t mtimeNs, bool followSymlink) {
    const auto fromNs = [](std::int64_t ns) {
        return ns == -1 ? std::nullopt : std::optional<FileTime>(FileTime::FromNs(ns));
    };
    return SetTimes(path, fromNs(atimeNs), fromNs(mtimeNs), followSymlink);
}

int SetMode(const QString& path, std::uint32_t mode) {
    return Result(::chmod(PathCodec::Encode(path).constData(), mode));
}

int Open(const QString& path, int flags, std::uint32_t mode) {
    const QByteArray native = PathCodec::Encode(path);
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -errno : fd;
}

int ReadFile(const QString& path, QByteArray& out, qint64 maxBytes) {
    out.clear();
    // O_NONBLOCK so that a FIFO under the name cannot make the open wait for a writer; it is
    // turned off again once the name proved to be a regular file.
    const int fd = Open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -fd;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return EFBIG;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // One byte beyond the size seen by fstat, so that the end of the file is found by the first
    // read that comes back short (files in /proc report a size of 0).
    out.resize(qsizetype(st.st_size) + 1);
    qsizetype done = 0;
    while (true) {
        if (done == out.size()) {
            if (done > maxBytes) {
                ::close(fd);
                out.clear();
                return EFBIG;
            }
            out.resize(out.size() + 65536); // the file grew while we read it
        }
        const ssize_t n = ::read(fd, out.data() + done, size_t(out.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            out.clear();
            return err;
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    if (done > maxBytes) {
        out.clear();
        return EFBIG;
    }
    out.resize(done);
    return 0;
}

int CreateFileExclusive(const QString& path, const QByteArray& data, std::uint32_t mode) {
    const int fd = Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, mode);
    if (fd < 0)
        return -fd;
    qsizetype done = 0;
    int err = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        done += n;
    }
    const int closeErr = CloseChecked(fd);
    if (!err)
        err = closeErr;
    if (err)
        ::unlink(PathCodec::Encode(path).constData()); // a half-written file is worse than none
    return err;
}

QString Join(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    qsizetype start = 0;
    while (start < name.size() && name.at(start) == u'/')
        ++start;
    if (start == name.size())
        return folder;
    const qsizetype end = EndWithoutSlashes(folder);
    QString out;
    out.reserve(end + 1 + name.size() - start);
    out.append(QStringView(folder).left(end));
    if (!out.endsWith(u'/'))
        out.append(u'/');
    out.append(QStringView(name).mid(start));
    return out;
}

QString Parent(const QString& path) {
    const qsizetype end = EndWithoutSlashes(path);
    if (end == 1 && path.at(0) == u'/')
        return QString(); // the root has no parent
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    if (slash < 0)
        return QString();
    qsizetype parentEnd = slash;
    while (parentEnd > 0 && path.at(parentEnd - 1) == u'/')
        --parentEnd;
    if (parentEnd == 0)
        return QStringLiteral("/");
    return path.left(parentEnd);
}

QString FileName(const QString& path) {
    const qsizetype end = EndWithoutSlashes(path);
    if (end == 1 && path.at(0) == u'/')
        return QString();
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

QString Clean(const QString& path) {
    return Normalize(path);
}

QString CleanTyped(const QString& typed) {
    return Normalize(QString(typed).replace(u'\\', u'/'));
}

bool IsAbsolute(const QString& path) {
    return path.startsWith(u'/');
}

bool IsSameOrBelow(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString p = Normalize(path);
    const QString f = Normalize(folder);
    if (f == u"/")
        return p.startsWith(u'/');
    if (!p.startsWith(f))
        return false;
    return p.size() == f.size() || p.at(f.size()) == u'/';
}

QString ErrorText(int err) {
    if (err < 0)
        err = -err;
    switch (err) {
    case 0:
        return QString();
    case ENOENT:
        return QStringLiteral("파일이나 폴더가 없습니다.");
    case EACCES:
        return QStringLiteral("권한이 없습니다.");
    case EPERM:
        return QStringLiteral("허용되지 않는 작업입니다.");
    case EEXIST:
        return QStringLiteral("같은 이름이 이미 있습니다.");
    case ENOSPC:
        return QStringLiteral("디스크 공간이 부족합니다.");
    case EDQUOT:
        return QStringLiteral("디스크 사용 한도를 넘었습니다.");
    case ENAMETOOLONG:
        return QStringLiteral("이름이 너무 깁니다.");
    case ENOTDIR:
        return QStringLiteral("폴더가 아닙니다.");
    case EISDIR:
        return QStringLiteral("폴더입니다.");
    case ENOTEMPTY:
        return QStringLiteral("폴더가 비어 있지 않습니다.");
    case EROFS:
        return QStringLiteral("읽기 전용 파일 시스템입니다.");
    case EXDEV:
        return QStringLiteral("다른 파일 시스템으로는 옮길 수 없습니다.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("사용 중입니다.");
    case EIO:
        return QStringLiteral("입출력 오류가 발생했습니다.");
    case ELOOP:
        return QStringLiteral("심볼릭 링크가 너무 많이 이어집니다.");
    case EFBIG:
        return QStringLiteral("파일이 너무 큽니다.");
    case EINVAL:
        return QStringLiteral("잘못된 요청입니다.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("열린 파일이 너무 많습니다.");
    default:
        break;
    }
    char buffer[256] = {};
    return QString::fromLocal8Bit(PickStrerror(::strerror_r(err, buffer, sizeof buffer), buffer));
}

} // namespace fs
