/*
 * Turns UTF-16LE settings text into ordered sections held in memory and back again. Loading
 * decodes the bytes, splits them into lines and feeds each pair through SetString, so a file's
 * entries meet the same name rules as entries set by callers. Lookups go from a folded name
 * through a hash table to a list position, which the typed getters parse on demand, since values
 * are stored as text. Those tables must stay in step with the lists they point into. Changes stay
 * in memory until Save or SaveTo writes what Serialize builds.
 */
#include "CIniFile.h"

#include "platform/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <system_error>

namespace {

// Written and compared one byte at a time, low byte first, which gives FF FE in the file.
constexpr char16_t Bom = 0xFEFF;

// Stored names and values are never null, so that "present but empty" differs from "missing".
QString NonNull(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}

// Tests a fixed ASCII set, so a wide space such as U+3000 ends a number scan instead of being
// skipped.
bool IsAsciiSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// ASCII digits only: QChar::isDigit also accepts digits of other scripts, for which subtracting
// '0' would give a wrong value.
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

bool HoldsLineBreakOrNul(const QString& s) {
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n' || u == 0)
            return true;
    }
    return false;
}

// "[" is allowed, because the reader takes everything up to the first "]": "[a[b]" reads back as
// "a[b". The empty name is valid too and is written as "[]".
bool ValidSectionName(const QString& s) {
    return !HoldsLineBreakOrNul(s) && !s.contains(u']');
}

// The reader splits a line at its first "=", so a key holding one would come back shortened, with
// its tail in the value.
bool ValidKeyName(const QString& s) {
    if (HoldsLineBreakOrNul(s) || s.contains(u'='))
        return false;
    // These characters matter only in first place, where the reader would take the line for a
    // header or a comment; "a;b" is a valid key.
    return !(s.startsWith(u'[') || s.startsWith(u';') || s.startsWith(u'#'));
}

// Reads "%d" the way scanf does: white space, optional sign, at least one digit. Saturates at the
// 32-bit bounds. Returns false (and leaves pos) when no digit follows.
bool ScanInt(QStringView t, qsizetype& pos, int& out) {
    qsizetype i = pos;
    while (i < t.size() && IsAsciiSpace(t[i].unicode()))
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i >= t.size() || !IsDigit(t[i].unicode()))
        return false;
    // Once v reaches the cap no digit is added, yet the loop still consumes digits, so pos ends
    // after the whole number. The largest v that is still multiplied is 2147483647, whose result
    // fits easily in 64 bits.
    long long v = 0; // magnitude, capped just past the int range so it never overflows
    const long long cap = static_cast<long long>(INT_MAX) + 1;
    for (; i < t.size() && IsDigit(t[i].unicode()); ++i) {
        if (v < cap)
            v = v * 10 + (t[i].unicode() - u'0');
    }
    // The cap is 2147483648, the magnitude of INT_MIN, so "-2147483648" is exact and anything
    // lower saturates to it. The negation is done on the wide type, before narrowing.
    if (negative)
        out = v >= cap ? INT_MIN : static_cast<int>(-v);
    else
        out = v > INT_MAX ? INT_MAX : static_cast<int>(v);
    pos = i;
    return true;
}

// Splits each unit by hand, low byte first, so the output does not depend on the byte order of the
// machine.
void AppendUtf16Le(QByteArray& out, QStringView text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        out.append(static_cast<char>(u & 0xFF));
        out.append(static_cast<char>(u >> 8));
    }
}

} // namespace

CIniFile::CIniFile(const QString& path, qint64 maxBytes) : m_path(path), m_maxBytes(maxBytes) {}

CIniFile::~CIniFile() = default;

// Must treat as equal just the names that IndexName folds to the same text, or a table hit would
// be rejected. The counter is mutable so that const lookups can count their work, and it also
// counts comparisons that end at the length check.
bool CIniFile::NamesEqual(QStringView a, QStringView b) const {
    ++m_nameComparisons;
    if (a.size() != b.size())
        return false;
    if (!m_caseFold)
        return a == b;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i].unicode()) != FoldAscii(b[i].unicode()))
            return false;
    }
    return true;
}

