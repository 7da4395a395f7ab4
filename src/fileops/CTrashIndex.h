#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The trash as an index of deleted items, for the undo of a delete: finds the trash file that now
// holds an item, by the item's former path and the time stamp the journal noted (its modification
// time as a file time; moving an item into the trash is a rename, which keeps it).
//
// Open collects the trash folders that can hold items of the path's volume (the home trash and
// the volume's own). FindEntry reads their info/*.trashinfo records: a record counts when its
// Path= decodes to exactly the former path (bytes, case-sensitive) and files/NAME is there with
// that time stamp; the first such is returned whatever the order of the records. A hint (the trash
// name the engine reported when it trashed the item) is tried before the scan. Malformed records,
// records without their file, and names "." and ".." are passed over. A symlink in files/ is
// lstat'ed, never followed. Used on the UI thread inside the journal's lock; no shared state.
class CTrashIndex {
public:
    bool Open(const QString& path);
    // out receives the path of the trash file (…/files/NAME).
    bool FindEntry(const QString& path, std::int64_t fileTime, QString* out,
                   const QString& hint = QString()) const;
    void Close() { m_dirs.clear(); }
    const QStringList& Dirs() const { return m_dirs; }

private:
    bool Matches(const QString& trashDir, const QString& name, const QString& path,
                 std::int64_t fileTime) const;
    QStringList m_dirs;
};
