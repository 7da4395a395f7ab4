#pragma once

#include "foldertree/FolderNodes.h"
#include "platform/ChangeEvent.h"

#include <QSet>
#include <QTreeWidget>

#include <functional>
#include <vector>

class CExplorerCtrl;
class CFolderNodeItem;
class CFolderTreeCommands;

// The folder tree of a folder pane: the namespace from the desktop down, filled lazily (a node's
// sub-folders are read when it is first expanded). Selecting a node makes the target list enter
// its folder (falling back to the nearest ancestor that can be entered); the list in turn selects
// its folder here through SelectId, under a busy flag so the tree does not send the list back.
// Nodes are found by their identifiers, compared exactly ("Foo" and "foo" are two folders).
// The change hub calls the OnFolder... entry points; they touch loaded nodes only. UI thread.
class CFolderCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CFolderCtrl(int barIndex = 0, QWidget* parent = nullptr);
    ~CFolderCtrl() override;

    int BarIndex() const { return m_barIndex; }

    // The list this tree drives: its pane's list, or with "One FolderBar" the active pane's.
    void SetTargetList(std::function<CExplorerCtrl*()> resolver) { m_target = std::move(resolver); }
    CExplorerCtrl* GetTargetList() const { return m_target ? m_target() : nullptr; }

    // (Re)fills the tree from the desktop and selects 'select' (without navigating the list).
    void Build(const ns::ItemIdList& select = ns::ItemIdList::Desktop());
    bool IsBuilt() const { return m_built; }
    bool IsBusy() const { return m_busy; }

    // List -> tree: selects the node of id, loading nodes on the way; when id itself cannot be
    // found (a hidden folder with "Hidden" on), its nearest shown ancestor. The list is not told.
    QTreeWidgetItem* SelectId(const ns::ItemIdList& id);
    // The node of id. expand: load nodes on the way; exact: return nullptr unless id itself is
    // found (else the deepest ancestor found).
    QTreeWidgetItem* FindNode(const ns::ItemIdList& id, bool expand, bool exact = true);
    ns::ItemIdList IdOf(const QTreeWidgetItem* item) const;
    ns::ItemIdList SelectedId() const;
    bool IsLoaded(const QTreeWidgetItem* item) const;

    // Reads a node's sub-folders (once), waiting for them at most wait; a folder that answers
    // later fills its node when it does (and opens it, when the user had tried to). Returns the
    // number of children.
    int LoadChildren(QTreeWidgetItem* item, std::chrono::milliseconds wait = foldertree::kExpandWait);
    // Expands a node's whole subtree. Symbolic links to folders and network volumes are not
    // entered and every folder is expanded once at most, so loops end. ask: the question first.
    // The walk runs on the UI thread and looks at the event queue every ExpandPollMs of work:
    // Escape stops it (what is expanded stays expanded), other input to any window is dropped
    // meanwhile, and change notices and option changes for the tree wait until it has ended.
    // Returns false when the user said no or pressed Escape.
    bool ExpandAll(QTreeWidgetItem* from, bool ask = true);
    bool IsExpandingAll() const { return m_expanding; }
    // How much work (ms) ExpandAll does between looks at the event queue; 0 looks after every node.
    void SetExpandPollMs(int ms) { m_expandPollMs = ms; }
    void CollapseAll(QTreeWidgetItem* from);

    // Re-reads a loaded node's children (adds new ones, drops vanished ones, keeps the rest with
    // their loaded subtrees). A node whose folder is gone refreshes its parent instead.
    // navigateOnLoss: when the selected node disappears, the selection moves on (next sibling,
    // else previous, else the parent) and the list follows; otherwise it moves silently.
    void RefreshNode(QTreeWidgetItem* item, bool navigateOnLoss = true);
    void RefreshSelected(bool navigateOnLoss = false);
    // The previous / next sibling of the selected node is selected (and entered by the list).
    bool SelectSibling(bool next);

    // Re-reads the options ("Hidden", "Folder Hilight", fonts, "Drag Expand Folder").
    void ApplyOptions();

    // The folder-bar commands on the selected folder, renaming and the context menu (owned by
    // the tree, alive as long as it is).
    CFolderTreeCommands* Commands() const { return m_commands; }
    // "Folder Hilight": the selected node keeps an outline while the tree has no focus.
    bool HilightsSelection() const { return m_hilight; }

public slots:
    // Entry points for the change hub (paths of folders).
    void OnFolderCreated(const QString& path);
    void OnFolderRemoved(const QString& path);
    void OnFolderRenamed(const QString& oldPath, const QString& newPath);
    void OnFolderUpdated(const QString& path);
    void OnVolumesChanged();
    // A batch of the change hub: the loaded nodes whose sub-folders changed are read again.
    void OnChanges(const std::vector<change::Event>& batch);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Dragging a folder out, and dropping items onto a folder node.
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class CFolderTreeCommands; // renaming rewrites a node in place
    CFolderNodeItem* NewNode(const foldertree::Node& node);
    CFolderNodeItem* Node(QTreeWidgetItem* item) const;
    const CFolderNodeItem* Node(const QTreeWidgetItem* item) const;
    int FillChildren(CFolderNodeItem* node, const std::vector<foldertree::Node>& children);
    void OnLateChildren(const ns::ItemIdList& id, int rc, const std::vector<foldertree::Node>& children);
    void OnCurrentChanged(QTreeWidgetItem* current);
    void NavigateTarget(QTreeWidgetItem* item);
    void SetCurrentSilently(QTreeWidgetItem* item);
    // Brings a node into view: its row, and sideways its icon and the start of its name.
    void ScrollToNode(QTreeWidgetItem* node);
    QTreeWidgetItem* FindLoadedNode(const QString& path);
    // A node never read whose folder may have gained sub-folders: gets its button when it has
    // some now (createdInside: a sub-folder is known to have been made in it).
    void UpdateUnreadNode(QTreeWidgetItem* node, bool createdInside);
    // The row a change must not move: the one under the mouse, else the first one shown, by its
    // folder and its place in the viewport; RestoreAnchor scrolls it back to that place.
    struct RowAnchor {
        ns::ItemIdList id;
        int y = 0;
        bool valid = false;
    };
    RowAnchor TakeAnchor();
    void RestoreAnchor(const RowAnchor& anchor);
    void RemoveHiddenNodes(QTreeWidgetItem* item);
    void RereadLoaded(QTreeWidgetItem* item);
    QIcon IconFor(const foldertree::Node& node) const;
    // While ExpandAll walks (and holds nodes), calls that would drop or rebuild nodes are kept
    // and run after it; returns true when the call was kept.
    bool DeferWhileExpanding(std::function<void()> call);

    int m_barIndex = 0;
    std::function<CExplorerCtrl*()> m_target;
    bool m_built = false;
    bool m_busy = false;
    bool m_includeHidden = true;
    bool m_hilight = false;
    bool m_expanding = false;
    int m_expandPollMs = 50; // often enough for Escape to feel immediate, rare enough to cost nothing
    std::vector<std::function<void()>> m_deferred;
    QSet<ns::ItemIdList> m_openWhenRead; // nodes the user opened before their folders answered
    bool m_dragging = false;
    CFolderTreeCommands* m_commands = nullptr;
};
