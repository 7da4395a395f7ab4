#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Opening and running items the way a Linux desktop does: a program file (executable, or a script
// starting with "#!") runs directly; anything else opens in the user's default application through
// xdg-open. Arguments are always passed as a list, never through a shell. UI thread.
namespace launcher {

// Returns true when the program could be started.
bool OpenItem(const QString& path, const QString& workingFolder = QString());
bool OpenUrl(const QString& url);
// True for a regular file we may execute that is an ELF binary or starts with "#!".
bool IsProgramFile(const QString& path);

// An application that declares it can open a type (a .desktop file of the XDG applications
// folders), for the "Open with" dialog.
struct Application {
    QString desktopFile; // full path of the .desktop file
    QString name;        // Name= (the Korean Name[ko] when there is one)
    QString exec;        // Exec= as written
    QString icon;        // Icon=
};

// The applications whose MimeType= lists mimeType (or its parents given by the caller), the
// user's own folder first, each desktop id once, sorted by name.
QList<Application> ApplicationsFor(const QStringList& mimeTypes);
// The argument list an Exec= line gives for one file (field codes %f %F %u %U replaced by the
// path or its file:// URL, %i %c %k dropped or filled, "%%" a percent). Quoting follows the
// Desktop Entry rules; no shell is involved. An empty path starts the application without a
// file (the file codes vanish). Empty when the line is malformed.
QStringList ExpandExec(const QString& exec, const QString& path, const Application& app = {});
// Runs an application on a file. Returns true when it could be started.
bool OpenWith(const Application& app, const QString& path, const QString& workingFolder = QString());

// The opening calls behind one small interface, so that tests can record what would be started.
class ILauncher {
public:
    virtual ~ILauncher() = default;
    // A program file runs directly; anything else through xdg-open.
    virtual bool Open(const QString& path, const QString& workingFolder) = 0;
    // Runs a program with arguments (no shell).
    virtual bool Run(const QString& program, const QStringList& args, const QString& workingFolder) = 0;
    virtual bool OpenUrl(const QString& url) = 0;

    // The launcher in use (the real one unless a test installed another).
    static ILauncher& Current();
    static void Install(ILauncher* launcher); // not owned; nullptr restores the real one
};

// The real launcher (QProcess::startDetached).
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
