#include "Launcher.h"

#include "Fs.h"
#include "PathCodec.h"

#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace launcher {

bool IsProgramFile(const QString& path) {
    const auto st = fs::StatFollow(path);
    if (!st || st->kind != fs::Kind::File)
        return false;
    if (::access(PathCodec::Encode(path).constData(), X_OK) != 0)
        return false;
    const int fd = fs::Open(path, O_RDONLY | O_NOCTTY);
    if (fd < 0)
        return false;
    char head[4] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    return (n >= 2 && head[0] == '#' && head[1] == '!') ||
           (n == 4 && head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F');
}

bool OpenItem(const QString& path, const QString& workingFolder) {
    const QString dir = workingFolder.isEmpty() ? fs::Parent(path) : workingFolder;
    if (IsProgramFile(path))
        return QProcess::startDetached(path, {}, dir);
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path}, dir);
}

bool OpenUrl(const QString& url) {
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url});
}

} // namespace launcher

namespace launcher {

namespace {

ILauncher* g_launcher = nullptr;

// Reads the [Desktop Entry] group of a .desktop file: key -> value (localised keys kept as
// written, e.g. "Name[ko]").
QHash<QString, QString> ReadDesktopEntry(const QString& path) {
    QHash<QString, QString> out;
    QByteArray text;
    if (fs::ReadFile(path, text, 1 << 20) != 0)
        return out;
    bool inGroup = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            out.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return out;
}

} // namespace

ILauncher& ILauncher::Current() {
    static CSystemLauncher system;
    return g_launcher ? *g_launcher : system;
}

void ILauncher::Install(ILauncher* launcher) {
    g_launcher = launcher;
}

bool CSystemLauncher::Open(const QString& path, const QString& workingFolder) {
    return OpenItem(path, workingFolder);
}

bool CSystemLauncher::Run(const QString& program, const QStringList& args, const QString& workingFolder) {
    return QProcess::startDetached(program, args, workingFolder);
}

bool CSystemLauncher::OpenUrl(const QString& url) {
    return launcher::OpenUrl(url);
}

bool CRecordingLauncher::Open(const QString& path, const QString& workingFolder) {
    calls.append({QStringLiteral("open"), path, {}, workingFolder});
    return succeed;
}

bool CRecordingLauncher::Run(const QString& program, const QStringList& args, const QString& workingFolder) {
    calls.append({QStringLiteral("run"), program, args, workingFolder});
    return succeed;
}

bool CRecordingLauncher::OpenUrl(const QString& url) {
    calls.append({QStringLiteral("url"), url, {}, {}});
    return succeed;
}

QList<Application> ApplicationsFor(const QStringList& mimeTypes) {
    QList<Application> out;
    QSet<QString> seen;
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& dir : dirs) {
        std::vector<fs::DirEntry> entries;
        if (fs::ListDir(dir, entries) != 0)
            continue;
        for (const fs::DirEntry& e : entries) {
            if (!e.name.endsWith(QLatin1String(".desktop")) || seen.contains(e.name))
                continue;
            seen.insert(e.name); // the first folder (the user's own) wins
            const QString file = fs::Join(dir, e.name);
            const QHash<QString, QString> entry = ReadDesktopEntry(file);
            if (entry.value(QStringLiteral("Type")) != QLatin1String("Application") ||
                entry.value(QStringLiteral("NoDisplay")) == QLatin1String("true") ||
                entry.value(QStringLiteral("Hidden")) == QLatin1String("true"))
                continue;
            const QStringList types = entry.value(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
            bool match = false;
            for (const QString& t : mimeTypes)
                match = match || types.contains(t);
            if (!match)
                continue;
            Application app;
            app.desktopFile = file;
            app.name = entry.value(QStringLiteral("Name[ko]"), entry.value(QStringLiteral("Name")));
            app.exec = entry.value(QStringLiteral("Exec"));
            app.icon = entry.value(QStringLiteral("Icon"));
            if (!app.exec.isEmpty())
                out.append(app);
        }
    }
    std::sort(out.begin(), out.end(), [](const Application& a, const Application& b) {
        return a.name.localeAwareCompare(b.name) < 0;
    });
    return out;
}

QStringList ExpandExec(const QString& exec, const QString& path, const Application& app) {
    // Split into arguments by the Desktop Entry quoting rules.
    QStringList words;
    QString cur;
    bool inQuotes = false, have = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            if (c == u'\\' && i + 1 < exec.size()) {
                cur += exec.at(++i);
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                cur += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
            have = true;
        } else if (c == u' ' || c == u'\t') {
            if (have || !cur.isEmpty())
                words.append(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
        }
    }
    if (inQuotes)
        return {};
    if (have || !cur.isEmpty())
        words.append(cur);

    QStringList out;
    bool fileUsed = false;
    const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    const bool noFile = path.isEmpty(); // an application started on its own
    for (const QString& w : words) {
        if (noFile && (w == QLatin1String("%f") || w == QLatin1String("%F") || w == QLatin1String("%u") ||
                       w == QLatin1String("%U"))) {
            fileUsed = true;
            continue;
        }
        if (w == QLatin1String("%f") || w == QLatin1String("%F")) {
            out.append(path);
            fileUsed = true;
            continue;
        }
        if (w == QLatin1String("%u") || w == QLatin1String("%U")) {
            out.append(url);
            fileUsed = true;
            continue;
        }
        if (w == QLatin1String("%i")) {
            if (!app.icon.isEmpty())
                out << QStringLiteral("--icon") << app.icon;
            continue;
        }
        QString arg;
        for (qsizetype i = 0; i < w.size(); ++i) {
            if (w.at(i) == u'%' && i + 1 < w.size()) {
                const QChar code = w.at(++i);
                if (code == u'%')
                    arg += u'%';
                else if (code == u'c')
                    arg += app.name;
                else if (code == u'k')
                    arg += app.desktopFile;
                else if (code == u'f' || code == u'F') {
                    arg += path;
                    fileUsed = true;
                } else if (code == u'u' || code == u'U') {
                    arg += url;
                    fileUsed = true;
                }
                // other codes (deprecated ones included) are dropped
                continue;
            }
            arg += w.at(i);
        }
        if (arg.isEmpty() && w.startsWith(u'%'))
            continue; // a word of dropped codes only
        out.append(arg);
    }
    if (out.isEmpty())
        return {};
    if (!fileUsed && !noFile)
        out.append(path);
    return out;
}

bool OpenWith(const Application& app, const QString& path, const QString& workingFolder) {
    QStringList args = ExpandExec(app.exec, path, app);
    if (args.isEmpty())
        return false;
    const QString program = args.takeFirst();
    return ILauncher::Current().Run(program, args,
                                    workingFolder.isEmpty() ? fs::Parent(path) : workingFolder);
}

} // namespace launcher
