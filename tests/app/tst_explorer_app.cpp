// The application object on the offscreen platform: the close path with its questions, the tray
// fallback, the wake-up, the command-line folder and the tip dialog's persisted state.
#include "app/TipState.h"
#include "app/ui/CAboutDlg.h"
#include "app/ui/CExplorerApp.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/CTipDlg.h"
#include "fileops/CFileOpThread.h"
#include "fileops/CFileOpUndo.h"
#include "fileops/CRenameJournal.h"
#include "fileops/IFileOperationSink.h"
#include "fileops/ui/CFileOpQuestionDlg.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/Profile.h"
#include "util/TestFiles.h"
#include "util/TestReset.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>

// Exercises the application object in-process with a scripted prompt in place of message boxes: a
// test queues its answers, triggers a start, a close or a copy, then compares the questions asked
// with the window state, the stored profile and the files on disk. Qt Test runs init() and
// cleanup() around every data row, so the process-wide prompt and the "FrameWnd" profile section
// start afresh while m_prompt itself lives on. Answers have to be queued before the call that
// asks, and Start() has to succeed before MainFrame() is used. Dialogs and the command-line parser
// are also tested directly, without an application object.
class TestExplorerApp : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void closePath_data();
    void closePath();
    void closingWhileCopyingStopsTheCopy_data();
    void closingWhileCopyingStopsTheCopy();
    void minimizeWithoutTrayHostKeepsWindowReachable();
    void wakeUpShowsHiddenWindow();
    void commandLineFolder_data();
    void commandLineFolder();
    void commandLineFolderFromFileUrl_data();
    void commandLineFolderFromFileUrl();
    void commandLineOpensPaneOne();
    void tipDialogAdvancesAndStores();
    void dialogsOfFixedContentsAreNotResizable();
    void aboutBoxNamesWhatItRunsOn();
    void panesCopyThroughTheEngine();
    void interruptedRenameIsOfferedAtStart_data();
    void interruptedRenameIsOfferedAtStart();

private:
    CScriptedPrompt m_prompt;
};

void TestExplorerApp::init() {
    testutil::InstallPrompt(m_prompt);
    // A row that closes the window stores its "Position" in this section. Left in place, that
    // value would make the next hidden or cancelled row of closePath() look as if it had saved
    // one.
    Profile::Instance().Remove(QStringLiteral("FrameWnd"));
    // Set after the Remove(), which would drop it again. With 0 here CTipDlg::ShowAtStartup() is
    // true, as tipDialogAdvancesAndStores() checks; 1 keeps the tip out of the other tests'
    // starts.
    Profile::Instance().SetInt(QStringLiteral("FrameWnd"), QStringLiteral("Tip, Startup"), 1);
}

void TestExplorerApp::cleanup() {
    IPrompt::Install(nullptr);
}

// At start the journal folders of runs that ended without removing them go; one holding a batch
// rename that was interrupted is first offered: Yes finishes it, No rolls it back, Cancel leaves
// everything for the next start.
void TestExplorerApp::interruptedRenameIsOfferedAtStart_data() {
    QTest::addColumn<int>("answer");
    // The expected names are in sorted order, which is why "[원본] b" stands before "a": '[' is 0x5B
    // and 'a' is 0x61.
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("kept");
    QTest::newRow("finish") << int(IPrompt::AnswerYes) << QStringList{"b", "c"} << false;
    QTest::newRow("roll back") << int(IPrompt::AnswerNo) << QStringList{"a", "b"} << false;
    // The folder stays exactly as the interruption left it: "b" under its temporary name and "a"
    // not yet renamed.
    QTest::newRow("ask again") << int(IPrompt::AnswerCancel) << QStringList{"[원본] b", "a"} << true;
}

