#pragma once

#include "FileOpRequest.h"

#include <QString>

#include <functional>
#include <stop_token>
#include <vector>

// Renaming a set of items at once without ever replacing anything: swaps ("a" -> "b", "b" -> "a")
// and cycles work because an item standing in the way of one rename is first moved aside under a
// free name ("[원본] b", "[원본] [원본] b", ...), and the rename that later takes it from there
// starts from the name it was moved to. Used by the batch rename tool (on its worker) and by the
// engine for an undo of a batch rename. Plain functions; any thread.
namespace fileop {

// One rename of the set: the item at from gets the full path to. expect (when valid) is what the
// item at from must still be; otherwise the pair is skipped (ErrChanged).
struct RenamePair {
    QString from;
    QString to;
    ItemIdentity expect;
};

enum class RenamePairOutcome {
    NotReached, // the run was stopped before this pair
    Unchanged,  // from and to are the same path: nothing to do
    Done,       // the item is now at to
    Failed,     // error holds why; the item is where it was (or where it was moved aside to)
    Skipped,    // the item is not the one expected (ErrChanged)
};

// One rename that happened, in the order they happened: a pair's own rename, or an item moved
// aside. id is the item's device and inode.
struct RenameStep {
    QString from;
    QString to;
    ItemIdentity id;
};

struct RenameSetOptions {
    // What is put before a name to move an item aside (once, twice, ... until a name is free). An
    // empty text moves nothing aside.
    QString asideText;
    // An item in the way that is not the source of a later pair is moved aside too (the batch
    // rename tool keeps it under the aside name); when off, that pair fails with EEXIST.
    bool asideOutsiders = false;
    std::stop_token stop;
    // Called before each pair with its index (for progress); may be empty.
    std::function<void(int index)> onPair;
    // A later pair's item was moved aside: its source is now newSource. May be empty.
    std::function<void(int index, const QString& newSource)> onSourceMoved;
    // Right before every rename the set tries (a pair's own, or moving an item aside to a
    // candidate name), so that a journal knows what may have happened if the run is killed. May be
    // empty.
    std::function<void(const QString& from, const QString& to)> beforeRename;
};

struct RenameSetResult {
    std::vector<RenamePairOutcome> outcomes; // one per pair
    std::vector<int> errors;                 // one per pair (errno or an engine code, 0 when none)
    QStringList sources;                     // where each pair's item was taken from at last
    std::vector<RenameStep> steps;
    int reached = 0; // pairs processed before a stop (all of them when not stopped)
    bool stopped = false;

    int Count(RenamePairOutcome o) const;
};

// Renames pair by pair, in order. A pair whose rename fails for a reason other than a name in the
// way is passed over (Failed); so is one whose item in the way cannot be moved aside (the aside
// name would pass 255 bytes, or moving it fails for another reason than a taken name). A rename
// that only changes the case of a name on a file system that ignores case (the name in the way is
// the item itself) is one plain rename.
RenameSetResult RenameSet(std::vector<RenamePair> pairs, const RenameSetOptions& options);

// What a sequence of steps did to each item: where it was first and where it is last (items that
// came back where they were are left out), in the order the items were first moved.
std::vector<RenameStep> NetRenames(const std::vector<RenameStep>& steps);

} // namespace fileop
