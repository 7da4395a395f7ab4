/*
 * Supplies the behaviour namespace folders share, and turns identifiers into folder objects. Items
 * carry an origin that says how to read their name: relative to the folder, as a full path, or as
 * one of the virtual folders. IdOf and ParsingNameOf decode it, and Bind goes from an identifier
 * to the folder that can list its contents.
 */
#include "NsFolder.h"

#include "FsFolder.h"
#include "VirtualFolders.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>

namespace ns {

// Only the last extension is removed: "a.tar.gz" becomes "a.tar", while "README" and ".bashrc"
// stay whole.
QString NsFolder::WithoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return name;
    // A stem of dots alone is no stem: "..." must not read as "..", nor "..x" as ".".
    for (qsizetype i = 0; i < dot; ++i)
        if (name[i] != u'.')
            return name.left(dot);
    return name;
}

QString NsFolder::DisplayNameOf(const NsItem& item, bool hideExtension) const {
    // The label affects display only; paths and identifiers are built from name, so a label must
    // never be used to find the item.
    const QString& name = item.label.isEmpty() ? item.name : item.label;
    // Folders keep their full name, because the ".2" in a folder called "v1.2" is no file type.
    if (hideExtension && !item.IsFolder() && !item.IsVirtual())
        return WithoutExtension(name);
    return name;
}

QString NsFolder::ParsingNameOf(const NsItem& item) const {
    switch (item.origin) {
    case ItemOrigin::Child:
        return fs::Join(FsPath(), item.name);
    case ItemOrigin::Absolute:
        return item.name;
    default:
        // The remaining origins are virtual folders, whose name is no path; their text form is the
        // GUID name of the identifier.
        return IdOf(item).ParsingName();
    }
}

ItemIdList NsFolder::IdOf(const NsItem& item) const {
    switch (item.origin) {
    case ItemOrigin::Child:
        return ItemIdList::FromPath(fs::Join(FsPath(), item.name));
    case ItemOrigin::Absolute:
        return ItemIdList::FromPath(item.name);
    case ItemOrigin::Documents:
        return ItemIdList::Virtual(Root::Documents);
    case ItemOrigin::Computer:
        return ItemIdList::Virtual(Root::Computer);
    case ItemOrigin::Network:
        return ItemIdList::Virtual(Root::Network);
    case ItemOrigin::Trash:
        return ItemIdList::Virtual(Root::Trash);
    }
    return {};
}

QVariant NsFolder::Detail(const NsItem&, DetailKind) const {
    return {};
}

// The default for folders that cannot rename; FsFolder overrides it.
int NsFolder::Rename(const NsItem&, const QString&) const {
    return ENOTSUP;
}

QString DocumentsPath() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home directory when the configured folder is unset or does not exist, so
    // the documents folder has somewhere to point.
    if (!docs.isEmpty() && fs::IsDir(docs))
        return fs::Clean(docs);
    return fs::Clean(QDir::homePath());
}

QString DesktopPath() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Under the XDG convention a desktop directory equal to home means there is none; accepting it
    // would show the whole home directory as the desktop. Unlike DocumentsPath, this returns an
    // empty string and leaves the caller to handle it.
    if (desktop.isEmpty() || fs::Clean(desktop) == fs::Clean(QDir::homePath()) || !fs::IsDir(desktop))
        return {};
    return fs::Clean(desktop);
}

QString VirtualDisplayName(Root root) {
    switch (root) {
    case Root::Desktop:
        return QStringLiteral("바탕 화면");
    case Root::Documents:
        return QStringLiteral("내 문서");
    case Root::Computer:
        return QStringLiteral("내 컴퓨터");
    case Root::Network:
        return QStringLiteral("네트워크 환경");
    case Root::Trash:
        return QStringLiteral("휴지통");
    case Root::Fs:
        break;
    }
    return {};
}

// Returns null for an Fs identifier whose path is not an existing folder, so callers must check
// before use.
NsFolderPtr Bind(const ItemIdList& id) {
    switch (id.root()) {
    case Root::Desktop:
        return std::make_shared<DesktopFolder>();
    case Root::Documents:
        // The identifier and name are passed in because the one-argument constructor would derive
        // both from the path, and the folder would no longer identify itself as Documents.
        return std::make_shared<FsFolder>(DocumentsPath(), id, VirtualDisplayName(Root::Documents));
    case Root::Computer:
        return std::make_shared<VolumesFolder>(false);
    case Root::Network:
        return std::make_shared<VolumesFolder>(true);
    case Root::Trash:
        return std::make_shared<TrashFolder>();
    case Root::Fs:
        // The absolute test comes first, since a relative path would be looked up against the
        // process's working directory.
        if (!fs::IsAbsolute(id.path()) || !fs::IsDir(id.path()))
            return nullptr;
        return std::make_shared<FsFolder>(id.path());
    }
    return nullptr;
}

} // namespace ns
