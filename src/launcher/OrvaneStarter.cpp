/*
 * Picks the Orvane executable to run and starts it so that it outlives the launcher.
 * CurrentContext collects the folders and PATH, PlanOrvaneStart turns them into either a program
 * path or a message for the user, and StartDetached runs such a path. Callers must check that the
 * plan's program is not empty before starting it. Paths stay bytes all the way and become text
 * only for messages.
 */
#include "OrvaneStarter.h"

#include "IniValue.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kelpwick {

namespace {

constexpr qsizetype MaxProfileBytes = 1 << 20; // a profile is a few lines; more is not ours

// Both names begin with a slash, so they are appended to a folder that does not end in one.
const char ProfileName[] = "/Orvane 2003.conf";
const char ProgramName[] = "/Orvane";

bool IsAbsolute(const QByteArray& path) {
    return path.startsWith('/');
}

QByteArray AbsoluteFromCurrent(const QByteArray& path) {
    if (IsAbsolute(path))
        return path;
    char cwd[4096];
    // If getcwd() fails, the path comes back still relative.
    return ::getcwd(cwd, sizeof cwd) ? QByteArray(cwd) + '/' + path : path;
}

// <folder>/Orvane, without a doubled slash when the folder ends in one ("/opt/orvane/").
QByteArray ProgramIn(QByteArray folder) {
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    // Root is emptied so that the result is "/Orvane" and not "//Orvane"; the loop above stops at
    // one byte to keep "/" recognizable here.
    if (folder == "/")
        folder.clear();
    return folder + ProgramName;
}

// An empty profile file is still Read, which leads to the Orvane beside the launcher and not to
// the PATH search.
enum class ProfileRead { Missing, Read };

// Reads the profile file whole. A file that exists but cannot be read counts as missing: the
// launcher then behaves as without a profile, as it does when the profile cannot be opened.
ProfileRead ReadProfile(const QByteArray& file, QByteArray* content) {
    const int fd =
        ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); // a FIFO must not hang us
    if (fd < 0)
        return ProfileRead::Missing;
    struct stat st {};
    // Checking the open descriptor, not the name, ensures that the file examined is the one read
    // below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxProfileBytes) {
        ::close(fd);
        return ProfileRead::Missing;
    }
    content->clear();
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // The limit is tested again because the file may have grown since fstat().
        if (n <= 0 || content->size() + n > MaxProfileBytes)
            break;
        content->append(buffer, n);
    }
    ::close(fd);
    return ProfileRead::Read;
}

QString CannotStart(const QString& detail) {
    return QStringLiteral("Orvane을 시작할 수 없습니다.\n\n") + detail;
}

} // namespace

QByteArray SettingsFolder(const QByteArray& launcherDir) {
    const QByteArray home = qgetenv("ORVANE_HOME");
    if (!home.isEmpty())
        return AbsoluteFromCurrent(home);
    if (!launcherDir.isEmpty()) {
        const QByteArray config = launcherDir + "/config.qvc";
        struct stat st {};
        if (::stat(config.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(config.constData(), W_OK) == 0)
            return launcherDir;
    }
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // An unset variable gives empty bytes and fails this test just as a relative one does.
    if (!IsAbsolute(config))
        config = qgetenv("HOME") + "/.config";
    return config + "/Orvane";
}

QByteArray OwnProgramFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink() cuts a long target without an error, so a completely filled buffer may be
    // incomplete and Qt's answer is used instead.
    if (n <= 0 || size_t(n) >= sizeof buffer)
        return QFile::encodeName(QCoreApplication::applicationDirPath());
    QByteArray path(buffer, n);
    const qsizetype slash = path.lastIndexOf('/');
    // "/opt/kelpwick/Kelpwick" gives "/opt/kelpwick"; a program directly under the root has its
    // slash at 0 and gives "/".
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

LauncherContext CurrentContext() {
    LauncherContext context;
    context.launcherDir = OwnProgramFolder();
    // launcherDir must be set first, since the settings folder may depend on it.
    context.profileFile = SettingsFolder(context.launcherDir) + ProfileName;
    context.pathList = qgetenv("PATH");
    return context;
}

bool IsExecutableFile(const QByteArray& path) {
    struct stat st {};
    // The regular-file test is needed because a folder one may enter also passes access() with
    // X_OK.
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.constData(), X_OK) == 0;
}

