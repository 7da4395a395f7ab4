#pragma once

#include <QIcon>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;

// One command of the main window: everything menus, the tool bar, the key dispatcher and the
// shortcut editor need to know about it. run, enabled and checked reach the command's owner (the
// active list, the folder tree with the focus, the frame, or the application). A row without an
// enabled function is a command the program does not carry out yet: it is listed and stays
// disabled.
struct CommandRow {
    // Who carries the command out.
    enum class Owner { List, Pane, Frame, App };

    int id = 0;
    QString label;  // menu label with its mnemonic: "새로 고침(&R)"
    QString prompt; // the status-bar prompt
    Owner owner = Owner::Frame;
    bool checkable = false;
    QString toolTip;             // the tool-bar text; "" takes the label without its mnemonic
    std::function<QIcon()> icon; // the tool-bar picture (theme name with a bundled fallback)
    std::function<void()> run;
    std::function<bool()> enabled;
    std::function<bool()> checked;
};

// The main window's commands, one row per command id. Built once by the frame, on the UI thread.
class CCommandTable {
public:
    void Add(CommandRow row);
    const CommandRow* Find(int id) const;
    CommandRow* Edit(int id) { return const_cast<CommandRow*>(Find(id)); }
    const std::vector<CommandRow>& Rows() const { return m_rows; }

    bool IsEnabled(int id) const;
    bool IsChecked(int id) const;
    // Runs the command when it is enabled; false when it did not run.
    bool Run(int id) const;

    // A menu action for a row: its label (and shortcut column, set by the menu's owner), its
    // prompt, command id in data(), checkable state; triggering runs the row. A row that is not
    // enabled yet is added disabled.
    QAction* AddTo(QMenu* menu, int id) const;

    // The label without its mnemonic and the dots of a dialog ("이름 바꾸기(&M)..." -> "이름 바꾸기").
    static QString PlainLabel(const QString& label);

private:
    std::vector<CommandRow> m_rows;
};
