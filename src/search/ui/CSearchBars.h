#pragma once

#include <QDockWidget>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class CSearchDlg;
class CSearchResultCtrl;

// The main window's two search docks: "검색창" holds the search pane (CSearchDlg), "작업창" the
// results (CSearchResultCtrl). Both are made on first use and live as long as their docks. The
// toggles are the frame's "검색창(&S)" and "작업창(&W)" commands; a search shows the work pane.
// UI thread.
class CSearchBars : public QObject {
    Q_OBJECT
public:
    // What the docks need of the main window.
    struct Host {
        std::function<QString()> activeFolder;    // the active pane's folder ("" when not a file-system one)
        std::function<QStringList()> paneFolders; // the panes' file-system folders
        // Opens folder in the active pane, selecting selectPath there; false when it could not.
        std::function<bool(const QString& folder, const QString& selectPath)> browse;
        std::function<void()> focusPane; // gives the focus back to the active pane
    };

    CSearchBars(QDockWidget* searchBar, QDockWidget* workBar, Host host, QObject* parent = nullptr);

    // "검색창": hidden when shown (the focus going back to the pane); else shown with the active pane's
    // folder as the location and the focus in the name field.
    void ToggleSearchPane();
    // "작업창": hidden when shown (cleared with "Clear Search Result"); else shown.
    void ToggleWorkPane();
    bool IsSearchPaneShown() const;
    // While a search runs the search pane can be neither resized nor moved.
    bool IsSearchPaneLocked() const;
    bool IsWorkPaneShown() const;

    CSearchDlg* Pane() const;
    CSearchResultCtrl* Results() const;
    CSearchDlg* EnsurePane();
    CSearchResultCtrl* EnsureResults();

private:
    void LockSearchPane(bool locked);

    QDockWidget* m_searchBar;
    QDockWidget* m_workBar;
    Host m_host;
    QPointer<CSearchDlg> m_pane;
    QPointer<CSearchResultCtrl> m_results;
    bool m_locked = false;
    QDockWidget::DockWidgetFeatures m_features; // as they were before a search locked them
    QSize m_minimum, m_maximum;
};
