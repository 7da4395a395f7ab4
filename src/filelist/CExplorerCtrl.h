#pragma once

#include "CFileListModel.h"
#include "CFolderReader.h"
#include "ColumnState.h"
#include "FolderLocation.h"
#include "fileops/CFileOpThread.h"
#include "fileops/FileCommands.h"
#include "platform/ChangeEvent.h"

#include <QItemSelectionModel>
#include <QObject>
#include <QTimer>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

// The file list of one pane: the folder shown, its rows (CFileListModel), the selection, the
// columns and the sort, navigation, activation of rows and the status texts. A window-less engine
// (Qt Core + Gui): the pane's view (ui/CExplorerListView) shows its model and selection and
// forwards clicks and keys; orvane-tool runs it without a window. UI thread.
class CExplorerCtrl : public QObject {
    Q_OBJECT
public:
    // What ActivateItem did.
    enum class Activation {
        Nothing = 0,
        EnteredFolder = 1,
        OpenedShortcut = 2,
        OpenedItem = 5,
        WentUp = 6,
        EnteredDrive = 7,
        ChoseDrive = 8
    };
    // Folder kinds: 0 file-system or other ordinary folder, 1 내 컴퓨터, 2 other virtual folder.
    enum FolderKind { Ordinary = 0, Computer = 1, OtherVirtual = 2 };

    using Binder = std::function<ns::NsFolderPtr(const ns::ItemIdList&)>;

    // paneIndex is the pane's slot (0 or 1) given by the main frame: it chooses the " #1"/" #2"
    // options.
    explicit CExplorerCtrl(int paneIndex = 0, QObject* parent = nullptr);
    ~CExplorerCtrl() override;

    CFileListModel* Model() const { return m_model; }
    QItemSelectionModel* SelectionModel() const { return m_selection; }
    int PaneIndex() const { return m_pane; }

    // ---- navigation -------------------------------------------------------------------------
    // Enters a folder. When it cannot be bound, fails (false). When it binds but cannot be
    // listed, the nearest listable ancestor is entered instead, ending at the desktop.
    // fromHistory: the move comes from back/forward (the pane then keeps its history as it is).
    // A file-system folder is read on a worker: Navigate waits a moment (ListingWait) for its
    // first rows, so that an ordinary folder is shown whole when it returns; a huge folder shows
    // its first rows and the rest follows in batches; a folder that does not answer (a hung
    // mount) leaves the list where it was, reading, until it answers, Esc (StopReading) or
    // another navigation. Until the outcome is known Navigate returns true.
    bool Navigate(const ns::ItemIdList& id, bool fromHistory = false);
    // A folder of the history: when it has gone meanwhile, its nearest ancestor that can be listed.
    bool NavigateNearest(const ns::ItemIdList& id);
    // As Navigate from a parsing name or a typed path; when the location cannot be reached, says
    // so ("{%s} 폴더를 액세스할 수 없습니다. ...") and stays.
    bool NavigateToPath(const QString& pathOrParsingName);
    // Enters the folder of an ordinary row.
    bool OpenChildFolder(int row);
    // Enters the parent; at the desktop nothing happens (false). With "GoUpSelSubFolder" the
    // folder left is selected in the parent.
    bool GoUp();
    // Lists the current folder again (the history does not change). A folder removed meanwhile
    // leaves the list in its nearest listable ancestor.
    bool Refresh();
    // Double-click or Enter on a row. Returns an Activation value.
    Activation ActivateItem(int row, bool withParameters = false);

    // ---- the folder shown -------------------------------------------------------------------
    const FolderLocation& Location() const { return m_location; }
    const ns::ItemIdList& CurrentId() const { return m_location.absolute; }
    ns::NsFolderPtr CurrentFolder() const { return m_folder; }
    // The folder's path (a file-system folder's path, else its parsing name).
    QString GetCurrentPath() const { return m_currentPath; }
    int GetFolderKind() const { return m_folderKind; }
    bool IsFileSystemFolder() const;
    int Generation() const { return m_generation; }
    bool Loaded() const { return m_loaded; }

