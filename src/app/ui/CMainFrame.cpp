/*
 * Puts the main window together and keeps track of its one or two panes. The constructor builds
 * the parts and pane 0; InitialUpdate then restores the bars, opens the first folder and sets the
 * split, so it must run once before the window is used. SetSplitMode creates and destroys pane 1,
 * and ActivatePane moves m_active, on which the title, status texts and tool bar depend. Focus
 * changes and the panes' signals feed back into these, and commands pass through to the command
 * table.
 */
#include "CMainFrame.h"

#include "CCrossPaneCommands.h"
#include "CExplorerView.h"
#include "CFrameBars.h"
#include "CFrameCommandRows.h"
#include "CFrameKeyFilter.h"
#include "CFrameMenus.h"
#include "CPaneLayout.h"
#include "app/CRecentFileListEx.h"
#include "app/CommandIds.h"
#include "app/SystemFolders.h"
#include "app/ui/CExplorerApp.h"
#include "compare/ui/CFolderCompareRunner.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/ColumnState.h"
#include "filelist/ui/CExplorerListView.h"
#include "fileops/CFileOpThread.h"
#include "fileops/CFileOpUndo.h"
#include "fileops/IFileOperationSink.h"
#include "fileops/ui/TrashUi.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "navigation/ui/CAddressBar.h"
#include "navigation/ui/CGoPathDlg.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/Profile.h"
#include "platform/Trash.h"
#include "platform/Volumes.h"
#include "search/ui/CSearchBars.h"
#include "settings/COption.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include <cmath>
#include <optional>

namespace {

// Set at the start of the constructor, so that parts built there can already reach the frame
// through Instance.
CMainFrame* g_frame = nullptr;

const QString kBarState = QStringLiteral("BarState");
// The version of the bar layout saved under "BarState": a layout saved before the drive and link
// bands existed would put every band on one row, so such a layout is not restored.
constexpr int kBarLayoutVersion = 2;

// The live settings, not a copy: what SetSplitMode and SaveLayout write here changes the options
// in use.
CSetting& Options() {
    return COption::Current().Setting();
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    g_frame = this;
    CExplorerListView::EnsureIconTheme();
    setObjectName(QStringLiteral("OrvaneMainFrame"));
    setWindowTitle(QStringLiteral("Orvane"));
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks |
                   QMainWindow::AllowTabbedDocks);

    // The parts: the splitter and the docking bars, the commands between the panes, the
    // shortcut table with the key filter, then the command rows and the menus built from them.
    m_layout = new CPaneLayout(*this);
    // Needs the docks of m_layout. Its callbacks look up the pane when called, so they can be set
    // before a pane exists.
    CreateSearchBars();
    m_crossPane = new CCrossPaneCommands(*this);
    m_keys = new CFrameKeyFilter(*this);
    m_bars = new CFrameBars(this);
    m_rows = std::make_unique<CFrameCommandRows>(*this);
    m_rows->Build(m_commands);
    m_menus = new CFrameMenus(*this);
    m_menus->BuildMenus();
    m_menus->BuildToolBar();
    // Panes 0 and 1 of the status bar: the active list's texts. They are ordinary status-bar
    // widgets, so that a hint (a menu entry's tip) covers them only while it is shown.
    m_statusText = new QLabel(QStringLiteral("준비"));
    m_statusText->setObjectName(QStringLiteral("statusText"));
    // Without it a long status text would set the least width of the window; the stretch of 1
    // still gives the label the free room.
    m_statusText->setMinimumWidth(1);
    m_statusSize = new QLabel;
    m_statusSize->setObjectName(QStringLiteral("statusSize"));
    m_statusSize->setMinimumWidth(70);
    m_statusSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addWidget(m_statusText, 1);
    statusBar()->addWidget(m_statusSize);

