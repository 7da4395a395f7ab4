/*
 * Draws the rows of a file list and runs its in-place rename. Painting is offered to the thumbnail
 * painter first, then goes to the stock drawing or, for names with escapes, to PaintMarked, with
 * the overlay on top. A rename passes from setEditorData, which fills the box and notes the part
 * held back in m_kept, to setModelData, which takes a snapshot and commits it from the event loop.
 * A failed commit leaves the snapshot in m_retry and opens the row again, where setEditorData uses
 * it up.
 */
#include "CNameDelegate.h"

#include "CExplorerListView.h"
#include "CThumbnailPainter.h"
#include "RowOverlay.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

CNameDelegate::CNameDelegate(CExplorerListView* owner) : QStyledItemDelegate(owner), m_owner(owner) {}

void CNameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    // Only this copy of the option changes, so the row looks selected while the view's selection
    // stays as it is.
    if (m_owner && index.row() == m_owner->DropHighlightRow())
        opt.state |= QStyle::State_Selected;
    // True means the row is fully drawn, overlay included. False means thumbnails are off or the
    // row belongs to another widget.
    if (m_owner && m_owner->ThumbnailPainter()->Paint(painter, opt, index))
        return;
    const QString text = index.data(Qt::EditRole).toString();
    if (!PathCodec::NeedsDisplayForm(text))
        QStyledItemDelegate::paint(painter, opt, index);
    else
        PaintMarked(painter, opt, index, text);
    rowoverlay::PaintForItem(painter, opt, index);
}

QSize CNameDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (m_owner && m_owner->ThumbnailPainter()->IsActive() && option.widget == m_owner->IconView())
        return m_owner->IconView()->gridSize(); // each row fills its grid cell
    return QStyledItemDelegate::sizeHint(option, index);
}

void CNameDelegate::PaintMarked(QPainter* painter, QStyleOptionViewItem opt, const QModelIndex& index,
                                const QString& text) const {
    initStyleOption(&opt, index);
    QList<PathCodec::Mark> marks;
    const QString shown = PathCodec::DisplayForm(text, &marks);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The text is set just for measuring, since the style works out the text rectangle from it. It
    // is cleared before drawing, or the plain name would appear under the marked one.
    opt.text = shown;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // The same inset Qt's common style gives item text, so marked and plain names line up.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect r = textRect.adjusted(margin, 0, -margin, 0);
    const QString elided = opt.fontMetrics.elidedText(shown, Qt::ElideRight, r.width());
    // Counts the characters that still come from the name, leaving out the ellipsis: a text cut to
    // 12 characters keeps 11. The lower bound covers an elided text that is empty.
    const qsizetype kept = elided == shown ? shown.size() : std::max<qsizetype>(0, elided.size() - 1);

    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor fore = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor back = opt.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    QColor muted;
    muted.setRgbF((fore.redF() + back.redF()) / 2, (fore.greenF() + back.greenF()) / 2,
                  (fore.blueF() + back.blueF()) / 2);

    QTextLayout layout(elided, opt.font, painter->device());
    QList<QTextLayout::FormatRange> formats;
    for (const PathCodec::Mark& m : marks) {
        // Stopping here relies on the marks being ordered by their start.
        if (m.start >= kept)
            break;
        QTextLayout::FormatRange f;
        f.start = int(m.start);
        // A mark the cut runs through is shortened: start 9, length 4 and kept 11 give a length of
        // 2.
        f.length = int(std::min(m.start + m.length, kept) - m.start);
        f.format.setForeground(muted);
        formats.append(f);
    }
    layout.setFormats(formats);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(r.width());
    layout.endLayout();

    const qreal width = line.naturalTextWidth();
    qreal x = r.left();
    // QRect::right() is the last pixel inside, hence the 1: left 10 and width 100 give right 109,
    // so a text 40 wide starts at 70.
    if (opt.displayAlignment & Qt::AlignRight)
        x = r.right() + 1 - width;
    else if (opt.displayAlignment & Qt::AlignHCenter)
        x = r.left() + (r.width() - width) / 2;
    const qreal y = r.top() + (r.height() - line.height()) / 2;
    painter->save();
    painter->setClipRect(textRect);
    painter->setPen(fore);
    layout.draw(painter, QPointF(x, y));
    painter->restore();
}

