/*
 * Common machinery for option pages that edit a CSetting record. Each Bind function creates a
 * control and appends a pair of closures that copy one field into the control and back. Load and
 * Store run those pairs, then the subclass hooks LoadExtra and StoreExtra. WatchControls routes
 * user changes to OnControlChanged, which raises the dirty flag and calls UpdateEnabled. A
 * subclass constructor therefore creates its controls first and calls WatchControls last.
 */
#include "COptionPage.h"

#include "CColorButton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Width of one indentation step of a sub-option: about the width of a check box indicator
// plus its spacing, so the sub-option's text lines up with its parent's text.
constexpr int IndentStep = 22;
} // namespace

COptionPage::COptionPage(int group, QWidget* parent)
    : QWidget(parent), m_group(group), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void COptionPage::Load(const CSetting& setting) {
    // Filling the controls fires the same change signals as the user does. While this flag is set,
    // MarkDirty ignores them and OnControlChanged does not call UpdateEnabled on a half-filled
    // page.
    m_loading = true;
    for (const Binding& binding : std::as_const(m_bindings))
        binding.load(setting);
    LoadExtra(setting);
    m_loading = false;
    // Runs once here, after the flag is down, because the calls during filling were skipped and
    // the enabled states depend on several controls together.
    UpdateEnabled();
    if (m_dirty) {
        m_dirty = false;
        emit dirtyChanged(false);
    }
}

// The bindings write first, so StoreExtra can override a field they have set. The dirty flag is
// cleared after both, because a spin box binding may rewrite its own text and so mark the page
// dirty during the store.
void COptionPage::Store(CSetting& setting) {
    for (const Binding& binding : std::as_const(m_bindings))
        binding.store(setting);
    StoreExtra(setting);
    if (m_dirty) {
        m_dirty = false;
        emit dirtyChanged(false);
    }
}

int COptionPage::BoundedValue(const QSpinBox* spin) {
    bool ok = false;
    // cleanText leaves out prefix and suffix. With a range of 50 to 300, a typed "7" gives 50, and
    // an empty text fails to parse and falls back to the last value the box accepted.
    const int typed = spin->cleanText().trimmed().toInt(&ok);
    return qBound(spin->minimum(), ok ? typed : spin->value(), spin->maximum());
}

void COptionPage::MarkDirty() {
    // The signal goes out on the step from clean to dirty, so further edits before the next Load
    // or Store are silent.
    if (m_loading || m_dirty)
        return;
    m_dirty = true;
    emit dirtyChanged(true);
}

void COptionPage::SetControlEnabled(QWidget* control, bool enabled) {
    control->setEnabled(enabled);
    // Labels are found by searching the page's descendants, so a label has to be in the page's
    // layout, and have its buddy set, before this can grey it.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->buddy() == control)
            label->setEnabled(enabled);
    }
}

void COptionPage::OnControlChanged() {
    MarkDirty();
    if (!m_loading)
        UpdateEnabled();
}

void COptionPage::WatchControls() {
    // The search sees just the controls that exist now; one created later would change without
    // marking the page dirty.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        // Plain push buttons are not checkable and change no option by being clicked, so they are
        // left out.
        if (button->isCheckable())
            connect(button, &QAbstractButton::toggled, this, &COptionPage::OnControlChanged);
    }
    for (QComboBox* combo : findChildren<QComboBox*>())
        connect(combo, &QComboBox::currentIndexChanged, this, &COptionPage::OnControlChanged);
    // Line edits include the editors of spin boxes: a spin box reports no change while its text
    // is an unfinished number (below the minimum), which is still a change of the page.
    for (QSpinBox* spin : findChildren<QSpinBox*>())
        connect(spin, &QSpinBox::valueChanged, this, &COptionPage::OnControlChanged);
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        if (qobject_cast<QComboBox*>(edit->parentWidget()))
            continue; // covered by the combo box
        // One spin box edit can reach the slot through both valueChanged and textChanged. That
        // does no harm: MarkDirty reports once, and UpdateEnabled is meant to work from the
        // current state.
        connect(edit, &QLineEdit::textChanged, this, &COptionPage::OnControlChanged);
    }
    for (CColorButton* button : findChildren<CColorButton*>())
        connect(button, &CColorButton::colorChanged, this, &COptionPage::OnControlChanged);
}

