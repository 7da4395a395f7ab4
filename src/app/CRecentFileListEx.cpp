/*
 * Keeps a most-recent-first list of file paths and turns its entries into numbered menu lines.
 * Load replaces the list from the profile, Add, Remove and Clear change it in memory, and nothing
 * reaches the profile until Save is called. MenuText takes a path by index and has DisplayName
 * shorten it for the given current folder.
 */
#include "CRecentFileListEx.h"

#include "platform/Profile.h"

namespace {
const QString kSection = QStringLiteral("Recent File List");
}

void CRecentFileListEx::Load(const Profile& profile) {
    m_paths.clear();
    for (int i = 1; i <= MaxEntries; ++i) {
        const QString p = profile.GetString(kSection, QStringLiteral("File%1").arg(i));
        if (!p.isEmpty() && !m_paths.contains(p))
            m_paths.append(p);
    }
}

void CRecentFileListEx::Save(Profile& profile) const {
    for (int i = 1; i <= MaxEntries; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        // Slots past the end are removed: with 3 paths, File4 to File10 go, so a later Load can't
        // bring old entries back.
        if (i <= m_paths.size())
            profile.SetString(kSection, key, m_paths[i - 1]);
        else
            profile.Remove(kSection, key);
    }
}

void CRecentFileListEx::Add(const QString& path) {
    if (path.isEmpty())
        return;
    m_paths.removeAll(path);
    m_paths.prepend(path);
    while (m_paths.size() > MaxEntries)
        m_paths.removeLast();
}

void CRecentFileListEx::Remove(int index) {
    if (index >= 0 && index < m_paths.size())
        m_paths.removeAt(index);
}

void CRecentFileListEx::Clear() {
    m_paths.clear();
}

QString CRecentFileListEx::DisplayName(const QString& path, const QString& currentDir) {
    const int slash = int(path.lastIndexOf('/'));
    const QString folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    const QString name = path.mid(slash + 1);
    QString dir = currentDir;
    while (dir.size() > 1 && dir.endsWith('/'))
        dir.chop(1);
    if (!dir.isEmpty() && folder == dir)
        return name.size() <= MaxDisplayLength ? name : name.left(MaxDisplayLength - 1) + QChar(0x2026);
    if (path.size() <= MaxDisplayLength)
        return path;
    // "/first/…/name": keep the first folder and the name, drop the middle.
    const int second = int(path.indexOf('/', 1));
    // "/home/…/" takes 8 characters, so a name of up to 22 fits here. For a file directly in the
    // first folder this form is two longer than the path and never fits.
    if (second > 0) {
        const QString shortened = path.left(second + 1) + QChar(0x2026) + '/' + name;
        if (shortened.size() <= MaxDisplayLength)
            return shortened;
    }
    const QString tail = QString(QChar(0x2026)) + '/' + name;
    if (tail.size() <= MaxDisplayLength)
        return tail;
    return name.left(MaxDisplayLength - 1) + QChar(0x2026);
}

QString CRecentFileListEx::MenuText(int index, const QString& currentDir) const {
    QString name = DisplayName(Path(index), currentDir);
    // Doubling comes after shortening, so the cut can't split a pair; the text may then exceed the
    // limit.
    name.replace('&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg((index + 1) % 10).arg(name);
}
