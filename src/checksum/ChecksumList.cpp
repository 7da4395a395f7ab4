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

// The lines of a list without their line ends. A CR before the LF (or at the very end) is part of
// the line end, and a last line without a line feed counts like any other.
std::vector<QByteArrayView> SplitLines(const QByteArray& bytes) {
    std::vector<QByteArrayView> lines;
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        const char* stop = nl ? nl : end;
        const char* lineEnd = stop;
        if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        lines.emplace_back(p, lineEnd - p);
        p = nl ? nl + 1 : end;
    }
    return lines;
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
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    const std::vector<QByteArrayView> lines = SplitLines(text);

    // A tie is SFV, unless the checksum fields tell the forms apart: md5sum's "hash  my file.txt"
    // is shaped both ways (a space stands 9 from its end), but only its MD5 field is hexadecimal.
    int examined = 0, sfvShaped = 0, md5Shaped = 0, sfvHex = 0, md5Hex = 0;
    for (QByteArrayView line : lines) {
        if (IsComment(line))
            continue;
        if (examined++ == 21)
            break;
        if (SfvShaped(line)) {
            ++sfvShaped;
            sfvHex += IsHex(line.last(8)) ? 1 : 0;
        }
        if (Md5Shaped(line)) {
            ++md5Shaped;
            md5Hex += IsHex(line.first(32)) ? 1 : 0;
        }
    }
    parsed.md5 = md5Shaped > sfvShaped || (md5Shaped == sfvShaped && md5Hex > sfvHex);

    parsed.entries.reserve(lines.size());
    for (QByteArrayView line : lines) {
        if (line.size() + 1 < 8 || IsComment(line))
            continue;
        ChecksumEntry e;
        e.md5 = parsed.md5;
        if (parsed.md5) {
            e.expected = line.first(std::min<qsizetype>(32, line.size())).toByteArray();
            e.name = line.size() > 33 ? line.sliced(33).toByteArray() : QByteArray();
        } else {
            const qsizetype len = line.size() + 1;
            e.name = line.first(std::max<qsizetype>(0, len - 10)).toByteArray();
            e.expected = line.sliced(std::max<qsizetype>(0, len - 9)).toByteArray();
        }
        e.displayName = DecodeListText(e.name, &e.legacyText);
        parsed.entries.push_back(std::move(e));
    }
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
        f.readable = fs::ReadFile(path, bytes) == 0;
        if (f.readable)
            f.list = ParseChecksumList(bytes);
        files.push_back(std::move(f));
    }
    return files;
}

} // namespace checksum
