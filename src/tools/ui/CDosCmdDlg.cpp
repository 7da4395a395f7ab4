#include "CDosCmdDlg.h"

#include "platform/IPrompt.h"
#include "platform/Launcher.h"
#include "platform/PathCodec.h"
#include "platform/Profile.h"
#include "tools/TerminalCommand.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("Settings\\DosCmd");
const QString kNoClose = QStringLiteral("No Close");

QString KeyOf(int i) {
    return QStringLiteral("Cmd%1").arg(i, 2, 10, QLatin1Char('0'));
}

} // namespace

QStringList CDosCmdDlg::History() {
    QStringList out;
    for (int i = 0; i < kHistory; ++i) {
        const QString cmd = Profile::Instance().GetString(kSection, KeyOf(i));
        if (!cmd.isEmpty())
            out.append(cmd);
    }
    return out;
}

CDosCmdDlg::CDosCmdDlg(const QString& folder, QWidget* parent) : QDialog(parent), m_folder(folder) {
    setWindowTitle(QStringLiteral("터미널 명령 실행"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("실행할 터미널 명령문을 입력하십시오.")));
    auto* form = new QFormLayout;
    m_command = new QComboBox;
    m_command->setEditable(true);
    m_command->setInsertPolicy(QComboBox::NoInsert);
    m_command->lineEdit()->setMaxLength(kMaxCommand);
    m_command->setMinimumWidth(360);
    m_command->addItems(History());
    m_command->setCurrentIndex(m_command->count() > 0 ? 0 : -1);
    form->addRow(QStringLiteral("명령문(&O):"), m_command);
    m_keep = new QCheckBox(QStringLiteral("명령 실행 후, 터미널 창 유지(&K)"));
    m_keep->setChecked(Profile::Instance().GetInt(kSection, kNoClose, 1) != 0);
    form->addRow(QString(), m_keep);
    auto* path = new QLineEdit(PathCodec::DisplayForm(folder));
    path->setReadOnly(true);
    form->addRow(QStringLiteral("경로명(&P):"), path);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDosCmdDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDosCmdDlg::reject);
    layout->addWidget(buttons);
    m_command->setFocus();
    m_command->lineEdit()->selectAll();
}

void CDosCmdDlg::accept() {
    const QString command = m_command->currentText();
    if (command.trimmed().isEmpty()) {
        IPrompt::Current().Ask(QStringLiteral("터미널 명령문을 입력하세요."), IPrompt::Ok, IPrompt::Error);
        m_command->setFocus();
        return;
    }
    const QStringList argv = terminal::CommandLine(command, m_keep->isChecked());
    if (!launcher::ILauncher::Current().Run(argv.first(), argv.mid(1), m_folder)) {
        IPrompt::Current().Ask(
            QStringLiteral("터미널 프로그램('%1')을 실행할 수 없습니다.").arg(argv.first()), IPrompt::Ok,
            IPrompt::Error);
        return;
    }
    Profile& profile = Profile::Instance();
    profile.SetInt(kSection, kNoClose, m_keep->isChecked() ? 1 : 0);
    // The command goes on top; the entries stay as they were, so a chosen entry is there twice.
    QStringList history{command};
    for (int i = 0; i < m_command->count(); ++i)
        history.append(m_command->itemText(i));
    for (int i = 0; i < kHistory; ++i) {
        if (i < history.size())
            profile.SetString(kSection, KeyOf(i), history.at(i));
        else
            profile.Remove(kSection, KeyOf(i));
    }
    profile.Sync();
    QDialog::accept();
}
