/*
 * Sets up a QListView for a view style and fills a menu with the styles to choose from. Both work
 * on the same viewstyle values, but the detail style appears only in the menu, since
 * ApplyToIconView refuses it and leaves the view untouched.
 */
#include "ViewStyles.h"

#include "filelist/ColumnState.h"

#include <QListView>
#include <QMenu>

namespace viewstyles {

bool ApplyToIconView(QListView* list, int style, QSize thumbnail) {
    switch (style) {
    case viewstyle::LargeIcons:
    case viewstyle::Thumbnails: {
        const bool thumbs = style == viewstyle::Thumbnails;
        list->setViewMode(QListView::IconMode);
        list->setFlow(QListView::LeftToRight);
        list->setWrapping(true);
        list->setIconSize(thumbs ? thumbnail : QSize(32, 32));
        // Thumbnails: the picture with room for its frame and two lines of name below.
        list->setGridSize(thumbs ? QSize(thumbnail.width() + 18, thumbnail.height() + 40) : QSize(78, 75));
        return true;
    }
    case viewstyle::SmallIcons:
    case viewstyle::List:
        list->setViewMode(QListView::ListMode);
        list->setFlow(style == viewstyle::SmallIcons ? QListView::LeftToRight : QListView::TopToBottom);
        list->setWrapping(true);
        list->setIconSize(QSize(16, 16));
        // An empty size turns the grid off; otherwise the cells of an earlier icon style would
        // remain.
        list->setGridSize(QSize());
        return true;
    default:
        return false;
    }
}

void AddMenuEntries(QMenu* menu, int current, bool withThumbnails, QObject* context,
                    const std::function<void(int style)>& choose) {
    const struct {
        const char* text;
        int style;
    } styles[] = {{"큰 아이콘(&G)", viewstyle::LargeIcons},
                  {"작은 아이콘(&M)", viewstyle::SmallIcons},
                  {"간단히(&L)", viewstyle::List},
                  {"자세히(&D)", viewstyle::Details},
                  {"썸네일 이미지(&H)", viewstyle::Thumbnails}};
    for (const auto& s : styles) {
        if (s.style == viewstyle::Thumbnails && !withThumbnails)
            continue;
        QAction* a = menu->addAction(QString::fromUtf8(s.text));
        a->setCheckable(true);
        // A current value that matches no entry leaves them all unchecked.
        a->setChecked(current == s.style);
        const int style = s.style;
        // The lambda holds copies of choose and the style, because it runs after this function and
        // its local table are gone.
        QObject::connect(a, &QAction::triggered, context, [choose, style] { choose(style); });
    }
}

} // namespace viewstyles
