#pragma once

#include "platform/fileop/IFileOpUi.h"

#include <QDialog>

class QPushButton;

// One question of a running file operation (replace, merge, delete for good, an error), with
// the answers that fit it; the "all" answers only when more items follow. Modal, on the UI thread.
// Closing the window answers Cancel.
class CFileOpQuestionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFileOpQuestionDlg(const fileop::FileOpQuestion& question, QWidget* parent = nullptr);
    fileop::FileOpAnswer Answer() const { return m_answer; }
    QPushButton* ButtonFor(fileop::FileOpAnswer answer) const;

    // Shows the question and returns the answer. ConfirmDelete goes through the program's prompt
    // (a yes/no message box); the others through this dialog.
    static fileop::FileOpAnswer Ask(const fileop::FileOpQuestion& question, QWidget* parent);

private:
    void AddButton(const QString& text, fileop::FileOpAnswer answer);
    fileop::FileOpAnswer m_answer = fileop::FileOpAnswer::Cancel;
    QList<QPair<QPushButton*, fileop::FileOpAnswer>> m_buttons;
    class QHBoxLayout* m_row = nullptr;
};
