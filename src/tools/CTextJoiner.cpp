/*
 * Joins text files into one output file, converting encodings and line ends on the way. Join opens
 * the writer, looks at the first bytes of each source for a byte-order mark, goes back to where
 * the text starts, and picks one of four copying loops from the source's kind and the wanted
 * encoding. The loops share one read buffer, while decoders and the line-end flag start afresh
 * with each source and carry over from block to block. The output takes effect with Commit at the
 * end; a stop request leads to Discard instead.
 */
#include "CTextJoiner.h"

#include "platform/CAtomicWriter.h"
#include "platform/Fs.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <string>
#include <unistd.h>

namespace {

// Sources are read in blocks this big: few system calls, little memory.
constexpr qsizetype kBlock = 1 << 18;

// Ansi here only means that no mark was found. Whether such a source is UTF-8 or CP949 is settled
// later by RestIsUtf8, and only when the output is UTF-16.
enum class SourceKind { Ansi, Utf8Bom, Utf16 };

// A source file, closed when it goes.
class CSource {
public:
    // A negative descriptor stands for a failed open: IsOpen reports it and the destructor leaves
    // it alone.
    explicit CSource(const QString& path) : m_fd(fs::Open(path, O_RDONLY)) {}
    ~CSource() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }
    // Reads up to size bytes; 0 at the end, -errno on failure.
    qsizetype Read(char* into, qsizetype size) {
        for (;;) {
            const ssize_t n = ::read(m_fd, into, size_t(size));
            if (n >= 0)
                return n;
            // A signal can interrupt a read before any byte has arrived; that is no failure, so
            // the read is tried again.
            if (errno != EINTR)
                return -errno;
        }
    }
    bool Rewind(off_t to) { return ::lseek(m_fd, to, SEEK_SET) == to; }

private:
    int m_fd;
};

// Line ends as the output writes them: CR LF for every LF (one that has its CR keeps it), and with
// dropCr every CR left out first. lastCr carries the character before a block's first one.
template <typename Ch, typename Out>
void AppendLines(const Ch* p, qsizetype n, bool dropCr, bool& lastCr, Out& out) {
    // Text between line ends is copied in whole runs. Without dropCr, "a\nb\r\n" becomes
    // "a\r\nb\r\n"; with it, "a\r\r\nb" becomes "a\r\nb" and a lone carriage return vanishes.
    const Ch* end = p + n;
    while (p < end) {
        const Ch* lf = p;
        while (lf < end && *lf != Ch('\n') && !(dropCr && *lf == Ch('\r')))
            ++lf;
        // An empty run leaves lastCr alone. That is what lets a line feed at the start of a block
        // see the carriage return that ended the block before, so the pair does not get a second
        // one.
        if (lf > p) {
            out.append(p, size_t(lf - p));
            lastCr = lf[-1] == Ch('\r');
        }
        if (lf == end)
            break;
        if (*lf == Ch('\r')) { // dropped
            p = lf + 1;
            continue;
        }
        if (dropCr || !lastCr)
            out.push_back(Ch('\r'));
        out.push_back(Ch('\n'));
        lastCr = false;
        p = lf + 1;
    }
}

// The same for bytes, the common case: memchr finds the line feeds.
void AppendByteLines(const char* p, qsizetype n, bool& lastCr, std::string& out) {
    // Searching single bytes cannot split a character, because the value of a line feed never
    // occurs inside a multi-byte sequence of UTF-8 or CP949.
    const char* end = p + n;
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* stop = lf ? lf : end;
        if (stop > p) {
            out.append(p, size_t(stop - p));
            lastCr = stop[-1] == '\r';
        }
        if (!lf)
            break;
        if (!lastCr)
            out.push_back('\r');
        out.push_back('\n');
        lastCr = false;
        p = lf + 1;
    }
}

void WriteUtf16(CAtomicWriter& out, std::u16string& text) {
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    // The output is little-endian whatever the machine is, so a big-endian one swaps each unit
    // first.
    for (char16_t& c : text)
        c = qToLittleEndian(c);
#endif
    out.Write(reinterpret_cast<const char*>(text.data()), qsizetype(text.size() * 2));
    // AppendLines adds to what the string holds, so without this the next block would write the
    // same text again.
    text.clear();
}

