#pragma once

#include "ChecksumList.h"
#include "ChecksumTypes.h"

#include <QString>

#include <stop_token>
#include <vector>

namespace checksum {

// The result of one entry; the numbers are the ones the dialog keeps.
enum class EntryResult : int { Unreadable = -1, Mismatch = 0, Match = 1 };

enum class VerifyOutcome : int { Done = 0, Stopped = 1 };

struct VerifyResult {
    VerifyOutcome outcome = VerifyOutcome::Done;
    int rows = 0;                     // entries of all lists
    int checked = 0;                  // entries checked before the end or the stop
    int errors = 0;                   // checksum differs
    int failures = 0;                 // file could not be read (or its name was refused)
    std::vector<EntryResult> results; // one per checked entry, in row order
    int Successes() const { return checked - errors - failures; }
};

// Re-hashes every entry of parsed checksum lists and compares with the expected checksum (ignoring
// case): the engine behind the verification dialog and `orvane-tool verify`.
//
// Names are resolved against the base folder (not the list's own folder). A name that is absolute
// or has a ".." component is never read: it could make a list from elsewhere read any file on the
// machine; it counts as a read failure. When the name as written does not exist, these readings
// are tried in turn: the UTF-8 form of a CP949 name, and "\" as the folder separator of lists made
// on Windows.
//
// Run() blocks: call it on a worker. Two entries are hashed at once; progress(n, rows) is called on
// the calling thread after each entry, and the stop token is honoured within a file.
class CChecksumVerifier {
public:
    static VerifyResult Run(const QString& baseFolder, const std::vector<ChecksumListFile>& lists,
                            const std::stop_token& stop = {}, const ProgressFn& progress = {});

    // The path an entry is read from, or an empty string when its name is refused.
    static QString ResolvePath(const QString& baseFolder, const ChecksumEntry& entry);
    // True when a name (as bytes, "/" separated) is absolute or has a ".." component.
    static bool LeavesBaseFolder(const QByteArray& name);
};

} // namespace checksum
