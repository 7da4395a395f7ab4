#include "CMainFrame.h"

#include "CExplorerView.h"
#include "CFolderCompareRunner.h"
#include "app/CRecentFileListEx.h"
#include "app/CommandIds.h"
#include "app/IFileOperationSink.h"
#include "app/SystemFolders.h"
#include "app/ui/CExplorerApp.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/ColumnState.h"
#include "filelist/ui/CExplorerListView.h"
#include "fileops/CFileOpThread.h"
#include "fileops/CFileOpUndo.h"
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

// The built-in shortcut table for the commands that exist so far (the full, user-editable table
// comes with the shortcut settings). The first entry of a command is the one menus show.
struct KeyBinding {
    int key;
    Qt::KeyboardModifiers modifiers;
    int command;
    QChar character; // a character entry matches the typed text instead of the key
};

const KeyBinding kKeys[] = {
    {Qt::Key_Left, Qt::AltModifier, cmd::GoBack, {}},
    {Qt::Key_Right, Qt::AltModifier, cmd::GoForward, {}},
    {Qt::Key_Backspace, Qt::NoModifier, cmd::GoUp, {}},
    {0, Qt::NoModifier, cmd::GoUp, u'.'},
    {0, Qt::NoModifier, cmd::GoRoot, u'\\'},
    {Qt::Key_Up, Qt::AltModifier, cmd::GoPrevSibling, {}},
    {Qt::Key_Down, Qt::AltModifier, cmd::GoNextSibling, {}},
    {Qt::Key_F5, Qt::NoModifier, cmd::ViewRefresh, {}},
    {Qt::Key_F4, Qt::NoModifier, cmd::ViewAddressDropDown, {}},
    {Qt::Key_D, Qt::ControlModifier, cmd::ViewFolderPane, {}},
    {Qt::Key_F6, Qt::NoModifier, cmd::NextPane, {}},
    {Qt::Key_W, Qt::ControlModifier, cmd::Swap, {}},
    {Qt::Key_C, Qt::ControlModifier, cmd::Copy, {}},
    {Qt::Key_Insert, Qt::ControlModifier, cmd::Copy, {}},
    {Qt::Key_X, Qt::ControlModifier, cmd::Cut, {}},
    {Qt::Key_V, Qt::ControlModifier, cmd::Paste, {}},
    {Qt::Key_C, Qt::ShiftModifier | Qt::AltModifier, cmd::CopyDeveloperPath, {}},
    {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, cmd::CopyName, {}},
    {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, cmd::CopyPath, {}},
    {Qt::Key_A, Qt::ControlModifier, cmd::SelectAll, {}},
    {Qt::Key_Asterisk, Qt::NoModifier, cmd::SelectSameKind, {}},
    {Qt::Key_Z, Qt::ControlModifier, cmd::Undo, {}},
    {Qt::Key_Delete, Qt::NoModifier, cmd::Delete, {}},
    {Qt::Key_Delete, Qt::ShiftModifier, cmd::Delete, {}},
    {Qt::Key_F11, Qt::NoModifier, cmd::NewFolder, {}},
    {Qt::Key_F12, Qt::NoModifier, cmd::NewTextFile, {}},
    {Qt::Key_F2, Qt::NoModifier, cmd::Rename, {}},
    {Qt::Key_F2, Qt::ControlModifier, cmd::Rename, {}},
    {Qt::Key_F2, Qt::ShiftModifier, cmd::Rename, {}},
    {Qt::Key_Return, Qt::AltModifier, cmd::Properties, {}},
    {Qt::Key_R, Qt::ControlModifier, cmd::EmptyTrash, {}},
    {Qt::Key_Enter, Qt::AltModifier, cmd::Properties, {}},
};

// The file menu and edit menu commands that act on the rows of the active list (or on the
// selected folder of a focused tree).
const std::pair<int, ListCommand> kListCommands[] = {
    {cmd::NewFolder, ListCommand::NewFolder},
    {cmd::NewTextFile, ListCommand::NewTextFile},
    {cmd::CreateShortcut, ListCommand::CreateShortcut},
    {cmd::Delete, ListCommand::Delete},
    {cmd::Rename, ListCommand::Rename},
    {cmd::Duplicate, ListCommand::Duplicate},
    {cmd::Properties, ListCommand::Properties},
    {cmd::CopyName, ListCommand::CopyName},
    {cmd::CopyPath, ListCommand::CopyPath},
    {cmd::CopyDeveloperPath, ListCommand::CopyDeveloperPath},
    {cmd::Cut, ListCommand::Cut},
    {cmd::Copy, ListCommand::Copy},
    {cmd::Paste, ListCommand::Paste},
    {cmd::PasteAsCopy, ListCommand::PasteAsCopy},
    {cmd::PasteShortcut, ListCommand::PasteShortcut},
    {cmd::MoveToFolder, ListCommand::MoveToFolder},
    {cmd::CopyToFolder, ListCommand::CopyToFolder},
    {cmd::SelectSameKind, ListCommand::SelectSameKind},
    {cmd::SelectAll, ListCommand::SelectAll},
    {cmd::SelectNone, ListCommand::SelectNone},
    {cmd::InvertSelection, ListCommand::InvertSelection},
    {cmd::SendMail, ListCommand::SendMail},
};