QString CIniFile::IndexName(const QString& name) const {
    if (!m_caseFold)
        return name;
    // Most names are already lower case or have no letter to fold: then the name itself is shared.
    const auto capital =
        std::find_if(name.cbegin(), name.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
    if (capital == name.cend())
        return name;
    QString out = name;
    // Writing through the non-const loop detaches out from name, so the caller's string keeps its
    // capitals.
    for (QChar& c : out)
        c = QChar(FoldAscii(c.unicode()));
    return out;
}

// Needed whenever positions in m_sections shift; a plain append only inserts its own entry.
void CIniFile::RebuildSectionIndex() {
    m_sectionIndex.clear();
    m_sectionIndex.reserve(m_sections.size());
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_sectionIndex.insert(IndexName(m_sections[i].name), static_cast<int>(i));
}

bool CIniFile::Load() {
    // Reset first, so that a failed read does not leave the answer of an earlier load behind.
    m_fileRead = false;
    QByteArray bytes;
    if (atomicfile::ReadFile(m_path, bytes, m_maxBytes) != atomicfile::ReadResult::Ok)
        return false;
    return LoadBytes(bytes);
}

bool CIniFile::LoadBytes(const QByteArray& bytes) {
    m_fileRead = false;
    // The casts matter where char is signed: the byte FF would be -1 and never equal 255.
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != (Bom & 0xFF) ||
        static_cast<unsigned char>(bytes[1]) != (Bom >> 8))
        return false;
    m_fileRead = true;

    // Decode the code units as they are (lone surrogates survive a load and save unchanged); an odd
    // trailing byte is not a code unit and is dropped.
    const qsizetype units = (bytes.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.constData()) + 2;
    // The bytes 41 00 become 0x0041, "A", whatever the machine's byte order.
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8)));

    QString section; // keys before any header belong to the section with the empty name
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype lf = text.indexOf(u'\n', start);
        if (lf < 0)
            lf = text.size();
        // A view into text, which therefore must not change inside the loop; whatever is kept is
        // copied with toString.
        QStringView line = QStringView(text).mid(start, lf - start);
        start = lf + 1;
        // The text of a line ends at its first CR (and at a NUL, which no writer produces).
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == u'\r' || line[i].unicode() == 0) {
                line = line.left(i);
                break;
            }
        }
        if (line.isEmpty())
            continue;
        // Nothing is trimmed, so only the very first character decides: " [x]" with a leading
        // space is no header, and is dropped for want of "=".
        const QChar first = line[0];
        if (first == u'#' || first == u';') {
            // Only the text after the marker is kept, not its place in the file. Serialize writes
            // the comments together at the top, and those read with "#" come out with ";".
            m_comments.append(line.mid(1).toString());
        } else if (first == u'[') {
            const qsizetype close = line.indexOf(u']');
            if (close < 0)
                continue; // "[x" without "]": ignored, the current section stays
            // Text after the "]" is ignored. A header seen before makes that section current
            // again, so later keys join it instead of forming a second section.
            section = line.mid(1, close - 1).toString();
            AddSection(section);
        } else {
            // The first "=" splits the line: "a=b=c" gives the key "a" and the value "b=c".
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0)
                continue;
            // A repeated key replaces the value but keeps the place and spelling of its first
            // appearance.
            SetString(section, line.left(eq).toString(), line.mid(eq + 1).toString(), 1);
        }
    }
    // Counts sections from before this call too, so merging an empty file into a filled object
    // still returns true; FileRead tells whether this input was accepted.
    return !m_sections.isEmpty();
}

QByteArray CIniFile::Serialize() const {
    static constexpr QStringView crlf = u"\r\n";
    QByteArray out;
    out.append(static_cast<char>(Bom & 0xFF));
    out.append(static_cast<char>(Bom >> 8));
    for (const QString& c : m_comments) {
        AppendUtf16Le(out, u";");
        AppendUtf16Le(out, c);
        AppendUtf16Le(out, crlf);
    }
    if (!m_comments.isEmpty())
        AppendUtf16Le(out, crlf);
    for (const Section& s : m_sections) {
        AppendUtf16Le(out, u"[");
        AppendUtf16Le(out, s.name);
        AppendUtf16Le(out, u"]");
        AppendUtf16Le(out, crlf);
        // keys and values run in parallel: position i in one belongs to position i in the other.
        for (qsizetype i = 0; i < s.keys.size(); ++i) {
            AppendUtf16Le(out, s.keys[i]);
            AppendUtf16Le(out, u"=");
            AppendUtf16Le(out, s.values[i]);
            AppendUtf16Le(out, crlf);
        }
        AppendUtf16Le(out, crlf);
    }
    return out;
}

