#pragma once

#include <QByteArray>
#include <QHash>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <optional>

// Reading desktop entries (".desktop") and the other ini-style link files (".url"): their groups,
// the string escapes of their values, and what an entry of type Application says.
namespace launcher {

// An application of the applications folders (a .desktop file of type Application).
struct Application {
    QString id;          // desktop file id: its path below an applications folder, "/" made "-"
    QString desktopFile; // full path of the .desktop file
    QString name;        // Name= (the Korean Name[ko] when there is one)
    QString exec;        // Exec= with the string escapes undone (the quoting rules still apply)
    QString icon;        // Icon=
    QStringList mimeTypes;
    QString workingFolder; // Path=: the folder to run in ("" keeps the caller's)
    bool noDisplay = false;
    bool terminal = false; // Terminal=true: runs in the user's terminal
};

// One group of an ini-style file (".desktop", ".url"): key -> value as written (localised keys
// kept as they are, e.g. "Name[ko]"); blank lines and comments skipped, the first occurrence of a
// key wins. ReadFileGroup reads the file first (at most 1 MiB; empty when it cannot be read).
QHash<QString, QString> ReadGroup(const QByteArray& text, QLatin1String group);
QHash<QString, QString> ReadFileGroup(const QString& path, QLatin1String group);
// The string escapes of a desktop file value resolved: \s \n \t \r \\.
QString Unescape(const QString& value);
// The string escapes of a desktop file value applied (\\ \n \t \r), so that the value stays on its
// line; the inverse of Unescape.
QString EscapeValue(const QString& value);
// The items of a list value ("a;b;"), blanks around them dropped, empty ones skipped.
QStringList SplitList(const QString& value);

// The application the desktop entry file describes, under the desktop file id given. nullopt for
// a file that cannot be read, is not of type Application or has no Exec=; *hidden says whether it
// was a deleted one (Hidden=true), which hides the same id in the folders below.
std::optional<Application> ReadApplication(const QString& file, const QString& id, bool* hidden);

} // namespace launcher
