#pragma once

#include "CTitleDlg.h"

class QLineEdit;

// "새로 만들기": asks for the name of one new folder or file, with the caller's prompt and icon in
// the description band. The field takes 256 characters and the result keeps 255; a name Linux
// cannot take (empty, ".", "..", a "/" in it, or with the caller's suffix longer than 255 bytes)
// is refused with a message and the dialog stays open. UI thread.
class CNewItemDlg : public CTitleDlg {
    Q_OBJECT
public:
    // suffix: what the caller adds to the name (".txt" for a text file), counted in the length.
    CNewItemDlg(const QString& prompt, const QIcon& icon, const QString& suffix = QString(),
                QWidget* parent = nullptr);
    QString Name() const { return m_name; }
    QLineEdit* Field() const { return m_edit; }

    static constexpr int kMaxChars = 255;

public slots:
    void accept() override;

private:
    QLineEdit* m_edit;
    QString m_suffix;
    QString m_name;
};
