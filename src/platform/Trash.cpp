#include "Trash.h"

#include "Detached.h"
#include "PathCodec.h"
#include "fileop/CFileOperation.h"
#include "fileop/UniqueName.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace trash {

namespace {

// A record's name is NAME + ".trashinfo" and must fit NAME_MAX, so NAME keeps to 245 bytes.
constexpr qsizetype kMaxTrashName = 255 - 10;
// A .trashinfo file is a few hundred bytes; anything much larger is not one.
constexpr qint64 kMaxInfoSize = 64 * 1024;

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd;
};

QByteArray Native(const QString& path) {
    return PathCodec::Encode(path);
}

bool ValidName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

// The real path of the nearest existing folder at or above path (symlinks resolved).
QString ExistingFolderOf(const QString& path) {
    for (QString p = path; !p.isEmpty(); p = fs::Parent(p)) {
        char* real = ::realpath(Native(p).constData(), nullptr);
        if (!real)
            continue;
        const QByteArray resolved(real);
        ::free(real);
        struct stat st;
        if (::stat(resolved.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            return PathCodec::Decode(resolved);
    }
    return QStringLiteral("/");
}

// The absolute item path with its folder resolved (the name itself is kept: it may be a symlink).
QString CanonicalItemPath(const QString& path) {
    const QString parent = fs::Parent(path);
    char* real = ::realpath(Native(parent.isEmpty() ? QStringLiteral("/") : parent).constData(), nullptr);
    if (!real)
        return path;
    const QString folder = PathCodec::Decode(QByteArray(real));
    ::free(real);
    return fs::Join(folder, fs::FileName(path));
}

// The highest folder above (and including) folder that is on device dev: the volume's top.
QString TopDirFor(const QString& folder, dev_t dev) {
    QString top = folder;
    QString p = fs::Parent(folder);
    while (!p.isEmpty()) {
        struct stat st;
        if (::lstat(Native(p).constData(), &st) != 0 || st.st_dev != dev)
            break;
        top = p;
        p = fs::Parent(p);
    }
    return top;
}

bool IsOwnPlainFolder(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// $topdir/.Trash/$uid when $topdir/.Trash is a real sticky folder (not a symlink); create makes
// the user's folder in it. "" otherwise.
QString SharedTrashOf(const QString& top, bool create) {
    const QString shared = fs::Join(top, QStringLiteral(".Trash"));
    struct stat st;
    if (::lstat(Native(shared).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || !(st.st_mode & S_ISVTX))
        return QString();
    const QString mine = fs::Join(shared, QString::number(::geteuid()));
    if (::lstat(Native(mine).constData(), &st) != 0) {
        if (!create || ::mkdir(Native(mine).constData(), 0700) != 0 ||
            ::lstat(Native(mine).constData(), &st) != 0)
            return QString();
    }
    return IsOwnPlainFolder(st) ? mine : QString();
}

// $topdir/.Trash-$uid, ours and not a symlink; create makes it (0700).
QString OwnTrashOf(const QString& top, bool create) {
    const QString mine = fs::Join(top, QStringLiteral(".Trash-%1").arg(::geteuid()));
    struct stat st;
    if (::lstat(Native(mine).constData(), &st) != 0) {
        if (!create || ::mkdir(Native(mine).constData(), 0700) != 0 ||
            ::lstat(Native(mine).constData(), &st) != 0)
            return QString();
    }
    return IsOwnPlainFolder(st) ? mine : QString();
}

bool HomeTrashDevice(dev_t* dev) {
    struct stat st;
    const QString home = HomeTrashDir();
    if (::stat(Native(home).constData(), &st) == 0) {
        *dev = st.st_dev;
        return true;
    }
    if (::stat(Native(ExistingFolderOf(fs::Parent(home))).constData(), &st) == 0) {
        *dev = st.st_dev;
        return true;
    }
    return false;
}

// The trash folders an item on device dev under folder may go to, best first.
QStringList Candidates(const QString& folder, dev_t dev, bool create) {
    QStringList out;
    dev_t homeDev;
    if (HomeTrashDevice(&homeDev) && homeDev == dev)
        out.append(HomeTrashDir());
    const QString top = TopDirFor(folder, dev);
    const QString shared = SharedTrashOf(top, create);
    if (!shared.isEmpty())
        out.append(shared);
    if (create || out.isEmpty()) {
        const QString own = OwnTrashOf(top, create);
        if (!own.isEmpty())
            out.append(own);
        else if (!create && ::access(Native(top).constData(), W_OK) == 0)
            out.append(fs::Join(top, QStringLiteral(".Trash-%1").arg(::geteuid()))); // can be made
    }
    return out;
}

// Opens (making when missing) a subfolder of a trash folder, refusing a symlink.
int OpenTrashPart(int trashFd, const char* part) {
    int fd = ::openat(trashFd, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (::mkdirat(trashFd, part, 0700) != 0 && errno != EEXIST)
            return -1;
        fd = ::openat(trashFd, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    return fd;
}

int OpenTrashRoot(const QString& trashDir, bool isHome) {
    if (isHome && fs::MakeDirs(trashDir, 0700) != 0)
        return -1;
    // The home trash is the user's own (a symlink there is the user's choice); a volume's trash
    // may have been prepared by someone else and is never followed through a symlink.
    return ::open(Native(trashDir).constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isHome ? 0 : O_NOFOLLOW));
}

// NAME for the i-th attempt: the item's own name, then "base.i.ext"; shortened to fit.
QString TrashName(const QString& name, int i) {
    QString base = name, ext;
    if (i > 1) {
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot > 0) {
            base = name.left(dot);
            ext = name.mid(dot);
        }
        ext = QStringLiteral(".%1").arg(i) + ext;
    }
    while (!base.isEmpty() && PathCodec::Encode(base + ext).size() > kMaxTrashName) {
        base.chop(1);
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    if (base.isEmpty())
        base = QStringLiteral("item");
    return base + ext;
}

QByteArray InfoText(const QString& pathValue) {
    QByteArray text("[Trash Info]\nPath=");
    text += EncodeInfoPath(pathValue);
    text += "\nDeletionDate=";
    text += QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
    text += '\n';
    return text;
}

bool WriteAll(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

int FromHex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<QByteArray> PercentDecode(const QByteArray& in) {
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c != '%') {
            out.append(c);
            continue;
        }
        if (i + 2 >= in.size())
            return std::nullopt;
        const int hi = FromHex(in.at(i + 1)), lo = FromHex(in.at(i + 2));
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out.append(char(hi * 16 + lo));
        i += 2;
    }
    if (out.contains('\0'))
        return std::nullopt;
    return out;
}

std::uint64_t SizeOf(const QString& path, const fs::Stat& st, const std::function<bool()>& keepGoing) {
    if (st.kind != fs::Kind::Dir)
        return st.size;
    std::uint64_t total = 0;
    fs::ListDir(path, [&](const fs::DirEntry& e) {
        total += SizeOf(fs::Join(path, e.name), e.st, keepGoing); // lstat data: symlinks are not followed
        return !keepGoing || keepGoing();
    });
    return total;
}

bool EntryIsSane(const Entry& e) {
    return ValidName(e.name) && !e.trashDir.isEmpty() &&
           e.filesPath == fs::Join(fs::Join(e.trashDir, QStringLiteral("files")), e.name);
}

bool SkippedFsType(const QByteArray& type) {
    static const char* const kTypes[] = {
        "proc",      "sysfs",       "cgroup", "cgroup2",    "devpts",   "mqueue",   "debugfs",
        "tracefs",   "securityfs",  "pstore", "bpf",        "autofs",   "fusectl",  "configfs",
        "hugetlbfs", "binfmt_misc", "nsfs",   "rpc_pipefs", "efivarfs", "devtmpfs", "selinuxfs"};
    for (const char* t : kTypes)
        if (type == t)
            return true;
    return false;
}

// Mount points from /proc/self/mountinfo (octal escapes undone), leaving out pseudo file systems.
QStringList MountPoints() {
    QStringList out;
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 7)
            continue;
        const qsizetype dash = fields.indexOf("-");
        if (dash < 0 || dash + 1 >= fields.size() || SkippedFsType(fields.at(dash + 1)))
            continue;
        QByteArray mp = fields.at(4), decoded;
        for (qsizetype i = 0; i < mp.size(); ++i) {
            if (mp.at(i) == '\\' && i + 3 < mp.size()) {
                const int a = mp.at(i + 1) - '0', b = mp.at(i + 2) - '0', c = mp.at(i + 3) - '0';
                if (a >= 0 && a < 8 && b >= 0 && b < 8 && c >= 0 && c < 8) {
                    decoded.append(char(a * 64 + b * 8 + c));
                    i += 3;
                    continue;
                }
            }
            decoded.append(mp.at(i));
        }
        const QString point = PathCodec::Decode(decoded);
        if (!out.contains(point))
            out.append(point);
    }
    return out;
}

// The components of path joined by "/" with empty and "." components left out. A ".." takes back
// the component before it when lenient (a relative Path= of a volume's trash); one that would climb
// above the start, or any ".." when not lenient, gives nullopt, and so does an empty result. "\"
// is an ordinary character of a name.
std::optional<QString> NormalizedTail(const QString& path, bool lenient) {
    QStringList parts;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            if (!lenient || parts.isEmpty())
                return std::nullopt;
            parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u'/');
}

// Why an item of a trash may not go back to target, checked before anything is created: target
// must be a clean absolute path; for a volume's trash it must lie below the volume's top; and the
// nearest folder of it that exists (symlinks resolved) must be on the item's own device (and below
// the top), since putting an item back is a rename, never a copy.
bool RestoreTargetAllowed(const Entry& entry, const QString& target, dev_t itemDev) {
    if (!fs::IsAbsolute(target) || fs::FileName(target).isEmpty())
        return false;
    const std::optional<QString> tail = NormalizedTail(target, false);
    if (!tail || QStringLiteral("/") + *tail != target)
        return false;
    const QString top = TopDirOf(entry.trashDir);
    if (!top.isEmpty() && (!fs::IsSameOrBelow(target, top) || target == fs::Clean(top)))
        return false;
    const QString existing = ExistingFolderOf(fs::Parent(target));
    struct stat st;
    if (::stat(Native(existing).constData(), &st) != 0 || st.st_dev != itemDev)
        return false;
    if (!top.isEmpty()) {
        const QString realTop = ExistingFolderOf(top);
        if (!fs::IsSameOrBelow(existing, realTop))
            return false;
    }
    return true;
}
} // namespace

