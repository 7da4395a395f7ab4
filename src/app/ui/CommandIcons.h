#pragma once

#include <QIcon>
#include <QStyle>

#include <functional>

// The icons of the command rows: theme icons with the style's icon as fallback, and two the
// themes have no common names for (the pane layouts of the split commands, rename), drawn in the
// manner of the theme's monochrome action icons. UI thread (they make pixmaps).
namespace cmdicon {

QIcon Themed(const char* name, QStyle::StandardPixmap fallback);
// The same, looked up when the icon is first shown.
std::function<QIcon()> ThemedIcon(const char* name, QStyle::StandardPixmap fallback);
// mode: 0 single, 1 side by side, 2 stacked.
QIcon PaneLayout(int mode);
QIcon Rename();

} // namespace cmdicon
