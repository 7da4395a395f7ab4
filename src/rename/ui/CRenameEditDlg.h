#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class CSaveStateInDialog;
class QCheckBox;
class QPlainTextEdit;

// "직접 입력": every new name of the rename tool as plain text, one per line, beside the old names
// (which can be looked at but not changed). With "수직 스크롤 동기화" on, both fields scroll together
// line by line. OK takes the lines that are not empty, in order; fewer lines than rows is refused
// with a message and the dialog stays open. The check box is kept under "RenameEdit". UI thread.
class CRenameEditDlg : public QDialog {
    Q_OBJECT
public:
    CRenameEditDlg(const QStringList& oldNames, const QStringList& newNames, QWidget* parent = nullptr);
    ~CRenameEditDlg() override;

    // The non-empty lines after OK (at least as many as there are rows).
    QStringList Names() const { return m_result; }

    // The names of a text: its lines without carriage returns, empty lines left out.
    static QStringList NamesOf(const QString& text);
    static constexpr int kMaxChars = 500000;

    QPlainTextEdit* OldField() const { return m_old; }
    QPlainTextEdit* NewField() const { return m_new; }
    QCheckBox* SyncBox() const { return m_sync; }

public slots:
    void accept() override;

protected:
    void done(int result) override;

private:
    void Align(QPlainTextEdit* from, QPlainTextEdit* to);
    static void Limit(QPlainTextEdit* edit);

    int m_rows;
    QPlainTextEdit* m_old;
    QPlainTextEdit* m_new;
    QCheckBox* m_sync;
    QStringList m_result;
    bool m_aligning = false;
    std::unique_ptr<CSaveStateInDialog> m_state;
};
