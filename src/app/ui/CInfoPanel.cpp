/*
 * Paints the information panel and keeps its hyperlinks. SetContents and SetStyle store what is to
 * be shown and ask for a repaint; paintEvent then draws the band or the column from those members.
 * The links are real child widgets: RebuildLinks makes them from the option's link items, and
 * PlaceLinks stacks them and records in m_linksTop where the caption belongs, which PaintStandard
 * reads. A change that affects the links' room or the text mode must therefore go through
 * PlaceLinks before painting.
 */
#include "CInfoPanel.h"

#include "CMainFrame.h"
#include "app/CommandIds.h"
#include "navigation/ui/CLinkWnd.h"
#include "settings/COption.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTextLayout>

namespace {

// A colour blended with white by n: n/255 white and the rest the colour, channel by channel.
QColor BlendWhite(const QColor& c, int n) {
    // For n = 200 and a channel of 100: (255 * 200 + 100 * 55) / 255 = 221, rounded down. With n =
    // 0 the colour is unchanged, with n = 255 it is white.
    auto mix = [n](int v) { return (255 * n + v * (255 - n)) / 255; };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

// Draws text word-wrapped into rect; the last line that fits ends with an ellipsis when the
// text goes on. Returns the height used.
int DrawWrapped(QPainter& p, const QRect& rect, const QString& text, const QFont& font) {
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    int y = 0;
    QList<QTextLine> lines;
    // The whole text is broken into lines before anything is drawn, because the drawing loop must
    // know whether more lines follow the last one that fits.
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        line.setPosition(QPointF(0, y));
        y += fm.lineSpacing();
        lines.append(line);
    }
    layout.endLayout();
    p.setFont(font);
    int used = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QTextLine& line = lines[i];
        const int top = rect.top() + used;
        // bottom() is the last row inside the rectangle, hence the + 1. With top 7, bottom 57 and
        // a spacing of 20, the first line gives 47, not above 58, and the second 67, so the second
        // is the last. The first line is drawn even in a rectangle lower than one line.
        const bool lastFitting = top + 2 * fm.lineSpacing() > rect.bottom() + 1;
        if (lastFitting && i + 1 < lines.size()) {
            // Everything from this line on goes to elidedText, not just the line itself; otherwise
            // the line would fit its width and show no ellipsis.
            const QString rest = text.mid(line.textStart());
            p.drawText(QRect(rect.left(), top, rect.width(), fm.lineSpacing()),
                       Qt::AlignLeft | Qt::TextSingleLine, fm.elidedText(rest, Qt::ElideRight, rect.width()));
            used += fm.lineSpacing();
            break;
        }
        // The line already carries its y from the layout, so only the rectangle's corner is added;
        // adding used as well would count the offset twice.
        line.draw(&p, QPointF(rect.left(), rect.top()));
        used += fm.lineSpacing();
    }
    return used;
}

} // namespace

CInfoPanel::CInfoPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("InfoPanel"));
    // Qt does not clear the background for this widget, so both paint methods must fill the whole
    // rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Fonts derived from the menu font: normal, bold, and a 13-point bold title.
    m_normal = QApplication::font("QMenu");
    m_bold = m_normal;
    m_bold.setWeight(QFont::Bold);
    m_title = m_bold;
    m_title.setPointSize(13);
    connect(&COption::Current(), &COption::linksChanged, this, &CInfoPanel::RebuildLinks);
    connect(&COption::Current(), &COption::optionsApplied, this, &CInfoPanel::RebuildLinks);
    RebuildLinks();
}

// The links are made anew rather than updated, as each is built with its position and item. They
// exist only in standard style with the link option on. A new child of a visible parent stays
// hidden until PlaceLinks shows it.
void CInfoPanel::RebuildLinks() {
    for (CLinkWnd* w : m_links)
        delete w;
    m_links.clear();
    const CSetting& o = COption::Settings();
    if (m_style != Standard || !o.contentsLink)
        return;
    const QList<LinkItem>& items = COption::Current().Links();
    for (int i = 0; i < items.size(); ++i) {
        auto* w = new CLinkWnd(i, items[i], this);
        w->setFont([&] {
            QFont f = m_normal;
            f.setUnderline(true);
            return f;
        }());
        w->resize(w->sizeHint());
        // The position in the link list picks the command: the third link runs LinkItemFirst + 2.
        // The command ids must therefore stay consecutive and in the order of Links().
        connect(w, &CLinkWnd::clicked, this, [](int position) {
            if (CMainFrame* frame = CMainFrame::Instance())
                frame->ExecuteCommand(cmd::LinkItemFirst + position);
        });
        m_links.push_back(w);
    }
    PlaceLinks();
}

