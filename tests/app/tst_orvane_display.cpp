// The Orvane program on a real X server (a private Xvfb without a window manager), driven as a
// user would with keys: closing the window or ending the session while a copy runs, and the tip
// of the day painted at start-up.
#include "platform/Profile.h"
#include "settings/CIniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

#include <csignal>

class TestOrvaneDisplay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void endingWhileCopyingLeavesNoPartFile_data();
    void endingWhileCopyingLeavesNoPartFile();
    void tipOfTheDayIsPainted();

private:
    QProcessEnvironment Env(const QString& home) const;
    // The first visible window of pid whose title is title (or ends with it when suffix), or 0
    // after timeoutMs.
    unsigned long FindWindow(qint64 pid, const QString& title, bool suffix = false,
                             int timeoutMs = 30000) const;
    QString WindowTitle(unsigned long window) const;
    // A top-level window of that title as soon as it is mapped (polled every few milliseconds,
    // without a window manager), or 0 after timeoutMs.
    unsigned long FindMappedWindow(const QString& title, int timeoutMs) const;
    bool Xdotool(const QStringList& args) const;
    // What a window manager does when the user clicks the close button.
    void RequestClose(unsigned long window) const;
    // How many pixels (sampled) of the screen where the window lies are not black. Read from the
    // root window: what the screen shows, not the window's own image.
    int PaintedPixels(unsigned long window) const;

    QProcess m_xvfb;
    QString m_display;
    QTemporaryDir m_scratch;
    Display* m_x = nullptr;
};

void TestOrvaneDisplay::initTestCase() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("Xvfb and xdotool are needed");
    // The server picks a free display number and writes it to its standard output once it
    // accepts connections.
    m_xvfb.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    QVERIFY(m_xvfb.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_xvfb.canReadLine(), 30000);
    m_display = QLatin1Char(':') + QString::fromLatin1(m_xvfb.readLine().trimmed());
    m_x = XOpenDisplay(m_display.toLatin1().constData());
    QVERIFY(m_x);
}

void TestOrvaneDisplay::cleanupTestCase() {
    if (m_x)
        XCloseDisplay(m_x);
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(10000);
    }
}

QProcessEnvironment TestOrvaneDisplay::Env(const QString& home) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_HOME"), home);
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // In sanitizer builds: the system's D-Bus library, which Qt loads on X11, keeps a buffer to
    // the end; that is not the program's leak.
    const QString suppressions = m_scratch.filePath(QStringLiteral("lsan.supp"));
    QFile supp(suppressions);
    if (supp.open(QIODevice::WriteOnly))
        supp.write("leak:libdbus-1.so\n");
    QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
    env.insert(QStringLiteral("LSAN_OPTIONS"),
               (lsan.isEmpty() ? QString() : lsan + u':') + QStringLiteral("suppressions=") + suppressions);
    return env;
}

bool TestOrvaneDisplay::Xdotool(const QStringList& args) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

QString TestOrvaneDisplay::WindowTitle(unsigned long window) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(m_x, window, XInternAtom(m_x, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(m_x, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
        XFree(data);
    }
    return title;
}

unsigned long TestOrvaneDisplay::FindWindow(qint64 pid, const QString& title, bool suffix,
                                            int timeoutMs) const {
    QElapsedTimer t;
    t.start();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    while (t.elapsed() < timeoutMs) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                 QString::number(pid), QStringLiteral("--name"), QStringLiteral(".")});
        if (p.waitForFinished(10000) && p.exitCode() == 0) {
            for (const QByteArray& id : p.readAllStandardOutput().split('\n')) {
                const unsigned long w = id.toULong();
                const QString name = w ? WindowTitle(w) : QString();
                if (w && (suffix ? name.endsWith(title) : name == title))
                    return w;
            }
        }
        QTest::qWait(200);
    }
    return 0;
}

