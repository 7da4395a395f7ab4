#include "CFolderCtrl.h"

#include "CExpandInputGuard.h"
#include "CFolderItemDelegate.h"
#include "CFolderNodeItem.h"
#include "CFolderTreeCommands.h"

#include "filelist/CCustomIcons.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/DisplayFormats.h"
#include "fileops/FileCommands.h"
#include "platform/CSHChangeNotify.h"
#include "platform/Detached.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"
#include "settings/COption.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTimer>

#include <cerrno>

namespace {

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback) {
    QIcon icon = QIcon::fromTheme(QLatin1String(name));
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

} // namespace

CFolderCtrl::CFolderCtrl(int barIndex, QWidget* parent) : QTreeWidget(parent), m_barIndex(barIndex) {
    setObjectName(QStringLiteral("FolderTree%1").arg(barIndex + 1));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_commands = new CFolderTreeCommands(*this);
    setItemDelegate(new CFolderItemDelegate(this));
    setExpandsOnDoubleClick(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!IsLoaded(item)) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const int n = LoadChildren(item);
            QApplication::restoreOverrideCursor();
            if (n == 0) {
                // Opens by itself when its sub-folders come late (a folder that answers slowly).
                if (!IsLoaded(item))
                    m_openWhenRead.insert(IdOf(item));
                item->setExpanded(false);
            }
        }
    });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnCurrentChanged(current); });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // With one tree for both panes a click on the selected node enters it in the active pane.
        if (COption::Settings().oneFolderBar && item == currentItem() && !m_busy)
            NavigateTarget(item);
    });
    connect(&vol::CVolumeTable::Instance(), &vol::CVolumeTable::volumesChanged, this,
            &CFolderCtrl::OnVolumesChanged);
    connect(&COption::Current(), &COption::optionsApplied, this, [this] { ApplyOptions(); });
    connect(&CSHChangeNotify::Instance(), &CSHChangeNotify::changed, this, &CFolderCtrl::OnChanges);
    ApplyOptions();
}

CFolderCtrl::~CFolderCtrl() = default;

// The cast is valid because the items put into this tree come from NewNode. A null item stays
// null, which LoadChildren relies on.
CFolderNodeItem* CFolderCtrl::Node(QTreeWidgetItem* item) const {
    return static_cast<CFolderNodeItem*>(item);
}

const CFolderNodeItem* CFolderCtrl::Node(const QTreeWidgetItem* item) const {
    return static_cast<const CFolderNodeItem*>(item);
}

QIcon CFolderCtrl::IconFor(const foldertree::Node& n) const {
    switch (n.id.root()) {
    case ns::Root::Desktop:
        return ThemeIcon("user-desktop", QStyle::SP_DesktopIcon);
    case ns::Root::Documents:
        return ThemeIcon("folder-documents", QStyle::SP_DirHomeIcon);
    case ns::Root::Computer:
        return ThemeIcon("computer", QStyle::SP_ComputerIcon);
    case ns::Root::Network:
        return ThemeIcon("folder-remote", QStyle::SP_DriveNetIcon);
    case ns::Root::Trash:
        return ThemeIcon("user-trash", QStyle::SP_TrashIcon);
    case ns::Root::Fs:
        break;
    }
    const bool custom = COption::Settings().customIcon != 0; // the icon strip of "Custom Icon"
    if (const vol::Volume* v = vol::CVolumeTable::Instance().VolumeOf(n.id.path());
        v && v->mountPoint == n.id.path()) {
        if (const QIcon c = custom ? CCustomIcons::Current().Icon(CCustomIcons::DriveIcon(v->type)) : QIcon();
            !c.isNull())
            return c;
        if (v->IsNetwork())
            return ThemeIcon("folder-remote", QStyle::SP_DriveNetIcon);
        if (v->type == vol::CdRom)
            return ThemeIcon("media-optical", QStyle::SP_DriveCDIcon);
        if (v->type == vol::Removable)
            return ThemeIcon("drive-removable-media", QStyle::SP_DriveFDIcon);
        return ThemeIcon("drive-harddisk", QStyle::SP_DriveHDIcon);
    }
    if (const QIcon c = custom ? CCustomIcons::Current().Icon(CCustomIcons::kFolder) : QIcon(); !c.isNull())
        return c;
    static const QIcon folder = [] {
        QIcon closed = ThemeIcon("folder", QStyle::SP_DirClosedIcon);
        const QIcon open = ThemeIcon("folder-open", QStyle::SP_DirOpenIcon);
        QIcon icon;
        for (int size : {16, 22, 24, 32}) {
            icon.addPixmap(closed.pixmap(size), QIcon::Normal);
            icon.addPixmap(open.pixmap(size), QIcon::Selected);
        }
        return icon;
    }();
    return folder;
}

