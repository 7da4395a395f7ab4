#pragma once

#include "platform/namespace/ItemIdList.h"

#include <optional>

// The special folders of the Go menu's "시스템 경로 이동(&S)", in menu order, and where each lives
// on Linux. Entries without a Linux counterpart (control panel, the Windows folders, favourites,
// cookies, Send To, recent documents) keep their place and command and are shown disabled.
namespace sysfolder {

constexpr int kCount = 18;

// The menu label of entry i ("바탕 화면(&T)" ...).
QString Label(int i);
// The command of entry i: 34040-34047 for the first eight, 34104-34113 for the rest.
int CommandId(int i);
// The entry of a command, or -1.
int IndexOfCommand(int id);
// The folder of entry i, or nullopt when it has none on Linux (or the folder is missing). "폰트"
// is the user's own font folder (fonts put there are installed for the user), which need not
// exist yet: Prepare makes it.
std::optional<ns::ItemIdList> Folder(int i);
// Makes the folder of entry i where the program keeps it ready ("폰트"); true when the folder
// exists afterwards (entries of other kinds: always true).
bool Prepare(int i);
// The user's font folder: "fonts" in the XDG data folder (~/.local/share/fonts).
QString UserFontsPath();

} // namespace sysfolder
