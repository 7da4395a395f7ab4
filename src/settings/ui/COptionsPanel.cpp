/*
 * A tree widget that behaves like a list of check boxes and radio buttons. Items carry two extra
 * data roles: a radio-group number, which also tells the drawing style to paint a radio indicator,
 * and the last reported check state. Check changes by the user or by SetChecked arrive in
 * OnItemChanged, which enforces the exclusive choice and then emits optionToggled. The m_updating
 * flag mutes that slot while the panel alters items itself, and m_programmatic tells it that
 * SetChecked is the source.
 */
#include "COptionsPanel.h"

#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include <functional>

namespace {

// Item data: the radio-group number of a radio button (absent for check boxes and groups).
constexpr int RadioGroupRole = Qt::UserRole + 1;
// Item data: the check state last reported, to tell check changes from other item changes.
constexpr int LastStateRole = Qt::UserRole + 2;

// Draws the check indicator of radio items as a radio button and no expand arrows; everything
// else as the base style.
class CRadioItemStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_IndicatorBranch)
            return; // every item stays expanded: no arrows
        if (element == PE_IndicatorItemViewItemCheck) {
            const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            if (item && item->index.data(RadioGroupRole).isValid()) {
                QStyleOptionButton radio;
                // The qualified call copies just the base part of the option, such as the
                // rectangle, state and palette, because the source is an item-view option and not
                // a button option.
                radio.QStyleOption::operator=(*option);
                // The old check bits are cleared first so that exactly one of On and Off is set
                // for the radio button.
                radio.state &= ~(State_On | State_Off | State_NoChange);
                radio.state |= item->checkState == Qt::Checked ? State_On : State_Off;
                QProxyStyle::drawPrimitive(PE_IndicatorRadioButton, &radio, painter, widget);
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// Rows a little taller than the text, so that check boxes and radio buttons do not touch.
class CRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Adds to the height the base delegate asks for: a hint of 18 pixels becomes 24.
        size.rheight() += 6;
        return size;
    }
};

} // namespace

COptionsPanel::COptionsPanel(QWidget* parent) : QTreeWidget(parent) {
    auto* style = new CRadioItemStyle;
    // setStyle does not take ownership, so the panel is made the parent and the style is deleted
    // with it.
    style->setParent(this);
    setStyle(style);
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    // This stops the user from folding items; setExpanded still works from code, and AddGroup and
    // AddOption rely on it.
    setItemsExpandable(false);
    setIndentation(22);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setItemDelegate(new CRowDelegate(this));
    connect(this, &QTreeWidget::itemChanged, this, &COptionsPanel::OnItemChanged);
}

QTreeWidgetItem* COptionsPanel::AddGroup(const QString& text) {
    auto* item = new QTreeWidgetItem(this, {text});
    QFont bold = font();
    bold.setBold(true);
    item->setFont(0, bold);
    // Leaves out the selectable and checkable flags, so a heading cannot be picked and
    // OnItemChanged ignores it from here on.
    item->setFlags(Qt::ItemIsEnabled);
    item->setExpanded(true);
    return item;
}

QTreeWidgetItem* COptionsPanel::AddCheck(QTreeWidgetItem* parent, const QString& text) {
    return AddOption(parent, text, -1);
}

QTreeWidgetItem* COptionsPanel::AddRadio(QTreeWidgetItem* parent, const QString& text, int radioGroup) {
    return AddOption(parent, text, radioGroup);
}

QTreeWidgetItem* COptionsPanel::AddOption(QTreeWidgetItem* parent, const QString& text, int radioGroup) {
    // Every setter below would raise itemChanged. The slot stays muted until the item has its
    // flags, its check state and a matching last state.
    m_updating = true;
    auto* item = new QTreeWidgetItem(parent, {text});
    // Check boxes pass -1 and get no role data at all, because IsRadio tests whether the data
    // exists and not its value.
    if (radioGroup >= 0)
        item->setData(0, RadioGroupRole, radioGroup);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, LastStateRole, false);
    parent->setExpanded(true);
    m_updating = false;
    return item;
}

bool COptionsPanel::IsRadio(const QTreeWidgetItem* item) {
    return item->data(0, RadioGroupRole).isValid();
}

bool COptionsPanel::IsChecked(const QTreeWidgetItem* item) {
    return item->checkState(0) == Qt::Checked;
}

bool COptionsPanel::IsItemEnabled(const QTreeWidgetItem* item) {
    return item->flags().testFlag(Qt::ItemIsEnabled);
}

void COptionsPanel::SetItemEnabled(QTreeWidgetItem* item, bool enabled) {
    // Changing flags raises itemChanged too, and enabling or disabling is not a toggle to report.
    m_updating = true;
    item->setFlags(enabled ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
    m_updating = false;
}

void COptionsPanel::SetChecked(QTreeWidgetItem* item, bool checked) {
    if (IsChecked(item) == checked)
        return;
    // OnItemChanged does the rest; only the user is kept from unchecking the chosen radio button.
    m_programmatic = true;
    // The slot runs inside this call, so the flag covers exactly this change. Code may thus
    // uncheck a chosen radio button and leave its group with none checked.
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    m_programmatic = false;
}

void COptionsPanel::ForEachItem(const std::function<void(QTreeWidgetItem*)>& visit) const {
    // Visits a parent before its children. The lambda is held in a std::function so that it can
    // call itself by name.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        visit(item);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        walk(topLevelItem(i));
}

void COptionsPanel::OnItemChanged(QTreeWidgetItem* item, int column) {
    if (m_updating || column != 0 || !item->flags().testFlag(Qt::ItemIsUserCheckable))
        return;
    const bool checked = IsChecked(item);
    // The role is unset on a heading that is still being built and then reads as false, which
    // matches its unchecked state.
    if (item->data(0, LastStateRole).toBool() == checked)
        return; // another kind of change (text, flags)
    const int group = IsRadio(item) ? item->data(0, RadioGroupRole).toInt() : -1;
    const auto sameGroup = [&](QTreeWidgetItem* i) {
        // Compares group numbers across the whole tree, so two radio buttons under different
        // headings exclude each other if they share a number.
        return i != item && IsRadio(i) && i->data(0, RadioGroupRole).toInt() == group;
    };
    QList<QTreeWidgetItem*> cleared;
    m_updating = true;
    // The user clicked the chosen radio button again. The tick is put back while the slot is
    // muted; the last state is still true, so nothing is reported.
    if (group >= 0 && !checked && !m_programmatic) {
        // The chosen radio button stays chosen until another one of its group is chosen.
        item->setCheckState(0, Qt::Checked);
        m_updating = false;
        return;
    }
    if (group >= 0 && checked) {
        ForEachItem([&](QTreeWidgetItem* i) {
            if (sameGroup(i) && IsChecked(i)) {
                // Without the mute, this change would re-enter the slot and be undone by the
                // branch above. The last state is therefore updated by hand.
                i->setCheckState(0, Qt::Unchecked);
                i->setData(0, LastStateRole, false);
                cleared.append(i);
            }
        });
    }
    item->setData(0, LastStateRole, checked);
    // Lifted before the signals so that a handler may call SetChecked and have it processed.
    // Moving the choice from A to B reports A as false and then B as true, and both items already
    // show their new state.
    m_updating = false;
    for (QTreeWidgetItem* i : std::as_const(cleared))
        emit optionToggled(i, false);
    emit optionToggled(item, checked);
}
