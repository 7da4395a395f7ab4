// The real Kelpwick on an X server of the test's own (Xvfb, no window manager), driven by xdotool
// as a user's keyboard would be. A focused test window records which keys reach it; fake Orvane
// programs leave a mark when they start.
#include "LauncherTestUtil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <poll.h>
#include <signal.h>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#define explicit explicit_ // a field of xkb.h is named "explicit"
#include <xcb/xkb.h>
#undef explicit

using namespace launchertest;

namespace {

constexpr xcb_keysym_t KeyQ = 'q';
constexpr xcb_keysym_t KeyX = 'x';
constexpr int Slow = 15000; // the longest a step may take on a busy machine
// Kelpwick's own status when its hook cannot be installed.
constexpr int HookFailedStatus = 1;
// The status a sanitizer report ends a Kelpwick run with (in sanitizer builds): not one that
// Kelpwick gives itself, so that a run expected to fail cannot hide a report.
constexpr int SanitizerStatus = 86;

// Adds NAME=value to a sanitizer's colon-separated option list in env.
void AddSanitizerOption(QProcessEnvironment& env, const QString& variable, const QString& option) {
    const QString old = env.value(variable);
    env.insert(variable, old.isEmpty() ? option : old + u':' + option);
}

// A plain X client with one focused window that records the keys it receives.
class CTestClient {
public:
    ~CTestClient() {
        if (m_conn)
            xcb_disconnect(m_conn);
    }

    bool Open(const QByteArray& display) {
        m_conn = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(m_conn))
            return false;
        const xcb_setup_t* setup = xcb_get_setup(m_conn);
        xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        m_root = screen->root;
        m_window = xcb_generate_id(m_conn);
        const uint32_t values[] = {screen->white_pixel,
                                   XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE};
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_conn, m_window);
        m_min = setup->min_keycode;
        auto map = xcb_get_keyboard_mapping_reply(
            m_conn, xcb_get_keyboard_mapping(m_conn, m_min, uint8_t(setup->max_keycode - m_min + 1)),
            nullptr);
        if (!map)
            return false;
        m_per = map->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        m_syms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map));
        std::free(map);
        std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr)); // mapped by now
        return true;
    }

    void Focus() {
        xcb_set_input_focus(m_conn, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
        Drain();
    }

    // Forgets the keys received so far.
    void Drain() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_conn))
            std::free(e);
        m_pressed.clear();
    }

    // Waits until the key is pressed in the window; the keys pressed before it are in Pressed().
    bool WaitForPress(xcb_keysym_t sym, int timeoutMs = Slow) {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(m_conn)) {
                const bool press = (e->response_type & 0x7f) == XCB_KEY_PRESS;
                const xcb_keycode_t code = reinterpret_cast<xcb_key_press_event_t*>(e)->detail;
                std::free(e);
                if (!press)
                    continue;
                const xcb_keysym_t got = Keysym(code);
                if (got == sym)
                    return true;
                m_pressed.insert(got);
            }
            if (deadline.hasExpired() || xcb_connection_has_error(m_conn))
                return false;
            pollfd fd{xcb_get_file_descriptor(m_conn), POLLIN, 0};
            ::poll(&fd, 1, 50);
        }
    }
    const QSet<xcb_keysym_t>& Pressed() const { return m_pressed; }

    // Grabs Super+Q on the root as a window manager would. False when someone else has it.
    bool GrabSuperQ() {
        xcb_keycode_t q = 0;
        for (size_t i = 0; i < m_syms.size(); i += size_t(m_per)) {
            if (m_syms[i] == KeyQ) {
                q = xcb_keycode_t(m_min + i / size_t(m_per));
                break;
            }
        }
        m_q = q;
        xcb_generic_error_t* error =
            xcb_request_check(m_conn, xcb_grab_key_checked(m_conn, 0, m_root, XCB_MOD_MASK_4, q,
                                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }
    void UngrabSuperQ() {
        xcb_ungrab_key(m_conn, m_q, m_root, XCB_MOD_MASK_4);
        std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    }

    // The server's key repeat: the first repeat after delayMs, then one every intervalMs.
    bool SetRepeat(uint16_t delayMs, uint16_t intervalMs) {
        auto use = xcb_xkb_use_extension_reply(m_conn, xcb_xkb_use_extension(m_conn, 1, 0), nullptr);
        const bool supported = use && use->supported;
        std::free(use);
        if (!supported)
            return false;
        auto controls = xcb_xkb_get_controls_reply(
            m_conn, xcb_xkb_get_controls(m_conn, XCB_XKB_ID_USE_CORE_KBD), nullptr);
        if (!controls)
            return false;
        xcb_generic_error_t* error = xcb_request_check(
            m_conn,
            xcb_xkb_set_controls_checked(
                m_conn, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 0, 0, 0, 0, 0, 0, controls->mouseKeysDfltBtn,
                controls->groupsWrap, controls->accessXOption, XCB_XKB_BOOL_CTRL_REPEAT_KEYS,
                XCB_XKB_BOOL_CTRL_REPEAT_KEYS,
                uint32_t(XCB_XKB_BOOL_CTRL_REPEAT_KEYS) | uint32_t(XCB_XKB_CONTROL_CONTROLS_ENABLED), delayMs,
                intervalMs, controls->slowKeysDelay, controls->debounceDelay, controls->mouseKeysDelay,
                controls->mouseKeysInterval, controls->mouseKeysTimeToMax, controls->mouseKeysMaxSpeed,
                controls->mouseKeysCurve, controls->accessXTimeout, controls->accessXTimeoutMask,
                controls->accessXTimeoutValues, controls->accessXTimeoutOptionsMask,
                controls->accessXTimeoutOptionsValues, controls->perKeyRepeat));
        std::free(controls);
        std::free(error);
        return error == nullptr;
    }

    // Presses or releases one key through XTEST. xdotool cannot press Super_R alone: it adds the
    // first key of the Super modifier, Super_L, to it.
    bool FakeKey(xcb_keysym_t sym, bool down) {
        for (size_t i = 0; i < m_syms.size(); i += size_t(m_per)) {
            if (m_syms[i] != sym)
                continue;
            const auto code = xcb_keycode_t(m_min + i / size_t(m_per));
            xcb_test_fake_input(m_conn, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                                XCB_NONE, 0, 0, 0);
            std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr)); // done
            return true;
        }
        return false;
    }

