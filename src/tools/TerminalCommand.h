#pragma once

#include <QString>
#include <QStringList>

// Running a typed command in the user's terminal (launcher::InTerminal) through one shell
// (/bin/sh).
//
// The command is the user's own text and running it is the job, so it reaches exactly one shell,
// once, as one argument of its own ("$1" of a fixed script that evaluates it), never spliced into
// another command line: quotes, "$(…)" and a leading "-" arrive as typed. With keep, the script
// then starts an interactive shell ($SHELL) so that the window stays. Pure function; any thread.
namespace terminal {

// The whole argument list, the terminal program first.
QStringList CommandLine(const QString& command, bool keep);

} // namespace terminal
