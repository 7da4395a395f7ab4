/*
 * Handles both ends of drag and drop by filtering the events of the viewports given to Attach. A
 * press is remembered, and a move far enough from it starts a blocking drag in StartDrag. Drag
 * events over a viewport go through EffectAt, which picks folder and effect, and then set the
 * highlighted row and the scroll timer. The drop runs EffectAt again and passes paths, folder and
 * effect to the list's commands. m_dragging tells our own drag from a foreign one; m_rightDrag
 * carries the button from the drag's moves to the drop.
 */
#include "CListDragDrop.h"

#include "CExplorerListView.h"
#include "fileops/FileCommands.h"
#include "settings/COption.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

const CSetting& Options() {
    return COption::Settings();
}

// Distance in pixels for drag type 3. Settings outside 8 to 100 fall back to 8: 5 and 101 both
// give 8, while 100 is kept.
int DragDistance() {
    const int d = Options().dragDistance;
    return d < 8 || d > 100 ? 8 : d;
}

int DragScrollTime() {
    const int t = Options().dragScrollTime;
    return t < 100 || t > 5000 ? 200 : t;
}

} // namespace

CListDragDrop::CListDragDrop(CExplorerListView& view) : QObject(&view), m_view(view), m_ctrl(view.Ctrl()) {
    // One shot gives one scroll step; the next drag move near an edge starts the timer again
    // through ArmAutoScroll.
    m_scrollTimer.setSingleShot(true);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] {
        // A QPointer, because the view may be destroyed between arming and firing.
        QAbstractItemView* v = m_scrollView;
        if (!v)
            return;
        QScrollBar* bar = m_scrollDirection <= 1 ? v->verticalScrollBar() : v->horizontalScrollBar();
        bar->triggerAction(m_scrollDirection == 0 || m_scrollDirection == 2
                               ? QAbstractSlider::SliderSingleStepSub
                               : QAbstractSlider::SliderSingleStepAdd);
    });
}

void CListDragDrop::Attach(QAbstractItemView* view) {
    // Drags start here, by the options, and drops are judged here (the mode first: it would
    // switch drops off again).
    view->setDragDropMode(QAbstractItemView::NoDragDrop);
    view->setDragEnabled(false);
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    // In a scroll area mouse and drop events arrive at the viewport, so the filter sits there and
    // sees them before the view does.
    view->viewport()->installEventFilter(this);
}

QString CListDragDrop::DropFolderAt(const QPoint& viewportPos, int* rowOut) const {
    const QModelIndex at = m_view.CurrentView()->indexAt(viewportPos);
    bool onRow = false;
    // Blank space is passed as row -1. onRow tells whether the folder is the row's own, so a valid
    // row under the pointer can still be reported as -1.
    const QString folder = m_ctrl->Commands()->DropFolderOfRow(at.isValid() ? at.row() : -1, &onRow);
    if (rowOut)
        *rowOut = onRow ? at.row() : -1;
    return folder;
}

filecmd::Effect CListDragDrop::EffectAt(const QMimeData* mime, const QPoint& viewportPos,
                                        Qt::KeyboardModifiers keys, bool rightButton, int* rowOut) const {
    const filecmd::FileData data = filecmd::ReadMimeData(mime);
    int row = -1;
    // No paths means no folder, so the effect below is None and the row stays -1.
    const QString folder = data.IsEmpty() ? QString() : DropFolderAt(viewportPos, &row);
    if (rowOut)
        *rowOut = row;
    filecmd::Effect effect = folder.isEmpty() ? filecmd::Effect::None
                                              : m_ctrl->Commands()->DropEffectFor(data.paths, folder, keys);
    if (m_dragging) {
        // Onto a row of our own selection: nothing; a move into the folder shown: nothing
        // (with the right button the menu offers a copy instead).
        if (row >= 0 && m_ctrl->SelectionModel()->isRowSelected(row, {}))
            effect = filecmd::Effect::None;
        else if (row < 0 && effect == filecmd::Effect::Move)
            effect = rightButton ? filecmd::Effect::Copy : filecmd::Effect::None;
    }
    return effect;
}

void CListDragDrop::SetDropRow(int row) {
    if (row == m_dropRow)
        return;
    m_dropRow = row;
    m_view.CurrentView()->viewport()->update();
}

