// The small tools' dialogs on offscreen widgets and real files: the terminal command runner (what
// reaches a real shell through a recording terminal, its history), the shortcut dialog (its
// messages, desktop entries that the list opens again and desktop-file-validate accepts), the
// joiner's order and its run, and the list export's question before replacing a file.
#include "util/ChildProcess.h"
#include "util/TestFiles.h"
#include "util/TestReset.h"

#include "filelist/CExplorerCtrl.h"
#include "platform/DesktopEntry.h"
#include "platform/IPrompt.h"
#include "platform/Launcher.h"
#include "platform/Profile.h"
#include "platform/namespace/ItemIdList.h"
#include "tools/ui/CDosCmdDlg.h"
#include "tools/ui/CShortcutDlg.h"
#include "tools/ui/CTextJoinDlg.h"
#include "tools/ui/CTextOutDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using testutil::Read;
using testutil::TempDir;
using testutil::Write;

namespace {

// Section of the program's profile where the runner keeps its commands and its "No Close" flag.
// Clearing it before a test row is what lets the tests below count history entries exactly.
const QString kDosCmd = QStringLiteral("Settings\\DosCmd");

// The NUL-separated words a file holds.
QStringList Words(const QByteArray& data) {
    QStringList out;
    // split() returns an empty piece after a final NUL, so "a\0b\0" becomes "a", "b", "". Only
    // that last piece is dropped below; empty words in the middle are real empty arguments and
    // stay.
    for (const QByteArray& w : data.split('\0'))
        out << QString::fromUtf8(w);
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace

class TestToolDialogs : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row. Tests that compare the
    // whole list of asked messages or the whole history depend on this fresh start.
    void init() {
        testutil::InstallPrompt(m_prompt);
        Profile::Instance().Remove(kDosCmd);
    }
    // Runs after a failed check too. The recording launchers are locals of the tests, so the
    // installed pointer must not outlive the test that set it, and TERMINAL must not point later
    // tests at a deleted script.
    void cleanup() {
        IPrompt::Install(nullptr);
        launcher::ILauncher::Install(nullptr);
        qunsetenv("TERMINAL");
    }

    void runnerReachesOneShell_data();
    void runnerReachesOneShell();
    void runnerHistory();
    void runnerRefusesAnEmptyCommand();

    void shortcutMessages();
    void shortcutToANetworkComputer();
    void shortcutTargetsRoundTrip_data();
    void shortcutTargetsRoundTrip();
    void shortcutKeepsHotKeyAndWindowState();

    void joinerOrderAndRun();
    void exportAsksBeforeReplacing();

private:
    // Collects the messages shown in "asked" and takes its replies from "answers". With no reply
    // queued a question counts as "no", which the joiner and export tests use for their first
    // attempt.
    CScriptedPrompt m_prompt;
};

// A terminal of our own records what it is given and runs it, as a terminal would: the typed text
// arrives as one argument of one shell, which runs it in the pane's folder.
void TestToolDialogs::runnerReachesOneShell_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QByteArray>("output");
    // printf repeats its format for each argument: the double blank survives, the single-quoted
    // $(no) stays literal, $(echo yes) becomes yes, and the unset HOME_X gives an empty word,
    // hence the final "||".
    QTest::newRow("quotes and a substitution")
        << R"(printf '%s|' "a  b" '$(no)' $(echo yes) "$HOME_X" > out.txt)" << false
        << QByteArray("a  b|$(no)|yes||");
    // "-n" is no existing command; its error goes to /dev/null and the part after the semicolon
    // still runs. The text must reach the shell as a parameter, since a word starting with a dash
    // could be read as an option of the shell.
    QTest::newRow("a leading dash is a command, not an option")
        << "-n 2>/dev/null; echo ran > out.txt" << false << QByteArray("ran\n");
    QTest::newRow("kept open: the shell runs it, then stays")
        << "echo kept > out.txt" << true << QByteArray("kept\n");
}

