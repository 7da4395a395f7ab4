/*
 * Finds the processes that hold a file, either open or mapped, by walking a /proc tree. The file's
 * device and inode are taken once; then each numeric folder is visited in pid order, its
 * descriptors are compared with them, and its mappings are read only when no descriptor matched.
 * Folders and files below the root are opened relative to descriptors already held. A process that
 * ends during the scan is simply passed over.
 */
#include "WhoUses.h"

#include "platform/PathCodec.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace whouses {

namespace {

// A descriptor that closes itself.
class CFd {
public:
    explicit CFd(int fd = -1) : m_fd(fd) {}
    ~CFd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Two owners would close the same number twice, and the second close could hit a descriptor
    // opened in between.
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QByteArray ReadLinkAt(int dir, const char* name) {
    // The extra bytes leave room for a suffix such as " (deleted)" after a long path. readlinkat
    // writes no terminating zero, so the length it returns is used; an error gives an empty array.
    char buf[PATH_MAX + 32];
    const ssize_t n = ::readlinkat(dir, name, buf, sizeof buf);
    return n > 0 ? QByteArray(buf, n) : QByteArray();
}

QByteArray BaseName(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    // A text with no slash, such as "socket:[123]", comes back whole.
    return slash < 0 ? path : path.mid(slash + 1);
}

// The whole of a small /proc file (maps can be long, comm is short).
bool ReadAt(int dir, const char* name, QByteArray& out) {
    CFd fd(::openat(dir, name, O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    out.clear();
    char buf[65536];
    // Reads until the end because /proc files report a size of 0. A signal only repeats the read;
    // another error returns false, with out holding what came before it.
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        out.append(buf, n);
    }
}

// True when a line of /proc/PID/maps ("addr perms offset MAJ:MIN inode path") maps the file.
bool MapsFile(QByteArrayView line, unsigned major, unsigned minor, ino_t ino) {
    // Skip the address range, the permissions and the offset.
    qsizetype at = 0;
    // For "7f00-7f10 r--p 00000000 08:11 131 /lib/x" at ends on the "0" of "08:11". A line with
    // fewer fields does not match.
    for (int field = 0; field < 3; ++field) {
        at = line.indexOf(' ', at);
        if (at < 0)
            return false;
        ++at;
    }
    const qsizetype devEnd = line.indexOf(' ', at);
    if (devEnd < 0)
        return false;
    // No blank after the inode means that the line ends there, without a path.
    const qsizetype inoEnd = line.indexOf(' ', devEnd + 1);
    const QByteArrayView inoText = line.sliced(devEnd + 1, (inoEnd < 0 ? line.size() : inoEnd) - devEnd - 1);
    bool ok = false;
    // A failed conversion gives 0, so ok must be checked as well as the number.
    if (QByteArray(inoText.data(), inoText.size()).toULongLong(&ok) != ino || !ok)
        return false;
    const QByteArrayView dev = line.sliced(at, devEnd - at);
    const qsizetype colon = dev.indexOf(':');
    if (colon < 0)
        return false;
    bool okMajor = false, okMinor = false;
    // The device numbers are hexadecimal while the inode is decimal: "08:11" is major 8, minor 17.
    const unsigned maj = QByteArray(dev.data(), colon).toUInt(&okMajor, 16);
    const unsigned min = QByteArray(dev.data() + colon + 1, dev.size() - colon - 1).toUInt(&okMinor, 16);
    return okMajor && okMinor && maj == major && min == minor;
}

QString ProgramName(int procDir, const QByteArray& pid) {
    QByteArray exe = ReadLinkAt(procDir, QByteArray(pid + "/exe").constData());
    // Linux adds this suffix of 10 characters when the program's file was removed while it runs;
    // without the cut it would show in the name.
    if (exe.endsWith(" (deleted)"))
        exe.chop(10);
    if (!exe.isEmpty())
        return PathCodec::Decode(BaseName(exe));
    // Reached when the exe link cannot be read or is empty, as for kernel threads. If comm cannot
    // be read either, the name stays empty. trimmed() drops the line end.
    QByteArray comm;
    ReadAt(procDir, QByteArray(pid + "/comm").constData(), comm);
    return PathCodec::Decode(comm.trimmed());
}

} // namespace

Scan FindHolders(const QString& path, const QByteArray& procRoot) {
    Scan scan;
    const QByteArray native = PathCodec::Encode(path);
    struct stat file {};
    // stat follows symlinks, so a path that is a link is searched for by its target.
    if (::stat(native.constData(), &file) != 0)
        return scan;
    scan.fileFound = true;
    char resolved[PATH_MAX];
    // The links in /proc show resolved paths, so the comparison below needs one too. If realpath
    // fails, the path is used as given.
    const QByteArray canonical = ::realpath(native.constData(), resolved) ? QByteArray(resolved) : native;
    const QByteArray name = BaseName(canonical);

    CFd proc(::open(procRoot.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (proc.get() < 0)
        return scan;
    std::vector<int> pids;
    {
        // closedir closes the descriptor its stream was made from. The duplicate keeps proc open
        // for the openat calls below.
        DIR* dir = ::fdopendir(::dup(proc.get()));
        if (!dir)
            return scan;
        while (const dirent* e = ::readdir(dir)) {
            char* end = nullptr;
            const long pid = std::strtol(e->d_name, &end, 10);
            // The whole name must be a positive number: "self" gives 0, and a name like "12x"
            // stops before its end.
            if (pid > 0 && end && *end == '\0')
                pids.push_back(int(pid));
        }
        ::closedir(dir);
    }
    // readdir promises no order; sorting gives the one that Scan states.
    std::sort(pids.begin(), pids.end());

    for (const int pid : pids) {
        const QByteArray pidText = QByteArray::number(pid);
        CFd fdDir(::openat(proc.get(), QByteArray(pidText + "/fd").constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fdDir.get() < 0) {
            if (errno == EACCES || errno == EPERM)
                ++scan.unreadable;
            continue; // ENOENT: the process ended meanwhile
        }
        std::vector<int> held;
        {
            DIR* dir = ::fdopendir(::dup(fdDir.get()));
            if (!dir)
                continue;
            while (const dirent* e = ::readdir(dir)) {
                if (e->d_name[0] == '.')
                    continue;
                const QByteArray link = ReadLinkAt(fdDir.get(), e->d_name);
                // Only what names the file is stat'ed (a deleted file reads "PATH (deleted)").
                if (link != canonical && BaseName(link) != name && !link.startsWith(canonical + " ("))
                    continue;
                struct stat st {};
                // Flag 0 follows the link to what the descriptor holds. Device and inode then
                // decide, so another file of the same name is dropped here.
                if (::fstatat(fdDir.get(), e->d_name, &st, 0) == 0 && st.st_dev == file.st_dev &&
                    st.st_ino == file.st_ino)
                    held.push_back(std::atoi(e->d_name));
            }
            ::closedir(dir);
        }
        std::sort(held.begin(), held.end());
        bool mapped = false;
        // A process therefore gets either rows for its descriptors or one row for its mapping, not
        // both.
        if (held.empty()) {
            QByteArray maps;
            if (ReadAt(proc.get(), QByteArray(pidText + "/maps").constData(), maps)) {
                const unsigned major = ::major(file.st_dev), minor = ::minor(file.st_dev);
                const QByteArrayView all(maps);
                // Takes one line at a time and stops at the first match, since one mapping is
                // enough. A last line without a line end runs to the end of the text.
                for (qsizetype from = 0; from < all.size() && !mapped;) {
                    qsizetype end = all.indexOf('\n', from);
                    if (end < 0)
                        end = all.size();
                    mapped = MapsFile(all.sliced(from, end - from), major, minor, file.st_ino);
                    from = end + 1;
                }
            }
        }
        if (held.empty() && !mapped)
            continue;
        // The name is looked up only for a process that holds the file, once for all its rows.
        const QString program = ProgramName(proc.get(), pidText);
        for (size_t i = 0; i < held.size(); ++i)
            scan.holders.push_back({pid, program, false});
        if (mapped)
            scan.holders.push_back({pid, program, true});
    }
    return scan;
}

} // namespace whouses
