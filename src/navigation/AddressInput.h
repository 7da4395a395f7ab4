#pragma once

#include "platform/Volumes.h"
#include "platform/namespace/ItemIdList.h"

#include <QString>

#include <vector>

// What Enter in the address bar does with the text typed: a pure decision over the namespace and
// the file system (one stat per level; a folder is listed only to find a name that differs in
// case). The bar carries the outcome out. UI thread.
namespace address {

enum class Action {
    Nothing,  // empty text
    Navigate, // open folder in the pane
    OpenItem, // open the file at path with its default application; the bar keeps its folder
    OpenUrl,  // hand url to the desktop ("AddressBar Site")
    Message,  // tell message (error icon)
};

struct Outcome {
    Action action = Action::Nothing;
    ns::ItemIdList folder;
    QString path;
    QString url;
    QString message;
};

struct Context {
    ns::ItemIdList current;           // the pane's folder
    bool site = false;                // "AddressBar Site"
    std::vector<vol::Volume> volumes; // drive letters typed as "x:" and network shares
};

// The order: a network name ("\\1.2.3.4" gives the IP message; "\\server\share", "//server/share"
// and "smb://server/share" open the mounted share, found by its source); "\" is "/"; "x:" is the
// first drive whose short text starts with x; a virtual folder's name, "::{GUID}" name or virtual
// tree path; "~" the home folder; an absolute path, or a name taken inside the current folder.
// A folder opens, a file opens in its application, anything else is not found:
// "'%s'을(를) 찾을 수 없습니다. 경로가 올바른지 확인하십시오.", or with "AddressBar Site" the whole
// text goes to the desktop as one URL (never split into a command).
Outcome Resolve(const QString& typed, const Context& context);

QString NotFoundText(const QString& typed);
QString IpText();

} // namespace address
