/*
 * Turns file name bytes into UTF-16 text and back, and renders that text for the screen, the shell
 * and URLs. Decode stores each byte that isn't valid UTF-8 as a unit from U+DC80 to U+DCFF, and
 * the other methods rely on that range: Encode turns it back into the byte, HasEscapes looks for
 * it, and Classify tells it from the low half of a real pair for the display and shell forms.
 * ShellQuoted's escapes and AppendFileUrl are built from Encode's bytes, so they carry what is on
 * disk.
 */
#include "PathCodec.h"

namespace {

// Length of the valid UTF-8 sequence starting at p (1..4), or 0 when it is not valid:
// overlong forms, surrogates and code points above U+10FFFF are invalid.
int ValidSequenceLength(const unsigned char* p, const unsigned char* end, char32_t* cp) {
    // Reads p[0] unchecked, so the caller must make sure that p is before end. cp is written only
    // when the sequence is valid.
    const unsigned char c = p[0];
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    int len;
    char32_t v;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII, so
    // two-byte sequences need no range check further down.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        v = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        v = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        v = c & 0x07;
    } else {
        return 0;
    }
    if (end - p < len)
        return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (p[i] & 0x3F);
    }
    // E0 80 80 gives 0, which is overlong, and F4 90 80 80 gives 0x110000, which is past the last
    // code point.
    if ((len == 3 && v < 0x800) || (len == 4 && (v < 0x10000 || v > 0x10FFFF)))
        return 0;
    // This also keeps the escapes unambiguous: ED B2 80 would otherwise decode to U+DC80, the very
    // unit that stands for the raw byte 0x80.
    if (v >= 0xD800 && v <= 0xDFFF)
        return 0;
    *cp = v;
    return len;
}

} // namespace

// Every input byte yields at most one UTF-16 unit (a 4-byte sequence yields two), so the result
// never needs more units than there are bytes: it is written straight into a buffer of that size.
QString PathCodec::Decode(const char* bytes, qsizetype length) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = p + length;
    const auto* ascii = p;
    while (ascii < end && *ascii < 0x80)
        ++ascii;
    if (ascii == end) // the common case of a plain ASCII name
        return QString::fromLatin1(bytes, length);

    QString out(length, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    char16_t* const begin = o;
    while (p < end) {
        char32_t cp = 0;
        const int n = ValidSequenceLength(p, end, &cp);
        // Only one byte is consumed, and decoding tries again at the next: E2 82 41 becomes
        // U+DCE2, U+DC82 and "A", so a valid character after a broken sequence survives.
        if (n == 0) {
            *o++ = char16_t(0xDC00 + *p); // an escaped raw byte (always 0x80..0xFF)
            ++p;
            continue;
        }
        if (cp >= 0x10000) {
            *o++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *o++ = char16_t(cp);
        }
        p += n;
    }
    // Multi-byte sequences leave the end of the buffer unused and uninitialized, so it must be cut
    // off.
    out.truncate(o - begin);
    return out;
}

// A UTF-16 unit turns into at most three bytes (a surrogate pair into four), hence the buffer.
QByteArray PathCodec::Encode(const QString& text) {
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    QByteArray out(n * 3, Qt::Uninitialized);
    char* o = out.data();
    char* const begin = o;
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        // The pair test has to come before the escape test, since a pair's low half can lie in the
        // escape range: U+1F480 is D83D DC80, and its second unit isn't the raw byte 0x80.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            *o++ = char(c - 0xDC00); // an escaped raw byte
            continue;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate that is not one of ours cannot be named on disk
        }
        if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        } else {
            *o++ = char(0xF0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3F));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    out.truncate(o - begin);
    return out;
}

bool PathCodec::HasEscapes(const QString& text) {
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = s[i];
        // Skips both halves of a real pair, so that a low half in the escape range isn't taken for
        // an escaped byte.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        if (c >= 0xDC80 && c <= 0xDCFF)
            return true;
    }
    return false;
}

namespace {

// What one UTF-16 unit of a name is for display: itself, or something to escape.
enum class Unit { Plain, Pair, Byte, Control, LoneSurrogate };

// Looks ahead for a pair but never back, so i must not be the low half of one. Callers step over
// two units after Pair.
Unit Classify(const char16_t* s, qsizetype i, qsizetype n) {
    const char16_t c = s[i];
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
        return Unit::Control;
    if (c < 0xD800 || c > 0xDFFF)
        return Unit::Plain;
    if (c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
        return Unit::Pair;
    // Reached only by a surrogate that doesn't start a pair, so this range means an escaped byte
    // here.
    if (c >= 0xDC80 && c <= 0xDCFF)
        return Unit::Byte;
    return Unit::LoneSurrogate;
}

QString Hex(unsigned value, int digits) {
    return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

} // namespace

bool PathCodec::NeedsDisplayForm(const QString& text) {
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c >= 0x20 && c < 0x7F)
            continue; // the common case, checked first
        switch (Classify(s, i, n)) {
        case Unit::Plain:
            break;
        case Unit::Pair:
            ++i;
            break;
        // Byte, Control and LoneSurrogate all end the search; one of them is enough.
        default:
            return true;
        }
    }
    return false;
}

