#pragma once

#include <QDialog>

#include <array>

class COption;
class COptionPage;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The options dialog "환경 설정": a tree of pages on the left, the chosen page on the right, and
// "확인", "취소", "적용(&A)" and "기본값". Pages are built the first time they are shown.
// "확인" and "적용(&A)" store every changed page into the option record, re-apply the option
// groups of those pages (COption::Apply) and save the option files; "취소" closes and keeps what
// an earlier "적용(&A)" stored. UI thread; the COption must outlive the dialog.
//
// Use:  CConfigurationDlg dlg(option, mainWindow);
//       connect(&dlg, &CConfigurationDlg::clearRecentFilesRequested, app, &App::ClearRecentFiles);
//       dlg.exec();
class CConfigurationDlg : public QDialog {
    Q_OBJECT
public:
    // The pages, in the order of the page tree.
    enum PageId {
        GeneralPage,        // "일반"
        ContentsPage,       // "컨텐츠"
        ExplorerPage,       // "탐색창"
        Pane1Page,          //   "창 #1"
        Pane2Page,          //   "창 #2"
        ListDisplayPage,    //   "표시"
        FilterPage,         //   "필터링"
        ThumbnailPage,      //   "썸네일"
        DisplayPage,        // "표시"
        FeaturePage,        // "기능"
        AutoRefreshPage,    //   "자동 갱신"
        DragDropPage,       //   "드래그 드롭"
        SplitViewPage,      //   "분할 창"
        FileCollectionPage, //   "파일 수집"
        WindowStylePage,    // "창 스타일"
        AdvancedPage,       // "고급"
        PageCount
    };

    // Edits COption::Current().
    explicit CConfigurationDlg(QWidget* parent = nullptr);
    CConfigurationDlg(COption& option, QWidget* parent = nullptr);
    ~CConfigurationDlg() override;

    // Shows a page (building it on first use) and selects it in the tree.
    void ShowPage(PageId id);
    PageId CurrentPage() const { return m_current; }
    // The page, or nullptr while it has not been shown yet.
    COptionPage* Page(PageId id) const { return m_pages[id]; }
    static QString PageTitle(PageId id);

    QTreeWidget* PageTree() const { return m_tree; }
    QPushButton* ApplyButton() const { return m_apply; }
    bool HasUnsavedChanges() const;

    // "적용(&A)": stores the changed pages, applies their groups, saves. Returns false when no
    // page had changes (nothing is done then).
    bool ApplyChanges();
    // "기본값": asks, then resets every option to its default, re-applies every group and reloads
    // the pages. Returns whether the options were reset.
    bool RestoreDefaults();

    void accept() override; // "확인"

signals:
    // "최근 실행된 목록 지우기(&E)" on the page "고급": the application empties its recent-file list.
    void clearRecentFilesRequested();

private:
    COptionPage* CreatePage(PageId id);
    void OnTreeSelection();
    void UpdateApplyButton();

    COption& m_option;
    QTreeWidget* m_tree;
    QLabel* m_title;
    QStackedWidget* m_stack;
    QPushButton* m_apply;
    std::array<COptionPage*, PageCount> m_pages{};
    std::array<QTreeWidgetItem*, PageCount> m_items{};
    std::array<QWidget*, PageCount> m_holders{}; // the scroll area that shows each page
    PageId m_current = GeneralPage;
};