    // Pane 0 lives as long as the frame. It has no folder yet; InitialUpdate opens one, and pane 1
    // is made by SetSplitMode.
    m_panes[0] = CreatePane(0);
    m_layout->Splitter()->addWidget(m_panes[0]);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    resize(1024, 700);
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(m_keys); // no key reaches the frame while it goes
    // The children are destroyed after this body, when the frame is no longer a CMainFrame: the
    // focus moves and the docks are hidden on the way. Nothing of theirs may call back into the
    // frame then, so every signal connected to it and every callback that holds it is cut here.
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    delete m_layout; // its callbacks into the frame go with it
    m_layout = nullptr;
    closeHandler = nullptr;
    commandLineFolder = nullptr;
    // A frame created later may have taken the pointer over, and it must keep it.
    if (g_frame == this)
        g_frame = nullptr;
}

CMainFrame* CMainFrame::Instance() {
    return g_frame;
}

// ---- creation ------------------------------------------------------------------------------

CExplorerView* CMainFrame::CreatePane(int index) {
    // Created without a parent; adding it to the splitter gives it one, and m_panes holds only
    // guarded pointers.
    auto* pane = new CExplorerView(index);
    connect(pane, &CExplorerView::navigated, this, [this, pane] { OnPaneNavigated(pane); });
    connect(pane, &CExplorerView::statusChanged, this,
            [this, pane](const QString& text, const QString& size) {
                // Each pane reports its status, but only the active one may write to the status
                // bar. The test is made at each signal, as the active pane changes.
                if (pane == GetPane(-1))
                    SetStatusTexts(text, size);
            });
    connect(pane->List(), &CExplorerCtrl::itemOpened, this, [](const QString& path) {
        if (CExplorerApp* app = CExplorerApp::Instance())
            app->AddToRecentFiles(path);
    });
    return pane;
}

void CMainFrame::LinkPane(int index) {
    CExplorerView* pane = GetPane(index);
    if (!pane)
        return;
    const CSetting& o = Options();
    // With a tree per pane the tree always follows its pane; a single shared tree follows only
    // when the linkage option is on.
    const bool follow = !o.oneFolderBar || o.oneFolderBarLinkage;
    pane->SetFolderCtrl(GetFolderPane(index), follow);
}

void CMainFrame::InitialUpdate() {
    const CSetting& o = Options();
    // The bar layout of the last run; then folder pane #1 by "FolderBar #1" and the others hidden.
    const QByteArray state = Profile::Instance().GetBinary(kBarState, QStringLiteral("Bar"));
    if (!state.isEmpty())
        restoreState(state, kBarLayoutVersion); // a layout of other bars than these is not taken
    m_bars->AfterRestore();
    m_layout->FolderBar(0)->setVisible(o.folderBar1 != 0);
    m_layout->FolderBar(1)->hide();
    m_layout->SearchBar()->hide();
    m_layout->WorkBar()->hide();
    if (o.commanderStyle && !o.folderBar1)
        m_layout->DestroyTree(0);
    // Pane 1's tree goes whatever the saved layout said. SetSplitMode makes it again through
    // EnsureTree if the split needs it.
    if (o.commanderStyle)
        m_layout->DestroyTree(1);

    LinkPane(0);
    m_panes[0]->InitialUpdate(commandLineFolder);
    int mode = o.splitView;
    if (mode < 0 || mode > 3)
        mode = 0;
    // Makes SetSplitMode take its creation path, which leaves out the ratio and the activation;
    // the lines after it see to both.
    m_created = false;
    // No valid mode equals -1, so the call below is not cut short by the test for an unchanged
    // mode, even for mode 0.
    m_layout->SetMode(-1);
    SetSplitMode(mode);
    m_created = true;
    m_layout->ExpectInitialSizes();
    ActivatePane(0, true);
}

// ---- split modes ---------------------------------------------------------------------------

