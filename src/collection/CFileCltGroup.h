#pragma once

#include <QString>

#include <vector>

// The collection groups: named folders. With the option "File Clt Group" on, the collection
// manager shows, for an item lying directly in a group's folder, the group's name and the item's
// name relative to that folder. At most kMaxGroups groups, in order.
//
// "fileclt_group.qcg" is a settings file (CIniFile) with one section "FileCltGroup" holding one
// "name=folder" key per group. A name that such a key cannot carry, or one equal to another group's
// name in ASCII case folding (the file would merge the two), is refused by NameProblem before it
// gets into the list. Folders are kept without a trailing "/" ("/" itself stays) and compared
// exactly, as paths are on Linux.
//
// A plain value class: one list for the program (owned with the collection), the management
// dialog edits a copy. UI thread.
class CFileCltGroup {
public:
    struct Group {
        QString name;
        QString folder;
    };
    static constexpr int kMaxGroups = 20;
    static constexpr int kMaxNameLength = 59;

    void AddGroup(const QString& name, const QString& folder);
    int GetGroupCount() const { return int(m_groups.size()); }
    QString GetGroupName(int index) const;   // null out of range
    QString GetGroupFolder(int index) const; // null out of range
    void SetGroup(int index, const QString& name, const QString& folder);
    void RemoveGroup(int index);
    void CopyTo(CFileCltGroup& other) const { other.m_groups = m_groups; }
    bool IsFull() const { return GetGroupCount() >= kMaxGroups; }
    // The index of the first group with exactly this folder (trailing "/" ignored), or -1.
    int FindFolder(const QString& folder) const;

    // Reads the groups of the section "FileCltGroup" (at most kMaxGroups); false, and no groups,
    // when the file cannot be read.
    bool LoadGroups(const QString& path);
    // Writes exactly the groups held, an empty list as an empty section (so that deleted groups
    // do not come back), whole or not at all: a folder the file cannot hold (a line break) fails
    // the save with the old file left as it was.
    bool SaveGroups(const QString& path) const;

    // The group an item belongs to: the first whose folder is the item's own folder; -1 for none.
    // relative receives the item's name after that folder.
    int GroupOf(const QString& itemPath, QString* relative = nullptr) const;

    // Why a name cannot be a group's name, in the program's words, or "" when it can. except is
    // the index of the group being edited (its own name is not a clash).
    QString NameProblem(const QString& name, int except = -1) const;

    // The folder as groups keep it: without a trailing "/", except for "/" itself.
    static QString TidyFolder(const QString& folder);

private:
    std::vector<Group> m_groups;
};
