#include "CSaveStateInDialog.h"

#include "platform/Profile.h"
#include "settings/StoredRect.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Stored check-box values are the program's (1 checked, 2 indeterminate); Qt numbers them the other
// way round.
int StoredCheck(const QAbstractButton* box) {
    if (const auto* check = qobject_cast<const QCheckBox*>(box)) {
        switch (check->checkState()) {
        case Qt::Unchecked:
            return 0;
        case Qt::PartiallyChecked:
            return 2;
        case Qt::Checked:
            return 1;
        }
    }
    return box->isChecked() ? 1 : 0;
}

void RestoreCheck(QAbstractButton* box, int stored) {
    if (auto* check = qobject_cast<QCheckBox*>(box); check && stored == 2 && check->isTristate()) {
        check->setCheckState(Qt::PartiallyChecked);
        return;
    }
    box->setChecked(stored == 1);
}

// True when the rectangle shows at least partly on one of the screens there are now.
bool OnSomeScreen(const QRect& r) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(r))
            return true;
    return false;
}

} // namespace

CSaveStateInDialog::CSaveStateInDialog(QWidget* dialog) : m_dialog(dialog) {}

QString CSaveStateInDialog::Section(const QString& dialogName) {
    return QStringLiteral("Settings\\") + dialogName;
}

void CSaveStateInDialog::AttachList(QHeaderView* header) {
    m_header = header;
}

void CSaveStateInDialog::AddEdit(QLineEdit* edit) {
    m_edits.emplace_back(edit);
}

void CSaveStateInDialog::AddComboSelection(QComboBox* combo) {
    m_selections.emplace_back(combo);
}

void CSaveStateInDialog::AddComboList(QComboBox* combo) {
    m_lists.emplace_back(combo);
}

void CSaveStateInDialog::AddCheckBox(QAbstractButton* box) {
    m_checks.emplace_back(box);
}

void CSaveStateInDialog::AddValue(const QString& name, int value) {
    m_values.emplace_back(name, value);
}

void CSaveStateInDialog::SetValue(const QString& name, int value) {
    for (auto& [n, v] : m_values) {
        if (n == name) {
            v = value;
            return;
        }
    }
    AddValue(name, value);
}

bool CSaveStateInDialog::GetValue(const QString& name, int* out) const {
    for (const auto& [n, v] : m_values) {
        if (n == name) {
            if (v == -1)
                return false;
            if (out)
                *out = v;
            return true;
        }
    }
    return false;
}

void CSaveStateInDialog::Restore(const QString& dialogName) {
    const Profile& profile = Profile::Instance();
    const QString section = Section(dialogName);
    // 1. Where the dialog was and how big, unless that place is on no screen now.
    // Numbers beyond any screen are damage and are not used (nor summed into an overflow).
    int v[4];
    if (m_dialog && storedrect::ParseFour(profile.GetString(section, QStringLiteral("Position")), v) &&
        v[0] != -1 && v[1] != -1 && v[2] > 0 && v[3] > 0) {
        if (OnSomeScreen(QRect(v[0], v[1], v[2], v[3])))
            m_dialog->move(v[0], v[1]);
        // Never larger than the largest screen there is (a damaged or foreign value).
        QSize most(v[2], v[3]);
        QSize largest(0, 0);
        for (const QScreen* screen : QGuiApplication::screens())
            largest = largest.expandedTo(screen->availableGeometry().size());
        if (!largest.isEmpty())
            most = most.boundedTo(largest);
        m_dialog->resize(most);
    }
    // 2. Column widths, up to the first one not stored.
    if (m_header) {
        for (int i = 0; i < m_header->count(); ++i) {
            const int w = profile.GetInt(section, QStringLiteral("Column%1").arg(i), -1);
            if (w < 0 || w > kMaxColumnWidth)
                break;
            m_header->resizeSection(i, w);
        }
    }
    // 3. Texts (an empty stored text leaves the field's own).
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        const QString text = profile.GetString(section, QStringLiteral("Edit%1").arg(i));
        if (m_edits[i] && !text.isEmpty())
            m_edits[i]->setText(text);
    }
    // 4. Chosen entries, up to the first one not stored.
    for (std::size_t i = 0; i < m_selections.size(); ++i) {
        const int index = profile.GetInt(section, QStringLiteral("ComboBox%1").arg(i), -1);
        if (index < 0)
            break;
        if (m_selections[i] && index < m_selections[i]->count())
            m_selections[i]->setCurrentIndex(index);
    }
    // 5. Lists of entries and their texts.
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        QComboBox* combo = m_lists[i];
        if (!combo)
            continue;
        for (int j = 0; j < kComboEntries; ++j) {
            const QString entry =
                profile.GetString(section, QStringLiteral("ComboBoxList%1_%2").arg(i).arg(j));
            if (!entry.isEmpty())
                combo->addItem(entry);
        }
        const QString text = profile.GetString(section, QStringLiteral("ComboBoxList%1").arg(i));
        if (combo->isEditable())
            combo->setEditText(text);
        else if (const int at = combo->findText(text); at >= 0)
            combo->setCurrentIndex(at);
    }
    // 6. Check marks, up to the first one not stored.
    for (std::size_t i = 0; i < m_checks.size(); ++i) {
        const int state = profile.GetInt(section, QStringLiteral("CheckBox%1").arg(i), -1);
        if (state < 0)
            break;
        if (m_checks[i])
            RestoreCheck(m_checks[i], state);
    }
    // 7. Named values.
    for (auto& [name, value] : m_values)
        value = profile.GetInt(section, name, -1);
}

void CSaveStateInDialog::Save(const QString& dialogName) {
    Profile& profile = Profile::Instance();
    const QString section = Section(dialogName);
    if (m_dialog) {
        const QPoint at = m_dialog->pos();
        const QSize size = m_dialog->size();
        profile.SetString(
            section, QStringLiteral("Position"),
            QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(size.width()).arg(size.height()));
    }
    if (m_header)
        for (int i = 0; i < m_header->count(); ++i)
            profile.SetInt(section, QStringLiteral("Column%1").arg(i), m_header->sectionSize(i));
    for (std::size_t i = 0; i < m_edits.size(); ++i)
        if (m_edits[i])
            profile.SetString(section, QStringLiteral("Edit%1").arg(i), m_edits[i]->text());
    for (std::size_t i = 0; i < m_selections.size(); ++i)
        if (m_selections[i])
            profile.SetInt(section, QStringLiteral("ComboBox%1").arg(i), m_selections[i]->currentIndex());
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        QComboBox* combo = m_lists[i];
        if (!combo)
            continue;
        const int n = std::min(combo->count(), kComboEntries);
        for (int j = 0; j < kComboEntries; ++j) {
            const QString key = QStringLiteral("ComboBoxList%1_%2").arg(i).arg(j);
            if (j < n)
                profile.SetString(section, key, combo->itemText(j));
            else
                profile.Remove(section, key); // a shorter list than last time leaves no old entries
        }
        profile.SetString(section, QStringLiteral("ComboBoxList%1").arg(i), combo->currentText());
    }
    for (std::size_t i = 0; i < m_checks.size(); ++i)
        if (m_checks[i])
            profile.SetInt(section, QStringLiteral("CheckBox%1").arg(i), StoredCheck(m_checks[i]));
    for (const auto& [name, value] : m_values)
        profile.SetInt(section, name, value);
    profile.Sync();
}