bool CIniFile::Save() const {
    int error = 0;
    if (atomicfile::WriteFile(m_path, Serialize(), &error))
        return true;
    atomicfile::NoteSaveFailure(m_path, error);
    return false;
}

bool CIniFile::SaveTo(QIODevice& device) const {
    return atomicfile::WriteTo(device, Serialize());
}

// The table gives the candidate and NamesEqual confirms it, which is also what moves the
// comparison counter.
int CIniFile::FindSection(const QString& section) const {
    const auto it = m_sectionIndex.constFind(IndexName(section));
    if (it == m_sectionIndex.constEnd() || !NamesEqual(m_sections[*it].name, section))
        return -1;
    return *it;
}

int CIniFile::FindKey(int sectionIndex, const QString& key) const {
    // Accepting -1 lets the getters pass the result of FindSection straight in and test only the
    // key index.
    if (sectionIndex < 0 || sectionIndex >= m_sections.size())
        return -1;
    const Section& sec = m_sections[sectionIndex];
    const auto it = sec.keyIndex.constFind(IndexName(key));
    if (it == sec.keyIndex.constEnd() || !NamesEqual(sec.keys[*it], key))
        return -1;
    return *it;
}

int CIniFile::AddSection(const QString& section) {
    const int found = FindSection(section);
    if (found >= 0)
        return found;
    if (!ValidSectionName(section))
        return -1;
    // Taken before the append, when the size is the position the new section will get.
    const int index = static_cast<int>(m_sections.size());
    m_sections.append(Section{NonNull(section), {}, {}, {}});
    m_sectionIndex.insert(IndexName(section), index);
    return index;
}

int CIniFile::GetSectionCount() const {
    return static_cast<int>(m_sections.size());
}

QString CIniFile::GetSectionName(int sectionIndex) const {
    if (sectionIndex < 0 || sectionIndex >= m_sections.size())
        return QString();
    return m_sections[sectionIndex].name;
}

int CIniFile::GetKeyCount(const QString& section) const {
    const int s = FindSection(section);
    return s < 0 ? 0 : static_cast<int>(m_sections[s].keys.size());
}

QString CIniFile::GetKeyName(int sectionIndex, int keyIndex) const {
    if (sectionIndex < 0 || sectionIndex >= m_sections.size())
        return QString();
    const QStringList& keys = m_sections[sectionIndex].keys;
    if (keyIndex < 0 || keyIndex >= keys.size())
        return QString();
    return keys[keyIndex];
}

QString CIniFile::GetString(const QString& section, const QString& key, const QString& def) const {
    const int s = FindSection(section);
    const int k = FindKey(s, key);
    // A key index of 0 or more implies that s was valid too, so one test covers both a missing
    // section and a missing key.
    if (k < 0)
        return def;
    return m_sections[s].values[k];
}

int CIniFile::GetInt(const QString& section, const QString& key, int def) const {
    const int s = FindSection(section);
    const int k = FindKey(s, key);
    // The default stands in only for a missing key; a stored value without digits, even an empty
    // one, gives 0.
    return k < 0 ? def : ParseInt(m_sections[s].values[k]);
}

QColor CIniFile::GetColor(const QString& section, const QString& key, const QColor& def) const {
    const int s = FindSection(section);
    const int k = FindKey(s, key);
    // The default takes the trip through text as well, so it comes back as a stored colour would,
    // without its alpha.
    return k < 0 ? ParseColor(FormatColor(def)) : ParseColor(m_sections[s].values[k]);
}

double CIniFile::GetDouble(const QString& section, const QString& key, double def) const {
    const int s = FindSection(section);
    const int k = FindKey(s, key);
    // The default is rounded to six decimals just like a saved value: one third comes back as
    // 0.333333.
    return k < 0 ? ParseDouble(FormatDouble(def)) : ParseDouble(m_sections[s].values[k]);
}

int CIniFile::SetString(const QString& section, const QString& key, const QString& value, int create) {
    // A line break, NUL, "=" or "]" in the wrong place would change how the file reads back (a new
    // key or section injected, or the rest of a value lost), so such text is refused whole.
    if (!ValidSectionName(section) || !ValidKeyName(key) || HoldsLineBreakOrNul(value))
        return 0;
    int s = FindSection(section);
    if (s < 0) {
        if (!create)
            return 0;
        // Cannot give -1 here, as the section name was checked above; the index is therefore valid
        // for the access that follows.
        s = AddSection(section);
    }
    Section& sec = m_sections[s];
    const int k = FindKey(s, key);
    if (k < 0) {
        if (!create)
            return 0;
        // Must come before the append to keys, while the size is still the position of the new
        // key.
        sec.keyIndex.insert(IndexName(key), static_cast<int>(sec.keys.size()));
        sec.keys.append(NonNull(key));
        sec.values.append(NonNull(value));
    } else {
        sec.values[k] = NonNull(value);
    }
    return 1;
}