void TestOrvaneDisplay::RequestClose(unsigned long window) const {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(m_x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(m_x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_x, window, False, NoEventMask, &e);
    XFlush(m_x);
}

int TestOrvaneDisplay::PaintedPixels(unsigned long window) const {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(m_x, window, &a) || a.map_state != IsViewable)
        return 0;
    int x0 = 0, y0 = 0;
    Window child = 0;
    XTranslateCoordinates(m_x, window, DefaultRootWindow(m_x), 0, 0, &x0, &y0, &child);
    XImage* image = XGetImage(m_x, DefaultRootWindow(m_x), x0, y0, unsigned(a.width), unsigned(a.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int painted = 0;
    for (int y = 2; y < a.height - 2; y += 4)
        for (int x = 2; x < a.width - 2; x += 4)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != 0)
                ++painted;
    XDestroyImage(image);
    return painted;
}

void TestOrvaneDisplay::endingWhileCopyingLeavesNoPartFile_data() {
    QTest::addColumn<bool>("closeWindow"); // else SIGTERM, as at the session's end
    QTest::newRow("window closed, yes") << true;
    QTest::newRow("SIGTERM") << false;
}

// A copy of a 96 MiB file made slow (each 8 MiB chunk takes a second longer), started with the keys
// a user presses: select all in pane #1, copy, the other pane, paste. The program is then asked
// to end: it asks about the running operation (answered "예" with its mnemonic), stops the copy,
// waits for it and exits; the target folder holds neither a part-written file nor a temporary one.
void TestOrvaneDisplay::endingWhileCopyingLeavesNoPartFile() {
    QFETCH(bool, closeWindow);
    QTemporaryDir home;
    const QString from = home.filePath(QStringLiteral("from")), to = home.filePath(QStringLiteral("to"));
    QVERIFY(QDir().mkpath(from) && QDir().mkpath(to));
    {
        QFile f(from + QStringLiteral("/big.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, 'o');
        for (int i = 0; i < 96; ++i)
            QCOMPARE(f.write(block), qint64(block.size()));
    }
    {
        CIniFile ini(home.filePath(QStringLiteral("config.qvc")));
        ini.AddComment(QStringLiteral("Orvane Configuration File"));
        ini.SetInt(QStringLiteral("Main"), QStringLiteral("SplitView"), 1);
        ini.SetInt(QStringLiteral("Main"), QStringLiteral("FolderBar #1"), 0);
        ini.SetInt(QStringLiteral("Main"), QStringLiteral("FolderBar #2"), 0);
        ini.SetInt(QStringLiteral("Explorer"), QStringLiteral("Init Folder #1"), 1);
        ini.SetString(QStringLiteral("Explorer"), QStringLiteral("Init Folder Path #1"), from);
        ini.SetInt(QStringLiteral("Explorer"), QStringLiteral("Init Folder #2"), 1);
        ini.SetString(QStringLiteral("Explorer"), QStringLiteral("Init Folder Path #2"), to);
        QVERIFY(ini.Save());
        Profile profile(home.filePath(QStringLiteral("Orvane.conf")));
        profile.SetInt(QStringLiteral("FrameWnd"), QStringLiteral("Tip, Startup"), 1);
        profile.Sync();
    }
    QProcess orvane;
    QProcessEnvironment env = Env(home.path());
    env.insert(QStringLiteral("ORVANE_TEST_COPY_DELAY_MS"), QStringLiteral("1000"));
    orvane.setProcessEnvironment(env);
    orvane.start(QStringLiteral(ORVANE_BIN), {});
    QVERIFY(orvane.waitForStarted());
    const unsigned long frame = FindWindow(orvane.processId(), QStringLiteral("from - Orvane"));
    QVERIFY2(frame, "the main window did not appear");
    QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(frame)}));
    QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("250"),
                     QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c"), QStringLiteral("F6"),
                     QStringLiteral("ctrl+v")}));
    const QDir target(to);
    const auto entries = [&] {
        return target.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // The copy runs: its temporary file is there.
    QTRY_VERIFY_WITH_TIMEOUT(!entries().isEmpty(), 30000);
    QVERIFY2(entries().first().startsWith(QStringLiteral(".orvane-part-")), qPrintable(entries().join(',')));

    if (closeWindow) {
        RequestClose(frame);
        const unsigned long question = FindWindow(orvane.processId(), QStringLiteral("Orvane"), false, 20000);
        QVERIFY2(question, "no question about the running operation");
        QVERIFY(
            Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(question)}));
        QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("y")}));
    } else {
        ::kill(pid_t(orvane.processId()), SIGTERM);
    }
    QVERIFY(orvane.waitForFinished(30000));
    QCOMPARE(orvane.exitStatus(), QProcess::NormalExit);
    QCOMPARE(orvane.exitCode(), 0);
    QCOMPARE(entries(), QStringList());
    QCOMPARE(QFileInfo(from + QStringLiteral("/big.bin")).size(), qint64(96) << 20);
}

// On a plain X server (no window manager) the tip of the day shown at start-up is never black on
// the screen, from the moment it is mapped: the window is watched for every few milliseconds and
// the screen read at once, over several starts (it used to show black until its first paint
// arrived, one start in five). (A screenshot tool that pastes each top-level window's own image,
// as "gm import -window root" does for windows with a colormap of their own, shows any dialog
// over the main window black there: the main window's image is undefined where it is covered.)
void TestOrvaneDisplay::tipOfTheDayIsPainted() {
    for (int start = 0; start < 8; ++start) {
        QTemporaryDir home;
        QProcess orvane;
        orvane.setProcessEnvironment(Env(home.path()));
        orvane.start(QStringLiteral(ORVANE_BIN), {home.path()});
        QVERIFY(orvane.waitForStarted());
        const unsigned long tip = FindMappedWindow(QStringLiteral("오늘의 팁"), 30000);
        QVERIFY2(tip, "the tip of the day did not appear");
        XWindowAttributes a{};
        QVERIFY(XGetWindowAttributes(m_x, tip, &a));
        const int samples = ((a.height - 4 + 3) / 4) * ((a.width - 4 + 3) / 4);
        // Mostly light: the tip's white text box and the dialog's face. An unpainted window is black.
        const int painted = PaintedPixels(tip);
        QVERIFY2(
            painted > samples / 2,
            qPrintable(
                QStringLiteral("start %1: %2 of %3 pixels painted").arg(start).arg(painted).arg(samples)));
        // And its contents arrive.
        QTRY_VERIFY_WITH_TIMEOUT(PaintedPixels(tip) > samples / 2, 10000);
        ::kill(pid_t(orvane.processId()), SIGTERM);
        QVERIFY(orvane.waitForFinished(30000));
    }
}

unsigned long TestOrvaneDisplay::FindMappedWindow(const QString& title, int timeoutMs) const {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        unsigned long found = 0;
        if (XQueryTree(m_x, DefaultRootWindow(m_x), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                XWindowAttributes a{};
                if (XGetWindowAttributes(m_x, children[i], &a) && a.map_state == IsViewable &&
                    WindowTitle(children[i]) == title)
                    found = children[i];
            }
            if (children)
                XFree(children);
        }
        if (found)
            return found;
        QThread::msleep(3);
    }
    return 0;
}

QTEST_GUILESS_MAIN(TestOrvaneDisplay)
#include "tst_orvane_display.moc"
