#include "CMainFrame.h"

#include "CExplorerView.h"
#include "CFrameBars.h"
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
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/Profile.h"
#include "platform/Trash.h"
#include "platform/Volumes.h"
#include "settings/COption.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <cmath>
#include <optional>

namespace {

CMainFrame* g_frame = nullptr;

const QString kBarState = QStringLiteral("BarState");

CSetting& Options() {
    return COption::Current().Setting();
}

} // namespace

// The pane splitter: reports resizes so the frame can keep its ratio or the first pane's width.
class CMainFrame::CPaneSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;
    std::function<void(const QList<int>&)> onResized;

protected:
    void resizeEvent(QResizeEvent* event) override {
        const QList<int> before = sizes();
        QSplitter::resizeEvent(event);
        if (onResized)
            onResized(before);
    }
};

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    g_frame = this;
    CExplorerListView::EnsureIconTheme();
    setObjectName(QStringLiteral("OrvaneMainFrame"));
    setWindowTitle(QStringLiteral("Orvane"));
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks |
                   QMainWindow::AllowTabbedDocks);

    auto* splitter = new CPaneSplitter(Qt::Horizontal, this);
    splitter->onResized = [this](const QList<int>& before) { OnSplitterResized(before); };
    m_splitter = splitter;
    m_splitter->setObjectName(QStringLiteral("paneArea"));
    m_splitter->setChildrenCollapsible(true);
    m_splitter->setHandleWidth(4);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this](int, int) {
        const QList<int> s = m_splitter->sizes();
        if (s.size() < 2)
            return;
        const int total = s[0] + s[1];
        const double ratio = total > 0 ? double(s[0]) / total : 0.5;
        if (m_splitMode == 1)
            SetSplitRatio(ratio, -1, s[0], -1);
        else if (m_splitMode == 2)
            SetSplitRatio(-1, ratio, -1, s[0]);
        ApplySyncHorz();
    });
    setCentralWidget(m_splitter);

    CreateFolderBars();
    m_accel = accel::Load(accel::FilePath());
    m_bars = new CFrameBars(this);
    BuildCommands();
    BuildMenus();
    BuildToolBar();
    // Panes 0 and 1 of the status bar: the active list's texts. They are ordinary status-bar
    // widgets, so that a hint (a menu entry's tip) covers them only while it is shown.
    m_statusText = new QLabel(QStringLiteral("준비"));
    m_statusText->setObjectName(QStringLiteral("statusText"));
    m_statusText->setMinimumWidth(1);
    m_statusSize = new QLabel;
    m_statusSize->setObjectName(QStringLiteral("statusSize"));
    m_statusSize->setMinimumWidth(70);
    m_statusSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addWidget(m_statusText, 1);
    statusBar()->addWidget(m_statusSize);

    m_panes[0] = CreatePane(0);
    m_splitter->addWidget(m_panes[0]);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    qApp->installEventFilter(this);
    resize(1024, 700);
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
    // The children are destroyed after this body, when the frame is no longer a CMainFrame: the
    // focus moves and the docks are hidden on the way. Nothing of theirs may call back into the
    // frame then, so every signal connected to it and every callback that holds it is cut here.
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    static_cast<CPaneSplitter*>(m_splitter)->onResized = nullptr;
    for (const QPointer<CFolderCtrl>& tree : m_trees)
        if (tree)
            tree->SetTargetList({});
    closeHandler = nullptr;
    commandLineFolder = nullptr;
    if (g_frame == this)
        g_frame = nullptr;
}

CMainFrame* CMainFrame::Instance() {
    return g_frame;
}

// ---- creation ------------------------------------------------------------------------------

