// A FUSE mount whose server stops answering (tests/util/BlockingFuse.cpp), mounted while the
// program runs, in a private mount namespace of the test's own so that nothing else on the
// machine sees it, on a private X server. The window keeps answering (its timers fire) while a
// slow mount is entered, its properties open and its tree node is expanded; the real program,
// with a mount that does not answer at all, empties the trash and ends within two seconds of its
// window closing.
#include "app/ui/CExplorerView.h"
#include "app/ui/CMainFrame.h"
#include "filelist/CExplorerCtrl.h"
#include "fileops/ui/CPropertiesDlg.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "platform/Fs.h"
#include "platform/Profile.h"
#include "platform/Volumes.h"
#include "util/ChildProcess.h"
#include "util/TestReset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QtTest>

#include <csignal>
#include <memory>

#include <X11/Xlib.h>
// Xlib's macros that clash with Qt's names.
#undef Bool
#undef Status
#undef None
#undef CursorShape
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef FontChange
#undef Expose
#undef Unsorted

namespace {

// The child's word that FUSE cannot be had here; the parent then skips, saying why.
constexpr char kNoFuse[] = "FUSE cannot be mounted here";
// The longest the window may stop answering in these tests: the window itself waits at most a
// tenth of a second; the rest is slack for a busy machine (the mount's calls take 1.5 s each).
constexpr qint64 kLongestGapMs = 500;

// The blocking file system at tmpfs/fuse, served by a child process.
class CMount {
public:
    ~CMount() {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill(); // aborts the connection: callers still waiting get ENOTCONN
            m_server.waitForFinished(10000);
        }
    }
    // holdMs: how long each call waits once blocked (-1: until answering again).
    bool Mount(const QString& at, int holdMs) {
        m_path = at;
        if (fs::MakeDir(at) != 0)
            return false;
        QStringList args{at};
        if (holdMs >= 0)
            args << QString::number(holdMs);
        m_server.start(QStringLiteral(ORVANE_BLOCKFS), args);
        if (!m_server.waitForStarted())
            return false;
        QDeadlineTimer deadline(10000);
        while (!m_server.canReadLine() && m_server.state() == QProcess::Running && !deadline.hasExpired())
            m_server.waitForReadyRead(100);
        return m_server.canReadLine() && m_server.readLine().trimmed() == "ready" &&
               fs::IsDir(fs::Join(at, QStringLiteral("sub")));
    }
    void Block() { ::kill(pid_t(m_server.processId()), SIGUSR1); }
    void Answer() { ::kill(pid_t(m_server.processId()), SIGUSR2); }
    void Kill() {
        m_server.kill();
        m_server.waitForFinished(10000);
    }
    // Calls the server has held so far.
    int Held() {
        m_err += m_server.readAllStandardError();
        return int(m_err.count("holding"));
    }
    const QString& Path() const { return m_path; }

private:
    QProcess m_server;
    QString m_path;
    QByteArray m_err;
};

// The longest pause between the ticks of a 10 ms timer since Arm(): how long the window's
// thread was kept from its events.
class CHeartbeat : public QObject {
public:
    CHeartbeat() {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = std::max(m_longest, m_since.restart()); });
    }
    void Arm() {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    qint64 LongestGapMs() {
        m_longest = std::max(m_longest, m_since.elapsed());
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// What a window manager does when the user clicks the close button.
void RequestClose(unsigned long window) {
    Display* x = XOpenDisplay(nullptr);
    QVERIFY(x);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &e);
    XCloseDisplay(x);
}

// Keeps the events going for ms (the heartbeat's ticks among them).
void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QTest::qWait(20);
}

} // namespace

class TestHungMount : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowAnswersWhileTheMountIsSlow();
    void programEndsWithItsWindowWhileTheMountHangs();

private:
    // In the parent: runs the function in a child inside a private mount namespace with a tmpfs.
    void RunInNamespace(const QString& function);
    // In the child: the tmpfs, and the mount on it (or a skip when FUSE cannot be had).
    QString Scratch() const { return qEnvironmentVariable("ORVANE_HUNG_SCRATCH"); }

    QProcess m_xvfb;
    QString m_display;
    QTemporaryDir m_scratch;
};

