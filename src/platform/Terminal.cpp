#include "Terminal.h"

#include "Fs.h"

namespace launcher {

QString TerminalProgram() {
    const QString t = qEnvironmentVariable("TERMINAL");
    return t.isEmpty() ? QStringLiteral("x-terminal-emulator") : t;
}

QStringList TerminalExecuteFlag(const QString& terminalProgram) {
    const QString name = fs::FileName(terminalProgram);
    if (name == QLatin1String("gnome-terminal") || name == QLatin1String("kgx"))
        return {QStringLiteral("--")};
    if (name == QLatin1String("xfce4-terminal") || name == QLatin1String("mate-terminal") ||
        name == QLatin1String("terminator"))
        return {QStringLiteral("-x")};
    if (name == QLatin1String("kitty") || name == QLatin1String("foot"))
        return {};
    if (name == QLatin1String("wezterm"))
        return {QStringLiteral("start"), QStringLiteral("--")};
    // x-terminal-emulator (every Debian terminal behind it), xterm and the common terminals take
    // the rest of the line after "-e" as the program and its arguments.
    return {QStringLiteral("-e")};
}

QStringList InTerminal(const QStringList& argv) {
    const QString terminal = TerminalProgram();
    return QStringList{terminal} + TerminalExecuteFlag(terminal) + argv;
}

} // namespace launcher
