/*
 * Picks the runtime folder by testing what is on disk: the environment's choice first, then a
 * fallback that passes the same test.
 */
#include "RuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat does not follow a link, so a link fails S_ISDIR. Mode 0750 leaves 050 under the mask and
// is refused.
bool IsPrivateFolder(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

} // namespace

QString RuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime))
        return QDir::cleanPath(runtime);
    const QString fallback =
        QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/orvane-runtime-%1").arg(::geteuid());
    ::mkdir(QFile::encodeName(fallback).constData(), 0700); // fails harmlessly when it exists
    return IsPrivateFolder(fallback) ? fallback : QString();
}
