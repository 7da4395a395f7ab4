#pragma once

#include "app/AccelTable.h"

#include <QDialog>
#include <QLineEdit>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QMenuBar;
class QPushButton;

// The key field of "단축키 설정": shows the combination last typed into it ("Ctrl + Shift + 5")
// instead of text. Tab and Shift+Tab still move the focus.
class CKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CKeyEdit(QWidget* parent = nullptr);
    std::optional<AccelEntry> Entry() const { return m_entry; }
    void Clear();

signals:
    void keyChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<AccelEntry> m_entry;
};

// "단축키 설정": edits a copy of the shortcut table. The categories are the menus of the menu bar
// it is given, the commands every entry of a menu with a command id (QAction::data), its prompt
// the entry's status tip. On OK the caller takes Entries(). UI thread.
class CAccelTableDlg : public QDialog {
    Q_OBJECT
public:
    CAccelTableDlg(const std::vector<AccelEntry>& table, const QMenuBar* menus, QWidget* parent = nullptr);

    const std::vector<AccelEntry>& Entries() const { return m_entries; }

    // A menu label as the dialog shows it: cut at its last "(" (the mnemonic goes away).
    static QString CutLabel(const QString& label);

    // Tests: choose the command (in whichever category holds it); false when it is not listed.
    bool SelectCommand(int id);

private:
    struct Command {
        int id;
        QString text; // "submenu >> command"
        QString path; // "menu >> submenu >> command"
        QString prompt;
    };
    struct Category {
        QString name;
        std::vector<Command> commands;
    };

    void FillCommands();
    void ShowKeys();
    void ShowAssigned();
    void Assign();
    void Remove();
    void ResetAll();
    int CurrentCommand() const;
    const Command* FindCommand(int id) const;

    std::vector<AccelEntry> m_entries;
    std::vector<Category> m_categories;
    QComboBox* m_category = nullptr;
    QListWidget* m_commands = nullptr;
    QListWidget* m_keys = nullptr;
    QLabel* m_description = nullptr;
    QPushButton* m_remove = nullptr;
    CKeyEdit* m_keyEdit = nullptr;
    QPushButton* m_assign = nullptr;
    QLabel* m_assigned = nullptr;
    QLabel* m_full = nullptr;
};
