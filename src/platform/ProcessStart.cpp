#include "ProcessStart.h"

#include "PathCodec.h"
#include "ProgramLookup.h"
#include "base/Process.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace launcher {

namespace {

// Starts the file found for program (process::Start), program, arguments and folder by their
// bytes; argv[0] is program as the caller named it.
pid_t Spawn(const QString& file, const QStringList& args, const QString& program,
            const QString& workingFolder, process::StartMode mode, int* err) {
    QByteArrayList argv;
    argv.reserve(args.size() + 1);
    argv.append(PathCodec::Encode(program));
    for (const QString& a : args)
        argv.append(PathCodec::Encode(a));
    const QByteArray dir = workingFolder.isEmpty() ? QByteArray() : PathCodec::Encode(workingFolder);
    return process::Start(PathCodec::Encode(file), argv, dir, mode, err);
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
    else if (Spawn(file, args, program, workingFolder, process::StartMode::Detached, &err) == 0)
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
        pid = Spawn(file, args, program, workingFolder, process::StartMode::Child, &err);
    if (pid <= 0) {
        if (error)
            *error = err;
        return false;
    }
    new CChildWatch(pid, context, std::move(finished));
    return true;
}

} // namespace launcher
