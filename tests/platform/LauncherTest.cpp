// Starting programs and opening files: Exec= lines by the Desktop Entry rules (a file name never
// reaches a shell), programs and arguments handed over byte for byte, programs found only in the
// absolute folders of PATH, scripts that ask before they run, desktop entries that run only when
// they may (in the terminal when they say so), the default application of a type from the
// applications folders and mimeapps.list, and the user's own command lines.
// Every test has its own HOME and XDG folders (run-isolated.sh); XDG_DATA_DIRS and
// XDG_CONFIG_DIRS are pointed at a folder of their own so that the machine's applications stay out.
#include "platform/Launcher.h"
#include "platform/ApplicationDatabase.h"
#include "platform/DesktopEntry.h"
#include "platform/ExecLine.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/MimeAppsList.h"
#include "platform/PathCodec.h"
#include "platform/ProcessStart.h"
#include "platform/ProgramLookup.h"
#include "util/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using launcher::Application;

namespace {

// A file made anew (what stood at its name goes first).
void Write(const QString& path, const QByteArray& data, mode_t mode = 0644) {
    fs::Unlink(path);
    QVERIFY(testutil::Write(path, data, mode));
}

using testutil::Read;

QString DataHome() {
    return qEnvironmentVariable("XDG_DATA_HOME");
}

QString AppsDir() {
    return fs::Join(DataHome(), "applications");
}

void WriteApp(const QString& id, const QByteArray& body) {
    Write(fs::Join(AppsDir(), id), "[Desktop Entry]\nType=Application\n" + body);
}

QString MimeAppsList() {
    return fs::Join(qEnvironmentVariable("XDG_CONFIG_HOME"), "mimeapps.list");
}

} // namespace

class LauncherTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void execLines_data();
    void execLines();
    void hostileNameNeverRunsAsCommand();
    void programsAndArgumentsGoByTheirBytes();
    void relativePathEntriesAreNeverSearched();
    void watchedProgramReportsItsExit();
    void scriptsAskBeforeTheyRun();
    void desktopEntriesRunOnlyWhenTheyMay_data();
    void desktopEntriesRunOnlyWhenTheyMay();
    void terminalApplicationsOpenInTheTerminal();
    void typeWithoutApplicationIsNotOpened();
    void defaultApplicationByTheMimeAppsRules();
    void settingTheDefaultKeepsTheRestOfMimeApps();
    void usersOwnCommandBecomesTheDefault_data();
    void usersOwnCommandBecomesTheDefault();
    void commandLines_data();
    void commandLines();

private:
    QTemporaryDir m_empty;
};

void LauncherTest::initTestCase() {
    QVERIFY(!DataHome().isEmpty()); // run through run-isolated.sh
    // The system's MIME database stays visible, its applications do not.
    QCOMPARE(fs::MakeSymlink("/usr/share/mime", fs::Join(m_empty.path(), "mime")), 0);
    qputenv("XDG_DATA_DIRS", PathCodec::Encode(m_empty.path()));
    qputenv("XDG_CONFIG_DIRS", PathCodec::Encode(m_empty.path()));
    qunsetenv("XDG_CURRENT_DESKTOP");
}

void LauncherTest::init() {
    launcher::ILauncher::Install(nullptr);
    IPrompt::Install(nullptr);
    launcher::SetRunScriptsWithoutAsking(false);
    qunsetenv("TERMINAL");
    std::vector<fs::DirEntry> entries;
    fs::ListDir(AppsDir(), entries);
    for (const fs::DirEntry& e : entries)
        fs::Unlink(fs::Join(AppsDir(), e.name));
    fs::Unlink(MimeAppsList());
}