    // ---- reading ----------------------------------------------------------------------------
    // A folder is being read: the one asked for is not shown yet, or its rows are still coming.
    bool IsReading() const { return m_read.has_value(); }
    // The folder being read (while IsReading).
    ns::ItemIdList ReadingTarget() const { return m_read ? m_read->target : ns::ItemIdList(); }
    // Stops the read: rows already shown stay, a folder not shown yet is not entered.
    void StopReading();
    // Runs f once the folder shown has been read whole: at once when no read is running, else at
    // the end of the read (dropped when another navigation or a stop ends it first).
    void WhenListed(std::function<void()> f);
    // How long Navigate waits for a folder's first rows (for the whole folder with untilDone).
    // Process-wide; the window keeps the default, orvane-tool and tests that check whole
    // listings wait until done.
    struct ListingWait {
        std::chrono::milliseconds time{100};
        bool untilDone = false;
    };
    static void SetListingWait(ListingWait wait);
    static ListingWait CurrentListingWait();

    // ---- rows -------------------------------------------------------------------------------
    // The row of an ordinary item, or nullptr for special rows and bad indexes.
    const FileItem* GetItem(int row) const;
    QString ParsingPathOf(int row) const;
    // Selected ordinary rows (in row order) whose attributes share a bit with mask (all when 0).
    std::vector<int> GetSelectedRows(std::uint32_t mask = 0) const;
    // Their parsing paths (no length limit); empty when none qualify.
    QStringList GetSelectedPaths(std::uint32_t mask = 0) const;
    // The row whose parsing path is exactly path (case matters: "A.txt" and "a.txt" differ).
    int FindRowByPath(const QString& path) const;
    QString GetCellText(int row, int column) const { return m_model->CellText(row, column); }
    // Selects one row (clearing the rest) and makes it current.
    void SelectRow(int row);

    // ---- status -----------------------------------------------------------------------------
    void UpdateStatus();
    QString StatusText() const { return m_statusText; }
    QString StatusSize() const { return m_statusSize; }
    int SelectedCount() const { return m_selectedCount; }
    quint64 SelectedTotal() const { return m_selectedTotal; }

    // ---- columns, sort, view style ----------------------------------------------------------
    void SortBy(int column, bool ascending);
    // A header click: that column ascending, or the other direction when it is already sorted.
    void SortByClick(int column);
    void Resort();
    int SortColumn() const { return m_model->SortColumn(); }
    bool SortAscending() const { return m_model->SortAscending(); }
    void SetViewStyle(int style);
    int ViewStyle() const { return m_viewStyle; }
    // Shows or hides a column (never the name column): saved, then the folder is listed again.
    void ToggleColumn(int column);
    bool IsColumnVisible(int column) const;
    int ColumnWidth(int column) const;
    // The view reports widths as the user drags them.
    void SetColumnWidth(int column, int width);
    // Saves the column state of the folder shown (also done when leaving it).
    void SaveColumns();

    // Re-reads the display options (fonts and the like are read by the view itself).
    void ApplyOptions();

    // ---- commands on the rows (CExplorerCtrlCommands.cpp) ----------------------------------
    // New folder / new text file in the folder shown (ordinary file-system folders only): a
    // unique name ("새 폴더", "새 텍스트 문서.txt"), or the name asked for when "New Item Dlg" is
    // on. The new row is selected; then its name editing starts (editRequested), or a text file
    // is opened with "Make Text And Edit". Returns the path made, "" when nothing was made.
    QString NewFolder();
    QString NewTextFile();
    // Names, paths and developer paths of the selected rows as text, joined by the separator of
    // "Div Clipboard Text".
    QString SelectedNamesText() const;
    QString SelectedPathsText(bool developer) const;
    void CopyNames();
    void CopyPaths(bool developer);
    // Puts the selected items on the clipboard; a cut also gives them the cut look.
    bool CutOrCopy(bool cut);
    bool IsCutRow(int row) const;
    // Pastes into intoFolder (a folder row's path) or the folder shown; pasted items are selected
    // when the operation ends. mode: 0 normal, 1 as copy, 2 shortcuts.
    bool Paste(filecmd::PasteMode mode = filecmd::PasteMode::Normal, const QString& intoFolder = {});
    bool CanPasteHere() const;
    bool Duplicate();
    // Deletes the selection: to the trash, or for good (Shift). In the trash itself, after the
    // question, the items are erased.
    bool Delete(bool forGood);
    // In the trash: puts the selected items back where they were deleted from, never replacing
    // anything (a taken name gets the unique-name rule).
    bool RestoreFromTrash();
    // "폴더에 이동/복사": the folder chooser asks for the target.
    bool MoveOrCopyToFolder(bool copy);
    bool CreateShortcuts(); // "바로 가기 만들기": shortcuts beside the selected items
    // Name editing in place: the text the edit box starts with, and the extension held back
    // ("Rename Keep Ext", Ctrl not held). Empty when the row cannot be renamed.
    QString EditTextFor(int row, bool ctrlHeld, QString* keptExtension) const;
    bool CanRenameRow(int row) const;
    // Renames the row's item to typed (a trailing "." dropped) + keptExtension, never replacing
    // another item. 0 on success (recorded for undo), else an errno (EINVAL for a refused name,
    // EEXIST when the name is taken). why, when given, receives the Korean reason of a refusal.
    int CommitRename(int row, const QString& typed, const QString& keptExtension, QString* why = nullptr);
    // The rename command: one renamable row selected starts its name editing (editRequested).
    bool StartRename();
    void SelectAll();
    void SelectNone();
    void InvertSelection();
    // Selects every file of the selection mark's extension, or every folder; false when the mark
    // is a file without an extension (nothing happens).
    bool SelectSameKind();
    // Mails the selected files (folders skipped) through xdg-email.
    bool SendMail();
    // Select-after-operation: when folder is the folder shown, the rows of paths are selected
    // (the first one focused and shown).
    void SelectAfterOperation(const QString& folder, const QStringList& paths);
    // What a drop with these keys would do (filecmd effects) onto targetFolder.
    filecmd::Effect DropEffectFor(const QStringList& sources, const QString& targetFolder,
                                  Qt::KeyboardModifiers keys) const;
    // Carries dropped items into targetFolder with the effect given.
    bool DropItems(const QStringList& sources, const QString& targetFolder, filecmd::Effect effect);

