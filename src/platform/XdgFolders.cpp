/*
 * Turns environment variables into absolute folder paths, with a default where nothing usable is
 * set. EnvFolder handles single folders and EnvFolders colon-separated lists; ApplicationDirs
 * combines both.
 */
#include "XdgFolders.h"

#include "Fs.h"

#include <QDir>

namespace launcher {

namespace {

QString EnvFolder(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() || !fs::IsAbsolute(value) ? fallback : value;
}

// The fallback is used only when no absolute entry remains: "/a:b:/c" gives /a and /c.
QStringList EnvFolders(const char* name, const QStringList& fallback) {
    QStringList out;
    for (const QString& dir : qEnvironmentVariable(name).split(u':', Qt::SkipEmptyParts))
        if (fs::IsAbsolute(dir))
            out.append(dir);
    return out.isEmpty() ? fallback : out;
}

} // namespace

QString ConfigHome() {
    return EnvFolder("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
}

QString DataHome() {
    return EnvFolder("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
}

QStringList ConfigDirs() {
    return EnvFolders("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
}

QStringList ApplicationDirs() {
    QStringList out{fs::Join(DataHome(), QStringLiteral("applications"))};
    for (const QString& dir :
         EnvFolders("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}))
        out.append(fs::Join(dir, QStringLiteral("applications")));
    // The first occurrence is kept, so the user's own folder stays in front even if listed again.
    out.removeDuplicates();
    return out;
}

} // namespace launcher