std::optional<ListCommand> ListCommandOf(int id) {
    for (const auto& [command, list] : kListCommands)
        if (command == id)
            return list;
    return std::nullopt;
}

QIcon Themed(const char* name, QStyle::StandardPixmap fallback) {
    QIcon icon = QIcon::fromTheme(QLatin1String(name));
    if (icon.isNull()) // themes that carry only the monochrome form of an action icon
        icon = QIcon::fromTheme(QLatin1String(name) + QStringLiteral("-symbolic"));
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

// The pane layouts of the split commands, drawn in the manner of the theme's monochrome action
// icons: a window outline, and for a split its divider, the second pane shaded. Themes have no
// common names for all three, and unrelated symbols would say nothing.
QIcon PaneLayoutIcon(int mode) {
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    QColor shade = ink;
    shade.setAlphaF(0.3);
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal pen = std::max<qreal>(1.5, size / 12.0);
        const QRectF frame =
            QRectF(0, 0, size, size).adjusted(pen, pen + size / 8.0, -pen, -pen - size / 8.0);
        const QPointF mid = frame.center();
        if (mode == 1)
            p.fillRect(QRectF(mid.x(), frame.top(), frame.width() / 2, frame.height()), shade);
        else if (mode == 2)
            p.fillRect(QRectF(frame.left(), mid.y(), frame.width(), frame.height() / 2), shade);
        p.setPen(QPen(ink, pen));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, pen, pen);
        if (mode == 1)
            p.drawLine(QPointF(mid.x(), frame.top()), QPointF(mid.x(), frame.bottom()));
        else if (mode == 2)
            p.drawLine(QPointF(frame.left(), mid.y()), QPointF(frame.right(), mid.y()));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// Rename: the theme's own icon for it, else its text-insertion icon, else a drawn text field
// with a caret.
QIcon RenameIcon() {
    for (const char* name : {"edit-rename", "edit-rename-symbolic", "insert-text", "insert-text-symbolic"}) {
        const QIcon icon = QIcon::fromTheme(QLatin1String(name));
        if (!icon.isNull())
            return icon;
    }
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal pen = std::max<qreal>(1.5, size / 12.0);
        const QRectF field(pen, size * 0.3, size - 2 * pen, size * 0.4);
        p.setPen(QPen(ink, pen));
        p.drawRoundedRect(field, pen, pen);
        const qreal x = field.left() + field.width() * 0.6;
        p.drawLine(QPointF(x, size * 0.15), QPointF(x, size * 0.85));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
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
        if (touched)
            pane->Refresh();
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
    TellRefused(plan.refused);
    IFileOperationSink& sink = IFileOperationSink::Current();
    auto done = [this](const IFileOperationSink::Outcome& o) { RefreshFolders(o.changedFolders); };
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
    TellRefused(plan.refused);
    IFileOperationSink& sink = IFileOperationSink::Current();
    auto done = [this](const IFileOperationSink::Outcome& o) { RefreshFolders(o.changedFolders); };
    for (const crosspane::Transfer& t : plan.transfers) {
        if (kind == crosspane::Kind::Copy)
            sink.Copy(t.sources, t.destFolder, done);
        else
            sink.Move(t.sources, t.destFolder, done);
    }
    return !plan.transfers.empty();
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
        paths, true, [this](const IFileOperationSink::Outcome& o) { RefreshFolders(o.changedFolders); });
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
    if (!IsCommandEnabled(id))
        return;
    CExplorerView* pane = GetPane(-1);
    if (id >= cmd::GoBackMenuFirst && id < cmd::GoBackMenuFirst + 10) {
        pane->GoBack(id - cmd::GoBackMenuFirst);
        return;
    }
    if (id >= cmd::GoForwardMenuFirst && id < cmd::GoForwardMenuFirst + 10) {
        pane->GoForward(id - cmd::GoForwardMenuFirst);
        return;
    }
    if (id >= cmd::GoUpMenuFirst && id < cmd::GoUpMenuFirst + 10) {
        pane->GoUpMenu(id - cmd::GoUpMenuFirst);
        return;
    }
    if (const int sys = sysfolder::IndexOfCommand(id); sys >= 0) {
        pane->GoSystemFolder(sys);
        return;
    }
    if (id >= cmd::SplitRatioFirst && id < cmd::SplitRatioFirst + 9) {
        SplitByTenths(id - cmd::SplitRatioFirst + 1);
        return;
    }
    if (id >= cmd::DriveFirst && id <= cmd::DriveLast) {
        SwitchDrive(id - cmd::DriveFirst);
        return;
    }
    if (const std::optional<ListCommand> list = ListCommandOf(id)) {
        // A focused folder tree takes the commands it has for its selected folder.
        if (auto* tree = qobject_cast<CFolderCtrl*>(QApplication::focusWidget());
            tree && tree->HasCommand(*list))
            tree->Execute(*list);
        else
            pane->ListView()->Execute(*list);
        return;
    }
    if (id == cmd::Undo) {
        CFileOpUndo::Instance().Undo();
        return;
    }
    CSetting& s = Options();
    switch (id) {
    case cmd::GoBack:
        pane->GoBack();
        break;
    case cmd::GoForward:
        pane->GoForward();
        break;
    case cmd::GoUp:
        pane->GoUp();
        break;
    case cmd::GoRoot:
        pane->GoRoot();
        break;
    case cmd::GoPrevSibling:
    case cmd::GoNextSibling:
        pane->GoSibling(id == cmd::GoNextSibling);
        break;
    case cmd::GoProgramFolder:
        pane->GoProgramFolder();
        break;
    case cmd::ViewRefresh:
        pane->Refresh();
        break;
    case cmd::EmptyTrash:
        trashui::EmptyTrash(this);
        break;
    case cmd::ViewAddressBar:
        pane->SetBarVisible(CExplorerView::AddressBarId, !pane->IsBarVisible(CExplorerView::AddressBarId));
        break;
    case cmd::ViewActivateBar:
        pane->SetBarVisible(CExplorerView::ActivateBarId, !pane->IsBarVisible(CExplorerView::ActivateBarId));
        break;
    case cmd::ViewAddressDropDown:
        if (!pane->AddressBar()->isAncestorOf(QApplication::focusWidget()) &&
            QApplication::focusWidget() != pane->AddressBar()) {
            pane->FocusAddressBar();
            pane->AddressBar()->showPopup();
        }
        break;
    case cmd::ViewFolderPane:
        ToggleFolderBar();
        break;
    case cmd::ViewLargeIcons:
        pane->List()->SetViewStyle(viewstyle::LargeIcons);
        break;
    case cmd::ViewSmallIcons:
        pane->List()->SetViewStyle(viewstyle::SmallIcons);
        break;
    case cmd::ViewList:
        pane->List()->SetViewStyle(viewstyle::List);
        break;
    case cmd::ViewDetails:
        pane->List()->SetViewStyle(viewstyle::Details);
        break;
    case cmd::ViewThumbnails:
        pane->List()->SetViewStyle(viewstyle::Thumbnails);
        break;
    case cmd::NextPane:
        if (IsSplit())
            ActivatePane(-2, true);
        break;
    case cmd::SplitSingle:
        SetSplitMode(0);
        break;
    case cmd::SplitVertical:
        SetSplitMode(1);
        break;
    case cmd::SplitHorizontal:
        SetSplitMode(2);
        break;
    case cmd::SplitEqual:
        SplitByTenths(5);
        break;
    case cmd::SplitSyncHorz:
        s.splitViewSyncHorz = s.splitViewSyncHorz ? 0 : 1;
        ApplySyncHorz();
        break;
    case cmd::Swap:
        Swap();
        break;
    case cmd::SamePath:
        SamePath();
        break;
    case cmd::CopyToOther:
        Transfer(-1, -2, crosspane::Kind::Copy);
        break;
    case cmd::MoveToOther:
        Transfer(-1, -2, crosspane::Kind::Move);
        break;
    case cmd::CopyToPane1:
        Transfer(1, 0, crosspane::Kind::Copy);
        break;
    case cmd::MoveToPane1:
        Transfer(1, 0, crosspane::Kind::Move);
        break;
    case cmd::CopyToPane2:
        Transfer(0, 1, crosspane::Kind::Copy);
        break;
    case cmd::MoveToPane2:
        Transfer(0, 1, crosspane::Kind::Move);
        break;
    case cmd::MutualCopy:
        MutualTransfer(crosspane::Kind::Copy);
        break;
    case cmd::MutualMove:
        MutualTransfer(crosspane::Kind::Move);
        break;
    case cmd::MutualDelete:
        MutualDelete();
        break;
    case cmd::CompareFolders:
        CFolderCompareRunner::Start(this);
        break;
    default:
        break;
    }
}