void TestToolDialogs::runnerReachesOneShell() {
    QFETCH(QString, command);
    QFETCH(bool, keep);
    QFETCH(QByteArray, output);
    TempDir dir;
    // Only a prefix: the script writes record.argv and record.cwd beside it.
    const QString record = dir("record");
    const QString term = dir("fake-term");
    // The script saves its arguments NUL-separated, so blanks and quotes inside one argument stay
    // visible, then its folder. "shift" drops the leading "-e" and exec runs the rest; input from
    // /dev/null keeps a shell that stays open from waiting for keys.
    QVERIFY(Write(term,
                  "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" + record.toUtf8() + ".argv\"\npwd > \"" +
                      record.toUtf8() + ".cwd\"\nshift\nexec \"$@\" < /dev/null\n",
                  0755));
    const QString pane = dir("pane folder");
    QCOMPARE(fs::MakeDir(pane), 0);
    qputenv("TERMINAL", term.toUtf8());
    qputenv("SHELL", "/bin/true"); // the shell a kept window goes on with

    CDosCmdDlg dlg(pane);
    dlg.CommandBox()->setEditText(command);
    dlg.KeepBox()->setChecked(keep);
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The command runs in another process, so its output is polled for. The fake terminal writes
    // both record files before it runs the command, so once out.txt is right they are complete and
    // can be read without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(Read(fs::Join(pane, "out.txt")), output, 5000);
    // "sh" fills $0, which makes the typed text $1. It is never pasted into the script, so its
    // quotes cannot break the line around it.
    const QString script =
        keep ? QStringLiteral("eval \"$1\"; exec \"${SHELL:-/bin/sh}\" -i") : QStringLiteral("eval \"$1\"");
    QCOMPARE(Words(Read(record + ".argv")), (QStringList{"-e", "/bin/sh", "-c", script, "sh", command}));
    QCOMPARE(Read(record + ".cwd"), pane.toUtf8() + "\n");
    // The default of -1 tells a flag that was never saved from a saved 0.
    QCOMPARE(Profile::Instance().GetInt(kDosCmd, "No Close", -1), keep ? 1 : 0);
}

// Newest first; an entry chosen again is there twice; the 21st command pushes the oldest out.
void TestToolDialogs::runnerHistory() {
    launcher::CRecordingLauncher rec;
    launcher::ILauncher::Install(&rec);
    // Every call builds a new dialog, so the history has to come back from the profile and not
    // from a live widget. A chooseIndex of 0 or more picks a list entry in place of typing.
    auto run = [](const QString& text, int chooseIndex = -1) {
        CDosCmdDlg dlg(QStringLiteral("/"));
        if (chooseIndex >= 0)
            dlg.CommandBox()->setCurrentIndex(chooseIndex);
        else
            dlg.CommandBox()->setEditText(text);
        dlg.accept();
    };
    run("ls -l");
    run("pwd");
    {
        CDosCmdDlg dlg(QStringLiteral("/"));
        QCOMPARE(dlg.CommandBox()->currentText(), QStringLiteral("pwd")); // the newest is selected
    }
    run(QString(), 1); // "ls -l" again, from the list
    QCOMPARE(CDosCmdDlg::History(), (QStringList{"ls -l", "pwd", "ls -l"}));
    // Three commands are stored already, so these 20 make 23 and push out those three; "echo 0"
    // becomes the oldest one left.
    for (int i = 0; i < 20; ++i)
        run(QStringLiteral("echo %1").arg(i));
    const QStringList h = CDosCmdDlg::History();
    QCOMPARE(h.size(), 20);
    QCOMPARE(h.first(), QStringLiteral("echo 19"));
    QCOMPARE(h.last(), QStringLiteral("echo 0"));
    // The slots count from 0, so Cmd19 is the twentieth and last.
    QCOMPARE(Profile::Instance().GetString(kDosCmd, "Cmd19"), QStringLiteral("echo 0"));
    // 3 + 20 accepted dialogs. The one opened only to look at its selected text launches nothing.
    QCOMPARE(rec.calls.size(), 23);
    QCOMPARE(rec.calls.first().workingFolder, QStringLiteral("/"));
}

