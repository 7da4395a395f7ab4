#pragma once

#include "NsFolder.h"
#include "platform/Trash.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QVariant>

namespace ns {

// The desktop, the root: 내 문서, 내 컴퓨터, 네트워크 환경, 휴지통, then the entries of the XDG
// desktop folder. Its file-system path is that desktop folder, so files made "on the desktop"
// land there.
class DesktopFolder : public NsFolder {
public:
    ItemIdList Id() const override { return ItemIdList::Desktop(); }
    std::uint32_t Attributes() const override;
    QString FsPath() const override;
    int Enumerate(unsigned flags, const Sink& sink) const override;
    QString DisplayName() const override;
};

// 내 컴퓨터 (every volume) and 네트워크 환경 (the network volumes). Items are the volumes' mount
// points; NsItem::extra holds the volume's slot.
class VolumesFolder : public NsFolder {
public:
    explicit VolumesFolder(bool networkOnly) : m_networkOnly(networkOnly) {}
    ItemIdList Id() const override;
    std::uint32_t Attributes() const override { return attr::Folder | attr::HasSubFolders; }
    int Enumerate(unsigned flags, const Sink& sink) const override;
    QString DisplayName() const override;
    QVariant Detail(const NsItem& item, DetailKind which) const override;

private:
    bool m_networkOnly;
};

// 휴지통: the items of every trash folder of the user. An item's parsing name is its path under
// files/; its original location and deletion date come from its .trashinfo record.
class TrashFolder : public NsFolder {
public:
    ItemIdList Id() const override { return ItemIdList::Virtual(Root::Trash); }
    std::uint32_t Attributes() const override { return attr::Folder; }
    int Enumerate(unsigned flags, const Sink& sink) const override;
    QString DisplayName() const override;
    QVariant Detail(const NsItem& item, DetailKind which) const override;
    // The trash record of an item listed by this folder (copied), or nullopt.
    std::optional<trash::Entry> EntryOf(const NsItem& item) const;

private:
    mutable QMutex m_lock;
    mutable QHash<QString, trash::Entry> m_entries; // by files/ path, from the last enumeration
};

} // namespace ns
