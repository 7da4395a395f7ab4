#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Plans the commands between the two panes (copy or move each way, mutual copy, move and delete)
// from the selections and folders taken before anything starts. Pure; the frame hands the
// result to the file-operation sink.
//   - A folder is never copied or moved into itself or a folder below it: such a source is
//     refused (copying it would recurse until the disk is full).
//   - An item already in the destination folder is left alone (nothing to copy or move there).
//   - Mutual commands use both selections as they were before the first operation; when both
//     panes show one folder they have nothing to copy or move, and a mutual delete deletes each
//     item once.
namespace crosspane {

enum class Kind { Copy, Move };

struct Transfer {
    QStringList sources;
    QString destFolder;
};

struct Plan {
    std::vector<Transfer> transfers; // in the order to run them; never an empty one
    QStringList refused;             // sources that would go into themselves
};

// One direction: sources (absolute paths) into destFolder.
Plan PlanTransfer(const QStringList& sources, const QString& destFolder);
// Pane #1's selection into pane #2's folder, then pane #2's into pane #1's.
Plan PlanMutual(const QStringList& selection1, const QString& folder1, const QStringList& selection2,
                const QString& folder2);
// Both selections, each item once, in order.
QStringList PlanMutualDelete(const QStringList& selection1, const QStringList& selection2);

} // namespace crosspane
