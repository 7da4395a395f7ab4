#pragma once

// Helpers of the install tests: running the tools a distribution or a desktop uses (cmake, man,
// desktop-file-validate, appstreamcli, dpkg-deb, lintian) and reading what they print.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace installtest {

struct Result {
    bool started = false;
    int code = -1; // exit status, or -1 when it crashed or was killed
    QByteArray out;
    QByteArray err;
    // What a failed check shows: the command's own words.
    QByteArray Both() const { return out + (err.isEmpty() ? QByteArray() : "\n[stderr]\n" + err); }
};

// Runs a program to its end (at most timeoutMs), output caught separately.
inline Result Run(const QString& program, const QStringList& args,
                  const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                  int timeoutMs = 120000, const QString& folder = QString()) {
    Result r;
    QProcess p;
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    r.started = p.waitForStarted(30000);
    if (!r.started)
        return r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

inline QProcessEnvironment CleanEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nothing may be found through the build's own settings: only the installed tree counts.
    for (const char* name : {"LD_LIBRARY_PATH", "QT_PLUGIN_PATH", "DESTDIR"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

inline QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every file (not folder) below root, as paths relative to it, symlinks included.
inline QStringList FilesBelow(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The value of key in the [Desktop Entry] group of a desktop file's text.
inline QString DesktopValue(const QString& text, const QString& key) {
    bool inEntry = false;
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(u'['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return QString();
}

// A manual page or help text reduced to what its words say: typographic dashes and quotes as
// ASCII, runs of white space as one blank.
inline QString Plain(QString text) {
    for (const char16_t dash : {u'\u2010', u'\u2011', u'\u2212'})
        text.replace(QChar(dash), u'-');
    for (const char16_t quote : {u'\u201c', u'\u201d'})
        text.replace(QChar(quote), u'"');
    return text.simplified();
}

// The facts of a text that its help and its manual page must share: the options it names and the
// program's Korean messages it quotes.
inline QSet<QString> Facts(const QString& text) {
    QSet<QString> facts;
    const QString plain = Plain(text);
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
    for (auto it = option.globalMatch(plain); it.hasNext();)
        facts.insert(it.next().captured());
    static const QRegularExpression korean(QStringLiteral("[\\x{AC00}-\\x{D7A3}][\\x{AC00}-\\x{D7A3} .]*"));
    for (auto it = korean.globalMatch(plain); it.hasNext();)
        facts.insert(it.next().captured().trimmed());
    return facts;
}

} // namespace installtest