void CIniFile::SetInt(const QString& section, const QString& key, int value) {
    SetString(section, key, QString::number(value), 1);
}

void CIniFile::SetColor(const QString& section, const QString& key, const QColor& value) {
    SetString(section, key, FormatColor(value), 1);
}

void CIniFile::SetDouble(const QString& section, const QString& key, double value) {
    SetString(section, key, FormatDouble(value), 1);
}

void CIniFile::AddComment(const QString& text) {
    m_comments.append(text);
}

void CIniFile::ClearComments() {
    m_comments.clear();
}

QStringList CIniFile::Comments() const {
    return m_comments;
}

// Section indexes a caller got earlier may be stale afterwards. With A, B and C held, removing A
// moves B from 1 to 0, and the old table would look for it in C's place.
int CIniFile::RemoveSection(const QString& section) {
    const int s = FindSection(section);
    if (s < 0)
        return 0;
    m_sections.removeAt(s);
    RebuildSectionIndex(); // the sections after it moved up one place
    return 1;
}

int CIniFile::ParseInt(QStringView text) {
    qsizetype pos = 0;
    int v = 0;
    return ScanInt(text, pos, v) ? v : 0;
}

QColor CIniFile::ParseColor(QStringView text) {
    // "%d,%d,%d": scanning stops at the first part that does not fit; what was not read is 0.
    int rgb[3] = {0, 0, 0};
    qsizetype pos = 0;
    for (int i = 0; i < 3; ++i) {
        if (!ScanInt(text, pos, rgb[i]))
            break;
        // The comma must follow the digits directly, while white space after it is skipped by
        // ScanInt: "10, 20,x" gives 10,20,0 but "10 ,20,30" gives 10,0,0.
        if (i < 2) {
            if (pos >= text.size() || text[pos] != u',')
                break;
            ++pos;
        }
    }
    // Masking keeps each component in the range QColor accepts: 300 becomes 44 and -1 becomes 255.
    return QColor(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF);
}

double CIniFile::ParseDouble(QStringView text) {
    // Decimal only, "." as the point whatever the locale. Words ("nan", "inf") and hex forms are
    // not numbers here: a ratio of "nan" must not slip past a range check.
    qsizetype i = 0;
    while (i < text.size() && IsAsciiSpace(text[i].unicode()))
        ++i;
    // The sign is taken off here because std::from_chars does not accept a leading "+".
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::string ascii;
    // Collects only characters a decimal number can contain, so "0x10" is cut to "0" and "nan"
    // leaves nothing.
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!(IsDigit(c) || c == u'.' || c == u'e' || c == u'E' || c == u'+' || c == u'-'))
            break;
        ascii.push_back(static_cast<char>(c));
    }
    // Requires a digit, or a point followed by one, right after the sign: ".5" passes, while "--5"
    // and "." give 0.0.
    if (ascii.empty() || !(IsDigit(ascii[0]) || (ascii[0] == '.' && ascii.size() > 1 && IsDigit(ascii[1]))))
        return 0.0;
    double v = 0.0;
    // Parsing may stop before the end of the collected text, and the number read so far counts:
    // "1.5e" gives 1.5.
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    (void)end;
    if (ec != std::errc() || !std::isfinite(v))
        return 0.0;
    return negative ? -v : v;
}

QString CIniFile::FormatDouble(double value) {
    // Large enough for "%f" of the largest double (309 digits, the point, 6 decimals, the sign).
    char buf[400];
    // std::to_chars ignores the locale and writes no terminating NUL, so the length comes from
    // end.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (ec != std::errc())
        return QStringLiteral("0.000000");
    return QString::fromLatin1(buf, end - buf);
}

// Alpha is not written, and ParseColor gives back an opaque colour.
QString CIniFile::FormatColor(const QColor& value) {
    return QStringLiteral("%1,%2,%3").arg(value.red()).arg(value.green()).arg(value.blue());
}