private:
    xcb_keysym_t Keysym(xcb_keycode_t code) const {
        const size_t index = size_t(code - m_min) * size_t(m_per);
        return index < m_syms.size() ? m_syms[index] : 0;
    }

    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0, m_window = 0;
    xcb_keycode_t m_min = 8, m_q = 0;
    int m_per = 0;
    std::vector<xcb_keysym_t> m_syms;
    QSet<xcb_keysym_t> m_pressed;
};

} // namespace

class tst_kelpwick_x11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void hotKeyStartsOrvaneAndKeepsQFromTheWindow_data();
    void hotKeyStartsOrvaneAndKeepsQFromTheWindow();
    void heldHotKeyStartsOnEverySecondEvent();
    void profileChoosesTheOrvane_data();
    void profileChoosesTheOrvane();
    void unusableProfilePathStartsNothingAndSaysSo();
    void secondLauncherExitsAtOnce();
    void terminationRemovesTheHook();
    void hookFailureIsReported_data();
    void hookFailureIsReported();
    void withoutDisplayTheFailureGoesToStandardError();
    void launcherEndsWhenTheDisplayGoes(); // last: it ends the X server

private:
    QProcessEnvironment Environment() const;
    std::unique_ptr<QProcess> StartKelpwick(const QString& program = QString(),
                                            const QProcessEnvironment& env = QProcessEnvironment());
    bool WaitReady(QProcess& kelpwick);
    bool StopKelpwick(std::unique_ptr<QProcess>& kelpwick);
    bool Xdo(const QString& commands);
    QString FindWindow(const QString& title);
    bool CloseWindow(const QString& id);
    void Press() { QVERIFY(Xdo(QStringLiteral("keydown Super_L key q keyup Super_L"))); }

    QProcess m_xvfb;
    QByteArray m_display;
    CTestClient m_client;
    QString m_xdotool;
    QByteArray m_root;   // fresh per test: bin/ (the fake PATH), home/ (settings), runtime/
    QByteArray m_marker; // where fake Orvanes write
    std::unique_ptr<QProcess> m_kelpwick;
};

