#pragma once

#include <QSize>

#include <functional>

class QListView;
class QMenu;
class QObject;

// The view styles of a list of rows, shared by the file list and the search results: how the icon
// view is laid out for each style, and the "보기" entries of a background menu. UI thread.
namespace viewstyles {

// Lays out the icon view for style (large icons, small icons, list, or thumbnails of the given
// size). False for the detail style and unknown values, which the icon view does not show.
bool ApplyToIconView(QListView* list, int style, QSize thumbnail = {});

// Adds the styles to menu as check entries, the current one checked; choosing one calls choose
// (context owns the connections). The thumbnail entry only with withThumbnails.
void AddMenuEntries(QMenu* menu, int current, bool withThumbnails, QObject* context,
                    const std::function<void(int style)>& choose);

} // namespace viewstyles
