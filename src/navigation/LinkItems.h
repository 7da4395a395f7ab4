#pragma once

#include "platform/namespace/ItemIdList.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class CIniFile;

// One link item ("연결 항목"): a favourite folder, file, virtual folder or program.
struct LinkItem {
    QString name;
    // Where it points: an absolute path (the real form), a virtual tree path ("바탕 화면\내 컴퓨터",
    // display names from the desktop down joined by "\"), or a "::{GUID}" parsing name.
    QString path;
    QString iconFile; // "" = the icon of the target
    int iconIndex = -1;
    QString parameter;
    QString startup;
    int showCmd = 0; // 0 normal, 1 minimised, 2 maximised (a program's first window, where the WM allows)
    int hotKey = -1; // the digit of Ctrl+digit (0-9), -1 none

    bool operator==(const LinkItem&) const = default;
};

// The link list and its file "link.qvl": the settings file syntax (CIniFile), comment "Orvane
// Link Items File", one section "Link01", "Link02"... per item in list order. Pure functions and
// plain values; the option object owns the list of the run. UI thread (resolving lists folders).
namespace links {

constexpr int kMaxItems = 100;
// Command ids of the items: 40026 + position.
constexpr int kCommandFirst = 40026;

// The sections read: "Link01" .. "Link100" in number order. A missing section is skipped (the
// items keep their order), an item without a path is dropped, at most kMaxItems are taken.
// Values: ShowCmd outside 0-2 reads as 0, Index only with an Icon, HotKey only 0-9.
QList<LinkItem> Read(const CIniFile& ini);
// The file's contents as Save writes them (for the golden test): values that cannot stand on one
// line are written safely (a path or folder with a line break, or one that starts with
// "file://", as "file://" and its percent-encoded bytes; a name or parameter with its line breaks
// as spaces).
QByteArray Serialize(const QList<LinkItem>& items);
// A name or parameter as the file keeps it: line breaks become spaces, NUL characters go. The item
// dialog hands over its texts in this form, so that what it accepts is what comes back.
QString OneLine(QString text);
// Loads the file. Returns false when the file is missing, unreadable (no byte-order mark) or
// holds no item section: the caller then keeps it as "link.qvl.bak" and writes the defaults.
bool Load(const QString& path, QList<LinkItem>& out);
// Writes the whole file atomically; the old file survives a failed write.
bool Save(const QString& path, const QList<LinkItem>& items);
// The list a new installation starts with: 내 문서 (when the documents folder exists), 내 컴퓨터,
// 네트워크 환경.
QList<LinkItem> Defaults();

// The first item whose hot key is Ctrl+digit; -1 when none.
int FindHotKey(const QList<LinkItem>& items, int digit);

// ---- path forms ------------------------------------------------------------------------------
// The virtual tree path of a virtual folder ("바탕 화면", "바탕 화면\내 컴퓨터", ...); for a
// file-system item the ancestors' display names from the desktop ("바탕 화면\내 컴퓨터\/\home").
QString VirtualTreePath(const ns::ItemIdList& id);
// What the window draws between two names of a virtual path. A stored tree path keeps "\", but
// Korean fonts draw that as "₩", and "/" would read as part of a file-system path.
inline constexpr QStringView kShownTreeSeparator = u" \u203A ";
// A stored path as the user reads it: a file-system path in its display form; a virtual tree
// path with its names joined by kShownTreeSeparator, the part from a "/" component on (the
// file-system folders below the root) joined by "/" ("바탕 화면 › 내 컴퓨터 › /home/me").
QString ShownPath(const QString& storedPath);
// The item a stored path names, or nullopt when it names nothing now. Absolute paths and
// "::{GUID}" names are taken as they are (the item need not exist: opening says so); a virtual
// tree path is walked from the desktop, each component the first child whose display name equals
// it without regard to case.
std::optional<ns::ItemIdList> Resolve(const QString& path, bool includeHidden = true);
// Whether a stored path is an absolute file-system path.
bool IsRealPath(const QString& path);

// Which form the item dialog stores for a chosen item. File-system items are stored by their
// real path (a virtual tree path of one would be ambiguous: "\" is a legal name character);
// virtual folders by their tree path, except that 내 문서, which has a real folder as well, asks
// the user unless "Link Real Path" is on.
struct PathChoice {
    QString stored;      // what to store when not asking (or when the answer is Yes)
    QString virtualForm; // what to store when the answer is No
    bool ask = false;
};
PathChoice ChoosePath(const ns::ItemIdList& id, bool linkRealPath);
// "실제 경로로 설정하시겠습니까?\n\n실제 경로: '%s'\n가상 트리 경로: '%s'"
QString AskRealPathText(const QString& realForm, const QString& virtualForm);

// The target of a shortcut: a symbolic link's target (made absolute), a .desktop link's URL, a
// .desktop application's program; nullopt when the item is no shortcut.
std::optional<QString> ShortcutTarget(const QString& path);
// The "빠른 실행" import: one item per entry of the XDG desktop folder (symbolic links by their
// target, .desktop files by their program or URL, named by their Name=), nothing else set.
QList<LinkItem> QuickLaunchItems(const QString& desktopFolder);
// The display name of a resolved item (a virtual folder's name, a path's last component).
QString DisplayNameOf(const ns::ItemIdList& id);

// The tooltip texts of the bar and of the hyperlinks.
QString BarToolTip(const LinkItem& item, bool withName);
QString LinkWindowToolTip(const LinkItem& item);
// The menu text: the name, and "\tCtrl+&d" when it has a hot key.
QString MenuText(const LinkItem& item);

} // namespace links
