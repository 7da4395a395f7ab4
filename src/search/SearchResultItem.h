#pragma once

#include "platform/FileTime.h"

#include <QString>

#include <cstdint>

// One row of the search results: a hit as the walk found it. The file data (size, time, folder
// bit) is read once, by the walk or when the row is first shown, and read again only when the
// change hub reports the item changed; the shown texts are made from it, so drawing never touches
// the disk.
// Owned by the results model (one vector of them). UI thread.
struct SearchResultItem {
    QString folder; // the folder walked, no trailing "/" except for "/" itself
    QString name;
    std::uint64_t size = 0;
    FileTime modified{};
    bool isFolder = false; // a folder, or a symbolic link to one
    bool isLink = false;   // a symbolic link
    bool statRead = true;  // size and time known (else read when the row is first shown)
    std::uint32_t serial = 0;
    // The row's type (index into the model's table of types), looked up when first shown.
    mutable int typeIndex = -1;

    // folder + "/" + name ("/name" for a hit in "/").
    QString Path() const;
};

// The sort columns of the results.
namespace resultcol {
constexpr int Name = 0;
constexpr int Location = 1;
constexpr int Size = 2;
constexpr int Type = 3;
constexpr int Modified = 4;
constexpr int Count = 5;
} // namespace resultcol

// The order of two rows by a column, ascending (negative: a first, 0: equal, positive: b first);
// descending is the negation of the whole comparison, folders included. Folders come first
// wherever the two differ in being folders, except by location, where the folders (locations)
// decide first. Names and locations compare without regard to ASCII or other case; by size the
// larger file comes first; by type, files compare by the text from the last "." of the name, a
// file without one coming before the others and two such files being equal (nothing else breaks
// that tie). Other ties fall back to name, then location. Pure.
int CompareResults(const SearchResultItem& a, const SearchResultItem& b, int column);
