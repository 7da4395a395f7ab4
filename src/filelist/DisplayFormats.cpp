/*
 * Turns sizes, attributes, names and times into the texts shown to the user. The size formats
 * share one path: a loop or a fixed unit gives the number of 1024-steps, CutHundredths scales the
 * size to whole hundredths, and FormatHundredths prints them. They differ in when they step to the
 * next unit and in how many decimals they keep. Dates are reduced to whole minutes first, which is
 * also the key of the formatter's cache.
 */
#include "DisplayFormats.h"

#include <QLocale>
#include <QStringList>

#include <ctime>

namespace fmt {

// The texts begin with a space, so callers append them directly to the number.
QString UnitText(int steps) {
    static const char* const units[] = {" 바이트", " KB", " MB", " GB", " TB", " PB"};
    if (steps < 0 || steps > 5)
        return {};
    return QString::fromUtf8(units[steps]);
}

// Works from the right so that each insertion leaves the positions still to come unchanged:
// 1234567 becomes "1234,567", then "1,234,567".
QString GroupDigits(std::uint64_t value) {
    QString digits = QString::number(value);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

// Multiplying before shifting keeps the two decimals, and the product can need 71 bits. The result
// fits 64 bits for any size once steps is at least 1; the callers here send step 0 to WholeBytes
// instead.
std::uint64_t CutHundredths(std::uint64_t size, int steps) {
    const unsigned __int128 scaled = static_cast<unsigned __int128>(size) * 100u;
    return static_cast<std::uint64_t>(scaled >> (10 * steps));
}

QString FormatHundredths(std::uint64_t hundredths, int decimals) {
    if (decimals <= 0) {
        const std::uint64_t units = (hundredths + 50) / 100;
        return GroupDigits(units);
    }
    if (decimals == 1) {
        // Rounding comes before the split, so a carry reaches the integer part: 1995 hundredths
        // give 200 tenths and print as "20.0".
        const std::uint64_t tenths = (hundredths + 5) / 10;
        return GroupDigits(tenths / 10) + u'.' + QChar(u'0' + int(tenths % 10));
    }
    return GroupDigits(hundredths / 100) + u'.' + QChar(u'0' + int(hundredths / 10 % 10)) +
           QChar(u'0' + int(hundredths % 10));
}

namespace {

// A count of bytes is whole: it never gets decimals ("2 바이트", not "2.00 바이트").
QString WholeBytes(std::uint64_t size) {
    return GroupDigits(size) + UnitText(0);
}

// The common printing rule of the size and status formats.
QString PrintCut(std::uint64_t size, int steps) {
    if (steps == 0)
        return WholeBytes(size);
    const std::uint64_t h = CutHundredths(size, steps);
    // Only the cut value is zero here, the file need not be: 10485 bytes in MB give 0, 10486 bytes
    // give 0.01.
    if (h == 0)
        return QStringLiteral("0") + UnitText(steps);
    const int decimals = h < 1000 ? 2 : h < 10000 ? 1 : 0;
    return FormatHundredths(h, decimals) + UnitText(steps);
}

} // namespace

QString SizeText(std::uint64_t size, int sizeUnit) {
    switch (sizeUnit) {
    case 0: {
        const std::uint64_t k = size / 1024;
        if (k <= 1)
            return size == 0 ? QStringLiteral("0 KB") : QStringLiteral("1 KB");
        return GroupDigits(k) + QStringLiteral(" KB");
    }
    case 1:
    case 2:
    case 3:
    case 4:
        // Units 1 to 4 correspond to 0 to 3 steps, bytes to GB.
        return PrintCut(size, sizeUnit - 1);
    case 5: {
        int steps = 0;
        std::uint64_t v = size;
        // The shifted value only chooses the unit; the text is computed from the full size.
        // 1000000 bytes stop at 976 after one step and print as "977 KB", rounded from 976.56.
        while (v >= 1000 && steps < 5) {
            v >>= 10;
            ++steps;
        }
        return PrintCut(size, steps);
    }
    default:
        return {};
    }
}

QString StatusSizeText(std::uint64_t size) {
    if (size == 0)
        return QStringLiteral("0") + UnitText(0);
    int steps = 0;
    std::uint64_t v = size;
    // The limit is 1024 here, so 1000 bytes read "1,000 바이트" in the status bar but "0.97 KB" in an
    // automatic size column.
    while (v >= 1024 && steps < 5) {
        v >>= 10;
        ++steps;
    }
    return PrintCut(size, steps);
}

// The decimals change just above 10 and 100, not at them: exactly 10 GB reads "10.00 GB" here and
// "10.0 GB" in the size column.
QString DriveSizeText(std::uint64_t size) {
    int steps = 0;
    std::uint64_t v = size;
    while (v >= 1000 && steps < 5) {
        v >>= 10;
        ++steps;
    }
    if (steps == 0)
        return WholeBytes(size);
    const std::uint64_t h = CutHundredths(size, steps);
    // "above 100" and "above 10" compare the value itself: 100.00 still has one decimal.
    const int decimals = (h > 10000 || size == 0) ? 0 : h > 1000 ? 1 : 2;
    return FormatHundredths(h, decimals) + UnitText(steps);
}

// Each letter has a fixed place, so columns of these texts line up: 0x21 gives "AR__".
QString AttributeText(std::uint32_t a) {
    QString t = QStringLiteral("____");
    if (a & 0x20)
        t[0] = u'A';
    if (a & 0x1)
        t[1] = u'R';
    if (a & 0x2)
        t[2] = u'H';
    if (a & 0x4)
        t[3] = u'S';
    return t;
}

// Letters outside ASCII stay as they are, and so does the whole text for any other type number.
QString ApplyNameCase(const QString& text, int nameCaseType) {
    if (nameCaseType != 1 && nameCaseType != 2)
        return text;
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (nameCaseType == 1 && u >= u'a' && u <= u'z')
            c = QChar(u - 32);
        else if (nameCaseType == 2 && u >= u'A' && u <= u'Z')
            c = QChar(u + 32);
    }
    return out;
}

CDateFormatter::CDateFormatter(bool year2Date, bool hour24Time) : m_year2(year2Date), m_hour24(hour24Time) {}

void CDateFormatter::SetOptions(bool year2Date, bool hour24Time) {
    if (year2Date == m_year2 && hour24Time == m_hour24)
        return;
    m_year2 = year2Date;
    m_hour24 = hour24Time;
    // The cached texts were made with the old options and would otherwise still be returned.
    m_cache.clear();
}

// Although const, this fills the cache, so one formatter must not be used by two threads at once.
// A cache grown past 100000 entries is dropped whole before the next insertion.
QString CDateFormatter::Text(const FileTime& time) const {
    const std::int64_t minute = time.Minutes(); // floored: times before 1970 fall into the right minute
    const auto it = m_cache.constFind(minute);
    if (it != m_cache.constEnd())
        return *it;
    const QString text = MinuteText(minute);
    if (m_cache.size() > 100000)
        m_cache.clear();
    m_cache.insert(minute, text);
    return text;
}

// Division truncates toward zero, so negative times are rounded away from it by hand: -1 ms
// belongs to minute -1, not 0. This overload bypasses the cache.
QString CDateFormatter::Text(const QDateTime& time) const {
    const qint64 ms = time.toMSecsSinceEpoch();
    return MinuteText(ms >= 0 ? ms / 60000 : -((-ms + 59999) / 60000));
}

QString CDateFormatter::MinuteText(std::int64_t minute) const {
    // The system's local time (the zone rules Qt's local time uses too), formatted by hand: a
    // folder of 100,000 files asks for this once per distinct minute.
    const time_t t = time_t(minute * 60);
    struct tm tm {};
    if (!::localtime_r(&t, &tm))
        return {};
    // The locale is fixed to Korean, so these two texts do not follow the system language.
    static const QString am = QLocale(QLocale::Korean, QLocale::SouthKorea).amText();
    static const QString pm = QLocale(QLocale::Korean, QLocale::SouthKorea).pmText();
    char16_t buf[32];
    int n = 0;
    auto two = [&](int v) {
        buf[n++] = char16_t(u'0' + v / 10 % 10);
        buf[n++] = char16_t(u'0' + v % 10);
    };
    const int year = tm.tm_year + 1900;
    if (m_year2) {
        two(year % 100);
    } else {
        const int y = year < 0 ? 0 : year;
        buf[n++] = char16_t(u'0' + y / 1000 % 10);
        buf[n++] = char16_t(u'0' + y / 100 % 10);
        two(y % 100);
    }
    buf[n++] = u'-';
    two(tm.tm_mon + 1);
    buf[n++] = u'-';
    two(tm.tm_mday);
    buf[n++] = u' ';
    // The date is copied out before n goes back to 0, since the time part reuses the same buffer.
    QString text = QString::fromUtf16(buf, n);
    if (m_hour24) {
        n = 0;
        two(tm.tm_hour);
    } else {
        text += tm.tm_hour < 12 ? am : pm;
        n = 0;
        buf[n++] = u' ';
        // Hours 0 and 12 both show as 12; hour 13 shows as 01.
        const int h12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
        two(h12);
    }
    buf[n++] = u':';
    two(tm.tm_min);
    text.append(QStringView(buf, n));
    return text;
}

CustomFont ParseCustomFontName(const QString& text) {
    return CustomFont::Read(text);
}

QString UnescapeSeparator(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash at the very end is compared as a null character, matches no escape and is
        // dropped.
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (next == u'n' || next == u'r' || next == u't') {
            out += next == u'n' ? u'\n' : next == u'r' ? u'\r' : u'\t';
            ++i;
        }
        // any other backslash stands for nothing; what follows it is read on its own
    }
    return out;
}

} // namespace fmt
