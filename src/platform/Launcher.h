#pragma once

#include "DesktopEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

// Opening and running items the way a Linux desktop does: an executable program file (ELF) runs
// directly; an executable script (starting with "#!") asks first whether to run it or open it,
// unless the user chose to run scripts without asking; anything else opens in the default
// application of its type, found by the freedesktop rules (the applications folders' .desktop
// files and mimeapps.list). A desktop entry runs its Exec= only when it may (IsTrustedDesktopEntry).
// Arguments are always passed as a list, never through a shell, programs are found once in the
// absolute folders of PATH, and every path is handed to the system as its own bytes (names that
// are not UTF-8 included). UI thread.
// The pieces have files of their own: starting processes (ProcessStart.h), finding programs
// (ProgramLookup.h), the user's terminal (Terminal.h), command and Exec= lines (ExecLine.h),
// reading desktop entries (DesktopEntry.h), the installed applications (ApplicationDatabase.h)
// and the mimeapps.list files (MimeAppsList.h); this file joins them into opening an item.
namespace launcher {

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