// CP949 into UTF-16, block by block: a sequence cut by a block border waits for the next block,
// a byte that is not CP949 becomes U+FFFD.
class CCp949Decoder {
public:
    // Naming the byte order in the target encoding keeps iconv from putting a byte-order mark of
    // its own into the output.
    CCp949Decoder() : m_cd(::iconv_open("UTF-16LE", "CP949")) {}
    ~CCp949Decoder() {
        if (m_cd != iconv_t(-1))
            ::iconv_close(m_cd);
    }
    bool IsValid() const { return m_cd != iconv_t(-1); }
    QString Decode(const char* data, qsizetype size, bool last) {
        // The bytes held back from the last call come first, so a character cut by the block
        // border is whole again before iconv sees it.
        m_pending.append(data, size);
        // One input byte makes at most one UTF-16 unit, which is two bytes; a two-byte character
        // also makes a single unit.
        QByteArray out(m_pending.size() * 2 + 16, Qt::Uninitialized);
        char* in = m_pending.data();
        size_t inLeft = size_t(m_pending.size());
        char* outPtr = out.data();
        size_t outLeft = size_t(out.size());
        while (inLeft > 0) {
            if (::iconv(m_cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
                break;
            // EINVAL reports an incomplete sequence at the end of the input. Its bytes stay in
            // inLeft and so in m_pending; when last is set nothing can complete them, and they are
            // replaced below.
            if (errno == EINVAL && !last)
                break; // the rest starts a sequence that the next block ends
            if (errno == E2BIG)
                break; // cannot happen: two bytes of room for each byte read
            // Not CP949 (or cut off at the end): one replacement character for the byte.
            const char16_t replacement = qToLittleEndian(char16_t(0xFFFD));
            // After an invalid sequence iconv leaves its pointers at the offending byte. Writing
            // the replacement and stepping over just that byte lets the conversion go on: an A, a
            // bad byte and a B come out as three units.
            std::memcpy(outPtr, &replacement, 2);
            outPtr += 2;
            outLeft -= 2;
            ++in;
            --inLeft;
        }
        out.truncate(out.size() - qsizetype(outLeft));
        // Everything iconv consumed goes; the last inLeft bytes remain for the next call.
        m_pending.remove(0, m_pending.size() - qsizetype(inLeft));
        return QStringDecoder(QStringConverter::Utf16LE).decode(out);
    }

private:
    iconv_t m_cd;
    QByteArray m_pending;
};

// Checks UTF-8 block by block: a sequence may go on in the next block.
class CUtf8Check {
public:
    // m_need counts the continuation bytes still due, and m_lo to m_hi is the range allowed for
    // the next one. Both are members, so a character may span two calls. For EA B0 80 the lead
    // sets m_need to 2, and the two bytes after it bring it down to 1 and 0. After a false result
    // the state is of no further use.
    bool Feed(const unsigned char* p, qsizetype n) {
        for (const unsigned char* end = p + n; p < end; ++p) {
            const unsigned b = *p;
            if (m_need == 0) {
                if (b < 0x80)
                    continue;
                // Lead bytes C0 and C1 could only start overlong forms, and those above F4 would
                // go past U+10FFFF, so they fall through to the refusal, as does a continuation
                // byte without a lead. The narrowed ranges after E0, F0 and F4 rule out the same
                // two faults in the second byte.
                if (b >= 0xC2 && b <= 0xDF)
                    Expect(1, 0x80, 0xBF);
                else if (b == 0xE0)
                    Expect(2, 0xA0, 0xBF);
                else if (b == 0xED)
                    Expect(2, 0x80, 0x9F); // no surrogates
                else if (b >= 0xE1 && b <= 0xEF)
                    Expect(2, 0x80, 0xBF);
                else if (b == 0xF0)
                    Expect(3, 0x90, 0xBF);
                else if (b >= 0xF1 && b <= 0xF3)
                    Expect(3, 0x80, 0xBF);
                else if (b == 0xF4)
                    Expect(3, 0x80, 0x8F);
                else
                    return false;
            } else {
                if (b < m_lo || b > m_hi)
                    return false;
                // Only the first byte after a lead has a special range; the later ones go back to
                // the full 80 to BF.
                Expect(m_need - 1, 0x80, 0xBF);
            }
        }
        return true;
    }

private:
    void Expect(int need, unsigned lo, unsigned hi) {
        m_need = need;
        m_lo = lo;
        m_hi = hi;
    }
    int m_need = 0;
    unsigned m_lo = 0x80, m_hi = 0xBF;
};

// True when the rest of the source is valid UTF-8 (read to its end; a sequence cut off by the end
// of the file does not count against it).
bool RestIsUtf8(CSource& src, QByteArray& block, std::stop_token stop, int* readError) {
    // The answer false has three causes: invalid bytes, a read error, which also sets *readError,
    // and a stop request. The caller has to tell them apart. The read position is left wherever
    // the check ended, so the source must be rewound before its text is read. Pure ASCII and an
    // empty rest count as UTF-8.
    CUtf8Check check;
    for (;;) {
        const qsizetype n = src.Read(block.data(), kBlock);
        if (n < 0) {
            *readError = int(-n);
            return false;
        }
        if (n == 0)
            return true;
        if (!check.Feed(reinterpret_cast<const unsigned char*>(block.constData()), n) ||
            stop.stop_requested())
            return false;
    }
}

} // namespace

int CTextJoiner::SourceIndexOfOutput(const QStringList& sources, const QString& output) {
    // An output that cannot be looked up matches nothing, and a source that cannot be looked up is
    // passed over.
    const auto out = fs::StatFollow(output);
    if (!out)
        return -1;
    for (qsizetype i = 0; i < sources.size(); ++i)
        if (const auto st = fs::StatFollow(sources.at(i)); st && st->dev == out->dev && st->ino == out->ino)
            return int(i);
    return -1;
}

CTextJoiner::Result CTextJoiner::Join(const QStringList& sources, const QString& output, Encoding encoding,
                                      bool mayReplace, std::stop_token stop,
                                      const std::function<void(int, int)>& progress) {
    Result result;
    result.total = int(sources.size());
    CAtomicWriter out;
    if (const int err = out.Open(output, mayReplace); err != 0) {
        result.writeError = err;
        return result;
    }
    const bool unicode = encoding == Unicode;
    // Written once ahead of the sources, whose own marks are skipped through bodyStart, so no
    // second one lands in the middle.
    if (unicode)
        out.Write("\xFF\xFE", 2);

    QByteArray block(kBlock, Qt::Uninitialized);
    std::string bytes;
    std::u16string units;
    // In the worst case every byte is a line feed and gains a carriage return, which doubles the
    // block.
    bytes.reserve(size_t(kBlock) * 2 + 2);

    for (int i = 0; i < result.total && !stop.stop_requested(); ++i) {
        CSource src(sources.at(i));
        bool ok = src.IsOpen();
        SourceKind kind = SourceKind::Ansi;
        off_t bodyStart = 0;
        if (ok) {
            char head[3];
            qsizetype got = 0;
            // A read may return fewer bytes than asked for, so this goes on until three are there
            // or the file ends. Reaching the end early is fine: a file of two bytes can still hold
            // a UTF-16 mark, and an empty one joins as nothing.
            while (got < 3) {
                const qsizetype n = src.Read(head + got, 3 - got);
                if (n <= 0) {
                    ok = n == 0;
                    break;
                }
                got += n;
            }
            if (got >= 2 && head[0] == '\xFF' && head[1] == '\xFE') {
                kind = SourceKind::Utf16;
                bodyStart = 2;
            } else if (got == 3 && head[0] == '\xEF' && head[1] == '\xBB' && head[2] == '\xBF') {
                kind = SourceKind::Utf8Bom;
                bodyStart = 3;
            }
            // The bytes read for the test are text when no mark was found, so the source goes back
            // to 0 in that case and to just behind the mark otherwise. A source that cannot seek,
            // such as a pipe, fails here.
            ok = ok && src.Rewind(bodyStart);
        }

        // How the source's text becomes the output's.
        int readError = 0;
        // Starting over for each source means that a carriage return ending one file does not
        // count for a line feed opening the next.
        bool lastCr = false;
        if (ok && unicode && kind == SourceKind::Utf16) {
            for (qsizetype n; ok && (n = src.Read(block.data(), kBlock)) != 0 && !stop.stop_requested();) {
                if (n < 0)
                    ok = false;
                else
                    out.Write(block.constData(), n);
            }
        } else if (ok && !unicode && kind != SourceKind::Utf16) {
            for (qsizetype n; ok && (n = src.Read(block.data(), kBlock)) != 0 && !stop.stop_requested();) {
                if (n < 0) {
                    ok = false;
                    break;
                }
                // No decoding takes place in this branch: the bytes pass through and only line
                // ends change.
                AppendByteLines(block.constData(), n, lastCr, bytes);
                out.Write(bytes.data(), qsizetype(bytes.size()));
                bytes.clear();
            }
        } else if (ok && !unicode) { // UTF-16 into 8-bit text (UTF-8)
            // Both converters keep state between calls. If a block ends after the first byte of a
            // UTF-16 unit, the decoder holds that byte until the next block brings the other.
            QStringDecoder decoder(QStringConverter::Utf16LE);
            QStringEncoder encoder(QStringConverter::Utf8);
            for (qsizetype n; ok && (n = src.Read(block.data(), kBlock)) != 0 && !stop.stop_requested();) {
                if (n < 0) {
                    ok = false;
                    break;
                }
                const QString text = decoder.decode(QByteArrayView(block.constData(), n));
                units.clear();
                AppendLines(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), true, lastCr,
                            units);
                const QByteArray encoded = encoder.encode(QStringView(units.data(), qsizetype(units.size())));
                out.Write(encoded);
            }
            if (ok)
                out.Write(encoder.encode(decoder.decode(QByteArrayView())));
            units.clear();
        } else if (ok) { // 8-bit text into UTF-16
            // A marked source skips the check. An unmarked one is read to its end or to its first
            // invalid byte here and then a second time for the conversion, because one bad byte
            // near the end changes how the whole file is decoded.
            const bool utf8 = kind == SourceKind::Utf8Bom || RestIsUtf8(src, block, stop, &readError);
            ok = readError == 0 && src.Rewind(bodyStart);
            QStringDecoder decoder(QStringConverter::Utf8);
            CCp949Decoder cp949;
            for (qsizetype n; ok && (n = src.Read(block.data(), kBlock)) != 0 && !stop.stop_requested();) {
                if (n < 0) {
                    ok = false;
                    break;
                }
                // Where iconv offers no CP949, the UTF-8 decoder takes over and turns invalid
                // bytes into replacement characters.
                const QString text = utf8 || !cp949.IsValid()
                                         ? decoder.decode(QByteArrayView(block.constData(), n))
                                         : cp949.Decode(block.constData(), n, false);
                AppendLines(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), false, lastCr,
                            units);
                WriteUtf16(out, units);
            }
            if (ok) {
                // For CP949 this is where a lead byte held back from the last block, with nothing
                // to follow it, comes out as U+FFFD.
                const QString rest = utf8 || !cp949.IsValid() ? decoder.decode(QByteArrayView())
                                                              : cp949.Decode(nullptr, 0, true);
                AppendLines(reinterpret_cast<const char16_t*>(rest.utf16()), rest.size(), false, lastCr,
                            units);
                WriteUtf16(out, units);
            }
        }
        // Tested before the counting, so a source interrupted halfway is neither counted as joined
        // nor reported as progress.
        if (stop.stop_requested())
            break;
        if (ok)
            ++result.joined;
        if (progress)
            progress(i + 1, result.total);
        // Once the output has failed, further sources would be read for nothing; the error reaches
        // the caller through Commit below.
        if (out.Error())
            break;
    }

    // The request is looked at once more after the loop, so a stop that arrives during the last
    // progress call still discards the output.
    result.stopped = stop.stop_requested();
    if (result.stopped) {
        out.Discard();
        return result;
    }
    result.writeError = out.Commit();
    return result;
}
