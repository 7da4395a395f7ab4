#pragma once

#include <QPointer>
#include <QString>

#include <utility>
#include <vector>

class QAbstractButton;
class QComboBox;
class QHeaderView;
class QLineEdit;
class QWidget;

// Keeps a tool dialog's state in the profile, so that it reopens as the user left it: its position
// and size, the column widths of one list, and the values of the controls registered with it, under
// the section "Settings\" + the dialog's name ("Settings\Rename\Rename1" is a group nested in
// "Settings\Rename"). Controls are numbered per kind in the order they are registered ("Edit0",
// "CheckBox2", ...); restoring a kind stops at its first missing value, so a control added in a
// later version keeps its initial state, and so do those registered after it.
//
// Stored values keep the program's old meanings: check boxes 0 unchecked, 1 checked, 2
// indeterminate. A control destroyed meanwhile is skipped both ways. Never register a password.
// Lives as long as its dialog; UI thread only.
class CSaveStateInDialog {
public:
    explicit CSaveStateInDialog(QWidget* dialog);

    // The list whose column widths are kept ("Column%d").
    void AttachList(QHeaderView* header);
    void AddEdit(QLineEdit* edit);            // "Edit%d": its text
    void AddComboSelection(QComboBox* combo); // "ComboBox%d": the index chosen, -1 for none
    void AddComboList(QComboBox* combo); // "ComboBoxList%d_%d" (20 entries) and "ComboBoxList%d" (its text)
    void AddCheckBox(QAbstractButton* box); // "CheckBox%d": 0, 1 or 2
    // A named integer; GetValue gives the restored value (false when there was none: -1).
    void AddValue(const QString& name, int value);
    bool GetValue(const QString& name, int* out) const;
    // Changes a named value before Save (registers it when new).
    void SetValue(const QString& name, int value);

    void Restore(const QString& dialogName);
    void Save(const QString& dialogName);

    static constexpr int kComboEntries = 20;
    // A stored column width beyond this is not one a dialog wrote: restoring stops there.
    static constexpr int kMaxColumnWidth = 10000;
    // The profile section of a dialog: "Settings\" + name.
    static QString Section(const QString& dialogName);

private:
    QPointer<QWidget> m_dialog;
    QPointer<QHeaderView> m_header;
    std::vector<QPointer<QLineEdit>> m_edits;
    std::vector<QPointer<QComboBox>> m_selections;
    std::vector<QPointer<QComboBox>> m_lists;
    std::vector<QPointer<QAbstractButton>> m_checks;
    std::vector<std::pair<QString, int>> m_values;
};
