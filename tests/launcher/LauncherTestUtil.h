#pragma once

// Helpers of the launcher tests: files made through the raw bytes of their names (which need not
// be UTF-8), fake Orvane programs that leave a mark, and removal of such trees.
#include "util/RawFiles.h"

#include <QByteArray>
#include <QList>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace launchertest {

inline bool WriteFile(const QByteArray& path, const QByteArray& data, mode_t mode = 0644) {
    return testutil::WriteRaw(path, data, mode);
}

inline bool MakeDir(const QByteArray& path) {
    return testutil::MakeDirRaw(path);
}

// A fake Orvane: appends its own path ($0), then the count of its arguments, each ended by a zero
// byte, to the marker file, so that a test sees which program started, how often, and how.
inline bool WriteFakeOrvane(const QByteArray& path, const QByteArray& marker) {
    return WriteFile(path, "#!/bin/sh\nprintf '%s\\0%s\\0' \"$0\" \"$#\" >> '" + marker + "'\n", 0755);
}

// The program paths the fake Orvanes wrote, one per start.
inline QList<QByteArray> Starts(const QByteArray& marker) {
    QList<QByteArray> starts;
    const QByteArray data = testutil::ReadRaw(marker);
    if (data == "<missing>")
        return starts;
    const QList<QByteArray> fields = data.split('\0');
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
        starts.append(fields[i]);
    return starts;
}

// Removes a tree whose names may not be UTF-8 (QTemporaryDir cannot).
inline void RemoveTree(const QByteArray& path) {
    testutil::RemoveTreeRaw(path);
}

} // namespace launchertest
