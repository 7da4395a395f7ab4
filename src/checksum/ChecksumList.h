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
// of the MD5-shaped lines than of the SFV-shaped ones carry a hexadecimal checksum there. Then
// every line of at least 7 characters that is not a comment gives an entry:
//   SFV: the name is everything before that space, the checksum the last 8 characters;
//   MD5: the checksum is the first 32 characters, the name everything after the 33rd.
// Lines are whole, however long; CR LF and LF read the same; a last line without a line feed is
// read like the others. Names stay the bytes they were (a name is found on disk as written), and
// are decoded for display as UTF-8 when valid, else as CP949.
namespace checksum {

struct ChecksumEntry {
    QByteArray name;         // as written in the list
    QString displayName;     // decoded for display
    QByteArray expected;     // the checksum as written (compared ignoring case)
    bool md5 = false;        // the entry comes from an MD5 list
    bool legacyText = false; // the line was not UTF-8 and was decoded as CP949
};

struct ParsedChecksumList {
    bool md5 = false;
    std::vector<ChecksumEntry> entries;
};

ParsedChecksumList ParseChecksumList(const QByteArray& bytes);

// One checksum file given to the verifier, with its parsed entries.
struct ChecksumListFile {
    QString path;
    QString fileName;      // its last component, for the "파일" column
    bool readable = false; // a list that cannot be read contributes no entries
    ParsedChecksumList list;
};

// Reads and parses the checksum files in order (read through the file-system layer).
std::vector<ChecksumListFile> LoadChecksumLists(const QStringList& paths);

// Text of a list line or name: UTF-8 when the bytes are valid UTF-8, otherwise CP949 (through
// iconv); bytes that are neither are kept as PathCodec escapes. legacy tells which was used.
QString DecodeListText(const QByteArray& bytes, bool* legacy = nullptr);

} // namespace checksum