void TestExplorerApp::interruptedRenameIsOfferedAtStart() {
    QFETCH(int, answer);
    QFETCH(QStringList, after);
    QFETCH(bool, kept);
    // Clears ended runs that are already there, such as the one the "ask again" row keeps. Another
    // interrupted run would add a question of its own and break the count of one below.
    for (const std::unique_ptr<CEndedRun>& run : CFileOpUndo::Instance().TakeEndedRuns())
        run->Remove();
    testutil::TempDir t;
    QVERIFY(testutil::Write(t("a"), "a") && testutil::Write(t("b"), "b"));
    // Two runs that ended (their lock files free): one with nothing in hand, one killed in the
    // middle of "a" -> "b", "b" -> "c", after moving "b" aside and before renaming "a".
    const QString base = fs::Parent(CFileOpUndo::Instance().FolderPath());
    // Both folders are siblings of this process's own journal folder, where Start() looks for
    // ended runs.
    const QString idle = fs::Join(base, "undo0900"), killed = fs::Join(base, "undo0901");
    for (const QString& folder : {idle, killed}) {
        QCOMPARE(fs::MakeDir(folder, 0700), 0);
        QVERIFY(testutil::Write(fs::Join(folder, "lock")));
    }
    {
        CRenameJournal journal;
        QVERIFY(journal.Begin(killed, {t("a"), t("b")}, {t("b"), t("c")}, QStringLiteral("[원본] "), true));
        // The journal is told of a step before it is carried out. Here "a" -> "b" is noted while
        // "b" is still taken, then "b" moves aside, then "a" -> "b" is noted again. Three notes
        // but only one rename, so recovery has to work out from the disk how far the batch came.
        journal.Before(t("a"), t("b"));
        journal.Before(t("b"), t("[원본] b"));
        QCOMPARE(fs::RenameNoReplace(t("b"), t("[원본] b")), 0);
        journal.Before(t("a"), t("b"));
    } // never ended, as by a kill
    // Queued before Start(), because the question comes up during the start.
    m_prompt.answers.append(IPrompt::Answer(answer));
    CExplorerApp app;
    // The start goes through whichever answer is given; even Cancel only postpones the recovery.
    QCOMPARE(app.Start(QString(), false), CExplorerApp::Started);
    QCOMPARE(m_prompt.asked.size(), 1);
    // "b" under its temporary name does not count as renamed, so the text speaks of 0 of the 2
    // items done and 2 still to do.
    QVERIFY2(m_prompt.asked[0].contains(QStringLiteral("항목 2개 중 0개는 새 이름으로 바뀌었고 2개는 아직")),
             qPrintable(m_prompt.asked[0]));
    QStringList names = testutil::Names(t.path());
    QCOMPARE(names, after);
    if (answer == IPrompt::AnswerYes) {
        // The contents prove that the chain was followed: the old "a" is now "b" and the old "b"
        // is now "c". Names alone would also match if the two had been mixed up.
        QCOMPARE(testutil::Read(t("b")), QByteArray("a"));
        QCOMPARE(testutil::Read(t("c")), QByteArray("b"));
        QCOMPARE(CFileOpUndo::Instance().GetLastOpName(), QStringLiteral("이름 바꾸기")); // one undo for it
    }
    // The run with nothing in hand goes without a question, whatever was answered for the other
    // one.
    QVERIFY(!fs::Exists(idle));
    QCOMPARE(fs::Exists(killed), kept);
    // Comes before the last check, to show that an orderly shutdown leaves a postponed journal in
    // place.
    app.Shutdown();
    if (kept) // asked again at the next start
        QVERIFY(CRenameJournal::Read(killed));
}