QString HomeTrashDir() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !fs::IsAbsolute(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return fs::Join(data, QStringLiteral("Trash"));
}

QByteArray EncodeInfoPath(const QString& path) {
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = PathCodec::Encode(path);
    QByteArray out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/') {
            out.append(char(c));
        } else {
            out.append('%');
            out.append(kHex[c >> 4]);
            out.append(kHex[c & 15]);
        }
    }
    return out;
}

QString TopDirOf(const QString& trashDir) {
    const QString dir = fs::Clean(trashDir);
    if (dir == fs::Clean(HomeTrashDir()))
        return QString();
    const QString name = fs::FileName(dir);
    if (name.startsWith(QStringLiteral(".Trash-")))
        return fs::Parent(dir);
    if (fs::FileName(fs::Parent(dir)) == u".Trash")
        return fs::Parent(fs::Parent(dir));
    return QString();
}

QString InfoPathFor(const QString& filesPath) {
    const QString name = fs::FileName(filesPath);
    const QString files = fs::Parent(filesPath);
    if (!ValidName(name) || fs::FileName(files) != u"files")
        return QString();
    return fs::Join(fs::Join(fs::Parent(files), QStringLiteral("info")), name + QStringLiteral(".trashinfo"));
}

QStringList TrashDirs() {
    QStringList out;
    const QString home = HomeTrashDir();
    if (fs::IsDir(home))
        out.append(home);
    // A volume that does not answer (a mount whose server stopped) is left out: its trash can be
    // neither counted nor emptied, and asking would wait for as long as the server is gone.
    QStringList mounts = MountPoints();
    for (const QString& mp : detached::Unanswering(mounts, detached::kMountAnswerBound))
        mounts.removeAll(mp);
    for (const QString& mp : mounts) {
        for (const QString& dir : {SharedTrashOf(mp, false), OwnTrashOf(mp, false)})
            if (!dir.isEmpty() && !out.contains(dir))
                out.append(dir);
    }
    return out;
}

