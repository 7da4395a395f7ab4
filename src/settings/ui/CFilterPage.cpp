/*
 * Builds a settings page that chooses how extension groups colour rows and lists those groups
 * read-only. One number in the settings, 0 for off, 1 for text and 2 for background, is spread
 * over a check box and two radio buttons, so LoadExtra and StoreExtra translate it by hand. The
 * groups come from a list owned elsewhere and held by reference, and each load rebuilds the tree
 * from it. GroupColor reads the colour out of a group's value to tint its name.
 */
#include "CFilterPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int TextColor = 1;       // "Extension Color": colour the text
constexpr int BackgroundColor = 2; // colour the text background
// Limits the rows shown over all sections together, and is also the number in the note under the
// list.
constexpr int MaxGroups = 20;

// An extension group's value: "extensions|r,g,b|icon" or "extensions|#rrggbb|icon".
QColor GroupColor(const QString& value) {
    // For "txt,log|255,0,0|x" the second part is "255,0,0", giving red. An invalid QColor is
    // returned for anything malformed, which callers test with isValid.
    const QStringList parts = value.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return {};
    const QString color = parts[1].trimmed();
    // Seven characters means # and six digits; the check is needed because QColor itself also
    // accepts other lengths, such as "#f00".
    if (color.startsWith(QLatin1Char('#')))
        return color.size() == 7 ? QColor(color) : QColor();
    const QStringList rgb = color.split(QLatin1Char(','));
    if (rgb.size() != 3)
        return {};
    int c[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Spaces around a number are allowed, but text, an empty piece or a value such as 256
        // rejects the whole colour.
        c[i] = rgb[i].trimmed().toInt(&ok);
        if (!ok || c[i] < 0 || c[i] > 255)
            return {};
    }
    return QColor(c[0], c[1], c[2]);
}
} // namespace

CFilterPage::CFilterPage(const QList<IniSectionData>& filters, QWidget* parent)
    : COptionPage(2, parent), m_filters(filters) {
    m_useColor = new QCheckBox(QStringLiteral("필터링에 따른 색 사용(&C):"), this);
    m_useColor->setObjectName(QStringLiteral("Extension Color"));
    m_textColor = new QRadioButton(QStringLiteral("글자색(&T)"), this);
    m_textColor->setObjectName(QStringLiteral("Extension Color=1"));
    m_backColor = new QRadioButton(QStringLiteral("배경색(&B)"), this);
    m_backColor->setObjectName(QStringLiteral("Extension Color=2"));
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(m_textColor, TextColor);
    kinds->addButton(m_backColor, BackgroundColor);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("filterList"));
    m_list->setHeaderLabels({QStringLiteral("이름"), QStringLiteral("확장자")});
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 130);

    QBoxLayout* page = PageLayout();
    auto* color = new QHBoxLayout(AddGroup(page, QStringLiteral("색")));
    color->addWidget(m_useColor);
    color->addWidget(m_textColor);
    color->addWidget(m_backColor);
    color->addStretch();

    auto* groups = new QVBoxLayout(AddGroup(page, QStringLiteral("필터 목록")));
    groups->addWidget(m_list, 1);
    auto* note = new QLabel(QStringLiteral("제한 개수: %1개").arg(MaxGroups));
    auto* readOnly = new QLabel(QStringLiteral("필터의 추가, 수정, 삭제는 아직 지원하지 않습니다."));
    readOnly->setWordWrap(true);
    readOnly->setEnabled(false);
    groups->addWidget(note);
    groups->addWidget(readOnly);
    // Gives the list's group box the spare height, so this page needs no trailing stretch.
    page->setStretch(page->indexOf(groups->parentWidget()), 1);

    WatchControls();
}

void CFilterPage::FillList() {
    // Loading can happen repeatedly, so old rows are removed first or each load would append the
    // groups again.
    m_list->clear();
    for (const IniSectionData& section : m_filters) {
        for (int i = 0; i < section.keys.size() && m_list->topLevelItemCount() < MaxGroups; ++i) {
            // A key without a matching value still gets a row, with an empty extension column and
            // the default colour.
            const QString value = i < section.values.size() ? section.values[i] : QString();
            // Passing the tree as parent appends the item and gives the tree ownership, which also
            // advances the count tested by the loop.
            auto* item =
                new QTreeWidgetItem(m_list, {section.keys[i], value.section(QLatin1Char('|'), 0, 0)});
            const QColor color = GroupColor(value);
            if (color.isValid())
                item->setForeground(0, color);
        }
    }
}

void CFilterPage::LoadExtra(const CSetting& setting) {
    FillList();
    // Any non-zero number switches colouring on, and anything but 2 selects the text button. A
    // radio button is therefore chosen even at 0, ready for when the check box is ticked.
    m_useColor->setChecked(setting.extensionColor != 0);
    (setting.extensionColor == BackgroundColor ? m_backColor : m_textColor)->setChecked(true);
}

void CFilterPage::StoreExtra(CSetting& setting) {
    // The check box is tested first: when it is off, 0 is stored whichever radio button is
    // selected, so that selection does not survive a reload.
    setting.extensionColor = !m_useColor->isChecked()   ? 0
                             : m_backColor->isChecked() ? BackgroundColor
                                                        : TextColor;
}

void CFilterPage::UpdateEnabled() {
    m_textColor->setEnabled(m_useColor->isChecked());
    m_backColor->setEnabled(m_useColor->isChecked());
}