bool CMainFrame::IsCommandEnabled(int id) const {
    CExplorerView* pane = GetPane(-1);
    if (!pane)
        return false;
    if (id >= cmd::GoBackMenuFirst && id < cmd::GoBackMenuFirst + 10)
        return int(pane->History().BackList().size()) > id - cmd::GoBackMenuFirst;
    if (id >= cmd::GoForwardMenuFirst && id < cmd::GoForwardMenuFirst + 10)
        return int(pane->History().ForwardList().size()) > id - cmd::GoForwardMenuFirst;
    if (id >= cmd::GoUpMenuFirst && id < cmd::GoUpMenuFirst + 10)
        return int(CNavigationHistory::UpMenu(pane->CurrentId()).size()) > id - cmd::GoUpMenuFirst;
    if (const int sys = sysfolder::IndexOfCommand(id); sys >= 0)
        return sysfolder::Folder(sys).has_value();
    if (id >= cmd::SplitRatioFirst && id < cmd::SplitRatioFirst + 9)
        return IsSplit();
    if (id >= cmd::DriveFirst && id <= cmd::DriveLast)
        return vol::CVolumeTable::Instance().InSlot(id - cmd::DriveFirst) != nullptr;
    if (const std::optional<ListCommand> list = ListCommandOf(id)) {
        if (auto* tree = qobject_cast<CFolderCtrl*>(QApplication::focusWidget());
            tree && tree->HasCommand(*list))
            return tree->CanExecute(*list);
        return pane->ListView()->CanExecute(*list);
    }
    if (id == cmd::Undo)
        return CFileOpUndo::Instance().CanUndo();
    auto canTransfer = [this](int from, int to, std::uint32_t mask) {
        return IsSplit() && !SelectionOf(from, mask).isEmpty() && !DropFolderOf(to).isEmpty();
    };
    switch (id) {
    case cmd::GoBack:
        return pane->CanGoBack();
    case cmd::GoForward:
        return pane->CanGoForward();
    case cmd::GoUp:
        return pane->CanGoUp();
    case cmd::GoRoot:
        return pane->CanGoRoot();
    case cmd::GoPrevSibling:
    case cmd::GoNextSibling:
        return pane->CanGoUp();
    case cmd::GoProgramFolder:
    case cmd::EmptyTrash:
    case cmd::ViewRefresh:
    case cmd::ViewAddressBar:
    case cmd::ViewActivateBar:
    case cmd::ViewFolderPane:
    case cmd::ViewLargeIcons:
    case cmd::ViewSmallIcons:
    case cmd::ViewList:
    case cmd::ViewDetails:
    case cmd::ViewThumbnails:
    case cmd::SplitSingle:
    case cmd::SplitVertical:
    case cmd::SplitHorizontal:
    case cmd::Swap:
    case cmd::NextPane:
        return true;
    case cmd::ViewAddressDropDown:
        return pane->IsBarVisible(CExplorerView::AddressBarId);
    case cmd::SplitEqual:
    case cmd::SamePath:
        return IsSplit();
    case cmd::SplitSyncHorz:
        return true;
    case cmd::CopyToOther:
        return canTransfer(-1, -2, ns::attr::CanCopy);
    case cmd::MoveToOther:
        return canTransfer(-1, -2, ns::attr::CanMove);
    case cmd::CopyToPane1:
        return canTransfer(1, 0, ns::attr::CanCopy);
    case cmd::MoveToPane1:
        return canTransfer(1, 0, ns::attr::CanMove);
    case cmd::CopyToPane2:
        return canTransfer(0, 1, ns::attr::CanCopy);
    case cmd::MoveToPane2:
        return canTransfer(0, 1, ns::attr::CanMove);
    case cmd::MutualCopy:
        return canTransfer(0, 1, ns::attr::CanCopy) || canTransfer(1, 0, ns::attr::CanCopy);
    case cmd::MutualMove:
        return canTransfer(0, 1, ns::attr::CanMove) || canTransfer(1, 0, ns::attr::CanMove);
    case cmd::MutualDelete:
        return IsSplit() && (!SelectionOf(0, ns::attr::CanDelete).isEmpty() ||
                             !SelectionOf(1, ns::attr::CanDelete).isEmpty());
    case cmd::CompareFolders:
        return CFolderCompareRunner::CanStart(*this);
    default:
        return false;
    }
}

