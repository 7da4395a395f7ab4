#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// One column of a list as it is printed: its header text, its width on screen and its alignment.
struct PrintColumn {
    QString header;
    int screenWidth = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// What a list looks like when it is printed, taken from the list in its display order.
struct PrintTable {
    QString title;  // the folder
    QString footer; // the program's name
    std::vector<PrintColumn> columns;
    std::vector<QStringList> rows; // each row's cell texts, column by column
    QFont font;                    // the list's font (its face is replaced by the system's)
    int screenDpi = 96;            // of the screen the widths were measured on
};

// Lays a list out on pages and draws them: the folder as title with a bar under it, the column
// headers, the rows in the list's order (each cell's text cut with an ellipsis and aligned as its
// column), and a footer with the program's name and "페이지 %d / %d".
//
// Sizes are the device's dots; the margins and bars are given in dots of a 600 dpi printer and
// scaled to the device's resolution, so a page looks the same on a printer, in the preview and in
// a PDF file. Column widths are the screen's scaled by the device's resolution over the screen's;
// the first column takes what the others leave, and columns past the right edge are cut there.
// Draws through QPainter on any paint device (a printer, a PDF writer, a picture); owns no window.
// Plain class; the thread that paints.
class CListCtrlPrint {
public:
    explicit CListCtrlPrint(PrintTable table);

    struct Pagination {
        int rowsPerPage = 0;
        int pages = 0;
    };
    // Rows per page = (body height − one line, for the headers) ÷ line height; pages = ⌈rows ÷
    // rows per page⌉; no rows give no pages.
    static Pagination Paginate(int bodyHeight, int lineHeight, int rows);

    // Measures fonts and the page for device (its whole paintable area).
    void Prepare(QPaintDevice* device);
    int PageCount() const { return m_pagination.pages; }
    int RowsPerPage() const { return m_pagination.rowsPerPage; }
    // Draws page 1..PageCount() (after Prepare with the painter's device).
    void DrawPage(QPainter& painter, int page) const;
    // Prepares for device and prints pages from..to (1-based, clamped; 0 and 0 for all), a new page
    // between two. Returns false, painting nothing, when there is no page (an empty list).
    bool Print(QPagedPaintDevice* device, int from = 0, int to = 0);

    // The layout, for tests and the preview: the body's rectangle and a column's cell (x range)
    // as drawn, after Prepare.
    QRect BodyRect() const { return m_body; }
    QRect CellRect(int column, int lineTop, int lineHeight) const;
    int BodyLineHeight() const { return m_bodyLine; }

private:
    PrintTable m_table;
    QFont m_titleFont, m_pageFont, m_headerFont, m_bodyFont;
    int m_titleLine = 0, m_pageLine = 0, m_bodyLine = 0;
    QRect m_page, m_header, m_footer, m_body;
    double m_scale = 1;
    double m_unitX = 1, m_unitY = 1; // device dots per 600 dpi dot
    std::vector<int> m_widths;       // per column, device dots
    Pagination m_pagination;
};
