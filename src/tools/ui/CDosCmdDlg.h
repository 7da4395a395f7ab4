#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;

// "터미널 명령 실행": runs a typed command line in the user's terminal, in the active pane's folder
// (terminal::Arguments: one shell, once, the command as one argument), keeping the window open
// afterwards or not. Remembers the last 20 commands, newest first, in the profile under
// "Settings\DosCmd" ("Cmd00".."Cmd19", and "No Close" for the check box). Modal; UI thread.
class CDosCmdDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHistory = 20;
    static constexpr int kMaxCommand = 1024;

    explicit CDosCmdDlg(const QString& folder, QWidget* parent = nullptr);

    // The stored commands, newest first (empty entries left out).
    static QStringList History();
    // "확인": an empty command is refused with a message; otherwise the terminal starts, the
    // command goes to the top of the history (a repeated entry is there twice then) and the
    // dialog closes.
    void accept() override;

    QComboBox* CommandBox() const { return m_command; }
    QCheckBox* KeepBox() const { return m_keep; }

private:
    QString m_folder;
    QComboBox* m_command;
    QCheckBox* m_keep;
};
