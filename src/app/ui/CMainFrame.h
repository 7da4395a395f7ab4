#pragma once

#include "app/AccelTable.h"
#include "app/CrossPanePlan.h"
#include "app/ui/CCommandTable.h"
#include "app/ui/CFrameKeyFilter.h"
#include "app/ui/CPaneLayout.h"
#include "platform/namespace/ItemIdList.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class CCrossPaneCommands;
class CExplorerCtrl;
class CExplorerView;
class CFrameBars;
class CFrameCommandRows;
class CFrameKeyFilter;
class CFrameMenus;
class CHelpPages;
class CHelpPages;
class CFolderCtrl;
class CSearchBars;
class IListCommandTarget;
class QDockWidget;
class QLabel;
class QMenu;
class QSplitter;

// The main window: one or two panes (CExplorerView), single, side by side (split mode 1) or
// stacked (2); pane #2 is created new each time a split mode is entered and destroyed when it is
// left. Panes are addressed by index (0 pane #1, 1 pane #2, -1 the active pane, -2 the other
// pane). Its parts: the splitter and the docking bars (CPaneLayout), the commands between the
// panes (CCrossPaneCommands), the shortcut table ("accel.qac") with the keys and mouse buttons
// taken first (CFrameKeyFilter), and the menus and tool bar (CFrameMenus) built from the one
// command table, whose rows CFrameCommandRows makes. The application object decides what a
// close request does (tray, questions, saving) through closeHandler. UI thread.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The one frame of the process (null before it exists).
    static CMainFrame* Instance();

    // Returns true when the window may close. Called for every close request.
    std::function<bool()> closeHandler;
    // The command-line folder for pane #1's first update (taken once). Set before InitialUpdate.
    std::function<QString()> commandLineFolder;

    // Creates the client area: the split mode of "SplitView", the bar layout, each pane's first
    // folder. Called once after the hooks above are set.
    void InitialUpdate();

    // ---- panes -----------------------------------------------------------------------------
    // The split mode: 0 single, 1 side by side, 2 stacked (3 is kept but lays out as 0). Other
    // values are taken as 0.
    int SplitMode() const { return m_layout->Mode() < 0 ? 0 : m_layout->Mode(); }
    void SetSplitMode(int mode);
    bool IsSplit() const { return m_layout->IsSplit(); }
    // Pane addressing: 0, 1, -1 the active pane, -2 the other pane (null in single mode).
    CExplorerView* GetPane(int index) const;
    // The pane slot (0 or 1) an address stands for, -1 for none.
    int Resolve(int index) const;
    CExplorerCtrl* GetPaneList(int index) const;
    // The folder pane's tree of a pane (with "One FolderBar" always folder pane #1's).
    CFolderCtrl* GetFolderPane(int index) const;
    QDockWidget* FolderBar(int bar) const { return m_layout->FolderBar(bar); }
    QDockWidget* SearchBar() const { return m_layout->SearchBar(); }
    QDockWidget* WorkBar() const { return m_layout->WorkBar(); }
    // The search pane and the results in their docks.
    CSearchBars* Search() const { return m_search; }
    int ActivePane() const { return m_active; }
    void ActivatePane(int index, bool focusList = true);
    QSplitter* Splitter() const { return m_layout->Splitter(); }
    // The splitter and the docking bars (owned by the frame).
    CPaneLayout* Layout() const { return m_layout; }

    // The folder a pane shows (its path, or a virtual folder's parsing name); setting navigates.
    void SetPaneFolder(int pane, const QString& folder);
    QString PaneFolder(int pane) const;

    // ---- commands --------------------------------------------------------------------------
    // Runs a command's row when it is enabled.
    void ExecuteCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    const CCommandTable& Commands() const { return m_commands; }
    // The bands, the status bar's drive panes and the commands that belong to them (owned by the
    // frame).
    CFrameBars* Bars() const { return m_bars; }
    // The shortcut table in use (loaded from "accel.qac" at creation).
    const std::vector<AccelEntry>& AccelTable() const { return m_keys->Table(); }
    // Takes a new shortcut table and saves it; false when it was not taken (empty) or not saved.
    bool SetAccelTable(const std::vector<AccelEntry>& entries) { return m_keys->SetTable(entries); }
    // Tests: sees each command a key press reaches; returning true keeps the command from running.
    std::function<bool(int)> keyCommandHook;
    // The commands between the panes and drive switching (owned by the frame).
    CCrossPaneCommands* CrossPane() const { return m_crossPane; }
    // The shortcut table and its editor, and the keys and mouse buttons the frame takes first
    // (owned by the frame).
    CFrameKeyFilter* Keys() const { return m_keys; }
    void SetTitleFromFolder(CExplorerView* pane);

    // Step 4 of closing: folder-bar visibility, the panes' last folders and view styles, the bar
    // layout.
    void SaveLayout();
    // "One FolderBar" as the options now say: while split, folder pane #2 is hidden when the one
    // folder pane serves both panes, and shown again by "FolderBar #2" when it does not.
    void ApplyOneFolderBar();
    // "Animation Menu" and "Standard Menu" for every menu of the program: menus open animated or
    // at once, with the commands' pictures or plain.
    static void ApplyMenuOptions();

    // What the status bar shows: a passing hint while there is one, else the active list's texts.
    QString ShownStatusText() const;

    // The menu bar and the tool bar (owned by the frame).
    CFrameMenus* Menus() const { return m_menus; }
    // The manual (owned by the frame).
    CHelpPages* Help() const { return m_help; }

signals:
    void minimizeToTrayRequested();
    void optionsRequested();
    void tipRequested();
    void aboutRequested();
    void helpRequested(const QString& page);
    void homepageRequested();
    void mailRequested();
    void recentFileChosen(int index);
    // Pane #2 was created (split mode entered) or is about to go.
    void paneCreated(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class CPaneLayout;       // links the panes to the trees it makes
    friend class CFrameCommandRows; // the rows reach the frame's own targets and dialogs
    CExplorerView* CreatePane(int index);
    void LinkPane(int index);
    void OnFocusChanged(QWidget* now);
    void OnPaneNavigated(CExplorerView* pane);
    int PaneOfWidget(const QWidget* w) const;
    void SetStatusTexts(const QString& text, const QString& size);
    // The window with the focus that takes the list commands itself (the search results), or null.
    IListCommandTarget* FocusedCommandTarget() const;
    // "경로 이동": asks for a path and opens it in the active pane.
    void GoPath(CExplorerView* pane);
    // The search pane and the results list in their docks.
    void CreateSearchBars();

    int m_active = 0;
    QPointer<CExplorerView> m_panes[2];
    bool m_created = false;
    CPaneLayout* m_layout = nullptr;
    CCrossPaneCommands* m_crossPane = nullptr;
    CFrameKeyFilter* m_keys = nullptr;

    CCommandTable m_commands;
    std::unique_ptr<CFrameCommandRows> m_rows; // what the rows' functions call into
    CFrameMenus* m_menus = nullptr;
    CHelpPages* m_help = nullptr;
    CFrameBars* m_bars = nullptr;
    CSearchBars* m_search = nullptr;
    QLabel* m_statusText = nullptr;
    QLabel* m_statusSize = nullptr;
};
