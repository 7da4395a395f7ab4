/*
 * Turns the text of ini-style link files into key/value maps and, for desktop entries, into an
 * Application. ReadGroup does the parsing and leaves values escaped, so whoever takes a value from
 * its map must pass it through Unescape. ReadApplication chains the steps: read the file under the
 * size cap, parse one group, reject what cannot be launched, then decode the fields. No state is
 * kept between calls.
 */
#include "DesktopEntry.h"

#include "Fs.h"

namespace launcher {

namespace {

// A .desktop file is a few kilobytes; anything much larger is not one.
constexpr qint64 kMaxDesktopFile = 1 << 20;

} // namespace

// Works in one left-to-right pass, so a character produced by one escape is never read as the
// start of another: an escaped backslash followed by "n" gives a backslash and "n", not a line
// break. A lone backslash at the end is kept.
QString Unescape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value.at(++i);
        if (n == u's')
            out += u' ';
        else if (n == u'n')
            out += u'\n';
        else if (n == u't')
            out += u'\t';
        else if (n == u'r')
            out += u'\r';
        else if (n == u'\\')
            out += u'\\';
        else
            out += QStringView(value).mid(i - 1, 2); // not a string escape: left for the next rules
    }
    return out;
}

// A group that appears twice is merged, with the earlier value of a repeated key kept. Trimming
// also removes the "\r" of CRLF files.
QHash<QString, QString> ReadGroup(const QByteArray& text, QLatin1String group) {
    QHash<QString, QString> out;
    bool inGroup = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inGroup = line.mid(1).chopped(1) == group && line.endsWith(u']');
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // Lines without "=" or with nothing before it are ignored; later "=" signs belong to the
        // value.
        if (eq > 0) {
            const QString key = line.left(eq).trimmed();
            if (!out.contains(key))
                out.insert(key, line.mid(eq + 1).trimmed());
        }
    }
    return out;
}

QHash<QString, QString> ReadFileGroup(const QString& path, QLatin1String group) {
    QByteArray text;
    if (fs::ReadFile(path, text, kMaxDesktopFile) != 0)
        return {};
    return ReadGroup(text, group);
}

QString EscapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QStringList SplitList(const QString& value) {
    QStringList out;
    for (const QString& v : value.split(u';', Qt::SkipEmptyParts))
        if (!v.trimmed().isEmpty())
            out.append(v.trimmed());
    return out;
}

std::optional<Application> ReadApplication(const QString& file, const QString& id, bool* hidden) {
    *hidden = false;
    QByteArray text;
    if (fs::ReadFile(file, text, kMaxDesktopFile) != 0)
        return std::nullopt;
    const QHash<QString, QString> entry = ReadGroup(text, QLatin1String("Desktop Entry"));
    // Tested before Type, so an entry holding nothing but Hidden=true still counts as deleted.
    if (entry.value(QStringLiteral("Hidden")) == QLatin1String("true")) {
        *hidden = true; // a deleted application: it hides the same id of the folders below
        return std::nullopt;
    }
    if (entry.value(QStringLiteral("Type")) != QLatin1String("Application"))
        return std::nullopt;
    Application app;
    app.id = id;
    app.desktopFile = file;
    // The fallback goes by whether a key is present: an empty Name[ko_KR]= still wins over Name=.
    app.name =
        Unescape(entry.value(QStringLiteral("Name[ko_KR]"),
                             entry.value(QStringLiteral("Name[ko]"), entry.value(QStringLiteral("Name")))));
    app.exec = Unescape(entry.value(QStringLiteral("Exec")));
    app.icon = Unescape(entry.value(QStringLiteral("Icon")));
    app.mimeTypes = SplitList(Unescape(entry.value(QStringLiteral("MimeType"))));
    app.noDisplay = entry.value(QStringLiteral("NoDisplay")) == QLatin1String("true");
    app.terminal = entry.value(QStringLiteral("Terminal")) == QLatin1String("true");
    // A relative Path= is ignored, leaving workingFolder empty.
    if (const QString dir = Unescape(entry.value(QStringLiteral("Path"))); fs::IsAbsolute(dir))
        app.workingFolder = dir;
    if (app.exec.isEmpty())
        return std::nullopt;
    // Drops the 8 characters of ".desktop": "foo.desktop" becomes "foo". The id must be at least
    // that long.
    if (app.name.isEmpty())
        app.name = id.chopped(8);
    return app;
}

} // namespace launcher
