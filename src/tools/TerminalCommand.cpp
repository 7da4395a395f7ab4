#include "TerminalCommand.h"

#include "platform/Terminal.h"

namespace terminal {

QStringList CommandLine(const QString& command, bool keep) {
    // "$1" is the command, given once as an argument: the script never changes with it.
    const QString script =
        keep ? QStringLiteral("eval \"$1\"; exec \"${SHELL:-/bin/sh}\" -i") : QStringLiteral("eval \"$1\"");
    return launcher::InTerminal(
        {QStringLiteral("/bin/sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), command});
}

} // namespace terminal