QString PathCodec::DisplayForm(const QString& text, QList<Mark>* marks) {
    // Cleared before the early return, so a list used again doesn't keep the spans of an earlier
    // name.
    if (marks)
        marks->clear();
    if (!NeedsDisplayForm(text))
        return text;
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    QString out;
    out.reserve(n + 16);
    // Appends an escape and records its span in units of out, not of text. Two bad bytes after "a"
    // give "a\xE9\xE8" with a single mark, start 1 and length 8.
    auto mark = [&](const QString& escape) {
        const qsizetype start = out.size();
        out += escape;
        if (!marks)
            return;
        if (!marks->isEmpty() && marks->last().start + marks->last().length == start)
            marks->last().length += escape.size(); // one span for neighbouring escapes
        else
            marks->append({start, escape.size()});
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        switch (Classify(s, i, n)) {
        case Unit::Plain:
            out += QChar(c);
            break;
        case Unit::Pair:
            out += QChar(c);
            out += QChar(s[++i]);
            break;
        case Unit::Byte:
            mark(QStringLiteral("\\x") + Hex(c - 0xDC00u, 2));
            break;
        case Unit::Control:
            if (c == u'\n')
                mark(QStringLiteral("\u21B5"));
            else if (c == u'\t')
                mark(QStringLiteral("\\t"));
            else if (c == u'\r')
                mark(QStringLiteral("\\r"));
            else if (c < 0x80)
                mark(QStringLiteral("\\x") + Hex(c, 2));
            else
                mark(QStringLiteral("\\u") + Hex(c, 4));
            break;
        case Unit::LoneSurrogate:
            mark(QStringLiteral("\\u") + Hex(c, 4));
            break;
        }
    }
    return out;
}

QString PathCodec::ShellQuoted(const QString& text) {
    if (!NeedsDisplayForm(text))
        return text;
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    QString out;
    out.reserve(n + 16);
    qsizetype i = 0;
    // Each pass takes a printable run, then an escaped one. Either may be missing at the ends, but
    // what stops the first inner loop is just what the second accepts, so every pass moves
    // forward.
    while (i < n) {
        // A run of printable characters, in single quotes (a quote itself as '\'').
        const qsizetype plainStart = i;
        while (i < n) {
            const Unit u = Classify(s, i, n);
            if (u == Unit::Plain)
                ++i;
            else if (u == Unit::Pair)
                i += 2;
            else
                break;
        }
        if (i > plainStart) {
            out += u'\'';
            for (qsizetype k = plainStart; k < i; ++k) {
                if (s[k] == u'\'')
                    out += QStringLiteral("'\\''");
                else
                    out += QChar(s[k]);
            }
            out += u'\'';
        }
        if (i >= n)
            break;
        // A run of bytes and control characters, in $'...' with their bytes in octal.
        out += QStringLiteral("$'");
        while (i < n) {
            const Unit u = Classify(s, i, n);
            if (u == Unit::Plain || u == Unit::Pair)
                break;
            // Encoding one unit alone is right because pairs never get here. An escaped byte gives
            // itself back, U+0085 gives \302\205 and a lone surrogate gives U+FFFD as
            // \357\277\275.
            const QByteArray bytes = Encode(QString(QChar(s[i])));
            for (const char b : bytes) {
                // Goes through unsigned char because char may be signed, which would turn bytes
                // from 0x80 up into huge values. The octal is padded to three digits so that a
                // digit after it isn't read as part of the escape.
                const unsigned v = static_cast<unsigned char>(b);
                if (v == '\n')
                    out += QStringLiteral("\\n");
                else if (v == '\t')
                    out += QStringLiteral("\\t");
                else
                    out += u'\\' + QString::number(v, 8).rightJustified(3, u'0');
            }
            ++i;
        }
        out += u'\'';
    }
    return out;
}

void PathCodec::AppendFileUrl(QByteArray& out, const QString& path) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = Encode(path);
    const qsizetype start = out.size();
    out.resize(start + 7 + 3 * bytes.size()); // the longest it can get; cut back below
    // Taken only after the resize, which may move the buffer. What out already held before start
    // stays untouched.
    char* w = out.data() + start;
    for (const char* r = "file://"; *r;)
        *w++ = *r++;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/') {
            *w++ = char(c);
        } else {
            *w++ = '%';
            *w++ = hex[c >> 4];
            *w++ = hex[c & 15];
        }
    }
    out.truncate(w - out.constData());
}

QString PathCodec::FileUrl(const QString& path) {
    QByteArray out;
    AppendFileUrl(out, path);
    // Latin-1 is enough, as AppendFileUrl writes nothing but ASCII.
    return QString::fromLatin1(out);
}
