#pragma once

// Helpers of the launcher tests: files made through the raw bytes of their names (which need not
// be UTF-8), fake Orvane programs that leave a mark, and removal of such trees.
#include <QByteArray>
#include <QList>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace launchertest {

inline bool WriteFile(const QByteArray& path, const QByteArray& data, mode_t mode = 0644) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    return ::fchmod(fd, mode) == 0 && ::close(fd) == 0 && ok;
}

inline bool MakeDir(const QByteArray& path) {
    return ::mkdir(path.constData(), 0755) == 0;
}

// A fake Orvane: appends its own path ($0), then the count of its arguments, each ended by a zero
// byte, to the marker file, so that a test sees which program started, how often, and how.
inline bool WriteFakeOrvane(const QByteArray& path, const QByteArray& marker) {
    return WriteFile(path, "#!/bin/sh\nprintf '%s\\0%s\\0' \"$0\" \"$#\" >> '" + marker + "'\n", 0755);
}

// The program paths the fake Orvanes wrote, one per start.
inline QList<QByteArray> Starts(const QByteArray& marker) {
    QList<QByteArray> starts;
    const int fd = ::open(marker.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return starts;
    QByteArray data;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        data.append(buffer, n);
    ::close(fd);
    const QList<QByteArray> fields = data.split('\0');
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
        starts.append(fields[i]);
    return starts;
}

// Removes a tree whose names may not be UTF-8 (QTemporaryDir cannot).
inline void RemoveTree(const QByteArray& path) {
    ::nftw(
        path.constData(),
        [](const char* name, const struct stat*, int, struct FTW*) { return ::remove(name) == 0 ? 0 : 0; },
        16, FTW_DEPTH | FTW_PHYS);
}

} // namespace launchertest
