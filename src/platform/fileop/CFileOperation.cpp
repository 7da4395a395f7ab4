/*
 * Sends a request to the work for its kind and collects the outcome of the items in one shared
 * result, which is moved out at the end, so an engine serves a single run. List and ScanTree build
 * a tree of nodes through open folders; the copy code works from that tree and from the identity
 * checks here. The functions at the end work without an engine.
 */
#include "CFileOperation.h"

#include "FileOpEngine.h"
#include "platform/Fs.h"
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

namespace fileop {

namespace detail {

FileOpResult Engine::Run() {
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
        // An unknown kind touches nothing: each source is reported as failed with EINVAL.
        for (const QString& s : m_req.sources)
            Report(s, QString(), Outcome::Failed, EINVAL, 0);
        break;
    }
    if (Stopped())
        m_res.cancelled = true;
    if (m_ctx.progress)
        m_ctx.progress->SetFinished();
    // Folders are appended once per item, so ten files copied into one folder have put it here ten
    // times.
    m_res.changedFolders.removeDuplicates();
    return std::move(m_res);
}

void Engine::SweepOnce(int dirFd) {
    struct stat st;
    // Device and inode name the folder, so two paths to the same folder lead to one sweep.
    // insert() says whether the pair was new.
    if (::fstat(dirFd, &st) == 0 && m_swept.insert({st.st_dev, st.st_ino}).second)
        SweepPartFiles(dirFd);
}

std::size_t Engine::Report(const QString& source, const QString& target, Outcome o, int error, int depth,
                           bool incomplete, const ItemIdentity& id) {
    ItemResult r;
    r.source = source;
    r.target = target;
    r.outcome = o;
    r.error = error;
    r.depth = depth;
    r.incomplete = incomplete;
    r.made = id;
    m_res.items.push_back(std::move(r));
    // The index stays valid while the vector grows; a reference to the item would not.
    return m_res.items.size() - 1;
}

void Engine::Current(const QString& path) {
    if (m_ctx.progress)
        m_ctx.progress->SetCurrent(path);
}

void Engine::List(int dirFd, Node& n) {
    if (n.listed)
        return;
    // Set before reading, so a failed listing is kept with its error and not repeated unless a
    // caller clears the flag, as CopyFolder does for a retry.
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

// Counts the entries below n, not n itself. A folder with three files of 10 bytes and one
// subfolder adds 4 items and 30 bytes, then the subfolder adds its own entries. One descriptor per
// level stays open during the descent.
void Engine::ScanTree(int dirFd, Node& n) {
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
            // Marked as listed so that the error kept here reaches CopyFolder instead of an empty
            // folder.
            c.listed = true;
            c.listError = errno;
            continue;
        }
        ScanTree(sub.get(), c);
    }
}

// Climbs from the folder by ".." and compares device and inode, so symlinks in the path make no
// difference. For /a and a start in /a/b/c it looks at c, b, then a, which matches. The start
// folder itself counts as inside.
bool Engine::IsInside(int dirFd, dev_t dev, ino_t ino) {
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

QString Engine::Tidy(QString path) {
    // "/a/b//" becomes "/a/b", while "/" alone stays.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

bool Engine::UsablePath(const QString& path) {
    // A zero character would end the name early once it is passed to a system call as a C string.
    return fs::IsAbsolute(path) && !fs::FileName(path).isEmpty() && !path.contains(QChar(0));
}

bool Engine::ExpectationFails(int i, int dir, const QByteArray& name) {
    // The list may be shorter than the sources; an item without a valid expectation passes.
    if (std::size_t(i) >= m_req.expect.size() || !m_req.expect[std::size_t(i)].valid)
        return false;
    struct stat st;
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return true;
    return !Matches(m_req.expect[std::size_t(i)], st);
}

} // namespace detail

FileOpResult CFileOperation::Run(const FileOpRequest& request, FileOpContext& context) {
    detail::Engine engine(request, context);
    return engine.Run();
}

int RemoveTree(const QString& path) {
    const detail::Fd parent = detail::OpenDirPath(fs::Parent(path));
    if (!parent.ok())
        return errno;
    const detail::Stop none;
    return detail::RemoveAt(parent.get(), PathCodec::Encode(fs::FileName(path)).constData(), none);
}

int SweepStalePartFiles(const QString& folder) {
    const detail::Fd dir = detail::OpenDirPath(folder);
    return dir.ok() ? detail::SweepPartFiles(dir.get()) : 0;
}

std::int64_t ToFileTime(const FileTime& time) {
    // 11644473600 s lie between 1601-01-01 and 1970-01-01; a file time counts 100 ns steps, which
    // reach to the year 30828. Beyond either end it saturates.
    std::int64_t sec = 0;
    std::int64_t steps = 0;
    std::int64_t out = 0;
    // One second and 250 ns after 1970 gives 11644473601 * 10000000 + 2 = 116444736010000002; the
    // odd 50 ns are dropped. An overflow at any step ends the chain, and the sign of the seconds
    // chooses the end to saturate at.
    if (__builtin_add_overflow(time.sec, std::int64_t(11644473600LL), &sec) ||
        __builtin_mul_overflow(sec, std::int64_t(10000000), &steps) ||
        __builtin_add_overflow(steps, std::int64_t(time.nsec / 100), &out))
        return time.sec < 0 ? std::numeric_limits<std::int64_t>::min()
                            : std::numeric_limits<std::int64_t>::max();
    return out;
}

} // namespace fileop