// Turns a listed folder into an item that belongs to no tree yet; the caller must add it to one,
// which then owns it.
CFolderNodeItem* CFolderCtrl::NewNode(const foldertree::Node& n) {
    auto* item = new CFolderNodeItem(n);
    item->setText(0, PathCodec::DisplayForm(n.name));
    item->setIcon(0, IconFor(n));
    item->setChildIndicatorPolicy(n.maybeHasChildren ? QTreeWidgetItem::ShowIndicator
                                                     : QTreeWidgetItem::DontShowIndicator);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without this flag the view would not open an editor on the node, so the edit key does
    // nothing on virtual folders and mount points.
    if (foldertree::CanRename(n.id))
        flags |= Qt::ItemIsEditable;
    if (n.id.IsFs()) // a folder can be dragged out and dropped onto
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    item->setFlags(flags);
    if (n.IsHidden()) // the cut look of hidden folders
        item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
    return item;
}

// A null item gives a default identifier, so SelectedId can be called while nothing is selected.
ns::ItemIdList CFolderCtrl::IdOf(const QTreeWidgetItem* item) const {
    return item ? Node(item)->node.id : ns::ItemIdList();
}

ns::ItemIdList CFolderCtrl::SelectedId() const {
    return IdOf(currentItem());
}

bool CFolderCtrl::IsLoaded(const QTreeWidgetItem* item) const {
    return item && Node(item)->loaded;
}

// Runs at start and whenever options are applied. The nodes are touched only if the hidden-folder
// setting has changed, because a re-read goes to the disk for the loaded folders.
void CFolderCtrl::ApplyOptions() {
    if (DeferWhileExpanding([this] { ApplyOptions(); }))
        return;
    const CSetting& o = COption::Settings();
    const bool includeHidden = o.hidden == 0;
    m_hilight = o.folderHilight != 0;
    // Hovering during a drag opens a folder after 500 to 10000 milliseconds; a setting of 100 is
    // raised to 500.
    setAutoExpandDelay(std::clamp(o.dragExpandFolder, 500, 10000));
    setDragEnabled(o.noDrag == 0);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    // Starts from the application's font each time, so switching the custom font off restores the
    // normal one.
    QFont f = QApplication::font(this);
    if (o.customFont && !o.customFontName.trimmed().isEmpty()) {
        const fmt::CustomFont chosen = fmt::ParseCustomFontName(o.customFontName);
        if (!chosen.face.isEmpty())
            f.setFamily(chosen.face);
        if (chosen.pointSize > 0)
            f.setPointSize(chosen.pointSize);
        f.setBold(chosen.bold);
        f.setItalic(chosen.italic);
    }
    setFont(f);
    if (includeHidden != m_includeHidden) {
        m_includeHidden = includeHidden;
        if (m_built && topLevelItemCount() > 0) {
            // Hiding needs no disk access, since each node already knows whether it is hidden.
            // Showing does, because hidden folders were left out when the children were listed.
            if (!includeHidden)
                RemoveHiddenNodes(topLevelItem(0));
            else
                RereadLoaded(topLevelItem(0));
        }
    }
    viewport()->update();
}

// Throws the whole tree away and starts again from the desktop node, which is filled in by hand
// because no parent folder lists it.
void CFolderCtrl::Build(const ns::ItemIdList& select) {
    if (DeferWhileExpanding([this, select] { Build(select); }))
        return;
    // Covers clear() and the new nodes, whose changes of the current item must not send the list
    // elsewhere.
    m_busy = true;
    clear();
    foldertree::Node root;
    root.id = ns::ItemIdList::Desktop();
    root.name = ns::VirtualDisplayName(ns::Root::Desktop);
    root.attributes = ns::attr::Folder | ns::attr::FileSystem | ns::attr::HasSubFolders;
    CFolderNodeItem* item = NewNode(root);
    addTopLevelItem(item);
    // Loaded before it is expanded, so that the itemExpanded handler finds the work done.
    LoadChildren(item);
    item->setExpanded(true);
    // Must be set before SelectId, which calls Build while it is false; the two would otherwise
    // call each other without end.
    m_built = true;
    m_busy = false;
    SelectId(select);
}

