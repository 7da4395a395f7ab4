#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

// Looks for a text inside files, for the search's "contained text". A file starting with the bytes
// FF FE is scanned as UTF-16 (little endian) for the text's UTF-16 form; any other file is scanned
// byte by byte for its UTF-8 form and, when the text has Korean or other non-ASCII characters, also
// for its CP949 form (old Korean text files). ASCII letters are compared ignoring case (always,
// whatever the name matching does); other characters must be equal.
//
// The file is read in chunks; the last n-1 units of a chunk stay in front of the next one, so a match
// across a chunk boundary is found. The chunk size is a parameter only so that tests can place a match
// on a boundary; results do not depend on it. One scanner per worker (it owns its buffer).
class CContentScanner {
public:
    static constexpr qsizetype kDefaultChunk = 128 * 1024;

    explicit CContentScanner(const QString& text, qsizetype chunkBytes = kDefaultChunk);

    // False for an empty text: then no contained-text search is made.
    bool IsActive() const { return !m_narrow.isEmpty() && !m_wide.empty(); }

    // Scans an open descriptor from its current position to its end. knownSize, when >= 0, is the
    // file's size from fstat: a short read that reaches it is taken as the end (saves a read per file).
    bool ScanDescriptor(int fd, qint64 knownSize = -1);
    // Opens the path (regular files only, never blocking on FIFOs or devices) and scans it. A file
    // that cannot be opened fails the scan.
    bool ScanFile(const QString& path);

    const QByteArray& NarrowText() const { return m_narrow; }
    const QByteArray& LegacyText() const { return m_legacy; } // CP949 form, empty when not needed
    const std::u16string& WideText() const { return m_wide; }

private:
    bool ScanNarrow(qsizetype have, qint64 total, qint64 knownSize, int fd);
    bool ScanWide(qsizetype start, qsizetype have, qint64 total, qint64 knownSize, int fd);

    QByteArray m_narrow;   // UTF-8, ASCII letters lower-cased
    QByteArray m_legacy;   // CP949, ASCII letters lower-cased; empty for ASCII text or no CP949 form
    std::u16string m_wide; // UTF-16, ASCII letters lower-cased
    qsizetype m_chunk;
    std::vector<char> m_buffer;
    std::vector<char16_t> m_wideBuffer;
};
