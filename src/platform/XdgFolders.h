#pragma once

#include <QString>
#include <QStringList>

// The freedesktop base folders the launcher reads and writes, from the environment on every call
// (tests and the user may change it). A relative value counts as unset, as the freedesktop rules
// say: a folder relative to our own would move with it.
namespace launcher {

// $XDG_CONFIG_HOME, else ~/.config.
QString ConfigHome();
// $XDG_DATA_HOME, else ~/.local/share.
QString DataHome();
// $XDG_CONFIG_DIRS (its absolute entries), else /etc/xdg.
QStringList ConfigDirs();
// The applications folders, the user's own first: $XDG_DATA_HOME/applications, then those of
// $XDG_DATA_DIRS (else /usr/local/share and /usr/share).
QStringList ApplicationDirs();

} // namespace launcher
