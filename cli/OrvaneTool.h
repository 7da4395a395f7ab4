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

// Prints to stdout/stderr in UTF-8, paths decoded losslessly.
void Out(const QString& line);
void Err(const QString& line);

// The subcommand's arguments decoded losslessly (PathCodec) from the process's own argv bytes, so that
// file names that are not UTF-8 survive; falls back to args when argv cannot be read back.
QStringList NativeArguments(const QStringList& args);
// The working folder, decoded losslessly.
QString CurrentFolder();

} // namespace orvanetool
