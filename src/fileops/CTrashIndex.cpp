/*
 * Finds which trash file now holds a deleted item, given its former path and time stamp. Open must
 * run first: it fills m_dirs, and FindEntry searches only those folders, trying the hint and then
 * scanning each info folder. Both ways go through Matches, so a hint gets no weaker check than a
 * scanned record.
 */
#include "CTrashIndex.h"

#include "platform/Fs.h"
#include "platform/Trash.h"
#include "platform/fileop/CFileOperation.h"

namespace {
// A .trashinfo record is a few hundred bytes.
constexpr qint64 kMaxInfoSize = 64 * 1024;
const QString kSuffix = QStringLiteral(".trashinfo");
} // namespace

bool CTrashIndex::Open(const QString& path) {
    m_dirs = trash::TrashDirsForVolumeOf(path);
    return !m_dirs.isEmpty();
}

bool CTrashIndex::Matches(const QString& trashDir, const QString& name, const QString& path,
                          std::int64_t fileTime) const {
    // The name becomes one component under info and files, so anything that could lead to another
    // folder is turned down before a path is built.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/'))
        return false;
    const QString infoPath = fs::Join(fs::Join(trashDir, QStringLiteral("info")), name + kSuffix);
    const auto ist = fs::LStat(infoPath);
    if (!ist || ist->kind != fs::Kind::File)
        return false;
    QByteArray text;
    if (fs::ReadFile(infoPath, text, kMaxInfoSize) != 0)
        return false;
    const auto entry = trash::ParseInfo(text, trash::TopDirOf(trashDir));
    // A record that cannot be parsed is passed over just like one for another path, so one bad
    // record does not end the search.
    if (!entry || entry->originalPath != path)
        return false;
    const auto st = fs::LStat(fs::Join(fs::Join(trashDir, QStringLiteral("files")), name));
    return st && fileop::ToFileTime(st->mtime) == fileTime;
}

bool CTrashIndex::FindEntry(const QString& path, std::int64_t fileTime, QString* out,
                            const QString& hint) const {
    if (!hint.isEmpty()) {
        const QString trashDir = fs::Parent(fs::Parent(hint));
        // The hint must have the form DIR/files/NAME with DIR among the collected folders. If it
        // fails any test, the scan below still runs.
        if (fs::FileName(fs::Parent(hint)) == u"files" && m_dirs.contains(trashDir) &&
            Matches(trashDir, fs::FileName(hint), path, fileTime)) {
            *out = hint;
            return true;
        }
    }
    for (const QString& dir : m_dirs) {
        const QString info = fs::Join(dir, QStringLiteral("info"));
        const auto st = fs::LStat(info);
        if (!st || st->kind != fs::Kind::Dir)
            continue;
        QString found;
        fs::ListDir(info, [&](const fs::DirEntry& e) {
            if (e.st.kind != fs::Kind::File || !e.name.endsWith(kSuffix))
                return true;
            // "a.txt.trashinfo" gives "a.txt", the name to look for under files.
            const QString name = e.name.chopped(kSuffix.size());
            if (Matches(dir, name, path, fileTime)) {
                found = fs::Join(fs::Join(dir, QStringLiteral("files")), name);
                return false;
            }
            return true;
        });
        if (!found.isEmpty()) {
            *out = found;
            return true;
        }
    }
    return false;
}