void CMainFrame::SetSplitMode(int mode) {
    if (mode < 0 || mode > 3)
        mode = 0;
    if (mode == m_layout->Mode())
        return;
    CSetting& s = Options();
    const bool creating = !m_created;
    // Read before anything is hidden, because it is stored as "folderBar2" when the split is taken
    // down.
    const bool bar2Visible = m_layout->FolderBar(1)->isVisible();
    if (!creating)
        setUpdatesEnabled(false);

    // Must be asked before SetMode; after it IsSplit answers for the new mode.
    const bool wasSplit = IsSplit();
    // Turning the split from side by side to stacked (or back) keeps pane #2's folder; only a
    // pane that starts anew follows its start-folder rules.
    std::optional<ns::ItemIdList> keptFolder;
    if (wasSplit) {
        if (m_panes[1]) {
            // From mode 1 to 2 the pane is destroyed and built again, and the folder is carried
            // over. From 1 to 0 nothing is kept, nor is it for a list that has not loaded yet.
            if ((mode == 1 || mode == 2) && m_panes[1]->List()->Loaded())
                keptFolder = m_panes[1]->CurrentId();
            // The state has to be saved while the pane still exists.
            m_panes[1]->SaveState();
            delete m_panes[1];
            m_panes[1] = nullptr;
        }
        s.folderBar2 = bar2Visible ? 1 : 0;
        if (!creating) {
            m_layout->FolderBar(1)->hide();
            if (s.commanderStyle)
                m_layout->DestroyTree(1);
        }
        // Pane 1 is gone, so an active index left at 1 would make GetPane(-1) return null. Pane 0
        // also becomes active when the split is only turned.
        if (m_active == 1)
            m_active = 0;
    }

    m_layout->SetMode(mode);
    if (IsSplit()) {
        m_layout->Splitter()->setOrientation(mode == 1 ? Qt::Horizontal : Qt::Vertical);
        m_panes[1] = CreatePane(1);
        m_layout->Splitter()->addWidget(m_panes[1]);
        m_layout->Splitter()->setCollapsible(0, true);
        m_layout->Splitter()->setCollapsible(1, true);
        // While starting up the ratio is left to ExpectInitialSizes, which InitialUpdate calls
        // afterwards.
        if (!creating)
            m_layout->ApplyRatio();
        if (!s.oneFolderBar) {
            if (s.folderBar2) {
                // The tree must exist before LinkPane passes it to the pane, and the pane must
                // have it before its InitialUpdate opens the first folder. With one folder bar for
                // both panes the second bar is not touched here.
                m_layout->EnsureTree(1);
                m_layout->FolderBar(1)->show();
            } else {
                m_layout->FolderBar(1)->hide();
            }
        }
        LinkPane(1);
        m_panes[1]->InitialUpdate({}, keptFolder);
        emit paneCreated(1);
    }
    if (!creating) {
        setUpdatesEnabled(true);
        update();
    }
    // ActivatePane also refreshes the title and status texts. While starting up only the active
    // marks are set, as InitialUpdate activates pane 0 itself at the end.
    if (m_created)
        ActivatePane(m_active, false);
    else
        for (int i = 0; i < 2; ++i)
            if (m_panes[i])
                m_panes[i]->SetActive(i == m_active && IsSplit());
    m_menus->UpdateToolBar();
}

// ---- panes ---------------------------------------------------------------------------------

int CMainFrame::Resolve(int index) const {
    switch (index) {
    case 0:
    case 1:
        return index;
    case -1:
        return m_active;
    case -2:
        return IsSplit() ? 1 - m_active : -1;
    default:
        return -1;
    }
}

// Null for an index that does not resolve, and also for pane 1 while the window is not split;
// callers must check.
CExplorerView* CMainFrame::GetPane(int index) const {
    const int i = Resolve(index);
    return i >= 0 ? m_panes[i].data() : nullptr;
}

CExplorerCtrl* CMainFrame::GetPaneList(int index) const {
    CExplorerView* pane = GetPane(index);
    return pane ? pane->List() : nullptr;
}

