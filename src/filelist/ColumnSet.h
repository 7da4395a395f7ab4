#pragma once

#include <QString>

#include <vector>

// The columns of the file list by the kind of folder shown. Column identifiers are the positions
// in the set (0-4); the ordinary set's are fixed: 0 name, 1 size, 2 type, 3 modified, 4 attributes.
namespace columns {

// The sets. The trash, a virtual folder, has a set of its own with its original location and
// deletion date.
enum class Set { Ordinary = 0, Computer = 1, Virtual = 2, Trash = 3 };

// What a column shows.
enum class Content {
    Name,
    Size,
    Type,
    Modified,
    Attributes,
    DriveType,
    TotalSize,
    FreeSpace,
    Description,
    OriginalLocation,
    DeletionDate
};

struct Column {
    QString header;
    bool rightAligned = false;
    int defaultWidth = 100;
    Content content = Content::Name;
};

const std::vector<Column>& ColumnsOf(Set set);

} // namespace columns
