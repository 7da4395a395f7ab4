#pragma once

// Files made and read through the raw bytes of their names, which need not be UTF-8 (QFile and
// QTemporaryDir cannot make or remove such names). POSIX and Qt Core only, so that every test
// can use them.
#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testutil {

// Writes data to path (created or truncated) with mode; with truncateTo >= 0 the file is then cut
// or extended to that size (extending writes no blocks: the file is sparse).
inline bool WriteRaw(const QByteArray& path, const QByteArray& data, mode_t mode = 0644,
                     qint64 truncateTo = -1) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, data.constData(), size_t(data.size())) == ssize_t(data.size());
    if (truncateTo >= 0)
        ok = ok && ::ftruncate(fd, truncateTo) == 0;
    ok = ::fchmod(fd, mode) == 0 && ok; // the mode as given, whatever the umask
    return ::close(fd) == 0 && ok;
}

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray ReadRaw(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    QByteArray data;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        data.append(buffer, n);
    ::close(fd);
    return n < 0 ? QByteArray("<missing>") : data;
}

inline bool MakeDirRaw(const QByteArray& path, mode_t mode = 0755) {
    return ::mkdir(path.constData(), mode) == 0;
}

// Removes a tree, depth first and never following a link; false when anything stayed.
inline bool RemoveTreeRaw(const QByteArray& path) {
    static thread_local bool failed;
    failed = false;
    const int rc = ::nftw(
        path.constData(),
        [](const char* name, const struct stat*, int, struct FTW*) {
            if (::remove(name) != 0 && errno != ENOENT)
                failed = true;
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
    return rc == 0 && !failed;
}

} // namespace testutil
