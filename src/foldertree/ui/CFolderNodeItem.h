#pragma once

#include "foldertree/FolderNodes.h"
#include "platform/CFolderWatch.h"

#include <QTreeWidgetItem>

// One node of the folder tree: its folder and whether its sub-folders have been read. Owned by
// the tree widget. UI thread.
class CFolderNodeItem : public QTreeWidgetItem {
public:
    explicit CFolderNodeItem(const foldertree::Node& n) : node(n) {}
    // A node whose sub-folders are shown watches its folder through the change hub (inotify is
    // not recursive: the tree follows exactly the folders whose children it has read).
    void SetLoaded(bool on) {
        loaded = on;
        watch.Set(on && node.id.IsFs() ? node.id.path() : QString());
    }
    foldertree::Node node;
    bool loaded = false;
    CFolderWatch watch;
};
