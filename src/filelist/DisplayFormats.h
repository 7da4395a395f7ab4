#pragma once

#include "platform/FileTime.h"
#include "settings/CustomFont.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <cstdint>

// The one set of display formats for sizes, dates and attributes: the file list, the status bar,
// the information panel, the search results and the list export all use these. Pure functions
// (the date texts keep a small cache per formatter); any thread.
namespace fmt {

// The unit texts by number of 1024-steps: 바이트, KB, MB, GB, TB, PB.
QString UnitText(int steps);

// Groups the digits of an unsigned integer by three with ",".
QString GroupDigits(std::uint64_t value);

// A value already cut to hundredths (integer), printed with 'decimals' digits (0-2) after "."
// (rounded half up from the hundredths, as the number formatter of the list always did) and its
// integer part grouped by three.
QString FormatHundredths(std::uint64_t hundredths, int decimals);

// size / 1024^steps cut (not rounded) to two decimals, as an integer count of hundredths.
// Integer arithmetic (128 bits), so 1000 bytes give exactly 97 (0.97 KB), never 0.96.
std::uint64_t CutHundredths(std::uint64_t size, int steps);

// Size column text by "Size Unit":
//   0 kilobytes: size / 1024 truncated, "0 KB" for an empty file, "1 KB" for 1-2047 bytes;
//   1 bytes, 2 KB, 3 MB, 4 GB: fixed steps;
//   5 automatic: divided by 1024 while the value is 1000 or more (up to PB).
// Printed with 2 decimals below 10, 1 below 100, none from 100 on; below 0.01 the text is "0"
// with no decimals (5 bytes in MB mode read "0 MB"). A count of bytes (no step taken) is whole
// and has no decimals in any of the formats: "2 바이트".
QString SizeText(std::uint64_t size, int sizeUnit);

// Status bar totals: divided by 1024 while 1024 or more (up to PB); zero reads "0 바이트".
QString StatusSizeText(std::uint64_t size);

// Drive rows and the 내 컴퓨터 columns: divided by 1024 while 1000 or more (up to PB); no
// decimals when the value is above 100 or exactly 0, one above 10, else two.
QString DriveSizeText(std::uint64_t size);

// "____" with A (archive), R (read-only), H (hidden), S (system) in places 1-4.
QString AttributeText(std::uint32_t fileAttributes);

// "Name Case Type": 0 as is, 1 ASCII letters upper case, 2 lower case.
QString ApplyNameCase(const QString& text, int nameCaseType);

// Date texts of last-write times in local time: "yyyy-MM-dd" (or "yy-MM-dd" with "2 Year Date")
// and "AP hh:mm" (오전/오후, 12-hour clock) or "HH:mm" with "24 Hour Time", joined by a space.
// Texts are cached per minute, since a folder's times cluster.
class CDateFormatter {
public:
    CDateFormatter(bool year2Date = false, bool hour24Time = false);
    void SetOptions(bool year2Date, bool hour24Time);
    QString Text(const FileTime& time) const;
    QString Text(const QDateTime& time) const;

private:
    QString MinuteText(std::int64_t minute) const;
    bool m_year2 = false;
    bool m_hour24 = false;
    mutable QHash<std::int64_t, QString> m_cache; // by minute since the epoch
};

// A separator typed by the user (the list export's, the copy-name commands' "Div Clipboard Text"):
// "\n", "\r" and "\t" become a line feed, a carriage return and a tab; every other backslash is
// dropped, and the character after it is read on its own ("\x" gives "x", "\\t" a tab, a text
// of backslashes only nothing at all).
QString UnescapeSeparator(const QString& text);

// The font of "Custom Font Name" as the lists apply it (see CustomFont::Read).
using CustomFont = ::CustomFont;
CustomFont ParseCustomFontName(const QString& text);

} // namespace fmt
