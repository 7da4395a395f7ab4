#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Reading SFV and MD5 checksum lists, as written by Orvane or by other tools.
//
// The form is recognised from the first 21 lines that are not ";" comments: a line is SFV-shaped
// when a space stands right before its last 8 characters, MD5-shaped when its 33rd character is a
// space; the list is MD5 when MD5-shaped lines outnumber SFV-shaped ones. A tie is SFV unless more
// of the MD5-shaped lines than of the SFV-shaped ones carry a hexadecimal checksum there. A list
// whose lines start with 8 hexadecimal digits and a space ("352441c2  a.txt", as hashing tools
// print CRC-32) is read in that form when more lines are hexadecimal there than in either other
// place. When none of those lines has a hexadecimal checksum where its form puts one, the file is
// not a checksum list and gives no entries. Otherwise every line of at least 7 characters that is
// not a comment gives an entry:
//   SFV: the name is everything before that space, the checksum the last 8 characters;
//   MD5: the checksum is the first 32 characters, the name everything after the 33rd; in md5sum's
//        own form, "hash  name" or "hash *name", everything after the 34th (its escaped form,
//        "\" before the digest, has its name unescaped); the BSD form "MD5 (name) = hash" too;
//   CRC first: the checksum is the first 8 characters, the name everything after the 9th (the
//        10th after md5sum's " " or "*").
// Lines are whole up to kMaxListLineBytes (longer ones name no file and are counted, not read);
// CR LF and LF read the same; a last line without a line feed is read like the others. Names stay
// the bytes they were (a name is found on disk as written, whatever its encoding), and are decoded
// for display as UTF-8 when valid, else as CP949.
namespace checksum {

// Bounds that keep a list's cost near its size: a line longer than any path names no file, and
// past a million entries (a few hundred bytes of memory each) a list is refused as a whole rather
// than verified in part.
inline constexpr qsizetype kMaxListLineBytes = 4096 + 64;
inline constexpr std::size_t kMaxListEntries = 1000000;
inline constexpr qint64 kMaxListBytes = qint64(256) << 20;

struct ChecksumEntry {
    QByteArray name;         // as written in the list
    QString displayName;     // decoded for display
    QByteArray expected;     // the checksum as written (compared ignoring case)
    bool md5 = false;        // the entry comes from an MD5 list
    bool hashFirst = false;  // the checksum stands before the name (MD5, CRC first)
    bool legacyText = false; // the line was not UTF-8 and was decoded as CP949
};

struct ParsedChecksumList {
    bool md5 = false;
    bool crcFirst = false;       // CRC-32 in the "checksum  name" form
    bool notAList = false;       // no line carries a checksum: no entries
    bool tooManyEntries = false; // more than kMaxListEntries: no entries
    int overlongLines = 0;       // lines longer than kMaxListLineBytes, left out
    std::vector<ChecksumEntry> entries;
};

ParsedChecksumList ParseChecksumList(const QByteArray& bytes);

// One checksum file given to the verifier, with its parsed entries.
struct ChecksumListFile {
    QString path;
    QString fileName;      // its last component, for the "파일" column
    bool readable = false; // a list that cannot be read contributes no entries
    int error = 0;         // errno of the failed read (EFBIG past kMaxListBytes)
    ParsedChecksumList list;
};

// Reads and parses the checksum files in order (read through the file-system layer; a file larger
// than kMaxListBytes is not read).
std::vector<ChecksumListFile> LoadChecksumLists(const QStringList& paths);

// Text of a list line or name: UTF-8 when the bytes are valid UTF-8, otherwise CP949 (through
// iconv); bytes that are neither are kept as PathCodec escapes. legacy tells which was used.
QString DecodeListText(const QByteArray& bytes, bool* legacy = nullptr);

} // namespace checksum
