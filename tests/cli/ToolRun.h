#pragma once

#include <QByteArray>
#include <QList>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program with arguments given as raw bytes (QProcess would turn bytes that are not UTF-8
// into "?"), in a working folder, with standard output and error caught separately.
namespace tooltest {

struct Result {
    int code = -1; // exit status, or -1 when it did not exit normally (a crash, a signal)
    QByteArray out;
    QByteArray err;
    QList<QByteArray> OutLines() const {
        QList<QByteArray> lines = out.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // Fields of --null output: every field ends with a NUL.
    QList<QByteArray> OutFields() const {
        QList<QByteArray> fields = out.split('\0');
        if (!fields.isEmpty() && fields.last().isEmpty())
            fields.removeLast();
        return fields;
    }
};

inline Result Run(const QList<QByteArray>& argv, const QByteArray& folder) {
    Result r;
    QTemporaryFile outFile, errFile;
    if (!outFile.open() || !errFile.open() || argv.isEmpty())
        return r;
    const pid_t pid = ::fork();
    if (pid < 0)
        return r;
    if (pid == 0) {
        if (::chdir(folder.constData()) != 0)
            ::_exit(126);
        ::dup2(outFile.handle(), 1);
        ::dup2(errFile.handle(), 2);
        std::vector<char*> args;
        for (const QByteArray& a : argv)
            args.push_back(const_cast<char*>(a.constData()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outFile.seek(0);
    errFile.seek(0);
    r.out = outFile.readAll();
    r.err = errFile.readAll();
    return r;
}

// orvane-tool itself, with its subcommand and arguments.
inline Result Tool(const QList<QByteArray>& args, const QByteArray& folder) {
    return Run(QList<QByteArray>{QByteArrayLiteral(ORVANE_TOOL)} + args, folder);
}

} // namespace tooltest
