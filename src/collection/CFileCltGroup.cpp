#include "CFileCltGroup.h"

#include "platform/AtomicFile.h"
#include "platform/Fs.h"
#include "settings/CIniFile.h"

namespace {

const QString kSection = QStringLiteral("FileCltGroup");

// The case folding of the settings file's keys: A-Z only.
QString FoldAscii(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}

} // namespace

QString CFileCltGroup::TidyFolder(const QString& folder) {
    QString f = folder;
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f;
}

void CFileCltGroup::AddGroup(const QString& name, const QString& folder) {
    m_groups.push_back({name, TidyFolder(folder)});
}

QString CFileCltGroup::GetGroupName(int index) const {
    return index >= 0 && index < GetGroupCount() ? m_groups[std::size_t(index)].name : QString();
}

QString CFileCltGroup::GetGroupFolder(int index) const {
    return index >= 0 && index < GetGroupCount() ? m_groups[std::size_t(index)].folder : QString();
}

void CFileCltGroup::SetGroup(int index, const QString& name, const QString& folder) {
    if (index >= 0 && index < GetGroupCount())
        m_groups[std::size_t(index)] = {name, TidyFolder(folder)};
}

void CFileCltGroup::RemoveGroup(int index) {
    if (index >= 0 && index < GetGroupCount())
        m_groups.erase(m_groups.begin() + index);
}

int CFileCltGroup::FindFolder(const QString& folder) const {
    const QString f = TidyFolder(folder);
    for (int i = 0; i < GetGroupCount(); ++i)
        if (m_groups[std::size_t(i)].folder == f)
            return i;
    return -1;
}

bool CFileCltGroup::LoadGroups(const QString& path) {
    m_groups.clear();
    CIniFile ini(path);
    if (!ini.Load() && !ini.FileRead())
        return false;
    // The names are the keys of the group section itself, wherever it stands in the file.
    const int section = ini.FindSection(kSection);
    const int count = std::min(ini.GetKeyCount(kSection), kMaxGroups);
    for (int i = 0; i < count; ++i) {
        const QString name = ini.GetKeyName(section, i);
        const QString folder = ini.GetString(kSection, name);
        if (!name.isEmpty() && !folder.isNull())
            AddGroup(name, folder);
    }
    return true;
}

bool CFileCltGroup::SaveGroups(const QString& path) const {
    CIniFile ini(path);
    ini.AddSection(kSection);
    // A folder the file cannot hold (a line break in its name) fails the save before anything is
    // written, rather than leaving that group out of the file.
    for (const Group& g : m_groups)
        if (!ini.SetString(kSection, g.name, g.folder)) {
            atomicfile::NoteSaveFailure(path, atomicfile::RefusedValue);
            return false;
        }
    return ini.Save();
}

int CFileCltGroup::GroupOf(const QString& itemPath, QString* relative) const {
    const QString folder = fs::Parent(itemPath);
    if (folder.isEmpty())
        return -1;
    for (int i = 0; i < GetGroupCount(); ++i) {
        if (m_groups[std::size_t(i)].folder != folder)
            continue;
        if (relative)
            *relative = itemPath.mid(folder == QLatin1String("/") ? 1 : folder.size() + 1);
        return i;
    }
    return -1;
}

QString CFileCltGroup::NameProblem(const QString& name, int except) const {
    if (name.isEmpty())
        return QStringLiteral("그룹명을 입력하여 주십시오.");
    if (name.contains(QLatin1Char('=')) || name.contains(QLatin1Char('\r')) ||
        name.contains(QLatin1Char('\n')) || name.contains(QChar(0)) || name.startsWith(QLatin1Char('[')) ||
        name.startsWith(QLatin1Char(';')) || name.startsWith(QLatin1Char('#')))
        return QStringLiteral("그룹명에는 '='와 줄 바꿈을 쓸 수 없으며, '[', ';', '#'로 시작할 수 없습니다.");
    const QString folded = FoldAscii(name);
    for (int i = 0; i < GetGroupCount(); ++i)
        if (i != except && FoldAscii(m_groups[std::size_t(i)].name) == folded)
            return QStringLiteral("같은 이름의 수집 그룹이 이미 있습니다.\n\n'%1'").arg(name);
    return {};
}
