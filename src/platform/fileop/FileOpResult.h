#pragma once

#include "FileOpRequest.h"

#include <QString>
#include <QStringList>

#include <vector>

// What a file operation really did, item by item. Made by the engine on its worker thread and
// handed whole to the UI thread (the journal, the list that asked, the change hub). Plain data.
namespace fileop {

enum class Outcome {
    Created,  // the item now exists at target, made by this operation (copy, move, rename)
    Replaced, // the item now exists at target, in place of what the user chose to replace
    Merged,   // a folder went into an existing folder of that name; its entries follow (depth + 1)
    Skipped,  // left alone: the user said skip, or it vanished, or it cannot be copied (a socket)
    Failed,   // an error (error holds it); the source is where it was
    Trashed,  // a delete put the item into the trash (target = the trash's files/NAME)
    Deleted,  // a delete removed the item for good
};

struct ItemResult {
    QString source;
    QString target; // where the item is now (empty for Deleted and for most failures)
    Outcome outcome = Outcome::Failed;
    int error = 0; // errno value or one of the engine's codes (Errors.h); 0 when none
    // 0 for a listed item; entries inside a merged folder are reported with depth + 1. Created
    // entries are never reported below a created folder, so every Created line is one whole
    // thing the operation made.
    int depth = 0;
    // A created folder that lacks entries of its source (skipped, failed, or cancelled).
    bool incomplete = false;
    // Skipped or Failed after the user answered a question about it (skip, skip all, cancel):
    // the user knows. Otherwise the operation's end has to tell them (see NotDoneText).
    bool answered = false;
    // Created/Replaced/Trashed: the identity of the object now at target (taken once complete).
    ItemIdentity made;
};

// A listed item that received another name because its name was taken (FOF_RENAMEONCOLLISION).
struct NameMapping {
    QString oldPath; // the target path the item would have had
    QString newPath; // the path it has
};

struct FileOpResult {
    std::vector<ItemResult> items;
    std::vector<NameMapping> mappings;
    // Files the user chose to replace that went to the trash first (outcome Trashed: source is
    // the path they had, target their trash file).
    std::vector<ItemResult> replacedToTrash;
    bool cancelled = false;     // the user (or program exit) stopped it, or refused the confirmation
    QStringList changedFolders; // folders whose contents changed, for the change hub

    int Count(Outcome o) const;
    bool AnyFailed() const { return Count(Outcome::Failed) > 0; }
    // The path a requested target path ended up at (through the mappings), else the path itself.
    QString MappedPath(const QString& expected) const;
};

QString OutcomeName(Outcome o); // "created", "replaced", ... (the tool prints these)

} // namespace fileop