void CInfoPanel::PlaceLinks() {
    // From the foot of the column upwards, under their caption "연결 항목:"; those that do not fit
    // below the texts are left out. While items are selected the panel tells of them instead.
    const bool shown = m_texts.mode == infopanel::FolderMode;
    const int caption = QFontMetrics(m_bold).height() + 4;
    int y = height() - 8;
    m_linksTop = -1;
    // Walking from the last link to the first makes the list read downwards in its own order. As y
    // only falls, once one link does not fit the earlier ones do not either, and m_linksTop ends
    // as the top of the uppermost link shown. With height 400, links 16 high and a caption of 20,
    // the tops are 374, 356 and so on, shown while above 160.
    for (auto it = m_links.rbegin(); it != m_links.rend(); ++it) {
        CLinkWnd* w = *it;
        y -= w->height() + 2;
        w->setGeometry(10, y, std::min(w->sizeHint().width(), kStandardWidth - 20), w->height());
        const bool fits = shown && y - caption > 140;
        w->setVisible(fits);
        if (fits)
            m_linksTop = y;
    }
}

void CInfoPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceLinks();
}

void CInfoPanel::SetStyle(int style) {
    const int before = m_style;
    // An unknown value becomes None. The links are rebuilt only on a real change, since just the
    // standard style has them.
    m_style = style == Basic ? Basic : style == Standard ? Standard : None;
    if (before != m_style)
        RebuildLinks();
    update();
}

void CInfoPanel::SetContents(const infopanel::Texts& texts, const QIcon& icon) {
    m_texts = texts;
    m_icon = icon;
    // The new texts may change the mode, which decides whether the links are shown at all.
    PlaceLinks();
    update();
}

void CInfoPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_style == Basic)
        PaintBasic(p);
    else
        PaintStandard(p);
}

void CInfoPanel::PaintStandard(QPainter& p) {
    const QPalette& pal = palette();
    p.fillRect(rect(), Qt::white);
    const QColor face = pal.color(QPalette::Button);
    p.fillRect(QRect(0, 0, kStandardWidth, 60), BlendWhite(face, 200));
    // Covers the last two rows of the 60-pixel title block, so it has to be drawn after the
    // block's fill.
    p.fillRect(QRect(0, 58, kStandardWidth, 2), pal.color(QPalette::Dark));
    p.setPen(face);
    p.setBrush(Qt::white);
    p.drawRect(QRect(QPoint(9, 8), QPoint(53, 50)));
    m_icon.paint(&p, QRect(16, 14, 32, 32));
    p.setPen(pal.color(QPalette::WindowText));
    DrawWrapped(p, QRect(QPoint(62, 7), QPoint(197, 57)), m_texts.title, m_title);
    int y = 72;
    const QRect column(10, 0, kStandardWidth - 10, 0);
    // Stops at the foot of the panel. The first text is followed by a gap of 8 pixels, later ones
    // by 2, and the first is bold only when a single item is described.
    for (int i = 0; i < m_texts.lines.size() && y < height(); ++i) {
        const QFont& f = (i == 0 && m_texts.mode == infopanel::OneItem) ? m_bold : m_normal;
        y += DrawWrapped(p, QRect(column.left(), y, column.width(), height() - y), m_texts.lines[i], f);
        y += i == 0 ? 8 : 2;
    }
    if (m_linksTop >= 0) {
        p.setFont(m_bold);
        p.setPen(pal.color(QPalette::WindowText));
        const int h = QFontMetrics(m_bold).height();
        // The caption ends 4 pixels above the first link. Its height plus 4 is the room PlaceLinks
        // sets aside, so the two must change together.
        p.drawText(QRect(column.left(), m_linksTop - h - 4, column.width(), h),
                   Qt::AlignLeft | Qt::AlignVCenter, LinksCaption());
    }
}

QString CInfoPanel::LinksCaption() {
    return QStringLiteral("연결 항목:");
}

void CInfoPanel::PaintBasic(QPainter& p) {
    const QPalette& pal = palette();
    p.fillRect(rect(), BlendWhite(pal.color(QPalette::Button), 180));
    m_icon.paint(&p, QRect(5, 2, 32, 32));
    p.setPen(pal.color(QPalette::WindowText));
    p.setFont(m_bold);
    const QRect r(QPoint(42, -3), QPoint(499, 37));
    // The box is at most 458 pixels wide and stops 4 pixels short of the right edge: a panel of
    // 300 gives 300 - 42 - 4 = 254.
    const QRect box(r.left(), r.top(), std::min(r.width(), width() - r.left() - 4), r.height());
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(m_bold).elidedText(m_texts.title, Qt::ElideRight, box.width()));
}