void CMainFrame::CreateFolderBars() {
    struct DockInfo {
        const char* name;
        const char* title;
        Qt::DockWidgetArea area;
        QSize size;
    };
    const DockInfo infos[4] = {{"FolderBar1", "폴더창 #1", Qt::LeftDockWidgetArea, {200, 200}},
                               {"FolderBar2", "폴더창 #2", Qt::RightDockWidgetArea, {200, 200}},
                               {"SearchBar", "검색창", Qt::RightDockWidgetArea, {210, 200}},
                               {"WorkBar", "작업창", Qt::BottomDockWidgetArea, {200, 150}}};
    QDockWidget* docks[4];
    for (int i = 0; i < 4; ++i) {
        auto* dock = new QDockWidget(QString::fromUtf8(infos[i].title), this);
        dock->setObjectName(QLatin1String(infos[i].name));
        dock->setAllowedAreas(Qt::AllDockWidgetAreas);
        if (i >= 2) {
            // The search pane and the work pane get their contents with the search.
            auto* empty = new QWidget(dock);
            empty->setMinimumSize(infos[i].size / 2);
            dock->setWidget(empty);
        }
        addDockWidget(infos[i].area, dock);
        resizeDocks(
            {dock},
            {infos[i].area == Qt::BottomDockWidgetArea ? infos[i].size.height() : infos[i].size.width()},
            infos[i].area == Qt::BottomDockWidgetArea ? Qt::Vertical : Qt::Horizontal);
        dock->hide();
        docks[i] = dock;
    }
    m_folderBar[0] = docks[0];
    m_folderBar[1] = docks[1];
    m_searchBar = docks[2];
    m_workBar = docks[3];
    for (int bar = 0; bar < 2; ++bar) {
        EnsureTree(bar);
        connect(m_folderBar[bar], &QDockWidget::visibilityChanged, this, [this, bar](bool visible) {
            // A hidden folder bar gives up its tree with "Commander Style"; it is built anew when
            // the bar is shown again.
            if (!m_created)
                return;
            if (!visible && Options().commanderStyle && m_folderBar[bar]->isHidden())
                DestroyTree(bar);
            else if (visible && !m_trees[bar]) {
                EnsureTree(bar);
                LinkPane(0);
                LinkPane(1);
            }
        });
        m_folderBar[bar]->installEventFilter(this);
    }
}

void CMainFrame::EnsureTree(int bar) {
    if (m_trees[bar])
        return;
    auto* tree = new CFolderCtrl(bar, m_folderBar[bar]);
    tree->SetTargetList([this, bar]() -> CExplorerCtrl* {
        return Options().oneFolderBar ? GetPaneList(-1) : GetPaneList(bar);
    });
    m_folderBar[bar]->setWidget(tree);
    m_trees[bar] = tree;
}

void CMainFrame::DestroyTree(int bar) {
    if (!m_trees[bar])
        return;
    auto* placeholder = new QWidget(m_folderBar[bar]);
    m_folderBar[bar]->setWidget(placeholder);
    delete m_trees[bar];
    m_trees[bar] = nullptr;
    LinkPane(0);
    LinkPane(1);
}

