/*
 * Lays a folder's path out as text plus components, paints it on one line and turns mouse
 * positions back into folders. SetLocation stores the folder and rebuilds the layout, which
 * painting, hit testing and the menus then read. Mouse handlers map x to a component index through
 * ComponentAtX; painting underlines up to the hovered one. Clicks and menu choices only emit
 * locationChosen, so the bar shows a new folder once SetLocation is called.
 */
#include "CPathBar.h"

#include "foldertree/FolderNodes.h"
#include "navigation/CNavigationHistory.h"
#include "navigation/LinkItems.h"
#include "platform/PathCodec.h"
#include "settings/COption.h"
#include "settings/CustomFont.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {
// Left and right inset in pixels. Painting, ComponentAtX and ComponentRect must share it, or hits
// drift away from the drawn text.
constexpr int kMargin = 5;
}

CPathBar::CPathBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PathBar"));
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // underline nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_realPath = COption::Settings().pathBarRealPath != 0;
    ApplyFont();
}

void CPathBar::ApplyFont() {
    const CSetting& o = COption::Settings();
    QFont f = QApplication::font("QMenu");
    if (o.customFont && !o.customFontName.isEmpty())
        f = CustomFont::Read(o.customFontName).ToFont();
    setFont(f);
    m_underlined = f;
    m_underlined.setUnderline(true);
    // Both size hints derive their height from the font, so the layout has to ask for them again.
    updateGeometry();
}

void CPathBar::changeEvent(QEvent* event) {
    // The setFont call in ApplyFont raises FontChange, which is not handled here, so this does not
    // loop.
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::StyleChange)
        ApplyFont();
    QWidget::changeEvent(event);
}

void CPathBar::SetRealPath(bool on) {
    m_realPath = on;
    // Rebuilds the layout for the same folder in the other form.
    SetLocation(m_folder);
}

void CPathBar::SetLocation(const ns::ItemIdList& folder) {
    m_folder = folder;
    m_layout = pathbar::Build(folder, m_realPath);
    // The index belonged to the previous layout and could point at a different component in the
    // new one.
    m_hover = -1;
    setToolTip(m_layout.text);
    update();
}

QSize CPathBar::sizeHint() const {
    return {200, fontMetrics().height() + 6};
}

// Much narrower than sizeHint, so a pane can shrink the bar; paintEvent then elides the text.
QSize CPathBar::minimumSizeHint() const {
    return {20, fontMetrics().height() + 6};
}

// Measures the text from its start up to each component's end and takes the first end beyond x. If
// a component ends at 40 pixels and its separator at 46, x = 47 gives local 42: past the name but
// within the separator, so that component is returned with onSeparator set.
int CPathBar::ComponentAtX(int x, bool* onSeparator) const {
    if (onSeparator)
        *onSeparator = false;
    const QFontMetrics fm(font());
    const int local = x - kMargin;
    if (local < 0 || local > width() - 2 * kMargin)
        return -1;
    for (size_t i = 0; i < m_layout.components.size(); ++i) {
        const pathbar::Component& c = m_layout.components[i];
        const int end = fm.horizontalAdvance(m_layout.text.left(c.offset + c.length));
        if (local < end)
            return int(i);
        // A negative separator means that none follows this component.
        if (c.separator >= 0 &&
            local < fm.horizontalAdvance(m_layout.text.left(c.separator + c.separatorLength))) {
            if (onSeparator)
                *onSeparator = true;
            return int(i);
        }
    }
    return -1;
}

QRect CPathBar::ComponentRect(int component) const {
    if (component < 0 || component >= int(m_layout.components.size()))
        return {};
    const QFontMetrics fm(font());
    const pathbar::Component& c = m_layout.components[size_t(component)];
    const int x0 = kMargin + fm.horizontalAdvance(m_layout.text.left(c.offset));
    const int x1 = kMargin + fm.horizontalAdvance(m_layout.text.left(c.offset + c.length));
    // At least one pixel wide, even for a component whose text has no width.
    return QRect(x0, 0, std::max(1, x1 - x0), height());
}

void CPathBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette pal = palette();
    const QColor base = pal.color(QPalette::Base), face = pal.color(QPalette::Window);
    // Blends the two palette colours with weights 150 and 105, which add up to 255. With base 255
    // and face 240 a channel becomes 63450 / 255 = 248.
    const QColor bg((base.red() * 150 + face.red() * 105) / 255,
                    (base.green() * 150 + face.green() * 105) / 255,
                    (base.blue() * 150 + face.blue() * 105) / 255);
    p.fillRect(rect(), bg);
    const QRect textRect = rect().adjusted(kMargin, 0, -kMargin, 0);
    const QString shown = fontMetrics().elidedText(m_layout.text, Qt::ElideRight, textRect.width());
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    if (m_hover >= 0 && m_hover < int(m_layout.components.size())) {
        const pathbar::Component& c = m_layout.components[size_t(m_hover)];
        // Over a separator the underline includes it, which shows that a click there acts
        // differently from one on the name.
        const qsizetype length = m_hoverSeparator ? c.separator + c.separatorLength : c.offset + c.length;
        const QString prefix = QFontMetrics(m_underlined)
                                   .elidedText(m_layout.text.left(length), Qt::ElideRight, textRect.width());
        // Erases the plain text under the prefix first; otherwise the highlighted text would be
        // drawn on top of it and both would show at the glyph edges.
        p.fillRect(QRect(textRect.topLeft(),
                         QSize(QFontMetrics(m_underlined).horizontalAdvance(prefix) + 1, textRect.height())),
                   bg);
        p.setFont(m_underlined);
        p.setPen(pal.color(QPalette::Highlight));
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, prefix);
    }
}

