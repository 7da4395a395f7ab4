#pragma once

#include <QString>
#include <QStringList>

// Opening and running items the way a Linux desktop does: a program file (executable, or a script
// starting with "#!") runs directly; anything else opens in the user's default application through
// xdg-open. Arguments are always passed as a list, never through a shell. UI thread.
namespace launcher {

// Returns true when the program could be started.
bool OpenItem(const QString& path, const QString& workingFolder = QString());
bool OpenUrl(const QString& url);
// True for a regular file we may execute that is an ELF binary or starts with "#!".
bool IsProgramFile(const QString& path);

} // namespace launcher