bool CMainFrame::IsCommandChecked(int id) const {
    CExplorerView* pane = GetPane(-1);
    switch (id) {
    case cmd::SplitSingle:
        return !IsSplit();
    case cmd::SplitVertical:
        return m_splitMode == 1;
    case cmd::SplitHorizontal:
        return m_splitMode == 2;
    case cmd::SplitSyncHorz:
        return Options().splitViewSyncHorz != 0;
    case cmd::ViewAddressBar:
        return pane && pane->IsBarVisible(CExplorerView::AddressBarId);
    case cmd::ViewActivateBar:
        return pane && pane->IsBarVisible(CExplorerView::ActivateBarId);
    case cmd::ViewFolderPane: {
        const int bar = Options().oneFolderBar ? 0 : m_active;
        return m_folderBar[bar]->isVisible();
    }
    case cmd::ViewLargeIcons:
        return pane && pane->List()->ViewStyle() == viewstyle::LargeIcons;
    case cmd::ViewSmallIcons:
        return pane && pane->List()->ViewStyle() == viewstyle::SmallIcons;
    case cmd::ViewList:
        return pane && pane->List()->ViewStyle() == viewstyle::List;
    case cmd::ViewDetails:
        return pane && pane->List()->ViewStyle() == viewstyle::Details;
    case cmd::ViewThumbnails:
        return pane && pane->List()->ViewStyle() == viewstyle::Thumbnails;
    default:
        return false;
    }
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

QString CMainFrame::ShortcutText(int id) {
    for (const KeyBinding& k : kKeys) {
        if (k.command != id)
            continue;
        if (!k.character.isNull())
            return QString(k.character);
        return QKeySequence(int(k.modifiers) | k.key).toString(QKeySequence::NativeText);
    }
    return {};
}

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

int CMainFrame::LookupKey(const QKeyEvent* event) const {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    for (const KeyBinding& k : kKeys) {
        if (!k.character.isNull()) {
            if (!(mods & (Qt::ControlModifier | Qt::AltModifier)) && event->text() == QString(k.character))
                return k.command;
            continue;
        }
        if (event->key() == k.key && mods == k.modifiers)
            return k.command;
    }
    return 0;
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
    const int command = LookupKey(event);
    if (!command)
        return false;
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

// ---- menus and tool bar --------------------------------------------------------------------

QAction* CMainFrame::AddDisabled(QMenu* menu, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setEnabled(false);
    return a;
}

QAction* CMainFrame::AddCommand(QMenu* menu, const QString& text, int id, bool checkable) {
    const QString shortcut = ShortcutText(id);
    QAction* a = menu->addAction(shortcut.isEmpty() ? text : text + u'\t' + shortcut);
    a->setData(id);
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    m_commandActions.append(a);
    return a;
}

void CMainFrame::UpdateMenu(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            UpdateMenu(a->menu());
            continue;
        }
        bool ok = false;
        const int id = a->data().toInt(&ok);
        if (!ok || id == 0)
            continue;
        a->setEnabled(IsCommandEnabled(id));
        if (a->isCheckable())
            a->setChecked(IsCommandChecked(id));
    }
}

