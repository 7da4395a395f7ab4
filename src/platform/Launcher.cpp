#include "Launcher.h"

#include "Fs.h"
#include "PathCodec.h"

#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

namespace launcher {

bool IsProgramFile(const QString& path) {
    const auto st = fs::StatFollow(path);
    if (!st || st->kind != fs::Kind::File)
        return false;
    if (::access(PathCodec::Encode(path).constData(), X_OK) != 0)
        return false;
    const int fd = fs::Open(path, O_RDONLY | O_NOCTTY);
    if (fd < 0)
        return false;
    char head[4] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    return (n >= 2 && head[0] == '#' && head[1] == '!') ||
           (n == 4 && head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F');
}

bool OpenItem(const QString& path, const QString& workingFolder) {
    const QString dir = workingFolder.isEmpty() ? fs::Parent(path) : workingFolder;
    if (IsProgramFile(path))
        return QProcess::startDetached(path, {}, dir);
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path}, dir);
}

bool OpenUrl(const QString& url) {
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url});
}

} // namespace launcher
