#include "ProcessStart.h"

#include "PathCodec.h"
#include "ProgramLookup.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace launcher {

namespace {

// Starts file with argv (argv[0] included) in dir: fork, then exec in the child with our signal
// mask and dispositions undone and none of our descriptors. detach: the program is started by a
// short-lived middle child, so that it is re-parented to init and never becomes our zombie; the
// result is 0. Otherwise the program is our child and its pid is returned. -1 and *err on failure
// (a failed chdir or exec is reported by the child through a pipe that a successful exec closes).
pid_t Spawn(const QByteArray& file, const QStringList& args, const QString& program,
            const QString& workingFolder, bool detach, int* err) {
    std::vector<QByteArray> store;
    store.reserve(std::size_t(args.size()) + 1);
    store.push_back(PathCodec::Encode(program));
    for (const QString& a : args)
        store.push_back(PathCodec::Encode(a));
    std::vector<char*> argv;
    for (QByteArray& s : store)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const QByteArray dir = workingFolder.isEmpty() ? QByteArray() : PathCodec::Encode(workingFolder);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        *err = errno;
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        *err = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return -1;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        ::close(pipeFds[0]);
        ::setsid();
        if (detach) {
            const pid_t grandchild = ::fork();
            if (grandchild != 0)
                ::_exit(grandchild < 0 ? 1 : 0);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction dfl = {};
        dfl.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &dfl, nullptr);
#ifdef SYS_close_range
        // None of our descriptors (sockets, inotify, files) goes to the program.
        ::syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
#endif
        int e = 0;
        if (!dir.isEmpty() && ::chdir(dir.constData()) != 0)
            e = errno;
        else {
            ::execve(file.constData(), argv.data(), environ);
            e = errno;
        }
        [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &e, sizeof e);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    int status = 0;
    if (detach)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    int childErr = 0;
    ssize_t n;
    do {
        n = ::read(pipeFds[0], &childErr, sizeof childErr);
    } while (n < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    if (n == ssize_t(sizeof childErr)) {
        if (!detach)
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        *err = childErr ? childErr : ENOEXEC;
        return -1;
    }
    if (detach && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
        *err = EAGAIN;
        return -1;
    }
    return detach ? 0 : pid;
}

// Waits for one child of ours without blocking the thread: a pidfd becomes readable when the
// child ends (where the kernel has no pidfd, a timer looks now and then). Reaps the child even
// when its context goes first.
class CChildWatch : public QObject {
public:
    CChildWatch(pid_t pid, QObject* context, std::function<void(int)> finished)
        : QObject(context), m_pid(pid), m_finished(std::move(finished)) {
        m_pidFd = int(::syscall(SYS_pidfd_open, pid, 0));
        if (m_pidFd >= 0) {
            auto* n = new QSocketNotifier(m_pidFd, QSocketNotifier::Read, this);
            connect(n, &QSocketNotifier::activated, this, [this] { Reap(false); });
        } else {
            auto* t = new QTimer(this);
            connect(t, &QTimer::timeout, this, [this] { Reap(true); });
            t->start(200);
        }
    }
    ~CChildWatch() override {
        if (m_pidFd >= 0)
            ::close(m_pidFd);
        if (m_pid > 0) {
            // Nobody waits for the answer any more; the child is still reaped, off this thread.
            const pid_t pid = m_pid;
            std::thread([pid] {
                int status;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
    }

private:
    void Reap(bool poll) {
        if (m_pid <= 0)
            return; // reaped already (the notifier may fire again while the answer is shown)
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(m_pid, &status, poll ? WNOHANG : 0);
        } while (r < 0 && errno == EINTR);
        if (r == 0)
            return; // still running
        m_pid = -1;
        const int code = r > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        auto finished = std::move(m_finished);
        deleteLater();
        if (finished)
            finished(code);
    }

    pid_t m_pid;
    int m_pidFd = -1;
    std::function<void(int)> m_finished;
};

} // namespace

bool StartDetached(const QString& program, const QStringList& args, const QString& workingFolder,
                   int* error) {
    int err = 0;
    const QString file = FindProgram(program);
    if (file.isEmpty())
        err = ENOENT;
    else if (Spawn(PathCodec::Encode(file), args, program, workingFolder, true, &err) == 0)
        return true;
    if (error)
        *error = err;
    return false;
}

bool StartWatched(const QString& program, const QStringList& args, const QString& workingFolder,
                  QObject* context, std::function<void(int)> finished, int* error) {
    int err = 0;
    const QString file = FindProgram(program);
    pid_t pid = -1;
    if (file.isEmpty())
        err = ENOENT;
    else
        pid = Spawn(PathCodec::Encode(file), args, program, workingFolder, false, &err);
    if (pid <= 0) {
        if (error)
            *error = err;
        return false;
    }
    new CChildWatch(pid, context, std::move(finished));
    return true;
}

} // namespace launcher
