#pragma once

#include "FileItem.h"

#include <QString>

#include <functional>

class CExplorerCtrl;

// Opens what a row of a file list stands for, when it is not a folder the list enters: a file
// through the launcher (with "Open with" after a failed open), a .url or .desktop link, or what a
// symbolic link points to. Says so in a message when the item cannot be reached. Owned by the
// list's CExplorerCtrl. UI thread.
class CListOpener {
public:
    enum class Opened { Nothing, Shortcut, Item };

    explicit CListOpener(CExplorerCtrl& list) : m_list(list) {}

    // A row with the link attribute.
    Opened OpenShortcut(const FileItem& row);
    // A file (fileSystemItem) or a virtual item by its parsing path.
    bool OpenPath(const QString& path, bool fileSystemItem);

    // Asked for "Open with" after a failed open of a file; returns true when something started.
    void SetOpenWithHandler(std::function<bool(const QString& path)> handler) {
        m_openWith = std::move(handler);
    }

private:
    CExplorerCtrl& m_list;
    std::function<bool(const QString&)> m_openWith;
};