CExplorerView* CMainFrame::CreatePane(int index) {
    auto* pane = new CExplorerView(index);
    connect(pane, &CExplorerView::navigated, this, [this, pane] { OnPaneNavigated(pane); });
    connect(pane, &CExplorerView::statusChanged, this,
            [this, pane](const QString& text, const QString& size) {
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
    const bool follow = !o.oneFolderBar || o.oneFolderBarLinkage;
    pane->SetFolderCtrl(GetFolderPane(index), follow);
}

void CMainFrame::InitialUpdate() {
    const CSetting& o = Options();
    // The bar layout of the last run; then folder pane #1 by "FolderBar #1" and the others hidden.
    const QByteArray state = Profile::Instance().GetBinary(kBarState, QStringLiteral("Bar"));
    if (!state.isEmpty())
        restoreState(state);
    m_bars->AfterRestore();
    m_folderBar[0]->setVisible(o.folderBar1 != 0);
    m_folderBar[1]->hide();
    m_searchBar->hide();
    m_workBar->hide();
    if (o.commanderStyle && !o.folderBar1)
        DestroyTree(0);
    if (o.commanderStyle)
        DestroyTree(1);

    LinkPane(0);
    m_panes[0]->InitialUpdate(commandLineFolder);
    int mode = o.splitView;
    if (mode < 0 || mode > 3)
        mode = 0;
    m_created = false;
    m_splitMode = -1;
    SetSplitMode(mode);
    m_created = true;
    m_initialSizesPending = IsSplit();
    ActivatePane(0, true);
}

// ---- split modes ---------------------------------------------------------------------------

void CMainFrame::SetSplitMode(int mode) {
    if (mode < 0 || mode > 3)
        mode = 0;
    if (mode == m_splitMode)
        return;
    CSetting& s = Options();
    const bool creating = !m_created;
    const bool bar2Visible = m_folderBar[1]->isVisible();
    if (!creating)
        setUpdatesEnabled(false);

    const bool wasSplit = IsSplit();
    // Turning the split from side by side to stacked (or back) keeps pane #2's folder; only a
    // pane that starts anew follows its start-folder rules.
    std::optional<ns::ItemIdList> keptFolder;
    if (wasSplit) {
        if (m_panes[1]) {
            if ((mode == 1 || mode == 2) && m_panes[1]->List()->Loaded())
                keptFolder = m_panes[1]->CurrentId();
            m_panes[1]->SaveState();
            delete m_panes[1];
            m_panes[1] = nullptr;
        }
        s.folderBar2 = bar2Visible ? 1 : 0;
        if (!creating) {
            m_folderBar[1]->hide();
            if (s.commanderStyle)
                DestroyTree(1);
        }
        if (m_active == 1)
            m_active = 0;
    }

    m_splitMode = mode;
    if (IsSplit()) {
        m_splitter->setOrientation(mode == 1 ? Qt::Horizontal : Qt::Vertical);
        m_panes[1] = CreatePane(1);
        m_splitter->addWidget(m_panes[1]);
        m_splitter->setCollapsible(0, true);
        m_splitter->setCollapsible(1, true);
        if (!creating)
            ApplyRatio();
        if (!s.oneFolderBar) {
            if (s.folderBar2) {
                EnsureTree(1);
                m_folderBar[1]->show();
            } else {
                m_folderBar[1]->hide();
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
    if (m_created)
        ActivatePane(m_active, false);
    else
        for (int i = 0; i < 2; ++i)
            if (m_panes[i])
                m_panes[i]->SetActive(i == m_active && IsSplit());
    UpdateToolBar();
}

void CMainFrame::ApplyRatio() {
    if (!IsSplit() || !m_panes[1])
        return;
    const CSetting& s = Options();
    const bool horizontal = m_splitMode == 1;
    const int extent = horizontal ? m_splitter->width() : m_splitter->height();
    const double ratio = horizontal ? s.splitViewHorzRatio : s.splitViewVertRatio;
    const int first = int(std::lround(extent * ratio));
    const int rest = std::max(0, extent - m_splitter->handleWidth() - first);
    m_splitter->setSizes({first, rest});
    ApplySyncHorz();
}

void CMainFrame::OnSplitterResized(const QList<int>& before) {
    if (!IsSplit() || !m_panes[1] || m_splitter->count() < 2)
        return;
    const CSetting& s = Options();
    const bool horizontal = m_splitMode == 1;
    const int extent = horizontal ? m_splitter->width() : m_splitter->height();
    if (m_initialSizesPending && extent > 0 && isVisible()) {
        m_initialSizesPending = false;
        if (!s.ratioSplitView) {
            // The first layout of a run: the divider where it was left.
            const int first = std::min(horizontal ? s.splitViewHorzSize : s.splitViewVertSize, extent);
            m_splitter->setSizes({first, std::max(0, extent - m_splitter->handleWidth() - first)});
            ApplySyncHorz();
            return;
        }
    }
    if (s.ratioSplitView) {
        ApplyRatio();
    } else if (horizontal && before.size() >= 2) {
        // The first column keeps its width.
        const int first = std::min(before[0], extent);
        m_splitter->setSizes({first, std::max(0, extent - m_splitter->handleWidth() - first)});
    } else {
        const QList<int> now = m_splitter->sizes();
        const int total = now.size() >= 2 ? now[0] + now[1] : 0;
        if (total > 0)
            Options().splitViewVertRatio = std::clamp(double(now[0]) / total, 0.01, 0.99);
    }
    ApplySyncHorz();
}

void CMainFrame::SetSplitRatio(double widthRatio, double heightRatio, int width, int height) {
    CSetting& s = Options();
    auto valid = [](double r) { return r > 0.0 && r < 1.0 ? r : 0.5; };
    if (widthRatio >= 0)
        s.splitViewHorzRatio = valid(widthRatio);
    if (heightRatio >= 0)
        s.splitViewVertRatio = valid(heightRatio);
    if (width >= 0)
        s.splitViewHorzSize = width;
    if (height >= 0)
        s.splitViewVertSize = height;
}

void CMainFrame::SplitByTenths(int tenths) {
    if (!IsSplit() || tenths < 1 || tenths > 9)
        return;
    const double ratio = tenths / 10.0;
    const bool horizontal = m_splitMode == 1;
    const int extent = horizontal ? m_splitter->width() : m_splitter->height();
    const int size = int(std::lround(ratio * extent));
    if (horizontal)
        SetSplitRatio(ratio, -1, size, -1);
    else
        SetSplitRatio(-1, ratio, -1, size);
    m_splitter->setSizes({size, std::max(0, extent - m_splitter->handleWidth() - size)});
    ApplySyncHorz();
}

void CMainFrame::ApplySyncHorz() {
    // Stacked panes with the folder panes docked one above the other in one column: folder pane
    // #1 takes pane #1's row height plus 4 pixels so that each folder pane lines up with its pane.
    const CSetting& s = Options();
    if (m_syncing || !s.splitViewSyncHorz || m_splitMode != 2 || s.oneFolderBar)
        return;
    QDockWidget* a = m_folderBar[0];
    QDockWidget* b = m_folderBar[1];
    if (!a->isVisible() || !b->isVisible() || a->isFloating() || b->isFloating() ||
        dockWidgetArea(a) != dockWidgetArea(b) || a->geometry().top() >= b->geometry().top() ||
        std::abs(a->geometry().left() - b->geometry().left()) > 2)
        return;
    const QList<int> sizes = m_splitter->sizes();
    if (sizes.size() < 2)
        return;
    m_syncing = true;
    const int first = sizes[0] + 4;
    const int rest = std::max(0, a->height() + b->height() - first);
    resizeDocks({a, b}, {first, rest}, Qt::Vertical);
    m_syncing = false;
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
    return Options().oneFolderBar ? m_trees[0].data() : m_trees[i].data();
}

void CMainFrame::ActivatePane(int index, bool focusList) {
    const int i = Resolve(index);
    if (i < 0 || !m_panes[i])
        return;
    m_active = i;
    for (int k = 0; k < 2; ++k)
        if (m_panes[k])
            m_panes[k]->SetActive(k == i && IsSplit());
    CExplorerView* pane = m_panes[i];
    SetTitleFromFolder(pane);
    CExplorerCtrl* list = pane->List();
    SetStatusTexts(list->StatusText(), list->StatusSize());
    if (focusList)
        pane->FocusList();
    UpdateToolBar();
}

void CMainFrame::SetStatusTexts(const QString& text, const QString& size) {
    m_statusText->setText(text);
    m_statusSize->setText(size);
    if (m_bars)
        m_bars->Update();
}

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

int CMainFrame::PaneOfWidget(const QWidget* w) const {
    for (; w; w = w->parentWidget()) {
        for (int i = 0; i < 2; ++i) {
            if (m_panes[i] && w == m_panes[i])
                return i;
            if (!Options().oneFolderBar && m_trees[i] && w == m_trees[i] && m_panes[i])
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
    if (pane == GetPane(-1)) {
        SetTitleFromFolder(pane);
        UpdateToolBar();
    }
}

void CMainFrame::SetTitleFromFolder(CExplorerView* pane) {
    if (!pane)
        return;
    QString name = pane->CurrentDisplayName();
    if (Options().titleFullPath) {
        const QString parsing = pane->CurrentPath();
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
    if (ok)
        view->Navigate(id);
}

QString CMainFrame::PaneFolder(int pane) const {
    CExplorerView* view = GetPane(pane);
    return view ? view->CurrentPath() : QString();
}

void CMainFrame::SaveLayout() {
    CSetting& s = Options();
    s.folderBar1 = m_folderBar[0]->isVisible() ? 1 : 0;
    if (IsSplit() && !s.oneFolderBar)
        s.folderBar2 = m_folderBar[1]->isVisible() ? 1 : 0;
    for (int i = 0; i < 2; ++i)
        if (m_panes[i])
            m_panes[i]->SaveState();
    Profile::Instance().SetBinary(kBarState, QStringLiteral("Bar"), saveState());
}

// ---- cross-pane commands -------------------------------------------------------------------

QStringList CMainFrame::SelectionOf(int pane, std::uint32_t mask) const {
    CExplorerCtrl* list = GetPaneList(pane);
    if (!list)
        return {};
    // Selected file-system items that allow the operation (mask), by their absolute paths.
    QStringList out;
    for (int row : list->GetSelectedRows(mask)) {
        const FileItem* item = list->GetItem(row);
        if (!item || !(item->item.attributes & ns::attr::FileSystem))
            continue;
        const QString path = list->ParsingPathOf(row);
        if (fs::IsAbsolute(path))
            out << path;
    }
    return out;
}

QString CMainFrame::DropFolderOf(int pane) const {
    CExplorerView* view = GetPane(pane);
    if (!view)
        return {};
    const ns::Root root = view->CurrentId().root();
    if (root != ns::Root::Fs && root != ns::Root::Documents)
        return {};
    return view->CurrentFsPath();
}

bool CMainFrame::TellRefused(const QStringList& refused) {
    if (refused.isEmpty())
        return false;
    IPrompt::Current().Ask(
        QStringLiteral("'%1' 폴더를 자기 자신이나 그 하위 폴더로 복사하거나 이동할 수 없습니다.")
            .arg(refused.join(QStringLiteral("', '"))),
        IPrompt::Ok, IPrompt::Error);
    return true;
}

void CMainFrame::RefreshFolders(const QStringList& folders) {
    // The panes see what the frame's own operation did at once; the change hub tells every
    // other list, and its later delivery finds nothing left to do here.
    for (int i = 0; i < 2; ++i) {
        CExplorerView* pane = m_panes[i];
        if (!pane)
            continue;
        const QString path = pane->CurrentFsPath();
        const bool showsTrash = pane->CurrentId().root() == ns::Root::Trash;
        bool touched = false;
        for (const QString& f : folders)
            if ((!path.isEmpty() && (f == path || fs::IsSameOrBelow(path, f))) ||
                (showsTrash && trash::IsInTrash(f)))
                touched = true;
        if (touched && pane->List())
            pane->List()->Reconcile(); // rows follow on their own; selection and scroll stay
        if (CFolderCtrl* tree = GetFolderPane(i))
            for (const QString& f : folders)
                tree->OnFolderUpdated(f);
    }
}

bool CMainFrame::Swap() {
    if (!IsSplit()) {
        IPrompt::Current().Ask(QStringLiteral("스왑 기능은 수직이나 수평으로 분할된 창에서만 지원합니다."),
                               IPrompt::Ok, IPrompt::Error);
        return false;
    }
    const ns::ItemIdList a = m_panes[0]->CurrentId();
    const ns::ItemIdList b = m_panes[1]->CurrentId();
    const bool ok1 = m_panes[0]->Navigate(b);
    const bool ok2 = m_panes[1]->Navigate(a);
    return ok1 && ok2;
}

bool CMainFrame::SamePath() {
    if (!IsSplit())
        return false;
    return GetPane(-1)->Navigate(GetPane(-2)->CurrentId());
}

bool CMainFrame::Transfer(int fromPane, int toPane, crosspane::Kind kind) {
    if (!IsSplit())
        return false;
    const int from = Resolve(fromPane), to = Resolve(toPane);
    if (from < 0 || to < 0 || from == to)
        return false;
    const QStringList sources =
        SelectionOf(from, kind == crosspane::Kind::Copy ? ns::attr::CanCopy : ns::attr::CanMove);
    const QString dest = DropFolderOf(to);
    if (sources.isEmpty() || dest.isEmpty())
        return false;
    const crosspane::Plan plan = crosspane::PlanTransfer(sources, dest);
    return StartTransfers(plan, kind);
}

bool CMainFrame::StartTransfers(const crosspane::Plan& plan, crosspane::Kind kind) {
    TellRefused(plan.refused);
    IFileOperationSink& sink = IFileOperationSink::Current();
    // The operation may end after the frame has gone (a window closed while it ran).
    auto done = [frame = QPointer<CMainFrame>(this)](const IFileOperationSink::Outcome& o) {
        if (frame)
            frame->RefreshFolders(o.changedFolders);
    };
    for (const crosspane::Transfer& t : plan.transfers) {
        if (kind == crosspane::Kind::Copy)
            sink.Copy(t.sources, t.destFolder, done);
        else
            sink.Move(t.sources, t.destFolder, done);
    }
    return !plan.transfers.empty();
}

bool CMainFrame::MutualTransfer(crosspane::Kind kind) {
    if (!IsSplit())
        return false;
    // Both selections and both folders are taken before the first operation starts.
    const std::uint32_t mask = kind == crosspane::Kind::Copy ? ns::attr::CanCopy : ns::attr::CanMove;
    const QStringList sel1 = SelectionOf(0, mask), sel2 = SelectionOf(1, mask);
    const QString f1 = DropFolderOf(0), f2 = DropFolderOf(1);
    const crosspane::Plan plan = crosspane::PlanMutual(f2.isEmpty() ? QStringList() : sel1, f1,
                                                       f1.isEmpty() ? QStringList() : sel2, f2);
    return StartTransfers(plan, kind);
}

bool CMainFrame::MutualDelete() {
    if (!IsSplit())
        return false;
    const QStringList paths =
        crosspane::PlanMutualDelete(SelectionOf(0, ns::attr::CanDelete), SelectionOf(1, ns::attr::CanDelete));
    if (paths.isEmpty())
        return false;
    const QString text =
        paths.size() == 1
            ? QStringLiteral("'%1' 항목을 휴지통으로 옮기시겠습니까?").arg(fs::FileName(paths.first()))
            : QStringLiteral("창 #1과 창 #2에서 선택한 %1개 항목을 휴지통으로 옮기시겠습니까?")
                  .arg(paths.size());
    if (IPrompt::Current().Ask(text, IPrompt::YesNo, IPrompt::Question) != IPrompt::AnswerYes)
        return false;
    IFileOperationSink::Current().Delete(
        paths, true, [frame = QPointer<CMainFrame>(this)](const IFileOperationSink::Outcome& o) {
            if (frame)
                frame->RefreshFolders(o.changedFolders);
        });
    return true;
}

bool CMainFrame::SwitchDrive(int slot) {
    return SwitchDrive(slot, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
}

bool CMainFrame::SwitchDrive(int slot, bool ctrlHeld) {
    CExplorerView* pane = GetPane(-1);
    const vol::Volume* target = vol::CVolumeTable::Instance().InSlot(slot);
    if (!pane || !target)
        return false;
    if (pane->CurrentId().IsFs()) {
        const QString path = pane->CurrentId().path();
        const QString mount = vol::CVolumeTable::Instance().RootOf(path);
        auto it = std::find_if(m_driveFolders.begin(), m_driveFolders.end(),
                               [&](const auto& e) { return e.first == mount; });
        if (it != m_driveFolders.end())
            it->second = path;
        else
            m_driveFolders.emplace_back(mount, path);
    }
    if (ctrlHeld || Options().driveSavePath) {
        const QString remembered = RememberedFolder(target->mountPoint);
        if (!remembered.isEmpty() && fs::IsDir(remembered))
            return pane->Navigate(ns::ItemIdList::FromPath(remembered));
    }
    return pane->Navigate(ns::ItemIdList::FromPath(target->mountPoint));
}

QString CMainFrame::RememberedFolder(const QString& mountPoint) const {
    for (const auto& e : m_driveFolders)
        if (e.first == mountPoint)
            return e.second;
    return {};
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

void CMainFrame::ToggleFolderBar() {
    const int bar = Options().oneFolderBar ? 0 : m_active;
    QDockWidget* dock = m_folderBar[bar];
    if (dock->isVisible()) {
        dock->hide();
        return;
    }
    EnsureTree(bar);
    LinkPane(0);
    LinkPane(1);
    dock->show();
    if (CExplorerView* pane = GetPane(-1))
        if (m_trees[bar])
            m_trees[bar]->SelectId(pane->CurrentId());
}

// ---- keys and mouse ------------------------------------------------------------------------

bool CMainFrame::IsEditor(const QWidget* w) {
    if (!w)
        return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    return false;
}

void CMainFrame::CycleFocus(bool backwards, bool ctrl) {
    CExplorerView* pane = GetPane(-1);
    if (!pane)
        return;
    const bool toOtherDirectly = IsSplit() && (Options().splitWndTabKey ? !ctrl : ctrl);
    if (toOtherDirectly) {
        ActivatePane(-2, true);
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    CFolderCtrl* tree = GetFolderPane(-1);
    std::vector<QWidget*> ring; // list, address bar, folder pane (the Shift order reverses the last two)
    ring.push_back(pane->ListView());
    QWidget* address = pane->IsBarVisible(CExplorerView::AddressBarId) ? pane->AddressBar() : nullptr;
    QWidget* treeWidget = tree && tree->isVisible() ? tree : nullptr;
    if (backwards)
        std::swap(address, treeWidget);
    if (address)
        ring.push_back(address);
    if (treeWidget)
        ring.push_back(treeWidget);
    int at = 0;
    for (size_t i = 0; i < ring.size(); ++i)
        if (focus && (focus == ring[i] || ring[i]->isAncestorOf(focus)))
            at = int(i);
    if (at + 1 < int(ring.size())) {
        QWidget* next = ring[size_t(at + 1)];
        if (next == pane->ListView())
            pane->FocusList();
        else
            next->setFocus(Qt::TabFocusReason);
        return;
    }
    if (IsSplit())
        ActivatePane(-2, true);
    else
        pane->FocusList();
}

bool CMainFrame::HandleKey(QKeyEvent* event) {
    QWidget* focus = QApplication::focusWidget();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Alt+D: the active pane's address bar.
    if (event->key() == Qt::Key_D && (mods & ~Qt::KeypadModifier) == Qt::AltModifier) {
        if (CExplorerView* pane = GetPane(-1))
            pane->FocusAddressBar();
        return true;
    }
    // The keypad + and - in a tree belong to the tree (expand or collapse all).
    if ((mods & Qt::KeypadModifier) && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus) &&
        qobject_cast<QTreeView*>(focus))
        return false;
    // Tab cycling from a pane's list, address bar or folder pane.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // The list, the address bar and the tree itself (not the tree's name editor).
        bool cycles = false;
        for (int i = 0; i < 2 && focus; ++i) {
            if (!m_panes[i])
                continue;
            CAddressBar* address = m_panes[i]->AddressBar();
            if (m_panes[i]->ListView()->isAncestorOf(focus) || focus == address ||
                address->isAncestorOf(focus))
                cycles = true;
            if (CFolderCtrl* t = GetFolderPane(i); t && focus == t)
                cycles = true;
        }
        if (!cycles)
            return false;
        CycleFocus(event->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier), mods & Qt::ControlModifier);
        return true;
    }
    // Text entry keeps every key.
    if (IsEditor(focus))
        return false;
    // Ctrl+0 ... Ctrl+9: the link items' hot keys come before the shortcut table.
    if (m_bars && m_bars->HandleKey(event))
        return true;
    // Alt+Enter: the selected items' properties.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (mods & ~Qt::KeypadModifier) == Qt::AltModifier) {
        ExecuteCommand(cmd::Properties);
        return true;
    }
    // The shortcut table, the first entry for the key in table order. A key whose command is not
    // available now is taken all the same (it does nothing), as the menu shows its entry disabled.
    const int command = accel::Translate(m_accel, *event);
    if (!command || !m_commands.Find(command))
        return false;
    if (keyCommandHook && keyCommandHook(command))
        return true;
    ExecuteCommand(command);
    return true;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != this)
            break;
        if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
            break;
        if (HandleKey(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != this || !Options().otherMouseGoButton)
            break;
        if (me->button() == Qt::BackButton || me->button() == Qt::ForwardButton) {
            ExecuteCommand(me->button() == Qt::BackButton ? cmd::GoBack : cmd::GoForward);
            return true;
        }
        break;
    }
    case QEvent::Resize:
        // The user resized folder pane #1 while the stacked panes keep in line with it.
        if (watched == m_folderBar[0] && !m_syncing && m_splitMode == 2 && Options().splitViewSyncHorz) {
            const int h = m_folderBar[0]->height();
            const int extent = m_splitter->height();
            if (extent > 0 && m_folderBar[1]->isVisible() &&
                dockWidgetArea(m_folderBar[0]) == dockWidgetArea(m_folderBar[1])) {
                m_syncing = true;
                const int first = std::clamp(h - 4, 0, extent);
                SetSplitRatio(-1, double(first) / extent, -1, first);
                m_splitter->setSizes({first, std::max(0, extent - m_splitter->handleWidth() - first)});
                m_syncing = false;
            }
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (closeHandler && !closeHandler()) {
        event->ignore();
        return;
    }
    event->accept();
}

void CMainFrame::RebuildRecentMenu() {
    for (QAction* a : m_recentActions) {
        m_fileMenu->removeAction(a);
        a->deleteLater();
    }
    m_recentActions.clear();
    CExplorerApp* app = CExplorerApp::Instance();
    const bool on = COption::Settings().recentFile != 0;
    if (!on) {
        m_recentPlaceholder->setText(QStringLiteral("최근에 실행된 파일 목록 사용 안함"));
        m_recentPlaceholder->setVisible(true);
        return;
    }
    m_recentPlaceholder->setText(QStringLiteral("최근에 실행된 파일 목록"));
    const CRecentFileListEx* list = app ? &app->RecentFiles() : nullptr;
    if (!list || list->Size() == 0) {
        m_recentPlaceholder->setVisible(true);
        return;
    }
    m_recentPlaceholder->setVisible(false);
    const QString cwd = QDir::currentPath();
    for (int i = 0; i < list->Size(); ++i) {
        auto* a = new QAction(list->MenuText(i, cwd), m_fileMenu);
        connect(a, &QAction::triggered, this, [this, i] { emit recentFileChosen(i); });
        m_fileMenu->insertAction(m_recentPlaceholder, a);
        m_recentActions.append(a);
    }
}