QString TrashDirFor(const QString& path) {
    const auto st = fs::LStat(path);
    if (!st)
        return QString();
    const QStringList c = Candidates(ExistingFolderOf(fs::Parent(path)), dev_t(st->dev), false);
    return c.isEmpty() ? QString() : c.first();
}

QStringList TrashDirsForVolumeOf(const QString& path) {
    const QString folder = ExistingFolderOf(fs::Parent(path));
    struct stat st;
    QStringList out;
    const QString home = HomeTrashDir();
    if (fs::IsDir(home))
        out.append(home);
    if (::stat(Native(folder).constData(), &st) != 0)
        return out;
    const QString top = TopDirFor(folder, st.st_dev);
    for (const QString& dir : {SharedTrashOf(top, false), OwnTrashOf(top, false)})
        if (!dir.isEmpty() && !out.contains(dir))
            out.append(dir);
    return out;
}

std::optional<Entry> ParseInfo(const QByteArray& text, const QString& topDir) {
    bool inGroup = false, sawGroup = false;
    std::optional<QByteArray> path;
    QByteArray date;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inGroup = line == "[Trash Info]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (key == "Path" && !path) {
            path = PercentDecode(value);
            if (!path || path->isEmpty())
                return std::nullopt;
        } else if (key == "DeletionDate" && date.isEmpty()) {
            date = value;
        }
    }
    if (!sawGroup || !path)
        return std::nullopt;
    // A relative path is relative to the volume's top and must stay inside it once "." and ".."
    // are taken out; an absolute one is taken as written, but never with "." or ".." in it.
    const bool relative = !path->startsWith('/');
    if (relative && topDir.isEmpty())
        return std::nullopt;
    std::optional<QString> tail = NormalizedTail(PathCodec::Decode(*path), relative);
    if (!tail)
        return std::nullopt;
    const QString original = relative ? fs::Join(topDir, *tail) : QStringLiteral("/") + *tail;
    Entry e;
    e.originalPath = original;
    e.deletionDate = QDateTime::fromString(QString::fromLatin1(date), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return e;
}

