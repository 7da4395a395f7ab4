/*
 * Keeps the sort, column widths, visibility and view style of a file list in step between the
 * model, a working copy in memory and a keyed store. Load fills the working copy on entering a
 * folder and sets the key that later saves write to. SaveColumns gathers the live sort from the
 * model and the widths from the working copy, so it needs a key set by an earlier Load.
 */
#include "CListColumns.h"

#include "CExplorerCtrl.h"
#include "CFileListModel.h"
#include "settings/COption.h"

namespace {

const CSetting& Options() {
    return COption::Settings();
}

} // namespace

CListColumns::CListColumns(CExplorerCtrl& list, CFileListModel& model)
    : QObject(&list), m_list(list), m_model(model) {}

int CListColumns::SortColumn() const {
    return m_model.SortColumn();
}

bool CListColumns::SortAscending() const {
    return m_model.SortAscending();
}

void CListColumns::Load(columns::Set set, const QString& parsingName) {
    const CSetting& o = Options();
    m_stateKey = ColumnStateKey(set, parsingName, o.eachFolderViewSetup != 0);
    std::optional<ColumnState> stored = CColumnStateStore::Instance().Read(m_stateKey);
    ColumnState state;
    if (stored) {
        state = *stored;
        state.Repair(set);
    } else {
        state = ColumnState::Default(set, o);
    }
    // The style follows the folder only when folders have their own view setup; otherwise the
    // current style carries over and the stored one is ignored.
    if (o.eachFolderViewSetup && state.viewStyle != m_viewStyle) {
        m_viewStyle = state.viewStyle;
        emit viewStyleChanged(m_viewStyle);
    }
    // Without per-folder setup the Computer set opens sorted by column 0 ascending, whatever was
    // stored.
    if (set == columns::Set::Computer && !o.eachFolderViewSetup) {
        state.sortColumn = 0;
        state.ascending = true;
    }
    const int count = int(columns::ColumnsOf(set).size());
    // With 4 columns, a stored sort column of 4 or -1 falls back to column 0 ascending.
    if (state.sortColumn < 0 || state.sortColumn >= count) {
        state.sortColumn = 0;
        state.ascending = true;
    }
    m_state = state;
}

void CListColumns::SaveColumns() {
    if (!m_list.Loaded() || m_stateKey.isEmpty())
        return;
    // Set by ToggleColumn to drop the next save; it is used up here, so the one after it writes
    // again.
    if (m_skipColumnSave) {
        m_skipColumnSave = false;
        return;
    }
    const columns::Set set = m_model.ColumnSet();
    // Starting from the stored state keeps what is not overwritten below: visibility and the
    // widths of hidden columns.
    ColumnState state =
        CColumnStateStore::Instance().Read(m_stateKey).value_or(ColumnState::Default(set, Options()));
    state.viewStyle = m_viewStyle;
    state.sortColumn = m_model.SortColumn();
    state.ascending = m_model.SortAscending();
    const int count = int(columns::ColumnsOf(set).size());
    for (int c = 0; c < count; ++c) {
        if (c == 0 && Options().autoColumnWidth)
            continue;
        if (m_state.columns[size_t(c)].visible)
            state.columns[size_t(c)].width = m_state.columns[size_t(c)].width;
    }
    CColumnStateStore::Instance().Write(m_stateKey, state);
}

void CListColumns::SortBy(int column, bool ascending) {
    if (Options().noSort)
        return;
    m_model.Sort(column, ascending);
    // Read back from the model, so the working copy holds the sort the model really has.
    m_state.sortColumn = m_model.SortColumn();
    m_state.ascending = m_model.SortAscending();
    emit sortChanged(m_model.SortColumn(), m_model.SortAscending());
}

void CListColumns::SortByClick(int column) {
    const bool ascending = column == m_model.SortColumn() ? !m_model.SortAscending() : true;
    SortBy(column, ascending);
}

void CListColumns::Resort() {
    SortBy(m_model.SortColumn(), m_model.SortAscending());
}

void CListColumns::SetViewStyle(int style) {
    if (style < viewstyle::LargeIcons || style > viewstyle::Thumbnails || style == m_viewStyle)
        return;
    m_viewStyle = style;
    emit viewStyleChanged(style);
}

bool CListColumns::IsColumnVisible(int column) const {
    return column >= 0 && column < 5 && m_state.columns[size_t(column)].visible;
}

int CListColumns::ColumnWidth(int column) const {
    return column >= 0 && column < 5 ? m_state.columns[size_t(column)].width : 0;
}

void CListColumns::SetColumnWidth(int column, int width) {
    if (column >= 0 && column < 5 && width > 0)
        m_state.columns[size_t(column)].width = width;
}

void CListColumns::ToggleColumn(int column) {
    const int count = int(m_model.Columns().size());
    if (column <= 0 || column >= count || !m_list.Loaded())
        return;
    // Saved first, so widths dragged since Load are in the state that is read back and toggled
    // below.
    SaveColumns();
    const columns::Set set = m_model.ColumnSet();
    ColumnState state =
        CColumnStateStore::Instance().Read(m_stateKey).value_or(ColumnState::Default(set, Options()));
    state.columns[size_t(column)].visible = !state.columns[size_t(column)].visible;
    CColumnStateStore::Instance().Write(m_stateKey, state);
    m_skipColumnSave = true;
    m_list.Refresh();
}
