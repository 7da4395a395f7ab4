#pragma once

#include "platform/namespace/NsFolder.h"

// The folder a list (or a tree node) shows: its parent folder object, its identifier relative to
// that parent, its absolute identifier and its attributes. A plain value; the folder object
// itself is bound when the list fills.
struct FolderLocation {
    ns::NsFolderPtr parent;  // null at the desktop
    QString relative;        // the folder's name in its parent ("" at the desktop)
    ns::ItemIdList absolute; // from the desktop root
    std::uint32_t attributes = 0;
};
