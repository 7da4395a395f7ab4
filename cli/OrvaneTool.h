#pragma once

#include <QStringList>

#include <cstdio>

// orvane-tool: Orvane's engines without a window. Each subcommand lives in a file of its own and
// registers itself here; it receives its arguments (without the subcommand's name), prints its
// results to standard output and returns the process exit code (0 success, 1 failure, 2 usage).
namespace orvanetool {

using Runner = int (*)(const QStringList& args);

struct CommandRegistrar {
    CommandRegistrar(const char* name, Runner run, const char* usage);
};

// Prints one line to stdout/stderr in UTF-8. Names inside a line go through Shown() first.
void Out(const QString& line);
void Err(const QString& line);

// A name or path as every subcommand prints it, so that each name has exactly one printed form and
// a record stays on one line: valid UTF-8 (Hangul included) as it is; a backslash doubled; a line
// feed, tab and carriage return as \n, \t and \r; every other control character, and every byte
// that is not part of valid UTF-8, as \xHH (two uppercase hexadecimal digits), like `ls -b`.
QString Shown(const QString& name);

// For --null: each field written as its bytes on disk (PathCodec), ended by a NUL byte. A
// subcommand always writes the same number of fields per record, so scripts can split them.
void OutFields(const QStringList& fields);

// The subcommand's arguments decoded losslessly (PathCodec) from the process's own argv bytes, so that
// file names that are not UTF-8 survive; falls back to args when argv cannot be read back.
QStringList NativeArguments(const QStringList& args);
// The working folder, decoded losslessly.
QString CurrentFolder();

} // namespace orvanetool