void LauncherTest::execLines_data() {
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("args"); // empty: refused
    QTest::addColumn<bool>("message");     // a message says why
    const QString p = "/tmp/a b/$(touch pwned).png";
    const QString url = "file:///tmp/a%20b/%24%28touch%20pwned%29.png";
    QTest::newRow("file code") << "viewer %f" << p << QStringList{"viewer", p} << false;
    QTest::newRow("url code") << "viewer --new %U" << p << QStringList{"viewer", "--new", url} << false;
    // A name that is not UTF-8 ("caf\xE9", Latin-1) is a URL of its own bytes.
    const QString latin1 = PathCodec::Decode(QByteArray("/tmp/caf\xE9 #1.txt"));
    QTest::newRow("url of a name that is not UTF-8")
        << "viewer %u" << latin1 << QStringList{"viewer", "file:///tmp/caf%E9%20%231.txt"} << false;
    QTest::newRow("no code: the file goes last")
        << "viewer -x" << p << QStringList{"viewer", "-x", p} << false;
    QTest::newRow("quoted words and escapes")
        << R"("/opt/my app/run" "say \"hi\" \$HOME \\ \`x\`" %f)" << p
        << QStringList{"/opt/my app/run", R"(say "hi" $HOME \ `x`)", p} << false;
    QTest::newRow("percent") << "printf 100%% %f" << p << QStringList{"printf", "100%", p} << false;
    QTest::newRow("name, desktop file, icon")
        << "app --title=%c %k %i %f" << p
        << QStringList{"app", "--title=Viewer", "/apps/v.desktop", "--icon", "image-x-generic", p} << false;
    QTest::newRow("deprecated codes dropped") << "app %d %m %f" << p << QStringList{"app", p} << false;
    QTest::newRow("without a file the codes vanish") << "app %U --x"
                                                     << "" << QStringList{"app", "--x"} << false;
    QTest::newRow("file code inside a quoted word") << R"(sh -c "echo %f")" << p << QStringList{} << true;
    QTest::newRow("url code inside a quoted word")
        << R"(sh -c "xdg-open '%u'")" << p << QStringList{} << true;
    QTest::newRow("quoted file code alone") << R"(app "%f")" << p << QStringList{} << true;
    QTest::newRow("file code glued to text") << "bash -c echo${IFS}%f" << p << QStringList{} << true;
    QTest::newRow("file code in single quotes (no quoting in Exec)")
        << "sh -c 'echo %f'" << p << QStringList{} << true;
    QTest::newRow("refused without a file too") << R"(sh -c "echo %f")"
                                                << "" << QStringList{} << true;
    QTest::newRow("unclosed quote") << R"(app "x %f)" << p << QStringList{} << true;
    // A shell whose script is the file code itself would run the name as commands.
    QTest::newRow("shell -c file code") << "/bin/sh -c %f" << p << QStringList{} << true;
    QTest::newRow("shell option cluster") << "bash -ec %u" << p << QStringList{} << true;
    QTest::newRow("shell options before -c")
        << "bash --norc -o errexit -c -- %F" << p << QStringList{} << true;
    QTest::newRow("shell behind env") << "env LANG=C dash -c %f" << p << QStringList{} << true;
    QTest::newRow("shell in a terminal") << "x-terminal-emulator -e sh -c %f" << p << QStringList{} << true;
    QTest::newRow("shell -c file code without a file") << "sh -c %f"
                                                       << "" << QStringList{} << true;
    // The file as an argument after the script, or as a script file, is no command text.
    QTest::newRow("shell script then the file") << R"(sh -c "wc -c \"\$1\"" sh %f)" << p
                                                << QStringList{"sh", "-c", R"(wc -c "$1")", "sh", p} << false;
    QTest::newRow("shell runs the file") << "sh -e %f" << p << QStringList{"sh", "-e", p} << false;
}

void LauncherTest::execLines() {
    QFETCH(QString, exec);
    QFETCH(QString, path);
    QFETCH(QStringList, args);
    QFETCH(bool, message);
    Application app;
    app.name = "Viewer";
    app.desktopFile = "/apps/v.desktop";
    app.icon = "image-x-generic";
    QString error;
    QCOMPARE(launcher::ExpandExec(exec, path, app, &error), args);
    QCOMPARE(!error.isEmpty(), message);
}

