/*
 * Flattens the entries of all lists into one row order, hashes them on CHashPool's workers and
 * judges each digest on the calling thread. ResolvePath() runs on the workers and turns a name
 * into a path, or into an empty string that ends as a read failure. The counters, the results and
 * the stopped flag are touched on the calling thread alone, so they need no lock.
 */
#include "CChecksumVerifier.h"

#include "CFileHasher.h"
#include "CHashPool.h"
#include "platform/PathCodec.h"

#include <sys/stat.h>

namespace checksum {

namespace {

// lstat() does not follow links, so a dangling symlink counts as existing and ends the search.
bool Exists(const QByteArray& nativePath) {
    struct stat st {};
    return ::lstat(nativePath.constData(), &st) == 0;
}

} // namespace

bool CChecksumVerifier::LeavesBaseFolder(const QByteArray& name) {
    if (name.startsWith('/'))
        return true;
    // Splits at each slash: in "a/../b" the part from 2 to 4 is ".." and is refused, while "a..b"
    // passes as one part of four bytes.
    qsizetype start = 0;
    while (start <= name.size()) {
        qsizetype slash = name.indexOf('/', start);
        if (slash < 0)
            slash = name.size();
        if (slash - start == 2 && name[start] == '.' && name[start + 1] == '.')
            return true;
        start = slash + 1;
    }
    return false;
}

QString CChecksumVerifier::ResolvePath(const QString& baseFolder, const ChecksumEntry& entry) {
    if (LeavesBaseFolder(entry.name))
        return {};
    QByteArray base = PathCodec::Encode(baseFolder);
    if (!base.endsWith('/'))
        base += '/';

    // Readings of the name in the order they are tried; the first that exists wins.
    std::vector<QByteArray> names{entry.name};
    if (entry.legacyText) {
        for (std::size_t i = 0, n = names.size(); i < n; ++i) {
            bool legacy = false;
            names.push_back(DecodeListText(names[i], &legacy).toUtf8());
        }
    }
    // A CP949 name with a backslash gives four readings: as written, UTF-8, then both again with
    // slashes.
    for (std::size_t i = 0, n = names.size(); i < n; ++i)
        if (names[i].contains('\\'))
            names.push_back(QByteArray(names[i]).replace('\\', '/'));

    for (const QByteArray& name : names) {
        // Checked again, because a conversion can create a way out: "..\x" passed the first test
        // but is now "../x".
        if (name.isEmpty() || LeavesBaseFolder(name))
            continue;
        if (Exists(base + name))
            return PathCodec::Decode(base + name);
    }
    // Nothing exists: return the name as written, so that hashing reports the failure.
    return PathCodec::Decode(base + entry.name);
}

VerifyResult CChecksumVerifier::Run(const QString& baseFolder, const std::vector<ChecksumListFile>& lists,
                                    const std::stop_token& stop, const ProgressFn& progress) {
    std::vector<const ChecksumEntry*> rows;
    for (const ChecksumListFile& f : lists)
        for (const ChecksumEntry& e : f.list.entries)
            rows.push_back(&e);

    VerifyResult result;
    result.rows = int(rows.size());
    result.results.reserve(rows.size());

    const CHashPool::Work work = [&](std::size_t i, CFileHasher& hasher, const std::stop_token& token) {
        const ChecksumEntry& e = *rows[i];
        const QString path = ResolvePath(baseFolder, e);
        if (path.isEmpty()) {
            FileDigest refused;
            refused.status = HashStatus::Skipped;
            return refused;
        }
        return hasher.Hash(path, e.md5 ? ChecksumType::Md5 : ChecksumType::Sfv, token);
    };

    bool stopped = false;
    const CHashPool::Consume consume = [&](std::size_t i, const FileDigest& digest) {
        if (digest.status == HashStatus::Stopped) {
            stopped = true;
            return false;
        }
        EntryResult r;
        if (digest.status != HashStatus::Ok) {
            r = EntryResult::Unreadable;
            ++result.failures;
        } else if (digest.hex.compare(rows[i]->expected, Qt::CaseInsensitive) == 0) {
            r = EntryResult::Match;
        } else {
            r = EntryResult::Mismatch;
            ++result.errors;
        }
        result.results.push_back(r);
        result.checked = int(i) + 1;
        if (progress)
            progress(result.checked, result.rows);
        // Asked after counting, so this entry is kept; a stop during the last one gives Stopped
        // although all rows were checked.
        if (stop.stop_requested()) {
            stopped = true;
            return false;
        }
        return true;
    };

    CHashPool::Run(rows.size(), work, consume, stop);
    result.outcome = stopped ? VerifyOutcome::Stopped : VerifyOutcome::Done;
    return result;
}

} // namespace checksum
