#pragma once

#include "CFileOpProgress.h"
#include "Errors.h"
#include "FileOpRequest.h"
#include "FileOpResult.h"
#include "IFileOpUi.h"

#include <functional>
#include <stop_token>

// The file-operation engine: copies, moves, deletes and renames the user's files and folders.
//
// - Copy writes each file under a temporary name (".orvane-part-XXXXXX") in its destination folder
//   and renames it into place once complete, without replacing anything (renameat2
//   RENAME_NOREPLACE) unless the user chose "replace". A cancelled, failed or killed copy never
//   leaves a truncated file under a real name, and a replaced file stays whole until its successor
//   is. Data moves with copy_file_range in 8 MiB steps (read/write where the kernel cannot);
//   modes (without set-id bits) and access/modification times are kept; symlinks are copied as
//   symlinks and FIFOs re-made, never opened; sockets and devices are skipped.
// - Move renames without replacing; across devices it copies an item whole and then removes
//   exactly the source entries it copied, so an item is never in neither place.
// - Delete goes to the trash (FOF_ALLOWUNDO; when the volume has none the user is asked before
//   deleting for good) or removes for good, depth first, relative to open folders, never
//   following a symlink.
// - Rename never replaces.
// - Refused: a folder into itself or below itself; a target that is the source by another path.
//
// Run works on the calling thread (a worker) and returns when done; nothing is thrown. Questions
// go to context.ui, progress to context.progress, and a stop request ends it at the next step
// (within one 8 MiB chunk), removing the temporary file of the interrupted item.
namespace fileop {

// Test seams: called on the engine's thread at the named moments.
struct FileOpHooks {
    // Before an entry (at any depth) of a scanned tree is copied or moved; path is its source.
    std::function<void(const QString& sourcePath)> beforeEntry;
    // After the engine found a target name free and before it creates the item there.
    std::function<void(const QString& targetPath)> beforeCreate;
    // After each chunk of file data (bytes copied so far of the current file).
    std::function<void(const QString& sourcePath, std::int64_t bytesSoFar)> afterChunk;
};

struct FileOpContext {
    IFileOpUi* ui = nullptr; // null: no questions; conflicts are skipped, errors counted,
                             // deletes go ahead, the trash fallback is refused
    CFileOpProgress* progress = nullptr;
    std::stop_token stop;
    const FileOpHooks* hooks = nullptr;
    // A file the user chose to replace goes to the trash first (when the volume has one), so
    // that undo can bring it back; otherwise it is overwritten.
    bool trashReplaced = false;
};

class CFileOperation {
public:
    static FileOpResult Run(const FileOpRequest& request, FileOpContext& context);
};

// Removes path for good: a file or symlink is unlinked, a folder emptied depth first through
// descriptors (never following symlinks) and removed. Returns 0 or the first errno met (it goes on
// with the rest after an error). Used by the trash and the undo journal.
int RemoveTree(const QString& path);

// Removes the temporary files (".orvane-part-XXXXXX") that copies killed part-way left in folder:
// only regular files of this user that no running copy holds locked, checked on the opened file
// and on the name (the same inode). Returns how many went. Called on a worker: it opens files.
int SweepStalePartFiles(const QString& folder);

// The file time (100-ns intervals since 1601-01-01 UTC) of a file's time stamp, as the undo
// journal stores it.
std::int64_t ToFileTime(const FileTime& time);

} // namespace fileop