void tst_kelpwick_x11::initTestCase() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!xvfb.isEmpty() && !m_xdotool.isEmpty(), "Xvfb and xdotool are needed (scripts/deps.txt)");
    // A server of our own, on a free display number: no window manager, no other test's keys.
    m_xvfb.setProgram(xvfb);
    m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
    m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    m_xvfb.start();
    QVERIFY(m_xvfb.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_xvfb.canReadLine() || m_xvfb.state() == QProcess::NotRunning, Slow);
    m_display = ':' + m_xvfb.readLine().trimmed();
    QVERIFY2(m_display.size() > 1, m_xvfb.readAllStandardError().constData());
    QVERIFY(m_client.Open(m_display));
    // A slow repeat, so that a held key repeats few times and the test can let go between repeats.
    QVERIFY(m_client.SetRepeat(300, 1200));
}

void tst_kelpwick_x11::cleanupTestCase() {
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(Slow);
    }
}

void tst_kelpwick_x11::init() {
    QByteArray base = qgetenv("ORVANE_TEST_ROOT");
    if (base.isEmpty())
        base = "/tmp";
    m_root = base + "/kelpwick-XXXXXX";
    QVERIFY(::mkdtemp(m_root.data()));
    for (const char* folder : {"/bin", "/home", "/runtime"})
        QVERIFY(MakeDir(m_root + folder));
    QVERIFY(::chmod((m_root + "/runtime").constData(), 0700) == 0);
    m_marker = m_root + "/marker";
    QVERIFY(WriteFakeOrvane(m_root + "/bin/Orvane", m_marker));
    if (m_xvfb.state() == QProcess::Running)
        m_client.Focus();
}

void tst_kelpwick_x11::cleanup() {
    if (m_kelpwick)
        StopKelpwick(m_kelpwick);
    RemoveTree(m_root);
}

QProcessEnvironment tst_kelpwick_x11::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XAUTHORITY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
    env.insert(QStringLiteral("PATH"), QFile::decodeName(m_root) + QStringLiteral("/bin:/usr/bin:/bin"));
    env.insert(QStringLiteral("ORVANE_HOME"), QFile::decodeName(m_root) + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QFile::decodeName(m_root) + QStringLiteral("/runtime"));
    for (const char* variable : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        AddSanitizerOption(env, QString::fromLatin1(variable),
                           QStringLiteral("exitcode=%1").arg(SanitizerStatus));
    // The system's D-Bus library, which Qt loads on X11, keeps a buffer to the end.
    AddSanitizerOption(env, QStringLiteral("LSAN_OPTIONS"),
                       QStringLiteral("suppressions=" LSAN_X11_SUPPRESSIONS));
    return env;
}

std::unique_ptr<QProcess> tst_kelpwick_x11::StartKelpwick(const QString& program,
                                                          const QProcessEnvironment& env) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program.isEmpty() ? QStringLiteral(KELPWICK_PROGRAM) : program);
    process->setProcessEnvironment(env.isEmpty() ? Environment() : env);
    process->start();
    process->waitForStarted();
    return process;
}

// The launcher listens for a second launcher only once its hook is in place.
bool tst_kelpwick_x11::WaitReady(QProcess& kelpwick) {
    const QString socket = QFile::decodeName(m_root) + QStringLiteral("/runtime/Kelpwick.sock");
    QDeadlineTimer deadline(Slow);
    while (!QFileInfo::exists(socket)) {
        if (deadline.hasExpired() || kelpwick.state() == QProcess::NotRunning)
            return false;
        QTest::qWait(20);
    }
    return true;
}

bool tst_kelpwick_x11::StopKelpwick(std::unique_ptr<QProcess>& kelpwick) {
    bool clean = true;
    if (kelpwick->state() != QProcess::NotRunning) {
        ::kill(pid_t(kelpwick->processId()), SIGTERM);
        clean = kelpwick->waitForFinished(Slow) && kelpwick->exitStatus() == QProcess::NormalExit &&
                kelpwick->exitCode() == 0;
        if (!clean) {
            qWarning("Kelpwick did not end cleanly on SIGTERM (status %d, code %d): %s",
                     int(kelpwick->exitStatus()), kelpwick->exitCode(),
                     kelpwick->readAllStandardError().constData());
            kelpwick->kill();
            kelpwick->waitForFinished(Slow);
        }
    }
    kelpwick.reset();
    return clean;
}

// Runs xdotool with the commands (split at blanks); no delay between the keys of "key".
bool tst_kelpwick_x11::Xdo(const QString& commands) {
    QStringList args = commands.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"key")
            args.insert(++i, QStringLiteral("--delay")), args.insert(++i, QStringLiteral("0"));
    }
    QProcess xdo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
    xdo.setProcessEnvironment(env);
    xdo.start(m_xdotool, args);
    return xdo.waitForFinished(Slow) && xdo.exitCode() == 0;
}

