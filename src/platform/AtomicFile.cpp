#include "AtomicFile.h"

#include "Fs.h"
#include "IPrompt.h"
#include "PathCodec.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace atomicfile {

namespace {

// More links in a row than this is a loop (the kernel's own limit).
constexpr int kMaxLinks = 40;
// A backup up to this size is a copy, so that the original stays in place until it is replaced;
// beyond it the original is renamed instead of being read whole.
constexpr qint64 kMaxBackupCopy = qint64(8) << 20;

QByteArray Folder(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The file a write of path replaces: path itself, or the end of its chain of symbolic links.
// exists tells whether that file is there; when it is, st holds its lstat. Anything at the end of
// the chain but a regular file (or nothing) is refused with NotRegularFile.
int ResolveTarget(const QByteArray& path, QByteArray& target, struct stat& st, bool& exists) {
    QByteArray current = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        if (::lstat(current.constData(), &st) != 0) {
            if (errno != ENOENT)
                return errno;
            exists = false;
            target = current;
            return 0;
        }
        if (S_ISREG(st.st_mode)) {
            exists = true;
            target = current;
            return 0;
        }
        if (!S_ISLNK(st.st_mode))
            return NotRegularFile;
        QByteArray link(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(current.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            return errno;
        if (n >= link.size())
            return ENAMETOOLONG;
        link.truncate(n);
        current = link.startsWith('/') ? link : Folder(current) + '/' + link;
    }
    return ELOOP;
}

// A new, empty temporary file beside target (mode 0666 less the umask, as a new file would get).
int CreateTemporary(const QByteArray& target, QByteArray& temp) {
    const QByteArray folder = Folder(target);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray name = slash < 0 ? target : target.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + "/." + name + '.' +
               QByteArray::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFull, 36) + ".tmp";
        int fd;
        do {
            fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                        0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST)
            return fd >= 0 ? fd : -errno;
    }
    return -EEXIST;
}

int WriteAll(int fd, const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC; // no progress: a full device may answer so
        done += n;
    }
    return 0;
}

