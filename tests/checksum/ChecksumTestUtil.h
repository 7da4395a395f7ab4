#pragma once

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Small file helpers for the checksum tests. Names are native bytes, so that names which are not
// UTF-8 can be made exactly.
namespace checksumtest {

inline bool WriteNative(const QByteArray& path, const QByteArray& data) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == ssize_t(data.size());
    return ::close(fd) == 0 && ok;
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

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
};

// Runs an outside tool in a folder; exitCode -1 when it could not be started.
inline ToolRun RunTool(const QString& program, const QStringList& args, const QString& folder) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ToolRun r;
    if (!p.waitForStarted() || !p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAll();
    return r;
}

inline bool HasTool(const QString& name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

} // namespace checksumtest
