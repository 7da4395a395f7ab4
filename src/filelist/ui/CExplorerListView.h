#pragma once

#include "filelist/CExplorerCtrl.h"

#include <QWidget>

class CFlatHeaderView;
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

    // Re-reads the display options that live in the view.
    void ApplyDisplayOptions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyViewStyle(int style);
    void ApplyColumns();
    void ActivateSelection(bool withParameters);
    void OnActivated(const QModelIndex& index, bool singleClick);
    void ShowHeaderMenu(const QPoint& pos);

    CExplorerCtrl* m_ctrl = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTableView* m_table = nullptr;
    QListView* m_list = nullptr;
    CFlatHeaderView* m_header = nullptr;
    bool m_applyingColumns = false;
};
