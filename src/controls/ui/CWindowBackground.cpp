/*
 * Gives top-level widgets an X11 background pixel as their show events pass an application-wide
 * filter. Install adds the filter only on the xcb platform with a connection at hand. The
 * constructor reads the colour masks of the root visual once, and the filter uses them to turn the
 * palette's window colour into a pixel.
 */
#include "CWindowBackground.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <bit>

namespace {

// An 8-bit colour channel placed in a visual's mask (8 bits in the usual 24-bit visuals).
quint32 Channel(int value, quint32 mask) {
    if (mask == 0)
        return 0;
    // The lowest set bit gives the position and the number of set bits the width. For mask 0xF800
    // (shift 11, 5 bits) the value 255 becomes 31, then 0xF800. A zero mask has to be gone by now,
    // as its shift would be 32.
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const quint32 scaled = bits >= 8 ? quint32(value) << (bits - 8) : quint32(value) >> (8 - bits);
    return (scaled << shift) & mask;
}

} // namespace

void CWindowBackground::Install(QApplication& app) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    app.installEventFilter(new CWindowBackground(x11->connection(), &app));
}

CWindowBackground::CWindowBackground(xcb_connection_t* connection, QObject* parent)
    : QObject(parent), m_connection(connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen)
        return;
    // The screen names its root visual only by id; the masks are in the visual's own record,
    // listed under one of the depths.
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth))
        for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
                m_red = v.data->red_mask;
                m_green = v.data->green_mask;
                m_blue = v.data->blue_mask;
            }
}

bool CWindowBackground::eventFilter(QObject* watched, QEvent* event) {
    // The show event comes before the window is mapped, on the same connection.
    if (event->type() != QEvent::Show || !m_red)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // internalWinId only reports an existing native window, whereas winId would create one.
    // Translucent windows are left out because a solid background would show through them.
    if (!w || !w->isWindow() || w->testAttribute(Qt::WA_TranslucentBackground) || !w->internalWinId())
        return false;
    const QColor face = w->palette().color(QPalette::Window);
    const quint32 pixel =
        Channel(face.red(), m_red) | Channel(face.green(), m_green) | Channel(face.blue(), m_blue);
    xcb_change_window_attributes(m_connection, xcb_window_t(w->internalWinId()), XCB_CW_BACK_PIXEL, &pixel);
    // The event is only observed, so the widget still handles its own show.
    return false;
}