int CFolderCtrl::LoadChildren(QTreeWidgetItem* item, std::chrono::milliseconds wait) {
    CFolderNodeItem* node = Node(item);
    if (!node)
        return 0;
    if (node->loaded)
        return node->childCount();
    std::vector<foldertree::Node> children;
    // A folder that answers late fills its node then (once it answers at all).
    QPointer<CFolderCtrl> self(this);
    const ns::ItemIdList id = node->node.id;
    auto late = [self, id](int rc, std::vector<foldertree::Node> nodes) {
        detached::PostToUi([self, id, rc, nodes = std::move(nodes)] {
            if (self)
                self->OnLateChildren(id, rc, nodes);
        });
    };
    if (foldertree::ListSubFoldersWithin(id, m_includeHidden, children, wait, late) == ETIMEDOUT) {
        // Not answering (a hung mount): the node stays unread until the answer comes.
        node->setToolTip(0, QStringLiteral("이 폴더가 응답하지 않습니다."));
        return 0;
    }
    return FillChildren(node, children);
}

int CFolderCtrl::FillChildren(CFolderNodeItem* node, const std::vector<foldertree::Node>& children) {
    node->setToolTip(0, QString());
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(children.size()));
    for (const foldertree::Node& c : children)
        items.append(NewNode(c));
    node->addChildren(items);
    node->SetLoaded(true);
    if (items.isEmpty())
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    return int(items.size());
}

void CFolderCtrl::OnLateChildren(const ns::ItemIdList& id, int rc,
                                 const std::vector<foldertree::Node>& children) {
    if (DeferWhileExpanding([this, id, rc, children] { OnLateChildren(id, rc, children); }))
        return;
    const bool open = m_openWhenRead.remove(id);
    CFolderNodeItem* node = Node(FindNode(id, false));
    if (!node || node->loaded || rc == ETIMEDOUT)
        return;
    const bool wasBusy = m_busy;
    m_busy = true;
    if (FillChildren(node, children) > 0 && open)
        node->setExpanded(true);
    m_busy = wasBusy;
}

// Walks down from the desktop towards id. With expand, missing levels are read on the way; without
// it, the walk stops at the first node not yet loaded. When id itself is not reached, exact gives
// null, and otherwise the deepest ancestor found is returned.
QTreeWidgetItem* CFolderCtrl::FindNode(const ns::ItemIdList& id, bool expand, bool exact) {
    if (topLevelItemCount() == 0)
        return nullptr;
    const std::vector<ns::ItemIdList> chain = foldertree::ChainFromDesktop(id);
    QHash<ns::ItemIdList, int> position;
    for (size_t i = 0; i < chain.size(); ++i)
        position.insert(chain[i], int(i));
    QTreeWidgetItem* cur = topLevelItem(0);
    int at = 0;
    const int last = int(chain.size()) - 1;
    while (at < last) {
        if (!IsLoaded(cur)) {
            if (!expand)
                break;
            LoadChildren(cur);
        }
        // The child deepest on the chain: a volume under 내 컴퓨터 stands for its whole path.
        QTreeWidgetItem* best = nullptr;
        // Only a child further along the chain than the present place is taken, so the walk moves
        // forward at each step and must end. For example, with at = 1 and children at chain places
        // 2 and 4, the child at 4 wins and places 2 and 3 are skipped.
        int bestAt = at;
        for (int i = 0; i < cur->childCount(); ++i) {
            QTreeWidgetItem* child = cur->child(i);
            const int p = position.value(Node(child)->node.id, -1);
            if (p > bestAt) {
                bestAt = p;
                best = child;
            }
        }
        if (!best)
            break;
        cur = best;
        at = bestAt;
    }
    if (at != last && exact)
        return nullptr;
    return cur;
}

// Makes the node for id current, or its nearest ancestor in the tree if it has none, without
// navigating the list. Callers that also want the list to move must do that themselves.
QTreeWidgetItem* CFolderCtrl::SelectId(const ns::ItemIdList& id) {
    if (!m_built) {
        Build(id);
        return currentItem();
    }
    // The old value is put back at the end instead of false, so that a caller which is itself busy
    // stays so.
    const bool wasBusy = m_busy;
    m_busy = true;
    QTreeWidgetItem* node = FindNode(id, true, false);
    if (node) {
        // Only the ancestors are opened, to make the node visible; the node itself keeps its
        // state.
        for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
        setCurrentItem(node);
        ScrollToNode(node);
    }
    m_busy = wasBusy;
    return node;
}

