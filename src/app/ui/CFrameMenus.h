#pragma once

#include <QList>
#include <QObject>

class CMainFrame;
class QAction;
class QMenu;
class QToolBar;

// The main frame's menu bar and standard tool bar, built from the command table: each menu
// shows its entries' state and the first shortcut of each command (from the shortcut table in
// use) as it opens; the history buttons carry drop-downs of the pane's back, forward and up
// folders (the bands themselves are CFrameBars'); the File menu lists the recent files. Owned by the frame.
// UI thread.
class CFrameMenus : public QObject {
    Q_OBJECT
public:
    explicit CFrameMenus(CMainFrame& frame);

    void BuildMenus();
    void BuildToolBar();
    // Every menu's entries again (after the shortcut table changed).
    void UpdateMenus();
    // The tool bar's buttons follow the active pane.
    void UpdateToolBar();
    QMenu* FileMenu() const { return m_fileMenu; }
    QAction* RecentPlaceholder() const { return m_recentPlaceholder; }
    // Re-fills the recent-file entries of the File menu.
    void RebuildRecentMenu();

private:
    QAction* AddCommand(QMenu* menu, int id);
    void UpdateMenu(QMenu* menu);

    CMainFrame& m_frame;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentPlaceholder = nullptr;
    QToolBar* m_toolBar = nullptr;
    QList<QAction*> m_recentActions;
};
