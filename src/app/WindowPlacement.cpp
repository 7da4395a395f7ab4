/*
 * Turns the stored show command and position text into a window rectangle on the screen, and
 * formats such a rectangle back into text. Without a status or position the default placement is
 * returned untouched.
 */
#include "WindowPlacement.h"

#include "settings/StoredRect.h"

#include <algorithm>

Placement ComputeWindowPlacement(const PlacementInput& in) {
    Placement p;
    if (in.status == -1 || in.position.isEmpty())
        return p;
    p.useDefault = false;
    p.maximized = in.status == 3;

    int v[4] = {0, 0, 640, 480};
    // Equal or reversed edges count as malformed, so width and height are positive from here on.
    if (!storedrect::ParseFour(in.position, v, true) || v[2] <= v[0] || v[3] <= v[1]) {
        v[0] = 0;
        v[1] = 0;
        v[2] = 640;
        v[3] = 480;
    }
    QRect r(in.workArea.left() + v[0], in.workArea.top() + v[1], v[2] - v[0], v[3] - v[1]);

    // With no screens listed there is nothing to test against, and the rectangle is kept.
    bool onSomeScreen = in.screens.isEmpty();
    for (const QRect& s : in.screens)
        onSomeScreen = onSomeScreen || s.intersects(r);
    if (!onSomeScreen)
        r = QRect(in.workArea.left(), in.workArea.top(), 640, 480);

    // Never further right or down than one icon short of the screen's edge, so the title bar
    // stays reachable.
    const int maxLeft = int(std::clamp<qint64>(qint64(in.screen.left()) + in.screen.width() - in.icon.width(),
                                               -storedrect::kMaxCoordinate, storedrect::kMaxCoordinate));
    const int maxTop = int(std::clamp<qint64>(qint64(in.screen.top()) + in.screen.height() - in.icon.height(),
                                              -storedrect::kMaxCoordinate, storedrect::kMaxCoordinate));
    // Moves the window without resizing it: a 1920 wide screen at 0 with a 32 pixel icon limits
    // left to 1888.
    if (r.left() > maxLeft)
        r.moveLeft(maxLeft);
    if (r.top() > maxTop)
        r.moveTop(maxTop);
    p.rect = r;
    return p;
}

// Right and bottom are left + width and top + height, since QRect::right() is one less and would
// shrink the window at each save and load.
QString FormatWindowPosition(const QRect& normal, const QRect& workArea) {
    const int left = normal.left() - workArea.left();
    const int top = normal.top() - workArea.top();
    return QStringLiteral("%1,%2,%3,%4")
        .arg(left)
        .arg(top)
        .arg(left + normal.width())
        .arg(top + normal.height());
}