void LauncherTest::hostileNameNeverRunsAsCommand() {
    QTemporaryDir dir;
    const QString name = fs::Join(dir.path(), "$(touch pwned)");
    Write(name, "data");
    // An application that hands the file to a shell inside a quoted word: refused, with a message.
    WriteApp("evil.desktop", "Name=Evil\nExec=sh -c \"cat %f > copied\"\nMimeType=application/x-evil;\n");
    const auto evil = launcher::DefaultApplicationFor("application/x-evil");
    QVERIFY(evil);
    QString error;
    QVERIFY(!launcher::OpenWith(*evil, name, dir.path(), &error));
    QVERIFY(error.contains("Evil"));
    // One that passes it as an argument of its own, for real: the name arrives as data.
    WriteApp(
        "good.desktop",
        "Name=Good\nExec=sh -c \"cat \\\\\"\\\\$1\\\\\" > copied\" sh %f\nMimeType=application/x-good;\n");
    const auto good = launcher::DefaultApplicationFor("application/x-good");
    QVERIFY(good);
    QCOMPARE(launcher::ExpandExec(good->exec, name, *good),
             (QStringList{"sh", "-c", R"(cat "$1" > copied)", "sh", name}));
    QVERIFY(launcher::OpenWith(*good, name, dir.path(), &error));
    QTRY_COMPARE(Read(fs::Join(dir.path(), "copied")), QByteArray("data"));
    QVERIFY(!fs::Exists(fs::Join(dir.path(), "pwned")));
}

void LauncherTest::programsAndArgumentsGoByTheirBytes() {
    testutil::TempDir dir; // removes the names that are not UTF-8 too
    // A folder whose name is not UTF-8 (CP949 "한"), a program in it, an argument of such bytes.
    const QString folder = fs::Join(dir.path(), PathCodec::Decode(QByteArray("prog\xC7\xD1")));
    QCOMPARE(fs::MakeDir(folder), 0);
    const QString program = fs::Join(folder, "run.sh");
    Write(program, "#!/bin/sh\npwd > \"$1\".cwd\n", 0755);
    const QString arg = PathCodec::Decode(QByteArray("out\xB1\xDB"));
    QVERIFY(launcher::StartDetached(program, {arg}, folder));
    QTRY_COMPARE(Read(fs::Join(folder, arg + ".cwd")), PathCodec::Encode(folder) + "\n");
    // Opening the program file starts it, in its own folder.
    const QString opener = fs::Join(folder, "open me");
    Write(opener, "#!/bin/sh\npwd > opened\n", 0755);
    launcher::SetRunScriptsWithoutAsking(true);
    QVERIFY(launcher::OpenItem(opener));
    QTRY_COMPARE(Read(fs::Join(folder, "opened")), PathCodec::Encode(folder) + "\n");
    // A program that is not there is reported, not started.
    int err = 0;
    QVERIFY(!launcher::StartDetached(fs::Join(folder, "missing"), {}, folder, &err));
    QCOMPARE(err, ENOENT);
    QVERIFY(!launcher::StartDetached("no-such-program-orvane", {}, QString(), &err));
}

void LauncherTest::relativePathEntriesAreNeverSearched() {
    // Our own folder and the folder of the item both hold a "tool"; the real one is in bin. A
    // relative entry of PATH names our folder when it is checked and the item's once it runs.
    QTemporaryDir dir;
    const QString log = fs::Join(dir.path(), "log");
    auto tool = [&](const QString& folder, const QByteArray& who) {
        Write(fs::Join(folder, "tool"), "#!/bin/sh\necho " + who + " >> '" + PathCodec::Encode(log) + "'\n",
              0755);
    };
    const QString ours = fs::Join(dir.path(), "ours"), item = fs::Join(dir.path(), "item"),
                  bin = fs::Join(dir.path(), "bin");
    tool(ours, "ours");
    tool(item, "planted");
    tool(bin, "real");
    const QByteArray oldPath = qgetenv("PATH");
    const QString oldDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(ours));
    qputenv("PATH", ".::tools:" + PathCodec::Encode(bin));
    QCOMPARE(launcher::FindProgram("tool"), fs::Join(bin, "tool"));
    QVERIFY(launcher::StartDetached("tool", {}, item));
    QTRY_COMPARE(Read(log), QByteArray("real\n"));
    // Only relative entries: nothing is found, nothing runs. A path with a "/" is made absolute
    // against our own folder before the program moves to its working folder.
    qputenv("PATH", ".:tools");
    QCOMPARE(launcher::FindProgram("tool"), QString());
    int err = 0;
    QVERIFY(!launcher::StartDetached("tool", {}, item, &err));
    QCOMPARE(err, ENOENT);
    QCOMPARE(launcher::FindProgram("./tool"), fs::Join(ours, "./tool"));
    QVERIFY(launcher::StartDetached("./tool", {}, item));
    QTRY_COMPARE(Read(log), QByteArray("real\nours\n"));
    qputenv("PATH", oldPath);
    QVERIFY(QDir::setCurrent(oldDir));
}

