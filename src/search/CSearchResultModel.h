#pragma once

#include "CFileSearch.h"
#include "SearchResultItem.h"
#include "filelist/DisplayFormats.h"
#include "platform/ChangeEvent.h"
#include "platform/namespace/TypeNames.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QMetaObject>
#include <QSet>
#include <QTimer>

#include <vector>

// The rows of the search results: every hit in one vector, in the order the walk found them
// until the user sorts. Columns "이름", "위치", "크기", "종류", "수정한 날짜". Hits arrive in
// batches from the search worker, each batch one beginInsertRows. data() makes no system call:
// types and icons are looked up per extension, and a hit whose size and time the walk did not read
// is read once, in slices on the event loop: the rows a view asks for, and (unless held back while
// a search runs) the others in order; sorting by size or date reads the rest at once.
//
// While following changes, the model watches the distinct folders of its hits through the change
// hub (at most kMaxWatchedFolders of them; hits beyond that are brought up to date by the refresh
// command only; while a search runs the watches wait for its end): a hit deleted by anyone leaves its row, a
// renamed one follows its new name, a changed one is read again. Every event is checked against the disk, so
// one arriving twice does no harm. UI thread.
class CSearchResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles {
        SerialRole = Qt::UserRole + 1, // uint
        PathRole,                      // QString: the full path
        FolderRole,                    // bool: a folder (or a link to one)
    };
    static constexpr int kMaxWatchedFolders = 4096;

    explicit CSearchResultModel(QObject* parent = nullptr);
    ~CSearchResultModel() override;

    // ---- rows ------------------------------------------------------------------------------
    // Appends a batch of hits (one insertion).
    void AddHits(std::vector<SearchHit>&& hits);
    // Removes every row (and every watch).
    void Clear();
    // Removes rows (any order) in as few ranges as possible.
    void RemoveRowsAt(std::vector<int> rows);
    // After a rename of the row's item: the same folder, the new name; the file data is kept.
    void SetRowName(int row, const QString& name);
    // Reads a row's item again (size, time, folder bit); false when it no longer exists.
    bool ReadRowAgain(int row);
    // Rows whose size and time are still to be read; ReadAll reads them now.
    int UnreadCount() const { return m_unread; }
    void ReadAll();
    // Whether the work that can wait is done in the background: reading the rows nobody asked for
    // and watching the folders of new hits. Off while a search runs, so that the walk has the disk
    // to itself (rows a view shows are read either way); on again, it catches up in slices.
    void SetBackgroundWork(bool on);
    // Drops every row whose item no longer exists; returns the number dropped.
    int Refresh();

    int Count() const { return int(m_rows.size()); }
    const SearchResultItem& Row(int row) const { return m_rows[size_t(row)]; }
    const std::vector<SearchResultItem>& Rows() const { return m_rows; }
    QString PathOf(int row) const { return m_rows[size_t(row)].Path(); }
    // The row of a full path (exact), or of a serial; -1 when none.
    int RowOfPath(const QString& path) const;
    int RowOfSerial(std::uint32_t serial) const;

    // ---- sorting ---------------------------------------------------------------------------
    // Sorts by a column (CompareResults; stable, so rows that compare equal keep their order).
    void Sort(int column, bool ascending);
    // A header click: a new column sorts ascending, the sorted one turns round.
    void SortByClick(int column);
    // No sort (the state at the start of each search); the rows stay as they are.
    void ResetSort();
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_ascending; }
    void sort(int column, Qt::SortOrder order) override { Sort(column, order == Qt::AscendingOrder); }

    // ---- changes ---------------------------------------------------------------------------
    // Watches the hits' folders through the change hub (on by default).
    void SetFollowChanges(bool on);
    bool FollowsChanges() const { return m_follow; }
    int WatchedFolderCount() const { return int(m_watched.size()); }
    // A batch of the change hub (public for tests): rows of items gone are removed, renamed ones
    // follow, changed ones are read again, in one removal for the batch.
    void OnChanges(const std::vector<change::Event>& batch);

    // ---- looks -----------------------------------------------------------------------------
    // Icons come from the icon theme by type, else these (set by the view; without a GUI
    // application the model makes no icons).
    void SetFallbackIcons(const QIcon& folder, const QIcon& file);
    void SetDateOptions(bool year2Date, bool hour24Time);
    // The texts of a cell as shown ("" for the size of a folder).
    QString CellText(int row, int column) const;
    const ns::TypeInfo& TypeOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Rows went away or changed because of the change hub or a refresh (the view updates the
    // status it shows).
    void rowsChangedOnDisk();

private:
    int TypeIndexOf(const SearchResultItem& r) const;
    // Reads one row's file data (the walk left it out); false when the item is gone.
    bool ReadStat(SearchResultItem& r);
    void RequestRead(int row) const;
    void ReadSlice();
    void WatchSlice();
    void LayoutChanged();
    void CountFolder(const QString& folder, int rows = 1);
    void UncountFolder(const QString& folder);
    void UnwatchAll();
    void EnsureIndex() const;
    // Moves rows from one path to another (a rename seen by the hub): the item itself, and the
    // rows inside it when it is a folder.
    bool Retarget(const QString& from, const QString& to);

    std::vector<SearchResultItem> m_rows;
    std::uint32_t m_nextSerial = 1;
    int m_sortColumn = -1;
    bool m_ascending = true;

    bool m_follow = true;
    QMetaObject::Connection m_hubConnection;
    QHash<QString, int> m_folderRows; // rows per folder
    QSet<QString> m_watched;          // folders watched through the hub
    QStringList m_toWatch;            // folders of new hits, watched when background work runs

    int m_unread = 0;
    bool m_background = true;
    size_t m_readCursor = 0;
    mutable std::vector<int> m_wanted; // unread rows a view asked for
    mutable QTimer m_readTimer;

    mutable bool m_indexDirty = true;
    mutable QHash<QString, int> m_rowByPath;
    mutable QHash<std::uint32_t, int> m_rowBySerial;

    mutable std::vector<ns::TypeInfo> m_types;
    mutable std::vector<QIcon> m_typeIcons;
    mutable QHash<QString, int> m_typeByExtension;
    mutable int m_folderType = -1;
    bool m_icons = false;
    QIcon m_folderIcon, m_fileIcon;
    fmt::CDateFormatter m_dates;
};