void TestExplorerApp::closePath_data() {
    QTest::addColumn<int>("tray");
    QTest::addColumn<int>("closeToTray");
    QTest::addColumn<bool>("trayHost");
    QTest::addColumn<bool>("exitFlag");
    QTest::addColumn<int>("running");
    QTest::addColumn<int>("confirmExit");
    // In the order in which they are used up: first for the running operations, then for the exit
    // confirmation.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("outcome"); // hidden, cancelled, closed
    QTest::addColumn<int>("questions");

    const int Y = IPrompt::AnswerYes, N = IPrompt::AnswerNo;
    QTest::newRow("plain close") << 0 << 0 << true << false << 0 << 0 << QList<int>{} << "closed" << 0;
    // confirmExit is on and still nothing is asked, because hiding the window does not end the
    // program.
    QTest::newRow("tray+close hides") << 1 << 1 << true << false << 0 << 1 << QList<int>{} << "hidden" << 0;
    // The same settings as the row above apart from the confirmation, but an explicit exit request
    // goes past the tray.
    QTest::newRow("tray+close, exit command ends")
        << 1 << 1 << true << true << 0 << 0 << QList<int>{} << "closed" << 0;
    QTest::newRow("tray+close, no tray host ends")
        << 1 << 1 << false << false << 0 << 0 << QList<int>{} << "closed" << 0;
    // closeToTray has no effect on its own; the tray setting must be on as well.
    QTest::newRow("close without tray ends")
        << 0 << 1 << true << false << 0 << 0 << QList<int>{} << "closed" << 0;
    QTest::newRow("2 running, No") << 0 << 0 << true << false << 2 << 0 << QList<int>{N} << "cancelled" << 1;
    QTest::newRow("2 running, Yes") << 0 << 0 << true << false << 2 << 0 << QList<int>{Y} << "closed" << 1;
    // Both questions are asked in turn and the second one refuses, so the Yes to the first must
    // have no effect.
    QTest::newRow("2 running, Yes, confirm No")
        << 0 << 0 << true << false << 2 << 1 << QList<int>{Y, N} << "cancelled" << 2;
    QTest::newRow("2 running, Yes, confirm Yes")
        << 0 << 0 << true << false << 2 << 1 << QList<int>{Y, Y} << "closed" << 2;
    QTest::newRow("confirm No") << 0 << 0 << true << false << 0 << 1 << QList<int>{N} << "cancelled" << 1;
    QTest::newRow("confirm Yes") << 0 << 0 << true << false << 0 << 1 << QList<int>{Y} << "closed" << 1;
    // An exit request skips the hiding but not the questions. After the refusal, the plain close
    // that follows in closePath() hides the window again.
    QTest::newRow("tray exit asks too")
        << 1 << 1 << true << true << 2 << 1 << QList<int>{Y, N} << "cancelled" << 2;
}

void TestExplorerApp::closePath() {
    QFETCH(int, tray);
    QFETCH(int, closeToTray);
    QFETCH(bool, trayHost);
    QFETCH(bool, exitFlag);
    QFETCH(int, running);
    QFETCH(int, confirmExit);
    QFETCH(QList<int>, answers);
    QFETCH(QString, outcome);
    QFETCH(int, questions);

    for (int a : answers)
        m_prompt.answers.append(IPrompt::Answer(a));
    CExplorerApp app;
    app.SetTrayAvailableForTesting(trayHost);
    QCOMPARE(app.Start(QString(), false), CExplorerApp::Started);
    // Changed after Start() and before the close, so the close path has to read the settings at
    // the moment of closing.
    CSetting& s = app.Option().Setting();
    s.tray = tray;
    s.closeToTray = closeToTray;
    s.confirmExit = confirmExit;
    int cancelled = 0;
    // Stands in for the engine: the first hook reports the number of running operations, the
    // second counts the calls to stop them. No real copy is needed here;
    // closingWhileCopyingStopsTheCopy() uses the engine's own count.
    app.SetOperationHooks([running] { return running; }, [&cancelled] { ++cancelled; });
    CMainFrame* frame = app.MainFrame();
    QVERIFY(frame->isVisible());

    // RequestExit() is the exit command; close() is what the window's close button leads to.
    if (exitFlag)
        app.RequestExit();
    else
        frame->close();

    QCOMPARE(m_prompt.asked.size(), questions);
    // The question about running operations has to be the first one. The rows with running
    // operations all use 2, hence the fixed number in the text.
    if (running > 0 && questions > 0)
        QVERIFY(m_prompt.asked.first().contains(QStringLiteral("현재 2개가 처리되고")));
    const bool saved = Profile::Instance().Contains(QStringLiteral("FrameWnd"), QStringLiteral("Position"));
    if (outcome == "hidden") {
        QVERIFY(!frame->isVisible());
        QVERIFY(!saved);
    } else if (outcome == "cancelled") {
        QVERIFY(frame->isVisible());
        QVERIFY(!saved);
        // Holds for "2 running, Yes, confirm No" too: the operations are stopped only once the
        // last question has been agreed to, so a late No leaves them running.
        QCOMPARE(cancelled, 0);
        // A refused close leaves no exit request behind: the next plain close hides into the tray
        // when that is in effect, and otherwise asks again.
        m_prompt.asked.clear();
        frame->close();
        const bool hides = tray && closeToTray && trayHost;
        // The scripted answers are used up, and a question without one counts as refused, so the
        // window stays. With operations running the first question already ends the attempt: "2
        // running, Yes, confirm No" asked 2 questions before and asks 1 now.
        QCOMPARE(m_prompt.asked.size(), hides ? 0 : (running > 0 ? 1 : questions));
        QCOMPARE(frame->isVisible(), !hides);
    } else {
        QVERIFY(!frame->isVisible());
        QVERIFY(saved);
        // The default of -1 tells a missing value from a stored one.
        QCOMPARE(Profile::Instance().GetInt(QStringLiteral("FrameWnd"), QStringLiteral("Status"), -1), 1);
        // The stop hook is called exactly once, and not at all when nothing is running.
        QCOMPARE(cancelled, running > 0 ? 1 : 0);
    }
}

