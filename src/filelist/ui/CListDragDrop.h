#pragma once

#include "fileops/FileCommands.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class CExplorerCtrl;
class CExplorerListView;
class QAbstractItemView;
class QMimeData;

// Dragging rows out of a file list's views and dropping items into them: a drag starts by the
// drag options ("Drag Type", distance), carries the selected file-system items with a picture
// of them, and a drop goes into the folder row under the pointer or the folder shown, with the
// effect the keys choose (or, dragged with the right button, the one chosen from a menu). Near
// an edge the view scrolls. Filters the viewports it is attached to. UI thread.
class CListDragDrop : public QObject {
    Q_OBJECT
public:
    explicit CListDragDrop(CExplorerListView& view);

    // Takes over dragging and dropping on one of the list's views.
    void Attach(QAbstractItemView* view);
    // The folder a drop at a viewport point of the view shown would go into ("" for none), and
    // its row (-1 when it is the folder shown).
    QString DropFolderAt(const QPoint& viewportPos, int* row = nullptr) const;
    int DropHighlightRow() const { return m_dropRow; }
    bool IsDragSource() const { return m_dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartDrag(QAbstractItemView* view);
    QPixmap DragImage(QAbstractItemView* view, int count) const;
    // The effect of dropping mime at a viewport point with keys (None where it cannot go), and
    // the row it would go into (-1 for the folder shown).
    filecmd::Effect EffectAt(const QMimeData* mime, const QPoint& viewportPos, Qt::KeyboardModifiers keys,
                             bool rightButton, int* row = nullptr) const;
    void SetDropRow(int row);
    // The choice menu of a drop made with the right button; a filecmd effect, None for cancel.
    filecmd::Effect AskDropEffect(const QPoint& globalPos, const QString& folder);
    void ArmAutoScroll(QAbstractItemView* view, const QPoint& pos);

    CExplorerListView& m_view;
    CExplorerCtrl* m_ctrl;
    QPoint m_pressPos;
    bool m_pressOnRow = false;
    bool m_dragging = false;
    bool m_rightDrag = false; // the drag over us is made with the right button
    int m_dropRow = -1;
    QTimer m_scrollTimer;
    int m_scrollDirection = -1; // 0 up, 1 down, 2 left, 3 right
    QPointer<QAbstractItemView> m_scrollView;
};
