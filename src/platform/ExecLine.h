#pragma once

#include "DesktopEntry.h"

#include <QString>
#include <QStringList>

#include <optional>

// Command lines as words: the lines the user types, and the Exec= lines of desktop entries with
// their field codes. Nothing here runs anything, and no shell ever sees the text.
namespace launcher {

// Splits a command line the user typed into words: blanks separate, '…' and "…" quote, a
// backslash outside single quotes takes the next character as it is. Nothing is expanded; no
// shell ever sees the text. nullopt for an unclosed quote or an empty line.
std::optional<QStringList> SplitCommandLine(const QString& line);
// The Exec= value (before the file's own string escapes) that runs command as it is: each word
// quoted by the Desktop Entry rules where it needs it, every "%" doubled, so that no name can
// become a field code or a second word.
QString ExecLineOf(const QStringList& command);
// The same with the file's path added as the last argument (%f).
QString ExecLineFor(const QStringList& command);

// The argument list an Exec= line gives for one file, by the Desktop Entry rules: words split
// with "…" quoting, field codes %f %F %u %U expanded only as whole arguments (to the path or its
// file:// URL of the path's own bytes), %i %c %k filled, "%%" a percent, deprecated codes dropped.
// No shell is involved. An empty path starts the application without a file (the file codes
// vanish). A line that puts a file code inside a quoted word or within a longer word, or hands it
// to a shell as the script of its "-c" ("sh -c %f"), where the name would be taken for commands,
// is refused: the result is empty and error says why. Empty too when the line is malformed.
QStringList ExpandExec(const QString& exec, const QString& path, const Application& app = {},
                       QString* error = nullptr);
// The same for a URL of another scheme than file: (a scheme handler's Exec=): every file code
// gets the URL as it is, under the same refusals.
QStringList ExpandExecForUrl(const QString& exec, const QString& url, const Application& app = {},
                             QString* error = nullptr);

} // namespace launcher