CFolderCtrl* CMainFrame::GetFolderPane(int index) const {
    const int i = Resolve(index);
    if (i < 0)
        return nullptr;
    // With one folder bar both panes share tree 0, whichever index was asked for.
    return Options().oneFolderBar ? m_layout->Tree(0) : m_layout->Tree(i);
}

void CMainFrame::ActivatePane(int index, bool focusList) {
    const int i = Resolve(index);
    if (i < 0 || !m_panes[i])
        return;
    // Set before FocusList, so that the focus change it causes finds the pane already active in
    // OnFocusChanged and does not activate it again.
    m_active = i;
    // A single pane is not marked as active; the mark only tells two panes apart.
    for (int k = 0; k < 2; ++k)
        if (m_panes[k])
            m_panes[k]->SetActive(k == i && IsSplit());
    CExplorerView* pane = m_panes[i];
    SetTitleFromFolder(pane);
    CExplorerCtrl* list = pane->List();
    SetStatusTexts(list->Status()->StatusText(), list->Status()->StatusSize());
    if (focusList)
        pane->FocusList();
    m_menus->UpdateToolBar();
}

void CMainFrame::SetStatusTexts(const QString& text, const QString& size) {
    m_statusText->setText(text);
    m_statusSize->setText(size);
    if (m_bars)
        m_bars->Update();
}

// A hint covers the two labels while it is shown, so it alone is returned then. isVisibleTo asks
// whether a label would show with the status bar, so the answer does not depend on the window
// being on screen.
QString CMainFrame::ShownStatusText() const {
    const QString hint = statusBar()->currentMessage();
    if (!hint.isEmpty())
        return hint;
    QStringList parts;
    for (const QLabel* label : {m_statusText, m_statusSize})
        if (label->isVisibleTo(statusBar()) && !label->text().isEmpty())
            parts << label->text();
    return parts.join(QStringLiteral("    "));
}

// Climbs from the widget through its parents to a pane or a pane's tree. A shared tree belongs to
// neither pane, so focus in it, as on a tool bar, gives -1 and leaves the active pane alone.
int CMainFrame::PaneOfWidget(const QWidget* w) const {
    for (; w; w = w->parentWidget()) {
        for (int i = 0; i < 2; ++i) {
            if (m_panes[i] && w == m_panes[i])
                return i;
            if (!Options().oneFolderBar && m_layout->Tree(i) && w == m_layout->Tree(i) && m_panes[i])
                return i;
        }
    }
    return -1;
}

void CMainFrame::OnFocusChanged(QWidget* now) {
    const int i = PaneOfWidget(now);
    if (i >= 0 && i != m_active)
        ActivatePane(i, false);
}

void CMainFrame::OnPaneNavigated(CExplorerView* pane) {
    // Navigation in the other pane must not change the title or the tool bar.
    if (pane == GetPane(-1)) {
        SetTitleFromFolder(pane);
        m_menus->UpdateToolBar();
    }
}

void CMainFrame::SetTitleFromFolder(CExplorerView* pane) {
    if (!pane)
        return;
    QString name = pane->CurrentDisplayName();
    if (Options().titleFullPath) {
        const QString parsing = pane->CurrentPath();
        // A parsing name that starts with "::" is no readable path, so such a folder keeps its
        // display name even with the full-path option on.
        if (!parsing.isEmpty() && !parsing.startsWith(QLatin1String("::")))
            name = parsing;
    }
    setWindowTitle(name.isEmpty() ? QStringLiteral("Orvane")
                                  : PathCodec::DisplayForm(name) + QStringLiteral(" - Orvane"));
}

void CMainFrame::SetPaneFolder(int pane, const QString& folder) {
    CExplorerView* view = GetPane(pane);
    if (!view || folder.isEmpty())
        return;
    bool ok = false;
    const ns::ItemIdList id = ns::ItemIdList::FromParsingName(folder, &ok);
    // A name that cannot be parsed leaves the pane where it is, without a message.
    if (ok)
        view->Navigate(id);
}

