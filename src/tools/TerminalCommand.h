#pragma once

#include <QString>
#include <QStringList>

// Running a typed command in the user's terminal: the terminal program ($TERMINAL, else Debian's
// x-terminal-emulator) and the arguments that make it run one shell (/bin/sh) on the command.
//
// The command is the user's own text and running it is the job, so it reaches exactly one shell,
// once, as one argument of its own ("$1" of a fixed script that evaluates it), never spliced into
// another command line: quotes, "$(…)" and a leading "-" arrive as typed. With keep, the script
// then starts an interactive shell ($SHELL) so that the window stays. Pure functions; any thread.
namespace terminal {

// $TERMINAL, else "x-terminal-emulator".
QString Program();
// The words a terminal takes before the program it should run: "--" for gnome-terminal, "-x"
// for xfce4-terminal, mate-terminal and terminator, nothing for kitty and foot, "-e" for the rest
// (x-terminal-emulator, xterm, konsole, lxterminal, alacritty, urxvt …).
QStringList ExecuteFlag(const QString& terminalProgram);
// The terminal's arguments for running command (without the terminal program itself).
QStringList Arguments(const QString& terminalProgram, const QString& command, bool keep);

} // namespace terminal
