#pragma once

#include "navigation/CNavigationHistory.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class CAddressBar;
class CExplorerCtrl;
class CExplorerListView;
class CFolderCtrl;
class CInfoPanel;
class CPaneBars;

// One file pane of the main window: from top to bottom its address bar, its activation bar
// (5 pixels, "Activate Color" while the pane is active) and its file list, with the information
// panel beside or above the list. It decides the folder it opens first, keeps the navigation
// history (CNavigationHistory) of its list and carries the navigation commands: back, forward,
// up, root, siblings, refresh, the system folders. The pane's folder tree lives in a docking bar
// of the frame and is linked in with SetFolderCtrl. UI thread.
class CExplorerView : public QWidget {
    Q_OBJECT
public:
    // paneIndex: 0 for pane #1, 1 for pane #2 (chooses the " #1"/" #2" options).
    explicit CExplorerView(int paneIndex, QWidget* parent = nullptr);
    ~CExplorerView() override;

    int PaneIndex() const { return m_pane; }
    CExplorerListView* ListView() const { return m_listView; }
    CExplorerCtrl* List() const;
    CAddressBar* AddressBar() const { return m_address; }
    CInfoPanel* InfoPanel() const { return m_panel; }
    QWidget* ActivateBar() const { return m_activateBar; }
    // The path bar and the pane's own drive bar.
    CPaneBars* PaneBars() const { return m_paneBars; }
    CNavigationHistory& History() { return m_history; }
    const CNavigationHistory& History() const { return m_history; }

    // Links the pane's folder tree. follow: the list moves the tree's selection.
    void SetFolderCtrl(CFolderCtrl* tree, bool follow = true);
    CFolderCtrl* FolderCtrl() const { return m_tree; }

    // The first folder: the command line (pane #1; taken through commandLine, once), "Init
    // Folder #n" with its path or the last folder, else the documents folder; then the stored
    // view style. A given folder (the one a pane of the previous split showed) comes first.
    void InitialUpdate(const std::function<QString()>& commandLine = {},
                       const std::optional<ns::ItemIdList>& folder = std::nullopt);
    // At close: "Last Folder #n" (when "Init Folder #n" is 2) and "View Style #n" (with "Save
    // View Style").
    void SaveState();

    // ---- navigation ------------------------------------------------------------------------
    const ns::ItemIdList& CurrentId() const;
    QString CurrentPath() const;   // the list's path (or parsing name)
    QString CurrentFsPath() const; // the folder's file-system path, "" for virtual ones
    QString CurrentDisplayName() const;
    bool Navigate(const ns::ItemIdList& folder); // recorded in the history
    // Opens folder (recorded) and, when itemPath is one of its items, selects that row alone,
    // focused and scrolled to (once the folder has been read). False when the folder could not
    // be opened.
    bool NavigateAndSelect(const ns::ItemIdList& folder, const QString& itemPath);
    // "{text} 폴더를 액세스할 수 없습니다. ...": what the pane says of a location it cannot open.
    static void TellInaccessible(const QString& text);
    bool GoBack(int entry = 0);
    bool GoForward(int entry = 0);
    bool GoUp();
    bool GoUpMenu(int entry);
    bool GoRoot();
    bool GoSibling(bool next);
    bool Refresh();
    bool GoSystemFolder(int index);
    bool GoProgramFolder();
    bool CanGoBack() const { return m_history.CanGoBack(); }
    bool CanGoForward() const { return m_history.CanGoForward(); }
    bool CanGoUp() const;
    bool CanGoRoot() const;
    // Texts of the drop-down menus (most recent first; ancestors outermost first).
    QStringList BackMenuTexts() const;
    QStringList ForwardMenuTexts() const;
    QStringList UpMenuTexts() const;
    static QString DisplayNameOf(const ns::ItemIdList& id);

    // ---- bars, activation, layout ----------------------------------------------------------
    enum Bar { AddressBarId, ActivateBarId, PathBarId };
    // Stores "AddressBar #n", "ActivateBar #n" or "PathBar #n".
    void SetBarVisible(Bar bar, bool visible);
    bool IsBarVisible(Bar bar) const;
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    void Relayout();
    QRect ListGeometry() const;
    // The standard information panel needs the pane to leave the list at least this wide.
    static constexpr int kMinListWidth = 200;
    void FocusList();
    void FocusAddressBar();
    void ApplyOptions();

signals:
    // The list entered a folder (after the history was updated).
    void navigated(const ns::ItemIdList& folder);
    void statusChanged(const QString& text, const QString& size);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnNavigated(const ns::ItemIdList& id, bool fromHistory);
    bool NavigateNoRecord(const ns::ItemIdList& folder);
    void ApplyStoredViewStyle();
    void UpdatePanel();
    void OnLocationEntered(const ns::ItemIdList& folder, const QString& text);

    int m_pane = 0;
    CExplorerListView* m_listView = nullptr;
    CAddressBar* m_address = nullptr;
    QWidget* m_activateBar = nullptr;
    CPaneBars* m_paneBars = nullptr;
    CInfoPanel* m_panel = nullptr;
    QPointer<CFolderCtrl> m_tree;
    bool m_treeFollows = true;
    CNavigationHistory m_history;
    bool m_active = false;
    bool m_addressVisible = true;
    bool m_activateVisible = true;
};
