/*
 * Paints a volume's space as a pie with a legend. SetSpace is the one way in: it clamps the
 * numbers so that used plus free cannot exceed total, and Kept and the slice angles rely on that.
 */
#include "CDriveInfo.h"

#include "navigation/DriveTexts.h"

#include <QPainter>

CDriveInfo::CDriveInfo(QWidget* parent) : QWidget(parent) {
    setMinimumSize(200, 100);
}

void CDriveInfo::SetSpace(std::uint64_t total, std::uint64_t used, std::uint64_t free) {
    m_total = total;
    m_used = std::min(used, total);
    // Without the clamp Kept, being unsigned, would wrap. Total 100, used 70 and free 50 are
    // stored as 70 and 30, which leaves 0 kept.
    m_free = std::min(free, total - m_used);
    m_set = true;
    update();
}

QStringList CDriveInfo::LegendTexts() const {
    QStringList lines{drivetext::LegendLine(QStringLiteral("총 용량"), m_total),
                      drivetext::LegendLine(QStringLiteral("사용 공간"), Used()),
                      drivetext::LegendLine(QStringLiteral("여유 공간"), m_free)};
    if (Kept() > 0)
        lines << drivetext::LegendLine(QStringLiteral("예약 공간"), Kept());
    return lines;
}

QRect CDriveInfo::PieRect() const {
    // A 300 by 140 widget gives a 290 by 130 inner area, radius 65 and centre (95, 70).
    const QRect inner = rect().adjusted(5, 5, -5, -5);
    const int radius = std::min(inner.width(), inner.height()) / 2;
    const int cx = inner.left() + int(inner.width() / 3.2);
    const int cy = inner.top() + inner.height() / 2;
    return QRect(cx - radius, cy - radius, 2 * radius, 2 * radius);
}

void CDriveInfo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_set)
        return;
    p.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
    if (m_total == 0)
        return;
    const QRect pie = PieRect();
    // Angles in sixteenths of a degree, 0 at three o'clock, positive counter-clockwise.
    const int used = int(std::lround(5760.0 * double(Used()) / double(m_total)));
    // With nothing kept, free takes the whole remainder, so rounding leaves no grey sliver. Used
    // 70 and free 25 of 100 give 4032 and 1440, leaving 288 for grey.
    const int avail = Kept() > 0 ? int(std::lround(5760.0 * double(m_free) / double(m_total))) : 5760 - used;
    const QColor blue(0, 0, 255), magenta(255, 0, 255), grey(160, 160, 160);
    p.setPen(blue);
    p.setBrush(blue);
    if (used > 0)
        p.drawPie(pie, 0, used);
    p.setPen(magenta);
    p.setBrush(magenta);
    if (avail > 0)
        p.drawPie(pie, used, avail);
    p.setPen(grey);
    p.setBrush(grey);
    if (used + avail < 5760)
        p.drawPie(pie, used + avail, 5760 - used - avail);

    const QStringList lines = LegendTexts();
    const QFontMetrics fm(font());
    // Right of the pie, moved left when a line would run past the edge.
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    // The outer max wins: in a narrow widget the legend may be cut at the edge but does not cover
    // the pie.
    const int x = std::max(PieRect().right() + 10, std::min(5 + int(width() / 1.8), width() - widest - 25));
    const int lineH = fm.height() + 4;
    int y = height() / 2 - (lineH * int(lines.size())) / 2;
    p.setPen(Qt::black);
    p.drawText(x, y + fm.ascent(), lines[0]);
    const QColor squares[3] = {blue, magenta, grey};
    for (int i = 0; i + 1 < int(lines.size()); ++i) {
        y += lineH;
        p.fillRect(QRect(x, y + (fm.height() - 13) / 2, 13, 13), squares[i]);
        p.setPen(Qt::black);
        p.drawText(x + 18, y + fm.ascent(), lines[i + 1]);
    }
}
