/*
 * Resolves a program name to a path by text and PATH search, and separately classifies a path by
 * permission and first bytes; a name holding "/" comes back unchecked, so a result here need not
 * exist or be runnable.
 */
#include "ProgramLookup.h"

#include "Fs.h"
#include "PathCodec.h"
#include "base/Process.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace launcher {

QString FindProgram(const QString& program) {
    if (program.isEmpty())
        return {};
    if (program.contains(u'/')) {
        if (fs::IsAbsolute(program))
            return program;
        // Made absolute here, against our own folder: the program runs in another one.
        char* cwd = ::getcwd(nullptr, 0);
        if (!cwd)
            return {};
        const QString dir = PathCodec::Decode(QByteArray(cwd));
        ::free(cwd);
        return fs::Join(dir, program);
    }
    QByteArray pathVar = qgetenv("PATH");
    // An unset and an empty PATH are treated alike.
    if (pathVar.isEmpty())
        pathVar = "/usr/local/bin:/usr/bin:/bin";
    const QByteArray found = process::FindInPath(PathCodec::Encode(program), pathVar);
    return found.isEmpty() ? QString() : PathCodec::Decode(found);
}

ProgramKind ProgramKindOf(const QString& path) {
    const auto st = fs::StatFollow(path);
    if (!st || st->kind != fs::Kind::File)
        return ProgramKind::None;
    // A readable script without execute permission is None, whatever its first line says.
    if (::access(PathCodec::Encode(path).constData(), X_OK) != 0)
        return ProgramKind::None;
    // The path may have changed since the stat; O_NONBLOCK keeps a FIFO put there from blocking
    // the open.
    const int fd = fs::Open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return ProgramKind::None;
    char head[4] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n == 4 && head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
        return ProgramKind::Binary;
    // Two bytes are enough here, so a file holding just "#!" is a Script, while ELF needs all
    // four.
    if (n >= 2 && head[0] == '#' && head[1] == '!')
        return ProgramKind::Script;
    return ProgramKind::None;
}

bool IsProgramFile(const QString& path) {
    return ProgramKindOf(path) != ProgramKind::None;
}

QString ProgramText(const QString& program) {
    return fs::FileName(program).isEmpty() ? program : fs::FileName(program);
}

} // namespace launcher