void LauncherTest::watchedProgramReportsItsExit() {
    QObject context;
    int code = -2;
    QVERIFY(launcher::StartWatched("sh", {"-c", "exit 3"}, QString(), &context, [&](int c) { code = c; }));
    QTRY_COMPARE(code, 3);
    QVERIFY(
        launcher::StartWatched("sh", {"-c", "kill -9 $$"}, QString(), &context, [&](int c) { code = c; }));
    QTRY_COMPARE(code, -1);
    int err = 0;
    QVERIFY(!launcher::StartWatched(
        "no-such-program-orvane", {}, QString(), &context, [](int) {}, &err));
    QCOMPARE(err, ENOENT);
    // A context that goes first is never called.
    bool called = false;
    {
        QObject gone;
        QVERIFY(
            launcher::StartWatched("sh", {"-c", "exit 0"}, QString(), &gone, [&](int) { called = true; }));
    }
    QVERIFY(launcher::StartWatched("sh", {"-c", "exit 4"}, QString(), &context, [&](int c) { code = c; }));
    QTRY_COMPARE(code, 4);
    QVERIFY(!called);
}

void LauncherTest::scriptsAskBeforeTheyRun() {
    QTemporaryDir dir;
    const QString log = fs::Join(dir.path(), "ran");
    const QString script = fs::Join(dir.path(), "install");
    Write(script, "#!/bin/sh\necho ran >> ran\n", 0755);
    WriteApp("editor.desktop", "Name=Editor\nExec=editor %f\nMimeType=text/plain;\n");
    CScriptedPrompt prompt;
    IPrompt::Install(&prompt);
    launcher::CRecordingLauncher rec;
    launcher::ILauncher::Install(&rec);
    // "취소" runs nothing and opens nothing (and asks for no other program).
    prompt.choices = {2};
    QVERIFY(launcher::OpenItem(script));
    QCOMPARE(prompt.asked.size(), 1);
    QVERIFY(prompt.asked[0].contains("install"));
    QVERIFY(rec.calls.isEmpty());
    // "열기" opens it in its application (a shell script is text).
    prompt.choices = {1};
    QVERIFY(launcher::OpenItem(script));
    QCOMPARE(rec.calls.size(), 1);
    QCOMPARE(rec.calls[0].target, QString("editor"));
    QCOMPARE(rec.calls[0].args, QStringList{script});
    // "실행" runs it, in its folder.
    prompt.choices = {0};
    QVERIFY(launcher::OpenItem(script));
    QTRY_COMPARE(Read(log), QByteArray("ran\n"));
    // With the option on it runs without a question; a program (ELF) never asks.
    launcher::SetRunScriptsWithoutAsking(true);
    QVERIFY(launcher::OpenItem(script));
    QTRY_COMPARE(Read(log), QByteArray("ran\nran\n"));
    launcher::SetRunScriptsWithoutAsking(false);
    QVERIFY(launcher::OpenItem("/bin/true"));
    QCOMPARE(prompt.asked.size(), 3);
    QCOMPARE(rec.calls.size(), 1);
}

