#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

// Records shared by the checksum engines (creation and verification).
namespace checksum {

// The kind of a checksum file; the numbers are the ones the dialogs store.
enum class ChecksumType : int { Sfv = 0, Md5 = 1 };

enum class HashStatus : std::uint8_t {
    Ok,
    Unreadable, // could not be opened or read, or is not a regular file
    Stopped,    // the stop token fired while the file was being read
    Skipped,    // deliberately not read (an output of the same run, a name leaving the base folder)
};

struct FileDigest {
    HashStatus status = HashStatus::Unreadable;
    QByteArray hex; // lowercase: 8 digits for CRC-32, 32 for MD5; empty unless status is Ok
    int error = 0;  // errno of a failed open or read
};

// Progress of a run: items done so far out of the total. Called on the thread that runs the engine.
using ProgressFn = std::function<void(int done, int total)>;

} // namespace checksum
