#pragma once

#include "CFileListModel.h"
#include "CFolderReader.h"
#include "CListColumns.h"
#include "CListCommands.h"
#include "CListStatus.h"
#include "ColumnState.h"
#include "FolderLocation.h"
#include "platform/CFolderWatch.h"
#include "platform/ChangeEvent.h"

#include <QItemSelectionModel>
#include <QObject>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CListOpener;
class CListRowSync;

// The file list of one pane: the folder shown and its rows (CFileListModel), the selection,
// navigation, reading folders on a worker (CFolderReader), following the change hub and
// activation of rows. Its parts are handed out: the columns, sort and view style (Columns()),
// the status texts (Status()) and the commands on the rows (Commands()). A window-less engine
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
    // An ordinary file-system folder: items can be made, pasted and dropped here.
    bool IsOrdinaryFolder() const { return m_folderKind == Ordinary && IsFileSystemFolder(); }
    int Generation() const { return m_generation; }
    bool Loaded() const { return m_loaded; }

    // ---- reading ----------------------------------------------------------------------------
    // A folder is being read: the one asked for is not shown yet, or its rows are still coming.
    bool IsReading() const { return m_read.has_value(); }
    // The folder being read (while IsReading), and whether its first rows are shown.
    ns::ItemIdList ReadingTarget() const { return m_read ? m_read->target : ns::ItemIdList(); }
    bool ReadingShown() const { return m_read && m_read->shown; }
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

    // Re-reads the display options (fonts and the like are read by the view itself).
    void ApplyOptions();

    // "Last Folder #n" (when "Init Folder #n" is 2 and folder is true; a name with a line break is
    // never stored) and "View Style #n" (with "Save View Style"): the one writer of both.
    void RememberFolderAndStyle(bool folder);

    // ---- the parts (owned by the list, alive as long as it is) -------------------------------
    CListColumns* Columns() const { return m_columns; }
    CListStatus* Status() const { return m_status; }
    CListCommands* Commands() const { return m_commands; }

    // ---- seams for the pane and for tests ---------------------------------------------------
    void SetBinder(Binder binder) { m_binder = std::move(binder); }
    // Asked for "Open with" after a failed open of a file; returns true when something started.
    void SetOpenWithHandler(std::function<bool(const QString& path)> handler);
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
    // line with the disk now, so that they can be selected at once. renamed: pairs of old and new
    // paths among them; such a row takes the new name and its sorted place.
    void UpdateNames(const QStringList& paths, const std::vector<std::pair<QString, QString>>& renamed = {});

signals:
    // The list entered a folder (after filling).
    void navigated(const ns::ItemIdList& id, bool fromHistory);
    // A row the view should scroll to (after going up, and the parent row after a fill).
    void scrollToRow(int row);
    // An item was opened (for the recent-file list).
    void itemOpened(const QString& path);
    // A read started or ended.
    void readingChanged(bool reading);
    // Refresh is about to read the folder again, and (refreshed) the rows, the selection and the
    // focused row are back: the views keep their scroll position across it.
    void refreshing();
    void refreshed();

private:
    friend class CListRowSync; // the rows of the folder shown, kept in line with the disk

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
    // Lists target, or when it cannot be bound or listed its nearest ancestor that can, ending at
    // the desktop, read here (virtual folders); then tells that the list entered it.
    bool FillNearest(ns::ItemIdList target, bool fromHistory);
    // Makes the list this folder's, with these first rows (items of folder).
    void ShowFolder(const ns::ItemIdList& id, const ns::NsFolderPtr& folder, const ns::NsFolderPtr& parent,
                    std::vector<FileItem> rows);
    void StartRead(const ns::ItemIdList& id);
    // Takes what the reader has; false when the navigation has failed.
    bool DrainRead();
    void AppendRead(std::vector<ns::NsItem> items);
    // Rows for items of the folder shown, put after the others (before the drive rows); returns
    // the first of them.
    int AppendItems(std::vector<ns::NsItem> items);
    void EndRead(bool finished);
    void WatchFolder(const QString& path);
    bool NavigateImpl(const ns::ItemIdList& id, bool fromHistory, bool keepColumns, bool nearest);
    void SaveLeaveState();
    void QueueIconWork(int firstRow = 0, int lastRow = -1);
    void OnIconResolved(quint64 listId, int generation, quint32 serial, const ns::TypeInfo& type);
    void RefreshDriveSpace();
    columns::Set SetFor(const ns::NsFolder& folder) const;
    unsigned EnumFlags() const;

    int m_pane = 0;
    quint64 m_listId = 0;
    CFileListModel* m_model = nullptr;
    QItemSelectionModel* m_selection = nullptr;

    FolderLocation m_location;
    ns::NsFolderPtr m_folder;
    int m_folderKind = Ordinary;
    QString m_currentPath;
    CFolderWatch m_watch; // the folder this list watches through the change hub
    int m_generation = 0;
    bool m_loaded = false;
    bool m_sortAfterFill = true;

    CFolderReader* m_reader = nullptr;
    std::optional<Reading> m_read;
    std::vector<std::function<void()>> m_whenListed;
    std::vector<change::Event> m_changesWhileReading;
    bool m_reconcileAfterRead = false;
    bool m_rowsAddedWhileReading = false;

    std::array<int, 6> m_rowOptions{};
    Binder m_binder;
    std::function<int()> m_driveChooser;

    CListColumns* m_columns = nullptr;
    CListStatus* m_status = nullptr;
    CListCommands* m_commands = nullptr;
    CListRowSync* m_sync = nullptr;
    std::unique_ptr<CListOpener> m_opener;
};