void TestHungMount::initTestCase() {
    if (!testutil::ChildRole().isEmpty())
        return;
    if (!testutil::IsRoot())
        QSKIP("a private mount namespace needs root");
    if (QString(ORVANE_BLOCKFS).isEmpty())
        QSKIP("the FUSE test server was not built (libfuse3-dev is missing)");
    if (!QFile::exists(QStringLiteral("/dev/fuse")))
        QSKIP("there is no /dev/fuse: FUSE file systems cannot be mounted here");
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty() || !testutil::HasTool(QStringLiteral("xdotool")))
        QSKIP("Xvfb and xdotool are needed");
    m_xvfb.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    QVERIFY(m_xvfb.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_xvfb.canReadLine(), 30000);
    m_display = u':' + QString::fromLatin1(m_xvfb.readLine().trimmed());
}

void TestHungMount::cleanupTestCase() {
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(10000);
    }
}

void TestHungMount::RunInNamespace(const QString& function) {
    testutil::ChildSetup setup;
    setup.tmpfsAt = m_scratch.path();
    setup.tmpfsSize = QStringLiteral("64m");
    setup.env << QStringLiteral("DISPLAY=") + m_display << QStringLiteral("QT_QPA_PLATFORM=xcb")
              << QStringLiteral("ORVANE_HUNG_SCRATCH=") + m_scratch.path();
    QString output;
    const bool passed = testutil::RunChild(function, setup, &output);
    if (output.contains(QLatin1String(kNoFuse)))
        QSKIP(kNoFuse);
    QVERIFY2(passed, qPrintable(output));
}

// Expanding the node of a mount whose every call takes 1.5 s in the folder tree, entering a
// folder of it and opening its properties: the window's timers keep firing throughout, and what
// was asked for comes when the mount has answered.
void TestHungMount::windowAnswersWhileTheMountIsSlow() {
    if (testutil::ChildRole().isEmpty())
        return RunInNamespace(QString::fromLatin1(QTest::currentTestFunction()));
    CMount mount;
    if (!mount.Mount(fs::Join(Scratch(), QStringLiteral("fuse")), 1500))
        QSKIP(kNoFuse);
    const QString sub = fs::Join(mount.Path(), QStringLiteral("sub"));
    CScriptedPrompt prompt;
    testutil::InstallPrompt(prompt);
    CSetting& s = testutil::ResetOptions();
    CExplorerCtrl::SetListingWait({}); // as the window waits, not until whole listings as tests do
    s.initFolder1 = 1;
    s.initFolderPath1 = Scratch();
    vol::CVolumeTable::Instance().Reload();
    CMainFrame frame;
    frame.resize(1100, 700);
    frame.InitialUpdate();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    CExplorerCtrl* list = frame.GetPaneList(0);
    QTRY_COMPARE(list->GetCurrentPath(), Scratch());
    CHeartbeat beat;
    CFolderCtrl* tree = frame.GetFolderPane(0);
    QVERIFY(tree);
    QTreeWidgetItem* node = tree->FindNode(ns::ItemIdList::FromPath(mount.Path()), true);
    QVERIFY(node);
    QVERIFY(!tree->IsLoaded(node));

    mount.Block();
    beat.Arm();
    node->setExpanded(true);
    Spin(2000);
    QVERIFY2(beat.LongestGapMs() < kLongestGapMs, qPrintable(QString::number(beat.LongestGapMs())));
    // It opens once the mount has answered.
    QTRY_VERIFY_WITH_TIMEOUT(tree->IsLoaded(node) && node->childCount() == 1, 60000);
    QVERIFY(node->isExpanded());
    QCOMPARE(node->child(0)->text(0), QStringLiteral("sub"));

    beat.Arm();
    QVERIFY(list->Navigate(ns::ItemIdList::FromPath(sub)));
    QTRY_VERIFY_WITH_TIMEOUT(list->GetCurrentPath() == sub && !list->IsReading(), 60000);
    Spin(3000); // what follows an entered folder (the bars, the tree, the information panel)
    QVERIFY2(beat.LongestGapMs() < kLongestGapMs, qPrintable(QString::number(beat.LongestGapMs())));
    QCOMPARE(list->GetItem(list->FindRowByPath(fs::Join(sub, QStringLiteral("inside.txt"))))->item.name,
             QStringLiteral("inside.txt"));

    beat.Arm();
    QPointer<CPropertiesDlg> dlg = CPropertiesDlg::Open({sub}, &frame);
    Spin(2000);
    QVERIFY2(beat.LongestGapMs() < kLongestGapMs, qPrintable(QString::number(beat.LongestGapMs())));
    QTRY_VERIFY_WITH_TIMEOUT(dlg && !dlg->ValueText(QStringLiteral("종류")).isEmpty(), 60000);
    QCOMPARE(dlg->NameText(), QStringLiteral("sub"));
    dlg->close();

    IPrompt::Install(nullptr);
}