void CMainFrame::BuildMenus() {
    QMenuBar* bar = menuBar();

    // File
    m_fileMenu = bar->addMenu(QStringLiteral("파일(&F)"));
    QMenu* newMenu = m_fileMenu->addMenu(QStringLiteral("새로 만들기(&N)"));
    AddCommand(newMenu, QStringLiteral("폴더(&F)"), cmd::NewFolder);
    AddCommand(newMenu, QStringLiteral("텍스트 파일(&T)"), cmd::NewTextFile);
    AddDisabled(newMenu, QStringLiteral("바로 가기(&S)..."));
    AddDisabled(newMenu, QStringLiteral("일괄적 새로 만들기(&R)..."));
    m_fileMenu->addSeparator();
    AddCommand(m_fileMenu, QStringLiteral("바로 가기 만들기(&S)"), cmd::CreateShortcut);
    AddCommand(m_fileMenu, QStringLiteral("사본 만들기(&U)"), cmd::Duplicate);
    AddCommand(m_fileMenu, QStringLiteral("삭제(&D)"), cmd::Delete);
    AddCommand(m_fileMenu, QStringLiteral("이름 바꾸기(&M)..."), cmd::Rename);
    AddDisabled(m_fileMenu, QStringLiteral("속성/날짜 바꾸기(&A)..."));
    AddCommand(m_fileMenu, QStringLiteral("등록 정보(&R)..."), cmd::Properties);
    AddDisabled(m_fileMenu, QStringLiteral("파라미터 실행(&R)"));
    m_fileMenu->addSeparator();
    AddDisabled(m_fileMenu, QStringLiteral("이미지 포멧 바꾸기(&G)..."));
    AddDisabled(m_fileMenu, QStringLiteral("CRC Checksum 생성(&C)..."));
    AddDisabled(m_fileMenu, QStringLiteral("CRC Checksum 검사(&K)..."));
    m_fileMenu->addSeparator();
    AddDisabled(m_fileMenu, QStringLiteral("파일 목록을 텍스트 문서로 만들기(&T)..."));
    AddDisabled(m_fileMenu, QStringLiteral("텍스트 문서 합치기(&J)..."));
    AddCommand(m_fileMenu, QStringLiteral("파일 첨부하여 메일 보내기(&M)..."), cmd::SendMail);
    m_fileMenu->addSeparator();
    for (const char* t : {"인쇄(&P)...", "인쇄 미리 보기(&V)", "인쇄 설정(&R)..."})
        AddDisabled(m_fileMenu, QString::fromUtf8(t));
    m_fileMenu->addSeparator();
    m_recentPlaceholder = AddDisabled(m_fileMenu, QStringLiteral("최근에 실행된 파일 목록"));
    m_fileMenu->addSeparator();
    connect(m_fileMenu->addAction(QStringLiteral("트레이로 최소화(&T)")), &QAction::triggered, this,
            &CMainFrame::minimizeToTrayRequested);
    connect(m_fileMenu->addAction(QStringLiteral("닫기(&C)")), &QAction::triggered, this, &QWidget::close);
    connect(m_fileMenu, &QMenu::aboutToShow, this, &CMainFrame::RebuildRecentMenu);

    // Edit
    QMenu* edit = bar->addMenu(QStringLiteral("편집(&E)"));
    m_undoAction = AddCommand(edit, QStringLiteral("실행 취소(&U)"), cmd::Undo);
    edit->addSeparator();
    const std::pair<const char*, int> editEntries[] = {
        {"잘라내기(&T)", cmd::Cut},
        {"복사(&C)", cmd::Copy},
        {"이름 복사(&N)", cmd::CopyName},
        {"경로명 복사(&T)", cmd::CopyPath},
        {"개발자 경로명 복사(&D)", cmd::CopyDeveloperPath},
        {"붙여넣기(&P)", cmd::Paste},
        {"사본 붙여넣기(&Y)", cmd::PasteAsCopy},
        {"바로 가기 붙여넣기(&S)", cmd::PasteShortcut},
        {nullptr, 0},
        {"폴더에 이동(&M)...", cmd::MoveToFolder},
        {"폴더에 복사(&V)...", cmd::CopyToFolder},
        {nullptr, 0},
        {"이름으로 선택(&N)", 0},
        {"이름으로 해제(&Q)", 0},
        {"같은 종류 선택(&E)...", cmd::SelectSameKind},
        {nullptr, 0},
        {"모두 선택(&A)", cmd::SelectAll},
        {"모두 선택 해제(&L)", cmd::SelectNone},
        {"선택 영역 반전(&I)", cmd::InvertSelection},
    };
    for (const auto& [text, id] : editEntries) {
        if (!text)
            edit->addSeparator();
        else if (id == 0)
            AddDisabled(edit, QString::fromUtf8(text)); // selection by name comes with its dialog
        else
            AddCommand(edit, QString::fromUtf8(text), id);
    }
    connect(edit, &QMenu::aboutToShow, this, [this] {
        m_undoAction->setText(CFileOpUndo::Instance().MenuLabel() + u'\t' + ShortcutText(cmd::Undo));
    });

    // View
    QMenu* view = bar->addMenu(QStringLiteral("보기(&V)"));
    QMenu* bars = view->addMenu(QStringLiteral("도구 모음(&T)"));
    AddDisabled(bars, QStringLiteral("표준 단추(&S)"));
    AddDisabled(bars, QStringLiteral("드라이브 단추(&D)"));
    AddDisabled(bars, QStringLiteral("연결 항목 단추(&D)"));
    AddCommand(bars, QStringLiteral("주소 표시줄(&A)"), cmd::ViewAddressBar, true);
    AddDisabled(bars, QStringLiteral("경로바(&P)"));
    AddCommand(bars, QStringLiteral("활성바(&A)"), cmd::ViewActivateBar, true);
    bars->addSeparator();
    AddCommand(bars, QStringLiteral("주소 표시줄 펼치기(&W)"), cmd::ViewAddressDropDown);
    AddCommand(view, QStringLiteral("폴더창(&F)"), cmd::ViewFolderPane, true);
    AddDisabled(view, QStringLiteral("검색창(&S)"));
    AddDisabled(view, QStringLiteral("작업창(&W)"));
    QAction* status = view->addAction(QStringLiteral("상태 표시줄(&S)"));
    status->setCheckable(true);
    status->setChecked(true);
    connect(status, &QAction::toggled, statusBar(), &QWidget::setVisible);
    view->addSeparator();
    AddCommand(view, QStringLiteral("큰 아이콘(&G)"), cmd::ViewLargeIcons, true);
    AddCommand(view, QStringLiteral("작은 아이콘(&M)"), cmd::ViewSmallIcons, true);
    AddCommand(view, QStringLiteral("간단히(&L)"), cmd::ViewList, true);
    AddCommand(view, QStringLiteral("자세히(&D)"), cmd::ViewDetails, true);
    AddCommand(view, QStringLiteral("썸네일 이미지(&H)"), cmd::ViewThumbnails, true);
    view->addSeparator();
    AddCommand(view, QStringLiteral("새로 고침(&R)"), cmd::ViewRefresh);

    // Go
    QMenu* go = bar->addMenu(QStringLiteral("이동(&G)"));
    AddDisabled(go, QStringLiteral("드라이브 상자(&D)..."));
    AddDisabled(go, QStringLiteral("드라이브 상세 정보(&D)..."));
    go->addSeparator();
    AddDisabled(go, QStringLiteral("연결 항목(&L)"));
    AddDisabled(go, QStringLiteral("연결 항목 추가(&A)..."));
    AddDisabled(go, QStringLiteral("연결 항목 편집(&E)..."));
    go->addSeparator();
    AddDisabled(go, QStringLiteral("경로 이동(&G)..."));
    QMenu* system = go->addMenu(QStringLiteral("시스템 경로 이동(&S)"));
    for (int i = 0; i < sysfolder::kCount; ++i)
        AddCommand(system, sysfolder::Label(i), sysfolder::CommandId(i));
    go->addSeparator();
    AddCommand(go, QStringLiteral("뒤로(&B)"), cmd::GoBack);
    AddCommand(go, QStringLiteral("앞으로(&F)"), cmd::GoForward);
    go->addSeparator();
    AddCommand(go, QStringLiteral("같은 레벨 위로(&P)"), cmd::GoPrevSibling);
    AddCommand(go, QStringLiteral("같은 레벨 아래로(&N)"), cmd::GoNextSibling);
    AddCommand(go, QStringLiteral("한 수준 위로(&U)"), cmd::GoUp);
    AddCommand(go, QStringLiteral("루트로 이동(&R)"), cmd::GoRoot);
    go->addSeparator();
    AddCommand(go, QStringLiteral("Orvane"), cmd::GoProgramFolder);

    // Tools
    QMenu* tools = bar->addMenu(QStringLiteral("도구(&T)"));
    AddCommand(tools, QStringLiteral("휴지통 비우기(&R)"), cmd::EmptyTrash);
    for (const char* t : {"터미널 열기(&M)", "터미널 명령 실행(&O)...", "공유 중인 프로세스 보기(&P)...",
                          "단축키 설정(&K)..."})
        AddDisabled(tools, QString::fromUtf8(t));
    tools->addSeparator();
    connect(tools->addAction(QStringLiteral("환경 설정(&C)...")), &QAction::triggered, this,
            &CMainFrame::optionsRequested);

    // Window
    QMenu* window = bar->addMenu(QStringLiteral("창(&W)"));
    AddCommand(window, QStringLiteral("단일 창(&S)"), cmd::SplitSingle, true);
    AddCommand(window, QStringLiteral("수직 분할 창(&V)"), cmd::SplitVertical, true);
    AddCommand(window, QStringLiteral("수평 분할 창(&H)"), cmd::SplitHorizontal, true);
    window->addSeparator();
    QMenu* ratio = window->addMenu(QStringLiteral("분할 비율(&R)"));
    for (int n = 1; n <= 9; ++n)
        AddCommand(ratio, QStringLiteral("%1/%2").arg(n * 10).arg(100 - n * 10),
                   cmd::SplitRatioFirst + n - 1);
    ratio->addSeparator();
    AddCommand(ratio, QStringLiteral("같은 비율로 분할하기(&E)"), cmd::SplitEqual);
    AddCommand(ratio, QStringLiteral("수평 분할시 크기 동기화(&S)"), cmd::SplitSyncHorz, true);
    window->addSeparator();
    AddCommand(window, QStringLiteral("스왑하기(&W)"), cmd::Swap);
    AddCommand(window, QStringLiteral("다른 창과 경로 같게(&Q)"), cmd::SamePath);
    window->addSeparator();
    AddCommand(window, QStringLiteral("다른 창으로 복사(&C)"), cmd::CopyToOther);
    AddCommand(window, QStringLiteral("다른 창으로 이동(&M)"), cmd::MoveToOther);
    window->addSeparator();
    AddCommand(window, QStringLiteral("창 #1로 복사(&O)"), cmd::CopyToPane1);
    AddCommand(window, QStringLiteral("창 #1로 이동(&U)"), cmd::MoveToPane1);
    AddCommand(window, QStringLiteral("창 #2로 복사(&P)"), cmd::CopyToPane2);
    AddCommand(window, QStringLiteral("창 #2로 이동(&T)"), cmd::MoveToPane2);
    window->addSeparator();
    AddCommand(window, QStringLiteral("서로 복사하기(&Y)"), cmd::MutualCopy);
    AddCommand(window, QStringLiteral("서로 이동하기(&D)"), cmd::MutualMove);
    AddCommand(window, QStringLiteral("서로 삭제하기(&L)"), cmd::MutualDelete);
    window->addSeparator();
    AddCommand(window, QStringLiteral("폴더 비교하기(&R)"), cmd::CompareFolders);
    window->addSeparator();
    AddCommand(window, QStringLiteral("다음 창(&N)"), cmd::NextPane);

    for (QMenu* m : {view, go, window})
        connect(m, &QMenu::aboutToShow, this, [this, m] { UpdateMenu(m); });

    // Help
    QMenu* help = bar->addMenu(QStringLiteral("도움말(&H)"));
    connect(help->addAction(QStringLiteral("내용(&H)")), &QAction::triggered, this,
            [this] { emit helpRequested(QStringLiteral("index.html")); });
    connect(help->addAction(QStringLiteral("찾아보기(&F)")), &QAction::triggered, this,
            [this] { emit helpRequested(QStringLiteral("index.html")); });
    connect(help->addAction(QStringLiteral("단축키 모음(&K)")), &QAction::triggered, this,
            [this] { emit helpRequested(QStringLiteral("html/shortkey.htm")); });
    help->addSeparator();
    connect(help->addAction(QStringLiteral("오늘의 팁(&T)...")), &QAction::triggered, this,
            &CMainFrame::tipRequested);
    help->addSeparator();
    connect(help->addAction(QStringLiteral("홈페이지(&W)")), &QAction::triggered, this,
            &CMainFrame::homepageRequested);
    connect(help->addAction(QStringLiteral("전자 우편(&E)")), &QAction::triggered, this,
            &CMainFrame::mailRequested);
    help->addSeparator();
    connect(help->addAction(QStringLiteral("Orvane 정보(&A)...")), &QAction::triggered, this,
            &CMainFrame::aboutRequested);
}

