/*
 * Decides where the program's folders are, from the environment and the program's own location.
 * Compute fills one shared Cache on the first request, and the getters that depend on it call it
 * before reading, so Reset is enough to have the environment looked at again. The settings, cache
 * and data home folders are made when asked for, while the read-only data folder is only looked
 * up.
 */
#include "AppPaths.h"

#include "BuildInfo.h"
#include "base/RuntimeFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Cache {
    bool done = false;
    bool portable = false;
    QString settings, cache, dataHome, data;
};

Cache& TheCache() {
    static Cache c;
    return c;
}

// Creates a missing folder private to the user; an existing folder keeps its mode.
QString EnsureDir(const QString& path) {
    // Only the last folder gets 0700; parents made on the way keep the default mode. The path is
    // returned even when creation fails, so a caller notices only on using it.
    if (!QFileInfo(path).isDir() && QDir().mkpath(path))
        ::chmod(QFile::encodeName(path).constData(), 0700);
    return QDir::cleanPath(path);
}

QString XdgDir(const char* var, const QString& fallbackBelowHome) {
    QString v = qEnvironmentVariable(var);
    // A relative value counts as unset: XDG_CACHE_HOME=tmp still gives .cache below the home
    // folder.
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return v;
    return QDir::homePath() + '/' + fallbackBelowHome;
}

void Compute() {
    Cache& c = TheCache();
    if (c.done)
        return;
    c.done = true;
    // Without an application object appDir stays empty, which rules out the config.qvc test below.
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    const QString home = qEnvironmentVariable("ORVANE_HOME");
    if (!home.isEmpty()) {
        c.portable = true;
        c.settings = c.cache = c.dataHome = EnsureDir(QDir(home).absolutePath());
    } else if (!appDir.isEmpty() && QFileInfo(appDir + "/config.qvc").isFile() &&
               ::access(QFile::encodeName(appDir + "/config.qvc").constData(), W_OK) == 0) {
        c.portable = true;
        c.settings = c.cache = c.dataHome = appDir;
    } else {
        c.settings = XdgDir("XDG_CONFIG_HOME", ".config") + "/Orvane";
        c.cache = XdgDir("XDG_CACHE_HOME", ".cache") + "/Orvane";
        c.dataHome = XdgDir("XDG_DATA_HOME", ".local/share") + "/Orvane";
    }
    c.data = AppPaths::FindDataDir(appDir, QStringLiteral(ORVANE_DATA_FROM_BIN));
}

} // namespace

QString AppPaths::SettingsDir() {
    Compute();
    return EnsureDir(TheCache().settings);
}

QString AppPaths::CacheDir() {
    Compute();
    return EnsureDir(TheCache().cache);
}

QString AppPaths::DataHomeDir() {
    Compute();
    return EnsureDir(TheCache().dataHome);
}

QString AppPaths::DataDir() {
    Compute();
    return TheCache().data;
}

QString AppPaths::RuntimeDir() {
    return RuntimeFolder();
}

QString AppPaths::FindDataDir(const QString& programDir, const QString& fromBin) {
    // With programDir /usr/bin and fromBin ../share/orvane this is /usr/share/orvane.
    const QString installed = QDir::cleanPath(programDir + '/' + fromBin);
    if (QFileInfo(installed).isDir())
        return installed;
    const QString buildTree = QDir::cleanPath(programDir + QStringLiteral("/../share/orvane"));
    // When neither folder exists the installed path is returned, so the result may name a missing
    // folder.
    return QFileInfo(buildTree).isDir() ? buildTree : installed;
}

bool AppPaths::IsPortable() {
    Compute();
    return TheCache().portable;
}

void AppPaths::Reset() {
    TheCache() = Cache{};
}
