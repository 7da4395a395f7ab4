#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The file collection: the files and folders the user gathered from many places, in the order
// they were added, for one later copy, move, delete or clipboard cut/copy. The same path may be
// listed twice. Each item carries a group index (-1 for none) that only the manager dialog's
// display sets.
//
// "fileclt.qc" holds the paths: no header, little-endian; a 32-bit count, then per item a 32-bit
// length in UTF-16 code units (its terminating zero included) and the path in UTF-16 with that
// zero. Paths of any length are written; on reading, an entry must have 1 to kMaxEntryUnits units
// ending in a zero and no zero before it, and all its bytes must be there. The first entry that is
// not like that ends the reading, and the entries before it are kept (a damaged or cut file never
// costs what it still holds). Paths are the program's lossless QStrings (see PathCodec), so a name
// that is not UTF-8 comes back with the same bytes.
//
// A plain value class: the main window owns the collection, the manager dialog edits a copy.
// UI thread.
class CFileCltManager {
public:
    struct Item {
        QString path;
        int group = -1;
    };

    // The longest entry read back (a path far beyond what Linux allows, 4096 bytes).
    static constexpr int kMaxEntryUnits = 32767;
    // The largest file read (a million paths of a hundred characters); a larger one is kept as
    // "fileclt.qc.bak" and the collection starts empty.
    static constexpr qint64 kMaxFileBytes = qint64(256) << 20;

    void Add(const QString& path, int group = -1) { m_items.push_back({path, group}); }
    int GetCount() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    QString GetPath(int index) const;
    int GetGroup(int index) const;
    void SetGroup(int index, int group);
    QStringList Paths() const;
    void Clear() { m_items.clear(); }
    // Replaces other's items with copies of these, in order.
    void CopyTo(CFileCltManager& other) const { other.m_items = m_items; }
    void RemoveAt(int index);
    // Removes every item whose path is in paths (all its copies).
    void RemovePaths(const QStringList& paths);

    // Existence as lstat sees it: a dangling symbolic link is an item that exists.
    bool AllExist() const;
    int CountMissing() const;
    void RemoveMissing();

    // The bytes of "fileclt.qc" for these items (an empty collection is a count of 0).
    QByteArray Serialize() const;
    // Appends the entries of "fileclt.qc" bytes with group -1; returns how many were read. ok is
    // false when the bytes end in something that is not a whole entry.
    int Parse(const QByteArray& bytes, bool* ok = nullptr);
    // Writes the file whole (a temporary file renamed over the old one), also when the collection
    // is empty, so that removed items never come back. False when it could not be written; the
    // old file is then as it was.
    bool Save(const QString& path) const;
    // Appends the file's entries; false when it cannot be read. Only a regular file is read (a
    // FIFO or device in its place is not waited on, and Save then never replaces it).
    bool Load(const QString& path);

private:
    std::vector<Item> m_items;
};
