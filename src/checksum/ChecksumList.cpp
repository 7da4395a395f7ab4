#include "ChecksumList.h"

#include "ChecksumNames.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace checksum {

namespace {

// Calls f(line) for every line of a list, without its line end; stops when f returns false. A CR
// before the LF (or at the very end) is part of the line end, and a last line without a line feed
// counts like any other. Nothing is collected: a list of millions of empty lines costs nothing.
template <typename F> void ForEachLine(QByteArrayView text, F&& f) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        const char* lineEnd = nl ? nl : end;
        if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        if (!f(QByteArrayView(p, lineEnd - p)))
            return;
        p = nl ? nl + 1 : end;
    }
}

bool IsComment(QByteArrayView line) {
    return !line.isEmpty() && line.front() == ';';
}

// Lengths below count the line feed, as the form rules are stated for a line with its line end.
bool SfvShaped(QByteArrayView line) {
    const qsizetype len = line.size() + 1;
    return len >= 10 && line[len - 10] == ' ';
}

bool Md5Shaped(QByteArrayView line) {
    return line.size() + 1 >= 33 && line.size() > 32 &&
           line[32] == ' '; // index 32 is the line feed when size is 32
}

bool IsHex(QByteArrayView text) {
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// md5sum's form for a name holding a backslash or a line break: "\" before the digest, and the
// name with "\\", "\n" and "\r" for those characters.
bool Md5EscapedShaped(QByteArrayView line) {
    return line.size() > 34 && line[0] == '\\' && line[33] == ' ' && IsHex(line.sliced(1, 32));
}

// The name after a checksum that ends at sep (the space after it): md5sum's own form puts a " "
// (text) or "*" (binary) between the two, so "hash  name" and "hash *name" name "name", never a
// file whose name starts with that character; a single space ("hash name") is followed by the
// name itself.
QByteArrayView NameAfter(QByteArrayView line, qsizetype sep) {
    qsizetype start = sep + 1;
    if (line.size() > start + 1 && (line[start] == ' ' || line[start] == '*'))
        ++start;
    return start < line.size() ? line.sliced(start) : QByteArrayView();
}

// The BSD form that md5sum --tag and other tools write: "MD5 (name) = hash".
bool BsdMd5(QByteArrayView line, QByteArrayView* name, QByteArrayView* hex) {
    constexpr qsizetype kTail = 4 + 32; // ") = " and the digest
    if (line.size() < 5 + kTail || !line.startsWith("MD5 (") || line.sliced(line.size() - kTail, 4) != ") = ")
        return false;
    const QByteArrayView digest = line.last(32);
    if (!IsHex(digest))
        return false;
    if (name)
        *name = line.sliced(5, line.size() - 5 - kTail);
    if (hex)
        *hex = digest;
    return true;
}

QByteArray UnescapeMd5Name(QByteArrayView name) {
    QByteArray out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 1 < name.size()) {
            const char next = name[i + 1];
            if (next == '\\' || next == 'n' || next == 'r') {
                out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
                ++i;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

// "352441c2  name": a CRC-32 first, as hashing tools print it (the md5sum layout with 8 digits).
bool CrcFirstHex(QByteArrayView line) {
    return line.size() >= 10 && line[8] == ' ' && IsHex(line.first(8));
}

QString DecodeCp949(const QByteArray& bytes, bool* ok) {
    *ok = false;
    iconv_t cd = ::iconv_open("UTF-8", "CP949");
    if (cd == iconv_t(-1))
        return {};
    QByteArray out(bytes.size() * 3 / 2 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t rc = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    if (rc == size_t(-1) || inLeft != 0)
        return {};
    out.truncate(out.size() - qsizetype(outLeft));
    *ok = true;
    return QString::fromUtf8(out);
}

} // namespace

QString DecodeListText(const QByteArray& bytes, bool* legacy) {
    if (legacy)
        *legacy = false;
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes); // plain ASCII, the common case in long lists
    const QString utf8 = PathCodec::Decode(bytes);
    if (!PathCodec::HasEscapes(utf8))
        return utf8;
    bool ok = false;
    const QString cp949 = DecodeCp949(bytes, &ok);
    if (!ok)
        return utf8;
    if (legacy)
        *legacy = true;
    return cp949;
}

ParsedChecksumList ParseChecksumList(const QByteArray& bytes) {
    ParsedChecksumList parsed;
    // A byte-order mark some Windows editors put before UTF-8 text is not part of the first name.
    const QByteArrayView text =
        bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);

    // A tie is SFV, unless the checksum fields tell the forms apart: md5sum's "hash  my file.txt"
    // is shaped both ways (a space stands 9 from its end), but only its MD5 field is hexadecimal.
    // Lines that start with a CRC-32 and a space win when more of them are hexadecimal there than
    // in either of the other places.
    int examined = 0, sfvShaped = 0, md5Shaped = 0, sfvHex = 0, md5Hex = 0, crcFirstHex = 0, nonBlank = 0;
    ForEachLine(text, [&](QByteArrayView line) {
        if (IsComment(line))
            return true;
        if (examined++ == 21)
            return false;
        nonBlank += line.isEmpty() ? 0 : 1;
        if (BsdMd5(line, nullptr, nullptr)) {
            ++md5Shaped;
            ++md5Hex;
            return true;
        }
        if (SfvShaped(line)) {
            ++sfvShaped;
            sfvHex += IsHex(line.last(8)) ? 1 : 0;
        }
        if (Md5Shaped(line)) {
            ++md5Shaped;
            md5Hex += IsHex(line.first(32)) ? 1 : 0;
        } else if (Md5EscapedShaped(line)) {
            ++md5Shaped;
            ++md5Hex;
        }
        crcFirstHex += CrcFirstHex(line) ? 1 : 0;
        return true;
    });
    parsed.crcFirst = crcFirstHex > sfvHex && crcFirstHex > md5Hex;
    parsed.md5 = !parsed.crcFirst && (md5Shaped > sfvShaped || (md5Shaped == sfvShaped && md5Hex > sfvHex));

    // Text in which not one of the lines looked at carries a checksum where its form has one is
    // not a checksum list at all (a picture, a document, a list of names): it gives no entries,
    // rather than one garbage row per line.
    const int fitting = parsed.crcFirst ? crcFirstHex : parsed.md5 ? md5Hex : sfvHex;
    if (nonBlank > 0 && fitting == 0) {
        parsed.notAList = true;
        return parsed;
    }

    // Which lines give an entry: not a comment, at least 7 characters, and short enough to be a
    // path (a longer line names no file). Counted first, so that the entries are reserved by what
    // the list holds and a list past the bound is refused before anything is built.
    const auto isEntry = [](QByteArrayView line) {
        return line.size() + 1 >= 8 && !IsComment(line) && line.size() <= kMaxListLineBytes;
    };
    std::size_t count = 0;
    ForEachLine(text, [&](QByteArrayView line) {
        if (isEntry(line))
            ++count;
        else if (line.size() > kMaxListLineBytes)
            ++parsed.overlongLines;
        return count <= kMaxListEntries;
    });
    if (count > kMaxListEntries) {
        parsed.tooManyEntries = true;
        parsed.overlongLines = 0;
        return parsed;
    }

    parsed.entries.reserve(count);
    ForEachLine(text, [&](QByteArrayView line) {
        if (!isEntry(line))
            return true;
        ChecksumEntry e;
        e.md5 = parsed.md5;
        e.hashFirst = parsed.md5 || parsed.crcFirst;
        QByteArrayView bsdName, bsdHex;
        if (parsed.md5 && BsdMd5(line, &bsdName, &bsdHex)) {
            e.expected = bsdHex.toByteArray();
            e.name = bsdName.toByteArray();
        } else if (parsed.md5 && Md5EscapedShaped(line)) {
            e.expected = line.sliced(1, 32).toByteArray();
            e.name = UnescapeMd5Name(NameAfter(line, 33));
        } else if (parsed.md5) {
            e.expected = line.first(std::min<qsizetype>(32, line.size())).toByteArray();
            e.name = line.size() > 33 ? NameAfter(line, 32).toByteArray() : QByteArray();
        } else if (parsed.crcFirst) {
            e.expected = line.first(8).toByteArray();
            e.name = line.size() > 9 ? NameAfter(line, 8).toByteArray() : QByteArray();
        } else {
            const qsizetype len = line.size() + 1;
            e.name = line.first(std::max<qsizetype>(0, len - 10)).toByteArray();
            e.expected = line.sliced(std::max<qsizetype>(0, len - 9)).toByteArray();
        }
        e.displayName = DecodeListText(e.name, &e.legacyText);
        parsed.entries.push_back(std::move(e));
        return true;
    });
    return parsed;
}

std::vector<ChecksumListFile> LoadChecksumLists(const QStringList& paths) {
    std::vector<ChecksumListFile> files;
    files.reserve(std::size_t(paths.size()));
    for (const QString& path : paths) {
        ChecksumListFile f;
        f.path = path;
        f.fileName = LastComponent(path);
        QByteArray bytes;
        f.error = fs::ReadFile(path, bytes, kMaxListBytes);
        f.readable = f.error == 0;
        if (f.readable)
            f.list = ParseChecksumList(bytes);
        files.push_back(std::move(f));
    }
    return files;
}

} // namespace checksum
