#pragma once

#include "util/ChildProcess.h"
#include "util/RawFiles.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Small file helpers for the checksum tests. Names are native bytes, so that names which are not
// UTF-8 can be made exactly.
namespace checksumtest {

inline bool WriteNative(const QByteArray& path, const QByteArray& data) {
    return testutil::WriteRaw(path, data);
}

inline bool Write(const QString& path, const QByteArray& data) {
    return WriteNative(QFile::encodeName(path), data);
}

inline QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Temporary files the atomic writer may have left behind in a folder.
inline QStringList LeftoverTemporaries(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".orvane-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

using testutil::HasTool;
using testutil::RunTool;
using testutil::ToolRun;

} // namespace checksumtest
