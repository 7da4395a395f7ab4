#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

// Opening and running items the way a Linux desktop does: an executable program file (ELF) runs
// directly; an executable script (starting with "#!") asks first whether to run it or open it,
// unless the user chose to run scripts without asking; anything else opens in the default
// application of its type, found by the freedesktop rules (the applications folders' .desktop
// files and mimeapps.list). A desktop entry runs its Exec= only when it may (IsTrustedDesktopEntry).
// Arguments are always passed as a list, never through a shell, programs are found once in the
// absolute folders of PATH, and every path is handed to the system as its own bytes (names that
// are not UTF-8 included). UI thread.
namespace launcher {

// Starts program with args in workingFolder ("" keeps ours), detached: the program is not our
// child and outlives us. program without a "/" is looked up in PATH. Program, arguments and folder
// go to the system byte for byte (PathCodec). Returns true when the program was started; error
// receives the errno of a failure.
bool StartDetached(const QString& program, const QStringList& args, const QString& workingFolder,
                   int* error = nullptr);
// Starts program as our own child (same rules as StartDetached) and calls finished with its exit
// code (-1 when a signal ended it) on context's thread once it has ended; never called when context
// is gone first. Returns false (error: errno) when it could not be started.
bool StartWatched(const QString& program, const QStringList& args, const QString& workingFolder,
                  QObject* context, std::function<void(int exitCode)> finished, int* error = nullptr);
// The absolute path StartDetached runs for program: program itself when it holds a "/" (made
// absolute against our own folder), else the first executable regular file of that name in an
// absolute folder of PATH. Empty and relative entries of PATH are skipped: they would name a
// different folder once the program runs in its working folder. Empty when there is none.
QString FindProgram(const QString& program);
// The user's terminal: $TERMINAL, else "x-terminal-emulator".
QString TerminalProgram();
// The words a terminal takes before the program it should run: "--" for gnome-terminal and kgx,
// "-x" for xfce4-terminal, mate-terminal and terminator, nothing for kitty and foot, "start --"
// for wezterm, "-e" for the rest (x-terminal-emulator, xterm, konsole, lxterminal, alacritty …).
QStringList TerminalExecuteFlag(const QString& terminalProgram);
// The argument list that runs argv in the user's terminal: the terminal, its execute flag and the
// command as words of their own.
QStringList InTerminal(const QStringList& argv);

// Opens an item: an ELF program runs; a script asks "실행", "열기" (its default application) or
// "취소" unless SetRunScriptsWithoutAsking(true); a desktop entry opens as text; anything else in
// the default application of its type. Returns false when nothing could be started (no
// application for the type, for one); true also when the user cancelled the question.
bool OpenItem(const QString& path, const QString& workingFolder = QString());
// Whether opening an executable script runs it at once (the user's option; off: ask first).
void SetRunScriptsWithoutAsking(bool on);
// Opens a URL: a file:// URL as OpenItem, another scheme in its handler (x-scheme-handler/…),
// else through xdg-open when it is installed.
bool OpenUrl(const QString& url);
// What kind of program file a path is: a regular file we may execute that is an ELF binary, or
// one that starts with "#!".
enum class ProgramKind { None, Binary, Script };
ProgramKind ProgramKindOf(const QString& path);
// True for either kind.
bool IsProgramFile(const QString& path);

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
// file:// URL of the path's own bytes), %i %c %k filled, "%%" a percent, deprecated codes dropped.
// No shell is involved. An empty path starts the application without a file (the file codes
// vanish). A line that puts a file code inside a quoted word or within a longer word, or hands it
// to a shell as the script of its "-c" ("sh -c %f"), where the name would be taken for commands,
// is refused: the result is empty and error says why. Empty too when the line is malformed.
QStringList ExpandExec(const QString& exec, const QString& path, const Application& app = {},
                       QString* error = nullptr);
// Runs an application on a file (in the terminal when its entry asks for one). Returns true when it
// could be started; error receives a message otherwise.
bool OpenWith(const Application& app, const QString& path, const QString& workingFolder = QString(),
              QString* error = nullptr);

// A desktop entry (.desktop) may run its Exec= line only when the file has the executable bit or
// lies in one of the applications folders: anything else (a downloaded "x.desktop", say) is text.
bool IsTrustedDesktopEntry(const QString& path);
// Runs the desktop entry of type Application at path, without a file, as OpenWith does (its Path=
// folder, else workingFolder). false and error when it may not run (not trusted), is not an
// application, its Exec= is refused, or it could not be started.
bool RunDesktopEntry(const QString& path, const QString& workingFolder, QString* error = nullptr);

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