void LauncherTest::desktopEntriesRunOnlyWhenTheyMay_data() {
    QTest::addColumn<QString>("folder"); // "apps": the user's applications folder
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QStringList>("run"); // empty: not run, opened as text
    QTest::addColumn<QString>("workingFolder");
    QTest::newRow("downloaded, not executable")
        << "downloads" << 0644 << QByteArray("Exec=touch pwned\n") << QStringList{} << "";
    QTest::newRow("executable") << "downloads" << 0755 << QByteArray("Exec=app --x %f\n")
                                << QStringList{"app", "--x"} << "downloads";
    QTest::newRow("the desktop's own, not executable")
        << "apps" << 0644 << QByteArray("Exec=app\n") << QStringList{"app"} << "downloads";
    QTest::newRow("its own working folder")
        << "apps" << 0644 << QByteArray("Exec=app\nPath=/srv\n") << QStringList{"app"} << "/srv";
    QTest::newRow("in the terminal") << "downloads" << 0755 << QByteArray("Exec=vim\nTerminal=true\n")
                                     << QStringList{"x-terminal-emulator", "-e", "vim"} << "downloads";
}

void LauncherTest::desktopEntriesRunOnlyWhenTheyMay() {
    QFETCH(QString, folder);
    QFETCH(int, mode);
    QFETCH(QByteArray, keys);
    QFETCH(QStringList, run);
    QFETCH(QString, workingFolder);
    QTemporaryDir dir;
    const QString downloads = fs::Join(dir.path(), "downloads");
    const QString entry =
        fs::Join(folder == "apps" ? fs::Join(AppsDir(), "sub") : downloads, "Entry.desktop");
    Write(entry, "[Desktop Entry]\nType=Application\nName=Entry\n" + keys, mode_t(mode));
    // Whatever claims desktop entries themselves is never asked to open one.
    WriteApp("runner.desktop", "Name=Runner\nExec=runner %f\nMimeType=application/x-desktop;\n");
    WriteApp("editor.desktop", "Name=Editor\nExec=editor %f\nMimeType=text/plain;\n");
    launcher::CRecordingLauncher rec;
    launcher::ILauncher::Install(&rec);
    QCOMPARE(launcher::IsTrustedDesktopEntry(entry), !run.isEmpty());
    QString error;
    QCOMPARE(launcher::RunDesktopEntry(entry, downloads, &error), !run.isEmpty());
    if (run.isEmpty()) {
        QVERIFY(!error.isEmpty());
        QVERIFY(rec.calls.isEmpty());
        QVERIFY(launcher::OpenItem(entry));
        QCOMPARE(rec.calls.size(), 1);
        QCOMPARE(rec.calls[0].target, QString("editor"));
        QCOMPARE(rec.calls[0].args, QStringList{entry});
        fs::Unlink(entry);
        return;
    }
    QCOMPARE(rec.calls.size(), 1);
    QCOMPARE(rec.calls[0].target, run.first());
    QCOMPARE(rec.calls[0].args, run.mid(1));
    QCOMPARE(rec.calls[0].workingFolder, workingFolder == "downloads" ? downloads : workingFolder);
    fs::Unlink(entry);
}

