#pragma once

#include "platform/namespace/ItemIdList.h"

#include <QHashFunctions>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

// The folder tree's work that needs no window: which sub-folders a node has, the chain of
// identifiers from the desktop down to a folder, and whether and how a node may be renamed.
// Functions are thread-safe (the namespace and file-system layers are) and never throw.
namespace foldertree {

struct Node {
    ns::ItemIdList id;
    QString name;                 // display name (the folder's name, a volume's long text, ...)
    std::uint32_t attributes = 0; // attr:: bits
    bool maybeHasChildren = true; // false only when the link count proves there are no sub-folders
    bool symlink = false;         // a symbolic link to a folder: never followed by "expand all"
    std::uint64_t dev = 0;        // identity of the folder itself (0 for virtual folders)
    std::uint64_t ino = 0;
    bool IsHidden() const;
};

// Lists the sub-folders of folder, sorted in the list's name order. includeHidden: dot-folders
// and names of ".hidden" appear too. Returns 0 or the errno of a folder that cannot be listed.
int ListSubFolders(const ns::ItemIdList& folder, bool includeHidden, std::vector<Node>& out);

// As ListSubFolders, for the window's thread: a file-system folder is listed on a worker and
// waited for at most limit. A folder that has not answered by then (a hung network mount, or a
// mount point among its entries that does not answer) gives ETIMEDOUT; its reading is left to
// end on its own, and its result then goes to late (on the worker's thread) when one is given,
// else nowhere. Virtual folders are listed at once.
using LateResult = std::function<void(int rc, std::vector<Node> nodes)>;
int ListSubFoldersWithin(const ns::ItemIdList& folder, bool includeHidden, std::vector<Node>& out,
                         std::chrono::milliseconds limit, LateResult late = {});
// The waiting part, for any listing: list runs on a worker of its own.
int RunWithin(std::function<int(std::vector<Node>&)> list, std::vector<Node>& out,
              std::chrono::milliseconds limit, LateResult late = {});
// How long the window waits for a folder's sub-folders where it needs them at once (a menu of
// them, the next sibling).
constexpr std::chrono::milliseconds kListWait{1500};
// How long the tree waits for a node's sub-folders before the node fills in later, when they come:
// what the window may wait at most.
constexpr std::chrono::milliseconds kExpandWait{100};

// The identifiers from the desktop (first) down to id (last).
std::vector<ns::ItemIdList> ChainFromDesktop(const ns::ItemIdList& id);

// Whether a folder may be renamed in place: a file-system folder that is neither "/" nor a mount
// point (a volume's name is its label, which needs privileges to change).
bool CanRename(const ns::ItemIdList& id);

// A new name a user typed is usable: not empty, no "/", no NUL, not "." or "..".
bool IsValidName(const QString& name);

// Renames the folder to newName in its parent, never replacing an existing item. Returns 0 and
// sets renamed, or EINVAL (bad name), EPERM (not renamable), EEXIST, or another errno.
int RenameFolder(const ns::ItemIdList& id, const QString& newName, ns::ItemIdList* renamed);

// "Expand all" must not wander: the identity key of a folder for the visited set.
struct FolderKey {
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    bool operator==(const FolderKey&) const = default;
};
inline size_t qHash(const FolderKey& k, size_t seed = 0) {
    return ::qHash(k.dev, seed) ^ ::qHash(k.ino, seed + 1);
}

} // namespace foldertree
