#include "TerminalCommand.h"

#include "platform/Fs.h"

namespace terminal {

QString Program() {
    const QString t = qEnvironmentVariable("TERMINAL");
    return t.isEmpty() ? QStringLiteral("x-terminal-emulator") : t;
}

QStringList ExecuteFlag(const QString& terminalProgram) {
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
    return {QStringLiteral("-e")};
}

QStringList Arguments(const QString& terminalProgram, const QString& command, bool keep) {
    // "$1" is the command, given once as an argument: the script never changes with it.
    const QString script =
        keep ? QStringLiteral("eval \"$1\"; exec \"${SHELL:-/bin/sh}\" -i") : QStringLiteral("eval \"$1\"");
    return ExecuteFlag(terminalProgram) + QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), script,
                                                      QStringLiteral("sh"), command};
}

} // namespace terminal
