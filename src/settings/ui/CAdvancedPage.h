#pragma once

#include "COptionPage.h"

class COptionsPanel;
class QTreeWidgetItem;

// Page "고급": the options panel with the program-wide settings (single instance, exit
// confirmation, mouse buttons, recent files, the folder verb) and the tray icon. Group 3.
// UI thread.
class CAdvancedPage : public COptionPage {
    Q_OBJECT
public:
    explicit CAdvancedPage(QWidget* parent = nullptr);

    COptionsPanel* Panel() const { return m_panel; }
    QTreeWidgetItem* SingleInstanceItem() const { return m_singleInstance; }
    QTreeWidgetItem* ConfirmExitItem() const { return m_confirmExit; }
    QTreeWidgetItem* MouseButtonsItem() const { return m_mouseButtons; }
    QTreeWidgetItem* RecentFileItem() const { return m_recentFile; }
    QTreeWidgetItem* ShellVerbItem() const { return m_shellVerb; }
    QTreeWidgetItem* RunScriptsItem() const { return m_runScripts; }
    QTreeWidgetItem* NoTrayItem() const { return m_noTray; }
    QTreeWidgetItem* TrayItem() const { return m_tray; }
    QTreeWidgetItem* CloseToTrayItem() const { return m_closeToTray; }

    // "기본값 복원(&R)": everything off except the recent-file list, no tray icon.
    void RestorePageDefaults();

signals:
    // "최근 실행된 목록 지우기(&E)": the application empties its recent-file list.
    void clearRecentFilesRequested();

protected:
    void LoadExtra(const CSetting& setting) override;
    void StoreExtra(CSetting& setting) override;
    void UpdateEnabled() override;

private:
    COptionsPanel* m_panel;
    QTreeWidgetItem* m_singleInstance;
    QTreeWidgetItem* m_confirmExit;
    QTreeWidgetItem* m_mouseButtons;
    QTreeWidgetItem* m_recentFile;
    QTreeWidgetItem* m_shellVerb;
    QTreeWidgetItem* m_runScripts;
    QTreeWidgetItem* m_noTray;
    QTreeWidgetItem* m_tray;
    QTreeWidgetItem* m_closeToTray;
};