filecmd::Effect CListDragDrop::AskDropEffect(const QPoint& globalPos, const QString& folder) {
    QMenu menu(&m_view);
    QAction* copy = menu.addAction(QStringLiteral("여기에 복사(&C)"));
    QAction* move = menu.addAction(QStringLiteral("여기로 이동(&M)"));
    QAction* link = menu.addAction(QStringLiteral("여기에 바로 가기 만들기(&S)"));
    // Into the folder shown, a move by the list's own drag changes nothing.
    move->setEnabled(!(m_dragging && folder == m_ctrl->GetCurrentPath()));
    menu.addSeparator();
    menu.addAction(QStringLiteral("취소"));
    // Escape or a click outside gives a null action, which matches none of the three and ends as
    // None, like the cancel entry.
    QAction* chosen = menu.exec(globalPos);
    return chosen == copy   ? filecmd::Effect::Copy
           : chosen == move ? filecmd::Effect::Move
           : chosen == link ? filecmd::Effect::Link
                            : filecmd::Effect::None;
}

// The edge bands are 40 pixels wide and the top is tested first: in a viewport 300 high, y 39
// scrolls up, y 260 scrolls down, and the corner at 10,10 scrolls up rather than left. Leaving the
// bands stops a waiting step.
void CListDragDrop::ArmAutoScroll(QAbstractItemView* view, const QPoint& pos) {
    const QRect r = view->viewport()->rect();
    int direction = -1;
    if (pos.y() < r.top() + 40)
        direction = 0;
    else if (pos.y() > r.bottom() - 40)
        direction = 1;
    else if (pos.x() < r.left() + 40)
        direction = 2;
    else if (pos.x() > r.right() - 40)
        direction = 3;
    if (direction < 0) {
        m_scrollTimer.stop();
        return;
    }
    m_scrollView = view;
    m_scrollDirection = direction;
    // A running timer is left alone: restarting it on a move would put the step off for as long as
    // the pointer keeps moving. The direction above is still updated.
    if (!m_scrollTimer.isActive())
        m_scrollTimer.start(DragScrollTime());
}

QPixmap CListDragDrop::DragImage(QAbstractItemView* view, int count) const {
    QPixmap image(200, 200);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 200, 16), m_view.palette().color(QPalette::Highlight));
    p.setPen(m_view.palette().color(QPalette::HighlightedText));
    p.drawText(QRect(5, 0, 154, 16), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("%1 개체 드래그 중...").arg(count));
    // The icons of the selected rows as they lie on screen, from the first one shown.
    int top = -1;
    for (const QModelIndex& i : m_ctrl->SelectionModel()->selectedRows()) {
        const QRect rect = view->visualRect(i);
        if (!rect.intersects(view->viewport()->rect()))
            continue;
        if (top < 0)
            top = rect.top();
        const QIcon icon = i.data(Qt::DecorationRole).value<QIcon>();
        // Heights are relative to the first row drawn and start below the caption band: rows at 60
        // and 80 on screen land at 18 and 38.
        const QPoint at(rect.left(), 18 + rect.top() - top);
        if (at.y() > 200)
            break;
        icon.paint(&p, QRect(at, view->iconSize()));
    }
    return image;
}

void CListDragDrop::StartDrag(QAbstractItemView* view) {
    const QStringList paths = m_ctrl->GetSelectedPaths(ns::attr::FileSystem);
    if (paths.isEmpty())
        return;
    auto* drag = new QDrag(&m_view);
    drag->setMimeData(filecmd::MakeMimeData(paths, filecmd::Effect::Copy));
    if (!Options().dragNoContents) {
        drag->setPixmap(DragImage(view, int(paths.size())));
        // The negative hot spot puts the picture 20 pixels to the right of the pointer, which
        // stays uncovered.
        drag->setHotSpot(QPoint(-20, 0));
    }
    m_dragging = true;
    // exec returns when the drag is over, so m_dragging holds while our own views see its events.
    // Its result is not used: nothing is deleted here after a move.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    m_dragging = false;
}

