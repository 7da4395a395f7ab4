#pragma once

#include "filelist/ListCommand.h"
#include "fileops/FileCommands.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

class CFolderCtrl;
class QMenu;
class QMimeData;
class QTreeWidgetItem;

// The folder-bar commands: the list's commands applied to the folder selected in the tree (cut,
// copy, paste into it, move or copy it elsewhere, its name and path as text, shortcut,
// duplicate, delete, rename, properties), its context menu, and where a drop onto a node goes.
// Owned by the tree (CFolderCtrl). UI thread.
class CFolderTreeCommands : public QObject {
    Q_OBJECT
public:
    explicit CFolderTreeCommands(CFolderCtrl& tree);

    // Whether the tree carries the command out itself (the rest go to the list); each acts as
    // the list command of the same name on the one folder.
    bool HasCommand(ListCommand command) const;
    bool CanExecute(ListCommand command) const;
    bool Execute(ListCommand command);

    // The node's text is a display form; these put the real name or path on the clipboard.
    void CopyName();
    void CopyPath();
    void CopyDeveloperPath();

    // Renaming in place: never replaces an existing folder; refused on "/", mount points and
    // virtual folders. Returns 0 or an errno value.
    int RenameNode(QTreeWidgetItem* item, const QString& newName);
    bool CanRenameNode(const QTreeWidgetItem* item) const;
    // Opens the in-place editor on the selected node.
    bool StartRename();

    // The context menu of the selected node.
    void ShowMenu(const QPoint& globalPos);

    // The folder a drop onto item goes into and its effect ("" / None when refused: a folder
    // into itself or below itself, a move into the folder the items are in).
    QString DropTargetOf(const QTreeWidgetItem* item, const QMimeData* data, Qt::KeyboardModifiers keys,
                         filecmd::Effect* effect, QStringList* paths) const;
    // Carries dropped items into folder.
    bool Drop(const QStringList& paths, const QString& folder, filecmd::Effect effect);

private:
    void AddFolderCommands(QMenu& menu);

    CFolderCtrl& m_tree;
};
