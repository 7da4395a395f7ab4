/*
 * Asks for one line of text and returns it through Ask, which builds the dialog on the stack, runs
 * it modally and turns any result but Accepted into nullopt. An empty answer is therefore still
 * distinct from a cancel. The dialog restores its saved state at the end of construction and saves
 * it in done.
 */
#include "CInputDlg.h"

#include "settings/ui/CSaveStateInDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kStateName = QStringLiteral("Rename-DirectInput");
}

CInputDlg::CInputDlg(QWidget* parent, const QString& prompt, const QString& proposed) : QDialog(parent) {
    setWindowTitle(QStringLiteral("입력"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    m_prompt = new QLabel(prompt.isEmpty() ? QStringLiteral("입력하십시오.") : prompt);
    m_prompt->setWordWrap(true);
    layout->addWidget(m_prompt);
    m_edit = new QLineEdit(proposed.left(kMaxLength));
    m_edit->setMaxLength(kMaxLength);
    m_edit->selectAll();
    layout->addWidget(m_edit);
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Set before Restore, so that a stored size replaces this first one, which is at least 360
    // pixels wide.
    resize(std::max(sizeHint().width(), 360), sizeHint().height());
    CSaveStateInDialog state(this);
    state.Restore(kStateName);
}

QString CInputDlg::Text() const {
    return m_edit->text();
}

// OK, cancel and the close button all end in done, so the state is saved after a cancelled entry
// too.
void CInputDlg::done(int result) {
    CSaveStateInDialog state(this);
    state.Save(kStateName);
    QDialog::done(result);
}

std::optional<QString> CInputDlg::Ask(QWidget* parent, const QString& prompt, const QString& proposed) {
    CInputDlg dlg(parent, prompt, proposed);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Text();
}