void TestExplorerApp::closingWhileCopyingStopsTheCopy_data() {
    QTest::addColumn<QString>("how"); // close, trayExit, sessionEnd
    QTest::addColumn<int>("answer");  // to the running-operations question; 0: none is asked
    QTest::addColumn<bool>("ends");
    const int Y = IPrompt::AnswerYes, N = IPrompt::AnswerNo;
    QTest::newRow("window closed, yes") << "close" << Y << true;
    QTest::newRow("window closed, no") << "close" << N << false;
    QTest::newRow("tray exit, yes") << "trayExit" << Y << true;
    // The end of a session leaves no room for a question, so none is scripted and none may be
    // asked.
    QTest::newRow("session ends") << "sessionEnd" << 0 << true;
}

// The program's own close path, with the engine's real count of running operations: the question
// names one operation; ending stops the copy and waits for it, so that neither a part-written file
// under its final name nor a temporary file is left behind.
void TestExplorerApp::closingWhileCopyingStopsTheCopy() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, ends);
    // Declared before the application, so that the folder is removed only after the application is
    // gone.
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("to"));
    const QString source = dir.filePath(QStringLiteral("big.bin"));
    // 24 << 20 is 25,165,824 bytes. More than one chunk is needed, so that the copy can be held
    // with part of the file written.
    const QByteArray data(24 << 20, 'x'); // three chunks of the engine
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(data), qint64(data.size()));
    }
    if (answer)
        m_prompt.answers.append(IPrompt::Answer(answer));

    CExplorerApp app;
    app.SetTrayAvailableForTesting(true);
    QCOMPARE(app.Start(QString(), false), CExplorerApp::Started);
    CSetting& s = app.Option().Setting();
    // The tray is on only for the "trayExit" row. In the "close" rows it would hide the window and
    // the close path under test would not be reached.
    s.tray = s.closeToTray = how == "trayExit" ? 1 : 0;
    // Leaves the question about running operations as the only one that can come up.
    s.confirmExit = 0;

    // The copy stops after its first chunk until it is released or told to stop.
    std::mutex m;
    // The _any variant is needed because only it has a wait() that takes a stop token. That wait
    // ends when release is set or a stop is requested, so a cancelled copy cannot stay stuck in
    // the hook.
    std::condition_variable_any cv;
    bool release = false;
    std::atomic<bool> held{false};
    std::stop_token stop;
    fileop::FileOpHooks hooks;
    // Called after every chunk, but it blocks only until the first release: the flag stays true,
    // so the remaining chunks pass straight through.
    hooks.afterChunk = [&](const QString&, std::int64_t) {
        std::unique_lock lock(m);
        held = true;
        cv.wait(lock, stop, [&] { return release; });
    };
    CFileOpThread::SetHooksForTesting(&hooks);
    {
        // The copy may reach the hook before CopyOrMove() has returned here. Holding the mutex
        // until stop is assigned makes the hook wait for the real token; with an empty one it
        // would never notice a stop, and the close that waits for the copy would hang.
        std::lock_guard lock(m);
        stop = CFileOpThread::CopyOrMove(true, {source}, dir.filePath(QStringLiteral("to")))->StopToken();
    }
    // From here on the copy is known to be in the middle of the file, so the close below cannot
    // come too early or too late.
    QTRY_VERIFY(held.load());
    QCOMPARE(CFileOpThread::RunningCount(), 1);

    if (how == "close")
        app.MainFrame()->close();
    else if (how == "trayExit")
        app.RequestExit();
    else
        app.OnSessionEnd();

    if (answer) {
        QCOMPARE(m_prompt.asked.size(), 1);
        QVERIFY(m_prompt.asked.first().contains(QStringLiteral("현재 1개가 처리되고")));
    } else {
        QVERIFY(m_prompt.asked.isEmpty());
    }
    const QDir to(dir.filePath(QStringLiteral("to")));
    // Hidden entries are included so that a temporary file with a leading dot would be found as
    // well.
    const auto entries = [&] { return to.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    if (ends) {
        // Stopped and waited for before the way out goes on.
        QCOMPARE(CFileOpThread::RunningCount(), 0);
        QCOMPARE(entries(), QStringList());
        if (how != "sessionEnd")
            QVERIFY(!app.MainFrame()->isVisible());
    } else {
        QVERIFY(app.MainFrame()->isVisible());
        // After a No the copy is still held in the hook, neither stopped nor finished.
        QCOMPARE(CFileOpThread::RunningCount(), 1);
        {
            // Set under the mutex, so that the change cannot fall between the hook's check of the
            // flag and its going to sleep, where the notification would be lost.
            std::lock_guard lock(m);
            release = true;
        }
        cv.notify_all();
        QTRY_COMPARE_WITH_TIMEOUT(CFileOpThread::RunningCount(), 0, 20000);
        QCOMPARE(entries(), QStringList{QStringLiteral("big.bin")});
        QCOMPARE(QFileInfo(to.filePath(QStringLiteral("big.bin"))).size(), qint64(data.size()));
    }
    // Whether the copy was stopped or completed, the source keeps its full size.
    QCOMPARE(QFileInfo(source).size(), qint64(data.size()));
    // The engine holds a pointer to the local hooks object, so it must be taken back before this
    // function returns.
    CFileOpThread::SetHooksForTesting(nullptr);
}