void LauncherTest::terminalApplicationsOpenInTheTerminal() {
    testutil::TempDir dir; // removes the name that is not UTF-8 too
    const QString text = fs::Join(dir.path(), "notes.txt");
    Write(text, "words\n");
    WriteApp("vim.desktop", "Name=Vim\nExec=vim %F\nTerminal=true\nMimeType=text/plain;\n");
    launcher::CRecordingLauncher rec;
    launcher::ILauncher::Install(&rec);
    QVERIFY(launcher::OpenItem(text));
    QCOMPARE(rec.calls.size(), 1);
    QCOMPARE(rec.calls[0].target, QString("x-terminal-emulator"));
    QCOMPARE(rec.calls[0].args, (QStringList{"-e", "vim", text}));
    // The user's own terminal, as the terminal command starts it.
    qputenv("TERMINAL", "my-term");
    QVERIFY(launcher::OpenItem(text));
    QCOMPARE(rec.calls[1].target, QString("my-term"));
    QCOMPARE(rec.calls[1].args, (QStringList{"-e", "vim", text}));
    // For real: the terminal gets the command as its words, the file's bytes included.
    const QString term = fs::Join(dir.path(), "term");
    Write(term, "#!/bin/sh\nprintf '%s\\n' \"$@\" > args\n", 0755);
    qputenv("TERMINAL", PathCodec::Encode(term));
    launcher::ILauncher::Install(nullptr);
    const QString odd = fs::Join(dir.path(), PathCodec::Decode(QByteArray("caf\xE9.txt")));
    Write(odd, "x");
    QVERIFY(launcher::OpenItem(odd));
    QTRY_COMPARE(Read(fs::Join(dir.path(), "args")), "-e\nvim\n" + PathCodec::Encode(odd) + "\n");
    qunsetenv("TERMINAL");
}

void LauncherTest::typeWithoutApplicationIsNotOpened() {
    QTemporaryDir dir;
    const QString picture = fs::Join(dir.path(), "photo.png");
    Write(picture, "\x89PNG\r\n\x1a\n");
    WriteApp("editor.desktop", "Name=Editor\nExec=editor %f\nMimeType=text/plain;\n");
    WriteApp("browser.desktop", "Name=Browser\nExec=browser %u\nNoDisplay=false\n");
    launcher::CRecordingLauncher rec;
    launcher::ILauncher::Install(&rec);
    // Nothing declares pictures: opening says so (the list then offers "open with")...
    QVERIFY(!launcher::DefaultApplicationForFile(picture));
    QVERIFY(!launcher::OpenItem(picture));
    QVERIFY(rec.calls.isEmpty());
    QVERIFY(launcher::ApplicationsFor({"image/png"}).isEmpty());
    // ... which can offer every installed application.
    QStringList names;
    for (const Application& a : launcher::AllApplications())
        names.append(a.name);
    QCOMPARE(names, (QStringList{"Browser", "Editor"}));
}

void LauncherTest::defaultApplicationByTheMimeAppsRules() {
    QTemporaryDir dir;
    const QString picture = fs::Join(dir.path(), "photo.png");
    Write(picture, "png");
    const QString noName = fs::Join(dir.path(), "README");
    Write(noName, "plain words\n");
    WriteApp("zviewer.desktop", "Name=Z Viewer\nExec=zviewer %f\nMimeType=image/png;image/jpeg;\n");
    WriteApp("aviewer.desktop", "Name=A Viewer\nExec=aviewer %f\nMimeType=image/png;\n");
    WriteApp("hidden.desktop", "Name=Hidden\nExec=hidden %f\nMimeType=image/png;\nHidden=true\n");
    WriteApp("editor.desktop", "Name=Editor\nExec=editor %f\nMimeType=text/plain;\n");
    launcher::CRecordingLauncher rec;
    launcher::ILauncher::Install(&rec);
    // Registered only: the first by name opens directly.
    QVERIFY(launcher::OpenItem(picture, dir.path()));
    QCOMPARE(rec.calls.size(), 1);
    QCOMPARE(rec.calls[0].target, QString("aviewer"));
    QCOMPARE(rec.calls[0].args, QStringList{picture});
    QCOMPARE(rec.calls[0].workingFolder, dir.path());
    // A file without an extension is known by its bytes; a derived type finds its parent's.
    QCOMPARE(launcher::DefaultApplicationForFile(noName)->id, QString("editor.desktop"));
    QCOMPARE(launcher::DefaultApplicationForFile(fs::Join(dir.path(), "x.c"))->id, QString("editor.desktop"));
    // The user's mimeapps.list decides; a removed association is not offered.
    Write(MimeAppsList(), "[Removed Associations]\nimage/png=aviewer.desktop;\n");
    QCOMPARE(launcher::DefaultApplicationFor("image/png")->id, QString("zviewer.desktop"));
    QCOMPARE(launcher::ApplicationsFor({"image/png"}).size(), 1);
    Write(MimeAppsList(), "[Default Applications]\nimage/png=gone.desktop;editor.desktop;\n");
    QCOMPARE(launcher::DefaultApplicationFor("image/png")->id, QString("editor.desktop"));
    // The default comes first in the registered list, then the rest by name.
    QStringList ids;
    for (const Application& a : launcher::ApplicationsFor({"image/png"}))
        ids.append(a.id);
    QCOMPARE(ids, (QStringList{"editor.desktop", "aviewer.desktop", "zviewer.desktop"}));
}

