#pragma once

#include "platform/fileop/RenameSet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stop_token>
#include <vector>

// Applying a batch rename to the disk: the rows' new names are checked first (nothing is renamed
// while one of them is not a name Linux can take, or two rows would get the same path), then every
// row is renamed in order without ever replacing anything (fileop::RenameSet): an item standing in
// the way is moved aside under the backup text ("[원본] b.txt"), so swaps and cycles of names work.
// The rename tool's worker runs it; orvane-tool rename --apply runs it too. Any thread.

// What is wrong with a row's new name before anything is renamed.
enum class RenameProblem {
    None,
    Empty,     // no name
    ErrorText, // an error text of the rules stands in its place
    BadName,   // holds "/" or NUL, or is "." or ".."
    TooLong,   // more than 255 bytes
    Duplicate, // another row would get the same path
};
// A short Korean reason, shown beside a marked row.
QString RenameProblemText(RenameProblem problem);

struct RenameJob {
    QStringList sources;  // each row's full path, in row order
    QStringList newNames; // each row's new name (a name, not a path)
    QString backupText = QStringLiteral("[원본] ");
    // An item in the way that is not one of the rows is kept under the backup name (the dialog);
    // when off that row fails and the item stays as it is.
    bool moveAsideOutsiders = true;
    // The run's undo journal folder: while the renames run, a journal there (CRenameJournal) lets
    // a run killed part-way be finished or rolled back at the next start. "" for none.
    QString journalFolder;
};

// The full path each row gets: its own folder and its new name.
QStringList RenameTargets(const RenameJob& job);
// One entry per row. Duplicates are compared exactly (Linux names differ by case).
std::vector<RenameProblem> ValidateRenameJob(const RenameJob& job);
bool AnyRenameProblem(const std::vector<RenameProblem>& problems);

struct RenameJobResult {
    enum Status { Done, Stopped, Invalid };
    Status status = Done;
    int total = 0;
    int validated = 0; // rows checked (less than total when stopped while checking)
    std::vector<RenameProblem> problems;
    QStringList targets;
    fileop::RenameSetResult set;
    // Where every item moved (rows and items moved aside), for one undo record.
    std::vector<fileop::RenameStep> moved;

    int Succeeded() const { return set.Count(fileop::RenamePairOutcome::Done); }
    int Failed() const {
        return set.Count(fileop::RenamePairOutcome::Failed) + set.Count(fileop::RenamePairOutcome::Skipped);
    }
};

struct RenameJobCallbacks {
    // Before checking row i, and before renaming row i (checking = false). May be empty.
    std::function<void(bool checking, int row)> onRow;
    // A later row's item was moved aside: its source (and its old name) changed.
    std::function<void(int row, const QString& newSource)> onSourceMoved;
    // Right before each rename tried, once the journal has noted it. May be empty.
    std::function<void(const QString& from, const QString& to)> beforeRename;
};

RenameJobResult RunRenameJob(const RenameJob& job, std::stop_token stop,
                             const RenameJobCallbacks& callbacks = {});