void TestToolDialogs::runnerRefusesAnEmptyCommand() {
    launcher::CRecordingLauncher rec;
    launcher::ILauncher::Install(&rec);
    CDosCmdDlg dlg(QStringLiteral("/"));
    // Blanks alone count as empty.
    dlg.CommandBox()->setEditText(QStringLiteral("   "));
    dlg.accept();
    QCOMPARE(m_prompt.asked, QStringList{QStringLiteral("터미널 명령문을 입력하세요.")});
    QVERIFY(rec.calls.isEmpty());
    QVERIFY(CDosCmdDlg::History().isEmpty());
    // 0 is the result of a dialog that was not accepted: the refusal leaves it open for another
    // try.
    QCOMPARE(dlg.result(), 0);
}

void TestToolDialogs::shortcutMessages() {
    TempDir dir;
    CShortcutDlg dlg(dir.path());
    // The target is valid here, so the first message is about the name, which is still empty.
    dlg.TargetEdit()->setText(dir.path());
    dlg.accept();
    dlg.NameEdit()->setText(QStringLiteral("a:b"));
    dlg.accept();
    QCOMPARE(m_prompt.asked,
             (QStringList{QStringLiteral("항목의 위치나 이름을 정확하게 써 주십시요."),
                          QStringLiteral("항목의 위치나 이름에 다음 문자가 올 수 없습니다.\n\t\\ / : * ? "
                                         "\" < > |")}));
    // Neither refused attempt may leave a file behind.
    QVERIFY(testutil::Names(dir.path()).isEmpty());
    QCOMPARE(dlg.result(), 0);
}

// Browsing to a computer and keeping the proposed texts; then the typed target wins over the
// browsed one.
void TestToolDialogs::shortcutToANetworkComputer() {
    TempDir dir;
    CShortcutDlg dlg(dir.path());
    // Stands in for the picker windows, so the test needs no network; nullopt means nothing was
    // chosen.
    dlg.browse = [](CShortcutDlg::BrowseKind kind) -> std::optional<CShortcutDlg::Browsed> {
        if (kind != CShortcutDlg::BrowseComputer)
            return std::nullopt;
        // The shown text has a "|", which the dialog forbids in names, so the proposed name must
        // come out without it.
        return CShortcutDlg::Browsed{QStringLiteral("file|server"), QStringLiteral("smb://fileserver")};
    };
    dlg.Browse(CShortcutDlg::BrowseComputer);
    QCOMPARE(dlg.NameEdit()->text(), QStringLiteral("fileserver"));
    dlg.accept();
    QCOMPARE(dlg.WrittenFile(), dir("fileserver.desktop"));
    const auto entry = launcher::ReadFileGroup(dir("fileserver.desktop"), QLatin1String("Desktop Entry"));
    QCOMPARE(entry.value("Type"), QStringLiteral("Link"));
    QCOMPARE(entry.value("URL"), QStringLiteral("smb://fileserver"));

    CShortcutDlg again(dir.path());
    again.browse = dlg.browse;
    again.Browse(CShortcutDlg::BrowseComputer);
    again.NameEdit()->setText(QStringLiteral("typed"));
    // Set after Browse(), which fills in its own target; the edited text must then replace the smb
    // address.
    again.TargetEdit()->setText(dir.path());
    again.accept();
    const auto typed = launcher::ReadFileGroup(dir("typed.desktop"), QLatin1String("Desktop Entry"));
    QCOMPARE(typed.value("URL"), QUrl::fromLocalFile(dir.path()).toString(QUrl::FullyEncoded));
}

// Names with blanks, quotes, "%" and "$": the entry passes desktop-file-validate, and opening it
// from the list runs exactly the program, or enters exactly the folder.
void TestToolDialogs::shortcutTargetsRoundTrip_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("program");
    // In a desktop entry's Exec line, "%f" is a field code and quotes, "$", backticks and
    // backslashes need escaping, so a missed step would change the program's path or its
    // arguments.
    QTest::newRow("program") << QStringLiteral("my \"prog\" 100% $HOME `x` \\ %f.sh") << true;
    QTest::newRow("folder") << QStringLiteral("a 'dir' 50% $PATH;$(id) %u") << false;
}

