#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Starting programs: found once (FindProgram), started by that path with an argument list (never
// through a shell), program, arguments and folder handed to the system byte for byte (PathCodec),
// with none of our descriptors and with default signal handling. UI thread.
namespace launcher {

// Starts program with args in workingFolder ("" keeps ours), detached: the program is not our
// child and outlives us. program without a "/" is looked up in PATH. Program, arguments and folder
// go to the system byte for byte (PathCodec). Returns true when the program was started; error
// receives the errno of a failure.
bool StartDetached(const QString& program, const QStringList& args, const QString& workingFolder,
                   int* error = nullptr);
// Starts program as our own child (same rules as StartDetached) and calls finished with its exit
// code (-1 when a signal ended it) on context's thread once it has ended; never called when context
// is gone first. Returns false (error: errno) when it could not be started.
bool StartWatched(const QString& program, const QStringList& args, const QString& workingFolder,
                  QObject* context, std::function<void(int exitCode)> finished, int* error = nullptr);

} // namespace launcher
