#include "CContentScanner.h"

#include "platform/Fs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

inline void FoldAsciiBytes(char* p, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        p[i] = char(c + ((unsigned char)(c - 'A') < 26u ? 32 : 0));
    }
}

inline char16_t FoldAscii16(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// read() that retries on EINTR. Returns the count or -1.
qsizetype ReadSome(int fd, char* into, qsizetype want) {
    ssize_t n;
    do {
        n = ::read(fd, into, size_t(want));
    } while (n < 0 && errno == EINTR);
    return qsizetype(n);
}

// The CP949 bytes of a UTF-8 text, or empty when it has no complete CP949 form.
QByteArray ToCp949(const QByteArray& utf8) {
    iconv_t cd = ::iconv_open("CP949", "UTF-8");
    if (cd == iconv_t(-1))
        return {};
    QByteArray out(utf8.size() * 2 + 8, Qt::Uninitialized);
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    const size_t rc = ::iconv(cd, &in, &inLeft, &o, &outLeft);
    ::iconv_close(cd);
    if (rc == size_t(-1) || inLeft != 0)
        return {};
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

} // namespace

CContentScanner::CContentScanner(const QString& text, qsizetype chunkBytes) {
    m_narrow = text.toUtf8();
    FoldAsciiBytes(m_narrow.data(), m_narrow.size());
    const bool ascii =
        std::all_of(m_narrow.cbegin(), m_narrow.cend(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) {
        m_legacy = ToCp949(m_narrow);
        FoldAsciiBytes(m_legacy.data(), m_legacy.size());
        if (m_legacy == m_narrow)
            m_legacy.clear();
    }
    m_wide.assign(reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size()));
    for (char16_t& c : m_wide)
        c = FoldAscii16(c);
    // The buffer must hold the carried-over tail plus a useful amount of new data.
    const qsizetype minimum =
        2 * qsizetype(std::max<size_t>(size_t(m_narrow.size()), 2 * m_wide.size())) + m_legacy.size() + 16;
    m_chunk = std::max(chunkBytes, minimum);
}

bool CContentScanner::ScanFile(const QString& path) {
    if (!IsActive())
        return false;
    const int fd = fs::Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool found = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        found = ScanDescriptor(fd, st.st_size);
    ::close(fd);
    return found;
}

bool CContentScanner::ScanDescriptor(int fd, qint64 knownSize) {
    if (!IsActive())
        return false;
    if (qsizetype(m_buffer.size()) < m_chunk)
        m_buffer.resize(size_t(m_chunk));
    char* buf = m_buffer.data();
    // First chunk: it tells whether the file starts with the UTF-16 byte-order mark.
    qsizetype have = 0;
    qint64 total = 0;
    bool eof = false;
    while (have < 2 && !eof) {
        const qsizetype n = ReadSome(fd, buf + have, m_chunk - have);
        if (n < 0)
            return false;
        if (n == 0)
            eof = true;
        have += n;
        total += n;
        if (knownSize >= 0 && total >= knownSize && have < m_chunk)
            eof = true;
    }
    // Where the file ends, when known: a full buffer may mean the file grew past its fstat size.
    const qint64 endAt = eof ? total : ((knownSize >= 0 && total < knownSize) ? knownSize : -1);
    if (have >= 2 && static_cast<unsigned char>(buf[0]) == 0xFF && static_cast<unsigned char>(buf[1]) == 0xFE)
        return ScanWide(2, have, total, endAt, fd);
    return ScanNarrow(have, total, endAt, fd);
}

// Byte scan. buf[0, have) holds unscanned data just read (not yet folded).
bool CContentScanner::ScanNarrow(qsizetype have, qint64 total, qint64 knownSize, int fd) {
    char* buf = m_buffer.data();
    const qsizetype n = std::max(m_narrow.size(), m_legacy.size());
    qsizetype folded = 0; // buf[0, folded) is the carried-over, already folded tail
    while (true) {
        FoldAsciiBytes(buf + folded, have - folded);
        if (::memmem(buf, size_t(have), m_narrow.constData(), size_t(m_narrow.size())))
            return true;
        if (!m_legacy.isEmpty() && ::memmem(buf, size_t(have), m_legacy.constData(), size_t(m_legacy.size())))
            return true;
        if (knownSize >= 0 && total >= knownSize)
            return false;
        // Keep the last n-1 bytes: a match can start there and end in the next chunk.
        const qsizetype keep = std::min(have, n - 1);
        std::memmove(buf, buf + have - keep, size_t(keep));
        have = keep;
        folded = keep;
        const qsizetype want = m_chunk - have;
        const qsizetype got = ReadSome(fd, buf + have, want);
        if (got <= 0)
            return false;
        have += got;
        total += got;
        if (knownSize >= 0 && total >= knownSize && got == want)
            knownSize = -1; // the file grew while we read it: go on until read() says the end
    }
}

// UTF-16 scan. buf[start, have) holds the first bytes after the byte-order mark.
bool CContentScanner::ScanWide(qsizetype start, qsizetype have, qint64 total, qint64 knownSize, int fd) {
    char* buf = m_buffer.data();
    const qsizetype n = qsizetype(m_wide.size());
    const std::u16string_view needle(m_wide);
    m_wideBuffer.resize(size_t(m_chunk / 2 + n + 1));
    char16_t* w = m_wideBuffer.data();
    qsizetype units = 0;              // w[0, units) holds folded text, the carried-over tail first
    qsizetype pending = have - start; // raw bytes at buf + start not yet turned into units
    char* raw = buf + start;
    while (true) {
        const qsizetype whole = pending / 2;
        for (qsizetype i = 0; i < whole; ++i) {
            const auto lo = static_cast<unsigned char>(raw[2 * i]);
            const auto hi = static_cast<unsigned char>(raw[2 * i + 1]);
            w[units + i] = FoldAscii16(char16_t(lo | (hi << 8)));
        }
        units += whole;
        const bool odd = (pending & 1) != 0;
        const char oddByte = odd ? raw[pending - 1] : 0;
        if (units >= n && std::u16string_view(w, size_t(units)).find(needle) != std::u16string_view::npos)
            return true;
        if (knownSize >= 0 && total >= knownSize)
            return false;
        const qsizetype keep = std::min(units, n - 1);
        std::memmove(w, w + units - keep, size_t(keep) * sizeof(char16_t));
        units = keep;
        // Read the next bytes behind a possible half unit left from the last read.
        raw = buf;
        pending = 0;
        if (odd)
            raw[pending++] = oddByte;
        const qsizetype want = m_chunk - pending;
        const qsizetype got = ReadSome(fd, raw + pending, want);
        if (got <= 0)
            return false;
        pending += got;
        total += got;
        if (knownSize >= 0 && total >= knownSize && got == want)
            knownSize = -1;
    }
}