void TestToolDialogs::shortcutTargetsRoundTrip() {
    QFETCH(QString, target);
    QFETCH(bool, program);
    TempDir dir;
    const QString full = dir(target);
    if (program)
        QVERIFY(Write(full, "#!/bin/sh\nexit 0\n", 0755));
    else
        QCOMPARE(fs::MakeDir(full), 0);
    const QString folder = dir("links");
    QCOMPARE(fs::MakeDir(folder), 0);
    CShortcutDlg dlg(folder);
    dlg.NameEdit()->setText(QStringLiteral("열기 %f $x"));
    dlg.TargetEdit()->setText(full);
    dlg.WorkingFolderEdit()->setText(dir.path());
    dlg.DescriptionEdit()->setText(QStringLiteral("두 줄\n설명"));
    dlg.accept();
    const QString file = fs::Join(folder, QStringLiteral("열기 %f $x.desktop"));
    QCOMPARE(dlg.WrittenFile(), file);
    // The owner's execute bit must be set on the entry itself.
    QVERIFY(fs::LStat(file)->mode & 0100);
    if (testutil::HasTool(QStringLiteral("desktop-file-validate"))) {
        const auto v = testutil::RunTool(QStringLiteral("desktop-file-validate"), {file});
        // The validator can print warnings and still exit with 0, so its output has to be empty as
        // well.
        QVERIFY2(v.exitCode == 0 && v.out.trimmed().isEmpty(), v.out.constData());
    }
    const auto entry = launcher::ReadFileGroup(file, QLatin1String("Desktop Entry"));
    // A value takes one line in the file, so the line break is stored escaped and Unescape brings
    // it back.
    QCOMPARE(launcher::Unescape(entry.value("Comment")), QStringLiteral("두 줄\n설명"));

    launcher::CRecordingLauncher rec;
    // Installed before the entry is opened, so the program is recorded and not started.
    launcher::ILauncher::Install(&rec);
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(folder)));
    const int row = list.FindRowByPath(file);
    QVERIFY(row >= 0);
    QCOMPARE(list.ActivateItem(row), CExplorerCtrl::Activation::OpenedShortcut);
    if (program) {
        QCOMPARE(rec.calls.size(), 1);
        QCOMPARE(rec.calls.first().kind, QStringLiteral("run"));
        QCOMPARE(rec.calls.first().target, full);
        // An empty list shows that no "%f", from the name or the path, turned into an argument.
        QCOMPARE(rec.calls.first().args, QStringList());
        QCOMPARE(launcher::Unescape(entry.value("Path")), dir.path());
    } else {
        // A folder is entered by the list itself, without the launcher.
        QVERIFY(rec.calls.isEmpty());
        QCOMPARE(list.GetCurrentPath(), full);
    }
}

// The hot key (a bare key gets Ctrl+Alt) and the window state are kept for the program's own use.
void TestToolDialogs::shortcutKeepsHotKeyAndWindowState() {
    TempDir dir;
    CShortcutDlg dlg(dir.path());
    dlg.NameEdit()->setText(QStringLiteral("home"));
    dlg.TargetEdit()->setText(dir.path());
    QTest::keyClick(dlg.HotKeyEdit(), Qt::Key_K);
    QCOMPARE(dlg.HotKeyEdit()->text(), QStringLiteral("Ctrl+Alt+K"));
    // The stored value is one above the index: 2 is written as "3".
    dlg.ShowBox()->setCurrentIndex(2);
    QVERIFY(!dlg.HotKeyEdit()->toolTip().isEmpty());
    dlg.accept();
    const auto entry = launcher::ReadFileGroup(dir("home.desktop"), QLatin1String("Desktop Entry"));
    QCOMPARE(entry.value("X-Orvane-Hotkey"), QStringLiteral("Ctrl+Alt+K"));
    QCOMPARE(entry.value("X-Orvane-ShowCommand"), QStringLiteral("3"));
}