// Everything from the resolution of links to the rename. fill writes the content to fd and
// returns 0 or an error code.
bool Replace(const QString& path, const std::function<int(int fd)>& fill, int* error) {
    const auto fail = [error](int err) {
        if (error)
            *error = err;
        return false;
    };
    QByteArray target;
    struct stat st {};
    bool exists = false;
    if (const int err = ResolveTarget(PathCodec::Encode(path), target, st, exists))
        return fail(err);
    QByteArray temp;
    const int fd = CreateTemporary(target, temp);
    if (fd < 0)
        return fail(-fd);
    if (exists)
        ::fchmod(fd, st.st_mode & 07777); // the replacement keeps the old file's permissions
    int err = fill(fd);
    // The data must be on the disk before the name points at it: a crash right after the rename
    // must not leave an empty file. File systems without fsync (EINVAL) have nothing to flush.
    if (!err && ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        err = errno;
    if (::close(fd) != 0 && !err && errno != EINTR)
        err = errno;
    if (!err && ::rename(temp.constData(), target.constData()) != 0)
        err = errno;
    if (err) {
        ::unlink(temp.constData());
        return fail(err);
    }
    // The rename itself is made durable with the folder (best effort: not every folder can be
    // opened or synced).
    const int dir = ::open(Folder(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (error)
        *error = 0;
    return true;
}

struct FailureLog {
    std::mutex lock;
    QMap<QString, int> pending; // path -> the last error, not told yet
    QSet<QString> told;
};

FailureLog& Log() {
    static FailureLog* log = new FailureLog; // never destroyed: a profile may save at exit
    return *log;
}

// A file saved again is news again when a later save of it fails.
bool Saved(const QString& path) {
    FailureLog& log = Log();
    std::lock_guard guard(log.lock);
    log.told.remove(path);
    log.pending.remove(path);
    return true;
}

} // namespace

ReadResult ReadFile(const QString& path, QByteArray& out, qint64 maxBytes, int* error) {
    const int err = fs::ReadFile(path, out, maxBytes);
    if (error)
        *error = err;
    switch (err) {
    case 0:
        return ReadResult::Ok;
    case ENOENT:
        return ReadResult::Missing;
    case EISDIR:
    case EINVAL: // fs::ReadFile: a FIFO, a device or a socket
    case ENXIO:  // a socket cannot be opened at all
        out.clear();
        return ReadResult::NotRegular;
    case EFBIG:
        out.clear();
        return ReadResult::TooLarge;
    default:
        out.clear();
        return ReadResult::Failed;
    }
}

bool WriteTo(QIODevice& device, const QByteArray& data) {
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = device.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool WriteFile(const QString& path, const QByteArray& data, int* error) {
    return Replace(
               path, [&data](int fd) { return WriteAll(fd, data.constData(), data.size()); }, error) &&
           Saved(path);
}

bool WriteFile(const QString& path, const std::function<bool(QIODevice&)>& fill, int* error) {
    return Replace(
               path,
               [&fill](int fd) {
                   QFile file;
                   if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                                  QFileDevice::DontCloseHandle))
                       return EIO;
                   errno = 0;
                   const bool ok = fill(file) && file.error() == QFileDevice::NoError;
                   const int err = errno;
                   file.close();
                   if (ok)
                       return 0;
                   return err == ENOSPC || err == EDQUOT || err == EIO || err == EFBIG ? err : EIO;
               },
               error) &&
           Saved(path);
}

bool KeepAsBackup(const QString& path) {
    const std::optional<fs::Stat> st = fs::StatFollow(path);
    if (!st || st->kind != fs::Kind::File || st->size == 0)
        return false;
    const QString bak = path + QStringLiteral(".bak");
    if (qint64(st->size) <= kMaxBackupCopy) {
        QByteArray data;
        // The older backup is replaced only once the new one is complete.
        if (ReadFile(path, data, kMaxBackupCopy) == ReadResult::Ok && WriteFile(bak, data))
            return true;
    }
    // Too large to copy, or unreadable: the file is moved aside whole (a link as the link), so
    // that what replaces it cannot destroy it. An older backup that is not a regular file or a
    // link stays where it is.
    if (const std::optional<fs::Stat> old = fs::LStat(bak);
        old && old->kind != fs::Kind::File && old->kind != fs::Kind::Symlink)
        return false;
    return ::rename(PathCodec::Encode(path).constData(), PathCodec::Encode(bak).constData()) == 0;
}

void NoteSaveFailure(const QString& path, int error) {
    FailureLog& log = Log();
    std::lock_guard guard(log.lock);
    if (!log.told.contains(path))
        log.pending.insert(path, error);
}

int TakeSaveFailure(const QString& path) {
    FailureLog& log = Log();
    std::lock_guard guard(log.lock);
    log.told.insert(path);
    return log.pending.take(path);
}

QList<SaveFailure> TakeSaveFailures() {
    FailureLog& log = Log();
    std::lock_guard guard(log.lock);
    QList<SaveFailure> out;
    for (auto it = log.pending.cbegin(); it != log.pending.cend(); ++it) {
        out.append({it.key(), it.value()});
        log.told.insert(it.key());
    }
    log.pending.clear();
    return out;
}

bool ReportSaveFailures() {
    const QList<SaveFailure> failures = TakeSaveFailures();
    if (failures.isEmpty())
        return false;
    QString text = QStringLiteral("설정 파일을 저장하지 못했습니다. 원래 파일은 바뀌지 않았습니다.\n");
    for (const SaveFailure& f : failures)
        text += QStringLiteral("\n'%1': %2").arg(PathCodec::DisplayForm(f.path), ErrorText(f.error));
    IPrompt::Current().Ask(text, IPrompt::Ok, IPrompt::Warning);
    return true;
}

QString ErrorText(int error) {
    if (error == NotRegularFile)
        return QStringLiteral("일반 파일이 아니어서 바꾸지 않았습니다.");
    if (error == RefusedValue)
        return QStringLiteral("줄 바꿈처럼 파일에 쓸 수 없는 값이 있어 저장하지 않았습니다.");
    return fs::ErrorText(error);
}

} // namespace atomicfile
