#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace change {

// What happened to a path. Every kind is a hint to look again, never a command: the same change
// can arrive twice (Orvane's own announcement and the kernel's echo of it), and handlers compare
// with what is on disk, so that applying an event twice is the same as applying it once.
enum class Kind {
    Created,       // path was made (folder: it is a folder)
    Deleted,       // path was removed (or moved out of every watched folder)
    Renamed,       // path became newPath (both in watched folders)
    ItemUpdated,   // path's data or attributes changed (written and closed, chmod, touch)
    FolderUpdated, // anything in the folder path may have changed: read it again
    FolderGone,    // the watched folder path itself was deleted or moved away
    FreeSpace,     // the free space of the volumes shown may have changed
};

struct Event {
    Kind kind = Kind::FolderUpdated;
    QString path;
    QString newPath;     // Renamed only
    bool folder = false; // the item is a folder (as the kernel saw it)
    bool operator==(const Event&) const = default;
};

// Raw inotify records (as read from the descriptor) turned into events, given which folder
// paths each watch descriptor stands for (one descriptor can stand for several paths: a folder
// reached through a symbolic link). A rename is a MOVED_FROM and a MOVED_TO with the same cookie
// inside one read; an unpaired half is a deletion or a creation. A queue overflow says that
// events were lost: every watched folder is to be read again. When a watched folder is renamed
// (seen in its watched parent), pathsOfWatch is rewritten so that later records, in this read
// and the next, carry its new path. No system call; any thread.
std::vector<Event> TranslateInotify(const char* data, size_t length, QHash<int, QStringList>& pathsOfWatch);

} // namespace change