    // "Last Folder #n" (when "Init Folder #n" is 2 and folder is true; a name with a line break is
    // never stored) and "View Style #n" (with "Save View Style"): the one writer of both.
    void RememberFolderAndStyle(bool folder);

    // ---- seams for the pane and for tests ---------------------------------------------------
    // Asked for a new item's name when "New Item Dlg" is on (folder: true for a folder); nullopt
    // is Cancel.
    void SetNameAsker(std::function<std::optional<QString>(bool folder)> asker) {
        m_askName = std::move(asker);
    }
    // The folder browser of "폴더에 이동/복사": returns the chosen folder or "".
    void SetFolderChooser(std::function<QString(const QString& title)> chooser) {
        m_chooseFolder = std::move(chooser);
    }
    void SetBinder(Binder binder) { m_binder = std::move(binder); }
    // Asked for "Open with" after a failed open of a file; returns true when something started.
    void SetOpenWithHandler(std::function<bool(const QString& path)> handler) {
        m_openWith = std::move(handler);
    }
    // The drive box for the drives row: returns the chosen slot or -1.
    void SetDriveChooser(std::function<int()> chooser) { m_driveChooser = std::move(chooser); }
    // Lists without sorting (benchmarks measure the sort separately).
    void SetSortAfterFill(bool on) { m_sortAfterFill = on; }

