#include "CPaneLayout.h"

#include "CExplorerView.h"
#include "CMainFrame.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "settings/COption.h"

#include <QDockWidget>
#include <QEvent>
#include <QSplitter>

#include <cmath>
#include <functional>

namespace {

CSetting& Options() {
    return COption::Current().Setting();
}

} // namespace

// The pane splitter: reports resizes so the frame can keep its ratio or the first pane's width.
class CPaneLayout::CPaneSplitter : public QSplitter {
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

CPaneLayout::CPaneLayout(CMainFrame& frame) : QObject(&frame), m_frame(frame) {
    auto* splitter = new CPaneSplitter(Qt::Horizontal, &m_frame);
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
        if (m_mode == 1)
            SetSplitRatio(ratio, -1, s[0], -1);
        else if (m_mode == 2)
            SetSplitRatio(-1, ratio, -1, s[0]);
        ApplySyncHorz();
    });
    m_frame.setCentralWidget(m_splitter);
    CreateBars();
}

CPaneLayout::~CPaneLayout() {
    static_cast<CPaneSplitter*>(m_splitter)->onResized = nullptr;
    for (const QPointer<CFolderCtrl>& tree : m_trees)
        if (tree)
            tree->SetTargetList({});
}

CFolderCtrl* CPaneLayout::Tree(int bar) const {
    return m_trees[bar == 1 ? 1 : 0].data();
}

void CPaneLayout::CreateBars() {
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
        auto* dock = new QDockWidget(QString::fromUtf8(infos[i].title), &m_frame);
        dock->setObjectName(QLatin1String(infos[i].name));
        dock->setAllowedAreas(Qt::AllDockWidgetAreas);
        if (i >= 2) {
            // The search pane and the work pane get their contents with the search.
            auto* empty = new QWidget(dock);
            empty->setMinimumSize(infos[i].size / 2);
            dock->setWidget(empty);
        }
        m_frame.addDockWidget(infos[i].area, dock);
        m_frame.resizeDocks(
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
            if (!m_frame.m_created)
                return;
            if (!visible && Options().commanderStyle && m_folderBar[bar]->isHidden())
                DestroyTree(bar);
            else if (visible && !m_trees[bar]) {
                EnsureTree(bar);
                m_frame.LinkPane(0);
                m_frame.LinkPane(1);
            }
        });
        m_folderBar[bar]->installEventFilter(this);
    }
}
void CPaneLayout::EnsureTree(int bar) {
    if (m_trees[bar])
        return;
    auto* tree = new CFolderCtrl(bar, m_folderBar[bar]);
    tree->SetTargetList([this, bar]() -> CExplorerCtrl* {
        return Options().oneFolderBar ? m_frame.GetPaneList(-1) : m_frame.GetPaneList(bar);
    });
    m_folderBar[bar]->setWidget(tree);
    m_trees[bar] = tree;
}

void CPaneLayout::DestroyTree(int bar) {
    if (!m_trees[bar])
        return;
    auto* placeholder = new QWidget(m_folderBar[bar]);
    m_folderBar[bar]->setWidget(placeholder);
    delete m_trees[bar];
    m_trees[bar] = nullptr;
    m_frame.LinkPane(0);
    m_frame.LinkPane(1);
}

void CPaneLayout::ToggleFolderBar() {
    const int bar = Options().oneFolderBar ? 0 : m_frame.m_active;
    QDockWidget* dock = m_folderBar[bar];
    if (dock->isVisible()) {
        dock->hide();
        return;
    }
    EnsureTree(bar);
    m_frame.LinkPane(0);
    m_frame.LinkPane(1);
    dock->show();
    if (CExplorerView* pane = m_frame.GetPane(-1))
        if (m_trees[bar])
            m_trees[bar]->SelectId(pane->CurrentId());
}

void CPaneLayout::ApplyRatio() {
    if (!IsSplit() || !m_frame.GetPane(1))
        return;
    const CSetting& s = Options();
    const bool horizontal = m_mode == 1;
    const int extent = horizontal ? m_splitter->width() : m_splitter->height();
    const double ratio = horizontal ? s.splitViewHorzRatio : s.splitViewVertRatio;
    const int first = int(std::lround(extent * ratio));
    const int rest = std::max(0, extent - m_splitter->handleWidth() - first);
    m_splitter->setSizes({first, rest});
    ApplySyncHorz();
}

void CPaneLayout::OnSplitterResized(const QList<int>& before) {
    if (!IsSplit() || !m_frame.GetPane(1) || m_splitter->count() < 2)
        return;
    const CSetting& s = Options();
    const bool horizontal = m_mode == 1;
    const int extent = horizontal ? m_splitter->width() : m_splitter->height();
    if (m_initialSizesPending && extent > 0 && m_frame.isVisible()) {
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

void CPaneLayout::SetSplitRatio(double widthRatio, double heightRatio, int width, int height) {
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

void CPaneLayout::SplitByTenths(int tenths) {
    if (!IsSplit() || tenths < 1 || tenths > 9)
        return;
    const double ratio = tenths / 10.0;
    const bool horizontal = m_mode == 1;
    const int extent = horizontal ? m_splitter->width() : m_splitter->height();
    const int size = int(std::lround(ratio * extent));
    if (horizontal)
        SetSplitRatio(ratio, -1, size, -1);
    else
        SetSplitRatio(-1, ratio, -1, size);
    m_splitter->setSizes({size, std::max(0, extent - m_splitter->handleWidth() - size)});
    ApplySyncHorz();
}

void CPaneLayout::ApplySyncHorz() {
    // Stacked panes with the folder panes docked one above the other in one column: folder pane
    // #1 takes pane #1's row height plus 4 pixels so that each folder pane lines up with its pane.
    const CSetting& s = Options();
    if (m_syncing || !s.splitViewSyncHorz || m_mode != 2 || s.oneFolderBar)
        return;
    QDockWidget* a = m_folderBar[0];
    QDockWidget* b = m_folderBar[1];
    if (!a->isVisible() || !b->isVisible() || a->isFloating() || b->isFloating() ||
        m_frame.dockWidgetArea(a) != m_frame.dockWidgetArea(b) ||
        a->geometry().top() >= b->geometry().top() ||
        std::abs(a->geometry().left() - b->geometry().left()) > 2)
        return;
    const QList<int> sizes = m_splitter->sizes();
    if (sizes.size() < 2)
        return;
    m_syncing = true;
    const int first = sizes[0] + 4;
    const int rest = std::max(0, a->height() + b->height() - first);
    m_frame.resizeDocks({a, b}, {first, rest}, Qt::Vertical);
    m_syncing = false;
}

bool CPaneLayout::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        // The user resized folder pane #1 while the stacked panes keep in line with it.
        if (watched == m_folderBar[0] && !m_syncing && m_mode == 2 && Options().splitViewSyncHorz) {
            const int h = m_folderBar[0]->height();
            const int extent = m_splitter->height();
            if (extent > 0 && m_folderBar[1]->isVisible() &&
                m_frame.dockWidgetArea(m_folderBar[0]) == m_frame.dockWidgetArea(m_folderBar[1])) {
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
    return QObject::eventFilter(watched, event);
}
