#pragma once

#include "platform/namespace/ItemIdList.h"

#include <functional>
#include <optional>

// Which folder a pane opens first. Pure (the probes are given), so the rules are tested without
// windows: the command line (pane #1 only), then "Init Folder #n" = 1 with its path, then = 2
// with the last folder (dropped when it lies on a network volume and "No Network Last Folder #n"
// is on), and at last the documents folder.
struct FirstFolderInput {
    QString commandLine;    // an existing folder from the command line, already checked; "" when none
    int initFolder = 0;     // "Init Folder #n": 0 documents, 1 the given path, 2 the last folder
    QString initFolderPath; // "Init Folder Path #n": an absolute path or a "::{GUID}" name
    QString lastFolder;     // "Last Folder #n"
    bool noNetworkLastFolder = false;
    // True when a folder can be entered (bound) now. Defaults to ns::Bind.
    std::function<bool(const ns::ItemIdList&)> exists;
    // True when a path lies on a network volume. Defaults to the mount table (never statvfs, so a
    // hung server cannot block the start).
    std::function<bool(const QString&)> isNetwork;
};

enum class FirstFolderRule { CommandLine, InitPath, LastFolder, Documents };

struct FirstFolderChoice {
    ns::ItemIdList folder;
    FirstFolderRule rule = FirstFolderRule::Documents;
};

FirstFolderChoice ChooseFirstFolder(const FirstFolderInput& in);

// The parsing of a stored folder text: an absolute path, a "::{GUID}" name or "" for the desktop.
// A typed "\" alone means "/". nullopt when the text names nothing.
std::optional<ns::ItemIdList> ParseFolderText(const QString& text);

// True when path is on a network file system by the mount table, or under the GVFS mounts of
// the user ($XDG_RUNTIME_DIR/gvfs).
bool IsNetworkPath(const QString& path);
