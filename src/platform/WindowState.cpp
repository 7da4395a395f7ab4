/*
 * Polls the X server from a timer until a started program has a window, then sends the window
 * manager one message about it. ApplyWhenShown returns at once; each tick reads the client list
 * from the root window, then the process ids of the listed windows, and climbs /proc to see
 * whether one belongs to the started process. The first match or the time limit ends the polling,
 * and that tick also frees the timer and the clock.
 */
#include "WindowState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace winstate {

namespace {

// Waits for the server's answer, so each call costs a round trip; a failed request gives
// XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

// The 32-bit values of a window property.
std::vector<uint32_t> Cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
    std::vector<uint32_t> out;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
    // A missing property comes back with format 0 and leaves the list empty. The length is in
    // bytes: 12 bytes make 3 values.
    if (r && r->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
}

// data may hold at most five values, the room in data32; those not given stay 0.
void SendToRoot(xcb_connection_t* c, xcb_window_t root, xcb_window_t w, xcb_atom_t type,
                std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = type;
    int i = 0;
    for (uint32_t d : data)
        e.data.data32[i++] = d;
    // Window managers listen on the root window with these masks, so the event goes there while
    // e.window names the window meant.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

qint64 ParentOf(qint64 process) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (comm) state ppid ...": the name may hold spaces and parentheses; the last ")" ends it.
    const QByteArray line = stat.readAll();
    // In "42 (a) b) S 7 ..." the fields after the last ")" are "S" and "7", so the parent is
    // fields[1].
    const qsizetype close = line.lastIndexOf(')');
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

} // namespace

// If 100 started 200 and 200 started 300, asking about (300, 100) compares 300, 200 and 100. An
// unreadable stat file gives parent 0, which ends the walk.
bool IsSameOrDescendant(qint64 process, qint64 pid) {
    for (int depth = 0; process > 1 && depth < 32; ++depth) {
        if (process == pid)
            return true;
        process = ParentOf(process);
    }
    return false;
}

void ApplyWhenShown(qint64 pid, State state) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || pid <= 0)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t clients = Atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t wmPid = Atom(c, "_NET_WM_PID");
    // A few looks a second for at most ten seconds: no event says that another client mapped a
    // window, and programs take their time to show one.
    auto* timer = new QTimer(QCoreApplication::instance());
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(150);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        // Past the limit this is true before the loop, so the last tick sends nothing and only
        // cleans up.
        bool done = clock->elapsed() > 10000;
        for (xcb_window_t w : Cardinals(c, root, clients, XCB_ATOM_WINDOW)) {
            if (done)
                break;
            const std::vector<uint32_t> p = Cardinals(c, w, wmPid, XCB_ATOM_CARDINAL);
            if (p.empty() || !IsSameOrDescendant(p.front(), pid))
                continue;
            if (state == Minimised) {
                SendToRoot(c, root, w, Atom(c, "WM_CHANGE_STATE"), {3 /* IconicState */});
            } else {
                SendToRoot(c, root, w, Atom(c, "_NET_WM_STATE"),
                           {1 /* add */, Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                            Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"), 1 /* a program's request */});
            }
            done = true;
        }
        if (done) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start();
}

} // namespace winstate