void CMainFrame::FillHistoryMenu(QMenu* menu, int kind) {
    menu->clear();
    CExplorerView* pane = GetPane(-1);
    if (!pane)
        return;
    QStringList texts;
    int first = 0;
    if (kind == 0) {
        texts = pane->BackMenuTexts();
        first = cmd::GoBackMenuFirst;
    } else if (kind == 1) {
        texts = pane->ForwardMenuTexts();
        first = cmd::GoForwardMenuFirst;
    } else {
        texts = pane->UpMenuTexts();
        first = cmd::GoUpMenuFirst;
    }
    for (int k = 0; k < texts.size(); ++k) {
        QAction* a = menu->addAction(texts[k]);
        if (kind == 2)
            a->setIcon(Themed("folder", QStyle::SP_DirIcon));
        const int id = first + k;
        connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    }
}

void CMainFrame::BuildToolBar() {
    QToolBar* tb = addToolBar(QStringLiteral("표준 단추"));
    tb->setObjectName(QStringLiteral("MainToolBar"));
    tb->setMovable(true);
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto button = [&](const char* icon, QStyle::StandardPixmap fallback, const QString& text, int id,
                      int menuKind) {
        auto* b = new QToolButton(tb);
        b->setIcon(Themed(icon, fallback));
        b->setToolTip(QString(text)
                          .remove(QStringLiteral("(&B)"))
                          .remove(QStringLiteral("(&F)"))
                          .remove(QStringLiteral("(&U)")));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, id] { ExecuteCommand(id); });
        if (menuKind >= 0) {
            auto* menu = new QMenu(b);
            connect(menu, &QMenu::aboutToShow, this,
                    [this, menu, menuKind] { FillHistoryMenu(menu, menuKind); });
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        tb->addWidget(b);
        return b;
    };
    m_backButton = button("go-previous", QStyle::SP_ArrowBack, QStringLiteral("뒤로(&B)"), cmd::GoBack, 0);
    m_forwardButton =
        button("go-next", QStyle::SP_ArrowForward, QStringLiteral("앞으로(&F)"), cmd::GoForward, 1);
    m_upButton =
        button("go-up", QStyle::SP_FileDialogToParent, QStringLiteral("한 수준 위로(&U)"), cmd::GoUp, 2);
    tb->addSeparator();
    auto plain = [&](const char* icon, QStyle::StandardPixmap fallback, const QString& tip, int id) {
        QAction* a = tb->addAction(Themed(icon, fallback), tip);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    };
    plain("view-list-tree", QStyle::SP_DirOpenIcon, QStringLiteral("폴더창"), cmd::ViewFolderPane);
    plain("view-refresh", QStyle::SP_BrowserReload, QStringLiteral("새로 고침"), cmd::ViewRefresh);
    tb->addSeparator();
    plain("edit-cut", QStyle::SP_DialogDiscardButton, QStringLiteral("잘라내기"), cmd::Cut);
    plain("edit-copy", QStyle::SP_FileIcon, QStringLiteral("복사"), cmd::Copy);
    plain("edit-paste", QStyle::SP_DialogSaveButton, QStringLiteral("붙여넣기"), cmd::Paste);
    tb->addSeparator();
    auto withIcon = [&](const QIcon& icon, const QString& tip, int id) {
        QAction* a = tb->addAction(icon, tip);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    };
    withIcon(RenameIcon(), QStringLiteral("이름 바꾸기"), cmd::Rename);
    plain("edit-delete", QStyle::SP_TrashIcon, QStringLiteral("삭제"), cmd::Delete);
    plain("edit-undo", QStyle::SP_ArrowBack, QStringLiteral("실행 취소"), cmd::Undo);
    plain("document-properties", QStyle::SP_FileDialogInfoView, QStringLiteral("등록 정보"), cmd::Properties);
    tb->addSeparator();
    withIcon(PaneLayoutIcon(0), QStringLiteral("단일 창"), cmd::SplitSingle);
    withIcon(PaneLayoutIcon(1), QStringLiteral("수직 분할 창"), cmd::SplitVertical);
    withIcon(PaneLayoutIcon(2), QStringLiteral("수평 분할 창"), cmd::SplitHorizontal);
    tb->addSeparator();
    plain("folder-new", QStyle::SP_FileDialogNewFolder, QStringLiteral("새 폴더"), cmd::NewFolder);
    m_toolBar = tb;
}

void CMainFrame::UpdateToolBar() {
    CExplorerView* pane = GetPane(-1);
    if (!m_backButton || !pane)
        return;
    m_backButton->setEnabled(pane->CanGoBack());
    m_forwardButton->setEnabled(pane->CanGoForward());
    m_upButton->setEnabled(pane->CanGoUp());
    if (m_toolBar)
        for (QAction* a : m_toolBar->actions()) {
            bool ok = false;
            const int id = a->data().toInt(&ok);
            // The row commands stay enabled here (they do nothing without rows to act on): their
            // state follows every selection change and the clipboard.
            if (ok && id != 0 && !ListCommandOf(id) && id != cmd::Undo)
                a->setEnabled(IsCommandEnabled(id));
        }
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