// The id of the visible window with exactly this title, or "".
QString tst_kelpwick_x11::FindWindow(const QString& title) {
    QProcess xdo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
    xdo.setProcessEnvironment(env);
    xdo.start(m_xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
    if (!xdo.waitForFinished(Slow))
        return QString();
    return QString::fromLatin1(xdo.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).value(0);
}

// Answers a message box with Return, as a user would.
bool tst_kelpwick_x11::CloseWindow(const QString& id) {
    return Xdo(QStringLiteral("windowfocus --sync %1 key Return").arg(id));
}

// Each row: what the user types while Kelpwick runs, how many Orvanes start, whether the
// focused window gets the q. Then Super_L+Q once more and an x: the q, if it came, came before
// the x, and any start the row caused was asked for before the last one.
void tst_kelpwick_x11::hotKeyStartsOrvaneAndKeepsQFromTheWindow_data() {
    QTest::addColumn<QString>("keys"); // xdotool commands; "+Super_R" and "-Super_R" go through XTEST
    QTest::addColumn<int>("starts");
    QTest::addColumn<bool>("windowGetsQ");

    QTest::newRow("left Super + Q") << "keydown Super_L key q keyup Super_L" << 1 << false;
    QTest::newRow("left Super + Q, CapsLock on")
        << "key Caps_Lock keydown Super_L key q keyup Super_L key Caps_Lock" << 1 << false;
    QTest::newRow("left Super + Q, NumLock on")
        << "key Num_Lock keydown Super_L key q keyup Super_L key Num_Lock" << 1 << false;
    QTest::newRow("two presses") << "keydown Super_L key q key q keyup Super_L" << 2 << false;
    QTest::newRow("right Super + Q") << "+Super_R key q -Super_R" << 0 << true;
    QTest::newRow("Q alone") << "key q" << 0 << true;
    QTest::newRow("Super released before Q")
        << "keydown Super_L keydown q keyup Super_L keyup q" << 0 << false;
}

void tst_kelpwick_x11::hotKeyStartsOrvaneAndKeepsQFromTheWindow() {
    QFETCH(QString, keys);
    QFETCH(int, starts);
    QFETCH(bool, windowGetsQ);

    m_kelpwick = StartKelpwick();
    QVERIFY(WaitReady(*m_kelpwick));
    QString commands;
    for (const QString& step : keys.split(u' ')) {
        if (step == u"+Super_R" || step == u"-Super_R") {
            if (!commands.isEmpty())
                QVERIFY(Xdo(std::exchange(commands, QString())));
            QVERIFY(m_client.FakeKey(0xffec, step.startsWith(u'+')));
        } else {
            commands += step + u' ';
        }
    }
    QVERIFY(Xdo(commands + QStringLiteral("keydown Super_L key q keyup Super_L key x")));
    QVERIFY(m_client.WaitForPress(KeyX));
    QCOMPARE(m_client.Pressed().contains(KeyQ), windowGetsQ);
    QTRY_COMPARE_WITH_TIMEOUT(Starts(m_marker).size(), starts + 1, Slow);
    QTest::qWait(300); // a start too many would have been asked for before the last one
    QCOMPARE(Starts(m_marker).size(), starts + 1);
    QCOMPARE(Starts(m_marker).value(0), m_root + "/bin/Orvane"); // no profile: PATH
}

// With the key held the server repeats the press (detectable repeat: presses only), and every
// second event starts Orvane. Let go after the second start (the third event): the release is the
// fourth event, which starts nothing; were repeats press and release pairs, it would.
void tst_kelpwick_x11::heldHotKeyStartsOnEverySecondEvent() {
    m_kelpwick = StartKelpwick();
    QVERIFY(WaitReady(*m_kelpwick));
    QVERIFY(Xdo(QStringLiteral("keydown Super_L keydown q")));
    QTRY_COMPARE_WITH_TIMEOUT(Starts(m_marker).size(), 1, Slow); // the first repeat, keys still down
    QTRY_COMPARE_WITH_TIMEOUT(Starts(m_marker).size(), 2, Slow); // the third event
    QVERIFY(Xdo(QStringLiteral("keyup q keyup Super_L")));
    QVERIFY(Xdo(QStringLiteral("keydown Super_L key q keyup Super_L key x")));
    QVERIFY(m_client.WaitForPress(KeyX));
    QTRY_COMPARE_WITH_TIMEOUT(Starts(m_marker).size(), 3, Slow);
    QTest::qWait(300);
    QCOMPARE(Starts(m_marker).size(), 3);
    QVERIFY(!m_client.Pressed().contains(KeyQ));
}

void tst_kelpwick_x11::profileChoosesTheOrvane_data() {
    QTest::addColumn<QByteArray>("profile"); // "-": no profile file; "@" stands for the test folder
    QTest::addColumn<QByteArray>("started"); // relative to the test folder

    QTest::newRow("no profile: Orvane on PATH") << QByteArray("-") << QByteArray("bin/Orvane");
    QTest::newRow("path set: that folder's Orvane")
        << QByteArray("[General]\npath=@/app\n") << QByteArray("app/Orvane");
    QTest::newRow("path set to a folder not UTF-8")
        << QByteArray("path=@/\xC7\xD1\xB1\xDB\n") << QByteArray("\xC7\xD1\xB1\xDB/Orvane");
    QTest::newRow("no path value: the Orvane beside Kelpwick")
        << QByteArray("[General]\nother=1\n") << QByteArray("self/Orvane");
}

void tst_kelpwick_x11::profileChoosesTheOrvane() {
    QFETCH(QByteArray, profile);
    QFETCH(QByteArray, started);

    for (const char* folder : {"/app", "/self", "/\xC7\xD1\xB1\xDB"}) {
        QVERIFY(MakeDir(m_root + folder));
        QVERIFY(WriteFakeOrvane(m_root + folder + "/Orvane", m_marker));
    }
    // A copy of Kelpwick in a folder of its own, so that "beside Kelpwick" is a fake too.
    const QString copy = QFile::decodeName(m_root) + QStringLiteral("/self/Kelpwick");
    QVERIFY(QFile::copy(QStringLiteral(KELPWICK_PROGRAM), copy));
    if (profile != "-")
        QVERIFY(WriteFile(m_root + "/home/Orvane 2003.conf", QByteArray(profile).replace('@', m_root)));

    m_kelpwick = StartKelpwick(copy);
    QVERIFY(WaitReady(*m_kelpwick));
    Press();
    QTRY_COMPARE_WITH_TIMEOUT(Starts(m_marker).size(), 1, Slow);
    QCOMPARE(Starts(m_marker).first(), m_root + '/' + started);
}

// A "path" whose Orvane cannot run: a message, and nothing else is started (not the Orvane on
// PATH either). The launcher keeps running.
void tst_kelpwick_x11::unusableProfilePathStartsNothingAndSaysSo() {
    QVERIFY(MakeDir(m_root + "/app"));
    QVERIFY(
        WriteFile(m_root + "/app/Orvane", "#!/bin/sh\ntouch '" + m_marker + "'\n", 0644)); // not executable
    QVERIFY(WriteFile(m_root + "/home/Orvane 2003.conf", "path=" + m_root + "/app\n"));
    m_kelpwick = StartKelpwick();
    QVERIFY(WaitReady(*m_kelpwick));
    Press();
    QString box;
    QTRY_VERIFY_WITH_TIMEOUT(!(box = FindWindow(QStringLiteral("Kelpwick"))).isEmpty(), Slow);
    QVERIFY(!QFileInfo::exists(QFile::decodeName(m_marker)));
    QVERIFY(CloseWindow(box));
    QTRY_VERIFY_WITH_TIMEOUT(FindWindow(QStringLiteral("Kelpwick")).isEmpty(), Slow);
    QCOMPARE(m_kelpwick->state(), QProcess::Running);
    // The message is written when the box is shown; on a loaded machine it may reach the pipe later.
    QByteArray errBytes;
    QTRY_VERIFY_WITH_TIMEOUT((errBytes += m_kelpwick->readAllStandardError())
                                 .contains(QStringLiteral("Orvane을 시작할 수 없습니다").toUtf8()),
                             Slow);
    const QString err = QString::fromUtf8(errBytes);
    QVERIFY2(err.contains(QStringLiteral("Orvane을 시작할 수 없습니다")) &&
                 err.contains(QFile::decodeName(m_root) + QStringLiteral("/app/Orvane")),
             qPrintable(err));
}

void tst_kelpwick_x11::secondLauncherExitsAtOnce() {
    m_kelpwick = StartKelpwick();
    QVERIFY(WaitReady(*m_kelpwick));
    auto second = StartKelpwick();
    QVERIFY(second->waitForFinished(Slow));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(FindWindow(QStringLiteral("Error!")).isEmpty()); // it did not even try to grab
    // The first still serves the hot key.
    QCOMPARE(m_kelpwick->state(), QProcess::Running);
    Press();
    QTRY_COMPARE_WITH_TIMEOUT(Starts(m_marker).size(), 1, Slow);
}

// SIGTERM (as at log-out) ends the launcher cleanly: the grab is given back and the next launcher
// can start.
void tst_kelpwick_x11::terminationRemovesTheHook() {
    m_kelpwick = StartKelpwick();
    QVERIFY(WaitReady(*m_kelpwick));
    QVERIFY(!m_client.GrabSuperQ());
    QVERIFY(StopKelpwick(m_kelpwick));
    QVERIFY(!QFileInfo::exists(QFile::decodeName(m_root) + QStringLiteral("/runtime/Kelpwick.sock")));
    QVERIFY(m_client.GrabSuperQ());
    m_client.UngrabSuperQ();
    m_kelpwick = StartKelpwick();
    QVERIFY(WaitReady(*m_kelpwick));
}

// The hook cannot be had: "Unable to install hook" in a box titled "Error!", and Kelpwick ends
// with a failure once it is answered.
void tst_kelpwick_x11::hookFailureIsReported_data() {
    QTest::addColumn<bool>("grabTaken");
    QTest::addColumn<QString>("sessionType");
    QTest::newRow("Super+Q already grabbed by another client") << true << QString();
    QTest::newRow("Wayland session") << false << QStringLiteral("wayland");
}

void tst_kelpwick_x11::hookFailureIsReported() {
    QFETCH(bool, grabTaken);
    QFETCH(QString, sessionType);

    if (grabTaken)
        QVERIFY(m_client.GrabSuperQ());
    auto release = qScopeGuard([&] {
        if (grabTaken)
            m_client.UngrabSuperQ();
    });
    QProcessEnvironment env = Environment();
    if (!sessionType.isEmpty()) {
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), sessionType);
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    }
    m_kelpwick = StartKelpwick(QString(), env);
    QString box;
    QTRY_VERIFY_WITH_TIMEOUT(!(box = FindWindow(QStringLiteral("Error!"))).isEmpty() ||
                                 m_kelpwick->state() == QProcess::NotRunning,
                             Slow);
    QVERIFY(!box.isEmpty());
    QCOMPARE(m_kelpwick->state(), QProcess::Running); // waits for the user
    QVERIFY(CloseWindow(box));
    QVERIFY(m_kelpwick->waitForFinished(Slow));
    const QByteArray err = m_kelpwick->readAllStandardError();
    QCOMPARE(m_kelpwick->exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_kelpwick->exitCode() == HookFailedStatus, err.constData());
    QVERIFY2(err.contains("Unable to install hook"), err.constData());
}

