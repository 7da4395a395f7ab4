#include "OrvaneStarter.h"

#include "IniValue.h"
#include "platform/base/Process.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelpwick {

namespace {

constexpr qsizetype MaxProfileBytes = 1 << 20; // a profile is a few lines; more is not ours

const char ProfileName[] = "/Orvane 2003.conf";
const char ProgramName[] = "Orvane";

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

QByteArray ProgramIn(const QByteArray& folder) {
    return process::PathIn(folder, ProgramName);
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

OrvanePlan PlanOrvaneStart(const LauncherContext& context) {
    OrvanePlan plan;
    QByteArray content;
    if (ReadProfile(context.profileFile, &content) == ProfileRead::Missing) {
        plan.source = OrvaneSource::Path;
        // Only absolute PATH entries: an empty or relative entry would mean the launcher's current
        // folder, which is nobody's choice of program.
        plan.program = process::FindInPath(ProgramName, context.pathList);
        if (!plan.program.isEmpty())
            return plan;
        plan.error = CannotStart(QStringLiteral("PATH의 어느 폴더에도 실행할 수 있는 Orvane이 없습니다."));
        return plan;
    }

    const std::optional<QByteArray> value = ReadIniString(content, "path");
    if (!value || value->isEmpty()) {
        plan.source = OrvaneSource::BesideLauncher;
        const QByteArray candidate = ProgramIn(context.launcherDir);
        if (process::IsExecutableFile(candidate))
            plan.program = candidate;
        else
            plan.error =
                CannotStart(QStringLiteral("\"%1\"에 \"path\" 값이 없고, Kelpwick과 같은 폴더에 실행할 "
                                           "수 있는 Orvane이 없습니다:\n%2")
                                .arg(DisplayPath(context.profileFile), DisplayPath(candidate)));
        return plan;
    }

    plan.source = OrvaneSource::Profile;
    if (!IsAbsolute(*value)) {
        plan.error = CannotStart(QStringLiteral("\"%1\"의 \"path\" 값이 절대 경로가 아닙니다:\n%2")
                                     .arg(DisplayPath(context.profileFile), DisplayPath(*value)));
        return plan;
    }
    const QByteArray candidate = ProgramIn(*value);
    if (process::IsExecutableFile(candidate))
        plan.program = candidate;
    else
        plan.error =
            CannotStart(QStringLiteral("\"%1\"의 \"path\" 값이 가리키는 Orvane이 실행할 수 있는 파일이 "
                                       "아닙니다:\n%2")
                            .arg(DisplayPath(context.profileFile), DisplayPath(candidate)));
    return plan;
}

bool StartDetached(const QByteArray& program, QString* error) {
    int e = 0;
    if (process::Start(program, {program}, QByteArray(), process::StartMode::Detached, &e) == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(e));
    return false;
}

QString DisplayPath(const QByteArray& path) {
    // Replaced bytes are lost, so the result must not be turned back into a path.
    return QString::fromUtf8(path);
}

} // namespace kelpwick