// Exactly one source is tried. Once a profile has been read, PATH is never searched, so a wrong
// "path" value ends in an error and not in some other Orvane being started.
OrvanePlan PlanOrvaneStart(const LauncherContext& context) {
    OrvanePlan plan;
    QByteArray content;
    if (ReadProfile(context.profileFile, &content) == ProfileRead::Missing) {
        plan.source = OrvaneSource::Path;
        // Only absolute PATH entries: an empty or relative entry would mean the launcher's current
        // folder, which is nobody's choice of program.
        for (const QByteArray& folder : context.pathList.split(':')) {
            if (!IsAbsolute(folder))
                continue;
            const QByteArray candidate = ProgramIn(folder);
            if (IsExecutableFile(candidate)) {
                plan.program = candidate;
                return plan;
            }
        }
        plan.error = CannotStart(QStringLiteral("PATH의 어느 폴더에도 실행할 수 있는 Orvane이 없습니다."));
        return plan;
    }

    // An absent key, a typed value such as @Invalid() and an empty string all count as no value.
    const std::optional<QByteArray> value = ReadIniString(content, "path");
    if (!value || value->isEmpty()) {
        plan.source = OrvaneSource::BesideLauncher;
        const QByteArray candidate = ProgramIn(context.launcherDir);
        if (IsExecutableFile(candidate))
            plan.program = candidate;
        else
            plan.error =
                CannotStart(QStringLiteral("\"%1\"에 \"path\" 값이 없고, Kelpwick과 같은 폴더에 실행할 "
                                           "수 있는 Orvane이 없습니다:\n%2")
                                .arg(DisplayPath(context.profileFile), DisplayPath(candidate)));
        return plan;
    }

    plan.source = OrvaneSource::Profile;
    // A relative value is refused, not resolved, because its meaning would change with the folder
    // the launcher was started from.
    if (!IsAbsolute(*value)) {
        plan.error = CannotStart(QStringLiteral("\"%1\"의 \"path\" 값이 절대 경로가 아닙니다:\n%2")
                                     .arg(DisplayPath(context.profileFile), DisplayPath(*value)));
        return plan;
    }
    const QByteArray candidate = ProgramIn(*value);
    if (IsExecutableFile(candidate))
        plan.program = candidate;
    else
        plan.error =
            CannotStart(QStringLiteral("\"%1\"의 \"path\" 값이 가리키는 Orvane이 실행할 수 있는 파일이 "
                                       "아닙니다:\n%2")
                            .arg(DisplayPath(context.profileFile), DisplayPath(candidate)));
    return plan;
}

// Forks twice and learns the outcome through a pipe. Both pipe ends are close-on-exec, so a
// successful execve() closes the last write end and the parent reads 0 bytes; a failure arrives as
// an errno value. The call blocks until one of the two happens.
bool StartDetached(const QByteArray& program, QString* error) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Built before the fork, so the new process has nothing left to allocate.
    char* const argv[] = {const_cast<char*>(program.constData()), nullptr};
    // Only async-signal-safe calls between fork and exec: the launcher has threads.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        // The middle process exits at once, so the grandchild is adopted by another process and
        // the launcher never has to reap it. Not being the session leader, it also cannot gain a
        // controlling terminal by opening one.
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                const int e = errno;
                ssize_t n = ::write(report[1], &e, sizeof e);
                (void)n;
            }
            ::_exit(0);
        }
        // A signal mask survives execve(), so signals blocked in the calling thread would stay
        // blocked in Orvane.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        // execve() resets caught signals by itself but leaves ignored ones ignored, which is why
        // they are reset here.
        for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD})
            ::sigaction(sig, &dfl, nullptr);
        // Nothing of the launcher's (its lock, its sockets, the display connection) goes along.
        ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
        ::execve(argv[0], argv, environ);
        // Reached only when execve() failed. The pipe still works because the descriptors were
        // marked close-on-exec, not closed.
        const int e = errno;
        ssize_t n = ::write(report[1], &e, sizeof e);
        (void)n;
        ::_exit(127);
    }
    ::close(report[1]);
    if (child < 0) {
        const int e = errno;
        ::close(report[0]);
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(e));
        return false;
    }
    int status = 0;
    // Reaps the middle process only; its status is unused because the pipe carries the result.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int failure = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &failure, sizeof failure);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // For example, a missing file sends ENOENT, whose text goes to the caller.
    if (n == sizeof failure) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(failure));
        return false;
    }
    return true;
}

QString DisplayPath(const QByteArray& path) {
    // Replaced bytes are lost, so the result must not be turned back into a path.
    return QString::fromUtf8(path);
}

} // namespace kelpwick
