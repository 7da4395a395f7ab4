#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

// "파라미터 실행": asks for the parameters a program file is started with. The caller starts the
// program with the parameters split into an argument list (launcher::SplitCommandLine: blanks
// separate, quotes group, nothing is expanded); no shell ever reads them. Modal. UI thread.
class CParamExecDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxText = 256;

    explicit CParamExecDlg(const QString& programPath, QWidget* parent = nullptr);

    // The arguments typed (empty for none); nullopt when cancelled.
    static std::optional<QStringList> Ask(const QString& programPath, QWidget* parent);

    // Splits the text: an unclosed quote is refused with a message and the dialog stays.
    void accept() override;

    QLineEdit* ParametersEdit() const { return m_params; }
    const QStringList& Arguments() const { return m_args; }

private:
    QLineEdit* m_params = nullptr;
    QStringList m_args;
};
