#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Opening and running items the way a Linux desktop does: a program file (executable, or a script
// starting with "#!") runs directly; anything else opens in the default application of its type,
// found by the freedesktop rules (the applications folders' .desktop files and mimeapps.list).
// Arguments are always passed as a list, never through a shell, and every path is handed to the
// system as its own bytes (names that are not UTF-8 included). UI thread.
namespace launcher {

// Starts program with args in workingFolder ("" keeps ours), detached: the program is not our
// child and outlives us. program without a "/" is looked up in PATH. Program, arguments and folder
// go to the system byte for byte (PathCodec). Returns true when the program was started; error
// receives the errno of a failure.
bool StartDetached(const QString& program, const QStringList& args, const QString& workingFolder,
                   int* error = nullptr);

// Opens an item: a program file runs, anything else in the default application of its type.
// Returns false when nothing could be started (no application for the type, for one).
bool OpenItem(const QString& path, const QString& workingFolder = QString());
// Opens a URL: a file:// URL as OpenItem, another scheme in its handler (x-scheme-handler/…),
// else through xdg-open when it is installed.
bool OpenUrl(const QString& url);
// True for a regular file we may execute that is an ELF binary or starts with "#!".
bool IsProgramFile(const QString& path);

// An application of the applications folders (a .desktop file of type Application).
struct Application {
    QString id;          // desktop file id: its path below an applications folder, "/" made "-"
    QString desktopFile; // full path of the .desktop file
    QString name;        // Name= (the Korean Name[ko] when there is one)
    QString exec;        // Exec= with the string escapes undone (the quoting rules still apply)
    QString icon;        // Icon=
    QStringList mimeTypes;
    bool noDisplay = false;
};

// Every installed application that is shown in menus (not NoDisplay, not Hidden), each desktop id
// once (the user's own folder wins), sorted by name.
QList<Application> AllApplications();
// The applications registered for one of mimeTypes (MimeType= lines, and [Added Associations] of
// mimeapps.list less its [Removed Associations]), the default application of the first type
// first, then by name.
QList<Application> ApplicationsFor(const QStringList& mimeTypes);
// The application that opens mimeType by the freedesktop rules: the first installed one of
// [Default Applications] in the mimeapps.list files (the user's first), else of
// [Added Associations], else the first registered one not removed. nullopt when there is none.
std::optional<Application> DefaultApplicationFor(const QString& mimeType);
// The same for a file: its type (by name; by content when the name says nothing), then the types
// it derives from.
std::optional<Application> DefaultApplicationForFile(const QString& path);
// The MIME type of a file: by its name, by its first bytes when the name says nothing.
QString MimeTypeOfFile(const QString& path);

// Makes desktopId the default application of mimeType in the user's mimeapps.list
// ($XDG_CONFIG_HOME/mimeapps.list, [Default Applications]), keeping everything else in the file.
bool SetDefaultApplication(const QString& mimeType, const QString& desktopId, QString* error = nullptr);
// An application of the user's own for a command line (program and arguments, the file added
// last): a hidden .desktop file in $XDG_DATA_HOME/applications that declares mimeType, so that it
// can be made the default. nullopt (and a message) when the file could not be written.
std::optional<Application> CreateUserApplication(const QStringList& command, const QString& mimeType,
                                                 QString* error = nullptr);

// Splits a command line the user typed into words: blanks separate, '…' and "…" quote, a
// backslash outside single quotes takes the next character as it is. Nothing is expanded; no
// shell ever sees the text. nullopt for an unclosed quote or an empty line.
std::optional<QStringList> SplitCommandLine(const QString& line);
// The Exec= value (before the file's own string escapes) that runs command as it is: each word
// quoted by the Desktop Entry rules where it needs it, every "%" doubled, so that no name can
// become a field code or a second word.
QString ExecLineOf(const QStringList& command);
// The same with the file's path added as the last argument (%f).
QString ExecLineFor(const QStringList& command);
// The string escapes of a desktop file value applied (\\ \n \t \r), so that the value stays on its
// line; the inverse of Unescape.
QString EscapeValue(const QString& value);

// One group of an ini-style file (".desktop", ".url"): key -> value as written (localised keys
// kept as they are, e.g. "Name[ko]"); blank lines and comments skipped, the first occurrence of a
// key wins. ReadFileGroup reads the file first (at most 1 MiB; empty when it cannot be read).
QHash<QString, QString> ReadGroup(const QByteArray& text, QLatin1String group);
QHash<QString, QString> ReadFileGroup(const QString& path, QLatin1String group);
// The string escapes of a desktop file value resolved: \s \n \t \r \\.
QString Unescape(const QString& value);

// The argument list an Exec= line gives for one file, by the Desktop Entry rules: words split
// with "…" quoting, field codes %f %F %u %U expanded only as whole arguments (to the path or its
// file:// URL), %i %c %k filled, "%%" a percent, deprecated codes dropped. No shell is involved.
// An empty path starts the application without a file (the file codes vanish). A line that puts
// a file code inside a quoted word or within a longer word (where a program such as "sh -c"
// could take a name for commands) is refused: the result is empty and error says why. Empty too
// when the line is malformed.
QStringList ExpandExec(const QString& exec, const QString& path, const Application& app = {},
                       QString* error = nullptr);
// Runs an application on a file. Returns true when it could be started; error receives a message
// otherwise.
bool OpenWith(const Application& app, const QString& path, const QString& workingFolder = QString(),
              QString* error = nullptr);

// The opening calls behind one small interface, so that tests can record what would be started.
class ILauncher {
public:
    virtual ~ILauncher() = default;
    // A program file runs directly; anything else in its default application.
    virtual bool Open(const QString& path, const QString& workingFolder) = 0;
    // Runs a program with arguments (no shell).
    virtual bool Run(const QString& program, const QStringList& args, const QString& workingFolder) = 0;
    virtual bool OpenUrl(const QString& url) = 0;

    // The launcher in use (the real one unless a test installed another).
    static ILauncher& Current();
    static void Install(ILauncher* launcher); // not owned; nullptr restores the real one
};

// The real launcher (StartDetached).
class CSystemLauncher : public ILauncher {
public:
    bool Open(const QString& path, const QString& workingFolder) override;
    bool Run(const QString& program, const QStringList& args, const QString& workingFolder) override;
    bool OpenUrl(const QString& url) override;
};

// A launcher for tests: records every call and answers from 'succeed'.
class CRecordingLauncher : public ILauncher {
public:
    struct Call {
        QString kind; // "open", "run", "url"
        QString target;
        QStringList args;
        QString workingFolder;
    };
    QList<Call> calls;
    bool succeed = true;
    bool Open(const QString& path, const QString& workingFolder) override;
    bool Run(const QString& program, const QStringList& args, const QString& workingFolder) override;
    bool OpenUrl(const QString& url) override;
};

} // namespace launcher
