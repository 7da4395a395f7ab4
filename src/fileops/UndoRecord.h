#pragma once

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// One record file of the undo journal ("undo%04d.dat"), in memory.
//
// Layout (no header; integers 32-bit signed little-endian; strings UTF-16LE, each followed by one
// zero code unit; lengths count code units with the terminators):
//   kind | count A | length A | list A | kind 3: count A file times (8 bytes, low dword first)
//                                      | kinds 0-2: count B | length B | list B
// List A: copy = the copies made; move = where the items were; rename = the old path(s); delete = the
// items put into the trash. List B: copy and move = the destination folder (or one folder per item);
// rename = the new path. A batch rename is one rename record of several items: list A holds each
// item's path before, list B its path after, in the same order.
struct UndoRecord {
    enum Kind { Copy = 0, Move = 1, Rename = 2, Delete = 3 };
    int kind = -1;
    QStringList listA;
    QStringList listB;
    std::vector<std::int64_t> times; // Delete only: one file time per item of list A

    QByteArray Encode() const;
    // Reads a record written by Encode. Everything is checked before use (this is a file on disk):
    // a known kind, counts above 0, lengths that fit the bytes there are, as many terminators as
    // strings, no empty string, absolute paths, the times present, nothing left over. nullopt
    // otherwise.
    static std::optional<UndoRecord> Decode(const QByteArray& bytes);
    // The kind of a record from its first four bytes, or -1.
    static int PeekKind(const QByteArray& head);
};
