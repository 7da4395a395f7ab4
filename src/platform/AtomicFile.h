#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

// Reading and writing the program's own files (settings, caches) safely.
//
// Reading takes only a regular file (a symbolic link to one is followed), never waits on a FIFO
// or a device put in its place, and never reads more than a bound that fits the file's format.
//
// Writing puts the whole content in a temporary file beside the file it replaces, flushes it to
// the disk and renames it over the old file only when every write, the sync and the close
// succeeded: a full disk or an I/O error leaves the old file whole. A symbolic link is written
// through to the regular file it names (the link stays a link); a name that is, or links to,
// anything but a regular file (a device, a FIFO, a folder) is never replaced.
namespace atomicfile {

enum class ReadResult { Ok, Missing, NotRegular, TooLarge, Failed };

// Error codes beside the errno values: a write refused because the name is not a regular file,
// and a save refused because a value cannot be written in the file's syntax.
constexpr int NotRegularFile = 0x10000;
constexpr int RefusedValue = 0x10001;

// Reads the whole file into out (cleared on anything but Ok). error, when given, receives the
// errno value of a failure.
ReadResult ReadFile(const QString& path, QByteArray& out, qint64 maxBytes, int* error = nullptr);

// Replaces the file with data. False on any failure, with the errno value (or NotRegularFile) in
// error when given; the old file is then untouched and no temporary file is left.
bool WriteFile(const QString& path, const QByteArray& data, int* error = nullptr);
// The same for writers that stream: fill writes the new content to the device it is given (an
// unbuffered file, so every write error shows at once) and returns false to give up.
bool WriteFile(const QString& path, const std::function<bool(QIODevice&)>& fill, int* error = nullptr);

// Writes all of data to an open device; false on any error or on a write that makes no progress.
bool WriteTo(QIODevice& device, const QByteArray& data);

// An existing file that the program could not use is kept as "NAME.bak" (replacing an older
// regular .bak) before defaults overwrite it. A small file is copied, so that it stays in place
// until it is replaced; a large one, or one that cannot be read, is renamed to "NAME.bak". Returns
// true when the file was kept. Nothing happens (false) when the file does not exist, is empty, or
// is not a regular file: a device or FIFO in its place is left alone.
bool KeepAsBackup(const QString& path);

// Settings files that could not be saved. Writers of settings note each failure; the window tells
// the user once (ReportSaveFailures) until the file is written again, and a window that reports a
// failure in words of its own takes it with TakeSaveFailure. Thread-safe.
struct SaveFailure {
    QString path;
    int error = 0;
};
void NoteSaveFailure(const QString& path, int error);
// The noted failure of one file (its error code), or 0 when none; the file then counts as told.
int TakeSaveFailure(const QString& path);
// The failures of files not told yet in this run; they then count as told.
QList<SaveFailure> TakeSaveFailures();
// Shows one message for the failures not told yet (through IPrompt). True when it showed one.
bool ReportSaveFailures();
// The text of a write error: fs::ErrorText, and texts of their own for the two codes above.
QString ErrorText(int error);

} // namespace atomicfile
