#include "CAttrTimeChanger.h"

#include "platform/PathCodec.h"
#include "platform/fileop/FileOpDescriptors.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using fileop::detail::Fd;
using fileop::detail::OpenAt;

namespace {

const QString kHiddenFile = QStringLiteral(".hidden");
constexpr qint64 kMaxHiddenFile = qint64(16) << 20; // a list of names, never this large

bool IsDotName(const QString& name) {
    return name.startsWith(u'.');
}

fs::Kind KindOf(mode_t mode) {
    return S_ISREG(mode)   ? fs::Kind::File
           : S_ISDIR(mode) ? fs::Kind::Dir
           : S_ISLNK(mode) ? fs::Kind::Symlink
                           : fs::Kind::Other;
}

// The entry name of an open folder as lstat sees it (a symlink's target kind filled in).
std::optional<fs::Stat> StatAt(int dirFd, const char* name) {
    struct stat st;
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    fs::Stat out;
    out.kind = KindOf(st.st_mode);
    out.mode = st.st_mode;
    out.size = std::uint64_t(st.st_size);
    out.dev = st.st_dev;
    out.ino = st.st_ino;
    out.uid = st.st_uid;
    out.nlink = std::uint32_t(st.st_nlink);
    if (out.kind == fs::Kind::Symlink) {
        struct stat target;
        if (::fstatat(dirFd, name, &target, 0) == 0)
            out.targetKind = KindOf(target.st_mode);
    }
    return out;
}

// The entry itself (O_PATH, never following a link, needing no permission on it), checked to be
// the item that was listed as want. The changes go through /proc/self/fd, which reaches the inode
// of this descriptor and nothing else. Fd() and *err on failure; ESTALE when the name now stands
// for something else.
Fd OpenChecked(int dirFd, const char* name, const fs::Stat& want, struct stat* now, int* err) {
    Fd fd(OpenAt(dirFd, name, O_PATH | O_NOFOLLOW));
    if (!fd.ok()) {
        *err = errno;
        return Fd();
    }
    if (::fstat(fd.get(), now) != 0) {
        *err = errno;
        return Fd();
    }
    if (now->st_dev != want.dev || now->st_ino != want.ino) {
        *err = ESTALE;
        return Fd();
    }
    return fd;
}

// A folder of the walk, opened for reading its names and checked as OpenChecked does.
Fd OpenCheckedDir(int dirFd, const char* name, const fs::Stat& want, int* err) {
    Fd fd(OpenAt(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    struct stat now;
    if (!fd.ok() || ::fstat(fd.get(), &now) != 0) {
        *err = errno;
        return Fd();
    }
    if (now.st_dev != want.dev || now.st_ino != want.ino) {
        *err = ESTALE;
        return Fd();
    }
    return fd;
}

QByteArray ProcPath(int fd) {
    return "/proc/self/fd/" + QByteArray::number(fd);
}

int SetModeOf(const Fd& fd, std::uint32_t mode) {
    return ::fchmodat(AT_FDCWD, ProcPath(fd.get()).constData(), mode_t(mode), 0) == 0 ? 0 : errno;
}

int SetTimesOf(const Fd& fd, const std::optional<FileTime>& atime, const std::optional<FileTime>& mtime) {
    auto toTimespec = [](const std::optional<FileTime>& t) {
        struct timespec ts {};
        if (!t) {
            ts.tv_nsec = UTIME_OMIT;
            return ts;
        }
        return t->ToTimespec();
    };
    const struct timespec times[2] = {toTimespec(atime), toTimespec(mtime)};
    // Through the descriptor's /proc name a symlink's own times change, never its target's.
    return ::utimensat(AT_FDCWD, ProcPath(fd.get()).constData(), times, 0) == 0 ? 0 : errno;
}

int SetReadOnly(const Fd& fd, const struct stat& st, bool on) {
    if (S_ISLNK(st.st_mode))
        return on ? EOPNOTSUPP : 0; // a symlink has no permissions of its own on Linux
    const std::uint32_t mode = st.st_mode & 07777;
    const std::uint32_t want = on ? (mode & ~std::uint32_t(0222)) : (mode | S_IWUSR);
    return want == mode ? 0 : SetModeOf(fd, want);
}

// Reads a plain file of an open folder, at most maxBytes; anything else under the name is EPERM.
int ReadPlainFileAt(int dirFd, const char* name, QByteArray& out, qint64 maxBytes, std::uint32_t* mode) {
    Fd fd(OpenAt(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd.ok())
        return errno == ELOOP ? EPERM : errno;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EPERM;
    *mode = st.st_mode & 07777;
    if (st.st_size > maxBytes)
        return EFBIG;
    out.clear();
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        if (out.size() + n > maxBytes)
            return EFBIG;
        out.append(buffer, n);
    }
}

// Writes data whole under a new name in an open folder; 0 or errno (the file is gone again).
int CreateFileAt(int dirFd, const char* name, const QByteArray& data, std::uint32_t mode) {
    Fd fd(OpenAt(dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, mode_t(mode)));
    if (!fd.ok())
        return errno;
    int rc = 0;
    for (qsizetype done = 0; done < data.size() && rc == 0;) {
        const ssize_t n = ::write(fd.get(), data.constData() + done, std::size_t(data.size() - done));
        if (n < 0 && errno != EINTR)
            rc = errno;
        else if (n > 0)
            done += n;
    }
    if (rc == 0 && ::fchmod(fd.get(), mode_t(mode)) != 0) // the umask took bits the old list had
        rc = errno;
    if (const int closed = fd.Close(); rc == 0)
        rc = closed;
    if (rc != 0)
        ::unlinkat(dirFd, name, 0);
    return rc;
}

} // namespace

// ---- reading --------------------------------------------------------------------------------------

CAttrTimeChanger::HiddenList& CAttrTimeChanger::ListOf(const QString& folder, int dirFd) {
    auto it = m_hidden.find(folder);
    if (it != m_hidden.end())
        return it.value();
    HiddenList list;
    // A folder of a walk is kept open for writing its list later; an item's own folder is opened
    // by the path the user chose again then (many folders of search results must not hold as
    // many descriptors).
    Fd dir = dirFd >= 0 ? Fd(::fcntl(dirFd, F_DUPFD_CLOEXEC, 0)) : fileop::detail::OpenDirPath(folder);
    if (!dir.ok()) {
        list.error = errno;
    } else {
        QByteArray text;
        const int rc = ReadPlainFileAt(dir.get(), ".hidden", text, kMaxHiddenFile, &list.mode);
        // Only a plain file is read, and later replaced: a symlink or anything else under the
        // name is left alone (and no name of that folder can be hidden through it).
        list.existed = rc != ENOENT;
        if (rc != 0 && rc != ENOENT) {
            list.error = rc;
        } else {
            for (const QByteArray& line : text.split('\n')) {
                if (line.isEmpty())
                    continue;
                const QString name = PathCodec::Decode(line);
                list.names.append(name);
                list.set.insert(name);
            }
        }
    }
    if (dirFd >= 0 && dir.ok())
        list.dir = std::make_shared<Fd>(std::move(dir));
    return m_hidden.insert(folder, std::move(list)).value();
}

bool CAttrTimeChanger::IsListedHidden(const QString& path) {
    const HiddenList& list = ListOf(fs::Parent(path));
    return list.set.contains(fs::FileName(path));
}

std::uint32_t CAttrTimeChanger::ReadAttributes(const QString& path) {
    const auto st = fs::LStat(path);
    if (!st)
        return 0;
    std::uint32_t a = 0;
    if (st->IsDirLike())
        a |= Directory;
    if (st->kind != fs::Kind::Symlink && !(st->mode & S_IWUSR))
        a |= ReadOnly;
    if (IsDotName(fs::FileName(path)) || IsListedHidden(path))
        a |= Hidden;
    return a;
}

QString CAttrTimeChanger::AttributeText(std::uint32_t a) {
    QString t(4, u'_');
    if (a & Archive)
        t[0] = u'A';
    if (a & ReadOnly)
        t[1] = u'R';
    if (a & Hidden)
        t[2] = u'H';
    if (a & System)
        t[3] = u'S';
    return t;
}

// ---- the ".hidden" lists --------------------------------------------------------------------------

int CAttrTimeChanger::SetHidden(int dirFd, const QString& path, bool hidden, int user) {
    const QString name = fs::FileName(path);
    if (IsDotName(name))
        return hidden ? 0 : EPERM; // hidden by its name, which is not changed
    if (name.contains(u'\n'))
        return EINVAL; // a line of the list cannot hold it
    HiddenList& list = ListOf(fs::Parent(path), dirFd);
    if (list.error)
        return list.error;
    if (hidden == list.set.contains(name))
        return 0;
    if (hidden) {
        list.names.append(name);
        list.set.insert(name);
    } else {
        list.names.removeAll(name);
        list.set.remove(name);
    }
    list.dirty = true;
    if (user >= 0)
        list.users.push_back(user);
    return 0;
}

int CAttrTimeChanger::FlushHidden(const QString& folder) {
    auto it = m_hidden.find(folder);
    if (it == m_hidden.end() || !it->dirty)
        return 0;
    HiddenList& list = it.value();
    list.dirty = false;
    if (list.names.isEmpty() && !list.existed)
        return 0;
    QByteArray text;
    for (const QString& name : list.names)
        text += PathCodec::Encode(name) + '\n';
    // Written whole under a temporary name and renamed over the old list, so that a failure
    // leaves the old list as it was; all of it inside the folder's own descriptor.
    const Fd opened = list.dir ? Fd() : fileop::detail::OpenDirPath(folder);
    const int dir = list.dir ? list.dir->get() : opened.get();
    if (dir < 0)
        return errno;
    QByteArray temp;
    int rc = EEXIST;
    for (int attempt = 0; attempt < 16 && rc == EEXIST; ++attempt) {
        temp = ".hidden.orvane-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        rc = CreateFileAt(dir, temp.constData(), text, list.mode);
    }
    if (rc == 0 && ::renameat(dir, temp.constData(), dir, ".hidden") != 0) {
        rc = errno;
        ::unlinkat(dir, temp.constData(), 0);
    }
    if (rc == 0)
        list.existed = true;
    return rc;
}

// ---- changing -------------------------------------------------------------------------------------

bool CAttrTimeChanger::AnyChange(const Params& p) {
    return (p.changeAttributes && (p.readOnly != Leave || p.hidden != Leave)) || p.writeTime || p.accessTime;
}

bool CAttrTimeChanger::Passes(const fs::Stat& st, int kind) {
    if (kind == Both)
        return true;
    return st.IsDirLike() == (kind == Folders);
}

int CAttrTimeChanger::ChangeOne(int dirFd, const QByteArray& name, const QString& path, const fs::Stat& st,
                                const Params& p, Part part, int user) {
    int first = 0;
    auto note = [&first](int rc) {
        if (rc && !first)
            first = rc;
    };
    const bool before = part != Part::AfterWalk;
    const bool after = part != Part::BeforeWalk;
    const bool readOnly =
        p.changeAttributes && ((p.readOnly == Clear && before) || (p.readOnly == Set && after));
    const bool times = (p.writeTime || p.accessTime) && after;
    if (readOnly || times) {
        struct stat now;
        int err = 0;
        const Fd fd = OpenChecked(dirFd, name.constData(), st, &now, &err);
        if (!fd.ok())
            return err; // gone, or swapped for something else since it was listed: left alone
        if (readOnly)
            note(SetReadOnly(fd, now, p.readOnly == Set));
        if (times)
            note(SetTimesOf(fd, p.accessTime, p.writeTime));
    }
    if (p.changeAttributes && p.hidden != Leave && before)
        note(SetHidden(dirFd, path, p.hidden == Set, user));
    return first;
}

void CAttrTimeChanger::NoteFailure(const QString& path, int error) {
    if (m_result && !m_result->firstError) {
        m_result->firstError = error;
        m_result->firstFailure = path;
    }
}

bool CAttrTimeChanger::Handle(int dirFd, const QByteArray& name, const QString& path, const fs::Stat& st,
                              int level, const Params& p, std::stop_token stop, int user, bool* stopped) {
    bool ok = true;
    auto change = [&](Part part) {
        if (const int rc = ChangeOne(dirFd, name, path, st, p, part, user)) {
            ok = false;
            NoteFailure(path, rc);
        }
    };
    const bool changes = AnyChange(p) && Passes(st, p.kind);
    // Only real folders are gone into: a symlink to a folder is changed itself, never followed.
    const bool walk = st.kind == fs::Kind::Dir && level < p.depth;
    if (!walk) {
        if (changes)
            change(Part::All);
        return ok;
    }
    if (changes)
        change(Part::BeforeWalk);
    int err = 0;
    const Fd sub = OpenCheckedDir(dirFd, name.constData(), st, &err);
    if (!sub.ok()) {
        NoteFailure(path, err);
        ok = false;
    } else if (!Walk(sub.get(), path, level + 1, p, stop, stopped)) {
        ok = false;
    }
    if (changes && !*stopped)
        change(Part::AfterWalk);
    return ok;
}

bool CAttrTimeChanger::Walk(int dirFd, const QString& folder, int level, const Params& p,
                            std::stop_token stop, bool* stopped) {
    std::vector<QByteArray> names;
    if (const int rc = fileop::detail::ReadNames(dirFd, names)) {
        NoteFailure(folder, rc);
        return false;
    }
    bool ok = true;
    for (const QByteArray& name : names) {
        if (stop.stop_requested()) {
            *stopped = true;
            break;
        }
        const QString path = fs::Join(folder, PathCodec::Decode(name));
        const std::optional<fs::Stat> st = StatAt(dirFd, name.constData());
        if (!st) {
            if (errno != ENOENT) { // removed since it was listed: nothing to change
                NoteFailure(path, errno);
                ok = false;
            }
            continue;
        }
        if (!Handle(dirFd, name, path, *st, level, p, stop, -1, stopped))
            ok = false;
        if (*stopped)
            break;
    }
    if (const int rc = FlushHidden(folder)) {
        NoteFailure(fs::Join(folder, kHiddenFile), rc);
        ok = false;
    }
    if (auto it = m_hidden.find(folder); it != m_hidden.end() && it->users.empty())
        m_hidden.erase(it); // a walk visits many folders: keep only the lists still needed
    return ok;
}

CAttrTimeChanger::Result CAttrTimeChanger::Apply(const QStringList& items, const Params& given,
                                                 std::stop_token stop,
                                                 const std::function<void(int, int)>& progress) {
    Params p = given;
    p.depth = std::clamp(p.depth, 0, kMaxDepth);
    Result result;
    m_result = &result;
    const int n = int(items.size());
    std::vector<char> ok(std::size_t(n), 0);
    bool stopped = false;
    int i = 0;
    for (; i < n; ++i) {
        if (stop.stop_requested()) {
            stopped = true;
            break;
        }
        const QString& path = items.at(i);
        // The item through its folder, opened by the path the user chose; from there on nothing
        // goes by name again.
        QString folder = fs::Parent(path);
        QByteArray name = PathCodec::Encode(fs::FileName(path));
        if (folder.isEmpty() || name.isEmpty()) { // the root, or a path that ends in "/"
            folder = path;
            name = ".";
        }
        const Fd dir = fileop::detail::OpenDirPath(folder);
        const std::optional<fs::Stat> st = dir.ok() ? StatAt(dir.get(), name.constData()) : std::nullopt;
        bool good = false;
        if (!st)
            NoteFailure(path, errno ? errno : ENOENT);
        else
            good = Handle(dir.get(), name, path, *st, 0, p, stop, i, &stopped);
        if (stopped)
            break; // an item whose walk was stopped is not counted
        ok[std::size_t(i)] = good;
        ++result.total;
        if (progress)
            progress(i + 1, n);
    }
    // The lists of the items' own folders, written once at the end; an item whose hiding could
    // not be written did not succeed.
    for (auto it = m_hidden.begin(); it != m_hidden.end(); ++it) {
        const std::vector<int> users = it->users;
        if (const int rc = FlushHidden(it.key())) {
            NoteFailure(fs::Join(it.key(), kHiddenFile), rc);
            for (int u : users)
                if (u < n)
                    ok[std::size_t(u)] = 0;
        }
        it->users.clear();
    }
    for (int k = 0; k < result.total; ++k)
        result.succeeded += ok[std::size_t(k)] ? 1 : 0;
    result.stopped = stopped;
    m_result = nullptr;
    return result;
}
