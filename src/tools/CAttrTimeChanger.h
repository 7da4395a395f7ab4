#pragma once

#include "platform/FileTime.h"
#include "platform/Fs.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

// The attribute and date changer's engine: sets the read-only and hidden attributes and the
// modification and access times of items, optionally down into their folders.
//
// The attributes are Linux's: read-only is the write permission (set: every write bit off; clear:
// the owner's write bit on; read: the owner's write bit is off); hidden is a name starting with "."
// or listed in the folder's ".hidden" file, and is changed only through that list (a name is never
// changed to hide it, so a dot-name cannot be made visible); archive and system do not exist and
// are always left. Times are set with utimensat; the creation time cannot be set on Linux.
// Symlinks are changed themselves, never their targets, and never walked into.
//
// Folders others can write to may swap a name for a symbolic link at any moment: every item is
// reached through its folder's open descriptor, opened without following a link and checked to
// be the very item that was listed (device and inode) before anything of it changes, and every
// change goes to that descriptor, never to the name again. A ".hidden" list is read only when it
// is a plain file, through the same descriptors.
//
// Plain class; runs on the dialog's worker (or a test). Not shared between threads.
namespace fileop::detail {
class Fd;
}

class CAttrTimeChanger {
public:
    // The attribute bits, with the program's old numbers ("ARHS" text order: A R H S).
    enum Attr : std::uint32_t {
        ReadOnly = 0x01,
        Hidden = 0x02,
        System = 0x04,
        Directory = 0x10,
        Archive = 0x20
    };
    // A three-state box: 0 clear the attribute, 1 set it, 2 leave it.
    enum State { Clear = 0, Set = 1, Leave = 2 };
    // Which items a change applies to.
    enum Kind { Files = 0, Folders = 1, Both = 2 };
    static constexpr int kMaxDepth = 100;

    struct Params {
        bool changeAttributes = false;
        int readOnly = Leave;
        int hidden = Leave;
        int archive = Leave; // no such attribute on Linux: anything but Leave changes nothing
        int system = Leave;
        std::optional<FileTime> writeTime;
        std::optional<FileTime> accessTime;
        int kind = Files;
        int depth = 0; // folder levels below the items; limited to 0..kMaxDepth
    };

    struct Result {
        int total = 0;     // top-level items handled
        int succeeded = 0; // of them, those where every change (inside their walk too) worked
        bool stopped = false;
        int firstError = 0;   // errno of the first change that failed
        QString firstFailure; // its path
    };

    // The attribute bits of a path (lstat; a symlink's own), Directory included for a folder or a
    // symlink to one. 0 when the path cannot be read.
    std::uint32_t ReadAttributes(const QString& path);
    // "ARHS" with "_" for each attribute that is not set.
    static QString AttributeText(std::uint32_t attributes);

    // Applies params to the items. progress(done, total) after each top-level item.
    Result Apply(const QStringList& items, const Params& params, std::stop_token stop,
                 const std::function<void(int done, int total)>& progress = {});

private:
    struct HiddenList {
        QStringList names; // in file order
        QSet<QString> set;
        bool existed = false;
        bool dirty = false;
        std::uint32_t mode = 0644;
        int error = 0;                           // reading failed (not a plain missing file)
        std::vector<int> users;                  // top-level items whose own hidden state changed in it
        std::shared_ptr<fileop::detail::Fd> dir; // a walked folder, open: its list is replaced through it
    };
    // The list of a folder, read on first use through dirFd (kept, duplicated) or, without one,
    // through the folder opened by its path.
    HiddenList& ListOf(const QString& folder, int dirFd = -1);
    bool IsListedHidden(const QString& path);
    // Writes the folder's changed list whole (temporary file, renamed over the old one).
    int FlushHidden(const QString& folder);

    // What to change on one path: everything, or all but setting read-only (which a folder gets
    // after its walk, so that its own ".hidden" can still be written), or only that.
    enum class Part { All, BeforeWalk, AfterWalk };
    // Changes the entry name of the open folder dirFd (path names it in lists and reports), which
    // was listed as st; 0 or the first errno. user: the top-level item it belongs to, when it is one.
    int ChangeOne(int dirFd, const QByteArray& name, const QString& path, const fs::Stat& st, const Params& p,
                  Part part, int user = -1);
    int SetHidden(int dirFd, const QString& path, bool hidden, int user);
    // Changes an item (and walks it when it is a folder to go into); false when any change failed.
    bool Handle(int dirFd, const QByteArray& name, const QString& path, const fs::Stat& st, int level,
                const Params& p, std::stop_token stop, int user, bool* stopped);
    // Walks the entries of the open folder dirFd (named folder) at level (1 = the item's own entries).
    bool Walk(int dirFd, const QString& folder, int level, const Params& p, std::stop_token stop,
              bool* stopped);
    void NoteFailure(const QString& path, int error);
    static bool Passes(const fs::Stat& st, int kind);
    static bool AnyChange(const Params& p);

    QHash<QString, HiddenList> m_hidden;
    Result* m_result = nullptr;
};
