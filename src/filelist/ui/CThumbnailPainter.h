#pragma once

#include <QObject>
#include <QTimer>

class CExplorerCtrl;
class CThumbnailProvider;
class QListView;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

// Draws the rows of the thumbnail view: a white box framed in the light 3-D colour holding the
// picture (with the row's small type icon over its bottom-right corner), or the row's 32 x 32 icon
// while there is no picture; the name below, wrapped and centred, highlighted when selected,
// whole for the focused row. Keeps the requests of the list to the rows in view: after a scroll
// settles, requests for rows scrolled past are dropped. UI thread.
class CThumbnailPainter : public QObject {
    Q_OBJECT
public:
    CThumbnailPainter(CExplorerCtrl* ctrl, QListView* view);
    ~CThumbnailPainter() override;

    CThumbnailProvider* Provider() const { return m_provider; }
    // On while the list shows thumbnails: the worker takes the options' size and priority.
    void SetActive(bool on);
    bool IsActive() const { return m_active; }
    // Paints a row; false when the row is not for this painter (it is then drawn as usual).
    bool Paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    void DropRowsOutOfView();

    CExplorerCtrl* m_ctrl;
    QListView* m_view;
    CThumbnailProvider* m_provider;
    QTimer m_settle;
    bool m_active = false;
};
