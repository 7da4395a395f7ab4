#include "CParamExecDlg.h"

#include "platform/ExecLine.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CParamExecDlg::CParamExecDlg(const QString& programPath, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("파라미터 실행"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("실행할 파라미터를 입력하십시오."), this));
    auto* form = new QFormLayout;
    m_params = new QLineEdit(this);
    m_params->setMaxLength(kMaxText);
    m_params->setMinimumWidth(340);
    form->addRow(QStringLiteral("파라미터(&R):"), m_params);
    auto* path = new QLineEdit(PathCodec::DisplayForm(programPath), this);
    path->setReadOnly(true);
    form->addRow(QStringLiteral("경로명(&P):"), path);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CParamExecDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CParamExecDlg::reject);
    layout->addWidget(buttons);
    m_params->setFocus();
}

void CParamExecDlg::accept() {
    const QString text = m_params->text();
    if (text.trimmed().isEmpty()) {
        m_args.clear();
        QDialog::accept();
        return;
    }
    const std::optional<QStringList> args = launcher::SplitCommandLine(text);
    if (!args) {
        IPrompt::Current().Ask(QStringLiteral("파라미터의 따옴표가 닫히지 않았습니다."), IPrompt::Ok,
                               IPrompt::Error);
        m_params->setFocus();
        return;
    }
    m_args = *args;
    QDialog::accept();
}

std::optional<QStringList> CParamExecDlg::Ask(const QString& programPath, QWidget* parent) {
    CParamExecDlg dlg(programPath, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Arguments();
}
