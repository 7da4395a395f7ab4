/*
 * Looks up executables in a PATH-like list and starts them with fork and execve. Start prepares
 * the arguments and a pipe, forks, and lets the child set up its session, signals, descriptors and
 * folder before the exec. The parent then reads the pipe: end of file means the program is
 * running, an errno means it is not.
 */
#include "Process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace process {

// "/opt/a//" is cut to "/opt/a", and "/" to nothing, so that adding the slash gives "/opt/a/name"
// and "/name".
QByteArray PathIn(QByteArray folder, QByteArrayView name) {
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    if (folder == "/")
        folder.clear();
    folder += '/';
    folder += name;
    return folder;
}

// The file type is tested too, because folders usually carry execute permission and would pass
// access alone.
bool IsExecutableFile(const QByteArray& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.constData(), X_OK) == 0;
}

QByteArray FindInPath(QByteArrayView name, QByteArrayView pathList) {
    if (name.isEmpty())
        return {};
    for (const QByteArray& folder : pathList.toByteArray().split(':')) {
        if (!folder.startsWith('/'))
            continue;
        const QByteArray candidate = PathIn(folder, name);
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}

pid_t Start(const QByteArray& file, const QByteArrayList& argv, const QByteArray& folder, StartMode mode,
            int* error) {
    // Everything the child needs is made before the fork: it may not allocate.
    std::vector<char*> args;
    // The pointers borrow the bytes of argv, which must stay unchanged until the fork; execve
    // needs the closing null pointer.
    args.reserve(std::size_t(argv.size()) + 1);
    for (const QByteArray& a : argv)
        args.push_back(const_cast<char*>(a.constData())); // execve does not write them
    args.push_back(nullptr);
    const bool detach = mode == StartMode::Detached;

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        *error = errno;
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        *error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        ::close(report[0]);
        ::setsid();
        if (detach) {
            // The middle child exits at once, so the parent's waitpid is short and the grandchild
            // carries on to the exec.
            const pid_t grandchild = ::fork();
            if (grandchild != 0) {
                if (grandchild < 0) {
                    const int e = errno;
                    [[maybe_unused]] const ssize_t n = ::write(report[1], &e, sizeof e);
                }
                ::_exit(grandchild < 0 ? 1 : 0);
            }
        }
        // The signal mask survives an exec, so signals blocked in the calling thread would stay
        // blocked in the program.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // A handler is undone by exec anyway; an ignored signal would stay ignored in the program.
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD})
            ::sigaction(sig, &dfl, nullptr);
        // None of our descriptors (locks, sockets, inotify, the display connection) goes along;
        // the report pipe stays open until the exec.
        ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
        int e = 0;
        // The folder is changed first, so a relative file is resolved against the new folder.
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0) {
            e = errno;
        } else {
            ::execve(file.constData(), args.data(), environ);
            // Reached only when execve failed, since on success it does not return.
            e = errno;
        }
        [[maybe_unused]] const ssize_t n = ::write(report[1], &e, sizeof e);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    if (detach)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    int childError = 0;
    ssize_t n;
    // Blocks until the child side writes or closes its end; our own copy had to be closed first,
    // or end of file would never come.
    do {
        n = ::read(report[0], &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // In Child mode the failed child is reaped here, because the caller gets -1 and no pid to wait
    // for.
    if (n == ssize_t(sizeof childError)) {
        if (!detach)
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        *error = childError ? childError : ENOEXEC;
        return -1;
    }
    // Covers a middle child that ended badly without managing to report an errno.
    if (detach && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
        *error = EAGAIN;
        return -1;
    }
    return detach ? 0 : pid;
}

} // namespace process