void TestExplorerApp::minimizeWithoutTrayHostKeepsWindowReachable() {
    CExplorerApp app;
    app.SetTrayAvailableForTesting(false);
    QCOMPARE(app.Start(QString(), false), CExplorerApp::Started);
    app.Option().Setting().tray = 1;
    app.MinimizeToTray();
    // Qt counts a minimized window as visible, so both conditions hold together. A hidden window
    // without a tray icon could not be brought back by the user.
    QVERIFY(app.MainFrame()->isVisible());
    QVERIFY(app.MainFrame()->windowState() & Qt::WindowMinimized);
    QVERIFY(!app.TrayIconVisible());
}

void TestExplorerApp::wakeUpShowsHiddenWindow() {
    CExplorerApp app;
    app.SetTrayAvailableForTesting(true);
    QCOMPARE(app.Start(QString(), false), CExplorerApp::Started);
    app.MinimizeToTray();
    QVERIFY(!app.MainFrame()->isVisible());
    app.OnWakeUp();
    QVERIFY(app.MainFrame()->isVisible());
}

void TestExplorerApp::commandLineFolder_data() {
    QTest::addColumn<QString>("arg");
    // "@" in the argument stands for the temporary folder's path and is replaced in
    // commandLineFolder().
    QTest::addColumn<QString>("expected"); // relative to the temporary folder, "" for none
    QTest::newRow("absolute folder") << "@/sub"
                                     << "sub";
    QTest::newRow("quoted folder") << "\"@/sub\""
                                   << "sub";
    QTest::newRow("relative folder") << "sub"
                                     << "sub";
    // Dots are resolved and the trailing slash is dropped, so the result equals that of the plain
    // "sub" row.
    QTest::newRow("relative with dots") << "./sub/../sub/"
                                        << "sub";
    // An existing path is not enough; it has to be a folder.
    QTest::newRow("a file") << "@/file.txt"
                            << "";
    QTest::newRow("missing") << "@/nothing"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestExplorerApp::commandLineFolder() {
    QFETCH(QString, arg);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    QFile f(dir.filePath(QStringLiteral("file.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    arg.replace('@', dir.path());
    // The second argument is the folder that relative arguments start from; "sub" becomes the
    // temporary folder's path plus "/sub".
    const QString got = CExplorerApp::NormalizeCommandLineFolder(arg, dir.path());
    QCOMPARE(got, expected.isEmpty() ? QString() : dir.filePath(expected));
}

// Desktop launchers pass folders as file:// URLs ("Exec=Orvane %U"): the percent-encoded bytes are
// the folder's name exactly, whatever they are. "@" stands for the temporary folder's path.
void TestExplorerApp::commandLineFolderFromFileUrl_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("expected"); // the folder's name as bytes, "" for none
    QTest::newRow("plain") << "file://@/sub" << QByteArray("sub");
    QTest::newRow("localhost") << "file://localhost@/sub" << QByteArray("sub");
    QTest::newRow("upper-case scheme") << "FILE://@/sub" << QByteArray("sub");
    QTest::newRow("quoted") << "\"file://@/sub\"" << QByteArray("sub");
    QTest::newRow("blank") << "file://@/my%20folder" << QByteArray("my folder");
    QTest::newRow("Hangul") << "file://@/%EC%82%AC%EC%A7%84" << QByteArray("\xEC\x82\xAC\xEC\xA7\x84");
    // These four bytes are not valid UTF-8. They have to reach the file system unchanged, without
    // replacement characters.
    QTest::newRow("not UTF-8 (CP949)") << "file://@/%C7%D1%B1%DB" << QByteArray("\xC7\xD1\xB1\xDB");
    QTest::newRow("backslash") << "file://@/a%5Cb" << QByteArray("a\\b");
    QTest::newRow("line break") << "file://@/a%0Ab" << QByteArray("a\nb");
    // This row and the next name two different folders that look the same on screen: "e" plus a
    // combining accent (65 CC 81) and the single character (C3 A9). Normalizing the name would
    // open the wrong one or none.
    QTest::newRow("NFD twin") << "file://@/e%CC%81" << QByteArray("e\xCC\x81");
    QTest::newRow("NFC twin") << "file://@/%C3%A9" << QByteArray("\xC3\xA9");
    // The part from "#" on belongs to the URL and not to the folder's name.
    QTest::newRow("fragment") << "file://@/sub#top" << QByteArray("sub");
    QTest::newRow("trailing slash") << "file://@/sub/" << QByteArray("sub");
    QTest::newRow("a file") << "file://@/file.txt" << QByteArray();
    // Only an empty host or "localhost" means this machine; a folder on another host is not
    // opened.
    QTest::newRow("another host") << "file://server/share" << QByteArray();
}

void TestExplorerApp::commandLineFolderFromFileUrl() {
    QFETCH(QString, url);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    // Created and removed through the system calls with raw bytes, so that no text conversion can
    // change a name on the way.
    const QList<QByteArray> names = {QByteArray("sub"),
                                     QByteArray("my folder"),
                                     QByteArray("\xEC\x82\xAC\xEC\xA7\x84"),
                                     QByteArray("\xC7\xD1\xB1\xDB"),
                                     QByteArray("a\\b"),
                                     QByteArray("a\nb"),
                                     QByteArray("e\xCC\x81"),
                                     QByteArray("\xC3\xA9")};
    // QTemporaryDir cannot remove names that are not UTF-8; these go first.
    const auto removeNames = qScopeGuard([&] {
        // The guard is destroyed before the temporary folder, being declared after it. It is also
        // set up before the first mkdir(), so a failed check halfway still cleans up; for a name
        // not yet created rmdir() merely fails.
        for (const QByteArray& name : names)
            ::rmdir((base + '/' + name).constData());
    });
    for (const QByteArray& name : names)
        QVERIFY(::mkdir((base + '/' + name).constData(), 0700) == 0);
    QFile f(dir.filePath(QStringLiteral("file.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The path is percent-encoded, with "/" kept, since it becomes part of a URL; a special
    // character in it would otherwise be read as URL syntax.
    url.replace('@', QString::fromLatin1(QUrl::toPercentEncoding(dir.path(), "/")));
    const QString got = CExplorerApp::NormalizeCommandLineFolder(url, QStringLiteral("/"));
    // Compared as bytes, because two different names can look alike as text.
    QCOMPARE(PathCodec::Encode(got), expected.isEmpty() ? QByteArray() : base + '/' + expected);
}

void TestExplorerApp::commandLineOpensPaneOne() {
    QTemporaryDir dir;
    CExplorerApp app;
    QCOMPARE(app.Start(dir.path(), false), CExplorerApp::Started);
    QCOMPARE(app.MainFrame()->PaneFolder(0), dir.path());
    // Taken once: nothing is left for a later pane.
    QVERIFY(app.TakeCommandLineFolder().isEmpty());

    CExplorerApp other;
    QCOMPARE(other.Start(dir.filePath(QStringLiteral("missing")), false), CExplorerApp::Started);
    // A folder that does not exist does not stop the start: pane one opens some other folder
    // instead.
    QVERIFY(!other.MainFrame()->PaneFolder(0).isEmpty());
    QVERIFY(other.MainFrame()->PaneFolder(0) != dir.filePath(QStringLiteral("missing")));
}

void TestExplorerApp::tipDialogAdvancesAndStores() {
    Profile& profile = Profile::Instance();
    profile.Remove(QStringLiteral("FrameWnd"), QStringLiteral("Tip"));
    // Overrides the 1 set by init(), which keeps the tip away.
    profile.SetInt(QStringLiteral("FrameWnd"), QStringLiteral("Tip, Startup"), 0);
    QVERIFY(CTipDlg::ShowAtStartup(profile));

    TipState shown;
    {
        CTipDlg dlg(profile);
        // Taken before any step, to compare the stored order of the tips with it later.
        shown = dlg.State();
        dlg.ShowNextTip();
        QCOMPARE(dlg.State().index, 1);
        auto* box = dlg.findChild<QCheckBox*>();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("프로그램 시작시 띄우지 않기"));
        box->setChecked(true);
        // Closing moves on by one more tip: the index is 1 after ShowNextTip() and is stored as 2,
        // so the next start does not repeat the tip just read.
        dlg.accept();
    }
    TipState stored;
    QVERIFY(TipState::Parse(profile.GetBinary(QStringLiteral("FrameWnd"), QStringLiteral("Tip")), &stored));
    QCOMPARE(stored.order, shown.order);
    QCOMPARE(stored.index, 2); // one "next" and the close
    QVERIFY(!CTipDlg::ShowAtStartup(profile));

    CTipDlg again(profile);
    // Opening the dialog reads the stored position without advancing it, and does not shuffle the
    // tips anew.
    QCOMPARE(again.State().index, 2);
    QCOMPARE(again.State().order, shown.order);
}

// Dialogs whose contents gain nothing from a larger window have a fixed size: window managers
// then add no resize handle, an empty strip under their buttons.
void TestExplorerApp::dialogsOfFixedContentsAreNotResizable() {
    CTipDlg tip(Profile::Instance());
    CAboutDlg about;
    fileop::FileOpQuestion replace;
    replace.kind = fileop::FileOpQuestion::Replace;
    replace.path = QStringLiteral("/tmp/a.txt");
    replace.target = QStringLiteral("/tmp/b/a.txt");
    replace.moreToCome = true;
    CFileOpQuestionDlg question(replace);
    for (QDialog* dlg : std::initializer_list<QDialog*>{&tip, &about, &question}) {
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        // Equal minimum and maximum sizes are how Qt expresses a fixed size; the class name tells
        // which of the three dialogs failed.
        QVERIFY2(dlg->minimumSize() == dlg->maximumSize(), dlg->metaObject()->className());
        // Two equal sizes would also be found on a dialog that had collapsed to nothing, so a
        // plausible lower limit is checked too.
        QVERIFY(dlg->minimumWidth() > 200 && dlg->minimumHeight() > 80);
        dlg->hide();
    }
    // Every tip fits the tip dialog's one size.
    const QSize size = tip.size();
    // The order of the tips can differ from one profile to another, so as many steps are taken as
    // there are tips.
    for (int i = 0; i < TipState::Count; ++i) {
        tip.ShowNextTip();
        // Lets a layout change caused by the new text take effect before the size is read.
        QCoreApplication::processEvents();
        QCOMPARE(tip.size(), size);
    }
}

// The About box lists the program, the libraries it runs on and the desktop, each with a version
// or a name that says something (never "Unknown", never a library the program does not use).
void TestExplorerApp::aboutBoxNamesWhatItRunsOn() {
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    // Only the part before the first ":" is shown, followed by the Qt platform in parentheses:
    // "ubuntu:GNOME" gives "ubuntu (offscreen)". Without the variable the platform name stands
    // alone.
    QCOMPARE(CAboutDlg::DesktopLine(), QStringLiteral("ubuntu (offscreen)"));
    qunsetenv("XDG_CURRENT_DESKTOP");
    QCOMPARE(CAboutDlg::DesktopLine(), QStringLiteral("offscreen"));
    const QList<QStringList> rows = CAboutDlg::ModuleRows();
    QStringList names;
    for (const QStringList& r : rows) {
        // Checked before r[0] and r[1] are used: a row is a pair of name and version or
        // description.
        QCOMPARE(r.size(), 2);
        QVERIFY2(!r[1].isEmpty() && !r[1].contains(QLatin1String("Unknown")), qPrintable(r.join(u' ')));
        names << r[0];
    }
    QCOMPARE(names, (QStringList{"Orvane", "Qt", "GraphicsMagick", "데스크톱"}));
    // qVersion() is the version of the Qt library loaded at run time, which can differ from the
    // one compiled against.
    QCOMPARE(rows[1][1], QString::fromLatin1(qVersion()));
    // at(0) needs a non-empty string, which the loop above has already made sure of.
    QVERIFY2(rows[2][1].at(0).isDigit(), qPrintable(rows[2][1]));
}

void TestExplorerApp::panesCopyThroughTheEngine() {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("from"));
    QDir(dir.path()).mkdir(QStringLiteral("to"));
    QFile f(dir.filePath(QStringLiteral("from/a.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();
    CExplorerApp app;
    QCOMPARE(app.Start(QString(), false), CExplorerApp::Started);
    bool ended = false;
    IFileOperationSink::Outcome got;
    // Copy() only starts the operation; its result arrives later through the callback. The
    // callback writes to local variables, so the test has to wait for it before it returns.
    QVERIFY(IFileOperationSink::Current().Copy({f.fileName()}, dir.filePath(QStringLiteral("to")),
                                               [&](const IFileOperationSink::Outcome& o) {
                                                   got = o;
                                                   ended = true;
                                               }));
    // The macro keeps the event loop running while it waits, for at most 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
    QCOMPARE(got.done, 1);
    QCOMPARE(got.failed, 0);
    QFile copy(dir.filePath(QStringLiteral("to/a.txt")));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("hello"));
    QVERIFY(QFile::exists(f.fileName())); // a copy leaves the source
}

// Creates the QApplication that the widgets need and runs the private slots.
QTEST_MAIN(TestExplorerApp)
#include "tst_explorer_app.moc"
