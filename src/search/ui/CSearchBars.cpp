/*
 * Fills the two search docks on demand, shows and hides them, and freezes the search dock while a
 * search runs. The pane writes into the model owned by the results view, so EnsurePane makes the
 * results first. From then on the pane's signals drive the rest: searchStarting brings up the work
 * dock and locks the search dock, searchFinished unlocks it.
 */
#include "CSearchBars.h"

#include "CSearchDlg.h"
#include "CSearchResultCtrl.h"
#include "settings/COption.h"

#include <QApplication>
#include <QDockWidget>

CSearchBars::CSearchBars(QDockWidget* searchBar, QDockWidget* workBar, Host host, QObject* parent)
    : QObject(parent), m_searchBar(searchBar), m_workBar(workBar), m_host(std::move(host)) {}

CSearchDlg* CSearchBars::Pane() const {
    return m_pane;
}

CSearchResultCtrl* CSearchBars::Results() const {
    return m_results;
}

CSearchResultCtrl* CSearchBars::EnsureResults() {
    // The guarded pointer turns null when the dock deletes the view, so a later call builds a new
    // one instead of using a dead one.
    if (m_results)
        return m_results;
    m_results = new CSearchResultCtrl(m_workBar);
    m_results->setObjectName(QStringLiteral("SearchResults"));
    CSearchResultCtrl::Host host;
    host.browse = m_host.browse;
    m_results->SetHost(host);
    connect(m_results, &CSearchResultCtrl::closeRequested, m_workBar, &QWidget::hide);
    // Fetched before setWidget, after which widget() would return the new view. The replaced
    // widget is not deleted by the dock, hence the deleteLater.
    QWidget* old = m_workBar->widget();
    m_workBar->setWidget(m_results);
    if (old)
        old->deleteLater();
    return m_results;
}

CSearchDlg* CSearchBars::EnsurePane() {
    if (m_pane)
        return m_pane;
    CSearchResultCtrl* results = EnsureResults();
    m_pane = new CSearchDlg(results->Model(), m_searchBar);
    connect(m_pane, &CSearchDlg::searchStarting, this, [this] {
        EnsureResults();
        if (!m_workBar->isVisible())
            m_workBar->show();
        LockSearchPane(true);
    });
    connect(m_pane, &CSearchDlg::searchFinished, this, [this] { LockSearchPane(false); });
    QWidget* old = m_searchBar->widget();
    m_searchBar->setWidget(m_pane);
    if (old)
        old->deleteLater();
    return m_pane;
}

void CSearchBars::LockSearchPane(bool locked) {
    // While a search runs the pane keeps its size and place: the edges and the title stop answering.
    if (locked == m_locked)
        return;
    // Reached on a real change only; a second lock would otherwise save the frozen size as the one
    // to go back to.
    m_locked = locked;
    if (locked) {
        // Saved before setFixedSize, which overwrites both the minimum and the maximum.
        m_features = m_searchBar->features();
        m_minimum = m_searchBar->minimumSize();
        m_maximum = m_searchBar->maximumSize();
        m_searchBar->setFeatures(QDockWidget::NoDockWidgetFeatures);
        m_searchBar->setFixedSize(m_searchBar->size());
    } else {
        m_searchBar->setMinimumSize(m_minimum);
        m_searchBar->setMaximumSize(m_maximum);
        m_searchBar->setFeatures(m_features);
    }
}

bool CSearchBars::IsSearchPaneLocked() const {
    return m_locked;
}

bool CSearchBars::IsSearchPaneShown() const {
    return m_searchBar->isVisible();
}

bool CSearchBars::IsWorkPaneShown() const {
    return m_workBar->isVisible();
}

void CSearchBars::ToggleSearchPane() {
    CSearchDlg* pane = EnsurePane();
    if (m_searchBar->isVisible()) {
        // Asked before hiding, because a hidden dock no longer holds the focus.
        const bool hadFocus = m_searchBar->isAncestorOf(QApplication::focusWidget());
        m_searchBar->hide();
        if (hadFocus && m_host.focusPane)
            m_host.focusPane();
        return;
    }
    if (m_host.paneFolders)
        for (const QString& f : m_host.paneFolders())
            pane->AddFolder(f);
    // With no file-system folder active, the location chosen earlier stays selected.
    if (m_host.activeFolder)
        if (const QString folder = m_host.activeFolder(); !folder.isEmpty())
            pane->SelectFolder(folder);
    m_searchBar->show();
    m_searchBar->raise();
    pane->FocusNames();
}

void CSearchBars::ToggleWorkPane() {
    if (m_workBar->isVisible()) {
        m_workBar->hide();
        if (COption::Settings().clearSearchResult && m_results)
            m_results->Clear();
        return;
    }
    // Made before the dock is shown, so that it does not open without its view.
    EnsureResults();
    m_workBar->show();
    m_workBar->raise();
}
