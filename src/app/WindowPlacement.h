#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// Where the main window opens, from the profile values "FrameWnd"/"Status" (a Windows show
// command: 1 normal, 2 minimised, 3 maximised; -1 none stored) and "FrameWnd"/"Position"
// ("left,top,right,bottom" of the normal rectangle, relative to the work area's origin).
struct PlacementInput {
    int status = -1;
    QString position;     // empty when absent
    QRect workArea;       // available area of the primary screen
    QRect screen;         // whole primary screen
    QList<QRect> screens; // every screen's whole area (to find a rectangle that is off all)
    QSize icon{32, 32};   // one large icon: how far a window may hang off the right/bottom
};

struct Placement {
    bool useDefault = true; // no stored placement: the program's default size and position
    QRect rect;             // the normal rectangle in screen coordinates
    bool maximized = false;
};

// Pure: the same input always gives the same answer. Only a stored 3 opens maximised; every other
// show command opens normal (a stored "hidden" or junk value must never start an invisible
// window). A rectangle that is malformed, has no area, or lies off every screen falls back to
// 0,0,640,480 on the work area.
Placement ComputeWindowPlacement(const PlacementInput& in);

// The text stored in "FrameWnd"/"Position" for a normal rectangle in screen coordinates.
QString FormatWindowPosition(const QRect& normal, const QRect& workArea);
