/*
 * Formats byte counts as text and maps volumes, drive types and folders to what is shown for them.
 * StatusSize and ShortSize share one path: Scale picks the unit and cuts to hundredths,
 * WithDecimals prints them, and the two differ just in how many decimals they ask for. LegendLine
 * works in floating point instead, so its last digit is rounded. StatusFor joins StatusSize and
 * UsagePercent for one volume. No state is kept between calls.
 */
#include "DriveTexts.h"

namespace drivetext {

namespace {

const char* const kUnits[] = {"바이트", "KB", "MB", "GB", "TB", "PB"};
// The index of the last entry of kUnits. Scale stops there, so the two must change together.
constexpr int kLastUnit = 5;

// The count divided by 1024 while it is 1000 or more, as an integer number of hundredths (cut),
// and the number of divisions. Integer arithmetic only: the hundredths of 2^64 still fit.
struct Scaled {
    unsigned __int128 hundredths = 0;
    int unit = 0;
};

// Dividing from 1000 on keeps the whole part below four digits: 1000 bytes becomes 100000 / 1024 =
// 97 hundredths, "0.97 KB". At PB the loop stops regardless, so 2^64 - 1 bytes comes out as 16,383
// PB.
Scaled Scale(std::uint64_t bytes) {
    Scaled s;
    unsigned __int128 divisor = 1;
    while (s.unit < kLastUnit && bytes / divisor >= 1000) {
        divisor *= 1024;
        ++s.unit;
    }
    s.hundredths = (static_cast<unsigned __int128>(bytes) * 100) / divisor;
    return s;
}

QString Grouped(unsigned __int128 whole) {
    QString digits;
    if (whole == 0)
        digits = QStringLiteral("0");
    while (whole > 0) {
        digits.prepend(QChar(u'0' + int(whole % 10)));
        whole /= 10;
    }
    // Going from the right, an insertion leaves the positions still to come unchanged: "1234567"
    // gets commas at 4, then at 1.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

QString WithDecimals(const Scaled& s, int decimals) {
    QString out = Grouped(s.hundredths / 100);
    if (decimals > 0) {
        const int frac = int(s.hundredths % 100);
        out += u'.';
        // Two decimals need the padding, or 5 hundredths would read ".5". One decimal is cut, so
        // 99 gives ".9".
        out +=
            decimals == 2 ? QStringLiteral("%1").arg(frac, 2, 10, QChar(u'0')) : QString::number(frac / 10);
    }
    return out + u' ' + QString::fromUtf8(kUnits[s.unit]);
}

} // namespace

QString StatusSize(std::uint64_t bytes) {
    const Scaled s = Scale(bytes);
    int decimals = 0;
    // The limits are in hundredths: 1000 is 10.00 and still gets two decimals, 1001 gets one.
    if (s.hundredths == 0)
        decimals = 0;
    else if (s.hundredths <= 1000)
        decimals = 2;
    else if (s.hundredths <= 10000)
        decimals = 1;
    return WithDecimals(s, decimals);
}

QString ShortSize(std::uint64_t bytes) {
    const Scaled s = Scale(bytes);
    return WithDecimals(s, s.unit == 0 ? 0 : 2);
}

QString ExactSize(std::uint64_t bytes) {
    return Grouped(bytes) + QStringLiteral(" 바이트");
}

int UsagePercent(std::uint64_t total, std::uint64_t free) {
    // The second test also keeps the unsigned subtraction below from wrapping.
    if (total == 0 || free > total)
        return 0;
    return int((static_cast<unsigned __int128>(total - free) * 100) / total);
}

QString LegendLine(const QString& prefix, std::uint64_t bytes) {
    constexpr double kib = 1024.0, mib = kib * 1024, gib = mib * 1024;
    const double b = double(bytes);
    const char* unit = "KB";
    double value = b / kib;
    // Exactly 1024³ bytes is not above the limit and shows as "1024.00 MB".
    if (b > gib) {
        unit = "GB";
        value = b / gib;
    } else if (b > mib) {
        unit = "MB";
        value = b / mib;
    }
    return QStringLiteral("%1: %2 %3").arg(prefix, QString::number(value, 'f', 2), QLatin1String(unit));
}

DriveStatus StatusFor(const vol::Volume* volume, const vol::Space& space) {
    DriveStatus s;
    if (!volume)
        return s;
    s.slot = volume->slot;
    s.mountPoint = volume->mountPoint;
    s.name = volume->LongText();
    s.spaceKnown = space.known;
    s.text = space.known ? QStringLiteral("%1 %2").arg(s.name, StatusSize(space.free)) : s.name;
    s.percent = space.known ? UsagePercent(space.total, space.free) : 0;
    return s;
}

ns::Root TopLevelOf(const ns::ItemIdList& folder, bool onNetworkVolume) {
    if (folder.IsFs())
        return onNetworkVolume ? ns::Root::Network : ns::Root::Computer;
    return folder.root();
}

const char* IconName(vol::DriveType type) {
    switch (type) {
    case vol::Removable:
        return "drive-removable-media";
    case vol::CdRom:
        return "media-optical";
    case vol::Network:
        return "folder-remote";
    default:
        return "drive-harddisk";
    }
}

QString TypeText(vol::DriveType type) {
    switch (type) {
    case vol::Removable:
        return QStringLiteral("이동 가능한 디스크");
    case vol::CdRom:
        return QStringLiteral("컴팩트 디스크");
    case vol::Network:
        return QStringLiteral("네트워크 드라이브");
    case vol::RamDisk:
        return QStringLiteral("램 디스크");
    case vol::Fixed:
        return QStringLiteral("로컬 디스크");
    default:
        return QStringLiteral("알 수 없음");
    }
}

} // namespace drivetext
