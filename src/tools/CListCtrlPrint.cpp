/*
 * Lays a table of texts out for one paint device and draws it page by page. Print first has
 * Prepare turn the device's resolution and size into fonts, rectangles, column widths and a page
 * count, then has DrawPage paint each wanted page from those stored results. DrawPage changes none
 * of them, so pages can be drawn in any order, but only after Prepare has run for the device the
 * painter is on. Paginate and CellRect hold the arithmetic that the measuring and the drawing have
 * to agree on.
 */
#include "CListCtrlPrint.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The layout's lengths in dots of a 600 dpi printer.
constexpr int kMarginX = 200, kMarginY = 150;
constexpr int kTitleBar = 15, kRule = 5, kHeaderLift = 30;
// Unlike the lengths above, this and kColumnSlack are multiplied by m_scale, the ratio of device
// to screen resolution.
constexpr int kCellPad = 5; // screen pixels, scaled
constexpr int kColumnSlack = 8;

// The size is set in pixels worked out from the device's own resolution: 9 points at 600 dpi give
// 9 * 600 / 72 = 75. The lower bound of 1 is there because QFont does not accept a pixel size of
// zero.
QFont MakeFont(const QFont& base, int points, int weight, int dpiY) {
    QFont f = base;
    f.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    f.setPixelSize(std::max(1, points * dpiY / 72));
    f.setWeight(QFont::Weight(weight));
    f.setItalic(false);
    f.setUnderline(false);
    return f;
}

} // namespace

CListCtrlPrint::CListCtrlPrint(PrintTable table) : m_table(std::move(table)) {}

// With a body of 1000 and lines of 75, (1000 - 75) / 75 leaves 12 rows beside the header line, and
// 25 rows need (25 + 11) / 12 = 3 pages. A body too low for even one row still gets one per page,
// so the page count stays finite. A line height of zero or less returns no pages instead of
// dividing by it.
CListCtrlPrint::Pagination CListCtrlPrint::Paginate(int bodyHeight, int lineHeight, int rows) {
    Pagination p;
    if (lineHeight <= 0)
        return p;
    p.rowsPerPage = std::max(1, (bodyHeight - lineHeight) / lineHeight);
    p.pages = rows <= 0 ? 0 : (rows + p.rowsPerPage - 1) / p.rowsPerPage;
    return p;
}

void CListCtrlPrint::Prepare(QPaintDevice* device) {
    const int dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    // On a 300 dpi device the unit is 0.5, so a margin of 200 becomes 100 dots.
    m_unitX = dpiX / 600.0;
    m_unitY = dpiY / 600.0;
    m_titleFont = MakeFont(m_table.font, 12, 700, dpiY);
    m_pageFont = MakeFont(m_table.font, 10, 400, dpiY);
    m_headerFont = MakeFont(m_table.font, 9, 700, dpiY);
    m_bodyFont = MakeFont(m_table.font, 9, 400, dpiY);
    m_titleLine = QFontMetrics(m_titleFont, device).height();
    m_pageLine = QFontMetrics(m_pageFont, device).height();
    m_bodyLine = QFontMetrics(m_bodyFont, device).height();

    m_page = QRect(0, 0, device->width(), device->height());
    const QRect box = m_page.adjusted(int(kMarginX * m_unitX), int(kMarginY * m_unitY),
                                      -int(kMarginX * m_unitX), -int(kMarginY * m_unitY));
    // Header and footer are each two lines of their own font high, and the body gets what lies
    // between. QRect::bottom() is the last row inside the rectangle, one less than top plus
    // height, hence the + 1 and - 1 in these sums.
    m_header = QRect(box.left(), box.top(), box.width(), 2 * m_titleLine);
    m_footer = QRect(box.left(), box.bottom() + 1 - 2 * m_pageLine, box.width(), 2 * m_pageLine);
    m_body = QRect(box.left(), m_header.bottom() + 1, box.width(), m_footer.top() - m_header.bottom() - 1);

    // For example 600 dpi over a 96 dpi screen gives 6.25, so a column 100 pixels wide takes (100
    // + 8) * 6.25 = 675 dots.
    m_scale = double(dpiX) / std::max(1, m_table.screenDpi);
    m_widths.assign(m_table.columns.size(), 0);
    int others = 0;
    for (size_t c = 1; c < m_table.columns.size(); ++c) {
        m_widths[c] = int(std::lround((m_table.columns[c].screenWidth + kColumnSlack) * m_scale));
        others += m_widths[c];
    }
    if (!m_widths.empty()) {
        // The first column may shrink to half its own width before the layout gives up on fitting.
        // With a body of 4000 and an own width of 675, others of 3600 leave it 400; others of 3700
        // would leave 300, less than 337, so it stays at 675 and the right edge cuts the last
        // columns.
        const int own = int(std::lround((m_table.columns[0].screenWidth + kColumnSlack) * m_scale));
        // The first column takes the rest; with too many columns it keeps its own width and the
        // columns on the right are cut at the edge.
        m_widths[0] = others + own / 2 <= m_body.width() ? m_body.width() - others : own;
    }
    m_pagination = Paginate(m_body.height(), m_bodyLine, int(m_table.rows.size()));
}

