// A program started to show its first window maximised or minimised, on a real X server (a
// private Xvfb) with a window manager (openbox): the window manager is asked, and does it.
#include "platform/Launcher.h"
#include "platform/WindowState.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <xcb/xcb.h>

// The connection, the window manager process and the started pids are shared state: initTestCase
// fills the first two, each data row adds a pid, and cleanupTestCase ends what was started. Window
// lookups are built on Values, which returns an empty list when there is nothing to read, so a
// test can poll it until the window manager has acted.
class WindowStateX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void descendants();
    void maximisedAndMinimised_data();
    void maximisedAndMinimised();

private:
    xcb_atom_t Atom(const char* name);
    std::vector<uint32_t> Values(xcb_window_t w, const char* property, xcb_atom_t type);
    // A client window of a process started by pid, not one of known (0 while there is none).
    xcb_window_t WindowOf(qint64 pid, const std::vector<uint32_t>& known);

    // Borrowed from Qt's xcb platform, which keeps ownership, so the test must not disconnect it.
    // Stays null when initTestCase skips.
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    QProcess m_wm;
    // Taken from the windows' _NET_WM_PID. These programs sit in their event loop, so
    // cleanupTestCase has to end them.
    QList<qint64> m_started;
};

void WindowStateX11Test::initTestCase() {
    // Must come before the native interface is asked for: on a platform other than xcb that
    // pointer would be null.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run under xvfb-run)");
    if (QStandardPaths::findExecutable("openbox").isEmpty())
        QSKIP("openbox is needed");
    m_c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    m_wm.start("openbox", {"--sm-disable"});
    QVERIFY(m_wm.waitForStarted());
    // A started process is not yet a managing one. The window manager sets this root property once
    // it has taken over, and a window shown earlier might find nobody to carry out its state.
    QTRY_VERIFY_WITH_TIMEOUT(!Values(m_root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty(), 15000);
}

void WindowStateX11Test::cleanupTestCase() {
    for (qint64 pid : m_started)
        ::kill(pid_t(pid), SIGTERM);
    if (m_wm.state() != QProcess::NotRunning) {
        m_wm.terminate();
        m_wm.waitForFinished(10000);
    }
}

xcb_atom_t WindowStateX11Test::Atom(const char* name) {
    // The 0 for only_if_exists creates a name the server does not know yet, so NONE comes back
    // only for a failed request. Replies are malloc'ed and belong to the caller.
    auto* r = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

std::vector<uint32_t> WindowStateX11Test::Values(xcb_window_t w, const char* property, xcb_atom_t type) {
    std::vector<uint32_t> out;
    // The length 1024 counts 32-bit units, so at most 1024 values come back and a longer property
    // is cut there.
    auto* r =
        xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, Atom(property), type, 0, 1024), nullptr);
    // A missing property is answered with format 0, and one of another type with no value bytes;
    // both end as an empty list.
    if (r && r->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        // The length is in bytes: 12 bytes make 3 values.
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
}

xcb_window_t WindowStateX11Test::WindowOf(qint64 pid, const std::vector<uint32_t>& known) {
    // The window manager keeps this list, so a window turns up here only once it is managed.
    for (uint32_t w : Values(m_root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW)) {
        if (std::find(known.begin(), known.end(), w) != known.end())
            continue;
        const auto p = Values(w, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        // The candidate comes first and the ancestor second. Accepting any descendant means the
        // launcher may put a process in between.
        if (!p.empty() && winstate::IsSameOrDescendant(p.front(), pid))
            return w;
    }
    return 0;
}

void WindowStateX11Test::descendants() {
    QVERIFY(
        winstate::IsSameOrDescendant(QCoreApplication::applicationPid(), QCoreApplication::applicationPid()));
    QVERIFY(winstate::IsSameOrDescendant(QCoreApplication::applicationPid(), ::getppid()));
    // The relation runs one way: a parent does not descend from its child.
    QVERIFY(!winstate::IsSameOrDescendant(::getppid(), QCoreApplication::applicationPid()));
}

void WindowStateX11Test::maximisedAndMinimised_data() {
    QTest::addColumn<int>("showCmd");
    // The numbers are the showCmd passed to RunShown; the test takes 2 as maximised and anything
    // else as minimised.
    QTest::newRow("maximised") << 2;
    QTest::newRow("minimised") << 1;
}

void WindowStateX11Test::maximisedAndMinimised() {
    QFETCH(int, showCmd);
    launcher::CSystemLauncher run;
    // The windows this process had before: the new one is the program's.
    const auto before = Values(m_root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
    // This program again, as a plain one that shows a window (Qt names its process on it).
    QVERIFY(run.RunShown(QCoreApplication::applicationFilePath(), {"--show-a-window"}, QDir::tempPath(),
                         showCmd));
    // Declared outside the macro because the expression below is evaluated again on each poll and
    // must leave the window found for the steps after it.
    xcb_window_t w = 0;
    QTRY_VERIFY_WITH_TIMEOUT((w = WindowOf(QCoreApplication::applicationPid(), before)) != 0, 15000);
    m_started << Values(w, "_NET_WM_PID", XCB_ATOM_CARDINAL).front();
    if (showCmd == 2) {
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Read afresh on each poll, as the state may be set after the window is listed.
                // Maximised is two separate atoms, and one alone would mean only one direction.
                const auto state = Values(w, "_NET_WM_STATE", XCB_ATOM_ATOM);
                return std::find(state.begin(), state.end(), Atom("_NET_WM_STATE_MAXIMIZED_VERT")) !=
                           state.end() &&
                       std::find(state.begin(), state.end(), Atom("_NET_WM_STATE_MAXIMIZED_HORZ")) !=
                           state.end();
            }(),
            15000);
    } else {
        // WM_STATE's first value: 3 iconic.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // The type of this property is the WM_STATE atom itself, so the same name is
                // interned for both arguments.
                const auto state = Values(w, "WM_STATE", Atom("WM_STATE"));
                return !state.empty() && state.front() == 3;
            }(),
            15000);
    }
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Tested before QtTest sees the arguments. The window is shown in the plain way, so a
    // maximised or minimised state has to come from the launcher, and exec keeps it open until the
    // SIGTERM at cleanup.
    if (argc > 1 && std::strcmp(argv[1], "--show-a-window") == 0) {
        QWindow window;
        window.resize(200, 100);
        window.show();
        return app.exec();
    }
    WindowStateX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowStateX11Test.moc"
