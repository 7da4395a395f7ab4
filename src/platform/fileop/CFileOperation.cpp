#include "CFileOperation.h"

#include "RenameSet.h"
#include "UniqueName.h"

#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace fileop {

namespace {

// 8 MiB a step: large enough that copy_file_range runs at the device's speed, small enough that a
// cancel is honoured within a fraction of a second even on a slow stick.
constexpr std::size_t kChunk = std::size_t(8) << 20;
constexpr std::size_t kBuffer = std::size_t(1) << 20; // read/write fallback
const char kTempPrefix[] = ".orvane-part-";
constexpr int kTempSuffixLength = 6;

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            Reset();
            m_fd = o.m_fd;
            o.m_fd = -1;
        }
        return *this;
    }
    ~Fd() { Reset(); }
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    void Reset() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Closes and reports the error close(2) gives (a network file system reports late write
    // errors there).
    int Close() {
        if (m_fd < 0)
            return 0;
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0 || errno == EINTR ? 0 : errno;
    }

private:
    int m_fd = -1;
};

int OpenAt(int dir, const char* name, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::openat(dir, name, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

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

bool Matches(const ItemIdentity& want, const struct stat& st) {
    if (want.dev != st.st_dev || want.ino != st.st_ino)
        return false;
    if (!want.strict)
        return true;
    const ItemIdentity have = IdentityOf(st, true);
    return have.size == want.size && have.mtime == want.mtime;
}

// Renames without replacing, relative to folders. Falls back to link+unlink (files) or a look
// before the rename where the file system has no RENAME_NOREPLACE.
int RenameAtNoReplace(int fromDir, const char* from, int toDir, const char* to) {
    if (::syscall(SYS_renameat2, fromDir, from, toDir, to, RENAME_NOREPLACE) == 0)
        return 0;
    const int err = errno;
    if (err != EINVAL && err != ENOSYS)
        return err;
    struct stat st;
    if (::fstatat(fromDir, from, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode)) {
        if (::linkat(fromDir, from, toDir, to, 0) == 0) {
            if (::unlinkat(fromDir, from, 0) != 0) {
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
    if (::fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromDir, from, toDir, to) == 0 ? 0 : errno;
}

bool IsDotOrDotDot(const char* n) {
    return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
}

// Reads the names of an open folder (the descriptor stays open and usable).
int ReadNames(int dirFd, std::vector<QByteArray>& names, std::vector<unsigned char>* types = nullptr) {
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

// True for the names the engine gives its temporary files: the prefix and six letters or digits.
bool IsPartName(const char* name) {
    constexpr std::size_t prefix = sizeof kTempPrefix - 1;
    if (std::strncmp(name, kTempPrefix, prefix) != 0 || std::strlen(name) != prefix + kTempSuffixLength)
        return false;
    for (const char* c = name + prefix; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    return true;
}

// Removes the temporary files in an open folder that nobody writes any more: a copy holds an
// exclusive flock on its temporary file from its creation until it has been renamed into place,
// so a part file whose lock can be taken was left by a copy that was killed (or by a crash). A
// part file of another user, or one that cannot be opened or locked (a file system without
// locks), stays. Returns the number removed.
int SweepPartFiles(int dirFd) {
    std::vector<QByteArray> names;
    ReadNames(dirFd, names);
    int removed = 0;
    for (const QByteArray& name : names) {
        if (!IsPartName(name.constData()))
            continue;
        const int fd = OpenAt(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat opened, named;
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

// Removes an emptied folder; when stale temporary files are all that keep it, they go first.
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
    if (removed > 0)
        err = ::unlinkat(dir, name, AT_REMOVEDIR) == 0 ? 0 : errno;
    return err;
}

struct Stop {
    const std::stop_token* token = nullptr;
    CFileOpProgress* progress = nullptr;
    bool Requested() const { return token && token->stop_requested(); }
};

// Removes name in dir for good, depth first, never following a symlink. Returns the first error
// (and goes on with the rest), ECANCELED when stopped.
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
    if (!sub.ok())
        return errno == ENOENT ? 0 : errno == ENOTDIR || errno == ELOOP ? err : errno;
    std::vector<QByteArray> names;
    std::vector<unsigned char> types;
    int first = ReadNames(sub.get(), names, &types);
    for (std::size_t i = 0; i < names.size(); ++i) {
        int rc;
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

// One entry of a source tree, as lstat saw it when it was scanned.
struct Node {
    QByteArray name;
    mode_t mode = 0;
    off_t size = 0;
    struct timespec atime {};
    struct timespec mtime {};
    dev_t dev = 0;
    ino_t ino = 0;
    bool listed = false;
    int listError = 0;
    std::vector<Node> children;

    bool IsDir() const { return S_ISDIR(mode); }
    void Fill(const struct stat& st) {
        mode = st.st_mode;
        size = st.st_size;
        atime = st.st_atim;
        mtime = st.st_mtim;
        dev = st.st_dev;
        ino = st.st_ino;
    }
};

class Engine {
public:
    Engine(const FileOpRequest& request, FileOpContext& context)
        : m_req(request), m_ctx(context), m_stop{&context.stop, context.progress},
          m_random(std::random_device{}()) {}

    FileOpResult Run() {
        switch (m_req.kind) {
        case FO_COPY:
            RunCopyMove(false);
            break;
        case FO_MOVE:
            RunCopyMove(true);
            break;
        case FO_DELETE:
            RunDelete();
            break;
        case FO_RENAME:
            RunRename();
            break;
        default:
            for (const QString& s : m_req.sources)
                Report(s, QString(), Outcome::Failed, EINVAL, 0);
            break;
        }
        if (Stopped())
            m_res.cancelled = true;
        if (m_ctx.progress)
            m_ctx.progress->SetFinished();
        m_res.changedFolders.removeDuplicates();
        return std::move(m_res);
    }

private:
    enum class Status { Done, Partial, Skipped, Failed, Cancelled, Raced };
    enum class Action { Retry, Skip, Cancel };

    // What creating one target gave.
    struct Step {
        Status status = Status::Failed;
        int error = 0;
        bool created = false; // something now exists under the target name
        ItemIdentity id;
    };

    const FileOpRequest& m_req;
    FileOpContext& m_ctx;
    Stop m_stop;
    FileOpResult m_res;
    std::mt19937 m_random;
    std::vector<char> m_buffer;
    bool m_cancelled = false;
    bool m_replaceAll = false, m_skipReplaceAll = false;
    bool m_mergeAll = false, m_skipMergeAll = false;
    bool m_skipErrorsAll = false;
    bool m_forGoodAll = false, m_skipForGoodAll = false;

    bool Stopped() const { return m_cancelled || m_stop.Requested(); }

    // Folders this operation writes into lose their stale temporary files, once per operation.
    std::set<std::pair<dev_t, ino_t>> m_swept;
    void SweepOnce(int dirFd) {
        struct stat st;
        if (::fstat(dirFd, &st) == 0 && m_swept.insert({st.st_dev, st.st_ino}).second)
            SweepPartFiles(dirFd);
    }

    std::size_t Report(const QString& source, const QString& target, Outcome o, int error, int depth,
                       bool incomplete = false, const ItemIdentity& id = {}) {
        ItemResult r;
        r.source = source;
        r.target = target;
        r.outcome = o;
        r.error = error;
        r.depth = depth;
        r.incomplete = incomplete;
        r.made = id;
        m_res.items.push_back(std::move(r));
        return m_res.items.size() - 1;
    }

    void Current(const QString& path) {
        if (m_ctx.progress)
            m_ctx.progress->SetCurrent(path);
    }

    // ---- questions ----------------------------------------------------------------------------

    FileOpAnswer Ask(const FileOpQuestion& q) {
        if (!m_ctx.ui || Stopped())
            return FileOpAnswer::Cancel;
        return m_ctx.ui->Ask(q);
    }

    // Whether the last OnError or AskConflict answer came from the user (now or by an earlier
    // "all" answer) rather than from the lack of a window.
    bool m_lastAnswered = false;

    // Marks the line just reported as decided by the user's answer.
    void MarkAnswered() {
        if (m_lastAnswered && !m_res.items.empty())
            m_res.items.back().answered = true;
    }

    Action OnError(const QString& path, int error) {
        m_lastAnswered = false;
        if (Stopped())
            return Action::Cancel;
        if (m_req.Has(FOF_NOERRORUI) || !m_ctx.ui)
            return Action::Skip;
        m_lastAnswered = true;
        if (m_skipErrorsAll)
            return Action::Skip;
        FileOpQuestion q;
        q.kind = FileOpQuestion::Error;
        q.path = path;
        q.error = error;
        q.moreToCome = true;
        switch (Ask(q)) {
        case FileOpAnswer::Retry:
            return Action::Retry;
        case FileOpAnswer::NoToAll:
            m_skipErrorsAll = true;
            return Action::Skip;
        case FileOpAnswer::No:
        case FileOpAnswer::Yes:
            return Action::Skip;
        default:
            m_cancelled = true;
            return Action::Cancel;
        }
    }

    // Replace and merge questions. Returns Yes (go ahead), No (skip) or Cancel.
    FileOpAnswer AskConflict(FileOpQuestion::Kind kind, const QString& source, const QString& target,
                             const struct stat& targetSt, const Node& node, bool moreToCome) {
        bool& all = kind == FileOpQuestion::Merge ? m_mergeAll : m_replaceAll;
        bool& none = kind == FileOpQuestion::Merge ? m_skipMergeAll : m_skipReplaceAll;
        m_lastAnswered = m_ctx.ui != nullptr;
        if (all)
            return FileOpAnswer::Yes;
        if (none)
            return FileOpAnswer::No;
        if (!m_ctx.ui)
            return FileOpAnswer::No;
        FileOpQuestion q;
        q.kind = kind;
        q.path = source;
        q.target = target;
        q.sourceStat = StatOf(node);
        q.targetStat = StatOf(targetSt);
        q.moreToCome = moreToCome; // "all" answers only where further questions can come
        const FileOpAnswer a = Ask(q);
        switch (a) {
        case FileOpAnswer::Yes:
            return FileOpAnswer::Yes;
        case FileOpAnswer::YesToAll:
            all = true;
            return FileOpAnswer::Yes;
        case FileOpAnswer::No:
            return FileOpAnswer::No;
        case FileOpAnswer::NoToAll:
            none = true;
            return FileOpAnswer::No;
        default:
            m_cancelled = true;
            return FileOpAnswer::Cancel;
        }
    }

    static fs::Stat StatOf(const struct stat& st) {
        fs::Stat s;
        s.kind = S_ISDIR(st.st_mode)   ? fs::Kind::Dir
                 : S_ISREG(st.st_mode) ? fs::Kind::File
                 : S_ISLNK(st.st_mode) ? fs::Kind::Symlink
                                       : fs::Kind::Other;
        s.mode = st.st_mode;
        s.size = std::uint64_t(st.st_size);
        s.mtime = FileTime::FromTimespec(st.st_mtim);
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        return s;
    }
    static fs::Stat StatOf(const Node& n) {
        struct stat st {};
        st.st_mode = n.mode;
        st.st_size = n.size;
        st.st_mtim = n.mtime;
        st.st_dev = n.dev;
        st.st_ino = n.ino;
        return StatOf(st);
    }

    // ---- scanning -----------------------------------------------------------------------------

    // Lists one level of a scanned folder (dirFd is the folder itself).
    void List(int dirFd, Node& n) {
        if (n.listed)
            return;
        n.listed = true;
        std::vector<QByteArray> names;
        n.listError = ReadNames(dirFd, names);
        n.children.reserve(names.size());
        for (QByteArray& name : names) {
            if (IsPartName(name.constData()))
                continue; // a copy's unfinished file (live or left by a kill) is nobody's item
            struct stat st;
            if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone since the listing
            Node child;
            child.name = std::move(name);
            child.Fill(st);
            n.children.push_back(std::move(child));
        }
    }

    // Lists a whole subtree (for counting and copying), adding it to the progress totals.
    void ScanTree(int dirFd, Node& n) {
        List(dirFd, n);
        std::int64_t items = 0, bytes = 0;
        for (Node& c : n.children) {
            ++items;
            if (S_ISREG(c.mode))
                bytes += c.size;
        }
        if (m_ctx.progress)
            m_ctx.progress->AddTotals(items, bytes);
        for (Node& c : n.children) {
            if (Stopped())
                return;
            if (!c.IsDir())
                continue;
            Fd sub(OpenDirAt(dirFd, c.name.constData()));
            if (!sub.ok()) {
                c.listed = true;
                c.listError = errno;
                continue;
            }
            ScanTree(sub.get(), c);
        }
    }

    // True when the folder open as dirFd is the folder (dev, ino) or lies below it.
    static bool IsInside(int dirFd, dev_t dev, ino_t ino) {
        Fd cur(OpenAt(dirFd, ".", O_RDONLY | O_DIRECTORY));
        for (int depth = 0; cur.ok() && depth < 4096; ++depth) {
            struct stat here, up;
            if (::fstat(cur.get(), &here) != 0)
                return false;
            if (here.st_dev == dev && here.st_ino == ino)
                return true;
            Fd parent(OpenAt(cur.get(), "..", O_RDONLY | O_DIRECTORY));
            if (!parent.ok() || ::fstat(parent.get(), &up) != 0)
                return false;
            if (up.st_dev == here.st_dev && up.st_ino == here.st_ino)
                return false; // the root
            cur = std::move(parent);
        }
        return false;
    }

    // ---- copy and move ------------------------------------------------------------------------

    struct Top {
        QString source, target;
        std::optional<Node> node;
        int error = 0;
    };

    // Consecutive items usually share a folder: its descriptor is kept for the next one, so that a
    // request of thousands of items neither reopens the folder nor holds one descriptor per item.
    struct DirCache {
        QString path;
        Fd fd;
        int Get(const QString& folder) {
            if (!fd.ok() || path != folder) {
                fd = OpenDirPath(folder);
                path = fd.ok() ? folder : QString();
            }
            return fd.get();
        }
        void Forget() {
            fd.Reset();
            path.clear();
        }
    };
    DirCache m_sourceDirs, m_targetDirs;

    static QString Tidy(QString path) {
        while (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        return path;
    }

    static bool UsablePath(const QString& path) {
        return fs::IsAbsolute(path) && !fs::FileName(path).isEmpty() && !path.contains(QChar(0));
    }

    bool ExpectationFails(int i, int dir, const QByteArray& name) {
        if (std::size_t(i) >= m_req.expect.size() || !m_req.expect[std::size_t(i)].valid)
            return false;
        struct stat st;
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return true;
        return !Matches(m_req.expect[std::size_t(i)], st);
    }

    void RunCopyMove(bool move) {
        const int n = int(m_req.sources.size());
        if (m_ctx.progress) {
            m_ctx.progress->SetScanning(true);
            m_ctx.progress->AddTotals(n, 0);
        }
        // Scan first (a copy lists every tree so that the totals are known and the copy works from
        // one consistent listing; a move needs only the listed items until a rename crosses devices).
        std::vector<Top> tops(static_cast<std::size_t>(n));
        for (int i = 0; i < n && !Stopped(); ++i) {
            Top& t = tops[std::size_t(i)];
            t.source = Tidy(m_req.sources.at(i));
            t.target = Tidy(m_req.TargetFor(i));
            if (!UsablePath(t.source) || !UsablePath(t.target)) {
                t.error = ErrBadPath;
                continue;
            }
            const int sourceDir = m_sourceDirs.Get(fs::Parent(t.source));
            if (sourceDir < 0) {
                t.error = errno;
                continue;
            }
            Node node;
            node.name = PathCodec::Encode(fs::FileName(t.source));
            struct stat st;
            if (::fstatat(sourceDir, node.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                t.error = errno;
                continue;
            }
            node.Fill(st);
            if (S_ISREG(st.st_mode) && m_ctx.progress && !move)
                m_ctx.progress->AddTotals(0, st.st_size);
            if (!move && node.IsDir()) {
                Current(t.source);
                Fd sub(OpenDirAt(sourceDir, node.name.constData()));
                if (sub.ok())
                    ScanTree(sub.get(), node);
            }
            t.node = std::move(node);
        }
        if (m_ctx.progress)
            m_ctx.progress->SetScanning(false);

        for (int i = 0; i < n; ++i) {
            if (Stopped())
                break;
            Top& t = tops[std::size_t(i)];
            if (t.error) {
                Report(t.source, t.target, Outcome::Failed, t.error, 0);
                continue;
            }
            if (!t.node)
                break; // the scan was stopped
            const int sourceDir = m_sourceDirs.Get(fs::Parent(t.source));
            if (sourceDir < 0) {
                Report(t.source, t.target, Outcome::Failed, errno, 0);
                continue;
            }
            if (ExpectationFails(i, sourceDir, t.node->name)) {
                Report(t.source, t.target, Outcome::Skipped, ErrChanged, 0);
                continue;
            }
            DoTop(sourceDir, t, move);
        }
    }

    void DoTop(int sourceDir, Top& t, bool move) {
        const QString targetParent = fs::Parent(t.target);
        int targetDir;
        while (true) {
            targetDir = m_targetDirs.Get(targetParent);
            int err = targetDir >= 0 ? 0 : errno;
            if (err == ENOENT) {
                // A destination folder that does not exist yet is made, as the shell always did
                // (and an undo's full target path may name a folder that is gone since).
                err = fs::MakeDirs(targetParent, 0777);
                if (!err)
                    continue;
            }
            if (!err)
                break;
            const Action a = OnError(t.target, err);
            if (a == Action::Retry)
                continue;
            Report(t.source, t.target, a == Action::Cancel ? Outcome::Skipped : Outcome::Failed,
                   a == Action::Cancel ? ECANCELED : err, 0);
            MarkAnswered();
            return;
        }
        if (t.node->IsDir() && IsInside(targetDir, t.node->dev, t.node->ino)) {
            Report(t.source, t.target, Outcome::Failed, ErrIntoItself, 0);
            return;
        }
        SweepOnce(targetDir);
        m_res.changedFolders.append(targetParent);
        if (move)
            m_res.changedFolders.append(fs::Parent(t.source));

        const QString expected = t.target;
        QString finalTarget;
        const Status st = Place(sourceDir, *t.node, t.source, targetDir, targetParent,
                                PathCodec::Encode(fs::FileName(t.target)), t.target, 0, move, &finalTarget);
        if (!finalTarget.isEmpty() && finalTarget != expected &&
            (st == Status::Done || st == Status::Partial || st == Status::Cancelled))
            m_res.mappings.push_back({expected, finalTarget});
        if (m_req.fromTrash && move && st == Status::Done)
            if (const QString info = trash::InfoPathFor(t.source); !info.isEmpty())
                fs::Unlink(info);
        // A merge or a move may have removed or renamed a cached folder.
        m_sourceDirs.Forget();
        if (t.node->IsDir())
            m_targetDirs.Forget();
    }

    // Puts node (named node.name in sourceDir) at targetName in targetDir: checks for a clash,
    // asks, creates. depth 0 is a listed item; reportAll says whether successes at this level get
    // a line of their own (the listed items and the entries of a merged folder), while skips and
    // failures always do. finalTarget receives the path used (after a collision rename).
    Status Place(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                 const QString& targetFolder, QByteArray targetName, QString targetPath, int depth, bool move,
                 QString* finalTarget = nullptr, bool reportAll = true) {
        if (m_ctx.hooks && m_ctx.hooks->beforeEntry)
            m_ctx.hooks->beforeEntry(sourcePath);
        Current(sourcePath);
        const bool renameOnCollision = depth == 0 && m_req.Has(FOF_RENAMEONCOLLISION);
        QString base, ext; // of the name asked for: candidates are "base (n).ext" from n = 2
        if (node.IsDir())
            base = fs::FileName(targetPath);
        else
            SplitExtension(fs::FileName(targetPath), &base, &ext);
        int nextIndex = 2;
        // The line of this entry goes before the lines of what is inside it.
        const std::size_t line = m_res.items.size();
        bool replacedOld = false; // the old file of that name went to the trash
        for (int attempt = 0;; ++attempt) {
            if (Stopped()) {
                Report(sourcePath, targetPath, Outcome::Skipped, ECANCELED, depth);
                return Status::Cancelled;
            }
            if (attempt > 1000) { // a name that keeps appearing and vanishing: give up on it
                Report(sourcePath, targetPath, Outcome::Failed, EEXIST, depth);
                return Status::Failed;
            }
            struct stat ts;
            const bool exists = ::fstatat(targetDir, targetName.constData(), &ts, AT_SYMLINK_NOFOLLOW) == 0;
            bool replace = false;
            if (exists) {
                const bool same = ts.st_dev == node.dev && ts.st_ino == node.ino;
                if (same && move) {
                    Report(sourcePath, targetPath, Outcome::Failed, ErrSameFile, depth);
                    return Status::Failed;
                }
                if (renameOnCollision) {
                    QString free;
                    for (; nextIndex <= kMaxUniqueIndex && free.isEmpty(); ++nextIndex) {
                        const QString candidate = UniqueCandidate(targetFolder, base, ext, nextIndex);
                        if (!fs::Exists(candidate))
                            free = candidate;
                    }
                    if (free.isEmpty()) {
                        Report(sourcePath, targetPath, Outcome::Failed, ErrNoFreeName, depth);
                        return Status::Failed;
                    }
                    targetPath = free;
                    targetName = PathCodec::Encode(fs::FileName(targetPath));
                    continue;
                }
                if (same) {
                    Report(sourcePath, targetPath, Outcome::Failed, ErrSameFile, depth);
                    return Status::Failed;
                }
                const bool sourceIsDir = node.IsDir(), targetIsDir = S_ISDIR(ts.st_mode);
                if (sourceIsDir != targetIsDir) {
                    Report(sourcePath, targetPath, Outcome::Failed, ErrTypeClash, depth);
                    return Status::Failed;
                }
                const FileOpAnswer a =
                    AskConflict(sourceIsDir ? FileOpQuestion::Merge : FileOpQuestion::Replace, sourcePath,
                                targetPath, ts, node, sourceIsDir || depth > 0 || m_req.sources.size() > 1);
                if (a == FileOpAnswer::Cancel) {
                    Report(sourcePath, targetPath, Outcome::Skipped, ECANCELED, depth);
                    return Status::Cancelled;
                }
                if (a == FileOpAnswer::No) {
                    Report(sourcePath, targetPath, Outcome::Skipped, EEXIST, depth);
                    MarkAnswered();
                    return Status::Skipped;
                }
                if (sourceIsDir) {
                    if (finalTarget)
                        *finalTarget = targetPath;
                    return Merge(sourceDir, node, sourcePath, targetDir, targetName, targetPath, depth, move);
                }
                replace = true;
                if (m_ctx.trashReplaced && TrashReplaced(targetPath)) {
                    // The name is free now: the item is created as new (a name that appears
                    // meanwhile is looked at again), and reported as a replacement.
                    replace = false;
                    replacedOld = true;
                }
            } else if (m_ctx.hooks && m_ctx.hooks->beforeCreate) {
                m_ctx.hooks->beforeCreate(targetPath);
            }

            Step step = move ? MoveEntry(sourceDir, node, sourcePath, targetDir, targetName, targetPath,
                                         depth, replace)
                             : CopyEntry(sourceDir, node, sourcePath, targetDir, targetName, targetPath,
                                         depth, replace);
            if (step.status == Status::Raced)
                continue; // the name was taken between the look and the create: look again
            if (move && step.created && step.status != Status::Done) {
                // A move across devices that did not complete: the source stays whole; the copy
                // made so far stays too (whole when only the removal of the source failed).
                const bool partial = step.status == Status::Cancelled || step.error == ErrNotMoved;
                Report(sourcePath, targetPath, Outcome::Failed, step.error ? step.error : ErrNotMoved, depth,
                       partial, step.id);
                std::rotate(m_res.items.begin() + std::ptrdiff_t(line), m_res.items.end() - 1,
                            m_res.items.end());
                return step.status == Status::Cancelled ? Status::Cancelled : Status::Failed;
            }
            if (step.status == Status::Failed) {
                const Action a =
                    step.error == ErrSpecialFile ? Action::Skip : OnError(sourcePath, step.error);
                if (a == Action::Retry)
                    continue;
                Report(sourcePath, targetPath,
                       a == Action::Cancel || step.error == ErrSpecialFile ? Outcome::Skipped
                                                                           : Outcome::Failed,
                       step.error, depth);
                if (step.error != ErrSpecialFile)
                    MarkAnswered();
                return a == Action::Cancel ? Status::Cancelled : Status::Failed;
            }
            if (step.status == Status::Skipped) {
                Report(sourcePath, targetPath, Outcome::Skipped, step.error, depth);
                return Status::Skipped;
            }
            if (finalTarget)
                *finalTarget = targetPath;
            if (step.status == Status::Cancelled && !step.created) {
                Report(sourcePath, targetPath, Outcome::Skipped, ECANCELED, depth);
                return Status::Cancelled;
            }
            // Done, Partial, or Cancelled inside a folder that now exists.
            if (reportAll) {
                Report(sourcePath, targetPath, replace || replacedOld ? Outcome::Replaced : Outcome::Created,
                       0, depth, step.status != Status::Done, step.id);
                std::rotate(m_res.items.begin() + std::ptrdiff_t(line), m_res.items.end() - 1,
                            m_res.items.end());
            }
            return step.status;
        }
    }

    // Moves the file about to be replaced into the trash; false when the volume has no trash or
    // it cannot go (the caller then replaces it in place, as the user asked).
    bool TrashReplaced(const QString& path) {
        trash::Entry entry;
        int err = 0;
        if (trash::MoveToTrash(path, &entry, &err) != trash::Result::Ok)
            return false;
        ItemResult r;
        r.source = path;
        r.target = entry.filesPath;
        r.outcome = Outcome::Trashed;
        if (const auto st = fs::LStat(entry.filesPath)) {
            r.made.dev = st->dev;
            r.made.ino = st->ino;
            r.made.size = st->size;
            r.made.mtime = st->mtime;
            r.made.valid = true;
        }
        m_res.replacedToTrash.push_back(std::move(r));
        m_res.changedFolders.append(fs::Parent(entry.filesPath));
        return true;
    }

    // A folder into an existing folder: each entry is placed inside it (with its own questions);
    // for a move the emptied source folder goes at the end.
    Status Merge(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                 const QByteArray& targetName, const QString& targetPath, int depth, bool move) {
        const std::size_t line = Report(sourcePath, targetPath, Outcome::Merged, 0, depth);
        Fd src(OpenDirAt(sourceDir, node.name.constData()));
        Fd dst(OpenDirAt(targetDir, targetName.constData()));
        if (!src.ok() || !dst.ok()) {
            m_res.items[line].outcome = Outcome::Failed;
            m_res.items[line].error = errno;
            return Status::Failed;
        }
        SweepOnce(dst.get());
        if (move) {
            const bool wasListed = node.listed;
            List(src.get(), node);
            if (!wasListed && m_ctx.progress)
                m_ctx.progress->AddTotals(std::int64_t(node.children.size()), 0);
        }
        bool complete = node.listError == 0;
        Status result = Status::Done;
        for (Node& child : node.children) {
            const QString childName = PathCodec::Decode(child.name);
            const Status st = Place(src.get(), child, fs::Join(sourcePath, childName), dst.get(), targetPath,
                                    child.name, fs::Join(targetPath, childName), depth + 1, move);
            if (st != Status::Done)
                complete = false;
            if (st == Status::Cancelled) {
                result = Status::Cancelled;
                break;
            }
        }
        if (move && complete) {
            src.Reset();
            if (RemoveEmptiedDir(sourceDir, node.name.constData()) != 0)
                complete = false; // something appeared in it meanwhile: it stays
        }
        m_res.items[line].incomplete = !complete;
        if (m_ctx.progress)
            m_ctx.progress->AddItemsDone(1);
        if (result == Status::Cancelled)
            return result;
        return complete ? Status::Done : Status::Partial;
    }

    Step MoveEntry(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                   const QByteArray& targetName, const QString& targetPath, int depth, bool replace) {
        Step step;
        const int rc =
            replace ? (::renameat(sourceDir, node.name.constData(), targetDir, targetName.constData()) == 0
                           ? 0
                           : errno)
                    : RenameAtNoReplace(sourceDir, node.name.constData(), targetDir, targetName.constData());
        if (rc == 0) {
            struct stat st;
            if (::fstatat(targetDir, targetName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                step.id = IdentityOf(st, false);
            step.status = Status::Done;
            step.created = true;
            if (m_ctx.progress) {
                m_ctx.progress->AddItemsDone(1);
                if (S_ISREG(node.mode))
                    m_ctx.progress->AddBytesDone(node.size);
            }
            return step;
        }
        if (rc == EEXIST || rc == ENOTEMPTY) {
            step.status = Status::Raced;
            return step;
        }
        if (rc == ENOENT) {
            step.status = Status::Skipped;
            step.error = ENOENT;
            return step;
        }
        if (rc != EXDEV) {
            step.error = rc;
            return step;
        }
        // Another device: copy the whole item, then remove exactly what was copied.
        if (node.IsDir() && !node.listed) {
            Fd sub(OpenDirAt(sourceDir, node.name.constData()));
            if (!sub.ok()) {
                step.error = errno;
                return step;
            }
            ScanTree(sub.get(), node);
        }
        if (m_ctx.progress && S_ISREG(node.mode))
            m_ctx.progress->AddTotals(0, node.size);
        step = CopyEntry(sourceDir, node, sourcePath, targetDir, targetName, targetPath, depth, replace);
        if (step.status != Status::Done) {
            if (step.created && step.status == Status::Partial) {
                step.status = Status::Failed;
                step.error = ErrNotMoved;
            }
            return step; // the source stays whole
        }
        const int removeErr = RemoveCopied(sourceDir, node);
        if (removeErr) {
            step.status = Status::Failed;
            step.error = removeErr;
        }
        return step;
    }

    // Removes the source entries that were copied (as scanned, and only while each is still the
    // object that was copied); an entry that appeared since keeps its folder.
    int RemoveCopied(int dir, const Node& node) {
        struct stat st;
        if (::fstatat(dir, node.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        if (st.st_dev != node.dev || st.st_ino != node.ino)
            return ErrChanged;
        if (!node.IsDir())
            return ::unlinkat(dir, node.name.constData(), 0) == 0 ? 0 : errno;
        Fd sub(OpenDirAt(dir, node.name.constData()));
        if (!sub.ok())
            return errno;
        int first = 0;
        for (const Node& c : node.children)
            if (const int rc = RemoveCopied(sub.get(), c); rc && !first)
                first = rc;
        sub.Reset();
        if (!first)
            first = RemoveEmptiedDir(dir, node.name.constData());
        return first;
    }

    Step CopyEntry(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                   const QByteArray& targetName, const QString& targetPath, int depth, bool replace) {
        if (S_ISREG(node.mode))
            return CopyFile(sourceDir, node, sourcePath, targetDir, targetName, replace);
        if (S_ISDIR(node.mode))
            return CopyFolder(sourceDir, node, sourcePath, targetDir, targetName, targetPath, depth);
        if (S_ISLNK(node.mode) || S_ISFIFO(node.mode))
            return CopySpecial(sourceDir, node, targetDir, targetName, replace);
        Step step;
        step.status = Status::Failed;
        step.error = ErrSpecialFile;
        return step;
    }

    // Creates a temporary file in targetDir and takes an exclusive flock on it, which is held until
    // the file has its real name (see SweepPartFiles). Returns the descriptor (or -errno) and its
    // name.
    int CreateTemp(int targetDir, QByteArray* name) {
        static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::uniform_int_distribution<int> pick(0, int(sizeof kChars) - 2);
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray n(kTempPrefix);
            for (int i = 0; i < kTempSuffixLength; ++i)
                n.append(kChars[pick(m_random)]);
            const int fd =
                OpenAt(targetDir, n.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600);
            if (fd < 0) {
                if (errno != EEXIST)
                    return -errno;
                continue;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int err = errno;
                if (err == EWOULDBLOCK) {
                    // Another operation's sweep took the new file for a stale one before we could
                    // lock it: it removes it; we take another name.
                    ::close(fd);
                    continue;
                }
                // A file system without locks: the file is written unlocked (a sweep never
                // removes a file it cannot lock).
            } else {
                struct stat opened, named;
                if (::fstat(fd, &opened) != 0 ||
                    ::fstatat(targetDir, n.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
                    opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
                    ::close(fd); // swept away between its creation and our lock
                    continue;
                }
            }
            *name = n;
            return fd;
        }
        return -EEXIST;
    }

    // Copies length bytes (to the end when length < 0) from offset at of in to the same offset of
    // out, in chunks; 0, an errno, or ECANCELED. kernelCopy turns false for good once the kernel
    // refuses copy_file_range between these two files.
    int CopySpan(int in, int out, off_t at, off_t length, bool& kernelCopy, std::int64_t& done,
                 const QString& sourcePath) {
        off_t inPos = at, outPos = at;
        while (length != 0) {
            if (Stopped())
                return ECANCELED;
            const std::size_t want =
                length < 0 ? kChunk : std::size_t(std::min<off_t>(length, off_t(kChunk)));
            ssize_t n;
            if (kernelCopy) {
                n = ::copy_file_range(in, &inPos, out, &outPos, want, 0);
                // The offsets are ours, so read/write can take over at any point.
                if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                              errno == EBADF)) {
                    kernelCopy = false;
                    continue;
                }
            } else {
                if (m_buffer.empty())
                    m_buffer.resize(kBuffer);
                n = ::pread(in, m_buffer.data(), std::min(want, m_buffer.size()), inPos);
                if (n > 0) {
                    ssize_t written = 0;
                    while (written < n) {
                        const ssize_t w = ::pwrite(out, m_buffer.data() + written, std::size_t(n - written),
                                                   outPos + written);
                        if (w < 0 && errno == EINTR)
                            continue;
                        if (w <= 0)
                            return w < 0 ? errno : EIO;
                        written += w;
                    }
                    inPos += n;
                    outPos += n;
                }
            }
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (n == 0) {
                // The end of the file (it may have shrunk meanwhile). Some file systems report
                // an end to copy_file_range where a read finds data: a read has the last word.
                char probe;
                if (kernelCopy && ::pread(in, &probe, 1, inPos) == 1) {
                    kernelCopy = false;
                    continue;
                }
                return 0;
            }
            done += n;
            if (length > 0)
                length -= n;
            if (m_ctx.progress)
                m_ctx.progress->AddBytesDone(n);
            if (m_ctx.hooks && m_ctx.hooks->afterChunk)
                m_ctx.hooks->afterChunk(sourcePath, done);
        }
        return 0;
    }

    // Copies the data of in to out; 0, an errno, or ECANCELED. A file with holes (fewer blocks than
    // its size needs) keeps them: only its data extents are copied (SEEK_DATA/SEEK_HOLE), and the
    // holes are left unwritten, as cp does, so a sparse disk image stays small.
    int CopyData(int in, int out, const QString& sourcePath, const struct stat& st) {
        bool kernelCopy = true;
        std::int64_t done = 0;
        const bool sparse = S_ISREG(st.st_mode) && st.st_size > 0 && off_t(st.st_blocks) * 512 < st.st_size;
        if (!sparse)
            return CopySpan(in, out, 0, -1, kernelCopy, done, sourcePath);
        off_t pos = 0;
        while (true) {
            if (Stopped())
                return ECANCELED;
            const off_t data = ::lseek(in, pos, SEEK_DATA);
            if (data < 0) {
                if (errno == ENXIO)
                    break;                       // only a hole up to the end
                if (errno == EINVAL && pos == 0) // no hole detection: copy it all
                    return CopySpan(in, out, 0, -1, kernelCopy, done, sourcePath);
                return errno;
            }
            const off_t hole = ::lseek(in, data, SEEK_HOLE);
            if (hole < 0)
                return errno;
            if (m_ctx.progress && data > pos)
                m_ctx.progress->AddBytesDone(data - pos); // a hole counts as done
            done += data - pos;
            if (const int err = CopySpan(in, out, data, hole - data, kernelCopy, done, sourcePath))
                return err;
            pos = hole;
        }
        // The end: the file's size now (it may have changed since the fstat), holes included.
        const off_t size = ::lseek(in, 0, SEEK_END);
        if (size < 0)
            return errno;
        if (m_ctx.progress && size > pos)
            m_ctx.progress->AddBytesDone(size - pos);
        return ::ftruncate(out, size) == 0 ? 0 : errno;
    }

    Step CopyFile(int sourceDir, const Node& node, const QString& sourcePath, int targetDir,
                  const QByteArray& targetName, bool replace) {
        Step step;
        Fd in(OpenAt(sourceDir, node.name.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
        if (!in.ok()) {
            step.error = errno;
            if (step.error == ENOENT || step.error == ELOOP) { // vanished, or now a symlink
                step.status = Status::Skipped;
                step.error = step.error == ENOENT ? ENOENT : ErrChanged;
            }
            return step;
        }
        struct stat st;
        if (::fstat(in.get(), &st) != 0) {
            step.error = errno;
            return step;
        }
        if (!S_ISREG(st.st_mode)) {
            step.status = Status::Skipped;
            step.error = ErrChanged;
            return step;
        }
        QByteArray temp;
        const int outFd = CreateTemp(targetDir, &temp);
        if (outFd < 0) {
            step.error = -outFd;
            return step;
        }
        Fd out(outFd);
        auto dropTemp = [&] {
            out.Reset();
            ::unlinkat(targetDir, temp.constData(), 0);
        };
        int err = CopyData(in.get(), out.get(), sourcePath, st);
        if (!err) {
            // Set-id bits are not kept: the copy belongs to whoever copies.
            if (::fchmod(out.get(), st.st_mode & 01777) != 0)
                err = errno;
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            if (!err && ::futimens(out.get(), times) != 0)
                err = errno;
        }
        struct stat made {};
        if (!err && ::fstat(out.get(), &made) != 0)
            err = errno;
        // A second descriptor keeps the lock until the rename: the first one is closed before it
        // to learn of late write errors (a network file system reports them there).
        Fd lockHolder;
        if (!err) {
            lockHolder = Fd(::fcntl(out.get(), F_DUPFD_CLOEXEC, 0));
            err = out.Close();
        }
        if (err) {
            dropTemp();
            step.error = err;
            step.status = err == ECANCELED ? Status::Cancelled : Status::Failed;
            return step;
        }
        const int rc =
            replace
                ? (::renameat(targetDir, temp.constData(), targetDir, targetName.constData()) == 0 ? 0
                                                                                                   : errno)
                : RenameAtNoReplace(targetDir, temp.constData(), targetDir, targetName.constData());
        lockHolder.Reset();
        if (rc) {
            ::unlinkat(targetDir, temp.constData(), 0);
            step.status = rc == EEXIST ? Status::Raced : Status::Failed;
            step.error = rc;
            return step;
        }
        if (m_ctx.progress)
            m_ctx.progress->AddItemsDone(1);
        step.status = Status::Done;
        step.created = true;
        step.id = IdentityOf(made, true);
        return step;
    }

    // A symlink (copied as a symlink) or a FIFO (made anew). With replace it is made under a
    // temporary name and renamed over the old item.
    Step CopySpecial(int sourceDir, const Node& node, int targetDir, const QByteArray& targetName,
                     bool replace) {
        Step step;
        QByteArray linkTarget;
        if (S_ISLNK(node.mode)) {
            linkTarget.resize(qsizetype(std::max<off_t>(node.size, 255)) + 1);
            while (true) {
                const ssize_t n = ::readlinkat(sourceDir, node.name.constData(), linkTarget.data(),
                                               std::size_t(linkTarget.size()));
                if (n < 0) {
                    step.error = errno;
                    if (step.error == ENOENT || step.error == EINVAL) {
                        step.status = Status::Skipped;
                        step.error = step.error == ENOENT ? ENOENT : ErrChanged;
                    }
                    return step;
                }
                if (n < linkTarget.size()) {
                    linkTarget.truncate(n);
                    break;
                }
                linkTarget.resize(linkTarget.size() * 2);
            }
        }
        auto makeAt = [&](const char* name) {
            if (S_ISLNK(node.mode))
                return ::symlinkat(linkTarget.constData(), targetDir, name) == 0 ? 0 : errno;
            return ::mkfifoat(targetDir, name, node.mode & 01777) == 0 ? 0 : errno;
        };
        QByteArray made = targetName;
        if (replace) {
            int rc = EEXIST;
            std::uniform_int_distribution<int> pick(0, 25);
            for (int attempt = 0; attempt < 100 && rc == EEXIST; ++attempt) {
                made = kTempPrefix;
                for (int i = 0; i < 6; ++i)
                    made.append(char('a' + pick(m_random)));
                rc = makeAt(made.constData());
            }
            if (rc) {
                step.error = rc;
                return step;
            }
        } else if (const int rc = makeAt(made.constData())) {
            step.status = rc == EEXIST ? Status::Raced : Status::Failed;
            step.error = rc;
            return step;
        }
        const struct timespec times[2] = {node.atime, node.mtime};
        ::utimensat(targetDir, made.constData(), times, AT_SYMLINK_NOFOLLOW);
        if (replace && ::renameat(targetDir, made.constData(), targetDir, targetName.constData()) != 0) {
            step.error = errno;
            ::unlinkat(targetDir, made.constData(), 0);
            return step;
        }
        struct stat st;
        if (::fstatat(targetDir, targetName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            step.id = IdentityOf(st, true);
        if (m_ctx.progress)
            m_ctx.progress->AddItemsDone(1);
        step.status = Status::Done;
        step.created = true;
        return step;
    }

    Step CopyFolder(int sourceDir, Node& node, const QString& sourcePath, int targetDir,
                    const QByteArray& targetName, const QString& targetPath, int depth) {
        Step step;
        Fd src(OpenDirAt(sourceDir, node.name.constData()));
        if (!src.ok()) {
            step.error = errno;
            if (step.error == ENOENT || step.error == ELOOP || step.error == ENOTDIR) {
                step.status = Status::Skipped;
                step.error = step.error == ENOENT ? ENOENT : ErrChanged;
            }
            return step;
        }
        List(src.get(), node);
        if (node.listError) {
            step.error = node.listError;
            node.listed = false; // a retry lists again
            node.children.clear();
            return step;
        }
        // 0700 while it fills, so that a read-only source folder can still be copied into.
        if (::mkdirat(targetDir, targetName.constData(), 0700) != 0) {
            step.error = errno;
            step.status = step.error == EEXIST ? Status::Raced : Status::Failed;
            return step;
        }
        step.created = true;
        Fd dst(OpenDirAt(targetDir, targetName.constData()));
        if (!dst.ok()) {
            step.error = errno;
            return step;
        }
        if (m_ctx.progress)
            m_ctx.progress->AddItemsDone(1);
        bool complete = true;
        bool cancelled = false;
        for (Node& child : node.children) {
            if (Stopped()) {
                cancelled = true;
                break;
            }
            const QString childName = PathCodec::Decode(child.name);
            const Status st =
                Place(src.get(), child, fs::Join(sourcePath, childName), dst.get(), targetPath, child.name,
                      fs::Join(targetPath, childName), depth + 1, false, nullptr, false);
            if (st != Status::Done)
                complete = false;
            if (st == Status::Cancelled) {
                cancelled = true;
                break;
            }
        }
        ::fchmod(dst.get(), node.mode & 01777);
        const struct timespec times[2] = {node.atime, node.mtime};
        ::futimens(dst.get(), times);
        struct stat made;
        if (::fstat(dst.get(), &made) == 0)
            step.id = IdentityOf(made, true);
        step.status = cancelled ? Status::Cancelled : complete ? Status::Done : Status::Partial;
        return step;
    }

    // ---- delete -------------------------------------------------------------------------------

    void RunDelete() {
        const bool toTrash = m_req.Has(FOF_ALLOWUNDO);
        if (m_req.sources.isEmpty())
            return;
        if (!m_req.Has(FOF_NOCONFIRMATION) && m_ctx.ui) {
            FileOpQuestion q;
            q.kind = FileOpQuestion::ConfirmDelete;
            q.path = m_req.sources.first();
            q.count = int(m_req.sources.size());
            q.permanent = !toTrash;
            if (Ask(q) != FileOpAnswer::Yes) {
                m_cancelled = true;
                return;
            }
        }
        if (m_ctx.progress)
            m_ctx.progress->AddTotals(m_req.sources.size(), 0);
        for (int i = 0; i < m_req.sources.size(); ++i) {
            if (Stopped())
                break;
            const QString path = Tidy(m_req.sources.at(i));
            Current(path);
            if (!UsablePath(path)) {
                Report(path, QString(), Outcome::Failed, ErrBadPath, 0);
                continue;
            }
            m_res.changedFolders.append(fs::Parent(path));
            if (std::size_t(i) < m_req.expect.size() && m_req.expect[std::size_t(i)].valid) {
                struct stat st;
                if (::lstat(PathCodec::Encode(path).constData(), &st) != 0 ||
                    !Matches(m_req.expect[std::size_t(i)], st)) {
                    Report(path, QString(), Outcome::Skipped, ErrChanged, 0);
                    continue;
                }
            }
            if (toTrash)
                TrashOne(path);
            else
                DeleteOne(path);
        }
    }

    void TrashOne(const QString& path) {
        while (true) {
            const auto before = fs::LStat(path);
            if (!before) {
                Report(path, QString(), Outcome::Failed, errno ? errno : ENOENT, 0);
                return;
            }
            trash::Entry entry;
            int err = 0;
            const trash::Result r = trash::MoveToTrash(path, &entry, &err);
            if (r == trash::Result::Ok) {
                ItemIdentity id;
                if (const auto st = fs::LStat(entry.filesPath)) {
                    id.dev = st->dev;
                    id.ino = st->ino;
                    id.size = st->size;
                    id.mtime = st->mtime;
                    id.valid = true;
                }
                Report(path, entry.filesPath, Outcome::Trashed, 0, 0, false, id);
                m_res.changedFolders.append(fs::Parent(entry.filesPath)); // a pane on the trash follows
                if (m_ctx.progress)
                    m_ctx.progress->AddItemsDone(1);
                return;
            }
            if (r == trash::Result::NoTrash) {
                // No trash on this volume: ask before deleting for good (never copy it across
                // devices into the home trash).
                FileOpAnswer a = FileOpAnswer::No;
                if (m_forGoodAll)
                    a = FileOpAnswer::Yes;
                else if (!m_skipForGoodAll && m_ctx.ui) {
                    FileOpQuestion q;
                    q.kind = FileOpQuestion::DeletePermanently;
                    q.path = path;
                    q.moreToCome = m_req.sources.size() > 1;
                    a = Ask(q);
                }
                if (a == FileOpAnswer::YesToAll)
                    m_forGoodAll = true;
                if (a == FileOpAnswer::NoToAll)
                    m_skipForGoodAll = true;
                if (a == FileOpAnswer::Yes || a == FileOpAnswer::YesToAll) {
                    DeleteOne(path);
                } else if (a == FileOpAnswer::No || a == FileOpAnswer::NoToAll) {
                    Report(path, QString(), Outcome::Skipped, ErrNoTrash, 0);
                } else {
                    m_cancelled = true;
                    Report(path, QString(), Outcome::Skipped, ECANCELED, 0);
                }
                return;
            }
            if (!err)
                err = EIO;
            const Action a = OnError(path, err);
            if (a == Action::Retry)
                continue;
            Report(path, QString(), a == Action::Cancel ? Outcome::Skipped : Outcome::Failed, err, 0);
            MarkAnswered();
            return;
        }
    }

    void DeleteOne(const QString& path) {
        while (true) {
            Fd parent = OpenDirPath(fs::Parent(path));
            int err = parent.ok() ? 0 : errno;
            if (!err)
                err = RemoveAt(parent.get(), PathCodec::Encode(fs::FileName(path)).constData(), m_stop);
            if (!err) {
                Report(path, QString(), Outcome::Deleted, 0, 0);
                return;
            }
            if (err == ECANCELED) {
                Report(path, QString(), Outcome::Skipped, ECANCELED, 0);
                return;
            }
            const Action a = OnError(path, err);
            if (a == Action::Retry)
                continue;
            Report(path, QString(), a == Action::Cancel ? Outcome::Skipped : Outcome::Failed, err, 0);
            MarkAnswered();
            return;
        }
    }

    // ---- rename -------------------------------------------------------------------------------

    void RunRename() {
        if (m_req.sources.size() > 1) {
            RunRenameSet();
            return;
        }
        const QString from = m_req.sources.isEmpty() ? QString() : Tidy(m_req.sources.first());
        const QString to = m_req.dests.isEmpty() ? QString() : Tidy(m_req.dests.first());
        if (!UsablePath(from) || !UsablePath(to) || m_req.sources.size() != 1) {
            Report(from, to, Outcome::Failed, ErrBadPath, 0);
            return;
        }
        Current(from);
        m_res.changedFolders.append(fs::Parent(from));
        m_res.changedFolders.append(fs::Parent(to));
        if (!m_req.expect.empty() && m_req.expect.front().valid) {
            struct stat st;
            if (::lstat(PathCodec::Encode(from).constData(), &st) != 0 ||
                !Matches(m_req.expect.front(), st)) {
                Report(from, to, Outcome::Skipped, ErrChanged, 0);
                return;
            }
        }
        while (true) {
            int rc = fs::RenameNoReplace(from, to);
            if (rc == EEXIST) {
                // A case-only rename on a file system that ignores case finds the item itself.
                const auto a = fs::LStat(from), b = fs::LStat(to);
                if (a && b && a->dev == b->dev && a->ino == b->ino)
                    rc = ::rename(PathCodec::Encode(from).constData(), PathCodec::Encode(to).constData()) == 0
                             ? 0
                             : errno;
            }
            if (rc == 0) {
                ItemIdentity id;
                struct stat st;
                if (::lstat(PathCodec::Encode(to).constData(), &st) == 0)
                    id = IdentityOf(st, false);
                Report(from, to, Outcome::Created, 0, 0, false, id);
                return;
            }
            const Action a = OnError(from, rc);
            if (a == Action::Retry)
                continue;
            Report(from, to, a == Action::Cancel ? Outcome::Skipped : Outcome::Failed, rc, 0);
            MarkAnswered();
            return;
        }
    }

    // Several renames at once (the undo of a batch rename): each sources[i] gets dests[i], in
    // order, items in the way of a later rename moved aside first, nothing ever replaced.
    void RunRenameSet() {
        std::vector<RenamePair> pairs;
        const int n = int(m_req.sources.size());
        if (m_req.dests.size() != n) {
            for (const QString& s : m_req.sources)
                Report(s, QString(), Outcome::Failed, ErrBadPath, 0);
            return;
        }
        for (int i = 0; i < n; ++i) {
            RenamePair p{Tidy(m_req.sources.at(i)), Tidy(m_req.dests.at(i)), {}};
            if (std::size_t(i) < m_req.expect.size())
                p.expect = m_req.expect[std::size_t(i)];
            m_res.changedFolders.append(fs::Parent(p.from));
            m_res.changedFolders.append(fs::Parent(p.to));
            pairs.push_back(std::move(p));
        }
        if (m_ctx.progress)
            m_ctx.progress->AddTotals(n, 0);
        RenameSetOptions options;
        options.asideText = QStringLiteral("[원본] ");
        options.stop = m_ctx.stop;
        options.onPair = [this, &pairs](int i) {
            Current(pairs[std::size_t(i)].from);
            if (m_ctx.progress && i > 0)
                m_ctx.progress->AddItemsDone(1); // the pair before this one is behind us
        };
        const RenameSetResult set = RenameSet(pairs, options);
        for (int i = 0; i < n; ++i) {
            const QString& from = set.sources.at(i);
            const QString& to = pairs[std::size_t(i)].to;
            switch (set.outcomes[std::size_t(i)]) {
            case RenamePairOutcome::Done: {
                ItemIdentity id;
                struct stat st;
                if (::lstat(PathCodec::Encode(to).constData(), &st) == 0)
                    id = IdentityOf(st, false);
                Report(from, to, Outcome::Created, 0, 0, false, id);
                break;
            }
            case RenamePairOutcome::Unchanged:
                break;
            case RenamePairOutcome::Failed:
                Report(from, to, Outcome::Failed, set.errors[std::size_t(i)], 0);
                break;
            case RenamePairOutcome::Skipped:
                Report(from, to, Outcome::Skipped, ErrChanged, 0);
                break;
            case RenamePairOutcome::NotReached:
                Report(from, to, Outcome::Skipped, ECANCELED, 0);
                break;
            }
        }
        if (m_ctx.progress)
            m_ctx.progress->AddItemsDone(set.reached > 0 ? 1 : 0);
    }
};

} // namespace

FileOpResult CFileOperation::Run(const FileOpRequest& request, FileOpContext& context) {
    Engine engine(request, context);
    return engine.Run();
}

int RemoveTree(const QString& path) {
    const Fd parent = OpenDirPath(fs::Parent(path));
    if (!parent.ok())
        return errno;
    const Stop none;
    return RemoveAt(parent.get(), PathCodec::Encode(fs::FileName(path)).constData(), none);
}

std::int64_t ToFileTime(const FileTime& time) {
    // 11644473600 s lie between 1601-01-01 and 1970-01-01; a file time counts 100 ns steps, which
    // reach to the year 30828. Beyond either end it saturates.
    std::int64_t sec = 0;
    std::int64_t steps = 0;
    std::int64_t out = 0;
    if (__builtin_add_overflow(time.sec, std::int64_t(11644473600LL), &sec) ||
        __builtin_mul_overflow(sec, std::int64_t(10000000), &steps) ||
        __builtin_add_overflow(steps, std::int64_t(time.nsec / 100), &out))
        return time.sec < 0 ? std::numeric_limits<std::int64_t>::min()
                            : std::numeric_limits<std::int64_t>::max();
    return out;
}

} // namespace fileop
