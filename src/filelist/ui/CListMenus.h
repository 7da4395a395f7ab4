#pragma once

#include "filelist/ListCommand.h"

#include <QAbstractItemView>
#include <QObject>
#include <QPoint>
#include <QPointer>

class CExplorerCtrl;
class CExplorerListView;
class QMenu;

// The context menus of a file list: the item menu (open, restore, cut, copy, paste into the
// folder selected, shortcut, delete, rename, properties), the background menu (view styles,
// sort, refresh, paste, new items, properties) and the header's menu of columns. Each entry is
// enabled as the list's commands say. Filters the viewports it is attached to. UI thread.
class CListMenus : public QObject {
    Q_OBJECT
public:
    explicit CListMenus(CExplorerListView& view);

    // Takes over the context menu of one of the list's views.
    void Attach(QAbstractItemView* view);
    // The menu for a click at a viewport point (the row there selected first), or from the
    // keyboard at the selection mark.
    void ShowContextMenu(QAbstractItemView* view, const QPoint& viewportPos, bool fromKeyboard);
    // The header's menu: a check entry per column (the name column always shows).
    void ShowHeaderMenu(const QPoint& pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowItemMenu(const QPoint& globalPos);
    void ShowBackgroundMenu(const QPoint& globalPos);
    // The item menu of the folder a "[..]" or drive row stands for.
    void ShowSpecialRowMenu(int row, const QPoint& globalPos);
    // The "아이콘 정렬" entries: the sort columns, checked as the list is sorted, and the directions.
    void AddSortEntries(QMenu* sort);
    // An entry for a list command, enabled as the list says.
    void AddCommand(QMenu& menu, const char* text, ListCommand c);

    CExplorerListView& m_view;
    CExplorerCtrl* m_ctrl;
    // A menu asked for by a right press over a row, shown when the button comes up there.
    QPointer<QAbstractItemView> m_pendingView;
    QPoint m_pendingPos;
};
