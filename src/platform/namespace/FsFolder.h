#pragma once

#include "NsFolder.h"

namespace ns {

// A file-system folder: lists its path with readdir + fstatat through the file-system layer.
// "내 문서" is one too, under its own identifier and name. Its attributes are read once, where
// it is bound (on the reader's worker for a list), so that asking for them never waits on a
// mount that does not answer.
class FsFolder : public NsFolder {
public:
    explicit FsFolder(QString path);
    FsFolder(QString path, ItemIdList id, QString displayName);

    ItemIdList Id() const override { return m_id; }
    std::uint32_t Attributes() const override;
    QString FsPath() const override { return m_path; }
    int Enumerate(unsigned flags, const Sink& sink) const override;
    QString DisplayName() const override { return m_displayName; }
    int Rename(const NsItem& item, const QString& newName) const override;

private:
    QString m_path;
    ItemIdList m_id;
    QString m_displayName;
    std::uint32_t m_attributes = 0;
};

// Names listed in a folder's ".hidden" file (one per line), which desktops hide like dot-files.
QStringList ReadHiddenList(const QString& folder);

} // namespace ns
