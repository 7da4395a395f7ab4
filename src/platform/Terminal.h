#pragma once

#include <QString>
#include <QStringList>

// The user's terminal, for what must run in one (a desktop entry with Terminal=true, "open a
// terminal here").
namespace launcher {

// The user's terminal: $TERMINAL, else "x-terminal-emulator".
QString TerminalProgram();
// The argument list that runs argv in the user's terminal ("-e" and the command).
QStringList InTerminal(const QStringList& argv);

} // namespace launcher