QCheckBox* COptionPage::BindCheck(const QString& label, const char* key, int CSetting::*field,
                                  bool inverted) {
    auto* box = new QCheckBox(label, this);
    box->setObjectName(QLatin1String(key));
    // The != inverted flips the meaning in both directions. With inverted set, a stored 0 shows a
    // ticked box, and a ticked box stores 0. Any nonzero value loads like 1 and is written back as
    // 1.
    m_bindings.append(
        {[box, field, inverted](const CSetting& s) { box->setChecked((s.*field != 0) != inverted); },
         [box, field, inverted](CSetting& s) { s.*field = box->isChecked() != inverted ? 1 : 0; }});
    return box;
}

QComboBox* COptionPage::BindCombo(const QStringList& items, const char* key, int CSetting::*field) {
    auto* combo = new QComboBox(this);
    combo->addItems(items);
    combo->setObjectName(QLatin1String(key));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_bindings.append({[combo, field](const CSetting& s) {
                           // A value outside the list shows as no selection. With three items a
                           // stored 7 gives index -1, and the store closure then leaves the 7 in
                           // the record.
                           combo->setCurrentIndex(s.*field >= 0 && s.*field < combo->count() ? s.*field : -1);
                       },
                       [combo, field](CSetting& s) {
                           if (combo->currentIndex() >= 0)
                               s.*field = combo->currentIndex();
                       }});
    return combo;
}

QSpinBox* COptionPage::BindSpin(int minimum, int maximum, const char* key, int CSetting::*field) {
    auto* spin = new QSpinBox(this);
    spin->setRange(minimum, maximum);
    spin->setObjectName(QLatin1String(key));
    // An out-of-range entry is pulled to the nearest bound, never silently reverted.
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // setValue clamps to the range, so a stored 20 in a 50 to 300 box appears as 50, and the next
    // Store writes 50.
    m_bindings.append({[spin, field](const CSetting& s) { spin->setValue(s.*field); },
                       [spin, field](CSetting& s) {
                           s.*field = BoundedValue(spin);
                           // Shows the number that was really stored, since the text may still
                           // hold an unfinished entry.
                           spin->setValue(s.*field);
                       }});
    return spin;
}

QLineEdit* COptionPage::BindText(const char* key, QString CSetting::*field, int maxLength) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(key));
    edit->setMaxLength(maxLength);
    m_bindings.append({[edit, field](const CSetting& s) { edit->setText(s.*field); },
                       [edit, field](CSetting& s) { s.*field = edit->text(); }});
    return edit;
}

CColorButton* COptionPage::BindColor(const QString& dialogTitle, const char* key, QColor CSetting::*field) {
    auto* button = new CColorButton(dialogTitle, this);
    button->setObjectName(QLatin1String(key));
    m_bindings.append({[button, field](const CSetting& s) { button->SetColor(s.*field); },
                       [button, field](CSetting& s) { s.*field = button->Color(); }});
    return button;
}

QButtonGroup* COptionPage::BindRadios(const QList<QPair<QString, int>>& buttons, const char* key,
                                      int CSetting::*field) {
    auto* group = new QButtonGroup(this);
    for (const auto& [label, value] : buttons) {
        auto* radio = new QRadioButton(label, this);
        radio->setObjectName(QStringLiteral("%1=%2").arg(QLatin1String(key)).arg(value));
        // The option value doubles as the button id. It must not be -1, which QButtonGroup uses
        // for "choose an id for me" and for "nothing checked".
        group->addButton(radio, value);
    }
    m_bindings.append({[group, field](const CSetting& s) {
                           if (QAbstractButton* button = group->button(s.*field)) {
                               button->setChecked(true);
                               return;
                           }
                           // No button for this value: show none chosen.
                           group->setExclusive(false);
                           // An exclusive group refuses to uncheck its chosen button, so
                           // exclusivity is off during this loop and restored after it.
                           for (QAbstractButton* b : group->buttons())
                               b->setChecked(false);
                           group->setExclusive(true);
                       },
                       [group, field](CSetting& s) {
                           if (group->checkedId() != -1)
                               s.*field = group->checkedId();
                       }});
    return group;
}

QGroupBox* COptionPage::AddGroup(QBoxLayout* layout, const QString& title) {
    // Created without a parent; adding it to the layout hands it to the widget that owns the
    // layout.
    auto* box = new QGroupBox(title);
    layout->addWidget(box);
    return box;
}

// The returned row has no parent until the caller adds it to another layout with addLayout.
QBoxLayout* COptionPage::Indented(QWidget* widget) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(IndentStep, 0, 0, 0);
    row->addWidget(widget);
    return row;
}