QList<Entry> List(const QString& trashDir) {
    QList<Entry> out;
    const QString files = fs::Join(trashDir, QStringLiteral("files"));
    const QString info = fs::Join(trashDir, QStringLiteral("info"));
    const auto filesSt = fs::LStat(files);
    if (!filesSt || filesSt->kind != fs::Kind::Dir)
        return out;
    const auto infoSt = fs::LStat(info);
    const bool infoOk = infoSt && infoSt->kind == fs::Kind::Dir;
    const QString top = TopDirOf(trashDir);
    std::vector<fs::DirEntry> entries;
    fs::ListDir(files, entries);
    out.reserve(qsizetype(entries.size()));
    for (const fs::DirEntry& d : entries) {
        if (!ValidName(d.name))
            continue;
        Entry e;
        const QString infoPath = fs::Join(info, d.name + QStringLiteral(".trashinfo"));
        if (infoOk) {
            const auto ist = fs::LStat(infoPath);
            QByteArray text;
            if (ist && ist->kind == fs::Kind::File && fs::ReadFile(infoPath, text, kMaxInfoSize) == 0)
                if (auto parsed = ParseInfo(text, top))
                    e = *parsed;
        }
        e.trashDir = trashDir;
        e.name = d.name;
        e.filesPath = fs::Join(files, d.name);
        e.infoPath = infoPath;
        e.st = d.st;
        out.append(e);
    }
    return out;
}

QList<Entry> ListAll() {
    QList<Entry> out;
    for (const QString& dir : TrashDirs())
        out += List(dir);
    return out;
}

Result MoveToTrash(const QString& path, Entry* made) {
    return MoveToTrash(path, made, nullptr);
}