void CFolderCtrl::ScrollToNode(QTreeWidgetItem* node) {
    scrollToItem(node);
    // scrollToItem keeps the row in view but, the tree's one column being wider than the pane,
    // scrolls sideways by the column alone: a deep node's name could be left beyond an edge.
    // Sideways it scrolls as little as brings the node's icon and name into view, never past
    // one indentation step before the node, so that as much of the branch as fits stays shown.
    QScrollBar* sideways = horizontalScrollBar();
    const QRect r = visualItemRect(node);
    const int room = viewport()->width();
    const int icon =
        iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize);
    // The icon, the name in the node's own font, and the item's margins.
    const QVariant ownFont = node->data(0, Qt::FontRole);
    const QFont nameFont = ownFont.isValid() ? ownFont.value<QFont>() : font();
    const int need = icon + QFontMetrics(nameFont).horizontalAdvance(node->text(0)) + 16;
    if (r.left() >= 0 && r.left() + need <= room)
        return;
    // Example: scrolled to 100 with the node at 250 in the view, start is 350. With an indentation
    // of 20, a need of 150 and a room of 200, the limits are 330 and 300; 300 wins, and the node
    // then fills 50 to 200. If the name needed 300, 330 would win, showing its beginning instead
    // of its end.
    const int start = sideways->value() + r.left(); // the node's place in the whole column
    sideways->setValue(std::max(0, std::min(start - indentation(), start + need - room)));
}

void CFolderCtrl::showEvent(QShowEvent* event) {
    QTreeWidget::showEvent(event);
    // Hidden, the tree had no size of its own to scroll by; the current folder is brought into
    // view once it is laid out.
    QTimer::singleShot(0, this, [this] {
        // The current item is looked up when the timer fires, since the one at the time of showing
        // may be gone by then.
        if (QTreeWidgetItem* node = currentItem())
            ScrollToNode(node);
    });
}

void CFolderCtrl::resizeEvent(QResizeEvent* event) {
    // A selected node that was in view stays in view, whole, when the tree or its viewport changes
    // size (this runs for both): at start-up the docks get their sizes after the tree chose its
    // node, and a horizontal scroll bar that comes with a long name covers the bottom row. Done once
    // the scroll bars have settled.
    QTreeWidgetItem* node = currentItem();
    const bool wasShown = node && isVisible() && viewport()->rect().intersects(visualItemRect(node));
    QTreeWidget::resizeEvent(event);
    if (!wasShown)
        return;
    const ns::ItemIdList id = IdOf(node);
    QTimer::singleShot(0, this, [this, id] {
        QTreeWidgetItem* now = currentItem();
        if (now && IdOf(now) == id)
            ScrollToNode(now);
    });
}

// Moves the selection without the list following, for callers that have already placed the list
// themselves.
void CFolderCtrl::SetCurrentSilently(QTreeWidgetItem* item) {
    const bool wasBusy = m_busy;
    m_busy = true;
    setCurrentItem(item);
    m_busy = wasBusy;
}

// The gate between selection and navigation: changes made under m_busy stop here, as does the null
// item reported when the tree is emptied.
void CFolderCtrl::OnCurrentChanged(QTreeWidgetItem* current) {
    if (m_busy || !current)
        return;
    NavigateTarget(current);
}

// Shows the folder in the target list or, if the list refuses it, the closest ancestor it accepts.
// The tree's own selection is not moved, even when an ancestor is shown.
void CFolderCtrl::NavigateTarget(QTreeWidgetItem* item) {
    CExplorerCtrl* list = GetTargetList();
    if (!list)
        return;
    for (QTreeWidgetItem* n = item; n; n = n->parent())
        if (list->Navigate(IdOf(n)))
            return;
}

