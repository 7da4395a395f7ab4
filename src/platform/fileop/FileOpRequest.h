#pragma once

#include "platform/FileTime.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// A file operation request: what the submitter wants done. Built on the UI thread by a command
// (paste, drop, duplicate, delete, undo, ...) and handed to the engine (CFileOperation), which
// never changes it. Plain data; copyable.
namespace fileop {

// Operation kinds, numbered as the program has always numbered them.
enum Kind : std::uint32_t {
    FO_MOVE = 1,
    FO_COPY = 2,
    FO_DELETE = 3,
    FO_RENAME = 4,
};

// Request flags, with the program's historical values.
enum Flag : std::uint16_t {
    FOF_MULTIDESTFILES = 0x0001,    // several items; with one destination per source see TargetFor
    FOF_SILENT = 0x0004,            // no progress window
    FOF_RENAMEONCOLLISION = 0x0008, // a listed item whose name is taken gets "NAME (2).ext" instead
    FOF_NOCONFIRMATION = 0x0010,    // no "delete these items?" question
    FOF_WANTMAPPINGHANDLE = 0x0020, // report the names chosen by FOF_RENAMEONCOLLISION
    FOF_ALLOWUNDO = 0x0040,         // a delete goes to the trash
    FOF_NOERRORUI = 0x0400,         // errors are not asked about: the item is skipped and counted
};

// What a path must still be for an undo to touch it: the object the operation made (or moved).
// dev+ino always; with strict also size and modification time (a copy's undo deletes only an
// untouched copy).
struct ItemIdentity {
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::uint64_t size = 0;
    FileTime mtime{};
    bool strict = false;
    bool valid = false;
};

struct FileOpRequest {
    std::uint32_t kind = 0;
    // Full paths of the items. For FO_RENAME one, or several renamed at once (see RenameSet).
    QStringList sources;
    // FO_COPY / FO_MOVE: one destination folder, or (FOF_MULTIDESTFILES and as many entries as
    // sources) one full target path per source. FO_RENAME: the new full path of each source. FO_DELETE:
    // empty.
    QStringList dests;
    std::uint16_t flags = 0;

    // Only requests built by the undo journal fill these two.
    // expect[i] (when present and valid) is what sources[i] must still be; otherwise it is skipped.
    std::vector<ItemIdentity> expect;
    // The sources are trash items (…/files/NAME): once one is moved out, its info record goes.
    bool fromTrash = false;
    // The undo of a copy: the sources are the copies it made (the question says so).
    bool undoesCopy = false;

    bool Has(std::uint16_t flag) const { return (flags & flag) != 0; }
    bool OneTargetPerSource() const { return Has(FOF_MULTIDESTFILES) && dests.size() == sources.size(); }
    // The full target path of sources[i] for FO_COPY/FO_MOVE (before any collision rename).
    QString TargetFor(int i) const;

    // Builders for the common requests. FOF_MULTIDESTFILES is set when there is more than one
    // source, as every submitter always did.
    static FileOpRequest Copy(const QStringList& sources, const QString& destFolder,
                              std::uint16_t extraFlags = 0);
    static FileOpRequest Move(const QStringList& sources, const QString& destFolder,
                              std::uint16_t extraFlags = 0);
    // toTrash adds FOF_ALLOWUNDO (the normal Delete key; Shift+Delete passes false).
    static FileOpRequest Delete(const QStringList& sources, bool toTrash, std::uint16_t extraFlags = 0);
    static FileOpRequest Rename(const QString& from, const QString& to);
};

} // namespace fileop