QString CMainFrame::PaneFolder(int pane) const {
    CExplorerView* view = GetPane(pane);
    return view ? view->CurrentPath() : QString();
}

void CMainFrame::SaveLayout() {
    CSetting& s = Options();
    // isVisible is false for every bar once the window is hidden, so this has to run while it is
    // still shown.
    s.folderBar1 = m_layout->FolderBar(0)->isVisible() ? 1 : 0;
    // Without a split, or with one shared bar, the second bar's visibility says nothing about the
    // user's choice, so the stored value stays.
    if (IsSplit() && !s.oneFolderBar)
        s.folderBar2 = m_layout->FolderBar(1)->isVisible() ? 1 : 0;
    for (int i = 0; i < 2; ++i)
        if (m_panes[i])
            m_panes[i]->SaveState();
    Profile::Instance().SetBinary(kBarState, QStringLiteral("Bar"), saveState(kBarLayoutVersion));
}

// ---- command routing -----------------------------------------------------------------------

void CMainFrame::ExecuteCommand(int id) {
    m_commands.Run(id);
}

bool CMainFrame::IsCommandEnabled(int id) const {
    return m_commands.IsEnabled(id);
}

bool CMainFrame::IsCommandChecked(int id) const {
    return m_commands.IsChecked(id);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The handler can refuse the closing by returning false; without a handler the window closes.
    if (closeHandler && !closeHandler()) {
        event->ignore();
        return;
    }
    event->accept();
}

void CMainFrame::CreateSearchBars() {
    CSearchBars::Host host;
    host.activeFolder = [this] {
        CExplorerView* pane = GetPane(-1);
        return pane ? pane->CurrentFsPath() : QString();
    };
    // Panes showing a place without a file-system path are left out, so the list may be empty. Two
    // panes on one folder give it twice.
    host.paneFolders = [this] {
        QStringList folders;
        for (const QPointer<CExplorerView>& pane : m_panes)
            if (pane && !pane->CurrentFsPath().isEmpty())
                folders << pane->CurrentFsPath();
        return folders;
    };
    host.browse = [this](const QString& folder, const QString& selectPath) {
        CExplorerView* pane = GetPane(-1);
        return pane && pane->NavigateAndSelect(ns::ItemIdList::FromPath(folder), selectPath);
    };
    host.focusPane = [this] {
        if (CExplorerView* pane = GetPane(-1))
            pane->FocusList();
    };
    m_search = new CSearchBars(SearchBar(), WorkBar(), host, this);
}

// ---- command targets and dialogs -------------------------------------------------------------

IListCommandTarget* CMainFrame::FocusedCommandTarget() const {
    // The nearest ancestor of the focused widget that implements the interface wins. The climb
    // stops at the frame, so the result is null when the focus is on a part of the window that
    // takes no list commands.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w == this)
            break;
        if (auto* target = dynamic_cast<IListCommandTarget*>(w))
            return target;
    }
    return nullptr;
}

void CMainFrame::GoPath(CExplorerView* pane) {
    if (!pane)
        return;
    const bool opened = CGoPathDlg::Ask(this, [pane](const QString& text) {
        // Read as the address bar reads a location; a file opens its folder with the file selected.
        const std::optional<CGoPathDlg::Target> target = CGoPathDlg::Resolve(text, pane->CurrentId());
        // Reached both when the text names nothing and when the pane cannot go there. Blank text
        // also gives false, but without a message.
        if (!target || !pane->NavigateAndSelect(target->folder, target->selectPath)) {
            if (!text.trimmed().isEmpty())
                CExplorerView::TellInaccessible(PathCodec::DisplayForm(text));
            return false;
        }
        return true;
    });
    // The focus goes to the list only after the dialog has succeeded; otherwise the pane is left
    // as it was.
    if (opened)
        pane->FocusList();
}
