/*
 * Serves the engine's rename rows to a two-column table view and colours them by their marks. The
 * rows stay in the engine and are read afresh on each call, while the marks sit here in a vector
 * matched to the rows by index, which may be empty or shorter. Code that changes the rows
 * elsewhere must therefore report it: through Reset after a rebuild, or NamesChanged or RowChanged
 * after new names. MoveRow changes the engine's rows itself and keeps the marks in step.
 */
#include "CRenameRowModel.h"

#include "platform/PathCodec.h"
#include "platform/fileop/Errors.h"
#include "rename/CRenameEngine.h"

#include <QBrush>
#include <QColor>

CRenameRowModel::CRenameRowModel(CRenameEngine* engine, QObject* parent)
    : QAbstractTableModel(parent), m_engine(engine) {}

int CRenameRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_engine->Rows().size());
}

int CRenameRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

// The first reason that applies wins: a failed rename hides a name problem, and either one hides
// the kept-aside note.
QString CRenameRowModel::MarkText(int row) const {
    if (row < 0 || std::size_t(row) >= m_marks.size())
        return QString();
    const Mark& m = m_marks[std::size_t(row)];
    if (m.error)
        return QStringLiteral("이름을 바꾸지 못했습니다: ") + fileop::ErrorText(m.error);
    if (m.problem != RenameProblem::None)
        return RenameProblemText(m.problem);
    if (m.keptAside)
        return QStringLiteral("같은 이름의 항목이 있어, 그 항목은 \"%1\"(을)를 붙인 이름으로 보관됩니다.")
            .arg(m_backup);
    return QString();
}

QVariant CRenameRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || std::size_t(index.row()) >= m_engine->Rows().size())
        return {};
    const RenameRow& r = m_engine->Rows()[std::size_t(index.row())];
    const QString& name = index.column() == 0 ? r.oldName : r.newName;
    const Mark* mark =
        std::size_t(index.row()) < m_marks.size() ? &m_marks[std::size_t(index.row())] : nullptr;
    // A kept-aside row is not bad: it only tints the new name, while a bad row also gets a
    // background in both columns.
    const bool bad = mark && (mark->error || mark->problem != RenameProblem::None);
    switch (role) {
    case Qt::DisplayRole:
        // Bytes that are not UTF-8 and line breaks are shown as escapes, never as look-alikes.
        return PathCodec::NeedsDisplayForm(name) ? PathCodec::DisplayForm(name) : name;
    case Qt::EditRole:
        // The unescaped name, so an editor starts from the real text and not from its display
        // form.
        return name;
    case Qt::ToolTipRole: {
        const QString why = MarkText(index.row());
        return why.isEmpty() ? QVariant() : QVariant(why);
    }
    case Qt::ForegroundRole:
        if (index.column() == 1 && bad)
            return QBrush(QColor(0xc0, 0x10, 0x10));
        if (index.column() == 1 && mark && mark->keptAside)
            return QBrush(QColor(0x9a, 0x60, 0x00));
        return {};
    case Qt::BackgroundRole:
        if (bad)
            return QBrush(QColor(0xff, 0xe4, 0xe4));
        return {};
    default:
        return {};
    }
}

QVariant CRenameRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("이전 이름") : QStringLiteral("새로운 이름");
}

void CRenameRowModel::Reset() {
    beginResetModel();
    // Marks belong to row numbers, so old ones would land on the wrong items after a rebuild.
    m_marks.clear();
    endResetModel();
}

void CRenameRowModel::NamesChanged() {
    // With no rows the last index would be invalid, so nothing is emitted.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
}

void CRenameRowModel::RowChanged(int row) {
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, 1));
}

// Both must be valid, different row numbers; to is the place the row has after the move.
void CRenameRowModel::MoveRow(int from, int to) {
    // Qt wants the row to insert before, counted while the moved row is still in place: moving 1
    // to 3 passes 4, moving 3 to 1 passes 1.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    std::vector<RenameRow>& rows = m_engine->Rows();
    RenameRow moved = std::move(rows[std::size_t(from)]);
    rows.erase(rows.begin() + from);
    // After the erase, to is already the final index: A B C D with 1 to 3 becomes A C D, then A C
    // D B.
    rows.insert(rows.begin() + to, std::move(moved));
    if (std::size_t(from) < m_marks.size() && std::size_t(to) < m_marks.size()) {
        const Mark m = m_marks[std::size_t(from)];
        m_marks.erase(m_marks.begin() + from);
        m_marks.insert(m_marks.begin() + to, m);
    }
    endMoveRows();
}

void CRenameRowModel::SetMarks(std::vector<Mark> marks) {
    m_marks = std::move(marks);
    NamesChanged();
}
