/*
 * Looks up one key in INI text and returns its string value as raw bytes. ReadIniString has
 * LogicalLines cut the text with all escapes still in place, follows the section headers, and
 * decodes a value only when its unescaped key matches. The splitter must leave backslash pairs
 * whole, because UnescapeValue needs them to tell an escaped line end from a real one. No state is
 * kept between calls.
 */
#include "IniValue.h"

#include <QList>

namespace kelpwick {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One UTF-16 code unit from an escape, as bytes: UTF-8, except that U+DC80..U+DCFF stands for the
// raw byte 0x80..0xFF (the path codec's spelling of bytes that are not UTF-8).
void AppendCodeUnit(QByteArray& out, uint unit) {
    // For example, the escape \xDCE9 gives 0xDCE9 - 0xDC00 = 0xE9, one raw byte.
    if (unit >= 0xDC80 && unit <= 0xDCFF)
        out += char(unit - 0xDC00);
    else if (unit < 0x80)
        out += char(unit);
    else if (unit < 0x800) {
        // U+00E9 becomes 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += char(0xC0 | (unit >> 6));
        out += char(0x80 | (unit & 0x3F));
    } else {
        out += char(0xE0 | (unit >> 12));
        out += char(0x80 | ((unit >> 6) & 0x3F));
        out += char(0x80 | (unit & 0x3F));
    }
}

// Splits the text into logical lines: a backslash before a line end continues the line.
QList<QByteArray> LogicalLines(QByteArrayView text) {
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The byte after a backslash is consumed with it, so in two backslashes before a line end
        // the second is used up and the line does end.
        if (c == '\\' && i + 1 < text.size()) {
            line += c;
            line += text[++i]; // an escaped line end stays in the value, where it joins the lines
            // CR LF counts as one escaped end; otherwise the LF would cut the value here.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                line += text[++i];
        } else if (c == '\n' || c == '\r') {
            // An unescaped CR LF yields an extra empty line, which ReadIniString skips.
            lines.append(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // Text after the last line end still counts, so a file needs no final newline.
    lines.append(line);
    return lines;
}

// Percent escapes in a key ("%20"), as QSettings writes them.
QByteArray UnescapeKey(QByteArrayView raw) {
    QByteArray key;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // Both digits must exist and be hex; a key ending in "%4" keeps those two bytes as they
        // are.
        if (raw[i] == '%' && i + 2 < raw.size() && HexDigit(raw[i + 1]) >= 0 && HexDigit(raw[i + 2]) >= 0) {
            key += char(HexDigit(raw[i + 1]) * 16 + HexDigit(raw[i + 2]));
            i += 2;
        } else {
            key += raw[i];
        }
    }
    return key.trimmed();
}

QByteArray UnescapeValue(QByteArrayView raw) {
    static const char Escapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                      {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                      {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QByteArray out;
    qsizetype keep = 0; // trailing blanks after this length are dropped (quoted text is kept)
    bool quoted = false;
    qsizetype i = 0;
    while (i < raw.size() && IsBlank(raw[i]))
        ++i;
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '"') {
            quoted = !quoted;
            ++i;
            // With "ab " in quotes and two blanks after it, keep is 3 at the closing quote, so the
            // final truncate drops only the outer blanks.
            keep = out.size();
        } else if (c == '\\' && i + 1 < raw.size()) {
            const char e = raw[i + 1];
            i += 2;
            bool done = false;
            for (const auto& pair : Escapes) {
                if (e == pair[0]) {
                    out += pair[1];
                    done = true;
                    break;
                }
            }
            if (!done && e == 'x') {
                uint unit = 0;
                int digits = 0;
                // At most four digits are taken: \x00e9b is U+00E9 followed by a plain b. With no
                // digit nothing is added.
                while (i < raw.size() && digits < 4 && HexDigit(raw[i]) >= 0) {
                    unit = unit * 16 + uint(HexDigit(raw[i++]));
                    ++digits;
                }
                if (digits)
                    AppendCodeUnit(out, unit);
            } else if (!done && e >= '0' && e <= '7') {
                // The digit after the backslash is already the first one: \101 runs 1, 8, 65 and
                // gives A.
                uint unit = uint(e - '0');
                int digits = 1;
                while (i < raw.size() && digits < 6 && raw[i] >= '0' && raw[i] <= '7') {
                    unit = unit * 8 + uint(raw[i++] - '0');
                    ++digits;
                }
                // Six octal digits can hold 18 bits, so the value is cut to one 16-bit unit.
                AppendCodeUnit(out, unit & 0xFFFF);
            } else if (!done && (e == '\n' || e == '\r')) {
                if (e == '\r' && i < raw.size() && raw[i] == '\n')
                    ++i; // a continued line: the line end is not part of the value
            }
            // What an escape produced is never trimmed, so a final \t survives.
            keep = out.size();
        } else {
            out += c;
            ++i;
            if (quoted || !IsBlank(c))
                keep = out.size();
        }
    }
    out.truncate(keep);
    return out;
}

} // namespace

std::optional<QByteArray> ReadIniString(QByteArrayView content, QByteArrayView key) {
    std::optional<QByteArray> found;
    bool topLevel = true;
    for (const QByteArray& line : LogicalLines(content)) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        if (trimmed.startsWith('[')) {
            const qsizetype end = trimmed.indexOf(']');
            // "[General]" has its bracket at 8, so 7 bytes are taken; without a closing bracket
            // the rest of the line is the name.
            const QByteArray section = trimmed.mid(1, end < 0 ? -1 : end - 1).trimmed();
            topLevel = section.compare("general", Qt::CaseInsensitive) == 0;
            continue;
        }
        // Only the first equals sign separates; later ones belong to the value.
        const qsizetype equals = line.indexOf('=');
        if (!topLevel || equals < 0 || UnescapeKey(QByteArrayView(line).first(equals)) != key)
            continue;
        QByteArray value = UnescapeValue(QByteArrayView(line).sliced(equals + 1));
        if (value.startsWith("@@")) {
            value.remove(0, 1);
        } else if (value.startsWith("@String(") && value.endsWith(')')) {
            // 8 is the length of "@String(" and 9 adds the closing parenthesis: "@String(/opt)"
            // has 13 bytes and leaves 4.
            value = value.mid(8, value.size() - 9);
        } else if (value.startsWith('@')) {
            // Clearing matters when an earlier line gave a string: the later typed value overrides
            // it.
            found.reset(); // a typed value (@Invalid(), @Variant(...)): not a string
            continue;
        }
        found = value;
    }
    return found;
}

} // namespace kelpwick
