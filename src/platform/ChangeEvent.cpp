#include "ChangeEvent.h"

#include "Fs.h"
#include "PathCodec.h"

#include <QSet>

#include <sys/inotify.h>

#include <cstring>

namespace change {

namespace {

// A folder renamed from old to new: every watched path at or below old now lives below new. The
// watches whose own folder moved are added to moved.
void RewritePaths(QHash<int, QStringList>& pathsOfWatch, const QString& from, const QString& to,
                  QSet<int>& moved) {
    for (auto it = pathsOfWatch.begin(); it != pathsOfWatch.end(); ++it)
        for (QString& p : it.value())
            if (fs::IsSameOrBelow(p, from)) {
                if (p.size() == from.size())
                    moved.insert(it.key());
                p = to + p.mid(from.size());
            }
}

} // namespace

std::vector<Event> TranslateInotify(const char* data, size_t length, QHash<int, QStringList>& pathsOfWatch) {
    // First pass: the records, kept in order; a MOVED_FROM waits for its MOVED_TO.
    struct Record {
        std::uint32_t mask;
        std::uint32_t cookie;
        int wd;
        QByteArray name; // the child's name in its folder (empty for the folder itself)
    };
    std::vector<Record> records;
    size_t at = 0;
    while (at + sizeof(inotify_event) <= length) {
        inotify_event ev;
        std::memcpy(&ev, data + at, sizeof ev);
        const size_t size = sizeof(inotify_event) + ev.len;
        if (at + size > length)
            break; // a torn record: the kernel never splits one, so this is damaged input
        const char* name = data + at + sizeof(inotify_event);
        at += size;
        if (ev.mask & IN_Q_OVERFLOW) {
            records.push_back({ev.mask, 0, -1, {}});
            continue;
        }
        if (!pathsOfWatch.contains(ev.wd))
            continue; // a watch dropped meanwhile
        // The name is padded with zeros; its real length is up to the first one.
        records.push_back({ev.mask, ev.cookie, ev.wd, QByteArray(name, qsizetype(strnlen(name, ev.len)))});
    }

    std::vector<Event> out;
    auto childPaths = [&](const Record& r) {
        QStringList paths;
        const QString name = PathCodec::Decode(r.name);
        for (const QString& folder : pathsOfWatch.value(r.wd))
            paths.append(fs::Join(folder, name));
        return paths;
    };
    std::vector<bool> used(records.size(), false);
    QSet<int> moved; // watches whose folder was renamed inside a watched parent in this read
    for (size_t i = 0; i < records.size(); ++i) {
        if (used[i])
            continue;
        const Record& r = records[i];
        const std::uint32_t m = r.mask;
        const bool dir = m & IN_ISDIR;
        if (m & IN_Q_OVERFLOW) {
            for (auto it = pathsOfWatch.cbegin(); it != pathsOfWatch.cend(); ++it)
                for (const QString& folder : it.value())
                    out.push_back({Kind::FolderUpdated, folder, {}, true});
            continue;
        }
        if (m & IN_IGNORED)
            continue; // the hub drops the watch
        if (r.name.isEmpty()) {
            // The watched folder itself.
            // A folder moved where its new path is known lives on under it (see the rename above).
            const bool movedAway = (m & IN_MOVE_SELF) && !moved.contains(r.wd);
            if ((m & (IN_DELETE_SELF | IN_UNMOUNT)) || movedAway)
                for (const QString& folder : pathsOfWatch.value(r.wd))
                    out.push_back({Kind::FolderGone, folder, {}, true});
            continue;
        }
        if (m & IN_MOVED_FROM) {
            // Its other half carries the same cookie and comes later in the same read.
            size_t j = i + 1;
            while (j < records.size() && !(records[j].cookie == r.cookie && (records[j].mask & IN_MOVED_TO)))
                ++j;
            const QStringList from = childPaths(r);
            if (j < records.size() && r.cookie != 0) {
                used[j] = true;
                const QStringList to = childPaths(records[j]);
                for (const QString& a : from)
                    for (const QString& b : to)
                        out.push_back({Kind::Renamed, a, b, dir});
                if (dir && !from.isEmpty() && !to.isEmpty())
                    RewritePaths(pathsOfWatch, from.first(), to.first(), moved);
            } else {
                for (const QString& a : from)
                    out.push_back({Kind::Deleted, a, {}, dir});
            }
            continue;
        }
        Kind kind;
        if (m & (IN_CREATE | IN_MOVED_TO))
            kind = Kind::Created;
        else if (m & IN_DELETE)
            kind = Kind::Deleted;
        else if (m & (IN_ATTRIB | IN_CLOSE_WRITE | IN_MODIFY))
            kind = Kind::ItemUpdated;
        else
            continue;
        for (const QString& p : childPaths(r))
            out.push_back({kind, p, {}, dir});
    }
    return out;
}

} // namespace change