QWidget* CNameDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    // Only the name column can be edited; a null editor makes the view open none.
    if (index.column() != 0)
        return nullptr;
    auto* edit = new QLineEdit(parent);
    edit->setFrame(true);
    edit->setMaxLength(255);
    Q_UNUSED(option);
    return edit;
}

void CNameDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (!m_owner)
        return;
    auto* edit = static_cast<QLineEdit*>(editor);
    CExplorerCtrl* ctrl = m_owner->Ctrl();
    // The view selects the whole text once this returns: the selection wanted is set after it.
    auto selectLater = [edit](int start, int length) {
        QTimer::singleShot(0, edit, [edit, start, length] { edit->setSelection(start, length); });
    };
    // The retry is matched by serial because the row number may have changed since the failure.
    // The typed text lacks the part held back, so m_kept has to be restored with it.
    if (m_retry.active && m_retry.serial == ctrl->Model()->Row(index.row()).serial) {
        edit->setText(m_retry.text);
        selectLater(m_retry.selStart, m_retry.selLength);
        m_kept = m_retry.kept;
        m_retry.active = false;
        return;
    }
    const bool ctrlHeld = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
    const QString text = ctrl->Commands()->EditTextFor(index.row(), ctrlHeld, &m_kept);
    edit->setText(text);
    // A file's name shown with its extension: the base name is selected, so that typing a new
    // name keeps the extension (a new "새 텍스트 문서.txt" stays a .txt).
    const FileItem* item = ctrl->GetItem(index.row());
    // The last dot counts: "a.tar.gz" selects "a.tar". With no dot (-1) or just a leading one (0),
    // as in ".profile", the whole name is selected.
    const qsizetype dot = text.lastIndexOf(u'.');
    if (m_kept.isEmpty() && item && !item->item.IsFolder() && dot > 0)
        selectLater(0, int(dot));
    else
        edit->selectAll();
}

void CNameDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    if (!m_owner)
        return;
    auto* edit = static_cast<QLineEdit*>(editor);
    // The serial is taken now, while the index is valid; the commit finds the row again by it.
    const std::uint32_t serial = m_owner->Ctrl()->Model()->Row(index.row()).serial;
    Retry attempt{
        true, serial, edit->text(), m_kept, edit->selectionStart(), int(edit->selectedText().size())};
    // QLineEdit reports -1 when nothing is selected. The cursor position with length 0 then puts
    // the cursor back on a retry.
    if (attempt.selStart < 0) {
        attempt.selStart = edit->cursorPosition();
        attempt.selLength = 0;
    }
    // The rename runs once the editor has closed: it lists the folder again.
    QPointer<CExplorerListView> owner = m_owner;
    // With the view as context, the call is dropped if the view is destroyed before the timer
    // fires.
    QTimer::singleShot(0, m_owner, [this, owner, attempt] {
        if (!owner)
            return;
        CExplorerCtrl* ctrl = owner->Ctrl();
        const int row = ctrl->Model()->RowOfSerial(attempt.serial);
        // The item has left the list in the meantime, so the rename is dropped without a message.
        if (row < 0)
            return;
        QString why;
        if (ctrl->Commands()->CommitRename(row, attempt.text, attempt.kept, &why) != 0) {
            // Say why, then open the box again with the text typed.
            IPrompt::Current().Tell(why, IPrompt::Warning);
            // Tested again because the view may be gone by the time the message returns; the row
            // is looked up afresh for the same reason.
            if (!owner)
                return;
            const int again = owner->Ctrl()->Model()->RowOfSerial(attempt.serial);
            if (again < 0)
                return;
            // Must be set before EditRow, because filling the new editor reads it.
            m_retry = attempt;
            owner->EditRow(again);
        }
    });
}

void CNameDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index); // beside the icon
    QRect r = editor->geometry();
    // A narrow cell still gets a usable box: 90 pixels become 160, reaching over what lies to the
    // right.
    r.setWidth(std::max(r.width(), 160));
    editor->setGeometry(r);
}
