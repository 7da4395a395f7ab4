#pragma once

#include <QString>
#include <QStringList>

class Profile;

// The list of recently opened files (10 entries, most recent first), kept in the profile section
// "Recent File List" under "File1" ... "File10". Paths are compared exactly (Linux names are
// case-sensitive). UI thread only.
class CRecentFileListEx {
public:
    static constexpr int MaxEntries = 10;
    static constexpr int MaxDisplayLength = 30;

    void Load(const Profile& profile);
    void Save(Profile& profile) const;

    // Puts the path at the front; an equal entry further down is removed; the list keeps 10.
    void Add(const QString& path);
    void Remove(int index);
    void Clear();
    int Size() const { return int(m_paths.size()); }
    QString Path(int index) const { return m_paths.value(index); }
    const QStringList& Paths() const { return m_paths; }

    // The name shown in the menu: relative to currentDir when the file lies in it, otherwise the
    // full path, shortened to 30 characters ("/first/…/name", or the bare name when even that is
    // too long).
    static QString DisplayName(const QString& path, const QString& currentDir);
    // The menu text of entry i: "&%d %s", the number being (i + 1) % 10, every "&" doubled.
    QString MenuText(int index, const QString& currentDir) const;

private:
    QStringList m_paths;
};
