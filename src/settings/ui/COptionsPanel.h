#pragma once

#include <QTreeWidget>

#include <functional>

// A tree of options: bold group headings with check boxes and radio buttons below them. Radio
// buttons with the same radio-group number form one exclusive choice (at most one checked; the
// user cannot uncheck the chosen one). An item can hold dependent items below it; disabled items
// are greyed and cannot be toggled. UI thread; items are owned by the tree.
class COptionsPanel : public QTreeWidget {
    Q_OBJECT
public:
    explicit COptionsPanel(QWidget* parent = nullptr);

    QTreeWidgetItem* AddGroup(const QString& text);
    QTreeWidgetItem* AddCheck(QTreeWidgetItem* parent, const QString& text);
    QTreeWidgetItem* AddRadio(QTreeWidgetItem* parent, const QString& text, int radioGroup);

    static bool IsRadio(const QTreeWidgetItem* item);
    static bool IsChecked(const QTreeWidgetItem* item);
    // Checking a radio button unchecks the others of its group. Emits optionToggled on change.
    void SetChecked(QTreeWidgetItem* item, bool checked);
    static bool IsItemEnabled(const QTreeWidgetItem* item);
    void SetItemEnabled(QTreeWidgetItem* item, bool enabled);

signals:
    // After the user or SetChecked changed an item's check state.
    void optionToggled(QTreeWidgetItem* item, bool checked);

private:
    QTreeWidgetItem* AddOption(QTreeWidgetItem* parent, const QString& text, int radioGroup);
    void OnItemChanged(QTreeWidgetItem* item, int column);
    void ForEachItem(const std::function<void(QTreeWidgetItem*)>& visit) const;

    bool m_updating = false;     // item changes made here, not by the user
    bool m_programmatic = false; // inside SetChecked
};
