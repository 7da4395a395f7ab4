#pragma once

#include <QString>

// Error codes of the file-operation engine beyond errno values, and the Korean text of any code.
namespace fileop {

enum EngineError : int {
    ErrIntoItself = 10001,  // a folder copied or moved into itself or below itself
    ErrSameFile = 10002,    // the target is the source reached by another path (same dev+ino)
    ErrSpecialFile = 10003, // a socket or device node: not copied
    ErrTypeClash = 10004,   // a folder where a file is to go, or the reverse
    ErrChanged = 10005,     // the item is no longer the object the undo expects
    ErrNoTrash = 10006,     // no trash on the item's volume
    ErrBadPath = 10007,     // not an absolute path with a name
    ErrNoFreeName = 10008,  // every candidate of the unique-name rule is taken
    ErrNotMoved = 10009,    // a move across devices kept its source: part of the item was not copied
};

// Korean text for an errno value or an engine code.
QString ErrorText(int code);

} // namespace fileop
