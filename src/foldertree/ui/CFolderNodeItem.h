#pragma once

#include "foldertree/FolderNodes.h"
#include "platform/CSHChangeNotify.h"
#include "platform/Fs.h"

#include <QTreeWidgetItem>

// One node of the folder tree: its folder and whether its sub-folders have been read. Owned by
// the tree widget. UI thread.
class CFolderNodeItem : public QTreeWidgetItem {
public:
    explicit CFolderNodeItem(const foldertree::Node& n) : node(n) {}
    ~CFolderNodeItem() override { SetLoaded(false); }
    // A node whose sub-folders are shown watches its folder through the change hub (inotify is
    // not recursive: the tree follows exactly the folders whose children it has read).
    void SetLoaded(bool on) {
        loaded = on;
        const QString want = on && node.id.IsFs() ? fs::Clean(node.id.path()) : QString();
        if (want == watched)
            return;
        if (!watched.isEmpty())
            if (CSHChangeNotify* hub = CSHChangeNotify::Existing())
                hub->Unwatch(watched);
        watched.clear();
        if (!want.isEmpty() && CSHChangeNotify::Instance().Watch(want))
            watched = want;
    }
    foldertree::Node node;
    bool loaded = false;
    QString watched;
};
