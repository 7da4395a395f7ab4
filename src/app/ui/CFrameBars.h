#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class CCommandTable;
class CDriveToolBar;
class CExplorerView;
class CLinkCommands;
class CLinkToolBar;
class CMainFrame;
class CStatusPanes;
class QKeyEvent;
class QMenu;
class QToolBar;
class QToolButton;

// The main window's bands and what belongs to them: the standard buttons (their order chosen in
// the customisation dialog and kept under "FrameWnd"/"MainToolBar"), the drive band, the link
// band, their lock ("FrameWnd"/"MainCoolBar"), the status bar's drive, usage and location panes,
// and the command rows of the bars, the drives, the link items, the terminal, the file manager,
// the network drives and the keyboard-shortcut page. The frame owns it and reaches it through a
// few calls: AddCommands while its table is built, BuildBands once, AfterRestore after the bar
// layout was restored, Update when the active pane or its status changes, and HandleKey before
// the shortcut table. UI thread.
class CFrameBars : public QObject {
    Q_OBJECT
public:
    explicit CFrameBars(CMainFrame* frame);
    ~CFrameBars() override;

    void AddCommands(CCommandTable& table);
    // Creates the three bands and the status panes; returns the standard band.
    QToolBar* BuildBands();
    void AfterRestore();
    // The active pane changed, navigated or recomputed its status.
    void Update();
    // Ctrl+0 ... Ctrl+9 open the first link item with that hot key.
    bool HandleKey(QKeyEvent* event);

    QToolBar* StandardBand() const { return m_standard; }
    CDriveToolBar* DriveBand() const { return m_driveBand; }
    CLinkToolBar* LinkBand() const { return m_linkBand; }
    CStatusPanes* StatusPanes() const { return m_status; }
    CLinkCommands& Links() const { return *m_links; }

    // The standard buttons' order: command ids, 0 for a separator.
    static std::vector<int> DefaultButtons();
    static std::vector<int> AvailableButtons();
    std::vector<int> Buttons() const { return m_buttons; }
    void SetButtons(const std::vector<int>& ids);
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked);

    // Applies the drive-bar options to the band and to both panes' bars.
    void ApplyDriveBars();
    // The bars menu (right click on a band).
    void FillBarsMenu(QMenu* menu);

    // Opens the terminal in the active pane's folder (the home folder for a virtual one).
    bool OpenTerminal();
    // The folder a terminal starts in: the active pane's, the home folder for a virtual one.
    QString TerminalFolder() const;
    // Opens the desktop's file manager on the active folder; refuses Orvane itself.
    bool OpenFileManager();
    // Writes the keyboard-shortcut page from the command table and the shortcut table in use, and
    // returns its path.
    QString WriteShortcutPage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildStandard();
    void FillHistory(QMenu* menu, int kind);
    void FillDrives(QMenu* menu);
    void ShowLinkMenu();
    void AddLinks();
    void Customize();

    CMainFrame* m_frame;
    CLinkCommands* m_links = nullptr;
    QToolBar* m_standard = nullptr;
    CDriveToolBar* m_driveBand = nullptr;
    CLinkToolBar* m_linkBand = nullptr;
    CStatusPanes* m_status = nullptr;
    std::vector<int> m_buttons;
    bool m_locked = false;
    QPointer<QToolButton> m_history[3];
};
