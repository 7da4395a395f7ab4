#pragma once

#include <QString>
#include <QStringList>

// The user's terminal, for what must run in one (a desktop entry with Terminal=true, "open a
// terminal here").
namespace launcher {

// The user's terminal: $TERMINAL, else "x-terminal-emulator".
QString TerminalProgram();
// The words a terminal takes before the program it should run: "--" for gnome-terminal and kgx,
// "-x" for xfce4-terminal, mate-terminal and terminator, nothing for kitty and foot, "start --"
// for wezterm, "-e" for the rest (x-terminal-emulator, xterm, konsole, lxterminal, alacritty …).
QStringList TerminalExecuteFlag(const QString& terminalProgram);
// The argument list that runs argv in the user's terminal: the terminal, its execute flag and the
// command as words of their own.
QStringList InTerminal(const QStringList& argv);

} // namespace launcher
