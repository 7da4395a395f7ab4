/*
 * Decides by kind how an item or URL is started and turns applications into command lines.
 * OpenItem sorts a path into program, script or document; documents go through OpenAsDocument and
 * OpenWith, which expands the Exec= line and hands it to Launch. Launch and the URL handlers call
 * ILauncher::Current().Run, so an installed launcher sees them, while programs and scripts go
 * straight to StartDetached. The installed launcher and the script option are plain globals
 * without locking, which relies on use from one thread.
 */
#include "Launcher.h"

#include "ApplicationDatabase.h"
#include "ExecLine.h"
#include "Fs.h"
#include "IPrompt.h"
#include "PathCodec.h"
#include "ProcessStart.h"
#include "ProgramLookup.h"
#include "Terminal.h"
#include "XdgFolders.h"

#include <QUrl>

#include <unistd.h>

namespace launcher {

namespace {

ILauncher* g_launcher = nullptr;
bool g_runScriptsWithoutAsking = false;

// The bytes of a file: URL's path (percent escapes undone byte for byte, so that a name that is
// not UTF-8 survives).
QString LocalPathOfUrl(const QUrl& url) {
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing; "%FF" then becomes the
    // single byte 0xFF, where decoding it as UTF-8 text first would destroy it.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return PathCodec::Decode(bytes);
}

// Runs an application's expanded Exec= words, in the terminal when its entry says so.
bool Launch(const Application& app, QStringList argv, const QString& workingFolder, QString* error) {
    // Taken before the terminal is put in front, so that the message can name the application
    // while 'program' below names the terminal. argv must not be empty; both callers check that.
    const QString shown = ProgramText(argv.first());
    if (app.terminal)
        argv = InTerminal(argv);
    const QString program = argv.takeFirst();
    // The entry's own folder wins over the caller's.
    if (!ILauncher::Current().Run(program, argv,
                                  app.workingFolder.isEmpty() ? workingFolder : app.workingFolder)) {
        if (error)
            *error = app.terminal
                         ? QStringLiteral("'%1'을(를) 실행할 터미널 프로그램('%2')을 실행할 수 없습니다.")
                               .arg(shown, program)
                         : QStringLiteral("'%1'을(를) 실행할 수 없습니다.").arg(shown);
        return false;
    }
    return true;
}

bool IsDesktopEntryName(const QString& path) {
    return fs::FileName(path).endsWith(QLatin1String(".desktop"));
}

// Opens a file in its default application (a desktop entry in the one for plain text: whatever
// claims desktop entries themselves might run them).
bool OpenAsDocument(const QString& path, const QString& dir) {
    const auto app = IsDesktopEntryName(path) ? DefaultApplicationFor(QStringLiteral("text/plain"))
                                              : DefaultApplicationForFile(path);
    return app && OpenWith(*app, path, dir);
}

} // namespace

bool OpenWith(const Application& app, const QString& path, const QString& workingFolder, QString* error) {
    // An empty list means there is nothing to run; error is left as ExpandExec set it.
    const QStringList args = ExpandExec(app.exec, path, app, error);
    if (args.isEmpty())
        return false;
    return Launch(app, args, workingFolder.isEmpty() ? fs::Parent(path) : workingFolder, error);
}

bool IsTrustedDesktopEntry(const QString& path) {
    // Following symlinks lets a link to a regular file count, while a dangling link or a folder is
    // refused.
    const auto st = fs::StatFollow(path);
    if (!st || st->kind != fs::Kind::File)
        return false;
    // The mask asks whether anyone may execute the file, access whether this user may. Mode 0644
    // gives 0 and moves on to the folder test; 0755 gives 0111 and leaves the decision to access.
    if ((st->mode & 0111) && ::access(PathCodec::Encode(path).constData(), X_OK) == 0)
        return true;
    const QString clean = fs::Clean(path);
    // IsSameOrBelow also accepts the folder itself, so equality is excluded first.
    for (const QString& dir : ApplicationDirs())
        if (clean != dir && fs::IsSameOrBelow(clean, dir))
            return true;
    return false;
}

bool RunDesktopEntry(const QString& path, const QString& workingFolder, QString* error) {
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString shown = PathCodec::DisplayForm(fs::FileName(path));
    // Comes before the entry is read, so a refused file is never parsed.
    if (!IsTrustedDesktopEntry(path))
        return fail(QStringLiteral("'%1' 파일은 실행 권한이 없어 실행하지 않습니다.").arg(shown));
    bool hidden = false;
    const std::optional<Application> app = ReadApplication(path, fs::FileName(path), &hidden);
    if (!app)
        return fail(QStringLiteral("'%1' 파일은 실행할 수 있는 프로그램 항목이 아닙니다.").arg(shown));
    // The empty path expands the line without a file. When that yields no words, Launch must not
    // be reached, as it takes the first one.
    const QStringList args = ExpandExec(app->exec, QString(), *app, error);
    return !args.isEmpty() && Launch(*app, args, workingFolder, error);
}

void SetRunScriptsWithoutAsking(bool on) {
    g_runScriptsWithoutAsking = on;
}

bool OpenItem(const QString& path, const QString& workingFolder) {
    const QString dir = workingFolder.isEmpty() ? fs::Parent(path) : workingFolder;
    switch (ProgramKindOf(path)) {
    case ProgramKind::Binary:
        return StartDetached(path, {}, dir);
    case ProgramKind::Script:
        if (!g_runScriptsWithoutAsking) {
            // A script runs whatever it says: the user says whether to run it or to read it.
            const int choice = IPrompt::Current().Choose(
                QStringLiteral("'%1'은(는) 실행할 수 있는 스크립트입니다.\n\n실행하시겠습니까, 아니면 내용을 "
                               "여시겠습니까?")
                    .arg(PathCodec::DisplayForm(fs::FileName(path))),
                {QStringLiteral("실행"), QStringLiteral("열기"), QStringLiteral("취소")}, IPrompt::Question);
            // Indexes follow the label order: 0 runs, 1 opens, 2 cancels. The default prompt with
            // no queued choice gives 3 - 1 = 2, so without a window the script is not started.
            if (choice == 1)
                return OpenAsDocument(path, dir);
            if (choice != 0)
                return true; // nothing to do, and nothing more to offer
        }
        return StartDetached(path, {}, dir);
    case ProgramKind::None:
        break;
    }
    return OpenAsDocument(path, dir); // false: no application for the type, the caller offers "open with"
}

bool OpenUrl(const QString& text) {
    const QUrl url(text);
    // No folder is passed, so OpenItem uses the file's parent folder.
    if (url.isLocalFile())
        return OpenItem(LocalPathOfUrl(url));
    const QString scheme = url.scheme().toLower();
    if (!scheme.isEmpty())
        if (const auto app = DefaultApplicationFor(QStringLiteral("x-scheme-handler/") + scheme)) {
            // The handler gets the text as it was passed in, not QUrl's normalized form. If no
            // words come out, control falls through to xdg-open; once a handler is run, its result
            // is final.
            QStringList args = ExpandExecForUrl(app->exec, text, *app);
            if (!args.isEmpty()) {
                const QString program = args.takeFirst();
                return ILauncher::Current().Run(program, args, QString());
            }
        }
    return StartDetached(QStringLiteral("xdg-open"), {text}, QString());
}

ILauncher& ILauncher::Current() {
    // Built on first use and kept for the whole run, so the returned reference stays valid after
    // another launcher is installed.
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
    return StartDetached(program, args, workingFolder);
}

bool CSystemLauncher::OpenUrl(const QString& url) {
    // The qualifier is needed: a bare OpenUrl would find this member and recurse without end.
    return launcher::OpenUrl(url);
}

bool CRecordingLauncher::Open(const QString& path, const QString& workingFolder) {
    // Recorded before 'succeed' is returned, so calls answered with failure are listed too.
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

} // namespace launcher
