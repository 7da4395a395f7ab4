#pragma once

#include <QString>
#include <QStyledItemDelegate>

#include <cstdint>

class CExplorerListView;

// Paints the rows of a file list's views and edits names in place. Names that are not printable
// UTF-8 show their display form with the escapes marked; the row a drop would go into shows
// highlighted. The edit box starts with the name for editing (the extension held back with
// "Rename Keep Ext"); a rename that fails says why and opens the box again with the text typed
// and its selection. One per view (a delegate reports to every view it serves). UI thread.
class CNameDelegate : public QStyledItemDelegate {
public:
    explicit CNameDelegate(CExplorerListView* owner);

    // The view is going away: an editor still open is closed by Qt during the destruction and
    // would commit into a half-destroyed owner. Its text is dropped, as Esc would.
    void Detach() { m_owner = nullptr; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override;

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    // A name with escapes: the item as usual without its text, then the display form with each
    // escape ("\xE9", "↵") in a colour halfway to the background, so it cannot be taken for
    // characters of the name. Cut at the right end with "…" when it does not fit.
    void PaintMarked(QPainter* painter, QStyleOptionViewItem opt, const QModelIndex& index,
                     const QString& text) const;
    struct Retry {
        bool active = false;
        std::uint32_t serial = 0;
        QString text, kept;
        int selStart = 0, selLength = 0;
    };
    CExplorerListView* m_owner;
    mutable QString m_kept;
    mutable Retry m_retry;
};