void CPathBar::mouseMoveEvent(QMouseEvent* event) {
    bool sep = false;
    const int hit = ComponentAtX(int(event->position().x()), &sep);
    // Repaints only when the component or the separator state changes, not on every pixel of
    // movement.
    if (hit != m_hover || sep != m_hoverSeparator) {
        m_hover = hit;
        m_hoverSeparator = sep;
        setCursor(hit >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void CPathBar::leaveEvent(QEvent*) {
    m_hover = -1;
    m_hoverSeparator = false;
    unsetCursor();
    update();
}

void CPathBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    bool sep = false;
    m_pressed = ComponentAtX(int(event->position().x()), &sep);
    if (m_pressed >= 0 && sep) {
        const int component = m_pressed;
        // Cleared before the menu opens, because its exec runs a nested event loop; a later
        // release then finds no pressed component and opens nothing.
        m_pressed = -1;
        PopupSubFolders(component, mapToGlobal(QPoint(ComponentRect(component).right(), height())));
    }
}

void CPathBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    bool sep = false;
    const int hit = ComponentAtX(int(event->position().x()), &sep);
    const int pressed = m_pressed;
    m_pressed = -1;
    // A click counts only if press and release hit the same component's name, so dragging off it
    // cancels.
    if (hit < 0 || hit != pressed || sep)
        return;
    emit locationChosen(m_layout.components[size_t(hit)].target);
}

// An index out of range or a non-zero listing result gives an empty list.
QList<QPair<QString, ns::ItemIdList>> CPathBar::SubFolderEntries(int component) const {
    QList<QPair<QString, ns::ItemIdList>> out;
    if (component < 0 || component >= int(m_layout.components.size()))
        return out;
    std::vector<foldertree::Node> nodes;
    // "Hidden" 0 shows hidden folders.
    if (foldertree::ListSubFoldersWithin(m_layout.components[size_t(component)].target,
                                         COption::Settings().hidden == 0, nodes, foldertree::kListWait) != 0)
        return out;
    for (const foldertree::Node& n : nodes)
        out.append({PathCodec::DisplayForm(n.name), n.id});
    return out;
}

void CPathBar::PopupSubFolders(int component, const QPoint& globalPos) {
    QMenu menu(this);
    const auto entries = SubFolderEntries(component);
    // The sub-folder that the path continues into, ticked in the menu below. After the last
    // component there is none, so the list stays empty.
    const ns::ItemIdList next = component + 1 < int(m_layout.components.size())
                                    ? m_layout.components[size_t(component) + 1].target
                                    : ns::ItemIdList();
    QIcon folder = QIcon::fromTheme(QStringLiteral("folder"));
    if (folder.isNull())
        folder = style()->standardIcon(QStyle::SP_DirIcon);
    for (const auto& [name, id] : entries) {
        // QMenu reads a single ampersand as a mnemonic mark, so "R&D" is passed as "R&&D" to show
        // as written. The name is copied because replace changes the string in place.
        QAction* a = menu.addAction(folder, QString(name).replace(u'&', QLatin1String("&&")));
        a->setCheckable(id == next);
        a->setChecked(id == next);
        const ns::ItemIdList target = id;
        connect(a, &QAction::triggered, this, [this, target] { emit locationChosen(target); });
    }
    // A disabled entry tells the user that there is nothing to choose.
    if (entries.isEmpty())
        menu.addAction(QStringLiteral("(하위 폴더 없음)"))->setEnabled(false);
    menu.exec(globalPos);
}

// The ancestors come from the bar's current folder, so the menu is the same wherever on the bar it
// is opened.
void CPathBar::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QIcon folder = QIcon::fromTheme(QStringLiteral("folder"));
    if (folder.isNull())
        folder = style()->standardIcon(QStyle::SP_DirIcon);
    for (const ns::ItemIdList& id : CNavigationHistory::UpMenu(m_folder)) {
        QAction* a = menu.addAction(
            folder, PathCodec::DisplayForm(links::DisplayNameOf(id)).replace(u'&', QLatin1String("&&")));
        connect(a, &QAction::triggered, this, [this, id] { emit locationChosen(id); });
    }
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}
