#pragma once

#include "Fs.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The freedesktop trash: the home trash ($XDG_DATA_HOME/Trash) and, on other volumes,
// $topdir/.Trash/$uid (only when .Trash is a real, sticky folder that is not a symlink) or else
// $topdir/.Trash-$uid. Each trashed item is files/NAME with its record info/NAME.trashinfo.
// A planted symlink is never followed. Functions are thread-safe and never throw.
namespace trash {

struct Entry {
    QString trashDir;       // the trash folder holding the item (…/Trash or …/.Trash-1000)
    QString name;           // NAME under files/ (and NAME.trashinfo under info/)
    QString filesPath;      // trashDir/files/NAME: the item's parsing name
    QString infoPath;       // trashDir/info/NAME.trashinfo
    QString originalPath;   // "원래 위치" + name: the absolute path it was deleted from
    QDateTime deletionDate; // "삭제한 날짜" (local time)
    fs::Stat st;            // lstat of filesPath
};

// Every trash folder of the user that exists now (home first, then by mount point).
QStringList TrashDirs();
// The trash folder an item at path would go to (home trash for the home volume), or empty when
// no trash can be had on its volume.
QString TrashDirFor(const QString& path);

// Parses a .trashinfo file's text. trashTopDir is the volume top for relative paths ("" for the
// home trash, whose paths are absolute). Returns nullopt for a malformed record.
std::optional<Entry> ParseInfo(const QByteArray& text, const QString& topDir);
// Lists one trash folder / every trash folder. Items without a valid record are listed with an
// empty original path (they are still in the trash and take space).
QList<Entry> List(const QString& trashDir);
QList<Entry> ListAll();

// What a trash operation did. Refused: a record that names a place the item may not go back to (outside its volume, or on
// another device).
enum class Result { Ok, NoTrash, Failed, Exists, Refused };
// Moves path into the trash: the record is created first (exclusively), then the item is renamed
// into files/. Returns the entry made. Never crosses devices (NoTrash then).
Result MoveToTrash(const QString& path, Entry* made = nullptr);
// Puts an item back at its original path, never replacing what is there (Exists). The place is
// checked before any folder is made: a path that leaves the trash's volume (a relative Path= that
// climbs above the volume's top, an absolute one with "..", a folder on another device) is Refused.
// Missing folders on the way are made.
Result Restore(const Entry& entry);
// The same, but when the original name is taken the item comes back under the program's
// unique-name rule ("NAME (2).ext", ...). restoredTo receives the path used.
Result RestoreKeepingBoth(const Entry& entry, QString* restoredTo = nullptr);
// Removes an item and its record for good.
Result Erase(const Entry& entry);
struct Totals {
    qint64 items = 0;
    qint64 bytes = 0;
};
// Counts the items of every trash and what they take; keepGoing (optional) returning false stops
// the count (the totals so far are returned).
Totals Count(const std::function<bool()>& keepGoing = {});
// True for a path in or below one of the user's trash folders (by its name: nothing is read).
bool IsInTrash(const QString& path);
// Removes every item of every trash folder of the user, with its record, then stray records.
// step (optional) is called before each item with the number removed so far and once at the end;
// returning false stops (what was removed stays removed, every remaining item keeps its record).
Result EmptyAll(const std::function<bool(qint64 itemsDone)>& step = {});

// The same as MoveToTrash, with the errno of a failure (when Failed) in *error.
Result MoveToTrash(const QString& path, Entry* made, int* error);
// The home trash folder ($XDG_DATA_HOME/Trash), whether or not it exists yet.
QString HomeTrashDir();
// Every existing trash folder that can hold items deleted from path's volume: the home trash and
// the volume's own ones. path itself need not exist any more (its nearest folder decides).
QStringList TrashDirsForVolumeOf(const QString& path);
// The volume top that relative Path= values of a trash folder are relative to ("" for the home
// trash, whose paths are absolute).
QString TopDirOf(const QString& trashDir);
// For a trash item …/files/NAME, its record …/info/NAME.trashinfo; "" when filesPath is not of
// that form.
QString InfoPathFor(const QString& filesPath);
// Percent-encodes the bytes of a path as a .trashinfo Path= value ("/" and unreserved characters
// stay as they are).
QByteArray EncodeInfoPath(const QString& path);

} // namespace trash