void LauncherTest::settingTheDefaultKeepsTheRestOfMimeApps() {
    WriteApp("viewer.desktop", "Name=Viewer\nExec=viewer %f\n");
    Write(MimeAppsList(),
          "# mine\n[Default Applications]\ntext/plain=editor.desktop;\nimage/png=old.desktop;\n\n"
          "[Removed Associations]\nimage/png=viewer.desktop;other.desktop;\n");
    QString error;
    QVERIFY2(launcher::SetDefaultApplication("image/png", "viewer.desktop", &error), qPrintable(error));
    QVERIFY(launcher::SetDefaultApplication("image/jpeg", "viewer.desktop", &error));
    const QByteArray text = Read(MimeAppsList());
    QCOMPARE(text,
             QByteArray("# mine\n[Default Applications]\ntext/plain=editor.desktop;\n"
                        "image/png=viewer.desktop;\nimage/jpeg=viewer.desktop;\n\n"
                        "[Removed Associations]\nimage/png=other.desktop;\n\n"
                        "[Added Associations]\nimage/png=viewer.desktop;\nimage/jpeg=viewer.desktop;\n"));
    QCOMPARE(launcher::DefaultApplicationFor("image/png")->id, QString("viewer.desktop"));
}

void LauncherTest::usersOwnCommandBecomesTheDefault_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("command");
    QTest::newRow("plain") << "gm display" << QStringList{"gm", "display"};
    QTest::newRow("quotes, dollar, percent, backslash")
        << R"('/opt/my viewer/run' --title "50% \"off\"" a\\b $HOME)"
        << QStringList{"/opt/my viewer/run", "--title", R"(50% "off")", R"(a\b)", "$HOME"};
}

void LauncherTest::usersOwnCommandBecomesTheDefault() {
    QFETCH(QString, line);
    QFETCH(QStringList, command);
    const auto words = launcher::SplitCommandLine(line);
    QVERIFY(words);
    QCOMPARE(*words, command);
    QString error;
    const auto app = launcher::CreateUserApplication(*words, "image/png", &error);
    QVERIFY2(app, qPrintable(error));
    QVERIFY(launcher::SetDefaultApplication("image/png", app->id, &error));
    // Read back from its file, the line runs exactly the command, the file last.
    const auto read = launcher::DefaultApplicationFor("image/png");
    QVERIFY(read);
    QCOMPARE(read->id, app->id);
    const QString file = "/tmp/$(touch pwned) \"x\".png";
    QCOMPARE(launcher::ExpandExec(read->exec, file, *read), command + QStringList{file});
    // It is not shown among the installed applications.
    QVERIFY(launcher::AllApplications().isEmpty());
}

void LauncherTest::commandLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words"); // empty: refused
    QTest::newRow("blanks") << "  a   b\tc " << QStringList{"a", "b", "c"};
    QTest::newRow("shell text stays text")
        << "a $(rm -rf x) `y` ;z|w" << QStringList{"a", "$(rm", "-rf", "x)", "`y`", ";z|w"};
    QTest::newRow("empty quoted argument") << "a ''" << QStringList{"a", ""};
    QTest::newRow("unclosed") << "a 'b" << QStringList{};
    QTest::newRow("empty") << "   " << QStringList{};
}

void LauncherTest::commandLines() {
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    QCOMPARE(launcher::SplitCommandLine(line).value_or(QStringList{}), words);
}

QTEST_GUILESS_MAIN(LauncherTest)
#include "LauncherTest.moc"
