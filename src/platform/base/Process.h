#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

#include <sys/types.h>

// Finding and starting programs, shared by Orvane and Kelpwick so that both start a program the
// same way. Paths are bytes throughout (names need not be UTF-8); no shell is ever involved.
// Any thread.
namespace process {

// folder + "/" + name, without a doubled slash when folder ends in one ("/opt/orvane/").
QByteArray PathIn(QByteArray folder, QByteArrayView name);
// True for a regular file (after symbolic links) that this user may execute.
bool IsExecutableFile(const QByteArray& path);
// The first executable regular file called name in an absolute folder of pathList (a PATH value,
// ':' between folders). Empty and relative entries are skipped: they name the caller's current
// folder, which is nobody's choice of program (and not the folder the program will run in).
// Empty when there is none.
QByteArray FindInPath(QByteArrayView name, QByteArrayView pathList);

enum class StartMode {
    Detached, // started by a short-lived middle child: re-parented to init, never our zombie
    Child,    // our own child: the caller reaps it
};

// Starts file (a path, not looked up) with argv (argv[0] included) in folder (empty: ours), with
// our environment, in a session of its own, with an empty signal mask and default handling of the
// signals a program may inherit as ignored, and with none of our descriptors beyond 0, 1 and 2.
// Detached: returns 0 once the program is executing. Child: returns its pid. -1 and *error (an
// errno) when it could not be started: a failed chdir or exec is reported by the child through a
// pipe that a successful exec closes, so the answer is known when this returns. Only
// async-signal-safe calls run between fork and exec: the caller may have threads.
pid_t Start(const QByteArray& file, const QByteArrayList& argv, const QByteArray& folder, StartMode mode,
            int* error);

} // namespace process
