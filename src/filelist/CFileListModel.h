#pragma once

#include "ColumnSet.h"
#include "DisplayFormats.h"
#include "FileItem.h"
#include "platform/Volumes.h"
#include "platform/namespace/TypeNames.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QSet>

#include <vector>

// The rows of one file list: every row in one vector, sorted inside the model (no proxy), texts
// made on demand from the row's snapshot. data() makes no system call: type names and icons are
// resolved per extension when rows arrive, drive space is handed in by the list. Built for
// 100,000 rows: one model reset per fill, one beginInsertRows per batch, sorting by
// precomputed keys. UI thread.
class CFileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles {
        KindRole = Qt::UserRole + 1, // int: rowkind
        SerialRole,                  // uint: the row's serial
        GhostedRole,                 // bool: hidden item (drawn faded)
        FolderRole,                  // bool: has the folder bit
        OverlayRole,                 // int: 0 none, 1 symbolic link or shortcut, 2 not readable
    };

    // The display options the texts depend on (copied from the options by the list).
    struct DisplayOptions {
        int sizeUnit = 0;
        int nameCaseType = 0;
        bool hideExtension = false;
        bool year2Date = false;
        bool hour24Time = false;
        bool showDriveSize = false;
        bool toolTip = true;          // tips on rows
        bool toolTipFileName = false; // tips start with the item's name
        int extensionColor = 0;       // rows coloured by extension group: 0 off, 1 text, 2 background
        bool customIcon = false;      // icons from the custom strip by extension group
        QString customIconPath;
        bool operator==(const DisplayOptions&) const = default;
    };

    explicit CFileListModel(QObject* parent = nullptr);

    // Replaces every row and the column set in one reset. Serials are given here.
    void ResetRows(columns::Set set, std::vector<FileItem> rows);
    // Adds ordinary rows in one batch, before the drive rows (the list re-sorts if it wants).
    void InsertItems(std::vector<FileItem> rows);
    // Removes rows (any order) in as few ranges as possible.
    void RemoveRowsAt(std::vector<int> rows);
    // Replaces the item snapshot of a row (a change event) and redraws it.
    void UpdateItem(int row, ns::NsItem item);

    int Count() const { return int(m_rows.size()); }
    const FileItem& Row(int row) const { return m_rows[size_t(row)]; }
    const std::vector<FileItem>& Rows() const { return m_rows; }
    columns::Set ColumnSet() const { return m_set; }
    const std::vector<columns::Column>& Columns() const { return columns::ColumnsOf(m_set); }

    // The row of an ordinary item by its name (exact), or by its serial; -1 when none.
    int RowOfName(const QString& sortName) const;
    int RowOfSerial(std::uint32_t serial) const;

    // Sorting: special rows keep their places (parent row first, then the items, then drive rows
    // by slot and the drives row), items by the column with folders first; ties by name; the
    // whole item order reversed when descending.
    void Sort(int column, bool ascending);
    // Moves the given rows (renamed ones) to where the current sort order puts them among the
    // other rows, which keep their order; selection and focus follow the rows.
    void PlaceRowsSorted(const std::vector<int>& rows);
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_sortAscending; }
    void sort(int column, Qt::SortOrder order) override { Sort(column, order == Qt::AscendingOrder); }

    void SetDisplayOptions(const DisplayOptions& options);
    const DisplayOptions& Options() const { return m_options; }

    // The type of a row's item (folder, by extension, or as a worker judged it by content).
    const ns::TypeInfo* TypeOf(int row) const;
    // A worker's verdict on a row's type (by content); ignored when the row is gone.
    void SetRowType(std::uint32_t serial, const ns::TypeInfo& type);

    // Space of the volumes, for drive rows and the 내 컴퓨터 columns (handed in by the list).
    void SetDriveSpace(int slot, const vol::Space& space);
    void SetVolumeSnapshot(const std::vector<vol::Volume>& volumes);

    // Icons: per type, from the icon theme, else these fallbacks (set by the view; the model
    // makes no icons without a GUI application).
    void SetFallbackIcons(const QIcon& folder, const QIcon& file, const QIcon& drive, const QIcon& up);

    // The cut look (drawn faded) for rows by serial; every other row loses it. One redraw.
    void SetCutSerials(QSet<std::uint32_t> serials);
    bool IsCut(int row) const { return !m_cut.isEmpty() && m_cut.contains(m_rows[size_t(row)].serial); }

    // The thumbnail state of a row (CThumbnailProvider::State); notify redraws the row.
    void SetThumbnailState(int row, int state, bool notify = false);
    // Redraws every row (the thumbnails or the extension colours changed).
    void RepaintAll();

    // The tip of a row: its type, size and date (the original location and deletion date in the
    // trash), after the name when toolTipFileName is on.
    QString TipText(int row) const;

    // The text of a cell by column identifier, as the list shows it.
    QString CellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int TypeIndexFor(const FileItem& row);
    int AddType(const ns::TypeInfo& type);
    void ResolveIcon(int typeIndex);
    void PrepareRows(std::vector<FileItem>& rows);
    void EnsureNameKeys();
    // Orders ordinary rows by (folders first, name) and records each row's name rank.
    void SortByName(std::vector<std::uint32_t>& items);
    std::vector<std::uint32_t> ComputeOrder(int column, bool ascending);
    // Puts the rows in the order given (order[i]: the old row that becomes row i).
    void ApplyOrder(const std::vector<std::uint32_t>& order);
    void InvalidateIndex() const;
    QString RawCellText(const FileItem& r, columns::Content content) const;
    const vol::Volume* VolumeOfSlot(int slot) const;

    std::vector<FileItem> m_rows;
    columns::Set m_set = columns::Set::Ordinary;
    int m_sortColumn = 0;
    bool m_sortAscending = true;
    bool m_ranksValid = false;
    std::uint32_t m_nextSerial = 1;
    DisplayOptions m_options;
    fmt::CDateFormatter m_dates;

    std::vector<ns::TypeInfo> m_types;
    std::vector<QIcon> m_typeIcons;
    QHash<QString, int> m_typeByExtension;
    QHash<QString, int> m_typeByMime;
    int m_folderType = -1;
    int m_systemFolderType = -1;

    QHash<int, vol::Space> m_space;
    std::vector<vol::Volume> m_volumes;
    QIcon m_folderIcon, m_fileIcon, m_driveIcon, m_upIcon;
    std::vector<QIcon> m_custom; // the custom strip's icons (large and small), with "Custom Icon"
    QIcon CustomIcon(int index) const;
    QIcon DriveIcon(int slot) const;
    bool m_icons = false;

    QSet<std::uint32_t> m_cut;

    mutable bool m_indexDirty = true;
    mutable QHash<QString, int> m_rowByName;
    mutable QHash<std::uint32_t, int> m_rowBySerial;
};
