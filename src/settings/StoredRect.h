#pragma once

#include <QString>

// The four numbers of a window rectangle stored in the profile ("FrameWnd"/"Position", a dialog's
// "Position", the picture viewer's "Window"), read safely from a file that may be damaged: every
// number must lie within ±kMaxCoordinate, so that the sums and differences the windows compute
// from them (right = left + width, width = right - left, offsets by a screen's origin) stay far
// inside the int range.
namespace storedrect {

// No screen reaches this far (X11 stops at 32767).
constexpr int kMaxCoordinate = 1 << 20;

// "a,b,c,d" (blanks around the numbers allowed, anything after a fourth comma ignored when
// allowMore): true with the numbers in out when there are four integers within the bound.
bool ParseFour(const QString& text, int out[4], bool allowMore = false);

} // namespace storedrect