bool CFolderCtrl::ExpandAll(QTreeWidgetItem* from, bool ask) {
    if (!from || m_expanding)
        return false;
    if (ask && IPrompt::Current().Ask(
                   QStringLiteral("정말로 모두 확장하겠습니까?\n하위 폴더가 많을 수록 많은 시간이 걸릴 수도 "
                                  "있습니다."),
                   IPrompt::YesNo, IPrompt::Question) != IPrompt::AnswerYes)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    const bool wasBusy = m_busy;
    m_busy = true;
    m_expanding = true;
    QPointer<CFolderCtrl> self(this);
    bool completed = true;
    {
        CExpandInputGuard guard;
        QElapsedTimer sinceLook;
        sinceLook.start();
        QSet<foldertree::FolderKey> visited;
        std::vector<QTreeWidgetItem*> stack{from};
        while (!stack.empty()) {
            if (sinceLook.elapsed() >= m_expandPollMs) {
                // Socket notifiers (folder watches, the instance server) wait until the end.
                QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
                if (!self) {
                    QApplication::restoreOverrideCursor();
                    return false; // the tree itself went (its window was destroyed)
                }
                sinceLook.restart();
                if (guard.cancelled) {
                    completed = false;
                    break;
                }
            }
            QTreeWidgetItem* item = stack.back();
            stack.pop_back();
            const foldertree::Node& n = Node(item)->node;
            if (item != from) {
                // Links to folders would lead back up (loops) or anywhere; network volumes may hang.
                if (n.symlink)
                    continue;
                if (n.id.IsFs()) {
                    const vol::Volume* v = vol::CVolumeTable::Instance().VolumeOf(n.id.path());
                    if (v && v->IsNetwork())
                        continue;
                }
            }
            if (n.id.IsFs()) {
                foldertree::FolderKey key{n.dev, n.ino};
                if (key.dev == 0 && key.ino == 0) {
                    if (const auto st = fs::StatFollow(n.id.path()))
                        key = {st->dev, st->ino};
                }
                if (key.dev != 0 || key.ino != 0) {
                    if (visited.contains(key))
                        continue;
                    visited.insert(key);
                }
            }
            if (LoadChildren(item, foldertree::kListWait) == 0)
                continue;
            item->setExpanded(true);
            for (int i = item->childCount() - 1; i >= 0; --i)
                stack.push_back(item->child(i));
        }
    }
    m_expanding = false;
    m_busy = wasBusy;
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    // What arrived meanwhile, in order (each call may again rebuild nodes).
    std::vector<std::function<void()>> deferred;
    deferred.swap(m_deferred);
    for (const auto& call : deferred) {
        if (!self)
            break;
        call();
    }
    return completed;
}

// Returns true if the call was queued, and the caller must then return at once. The queued
// function should hold identifiers or paths rather than items, because an earlier call in the
// queue may delete them.
bool CFolderCtrl::DeferWhileExpanding(std::function<void()> call) {
    if (!m_expanding)
        return false;
    m_deferred.push_back(std::move(call));
    return true;
}

void CFolderCtrl::CollapseAll(QTreeWidgetItem* from) {
    if (!from)
        return;
    setUpdatesEnabled(false);
    // Goes down through expanded children only, so folders that were never opened cost nothing.
    std::vector<QTreeWidgetItem*> stack{from};
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        for (int i = 0; i < item->childCount(); ++i)
            if (item->child(i)->isExpanded())
                stack.push_back(item->child(i));
        item->setExpanded(false);
    }
    setUpdatesEnabled(true);
}

