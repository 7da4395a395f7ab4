#pragma once

#include "app/CRecentFileListEx.h"
#include "settings/COption.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class CMainFrame;
class CSingleInstance;
class QMenu;
class QSocketNotifier;
class QSystemTrayIcon;
class QWidget;

// The application object: owns the options, the single-instance lock, the main window, the tray
// icon and the recent-file list; runs the start-up steps and the close and exit paths.
// One per process, on the UI thread, created after QApplication.
class CExplorerApp : public QObject {
    Q_OBJECT
public:
    explicit CExplorerApp(QObject* parent = nullptr);
    ~CExplorerApp() override;

    static CExplorerApp* Instance();

    enum StartResult { Started, SecondInstance, Failed };
    // The start-up steps. commandLine is the first argument (a folder for pane #1) or empty.
    StartResult Start(const QString& commandLine, bool showTipOfTheDay = true);
    // The exit steps after the event loop: stop workers, shut the image library down (when owned),
    // write the layout ("Main"), give up single instance, store the recent files. Idempotent.
    void Shutdown();
    void SetOwnsImageLibrary(bool owns) { m_ownsImageLib = owns; }

    COption& Option() { return m_option; }
    CMainFrame* MainFrame() const { return m_frame; }
    CRecentFileListEx& RecentFiles() { return m_recent; }

    // Single instance: true takes the lock unless held (returns whether it is held now; false when
    // another process holds it); false gives it up (returns whether it was held).
    bool EnableSingleInstance(bool on);
    bool SingleInstanceHeld() const;

    // Tray. Without a tray host the "Tray" option acts as off, so the window can never vanish.
    bool TrayAvailable() const;
    void SetTrayAvailableForTesting(std::optional<bool> available) { m_trayOverride = available; }
    bool TrayIconVisible() const;
    bool TrayInEffect() const;
    void UpdateTrayIcon();
    void MinimizeToTray();
    void Restore();
    void OnWakeUp();
    // "종료(&X)" of the tray menu: ends the program even when closing would hide it.
    void RequestExit();

    // The close path. Returns true when the window may close (state saved); false when it was
    // hidden into the tray or a question was answered with anything but Yes.
    bool OnCloseRequest();
    // Saves the frame state (step 4 of closing): folder panes, split mode, window placement.
    void SaveState();
    // The session ends (log-out, shutdown, SIGTERM/SIGHUP): save everything without asking, quit.
    void OnSessionEnd();

    // Running file operations: how many run, and how to cancel them and wait until each has
    // reached a safe point. The engine's (CFileOpThread) unless replaced.
    void SetOperationHooks(std::function<int()> running, std::function<void()> cancelAndWait);
    // Cancels every running file operation and waits until each has stopped and removed its
    // temporary file (with a wait cursor).
    static void StopOperationsAndWait();

    // The folder named on the command line, for pane #1 when it is first filled: the absolute path
    // when it names an existing folder, else empty. Cleared once taken.
    QString TakeCommandLineFolder();
    static QString NormalizeCommandLineFolder(const QString& arg, const QString& currentDir);

    void ShowTip();
    void ShowAbout();
    void ShowOptions();
    void OpenHelp(const QString& page);
    void OpenHomepage();
    void OpenRecentFile(int index);
    // An item was opened successfully somewhere in the program.
    void AddToRecentFiles(const QString& path);

    // SIGTERM and SIGHUP end the session the same way as a log-out.
    static void InstallSignalHandlers();

    // The undo journals of runs that ended without removing them (a crash, a kill) are removed;
    // a batch rename one of them interrupted is first offered to be finished (Yes) or rolled back
    // (No) from its journal, or left to be asked about at the next start (Cancel). Run by Start
    // once the window is up.
    void ResumeInterruptedRuns();

private:
    void ApplyAdvanced();
    void PlaceWindow();

    COption m_option;
    std::unique_ptr<CSingleInstance> m_single;
    QPointer<CMainFrame> m_frame;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    CRecentFileListEx m_recent;
    QString m_commandLine;
    std::optional<bool> m_trayOverride;
    std::function<int()> m_runningOps;
    std::function<void()> m_cancelOps;
    bool m_exitRequested = false;
    bool m_shutDown = false;
    bool m_started = false;
    bool m_ownsImageLib = false;
    bool m_stateSaved = false;
};
