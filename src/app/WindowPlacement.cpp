/*
 * Converts between the stored "left,top,right,bottom" text and a rectangle in screen coordinates.
 * One direction parses, repairs and clamps the text; the other writes text that the first reads
 * back.
 */
#include "WindowPlacement.h"

#include <QStringList>

namespace {

// Spaces around the numbers are allowed and parts after the fourth are ignored. A failure can
// leave out partly overwritten.
bool ParseFour(const QString& text, int out[4]) {
    const QStringList parts = text.split(',');
    if (parts.size() < 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        out[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

Placement ComputeWindowPlacement(const PlacementInput& in) {
    Placement p;
    if (in.status == -1 || in.position.isEmpty())
        return p;
    p.useDefault = false;
    p.maximized = in.status == 3;

    int v[4] = {0, 0, 640, 480};
    // With the work area at 0,30 the text "10,20,810,620" gives an 800x600 rectangle at 10,50.
    if (!ParseFour(in.position, v) || v[2] <= v[0] || v[3] <= v[1]) {
        v[0] = 0;
        v[1] = 0;
        v[2] = 640;
        v[3] = 480;
    }
    QRect r(in.workArea.left() + v[0], in.workArea.top() + v[1], v[2] - v[0], v[3] - v[1]);

    bool onSomeScreen = in.screens.isEmpty();
    for (const QRect& s : in.screens)
        onSomeScreen = onSomeScreen || s.intersects(r);
    if (!onSomeScreen)
        r = QRect(in.workArea.left(), in.workArea.top(), 640, 480);

    // Never further right or down than one icon short of the screen's edge, so the title bar
    // stays reachable.
    const int maxLeft = in.screen.left() + in.screen.width() - in.icon.width();
    const int maxTop = in.screen.top() + in.screen.height() - in.icon.height();
    if (r.left() > maxLeft)
        r.moveLeft(maxLeft);
    if (r.top() > maxTop)
        r.moveTop(maxTop);
    p.rect = r;
    return p;
}

// Right and bottom are left plus width and top plus height; QRect::right() is one less and would
// shrink the window on each round trip.
QString FormatWindowPosition(const QRect& normal, const QRect& workArea) {
    const int left = normal.left() - workArea.left();
    const int top = normal.top() - workArea.top();
    return QStringLiteral("%1,%2,%3,%4")
        .arg(left)
        .arg(top)
        .arg(left + normal.width())
        .arg(top + normal.height());
}
