#pragma once

#include "CFileListModel.h"
#include "ColumnState.h"
#include "FolderLocation.h"

#include <QItemSelectionModel>
#include <QObject>
#include <QTimer>

#include <array>
#include <functional>

// The file list of one pane: the folder shown, its rows (CFileListModel), the selection, the
// columns and the sort, navigation, activation of rows and the status texts. A window-less engine
// (Qt Core + Gui): the pane's view (ui/CExplorerListView) shows its model and selection and
// forwards clicks and keys; orvane-tool runs it without a window. UI thread.
class CExplorerCtrl : public QObject {
    Q_OBJECT
public:
    // What ActivateItem did.
    enum Activation {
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
    // Enters a folder. When it cannot be bound, fails at once (false). When it binds but cannot
    // be listed, the nearest listable ancestor is entered instead, ending at the desktop.
    // fromHistory: the move comes from back/forward (the pane then keeps its history as it is).
    bool Navigate(const ns::ItemIdList& id, bool fromHistory = false);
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
    int ActivateItem(int row, bool withParameters = false);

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

    // ---- seams for the pane and for tests ---------------------------------------------------
    void SetBinder(Binder binder) { m_binder = std::move(binder); }
    // Asked for "Open with" after a failed open of a file; returns true when something started.
    void SetOpenWithHandler(std::function<bool(const QString& path)> handler) {
        m_openWith = std::move(handler);
    }
    // The drive box for the drives row: returns the chosen slot or -1.
    void SetDriveChooser(std::function<int()> chooser) { m_driveChooser = std::move(chooser); }
    // Lists without sorting (benchmarks measure the sort separately).
    void SetSortAfterFill(bool on) { m_sortAfterFill = on; }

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

private:
    bool Fill(const ns::ItemIdList& id);
    bool NavigateImpl(const ns::ItemIdList& id, bool fromHistory, bool keepColumns);
    void BuildColumns(columns::Set set);
    void SaveLeaveState();
    void QueueIconWork();
    void OnIconResolved(quint64 listId, int generation, quint32 serial, const ns::TypeInfo& type);
    bool OpenPath(const QString& path, bool fileSystemItem);
    int OpenShortcut(const FileItem& row);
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
    int m_generation = 0;
    bool m_loaded = false;
    bool m_sortAfterFill = true;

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
};
