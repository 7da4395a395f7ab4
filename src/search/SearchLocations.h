#pragma once

#include "CFileSearch.h"
#include "platform/Volumes.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The "찾는 위치(&L):" list of the search pane and how the pane's fields become the criteria the
// engine gets. Drives are volumes: the entry for all local hard drives keeps its mount points as
// data (its text only shows them). Pure functions; any thread.
namespace searchloc {

enum class Kind {
    Folder,      // one folder (the desktop, the documents, a drive, a pane's folder, a chosen one)
    Computer,    // "내 컴퓨터": every volume
    LocalDrives, // "로컬 하드 드라이브 (...)": the fixed local volumes
    Browse,      // "찾아보기...": asks for a folder
};

struct Entry {
    Kind kind = Kind::Folder;
    QString text;
    QString path;       // Folder: the folder
    QStringList mounts; // Computer, LocalDrives: the volumes' mount points, in slot order
    QString iconName;   // a freedesktop icon name
    int indent = 0;     // 1 for the drives and the folders added later
    // Folder: path is only where a search of the entry walks, not the folder the entry names (the
    // desktop without a folder of its own, the documents without theirs, both searched in the home
    // folder). Such an entry is never the one found for that path.
    bool standIn = false;
};

// The entries a new pane starts with: the desktop, the documents, the computer, the local hard
// drives, one per volume, and "찾아보기...". The local hard drives entry (index
// kLocalDrivesIndex) is the one selected at the start. A desktop or documents path that is the
// home folder itself makes its entry a stand-in (see Entry).
constexpr int kLocalDrivesIndex = 3;
std::vector<Entry> InitialEntries(const std::vector<vol::Volume>& volumes, const QString& desktopPath,
                                  const QString& documentsPath, const QString& homePath = {});
// "로컬 하드 드라이브 (/;/home)".
QString LocalDrivesText(const QStringList& mounts);
// An entry for a folder (added by the pane toggle, a typed location or the folder picker).
Entry FolderEntry(const QString& path);
// The index of the folder entry of path (same folder: the same canonical path; stand-ins do not
// count), -1 when none.
int FindFolder(const std::vector<Entry>& entries, const QString& path);

// A typed location: "~" or a path beginning with "~/" is taken from the home folder, one
// trailing "/" is dropped (not from "/" itself); the result must be an absolute path of an existing
// folder. nullopt otherwise (a relative text included).
std::optional<QString> ParseTypedLocation(const QString& typed, const QString& homePath);

// Locations that lie inside another location of the list are left out (each is walked once when
// sub-folders are searched); the others keep their order.
QStringList DropNested(const QStringList& locations);

// What the pane holds when the user starts a search.
struct PaneInput {
    QString names;                   // "검색할 파일 및 폴더(&N):"
    QString containedText;           // "포함하는 텍스트(&P):"
    const Entry* selected = nullptr; // the chosen entry; nullptr when the user typed a location
    QString typedLocation;           // the location field's text
    bool includeSubfolders = true;
    bool caseSensitive = false;
    bool exactNames = false;
    int kind = 0;
};

// The criteria of a search, or the message that stops it ("'%s' 폴더가 존재하지 않습니다. ...").
// typedFolder receives the folder a typed location named (the pane adds or selects its entry).
struct PaneCriteria {
    std::optional<SearchCriteria> criteria;
    QString error;
    QString typedFolder;
};
PaneCriteria CriteriaOf(const PaneInput& input, const QString& homePath);

// The message for a location that names no folder.
QString NoSuchFolderText(const QString& text);

} // namespace searchloc
