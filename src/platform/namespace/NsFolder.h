#pragma once

#include "ItemIdList.h"
#include "NsItem.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace ns {

// Which items an enumeration hands out.
namespace enumflags {
constexpr unsigned Folders = 0x20;
constexpr unsigned NonFolders = 0x40;
constexpr unsigned IncludeHidden = 0x80;
} // namespace enumflags

// A folder of the namespace: the desktop, a virtual folder or a file-system folder, behind one
// narrow interface. Folder objects are shared by the list rows that came from them
// (std::shared_ptr) and are immutable after binding, so workers may read them. Enumeration may
// run on any thread.
class NsFolder {
public:
    // Takes one item; false stops the listing there.
    using Sink = std::function<bool(NsItem&&)>;

    virtual ~NsFolder() = default;

    // The folder's own absolute identifier.
    virtual ItemIdList Id() const = 0;
    // The folder's own attributes (attr:: bits).
    virtual std::uint32_t Attributes() const = 0;
    // The file-system folder the items live in ("" for purely virtual folders).
    virtual QString FsPath() const { return {}; }
    // Hands every item allowed by flags (enumflags::) to sink, until sink says stop. Returns 0
    // (also when stopped) or an errno value when the folder cannot be listed.
    virtual int Enumerate(unsigned flags, const Sink& sink) const = 0;

    // Display name of the folder itself (for the title, the address bar).
    virtual QString DisplayName() const = 0;
    // Parsing name of the folder itself: its path, or the "::{GUID}" name of a virtual folder.
    QString ParsingName() const { return Id().ParsingName(); }

    // The display name of an item: the decoded name (without extension when hideExtension and
    // the item is a file), or the label of a virtual item.
    virtual QString DisplayNameOf(const NsItem& item, bool hideExtension = false) const;
    // The parsing name of an item: its absolute path, or the "::{GUID}" name of a virtual item.
    virtual QString ParsingNameOf(const NsItem& item) const;
    // The absolute identifier of an item (to enter it or keep it).
    virtual ItemIdList IdOf(const NsItem& item) const;

    // Extra facts some folders know about their items, for their own columns: a description
    // text, the original location (QString) and deletion date (QDateTime) of a trash item.
    enum class DetailKind { Description, OriginalLocation, DeletionDate };
    virtual QVariant Detail(const NsItem& item, DetailKind which) const;

    // Renames an item in place; never replaces another item (EEXIST). Returns 0 or errno;
    // ENOTSUP in virtual folders.
    virtual int Rename(const NsItem& item, const QString& newName) const;

    // The name without its extension ("a.tar.gz" -> "a.tar", ".bashrc" stays).
    static QString WithoutExtension(const QString& name);
};

using NsFolderPtr = std::shared_ptr<const NsFolder>;

// Binds an absolute identifier to its folder object: the desktop, a virtual folder, or a
// file-system folder that exists now (following symlinks). nullptr when it cannot be bound
// (moved, deleted, not a folder). Binding does not list: a folder that denies listing binds and
// then fails in Enumerate.
NsFolderPtr Bind(const ItemIdList& id);

// The folders the desktop shows by name, for callers that need them.
QString DocumentsPath(); // XDG documents folder, else the home folder
QString DesktopPath();   // XDG desktop folder ("" when it is missing or the home folder itself)

// Display names of the virtual folders.
QString VirtualDisplayName(Root root);

// Reads the file data of a path the way enumeration does (attributes included). The parent
// folder's writability decides the move/rename/delete bits; pass -1 to have it probed.
NsItem MakeFsItem(const QString& name, const fs::Stat& st, bool parentWritable, bool hiddenByList = false);
bool IsWritableFolder(const QString& path);

} // namespace ns
