#pragma once

#include <QMainWindow>

#include <functional>

class CExplorerListView;
class QAction;
class QLabel;
class QMenu;

// The main window: menu bar, the panes (later), the status bar. The application object decides
// what a close request does (tray, questions, saving); the frame asks it through closeHandler.
// UI thread.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);

    // Returns true when the window may close. Called for every close request.
    std::function<bool()> closeHandler;

    // The split mode of the window (0 single, 1 side by side, 2 stacked). Panes come later; the
    // frame keeps the mode so that it is saved and restored.
    int SplitMode() const { return m_splitMode; }
    void SetSplitMode(int mode) { m_splitMode = (mode >= 0 && mode <= 2) ? mode : 0; }

    // The folder pane #1 shows (set from the command line or the start folder).
    void SetPaneFolder(int pane, const QString& folder);
    QString PaneFolder(int pane) const;

    QMenu* FileMenu() const { return m_fileMenu; }
    QAction* RecentPlaceholder() const { return m_recentPlaceholder; }

    // Re-fills the recent-file entries of the File menu.
    void RebuildRecentMenu();

signals:
    void minimizeToTrayRequested();
    void optionsRequested();
    void tipRequested();
    void aboutRequested();
    void helpRequested(const QString& page);
    void homepageRequested();
    void mailRequested();
    void recentFileChosen(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    QAction* AddDisabled(QMenu* menu, const QString& text);

    int m_splitMode = 0;
    QString m_paneFolder[2];
    CExplorerListView* m_center = nullptr; // pane #1's file list
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentPlaceholder = nullptr;
    QList<QAction*> m_recentActions;
};
