#pragma once

#include <QObject>

class QApplication;
struct xcb_connection_t;

// On X11 every window of the program gets its face colour as the window's background before it
// is mapped, so that the X server fills it at once. Qt makes its windows without a background
// (to avoid flicker), and until the first paint arrives, which waits for the X server's expose
// and for the window's thread to be free, the screen shows what was there before: on a bare
// server or a busy start, a black dialog (the tip of the day at start-up). One filter for the
// application, made by Install (nothing on other platforms); UI thread.
class CWindowBackground : public QObject {
    Q_OBJECT
public:
    static void Install(QApplication& app);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CWindowBackground(xcb_connection_t* connection, QObject* parent);
    xcb_connection_t* m_connection;
    // The screen's visual: how a colour becomes a pixel (TrueColor only; 0 masks: leave windows be).
    quint32 m_red = 0, m_green = 0, m_blue = 0;
};