Result MoveToTrash(const QString& rawPath, Entry* made, int* error) {
    auto fail = [error](int err) {
        if (error)
            *error = err;
        return Result::Failed;
    };
    if (!fs::IsAbsolute(rawPath) || fs::FileName(rawPath).isEmpty())
        return fail(EINVAL);
    const QString path = CanonicalItemPath(rawPath);
    struct stat st;
    const QByteArray nativePath = Native(path);
    if (::lstat(nativePath.constData(), &st) != 0)
        return fail(errno);
    const QString name = fs::FileName(path);
    const QString home = HomeTrashDir();
    // An item inside a trash is not trashed again (it is erased from the trash view instead).
    for (const QString& dir : TrashDirsForVolumeOf(path))
        if (fs::IsSameOrBelow(path, dir) || fs::IsSameOrBelow(dir, path))
            return fail(EINVAL);

    const QStringList candidates = Candidates(fs::Parent(path), st.st_dev, true);
    if (candidates.isEmpty())
        return Result::NoTrash;
    int lastErr = 0;
    for (const QString& trashDir : candidates) {
        const bool isHome = trashDir == home;
        const Fd root(OpenTrashRoot(trashDir, isHome));
        if (!root.ok()) {
            lastErr = errno;
            continue;
        }
        const Fd files(OpenTrashPart(root.get(), "files"));
        const Fd info(OpenTrashPart(root.get(), "info"));
        if (!files.ok() || !info.ok()) {
            lastErr = errno;
            continue;
        }
        QString pathValue = path;
        if (!isHome) {
            const QString top = TopDirOf(trashDir);
            if (!top.isEmpty() && fs::IsSameOrBelow(path, top))
                pathValue = top == u"/" ? path.mid(1) : path.mid(top.size() + 1);
        }
        const QByteArray text = InfoText(pathValue);
        for (int i = 1; i < 10000; ++i) {
            const QString trashName = TrashName(name, i);
            const QByteArray nativeName = Native(trashName);
            struct stat taken;
            if (::fstatat(files.get(), nativeName.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
                continue; // a file without its record: leave it be
            const QByteArray infoName = nativeName + ".trashinfo";
            // The record first, exclusively: two deletes of equal names never share one.
            const int fd = ::openat(info.get(), infoName.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                lastErr = errno;
                break;
            }
            const bool written = WriteAll(fd, text);
            const int closeRc = ::close(fd);
            if (!written || closeRc != 0) {
                lastErr = written ? errno : (errno ? errno : EIO);
                ::unlinkat(info.get(), infoName.constData(), 0);
                break;
            }
            int rc = ::syscall(SYS_renameat2, AT_FDCWD, nativePath.constData(), files.get(),
                               nativeName.constData(), RENAME_NOREPLACE) == 0
                         ? 0
                         : errno;
            if (rc == EINVAL || rc == ENOSYS) {
                // No RENAME_NOREPLACE on this file system: the record holds the name, so only a
                // file put into files/ by hand in this instant could be in the way.
                struct stat again;
                rc = ::fstatat(files.get(), nativeName.constData(), &again, AT_SYMLINK_NOFOLLOW) == 0 ? EEXIST
                     : ::renameat(AT_FDCWD, nativePath.constData(), files.get(), nativeName.constData()) == 0
                         ? 0
                         : errno;
            }
            if (rc == 0) {
                if (made) {
                    made->trashDir = trashDir;
                    made->name = trashName;
                    made->filesPath = fs::Join(fs::Join(trashDir, QStringLiteral("files")), trashName);
                    made->infoPath =
                        fs::Join(fs::Join(trashDir, QStringLiteral("info")), trashName + ".trashinfo");
                    made->originalPath = path;
                    made->deletionDate = QDateTime::currentDateTime();
                    made->st = fs::LStat(made->filesPath).value_or(fs::Stat{});
                }
                return Result::Ok;
            }
            ::unlinkat(info.get(), infoName.constData(), 0); // never a record without its item
            if (rc == EEXIST)
                continue;
            lastErr = rc; // EXDEV: another mount of the volume; the next candidate may serve
            break;
        }
    }
    if (lastErr == EXDEV)
        return Result::NoTrash;
    return fail(lastErr ? lastErr : EIO);
}

namespace {

Result RestoreImpl(const Entry& entry, bool keepBoth, QString* restoredTo) {
    if (!EntryIsSane(entry))
        return Result::Failed;
    const auto item = fs::LStat(entry.filesPath);
    if (!item)
        return Result::Failed;
    const QString target = entry.originalPath;
    if (!RestoreTargetAllowed(entry, target, dev_t(item->dev)))
        return Result::Refused;
    const QString parent = fs::Parent(target);
    if (!fs::IsDir(parent) && fs::MakeDirs(parent) != 0)
        return Result::Failed;
    // The item's own name first; when that is taken and keepBoth, the unique-name rule ("NAME
    // (2).ext", ...), each candidate claimed by a rename that never replaces.
    QString base, ext;
    if (item->kind == fs::Kind::Dir)
        base = fs::FileName(target);
    else
        fileop::SplitExtension(fs::FileName(target), &base, &ext);
    int rc = 0;
    const std::optional<QString> restored = fileop::ClaimUnique(
        [&](int i) { return i == 1 ? target : fileop::UniqueCandidate(parent, base, ext, i); },
        [&](const QString& candidate) { return fs::RenameNoReplace(entry.filesPath, candidate); }, &rc,
        keepBoth ? fileop::kMaxUniqueIndex : 1);
    if (!restored)
        return rc == EEXIST || rc == ENOTEMPTY ? Result::Exists : Result::Failed;
    fs::Unlink(InfoPathFor(entry.filesPath));
    if (restoredTo)
        *restoredTo = *restored;
    return Result::Ok;
}

} // namespace

Result Restore(const Entry& entry) {
    return RestoreImpl(entry, false, nullptr);
}

Result RestoreKeepingBoth(const Entry& entry, QString* restoredTo) {
    return RestoreImpl(entry, true, restoredTo);
}

Result Erase(const Entry& entry) {
    if (!EntryIsSane(entry))
        return Result::Failed;
    const int rc = fileop::RemoveTree(entry.filesPath);
    if (rc != 0 && rc != ENOENT)
        return Result::Failed;
    const int infoRc = fs::Unlink(InfoPathFor(entry.filesPath));
    return infoRc == 0 || infoRc == ENOENT ? Result::Ok : Result::Failed;
}

Totals Count(const std::function<bool()>& keepGoing) {
    Totals t;
    for (const QString& dir : TrashDirs()) {
        const QString files = fs::Join(dir, QStringLiteral("files"));
        const auto st = fs::LStat(files);
        if (!st || st->kind != fs::Kind::Dir)
            continue;
        fs::ListDir(files, [&](const fs::DirEntry& e) {
            ++t.items;
            t.bytes += qint64(SizeOf(fs::Join(files, e.name), e.st, keepGoing));
            return !keepGoing || keepGoing();
        });
        if (keepGoing && !keepGoing())
            break;
    }
    return t;
}

bool IsInTrash(const QString& path) {
    if (fs::IsSameOrBelow(path, HomeTrashDir()))
        return true;
    // A volume's trash: …/.Trash-UID or …/.Trash/UID.
    const QString uid = QString::number(::geteuid());
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (parts.at(i) == QStringLiteral(".Trash-") + uid ||
            (parts.at(i) == u".Trash" && i + 1 < parts.size() && parts.at(i + 1) == uid))
            return true;
    return false;
}

Result EmptyAll(const std::function<bool(qint64 itemsDone)>& step) {
    bool ok = true;
    qint64 done = 0;
    for (const QString& dir : TrashDirs()) {
        const QString files = fs::Join(dir, QStringLiteral("files"));
        const QString info = fs::Join(dir, QStringLiteral("info"));
        // A symlink in place of files/ or info/ is never followed.
        const auto filesSt = fs::LStat(files);
        const auto infoSt = fs::LStat(info);
        const bool infoOk = infoSt && infoSt->kind == fs::Kind::Dir;
        if (filesSt && filesSt->kind == fs::Kind::Dir) {
            std::vector<fs::DirEntry> entries;
            fs::ListDir(files, entries);
            // Item by item, its record with it: a stop in the middle leaves whole entries.
            for (const fs::DirEntry& e : entries) {
                if (step && !step(done))
                    return ok ? Result::Ok : Result::Failed;
                const int rc = fileop::RemoveTree(fs::Join(files, e.name));
                ok = ok && (rc == 0 || rc == ENOENT);
                if ((rc == 0 || rc == ENOENT) && infoOk)
                    fs::Unlink(fs::Join(info, e.name + QStringLiteral(".trashinfo")));
                ++done;
            }
        }
        if (infoOk) {
            // Records whose item is gone.
            std::vector<fs::DirEntry> entries;
            fs::ListDir(info, entries);
            for (const fs::DirEntry& e : entries) {
                if (e.name.endsWith(QLatin1String(".trashinfo")) &&
                    fs::Exists(fs::Join(files, e.name.chopped(10))))
                    continue; // its item could not be removed
                const int rc = fileop::RemoveTree(fs::Join(info, e.name));
                ok = ok && (rc == 0 || rc == ENOENT);
            }
        }
        fs::Unlink(fs::Join(dir, QStringLiteral("directorysizes"))); // a cache of sizes, now wrong
    }
    if (step)
        step(done);
    return ok ? Result::Ok : Result::Failed;
}

} // namespace trash
