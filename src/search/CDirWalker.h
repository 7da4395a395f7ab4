#pragma once

#include "platform/Fs.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <stop_token>
#include <unordered_set>
#include <vector>

struct stat;

// One entry met by CDirWalker. Valid only during the visitor call.
struct WalkEntry {
    const QString& folder;  // the folder being listed ("/" for the root folder, never a trailing "/")
    const QString& name;    // the entry's name, decoded losslessly with PathCodec
    const char* nativeName; // the same name as the bytes on disk
    int dirFd;              // the open folder, for *at() calls on nativeName
    fs::Kind kind;          // from d_type (fstatat only when the file system leaves it unknown)
    int depth;              // 0 for entries of the root folder

    QString Path() const; // folder + "/" + name
};

// Walks a folder tree the way a search or a comparison needs it, and is meant to be shared by every
// feature that walks folders. Lists with readdir and d_type (a stat only for DT_UNKNOWN entries),
// opens subfolders relative to their parent with O_NOFOLLOW, so symlinked folders are reported but
// never entered, and skips a folder that is one of its own ancestors (bind-mount loops). Below the
// root it does not enter pseudo file systems (proc, sysfs, devtmpfs, devpts, cgroup, ...),
// recognised by the device numbers of such mounts and by statfs. Entries come in directory order,
// a folder's contents right after the folder itself. A folder that cannot be opened is skipped.
//
// Runs on the calling thread (normally a worker); the stop token is polled before each folder and
// after each entry. One object may run several walks, one at a time.
class CDirWalker {
public:
    struct Options {
        bool recursive = true;
        bool pruneVirtualFileSystems = true;
        int maxDepth = -1; // with recursive: deepest depth listed (0 = the root's entries only); -1 no limit
    };
    // Returns false to end the whole walk.
    using Visitor = std::function<bool(const WalkEntry&)>;

    // Called when a folder's entries are all visited, just before it is closed (also when the walk
    // ends early), with the folder and its descriptor.
    using FolderDone = std::function<void(const QString& folder, int dirFd)>;

    CDirWalker();
    explicit CDirWalker(Options options);

    void SetFolderDoneHandler(FolderDone handler) { m_folderDone = std::move(handler); }

    // Walks root (a symlink given as the root is followed). Returns 0, ENOTDIR/ENOENT/... when the
    // root itself cannot be listed, or ECANCELED when stopped or ended by the visitor.
    int Walk(const QString& root, const std::stop_token& stop, const Visitor& visit);

    // Helpers for visitors.
    // lstat of the entry (targetKind filled for symlinks by a second stat).
    static bool StatEntry(const WalkEntry& e, fs::Stat& out);
    // Opens the entry for reading only when it is a regular file (symlinks followed): O_NONBLOCK so
    // that a FIFO or a device never blocks, then fstat S_ISREG. Returns the descriptor or -1; *st
    // receives the fstat data.
    static int OpenRegularFile(int dirFd, const char* nativeName, struct stat* st);
    static void FillStat(const struct stat& st, fs::Stat& out);
    static QString JoinPath(const QString& folder, const QString& name);
    // True for the f_type of a pseudo file system the walk does not enter.
    static bool IsVirtualFileSystemMagic(long magic);
    // True for the type name (as in /proc/self/mountinfo) of such a file system.
    static bool IsVirtualFileSystemType(const QByteArray& type);

private:
    struct DirId {
        std::uint64_t dev;
        std::uint64_t ino;
    };
    bool WalkFolder(int fd, const QString& folder, int depth, const std::stop_token& stop,
                    const Visitor& visit);
    void LoadVirtualMounts();

    Options m_options;
    FolderDone m_folderDone;
    std::unordered_set<std::uint64_t> m_virtualDevices;
    std::vector<DirId> m_ancestors;
};