    // ---- following changes (CExplorerCtrlChanges.cpp) ---------------------------------------
    // A batch of the change hub: rows created, removed, renamed in place (selection and focus
    // kept) or re-read, in one insert and one removal per batch and at most one sort ("Refresh
    // Sort"). Nothing at all with "No Refresh". The folder shown gone: the nearest existing
    // ancestor; renamed: the list follows it. Idempotent: each row is compared with the disk.
    void OnChanges(const std::vector<change::Event>& batch);
    // Brings the rows of the folder shown in line with the folder (a "folder updated" event):
    // rows of items gone are removed, rows whose file data changed re-read, new items appended.
    // The folder is read on a worker; the rows change when the reading is done.
    void Reconcile();
    // This list changed these items itself (paths in the folder shown): their rows are brought in
    // line with the disk now, so that they can be selected at once.
    void UpdateNames(const QStringList& paths);

signals:
    // The list entered a folder (after filling).
    void navigated(const ns::ItemIdList& id, bool fromHistory);
    void statusChanged(const QString& text, const QString& size);
    void viewStyleChanged(int style);
    // Column set, visibility or widths changed: the view re-applies them.
    void columnsChanged();
    void sortChanged(int column, bool ascending);
    // A row the view should scroll to (after going up, and the parent row after a fill).
    void scrollToRow(int row);
    // An item was opened (for the recent-file list).
    void itemOpened(const QString& path);
    // The view should start name editing on a row.
    void editRequested(int row);
    // The view should take the keyboard focus (select-after-operation).
    void focusRequested();
    // A read started or ended.
    void readingChanged(bool reading);

private:
    // A navigation in progress on the reader.
    struct Reading {
        ns::ItemIdList target; // the folder being read now (an ancestor after a fallback)
        bool fromHistory = false;
        bool nearest = false;  // an unbound folder falls back to its ancestor too
        bool fellBack = false; // the folder asked for could not be listed
        bool shown = false;    // its first rows are in the model
        std::chrono::steady_clock::time_point deadline;
    };
    bool Fill(const ns::ItemIdList& id);
    // Makes the list this folder's, with these first rows (items of folder).
    void ShowFolder(const ns::ItemIdList& id, const ns::NsFolderPtr& folder, const ns::NsFolderPtr& parent,
                    std::vector<FileItem> rows);
    void StartRead(const ns::ItemIdList& id);
    // Takes what the reader has; false when the navigation has failed.
    bool DrainRead();
    void AppendRead(std::vector<ns::NsItem> items);
    void EndRead(bool finished);
    void OnReconciled();
    void WatchFolder(const QString& path);
    // Applies what is on disk now to the rows of these names of the folder shown; renames
    // (old, new) inside it keep their rows.
    void ApplyNames(const QStringList& names, const std::vector<std::pair<QString, QString>>& renames);
    // Settles a batch: removes and inserts rows, sorts once with "Refresh Sort".
    void ApplyRowChanges(std::vector<std::pair<int, ns::NsItem>> updates, std::vector<int> removed,
                         std::vector<ns::NsItem> created);
    bool PassesListFilter(const ns::NsItem& item) const;
    QString NewItem(bool folder);
    // Brings the rows of these paths up to date after this list changed them; other lists
    // showing the folder are told through the file-operation announcer.
    void RefreshAfterChange(const QStringList& paths);
    void ApplyPendingNewItem();
    void ApplyCutLook();
    CFileOpThread::DoneCallback SelectWhenDone();
    QStringList SelectedFsPaths(std::uint32_t mask = 0) const;
    bool NavigateImpl(const ns::ItemIdList& id, bool fromHistory, bool keepColumns, bool nearest);
    void BuildColumns(columns::Set set);
    void SaveLeaveState();
    void QueueIconWork(int firstRow = 0, int lastRow = -1);
    void OnIconResolved(quint64 listId, int generation, quint32 serial, const ns::TypeInfo& type);
    bool OpenPath(const QString& path, bool fileSystemItem);
    Activation OpenShortcut(const FileItem& row);
    void RefreshDriveSpace();
    columns::Set SetFor(const ns::NsFolder& folder) const;
    unsigned EnumFlags() const;

    int m_pane = 0;
    quint64 m_listId = 0;
    CFileListModel* m_model = nullptr;
    QItemSelectionModel* m_selection = nullptr;
    QTimer m_quietTimer;

    FolderLocation m_location;
    ns::NsFolderPtr m_folder;
    int m_folderKind = Ordinary;
    QString m_currentPath;
    QString m_watched; // the folder this list watches through the change hub ("" none)
    int m_generation = 0;
    bool m_loaded = false;
    bool m_sortAfterFill = true;

    CFolderReader* m_reader = nullptr;
    std::optional<Reading> m_read;
    std::vector<std::function<void()>> m_whenListed;
    std::vector<change::Event> m_changesWhileReading;
    bool m_reconcileAfterRead = false;
    bool m_rowsAddedWhileReading = false;
    CFolderReader* m_reconciler = nullptr; // reads the folder shown whole for Reconcile
    QStringList m_touchedWhileReconciling;
    std::vector<ns::NsItem> m_reconcileItems;

    QString m_statusText;
    QString m_statusSize;
    int m_selectedCount = 0;
    quint64 m_selectedTotal = 0;

    int m_viewStyle = viewstyle::Details;
    ColumnState m_state;
    QString m_stateKey;
    bool m_skipColumnSave = false;

    std::array<int, 6> m_rowOptions{};
    Binder m_binder;
    std::function<bool(const QString&)> m_openWith;
    std::function<int()> m_driveChooser;
    std::function<std::optional<QString>(bool)> m_askName;
    std::function<QString(const QString&)> m_chooseFolder;

    QString m_pendingNewItemPath;
    bool m_pendingNewItemEdit = false;
    QString m_cutFolder; // the folder whose items were cut, and their names
    QStringList m_cutNames;
};
