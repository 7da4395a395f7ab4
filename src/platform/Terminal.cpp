#include "Terminal.h"

namespace launcher {

QString TerminalProgram() {
    const QString t = qEnvironmentVariable("TERMINAL");
    return t.isEmpty() ? QStringLiteral("x-terminal-emulator") : t;
}

QStringList InTerminal(const QStringList& argv) {
    // "-e" and the command as separate words: x-terminal-emulator (every Debian terminal behind it),
    // xterm and the common terminals take the rest of the line as the program and its arguments.
    return QStringList{TerminalProgram(), QStringLiteral("-e")} + argv;
}

} // namespace launcher
