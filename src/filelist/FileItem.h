#pragma once

#include "NameSortKey.h"
#include "platform/namespace/NsFolder.h"

#include <cstdint>

// Row kinds of the file list.
namespace rowkind {
constexpr int Item = 0;          // a namespace item
constexpr int ParentFolder = 10; // "[..] 상위 폴더로"
constexpr int DriveFirst = 100;  // a drive row: 100 + the volume's slot (0-25)
constexpr int DriveLast = 125;
constexpr int Drives = 130; // "드라이브"
} // namespace rowkind

// One row of the file list, owned by the list's model (one vector of them). Only 'kind' means
// anything for the special rows; their item is empty and 'folder' null. UI thread.
struct FileItem {
    int kind = rowkind::Item;
    ns::NsFolderPtr folder; // the folder the item came from (one reference per row)
    ns::NsItem item;        // relative identifier, attributes and file data snapshot
    // The thumbnail state (CThumbnailProvider::State), never an index into the cache.
    std::int32_t thumbnailIndex = -1;
    std::uint32_t serial = 0;    // stable within the list: results of workers find their row by it
    std::int32_t typeIndex = -1; // into the model's table of type infos (per extension)
    std::uint32_t nameRank = 0;  // position in name order, valid while the model says so
    namekey::Key nameKey;        // built when the list is first sorted by name

    bool IsItem() const { return kind == rowkind::Item; }
    bool IsDrive() const { return kind >= rowkind::DriveFirst && kind <= rowkind::DriveLast; }
    int DriveSlot() const { return IsDrive() ? kind - rowkind::DriveFirst : -1; }
    // The name the list sorts and finds by (the label of virtual or absolute items).
    const QString& SortName() const { return item.label.isEmpty() ? item.name : item.label; }
};
