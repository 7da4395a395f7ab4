#pragma once

#include "app/AccelTable.h"
#include "app/CrossPanePlan.h"
#include "app/ui/CCommandTable.h"
#include "platform/namespace/ItemIdList.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <vector>

class CExplorerCtrl;
class CFrameBars;
class CExplorerView;
class CFolderCtrl;
class QAction;
class QDockWidget;
class QKeyEvent;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;

// The main window. It lays out one or two panes (CExplorerView) in a splitter: single, side by
// side (split mode 1) or stacked (2); pane #2 is created new each time a split mode is entered
// and destroyed when it is left. It owns the docking bars (folder panes #1 and #2, search pane,
// work pane), addresses panes by index (0 pane #1, 1 pane #2, -1 the active pane, -2 the other
// pane), carries out the commands between the panes, and pre-translates keys and the extra mouse
// buttons through one application event filter. Its commands are the rows of one table
// (CMainFrameCommands.cpp), from which the menus, the tool bar and the key dispatcher are built;
// keys reach the rows through the shortcut table ("accel.qac"). The application object
// decides what a close request does (tray, questions, saving) through closeHandler. UI thread.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Lists and trees showing one of these folders (or a folder inside one) read them again.
    void RefreshFolders(const QStringList& folders);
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
    int SplitMode() const { return m_splitMode < 0 ? 0 : m_splitMode; }
    void SetSplitMode(int mode);
    bool IsSplit() const { return m_splitMode == 1 || m_splitMode == 2; }
    // Pane addressing: 0, 1, -1 the active pane, -2 the other pane (null in single mode).
    CExplorerView* GetPane(int index) const;
    CExplorerCtrl* GetPaneList(int index) const;
    // The folder pane's tree of a pane (with "One FolderBar" always folder pane #1's).
    CFolderCtrl* GetFolderPane(int index) const;
    QDockWidget* FolderBar(int bar) const { return bar == 1 ? m_folderBar[1] : m_folderBar[0]; }
    QDockWidget* SearchBar() const { return m_searchBar; }
    QDockWidget* WorkBar() const { return m_workBar; }
    int ActivePane() const { return m_active; }
    void ActivatePane(int index, bool focusList = true);
    QSplitter* Splitter() const { return m_splitter; }

    // The splitter's divider was dragged: each given ratio (>= 0) is stored, a ratio not strictly
    // between 0 and 1 as 0.5; each given size (>= 0) is stored.
    void SetSplitRatio(double widthRatio, double heightRatio, int width, int height);
    // "10/90" .. "90/10" (tenths 1-9) and "같은 비율로 분할하기" (5).
    void SplitByTenths(int tenths);

    // The folder a pane shows (its path, or a virtual folder's parsing name); setting navigates.
    void SetPaneFolder(int pane, const QString& folder);
    QString PaneFolder(int pane) const;

    // ---- commands --------------------------------------------------------------------------
    // Runs a command's row when it is enabled.
    void ExecuteCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    const CCommandTable& Commands() const { return m_commands; }
    // The bands, the status bar's drive panes and the commands that belong to them.
    CFrameBars* Bars() const { return m_bars; }
    // The shortcut table in use (loaded from "accel.qac" at creation).
    const std::vector<AccelEntry>& AccelTable() const { return m_accel; }
    // Takes a new shortcut table and saves it; false when it was not taken (empty) or not saved.
    bool SetAccelTable(const std::vector<AccelEntry>& entries);
    // "단축키 설정": edits a copy of the table; on OK the frame takes it.
    void EditShortcuts();
    // Tests: sees each command a key press reaches; returning true keeps the command from running.
    std::function<bool(int)> keyCommandHook;
    // Cross-pane commands; each returns whether it did anything.
    bool Swap();
    bool SamePath();
    bool Transfer(int fromPane, int toPane, crosspane::Kind kind);
    bool MutualTransfer(crosspane::Kind kind);
    bool MutualDelete();
    // Drive switching: slot of the volume table. The folder the active pane leaves is remembered
    // for its volume; with Ctrl held or "Drive Save Path" on, the remembered folder of the target
    // volume is opened when it still exists, else the volume's mount point.
    bool SwitchDrive(int slot);
    bool SwitchDrive(int slot, bool ctrlHeld);
    QString RememberedFolder(const QString& mountPoint) const;
    // Tab focus cycling (see the key filter): list -> address bar -> folder pane -> other pane.
    void CycleFocus(bool backwards, bool ctrl);
    void SetTitleFromFolder(CExplorerView* pane);

    // Step 4 of closing: folder-bar visibility, the panes' last folders and view styles, the bar
    // layout.
    void SaveLayout();

    // What the status bar shows: a passing hint while there is one, else the active list's texts.
    QString ShownStatusText() const;

    QMenu* FileMenu() const { return m_fileMenu; }
    QAction* RecentPlaceholder() const { return m_recentPlaceholder; }
    // Re-fills the recent-file entries of the File menu.
    void RebuildRecentMenu();

    // The first shortcut of a command ("Alt+Left"), "" when none.
    QString ShortcutText(int id) const;
    // Whether a key goes to the focused editor untouched (text entry keeps every key).
    static bool IsEditor(const QWidget* w);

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class CPaneSplitter;
    void BuildCommands();
    void BuildMenus();
    void BuildToolBar();
    void CreateFolderBars();
    QAction* AddCommand(QMenu* menu, int id);
    void UpdateMenu(QMenu* menu);
    void UpdateToolBar();
    CExplorerView* CreatePane(int index);
    void LinkPane(int index);
    void EnsureTree(int bar);
    void DestroyTree(int bar);
    void ToggleFolderBar();
    void OnFocusChanged(QWidget* now);
    void OnPaneNavigated(CExplorerView* pane);
    void OnSplitterResized(const QList<int>& before);
    void ApplyRatio();
    void ApplySyncHorz();
    int PaneOfWidget(const QWidget* w) const;
    void SetStatusTexts(const QString& text, const QString& size);
    bool HandleKey(QKeyEvent* event);
    int Resolve(int index) const;
    QStringList SelectionOf(int pane, std::uint32_t mask) const;
    QString DropFolderOf(int pane) const;
    bool TellRefused(const QStringList& refused);
    // Tells what the plan refuses and hands its transfers to the file-operation engine.
    bool StartTransfers(const crosspane::Plan& plan, crosspane::Kind kind);

    int m_splitMode = -1;
    int m_active = 0;
    QSplitter* m_splitter = nullptr; // a CPaneSplitter
    QPointer<CExplorerView> m_panes[2];
    QDockWidget* m_folderBar[2] = {nullptr, nullptr};
    QPointer<CFolderCtrl> m_trees[2];
    QDockWidget* m_searchBar = nullptr;
    QDockWidget* m_workBar = nullptr;
    bool m_initialSizesPending = false;
    bool m_syncing = false;
    bool m_created = false;
    // Folders remembered per volume (mount point, folder), in the order first seen.
    std::vector<std::pair<QString, QString>> m_driveFolders;

    CCommandTable m_commands;
    std::vector<AccelEntry> m_accel;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentPlaceholder = nullptr;
    QToolBar* m_toolBar = nullptr;
    QList<QAction*> m_recentActions;
    CFrameBars* m_bars = nullptr;
    QLabel* m_statusText = nullptr;
    QLabel* m_statusSize = nullptr;
};