void CFolderCtrl::RefreshNode(QTreeWidgetItem* item, bool navigateOnLoss) {
    if (!item)
        return;
    if (DeferWhileExpanding([this, id = IdOf(item), navigateOnLoss] {
            if (QTreeWidgetItem* node = FindNode(id, false))
                RefreshNode(node, navigateOnLoss);
        }))
        return;
    CFolderNodeItem* node = Node(item);
    if (!ns::Bind(node->node.id) && item->parent()) {
        RefreshNode(item->parent(), navigateOnLoss);
        return;
    }
    if (!node->loaded)
        return;
    std::vector<foldertree::Node> fresh;
    if (foldertree::ListSubFoldersWithin(node->node.id, m_includeHidden, fresh, foldertree::kExpandWait) ==
        ETIMEDOUT)
        return; // not answering: what the node shows stays until it does
    QTreeWidgetItem* current = currentItem();
    const bool wasBusy = m_busy;
    m_busy = true;

    QHash<ns::ItemIdList, int> wanted;
    for (size_t i = 0; i < fresh.size(); ++i)
        wanted.insert(fresh[i].id, int(i));
    // The selection inside a vanishing child moves on first: next sibling, else previous, else
    // this node.
    QTreeWidgetItem* moveTo = nullptr;
    bool lost = false;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (wanted.contains(IdOf(child)))
            continue;
        for (QTreeWidgetItem* c = current; c; c = c->parent())
            if (c == child)
                lost = true;
    }
    if (lost) {
        int at = -1;
        for (QTreeWidgetItem* c = current; c; c = c->parent())
            if (c->parent() == item)
                at = item->indexOfChild(c);
        for (int i = at + 1; i < item->childCount() && !moveTo; ++i)
            if (wanted.contains(IdOf(item->child(i))))
                moveTo = item->child(i);
        for (int i = at - 1; i >= 0 && !moveTo; --i)
            if (wanted.contains(IdOf(item->child(i))))
                moveTo = item->child(i);
        if (!moveTo)
            moveTo = item;
        setCurrentItem(moveTo);
    }
    for (int i = item->childCount() - 1; i >= 0; --i)
        if (!wanted.contains(IdOf(item->child(i))))
            delete item->takeChild(i);
    // Put the children in the fresh order, keeping existing nodes (and their subtrees).
    QHash<ns::ItemIdList, QTreeWidgetItem*> existing;
    for (int i = 0; i < item->childCount(); ++i)
        existing.insert(IdOf(item->child(i)), item->child(i));
    QTreeWidgetItem* keepCurrent = currentItem();
    for (int i = 0; i < int(fresh.size()); ++i) {
        QTreeWidgetItem* want = existing.value(fresh[size_t(i)].id);
        if (want && item->child(i) == want)
            continue;
        if (want) {
            const bool expanded = want->isExpanded();
            item->takeChild(item->indexOfChild(want));
            item->insertChild(i, want);
            want->setExpanded(expanded);
        } else {
            item->insertChild(i, NewNode(fresh[size_t(i)]));
        }
    }
    if (keepCurrent && currentItem() != keepCurrent)
        setCurrentItem(keepCurrent);
    item->setChildIndicatorPolicy(item->childCount() > 0 ? QTreeWidgetItem::ShowIndicator
                                                         : QTreeWidgetItem::DontShowIndicator);
    m_busy = wasBusy;
    if (lost && moveTo && navigateOnLoss)
        NavigateTarget(moveTo);
}

void CFolderCtrl::RefreshSelected(bool navigateOnLoss) {
    RefreshNode(currentItem(), navigateOnLoss);
}

// Moves to the neighbour under the same parent without wrapping round; at either end, or on the
// root, it returns false and changes nothing.
bool CFolderCtrl::SelectSibling(bool next) {
    QTreeWidgetItem* item = currentItem();
    if (!item || !item->parent())
        return false;
    QTreeWidgetItem* parent = item->parent();
    const int i = parent->indexOfChild(item) + (next ? 1 : -1);
    if (i < 0 || i >= parent->childCount())
        return false;
    setCurrentItem(parent->child(i)); // the list follows
    return true;
}

// Looks only among nodes already read, so a report about a folder the user never opened causes no
// disk access.
QTreeWidgetItem* CFolderCtrl::FindLoadedNode(const QString& path) {
    return FindNode(ns::ItemIdList::FromPath(path), false, true);
}

// The parent is listed again rather than a node added for the path, so filtering and order come
// from ListSubFolders as usual.
void CFolderCtrl::OnFolderCreated(const QString& path) {
    if (DeferWhileExpanding([this, path] { OnFolderCreated(path); }))
        return;
    if (QTreeWidgetItem* parent = FindLoadedNode(fs::Parent(path)); parent && IsLoaded(parent))
        RefreshNode(parent);
}

void CFolderCtrl::OnFolderRemoved(const QString& path) {
    if (DeferWhileExpanding([this, path] { OnFolderRemoved(path); }))
        return;
    OnFolderCreated(path); // the parent's children are read again either way
}

void CFolderCtrl::OnFolderRenamed(const QString& oldPath, const QString& newPath) {
    if (DeferWhileExpanding([this, oldPath, newPath] { OnFolderRenamed(oldPath, newPath); }))
        return;
    OnFolderCreated(oldPath);
    // A rename inside one parent is covered by the single re-read above; a move to another parent
    // needs both.
    if (fs::Parent(oldPath) != fs::Parent(newPath))
        OnFolderCreated(newPath);
}

void CFolderCtrl::OnFolderUpdated(const QString& path) {
    if (DeferWhileExpanding([this, path] { OnFolderUpdated(path); }))
        return;
    QTreeWidgetItem* node = FindLoadedNode(path);
    if (node && IsLoaded(node))
        RefreshNode(node);
    else if (node)
        UpdateUnreadNode(node, false);
}

