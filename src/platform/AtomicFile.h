#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Writing the program's own files safely: the whole content goes to a temporary file in the same
// folder and is renamed over the old file only when every byte was written (QSaveFile). A failed or
// short write leaves the old file untouched and returns false.
namespace atomicfile {

bool WriteFile(const QString& path, const QByteArray& data);

// For writers that stream: open, write through device(), commit. Tests use WriteTo to hand in a
// device of their own (for instance one that fails part-way) and check that the failure is reported.
bool WriteTo(QIODevice& device, const QByteArray& data);

// An existing file that the program could not read is kept as "NAME.bak" (replacing an older
// .bak) before defaults overwrite it. Returns true when a copy was kept; a file that cannot be
// opened at all is moved to "NAME.bak" instead. Nothing happens when the file does not exist or
// is empty.
bool KeepAsBackup(const QString& path);

} // namespace atomicfile
