/*
 * Asks for one name and closes only when it is usable. OK leads to accept(), which checks the
 * typed text, reports a problem and keeps the dialog open, or stores the name and closes. The
 * stored name therefore stays empty until an OK has succeeded.
 */
#include "CNewItemDlg.h"

#include "platform/IPrompt.h"
#include "platform/PathCodec.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CNewItemDlg::CNewItemDlg(const QString& prompt, const QIcon& icon, const QString& suffix, QWidget* parent)
    : CTitleDlg(parent), m_suffix(suffix) {
    setWindowTitle(QStringLiteral("새로 만들기"));
    auto* layout = new QVBoxLayout(this);
    m_edit = new QLineEdit;
    m_edit->setMaxLength(kMaxChars + 1);
    layout->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewItemDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    SetBandHeight(40);
    SetDescription(prompt);
    SetIcon(icon, true, false);
    resize(400, sizeHint().height());
    m_edit->setFocus();
}

void CNewItemDlg::accept() {
    const QString name = m_edit->text().left(kMaxChars);
    // Stays empty while the name is good. The suffix counts towards the 255 bytes: with ".txt", 4
    // bytes, the name itself may take 251.
    QString why;
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/') ||
        name.contains(QChar(0)))
        why = QStringLiteral("이 이름으로는 만들 수 없습니다. '/' 문자를 쓰거나 '.', '..'로 할 수 없습니다.");
    else if (PathCodec::Encode(name + m_suffix).size() > 255)
        why = QStringLiteral("이름이 너무 깁니다. 이름은 255바이트(한글 약 85자)를 넘을 수 없습니다.");
    if (!why.isEmpty()) {
        IPrompt::Current().Ask(why, IPrompt::Ok, IPrompt::Error);
        m_edit->setFocus();
        return;
    }
    // Stored without the suffix, which the caller adds, and set before closing so that it is ready
    // when the dialog returns.
    m_name = name;
    QDialog::accept();
}
