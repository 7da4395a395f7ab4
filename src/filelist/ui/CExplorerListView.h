#pragma once

#include "filelist/CExplorerCtrl.h"
#include "filelist/ListCommand.h"

#include <QPoint>
#include <QWidget>

#include <vector>

class CFlatHeaderView;
class CListDragDrop;
class CListMenus;
class CThumbnailPainter;
class QAbstractItemView;
class QListView;
class QStackedWidget;
class QTableView;

// The file list of one pane as the user sees it: one model (the CExplorerCtrl's) shown by two
// views that share one selection: a table for "자세히" and a list view for the icon styles
// ("큰 아이콘" 78 x 75 grid, "작은 아이콘" left to right, "간단히" top to bottom, "썸네일 이미지"
// a thumbnail-sized grid). Forwards clicks and keys to the list engine and applies the display
// options (font, grid lines, row height, mouse, colours). Its rows are painted and edited by
// CNameDelegate, dragged and dropped by CListDragDrop, and its context menus are CListMenus.
// UI thread.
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
    // Opens the selected rows in order (the first that enters a folder or opens a shortcut ends
    // it); with parameters only the current row.
    void ActivateSelection(bool withParameters);
    // The row a drop at a viewport point would go into, and that folder ("" for none).
    QString DropFolderAt(const QPoint& viewportPos, int* row = nullptr) const;
    int DropHighlightRow() const;
    bool IsDragSource() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyViewStyle(int style);
    void ApplyColumns();
    void OnActivated(const QModelIndex& index, bool singleClick);
    void InstallCommandSupport();
    void DetachCommandSupport();
    void ShowProperties();

    CExplorerCtrl* m_ctrl = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTableView* m_table = nullptr;
    QListView* m_list = nullptr;
    CFlatHeaderView* m_header = nullptr;
    CThumbnailPainter* m_thumbs = nullptr; // draws the rows in the thumbnail style
    bool m_applyingColumns = false;
    CListDragDrop* m_dragDrop = nullptr;
    CListMenus* m_menus = nullptr;
    // The views' scroll positions while a refresh reads the folder again.
    struct KeptScroll {
        QAbstractItemView* view;
        int x;
        int y;
    };
    std::vector<KeptScroll> m_scrollKept;
};
