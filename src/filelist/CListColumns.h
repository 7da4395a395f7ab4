#pragma once

#include "ColumnSet.h"
#include "ColumnState.h"

#include <QObject>
#include <QString>

class CExplorerCtrl;
class CFileListModel;

// The columns of one file list: which show and how wide, the sort, and the view style. Read
// from the column state store when the list enters a folder and written back when it leaves
// it (or when a column is shown or hidden). Owned by the list's CExplorerCtrl. UI thread.
class CListColumns : public QObject {
    Q_OBJECT
public:
    CListColumns(CExplorerCtrl& list, CFileListModel& model);

    void SortBy(int column, bool ascending);
    // A header click: that column ascending, or the other direction when it is already sorted.
    void SortByClick(int column);
    void Resort();
    int SortColumn() const;
    bool SortAscending() const;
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

    // The list enters a folder of this column set: its stored state (or the defaults) is read.
    void Load(columns::Set set, const QString& parsingName);
    // The sort the folder entered asks for.
    int StoredSortColumn() const { return m_state.sortColumn; }
    bool StoredAscending() const { return m_state.ascending; }

signals:
    void viewStyleChanged(int style);
    // Column set, visibility or widths changed: the view re-applies them.
    void columnsChanged();
    void sortChanged(int column, bool ascending);

private:
    CExplorerCtrl& m_list;
    CFileListModel& m_model;
    int m_viewStyle = viewstyle::Details;
    ColumnState m_state;
    QString m_stateKey;
    bool m_skipColumnSave = false;
};
