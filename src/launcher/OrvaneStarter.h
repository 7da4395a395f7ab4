#pragma once

#include <QByteArray>
#include <QString>

// Which Orvane program file the launcher starts, and starting it.
//
//   "Orvane 2003.conf" (in Orvane's settings folder) missing   -> "Orvane" found on PATH
//   the file holds a "path" value                               -> <path>/Orvane
//   the file holds no "path" value (or an empty one)            -> the Orvane beside Kelpwick
//
// Only an executable regular file is ever started, by its absolute path and an argument list of
// its own name: no shell, no search through the current folder. Paths are bytes throughout, so a
// folder whose name is not UTF-8 works.
namespace kelpwick {

enum class OrvaneSource {
    Path,           // no profile file: the first "Orvane" on PATH
    Profile,        // the profile's "path" value
    BesideLauncher, // a profile without "path": the folder of Kelpwick's own program file
};

// What the plan depends on, read from the environment by CurrentContext() and given by tests.
struct LauncherContext {
    QByteArray profileFile; // full path of "Orvane 2003.conf"
    QByteArray launcherDir; // the folder of Kelpwick's program file
    QByteArray pathList;    // $PATH
};

struct OrvanePlan {
    OrvaneSource source = OrvaneSource::Path;
    QByteArray program; // absolute path of the file to start; empty when there is none
    QString error;      // the user's message (Korean) when program is empty
};

// Orvane's settings folder, as Orvane finds it: $ORVANE_HOME, else the program's folder when it
// holds a writable "config.qvc" (portable use), else $XDG_CONFIG_HOME/Orvane (~/.config/Orvane).
QByteArray SettingsFolder(const QByteArray& launcherDir);
// The folder of the running program file (from /proc/self/exe, as bytes).
QByteArray OwnProgramFolder();
LauncherContext CurrentContext();

OrvanePlan PlanOrvaneStart(const LauncherContext& context);

// Runs program detached from the launcher (its own session; never a child the launcher must
// reap), with the launcher's environment and current folder and default signal handling, as
// Orvane starts programs (process::Start). Returns false, with the reason in *error, when the
// program could not be executed.
bool StartDetached(const QByteArray& program, QString* error = nullptr);

// A path for a message: UTF-8 as is, any other byte shown as U+FFFD.
QString DisplayPath(const QByteArray& path);

} // namespace kelpwick