// The left edge is the sum of the widths before the column, and the right edge stops at the
// body's. A column beyond that edge yields a width of zero or less, which DrawPage takes as the
// sign to skip it. The column must be a valid index into m_widths.
QRect CListCtrlPrint::CellRect(int column, int lineTop, int lineHeight) const {
    int x = m_body.left();
    for (int c = 0; c < column; ++c)
        x += m_widths[size_t(c)];
    const int pad = int(std::lround(kCellPad * m_scale));
    const int right = std::min(x + m_widths[size_t(column)], m_body.right() + 1);
    return QRect(QPoint(x + pad, lineTop), QPoint(right - 1 - pad, lineTop + lineHeight - 1));
}

void CListCtrlPrint::DrawPage(QPainter& p, int page) const {
    if (page < 1 || page > m_pagination.pages)
        return;
    p.save();
    p.setPen(Qt::black);

    // Title, with its bar 1.5 lines below the header's top.
    const int barTop = m_header.top() + m_titleLine * 3 / 2;
    p.setFont(m_titleFont);
    const QRect titleRect(m_header.left(), m_header.top(), m_header.width(), barTop - m_header.top());
    p.drawText(
        titleRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
        QFontMetrics(m_titleFont, p.device()).elidedText(m_table.title, Qt::ElideMiddle, titleRect.width()));
    p.fillRect(QRect(m_header.left(), barTop, m_header.width(), std::max(1, int(kTitleBar * m_unitY))),
               Qt::black);

    // Column headers on the body's first line, lifted a little; a rule between them and the rows.
    const int headerTop = m_body.top() - int(kHeaderLift * m_unitY);
    // The lifted headers begin above the body's top, so the clip reaches one title line higher;
    // the plain body rectangle would cut their upper part off.
    p.setClipRect(m_body.adjusted(0, -m_titleLine, 0, 0));
    p.setFont(m_headerFont);
    const QFontMetrics headerMetrics(m_headerFont, p.device());
    for (int c = 0; c < int(m_table.columns.size()); ++c) {
        const QRect cell = CellRect(c, headerTop, m_bodyLine);
        if (cell.width() <= 0)
            continue;
        const PrintColumn& col = m_table.columns[size_t(c)];
        p.drawText(cell, (col.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
                   headerMetrics.elidedText(col.header, Qt::ElideRight, cell.width()));
    }
    // This is the one line that Paginate takes off the body's height, so both must change
    // together.
    const int firstRow = m_body.top() + m_bodyLine;
    const int rule = std::max(1, int(kRule * m_unitY));
    p.setClipping(false);
    // The rule is centred in the gap that the lift opens. With a body top of 1000, lines of 80 and
    // a lift of 30, the headers end at 1050, the rows start at 1080, and a rule 5 thick starts at
    // 1065 - 2 = 1063.
    p.fillRect(QRect(m_body.left(), (headerTop + m_bodyLine + firstRow) / 2 - rule / 2, m_body.width(), rule),
               Qt::black);

    // The rows of this page.
    p.setClipRect(m_body);
    p.setFont(m_bodyFont);
    const QFontMetrics bodyMetrics(m_bodyFont, p.device());
    // At 12 rows per page, page 2 covers the indexes 12 to 23; the upper bound is exclusive and is
    // cut to the row count on the last page.
    const int from = (page - 1) * m_pagination.rowsPerPage;
    const int to = std::min(int(m_table.rows.size()), page * m_pagination.rowsPerPage);
    for (int r = from; r < to; ++r) {
        const QStringList& cells = m_table.rows[size_t(r)];
        const int top = firstRow + (r - from) * m_bodyLine;
        // A row with fewer texts than there are columns leaves the remaining cells blank.
        for (int c = 0; c < int(m_table.columns.size()) && c < cells.size(); ++c) {
            const QRect cell = CellRect(c, top, m_bodyLine);
            if (cell.width() <= 0)
                continue;
            p.drawText(cell,
                       (m_table.columns[size_t(c)].alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter |
                           Qt::TextSingleLine,
                       bodyMetrics.elidedText(cells.at(c), Qt::ElideRight, cell.width()));
        }
    }
    p.setClipping(false);

    // Footer: a rule half a line below its top; under it the program's name at the left and the
    // page number at the right.
    const int footerRule = m_footer.top() + m_pageLine / 2;
    p.fillRect(QRect(m_footer.left(), footerRule, m_footer.width(), rule), Qt::black);
    p.setFont(m_headerFont);
    p.drawText(QRect(QPoint(m_footer.left(), footerRule + rule), m_footer.bottomRight()),
               Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, m_table.footer);
    p.setFont(m_pageFont);
    p.drawText(m_footer, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
               QStringLiteral("페이지 %1 / %2").arg(page).arg(m_pagination.pages));
    p.restore();
}

bool CListCtrlPrint::Print(QPagedPaintDevice* device, int from, int to) {
    Prepare(device);
    if (m_pagination.pages == 0)
        return false;
    // The first page is settled before the last one because std::clamp needs its lower bound not
    // to exceed the upper. Of 5 pages, 0 and 0 print 1 to 5, 4 and 2 print page 4 alone, and a
    // start of 9 prints page 5.
    from = from <= 0 ? 1 : std::min(from, m_pagination.pages);
    to = to <= 0 ? m_pagination.pages : std::clamp(to, from, m_pagination.pages);
    QPainter painter;
    if (!painter.begin(device))
        return false;
    for (int page = from; page <= to; ++page) {
        // Beginning the painter already opens the first page, so a new one is asked for only
        // between two pages.
        if (page > from)
            device->newPage();
        DrawPage(painter, page);
    }
    return painter.end();
}
