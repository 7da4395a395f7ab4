/*
 * Cuts a bitmap strip into large and small images and serves them as icons by number. Load checks
 * and decodes a file and passes it to Cut; Current keeps one shared result for the configured
 * path, and Icon builds QIcons from it on first use. After a successful cut both lists have the
 * same length, so one index means the same icon in both.
 */
#include "CCustomIcons.h"

#include "platform/Fs.h"
#include "platform/Volumes.h"
#include "settings/COption.h"
#include "settings/CustomIconStrip.h"

#include <QPixmap>

namespace {

QImage Transparent(const QImage& icon) {
    QImage out = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Red and blue from 248 to 255 with green from 0 to 7 count as magenta; a red of 247 gives
        // 30 and the pixel stays opaque.
        for (int x = 0; x < out.width(); ++x)
            // Magenta as 16-bit colour holds it: five bits a channel (a reader may widen 31 to 248).
            if ((qRed(line[x]) >> 3) == 31 && (qGreen(line[x]) >> 3) == 0 && (qBlue(line[x]) >> 3) == 31)
                line[x] = 0;
    }
    return out;
}

} // namespace

bool CCustomIcons::Cut(const QImage& strip, QList<QImage>& large, QList<QImage>& small) {
    large.clear();
    small.clear();
    if (strip.isNull() || strip.height() != 48 || strip.width() < 32 || strip.width() % 32 != 0)
        return false;
    const int count = strip.width() / 32;
    // A strip 96 wide holds three icons: the large ones start at x = 0, 32 and 64, the small ones
    // at 0, 16 and 32 in the rows from 32 down.
    for (int i = 0; i < count; ++i) {
        large.append(Transparent(strip.copy(i * 32, 0, 32, 32)));
        small.append(Transparent(strip.copy(i * 16, 32, 16, 16)));
    }
    return true;
}

bool CCustomIcons::Load(const QString& path, QList<QImage>& large, QList<QImage>& small) {
    large.clear();
    small.clear();
    QByteArray data;
    // The size limit and the header check come before decoding, so other files never reach the
    // image reader.
    if (fs::ReadFile(path, data, CustomIconStrip::MaxFileSize) != 0 || !CustomIconStrip::IsValidHeader(data))
        return false;
    QImage strip;
    if (!strip.loadFromData(data, "BMP"))
        return false;
    return Cut(strip, large, small);
}

const CCustomIcons& CCustomIcons::Current() {
    static CCustomIcons icons;
    const QString& path = COption::Settings().customIconPath;
    // The flag forces the first load even if the path equals the initial m_path. It is set whether
    // or not loading succeeds, so a bad path is not read again on each call.
    if (!icons.m_loaded || path != icons.m_path) {
        icons.m_path = path;
        icons.m_loaded = true;
        // These icons were made from the previous images and would otherwise outlive them.
        icons.m_icons.clear();
        if (!Load(path, icons.m_large, icons.m_small))
            Load(CSetting::DefaultCustomIconPath(), icons.m_large, icons.m_small);
    }
    return icons;
}

QIcon CCustomIcons::Icon(int index) const {
    if (index < 0 || index >= m_large.size())
        return {};
    // The first valid request builds the icons for the whole strip, which makes m_icons as long as
    // m_large and the index checked above valid for it too.
    if (m_icons.isEmpty()) {
        for (qsizetype i = 0; i < m_large.size(); ++i) {
            QIcon icon;
            icon.addPixmap(QPixmap::fromImage(m_large[i]));
            if (i < m_small.size())
                icon.addPixmap(QPixmap::fromImage(m_small[i]));
            m_icons.append(icon);
        }
    }
    return m_icons[index];
}

int CCustomIcons::DriveIcon(int volumeType) {
    return volumeType == vol::Removable ? kRemovableDrive
           : volumeType == vol::CdRom   ? kOpticalDrive
                                        : kOtherDrive;
}
