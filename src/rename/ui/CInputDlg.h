#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

// "입력": a small resizable dialog that asks for one line of text (at most 256 characters) with a
// prompt above it, for the rename tool's "move to position" and "edit one name". Its place is kept
// under the dialog name "Rename-DirectInput". UI thread.
class CInputDlg : public QDialog {
    Q_OBJECT
public:
    explicit CInputDlg(QWidget* parent, const QString& prompt = QStringLiteral("입력하십시오."),
                       const QString& proposed = QString());
    QString Text() const;
    QLineEdit* Field() const { return m_edit; }

    // Runs the dialog modally; the text on OK, nullopt on cancel.
    static std::optional<QString> Ask(QWidget* parent, const QString& prompt, const QString& proposed);

    static constexpr int kMaxLength = 256;

protected:
    void done(int result) override;

private:
    QLabel* m_prompt;
    QLineEdit* m_edit;
};
