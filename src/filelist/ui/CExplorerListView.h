#pragma once

#include "filelist/CExplorerCtrl.h"
#include "filelist/ListCommand.h"

#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <QWidget>

class CFlatHeaderView;
class CThumbnailPainter;
class QAbstractItemView;
class QListView;
class QStackedWidget;
class QTableView;

// The file list of one pane as the user sees it: one model (the CExplorerCtrl's) shown by two
// views that share one selection: a table for "자세히" and a list view for the icon styles
// ("큰 아이콘" 78 x 75 grid, "작은 아이콘" left to right, "간단히" top to bottom, "썸네일 이미지"
// a thumbnail-sized grid). Forwards clicks and keys to the list engine and applies the display
// options (font, grid lines, row height, mouse, colours). UI thread.
class CExplorerListView : public QWidget {
    Q_OBJECT
public:
    explicit CExplorerListView(int paneIndex = 0, QWidget* parent = nullptr);
    ~CExplorerListView() override;

    CExplorerCtrl* Ctrl() const { return m_ctrl; }
    QAbstractItemView* CurrentView() const;
    QTableView* DetailView() const { return m_table; }
    QListView* IconView() const { return m_list; }
    CFlatHeaderView* Header() const { return m_header; }
    CThumbnailPainter* ThumbnailPainter() const { return m_thumbs; }

    // Chooses the icon theme once (before any icon is looked up).
    static void EnsureIconTheme();

    // Re-reads the display options that live in the view.
    void ApplyDisplayOptions();

    // Runs a command on the rows (see ListCommand); false when it did nothing.
    bool Execute(ListCommand command);
    bool CanExecute(ListCommand command) const;
    // Starts name editing on a row.
    void EditRow(int row);
    // The row a drop at a viewport point would go into, and that folder ("" for none).
    QString DropFolderAt(const QPoint& viewportPos, int* row = nullptr) const;
    int DropHighlightRow() const { return m_dropRow; }
    bool IsDragSource() const { return m_dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyViewStyle(int style);
    void ApplyColumns();
    void ActivateSelection(bool withParameters);
    void OnActivated(const QModelIndex& index, bool singleClick);
    void ShowHeaderMenu(const QPoint& pos);
    void InstallCommandSupport();
    void DetachCommandSupport();
    void ShowContextMenu(QAbstractItemView* view, const QPoint& viewportPos, bool fromKeyboard);
    void ShowItemMenu(const QPoint& globalPos);
    void ShowBackgroundMenu(const QPoint& globalPos);
    void ShowProperties();
    bool ViewportEvent(QAbstractItemView* view, QEvent* event);
    void StartDrag(QAbstractItemView* view);
    QPixmap DragImage(QAbstractItemView* view, int count) const;
    void SetDropRow(int row);
    // The choice menu of a drop made with the right button; a filecmd effect, EffectNone for cancel.
    filecmd::Effect AskDropEffect(const QPoint& globalPos, const QString& folder);
    void ArmAutoScroll(QAbstractItemView* view, const QPoint& pos);

    class CNameDelegate;

    CExplorerCtrl* m_ctrl = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTableView* m_table = nullptr;
    QListView* m_list = nullptr;
    CFlatHeaderView* m_header = nullptr;
    CThumbnailPainter* m_thumbs = nullptr; // draws the rows in the thumbnail style
    bool m_applyingColumns = false;

    // Dragging out and dropping in.
    QPoint m_pressPos;
    bool m_pressOnRow = false;
    bool m_dragging = false;
    int m_dropRow = -1;
    QTimer m_scrollTimer;
    int m_scrollDirection = -1; // 0 up, 1 down, 2 left, 3 right
    QPointer<QAbstractItemView> m_scrollView;
};