// The real program with a mount that does not answer at all: 휴지통 비우기 ends (the mount is left
// out of the count), and the window closed, the program's main thread has ended within two
// seconds. (A thread still inside a call the server never answers
// is held by the kernel, even against a kill, until the server answers or goes; the process is
// gone as soon as the server is.)
void TestHungMount::programEndsWithItsWindowWhileTheMountHangs() {
    if (testutil::ChildRole().isEmpty())
        return RunInNamespace(QString::fromLatin1(QTest::currentTestFunction()));
    CMount mount;
    if (!mount.Mount(fs::Join(Scratch(), QStringLiteral("fuse")), -1))
        QSKIP(kNoFuse);
    const QString home = fs::Join(Scratch(), QStringLiteral("home"));
    QCOMPARE(fs::MakeDir(home), 0);
    {
        Profile profile(fs::Join(home, QStringLiteral("Orvane.conf")));
        profile.SetInt(QStringLiteral("FrameWnd"), QStringLiteral("Tip, Startup"), 1);
        profile.Sync();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"ORVANE_HOME", "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), home);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("ORVANE_TEST_CHILD"));
    // Under the sanitizers the leak check at exit stops every thread first, and a thread inside a
    // call the blocked mount never answers cannot be stopped: the program would never end. This
    // program's exit is what is measured here, so its leak check is off (the suite's other tests
    // check leaks).
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    QProcess orvane;
    orvane.setProcessEnvironment(env);
    orvane.setProcessChannelMode(QProcess::ForwardedChannels);
    orvane.start(QStringLiteral(ORVANE_BIN), {Scratch()});
    QVERIFY(orvane.waitForStarted());
    const QString pid = QString::number(orvane.processId());
    auto xdo = [&](const QStringList& args) {
        return testutil::RunTool(QStringLiteral("xdotool"), args).exitCode == 0;
    };
    auto window = [&](const QString& title, int ms) {
        QElapsedTimer t;
        t.start();
        do {
            const testutil::ToolRun r =
                testutil::RunTool(QStringLiteral("xdotool"),
                                  {"search", "--onlyvisible", "--pid", pid, "--name", title}, {}, false);
            if (r.exitCode == 0 && !r.out.trimmed().isEmpty())
                return QString::fromLatin1(r.out.split('\n').first().trimmed());
            QTest::qWait(100);
        } while (t.elapsed() < ms);
        return QString();
    };
    const QString frame = window(fs::FileName(Scratch()) + QStringLiteral(" - Orvane"), 30000);
    QVERIFY2(!frame.isEmpty(), "the main window did not appear");
    mount.Block();
    QVERIFY(xdo({"windowfocus", "--sync", frame}));

    // 휴지통 비우기 (Ctrl+R): the count leaves the mount out and says the trash is empty.
    QVERIFY(xdo({"key", "ctrl+r"}));
    const QString box = window(QStringLiteral("^Orvane$"), 15000);
    QVERIFY2(!box.isEmpty(), "the trash count did not end");
    RequestClose(box.toULong()); // its only button, 확인
    QTRY_VERIFY_WITH_TIMEOUT(window(QStringLiteral("^Orvane$"), 0).isEmpty(), 10000);

    // The window closed as a window manager closes it: the main thread is gone within 2 s.
    QElapsedTimer closing;
    closing.start();
    RequestClose(frame.toULong());
    auto mainThreadEnded = [&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        const QByteArray state = line.mid(line.lastIndexOf(')') + 2, 1);
        return state == "Z" || state == "X";
    };
    while (!mainThreadEnded() && closing.elapsed() < 10000)
        QTest::qWait(20);
    const qint64 took = closing.elapsed();
    QVERIFY2(took < 2000,
             qPrintable(QStringLiteral("the program ended %1 ms after its window closed").arg(took)));
    // Once the server goes, nothing holds the process.
    mount.Kill();
    QVERIFY(orvane.waitForFinished(10000));
    QCOMPARE(orvane.exitStatus(), QProcess::NormalExit);
    QCOMPARE(orvane.exitCode(), 0);
}

QTEST_MAIN(TestHungMount)
#include "tst_hung_mount.moc"