void tst_kelpwick_x11::withoutDisplayTheFailureGoesToStandardError() {
    QProcessEnvironment env = Environment();
    env.remove(QStringLiteral("DISPLAY"));
    m_kelpwick = StartKelpwick(QString(), env);
    QVERIFY(m_kelpwick->waitForFinished(Slow));
    const QByteArray err = m_kelpwick->readAllStandardError();
    QCOMPARE(m_kelpwick->exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_kelpwick->exitCode() == HookFailedStatus, err.constData());
    QVERIFY2(err.contains("Unable to install hook"), err.constData());
}

void tst_kelpwick_x11::launcherEndsWhenTheDisplayGoes() {
    m_kelpwick = StartKelpwick();
    QVERIFY(WaitReady(*m_kelpwick));
    m_xvfb.terminate();
    QVERIFY(m_xvfb.waitForFinished(Slow));
    QVERIFY(m_kelpwick->waitForFinished(Slow));
    // Ended by its own hook's word (0) or by Qt, whose X11 connection broke first (1); a
    // sanitizer report would give neither.
    const QByteArray err = m_kelpwick->readAllStandardError();
    QCOMPARE(m_kelpwick->exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_kelpwick->exitCode() == 0 || m_kelpwick->exitCode() == 1, err.constData());
    m_kelpwick.reset();
}

QTEST_GUILESS_MAIN(tst_kelpwick_x11)
#include "tst_kelpwick_x11.moc"