void CFolderCtrl::UpdateUnreadNode(QTreeWidgetItem* node, bool createdInside) {
    if (node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator)
        return; // it has its button; opening it reads what is there
    bool has = createdInside;
    if (!has) {
        std::vector<foldertree::Node> children;
        has = foldertree::ListSubFoldersWithin(IdOf(node), m_includeHidden, children,
                                               foldertree::kListWait) == 0 &&
              !children.empty();
    }
    if (has)
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

CFolderCtrl::RowAnchor CFolderCtrl::TakeAnchor() {
    RowAnchor a;
    if (!isVisible())
        return a;
    const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
    QTreeWidgetItem* item = viewport()->rect().contains(mouse) ? itemAt(mouse) : nullptr;
    if (!item)
        item = itemAt(QPoint(viewport()->width() / 2, 1));
    if (!item)
        return a;
    a.id = IdOf(item);
    a.y = visualItemRect(item).top();
    a.valid = true;
    return a;
}

void CFolderCtrl::RestoreAnchor(const RowAnchor& anchor) {
    if (!anchor.valid)
        return;
    QTreeWidgetItem* item = FindNode(anchor.id, false);
    if (!item || IdOf(item) != anchor.id)
        return;
    const QRect now = visualItemRect(item);
    if (now.isEmpty())
        return; // no longer shown (a branch above closed)
    const int moved = now.top() - anchor.y;
    if (moved == 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + (verticalScrollMode() == ScrollPerPixel ? moved : moved / now.height()));
}

void CFolderCtrl::OnChanges(const std::vector<change::Event>& batch) {
    if (!m_built || COption::Settings().noRefresh)
        return;
    // Each folder whose sub-folders may have changed is read again once per batch; events of
    // single files mean nothing to a tree of folders.
    QStringList folders;
    QSet<QString> seen, gained; // gained: a sub-folder is known to have been made there
    auto add = [&](const QString& path) {
        if (!path.isEmpty() && !seen.contains(path)) {
            seen.insert(path);
            folders.append(path);
        }
    };
    for (const change::Event& e : batch) {
        switch (e.kind) {
        case change::Kind::Created:
            if (e.folder) {
                add(fs::Parent(e.path));
                gained.insert(fs::Parent(e.path));
            }
            break;
        case change::Kind::Deleted:
        case change::Kind::FolderGone:
            if (e.folder)
                add(fs::Parent(e.path));
            break;
        case change::Kind::Renamed:
            if (e.folder) {
                add(fs::Parent(e.path));
                add(fs::Parent(e.newPath));
                gained.insert(fs::Parent(e.newPath));
            }
            break;
        case change::Kind::FolderUpdated:
            add(fs::Clean(e.path));
            break;
        default:
            break;
        }
    }
    if (folders.isEmpty() || DeferWhileExpanding([this, batch] { OnChanges(batch); }))
        return;
    // Other programs' changes never move the rows under the user's mouse.
    const RowAnchor anchor = TakeAnchor();
    for (const QString& folder : folders) {
        QTreeWidgetItem* node = FindLoadedNode(folder);
        if (node && IsLoaded(node))
            RefreshNode(node);
        else if (node)
            UpdateUnreadNode(node, gained.contains(folder));
    }
    RestoreAnchor(anchor);
}

void CFolderCtrl::OnVolumesChanged() {
    if (DeferWhileExpanding([this] { OnVolumesChanged(); }))
        return;
    if (!m_built || topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* root = topLevelItem(0);
    // Only the two nodes that hold volumes are read again, and only if loaded. If the selection
    // was on a volume that has gone, the list moves on with it.
    for (int i = 0; i < root->childCount(); ++i) {
        const ns::Root r = IdOf(root->child(i)).root();
        if ((r == ns::Root::Computer || r == ns::Root::Network) && IsLoaded(root->child(i)))
            RefreshNode(root->child(i), true);
    }
}

// Deletes the hidden nodes below item, with their subtrees, going by the attributes stored when
// they were listed.
void CFolderCtrl::RemoveHiddenNodes(QTreeWidgetItem* item) {
    const bool wasBusy = m_busy;
    m_busy = true;
    QTreeWidgetItem* current = currentItem();
    for (int i = item->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = item->child(i);
        if (Node(child)->node.IsHidden()) {
            for (QTreeWidgetItem* c = current; c; c = c->parent())
                if (c == child) {
                    // A selection inside the hidden branch moves to the parent before the branch
                    // is deleted. The local pointer is updated as well, or later rounds would
                    // climb from a deleted item.
                    setCurrentItem(item);
                    current = item;
                }
            delete item->takeChild(i);
        } else {
            RemoveHiddenNodes(child);
        }
    }
    m_busy = wasBusy;
}

// Refreshes item and then each loaded descendant. Nodes that the refresh has just added are not
// loaded, so the recursion ends at them.
void CFolderCtrl::RereadLoaded(QTreeWidgetItem* item) {
    if (!IsLoaded(item))
        return;
    const ns::ItemIdList id = IdOf(item);
    // Roots of volumes that are not local disks are left alone (removable, optical, network).
    if (id.IsFs()) {
        const vol::Volume* v = vol::CVolumeTable::Instance().VolumeOf(id.path());
        if (v && v->mountPoint == id.path() && v->type != vol::Fixed)
            return;
    }
    // The selection may move, but the list is not navigated, since an options change is no request
    // to go elsewhere.
    RefreshNode(item, false);
    for (int i = 0; i < item->childCount(); ++i)
        RereadLoaded(item->child(i));
}

void CFolderCtrl::keyPressEvent(QKeyEvent* event) {
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (keypad && ctrl && event->key() == Qt::Key_Plus) {
        ExpandAll(currentItem());
        return;
    }
    if (keypad && ctrl && event->key() == Qt::Key_Minus) {
        CollapseAll(currentItem());
        return;
    }
    if (event->key() == Qt::Key_F2 && state() != QAbstractItemView::EditingState) {
        m_commands->StartRename();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CFolderCtrl::focusInEvent(QFocusEvent* event) {
    QTreeWidget::focusInEvent(event);
    // The outline drawn by the delegate depends on the focus, so gaining or losing it needs a
    // repaint although no item has changed.
    viewport()->update();
}

void CFolderCtrl::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}

void CFolderCtrl::contextMenuEvent(QContextMenuEvent* event) {
    QTreeWidgetItem* item =
        event->reason() == QContextMenuEvent::Mouse ? itemAt(event->pos()) : currentItem();
    if (!item)
        return;
    if (item != currentItem())
        setCurrentItem(item);
    QPoint at = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse)
        at = viewport()->mapToGlobal(visualItemRect(item).center());
    m_commands->ShowMenu(at);
}

// ---- drag and drop -------------------------------------------------------------------------------

void CFolderCtrl::startDrag(Qt::DropActions) {
    const ns::ItemIdList id = SelectedId();
    if (!id.IsFs() || COption::Settings().noDrag)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(filecmd::MakeMimeData({id.path()}, filecmd::Effect::CopyFromTree));
    if (currentItem())
        drag->setPixmap(currentItem()->icon(0).pixmap(16, 16));
    m_dragging = true;
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    m_dragging = false;
}

void CFolderCtrl::dragEnterEvent(QDragEnterEvent* event) {
    if (filecmd::ReadMimeData(event->mimeData()).IsEmpty()) {
        event->ignore();
        return;
    }
    QTreeWidget::dragEnterEvent(event); // starts auto-scroll and auto-expand
    event->accept();
}

void CFolderCtrl::dragMoveEvent(QDragMoveEvent* event) {
    QTreeWidget::dragMoveEvent(event); // auto-scroll and the expand timer
    filecmd::Effect effect = filecmd::Effect::None;
    QStringList paths;
    const QString folder = m_commands->DropTargetOf(itemAt(event->position().toPoint()), event->mimeData(),
                                                    event->modifiers(), &effect, &paths);
    const Qt::DropAction action = filecmd::DropActionOf(effect);
    if (folder.isEmpty() || !(event->possibleActions() & action)) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void CFolderCtrl::dropEvent(QDropEvent* event) {
    filecmd::Effect effect = filecmd::Effect::None;
    QStringList paths;
    const QString folder = m_commands->DropTargetOf(itemAt(event->position().toPoint()), event->mimeData(),
                                                    event->modifiers(), &effect, &paths);
    if (folder.isEmpty()) {
        event->ignore();
        return;
    }
    // The effect is the one the drag's rules give for the keys at the drop: the event's own
    // action is only the window system's default for them (a copy without any).
    // We carry the items ourselves: the source must not remove them after a "move".
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_commands->Drop(paths, folder, effect);
}
