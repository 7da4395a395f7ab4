/*
 * Asks for a name pattern, for selecting or for deselecting. The constructor loads the mode's
 * history into the drop-down; accept checks the text, fills m_result and writes the history back
 * before the dialog closes. Ask wraps one modal run and reads the result only when it was
 * accepted.
 */
#include "CSelNameDlg.h"

#include "platform/IPrompt.h"
#include "platform/Profile.h"
#include "settings/TextHistory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("Settings\\SelName");
const QString kOnlySel = QStringLiteral("Only Sel");

QString PrefixOf(bool select) {
    return select ? QStringLiteral("SelName") : QStringLiteral("DeSelName");
}

} // namespace

CSelNameDlg::CSelNameDlg(bool select, QWidget* parent) : QDialog(parent), m_select(select) {
    setWindowTitle(select ? QStringLiteral("이름으로 선택") : QStringLiteral("이름으로 선택 해제"));
    QString prompt = QStringLiteral("선택할 항목의 이름 또는 와일드 카드로 입력하십시오.");
    // Position 2 is right after "선택", so "선택할" becomes "선택 해제할".
    if (!select)
        prompt.insert(2, QStringLiteral(" 해제"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));

    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    // Keeps Enter from adding the typed text to the list; the combo's indexes must go on matching
    // m_history, as accept uses them on it.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->lineEdit()->setMaxLength(kMaxText);
    m_combo->setMinimumWidth(320);
    m_history = texthistory::Load(kSection, PrefixOf(select));
    m_combo->addItems(m_history);
    if (!m_history.isEmpty())
        m_combo->setCurrentIndex(0);
    else
        m_combo->setEditText(QString());
    layout->addWidget(m_combo);

    layout->addWidget(new QLabel(QStringLiteral("입력 예) '*.*', 'file*', 'file?.*', '*.txt'"), this));
    m_only = new QCheckBox(QStringLiteral("모두 해제하고 선택(&O)"), this);
    m_only->setChecked(Profile::Instance().GetInt(kSection, kOnlySel, 0) != 0);
    // Hidden when deselecting but still created and loaded; accept leaves its state out of the
    // result in that mode.
    m_only->setVisible(select);
    layout->addWidget(m_only);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelNameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelNameDlg::reject);
    layout->addWidget(buttons);
    m_combo->setFocus();
    m_combo->lineEdit()->selectAll();
}

void CSelNameDlg::accept() {
    const QString text = m_combo->currentText();
    // Exactly kMaxText characters still pass. A refusal leaves m_result and the stored history
    // untouched.
    if (text.isEmpty() || text.size() > kMaxText) {
        IPrompt::Current().Ask(
            QStringLiteral("이름이 비어 있거나 %1자 이상 입력할 수 없습니다.").arg(kMaxText), IPrompt::Ok,
            IPrompt::Error);
        m_combo->setFocus();
        return;
    }
    m_result.text = text;
    m_result.onlyThese = m_select && m_only->isChecked();
    // An entry of the list that was chosen and left as it was goes on top once more.
    const int chosen = m_combo->currentIndex();
    // The index can stay on an entry after its text has been edited, so the text is compared too.
    // Choosing entry 3 and adding a letter passes -1, not 3.
    const bool fromList = chosen >= 0 && chosen < m_history.size() && m_history[chosen] == text;
    m_history = texthistory::Push(m_history, text, fromList ? chosen : -1);
    texthistory::Save(kSection, PrefixOf(m_select), m_history);
    // The check box has no say in deselect mode, so the stored value is kept.
    if (m_select)
        Profile::Instance().SetInt(kSection, kOnlySel, m_only->isChecked() ? 1 : 0);
    QDialog::accept();
}

std::optional<CSelNameDlg::Result> CSelNameDlg::Ask(bool select, QWidget* parent) {
    CSelNameDlg dlg(select, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Value();
}
