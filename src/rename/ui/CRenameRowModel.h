#pragma once

#include "rename/CRenameApply.h"

#include <QAbstractTableModel>

#include <vector>

class CRenameEngine;

// The rename dialog's preview: one row per item, "이전 이름" and "새로운 이름", with each row's
// mark: a new name that cannot be used (red, with the reason), an item of the new name that is not
// in the list and will be kept under the backup name (with a note), or a rename that failed.
// Reads the engine's rows, which the dialog owns; UI thread.
class CRenameRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Mark {
        RenameProblem problem = RenameProblem::None;
        bool keptAside = false; // something else of the new name will be kept under the backup name
        int error = 0;          // the rename failed with this errno / engine code
    };

    CRenameRowModel(CRenameEngine* engine, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The rows were rebuilt.
    void Reset();
    // Names changed: both columns of every row are drawn again.
    void NamesChanged();
    void RowChanged(int row);
    // Moves the engine's row (its names and its path) from one place to another.
    void MoveRow(int from, int to);
    void SetMarks(std::vector<Mark> marks);
    const std::vector<Mark>& Marks() const { return m_marks; }
    void SetBackupText(const QString& text) { m_backup = text; }
    // The mark's text for a row ("" when it has none).
    QString MarkText(int row) const;

private:
    CRenameEngine* m_engine;
    std::vector<Mark> m_marks;
    QString m_backup;
};