bool CListDragDrop::eventFilter(QObject* watched, QEvent* event) {
    auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
    if (!view || view->viewport() != watched)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        m_pressPos = e->position().toPoint();
        // A left press on a row that has an item arms a drag. The event still goes on to the view,
        // which does its own selecting.
        m_pressOnRow = e->button() == Qt::LeftButton && view->indexAt(m_pressPos).isValid() &&
                       m_ctrl->GetItem(view->indexAt(m_pressPos).row());
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!m_pressOnRow || !(e->buttons() & Qt::LeftButton))
            return false;
        // Type 0 starts no drag, 1 uses the system distance, 2 the same with Ctrl held, 3 the
        // straight-line distance from the options: at 8, a move of 6,6 is about 8.5 away and
        // starts, a move of 8,0 does not.
        const int type = Options().dragType;
        const QPoint d = e->position().toPoint() - m_pressPos;
        bool start = false;
        if (type == 3)
            start = std::hypot(d.x(), d.y()) > DragDistance();
        else if (type == 1 || type == 2)
            start = d.manhattanLength() >= QApplication::startDragDistance() &&
                    (type == 1 || (e->modifiers() & Qt::ControlModifier));
        // Short of the distance, moves from a selected row are swallowed so that the view does not
        // alter the selection about to be dragged; with type 0 the view gets them.
        if (!start)
            return type != 0 && m_ctrl->SelectionModel()->isRowSelected(view->indexAt(m_pressPos).row(), {});
        // Cleared before StartDrag blocks: the release may go to the drag instead of this
        // viewport, and a later move must not start a second drag.
        m_pressOnRow = false;
        // StartDrag carries the selection, so the pressed row has to be in it first.
        const QModelIndex at = view->indexAt(m_pressPos);
        if (at.isValid() && !m_ctrl->SelectionModel()->isRowSelected(at.row(), {}))
            m_ctrl->SelectRow(at.row());
        StartDrag(view);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressOnRow = false;
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        // The drop no longer sees the button: a drag made with the right one is remembered.
        if (event->type() == QEvent::DragEnter)
            m_rightDrag = false;
        if (e->buttons() & Qt::RightButton)
            m_rightDrag = true;
        int row = -1;
        const filecmd::Effect effect =
            EffectAt(e->mimeData(), e->position().toPoint(), e->modifiers(), m_rightDrag, &row);
        SetDropRow(effect == filecmd::Effect::None ? -1 : row);
        ArmAutoScroll(view, e->position().toPoint());
        // The source may not offer the action chosen here, for example a link when it allows a
        // copy alone; the drag is then refused at this point.
        const Qt::DropAction action = filecmd::DropActionOf(effect);
        if (action == Qt::IgnoreAction || !(e->possibleActions() & action)) {
            e->ignore();
        } else {
            e->setDropAction(action);
            e->accept();
        }
        return true;
    }
    case QEvent::DragLeave:
        SetDropRow(-1);
        m_scrollTimer.stop();
        return false;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        m_scrollTimer.stop();
        SetDropRow(-1);
        // The effect is judged again by the rules of the drag: the event's own action is only
        // the window system's default for the keys (a copy without any), not what we chose.
        const bool right = m_rightDrag || (e->buttons() & Qt::RightButton);
        m_rightDrag = false;
        const filecmd::FileData data = filecmd::ReadMimeData(e->mimeData());
        // Folder and paths are taken before the menu below, whose event loop can let the list
        // change while it is open.
        const QString folder = data.IsEmpty() ? QString() : DropFolderAt(e->position().toPoint());
        filecmd::Effect effect = EffectAt(e->mimeData(), e->position().toPoint(), e->modifiers(), right);
        if (folder.isEmpty() || effect == filecmd::Effect::None) {
            e->ignore();
            return true;
        }
        // The items are carried by us: the source must not delete them after a "move".
        e->setDropAction(Qt::CopyAction);
        e->accept();
        if (right) {
            // A drag with the right button: the user chooses what the drop does.
            effect = AskDropEffect(view->viewport()->mapToGlobal(e->position().toPoint()), folder);
            if (effect == filecmd::Effect::None)
                return true;
        }
        m_ctrl->Commands()->DropItems(data.paths, folder, effect);
        return true;
    }
    default:
        return false;
    }
}
