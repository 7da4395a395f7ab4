#pragma once

#include "collection/CFileCltGroup.h"
#include "collection/CFileCltManager.h"
#include "collection/CollectionRequest.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class CFileOpThread;
class QWidget;

// The program's file collection and its groups, and everything done on them: the handler of every
// collection request (see CollectionRequest.h). Owned by the main window, which installs it; it
// loads "fileclt_group.qcg" (and "fileclt.qc" when "Save File Collection" is on) from the settings
// folder when made and writes them in SaveAll.
//
// Copy, move and delete go through the file-operation engine on its worker, with its progress
// window, questions and undo record, and return at once; when an operation ends, exactly the items
// it moved or deleted leave the collection (a cancel part-way keeps the rest). The items handed to
// the engine are the collection without repeats and without items inside another collected folder
// (they travel with it). UI thread.
class CCollectionService : public QObject, public collection::ICollectionService {
    Q_OBJECT
public:
    enum class Kind { Copy, Move, Delete, DeleteForGood };

    explicit CCollectionService(QWidget* window);
    ~CCollectionService() override;

    bool Handle(const collection::Request& request) override;
    int Count() const override { return m_items.GetCount(); }

    CFileCltManager& Items() { return m_items; }
    const CFileCltManager& Items() const { return m_items; }
    CFileCltGroup& Groups() { return m_groups; }
    const CFileCltGroup& Groups() const { return m_groups; }
    // Tells the windows that show the collection that it changed.
    void NotifyChanged() { emit changed(); }

    // Starts an operation on these paths (the collection's, or the manager dialog's list); done
    // receives the paths that left their place (moved or deleted), on the UI thread, after the
    // collection itself lost them. Returns the running operation, or null when nothing was started.
    CFileOpThread* Run(Kind kind, const QStringList& paths, const QString& folder = {},
                       std::function<void(const QStringList& gone)> done = {});
    // The delete question; then the delete. False when cancelled or nothing was started.
    bool AskAndDelete(const QStringList& paths, std::function<void(const QStringList& gone)> done = {});
    static QString DeleteQuestion();
    // Puts the paths on the clipboard as a cut or a copy, in the formats of the list's own cut and
    // copy, so that a paste here or in another file manager moves or copies them.
    static void PutOnClipboard(const QStringList& paths, bool copy);

    // The manager dialog (modal).
    void Manage();
    // "현재 폴더 수집 그룹 추가": the folder of the active pane.
    void AddCurrentFolderGroup(const QString& folder);
    // "수집 그룹 관리" (modal).
    void ManageGroups();

    // The folder chooser (file-system folders only); tests replace it. Returns "" for none.
    using FolderChooser = std::function<QString(const QString& title, const QString& start)>;
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
    QString ChooseFolder(const QString& title, const QString& start = {}) const;
    // Opens the dialogs of the groups; tests replace them (folder: the start folder, name: its
    // display name; returns false for Cancel).
    using GroupEditor = std::function<bool(QString* name, QString* folder)>;
    void SetGroupEditor(GroupEditor editor) { m_editGroup = std::move(editor); }

    // The files, in the settings folder.
    static QString CollectionFile();
    static QString GroupsFile();
    // Writes the groups, and the collection when "Save File Collection" is on.
    void SaveAll() const;

    // The paths an operation gets: no repeats, no items inside another one.
    static QStringList OperationSources(const QStringList& paths);

signals:
    void changed();
    // An operation of the collection ended (after the collection was updated).
    void operationFinished();

private:
    QWidget* m_window;
    CFileCltManager m_items;
    CFileCltGroup m_groups;
    FolderChooser m_chooseFolder;
    GroupEditor m_editGroup;
};
