#pragma once

#include "platform/Fs.h"

#include <QString>

#include <cstdint>

namespace ns {

// Shell attribute bits. The values are those the file list and the stored masks have always used
// (0x60078033 asks for all of them), so they stay numerically the same.
namespace attr {
constexpr std::uint32_t CanCopy = 0x1;
constexpr std::uint32_t CanMove = 0x2;
constexpr std::uint32_t CanRename = 0x10;
constexpr std::uint32_t CanDelete = 0x20;
constexpr std::uint32_t Ghosted = 0x8000;
constexpr std::uint32_t Link = 0x10000;
constexpr std::uint32_t Shared = 0x20000; // never set: Linux has no share overlay
constexpr std::uint32_t ReadOnly = 0x40000;
constexpr std::uint32_t Folder = 0x20000000;
constexpr std::uint32_t FileSystem = 0x40000000;
constexpr std::uint32_t HasSubFolders = 0x80000000;
constexpr std::uint32_t AllMask = 0x60078033;
constexpr std::uint32_t ComputerMask = 0x60038033; // without read-only: drives are not probed
} // namespace attr

// File attribute bits in the Windows numbering the program's formats use. "system" and
// "archive" do not exist on Linux and are never set by the namespace.
namespace fattr {
constexpr std::uint32_t ReadOnly = 0x1;
constexpr std::uint32_t Hidden = 0x2;
constexpr std::uint32_t System = 0x4;
constexpr std::uint32_t Directory = 0x10;
constexpr std::uint32_t Archive = 0x20;
} // namespace fattr

// Where an item comes from inside its folder; decides its parsing name.
enum class ItemOrigin : std::uint8_t {
    Child,     // a file-system entry of the folder's own path: parsing name = folder path + "/" + name
    Absolute,  // 'name' is itself an absolute path (volumes, trash items, desktop entries)
    Documents, // the virtual items of the desktop
    Computer,
    Network,
    Trash,
};

// One enumerated item: its relative identifier (name and origin) and the snapshot of its file
// data taken while listing, which plays the part of the find data. Cheap to move; built by a
// folder's enumeration, owned by the list row that holds it.
struct NsItem {
    QString name;         // relative identifier: the file name (Child) or an absolute path
    QString label;        // display name when it differs from the name's last component
    fs::Stat st;          // lstat snapshot with the symlink target's kind
    bool hasStat = false; // false when the file data could not be read
    ItemOrigin origin = ItemOrigin::Child;
    std::uint32_t attributes = 0;     // attr:: bits
    std::uint32_t fileAttributes = 0; // fattr:: bits, 0 without file data
    std::int32_t extra = -1;          // folder-specific index (the trash entry, the volume slot)

    bool IsFolder() const { return attributes & attr::Folder; }
    bool IsVirtual() const { return origin >= ItemOrigin::Documents; }
};

} // namespace ns
