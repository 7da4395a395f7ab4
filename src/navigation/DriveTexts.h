#pragma once

#include "platform/Volumes.h"
#include "platform/namespace/ItemIdList.h"

#include <QString>

#include <cstdint>

// The texts drives are shown with: byte counts in their three forms, the usage percentage, the
// chart's legend lines, and what the status bar's drive and location panes show for a folder.
// Pure functions of their inputs (no system calls), so that any volume source can feed them.
namespace drivetext {

// The status bar's form: the count is divided by 1024 while it is 1000 or more (units 바이트, KB,
// MB, GB, TB, PB), cut (never rounded) to two decimals; shown with 2 decimals up to 10, 1 up to
// 100, none above 100 or for exactly 0. "0 바이트", "0.97 KB", "120 KB", "5.00 GB".
QString StatusSize(std::uint64_t bytes);
// The short form of the drive pages and tooltips: the same divisions, always two decimals once a
// division was made, none without ("999 바이트", "0.97 KB", "4.00 GB", "1.00 TB").
QString ShortSize(std::uint64_t bytes);
// The exact form: every digit, grouped by three ("1,234,567 바이트").
QString ExactSize(std::uint64_t bytes);
// used × 100 / total, cut to an integer; 0 when the total is 0 (pseudo and fuse volumes report
// none) or the free count is beyond the total.
int UsagePercent(std::uint64_t total, std::uint64_t free);
// A legend line of the chart: prefix ("총 용량", "사용 공간", "여유 공간") and the bytes in GB
// above 1024³, MB above 1024², else KB, with two decimals: "총 용량: 4.00 GB".
QString LegendLine(const QString& prefix, std::uint64_t bytes);

// What the status bar shows for the active pane's folder.
struct DriveStatus {
    int slot = -1;      // the volume's slot (-1: none known)
    QString mountPoint; // the root as data, never read back from the text
    QString name;       // the drive's name (the volume's long text)
    QString text;       // pane 2: "name free"
    int percent = 0;    // the usage bar
    bool spaceKnown = false;
};
// The drive of a folder: its volume (the caller's lookup, nullptr when there is none), and the
// volume's space. A folder without one (the desktop, the virtual folders) is shown with the
// root volume, which the caller passes then.
DriveStatus StatusFor(const vol::Volume* volume, const vol::Space& space);

// Pane 4: the top-level location under the desktop that holds the folder: 내 컴퓨터 for any
// file-system folder, 내 문서, 네트워크 환경 (for folders on network volumes too) and 휴지통 for
// themselves, the desktop for itself.
ns::Root TopLevelOf(const ns::ItemIdList& folder, bool onNetworkVolume);

// The theme icon name of a drive type: drive-harddisk, drive-removable-media, media-optical,
// folder-remote, or drive-harddisk for RAM disks and the unknown.
const char* IconName(vol::DriveType type);
// The type texts of the file list: "로컬 디스크", "이동 가능한 디스크", "컴팩트 디스크",
// "네트워크 드라이브", "램 디스크".
QString TypeText(vol::DriveType type);

} // namespace drivetext