// "↑" and "↓" move paths (the numbers stay); a cancelled save dialog starts nothing; a run into an
// existing file asks first and says how it went.
void TestToolDialogs::joinerOrderAndRun() {
    TempDir dir;
    // Each file holds the first letter of its name, so the joined text spells out the order.
    for (const char* n : {"a.txt", "b.txt", "c.txt"})
        QVERIFY(Write(dir(n), QByteArray(n).left(1)));
    CTextJoinDlg dlg({dir("a.txt"), dir("b.txt"), dir("c.txt")});
    QCOMPARE(dlg.CountText(), QStringLiteral("총 3개 텍스트 문서 파일이 있습니다."));
    // The third row, c, goes up to the second place, then the first; the third move changes
    // nothing.
    dlg.List()->setCurrentItem(dlg.List()->topLevelItem(2));
    dlg.MoveCurrent(-1);
    dlg.MoveCurrent(-1);
    dlg.MoveCurrent(-1); // nothing above the first row
    QCOMPARE(dlg.Sources(), (QStringList{dir("c.txt"), dir("a.txt"), dir("b.txt")}));
    QCOMPARE(dlg.List()->topLevelItem(0)->text(0), QStringLiteral("1"));
    QCOMPARE(dlg.List()->currentItem(), dlg.List()->topLevelItem(0));

    // An empty path stands for a cancelled save dialog.
    dlg.askOutput = [] { return QString(); };
    dlg.StartOrStop();
    QVERIFY(!dlg.IsBusy());

    QVERIFY(Write(dir("out.txt"), "old"));
    dlg.askOutput = [&] { return dir("out.txt"); };
    dlg.StartOrStop(); // answered "no"
    QVERIFY(!dlg.IsBusy());
    QCOMPARE(Read(dir("out.txt")), QByteArray("old"));
    m_prompt.answers = {IPrompt::AnswerYes};
    dlg.StartOrStop();
    // The join goes on after StartOrStop() returns, so the result is read only once the dialog is
    // idle.
    QTRY_VERIFY(!dlg.IsBusy());
    QCOMPARE(dlg.CountText(), QStringLiteral("모두 완료되었습니다. (성공: 3, 실패: 0)"));
    QCOMPARE(Read(dir("out.txt")), QByteArray("cab"));

    // The output is now one of the sources. Opening it for writing would destroy text still to be
    // joined, so the run is refused and b.txt keeps its "b".
    dlg.askOutput = [&] { return dir("b.txt"); };
    dlg.StartOrStop();
    QVERIFY(m_prompt.asked.last().startsWith(QStringLiteral("합칠 텍스트 문서에는 결과를 쓸 수 없습니다.")));
    QCOMPARE(Read(dir("b.txt")), QByteArray("b"));
}

void TestToolDialogs::exportAsksBeforeReplacing() {
    // The check boxes start from saved options, so the defaults checked below hold only after a
    // reset.
    testutil::ResetOptions();
    TempDir dir;
    QVERIFY(Write(dir("a.txt")));
    QVERIFY(Write(dir("list.txt"), "mine"));
    CTextOutDlg dlg({dir("a.txt")}, dir("list.txt"));
    QVERIFY(dlg.FilesOnlyBox()->isChecked() && dlg.ExtensionBox()->isChecked() &&
            dlg.PerLineBox()->isChecked());
    QVERIFY(!dlg.PathBox()->isChecked() && !dlg.DetailsBox()->isChecked());
    QVERIFY(!dlg.SeparatorEdit()->isEnabled());
    dlg.accept(); // "no"
    QCOMPARE(Read(dir("list.txt")), QByteArray("mine"));
    QCOMPARE(dlg.result(), 0);
    m_prompt.answers = {IPrompt::AnswerYes};
    dlg.accept();
    // One name per line, with its extension but no folder, ended by CR LF.
    QCOMPARE(Read(dir("list.txt")), QByteArray("a.txt\r\n"));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    // The folder "missing" does not exist, so the file cannot be created; the dialog reports that
    // and is not accepted.
    CTextOutDlg bad({dir("a.txt")}, dir("missing/list.txt"));
    bad.accept();
    QVERIFY(m_prompt.asked.last().contains(QStringLiteral("파일을 만들 수 없습니다")));
    QCOMPARE(bad.result(), 0);
}

QTEST_MAIN(TestToolDialogs)
#include "tst_tool_dialogs.moc"
