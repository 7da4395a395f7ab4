/*
 * Asks for a path, lets the caller try it and keeps it in the history only when it opened. Ask
 * drives the sequence: the constructor loads the history, accept copies the field into members,
 * the caller's function opens the text, and Remember saves. A cancelled or failed attempt
 * therefore leaves the stored history as it was. Resolve is static and uses no dialog state.
 */
#include "CGoPathDlg.h"

#include "CAddressBar.h"
#include "platform/Fs.h"
#include "settings/TextHistory.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("Settings\\GoPath");
const QString kPrefix = QStringLiteral("Path");

} // namespace

CGoPathDlg::CGoPathDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("경로 이동"));
    auto* layout = new QVBoxLayout(this);
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    // Were the combo box to insert typed text itself, its indexes would no longer match m_history,
    // which accept compares by position.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->lineEdit()->setMaxLength(kMaxText);
    m_combo->setMinimumWidth(360);
    m_history = texthistory::Load(kSection, kPrefix);
    m_combo->addItems(m_history);
    // The history is offered in a list under the field: completing inside the field would put a
    // longer remembered path in place of what is typed, and Enter would go there.
    if (QCompleter* completer = m_combo->completer()) {
        completer->setCompletionMode(QCompleter::PopupCompletion);
        completer->setCaseSensitivity(Qt::CaseSensitive);
    }
    if (!m_history.isEmpty())
        m_combo->setCurrentIndex(0);
    else
        m_combo->setEditText(QString());
    layout->addWidget(m_combo);
    layout->addWidget(new QLabel(QStringLiteral("이동할 경로명을 입력하십시오."), this));
    auto* example = new QLabel(QStringLiteral("ex) /usr/share/doc, ~/문서"), this);
    example->setEnabled(false);
    layout->addWidget(example);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGoPathDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGoPathDlg::reject);
    layout->addWidget(buttons);
    m_combo->setFocus();
    m_combo->lineEdit()->selectAll();
}

// Editing the text of a chosen entry leaves the current index where it was, so the index alone
// proves nothing. With entry 2 "/tmp" chosen and changed to "/tmp/a", the texts differ and
// m_chosen becomes -1. The index is kept because equal paths may stand in the history twice.
void CGoPathDlg::accept() {
    m_text = m_combo->currentText();
    const int chosen = m_combo->currentIndex();
    const bool fromList = chosen >= 0 && chosen < m_history.size() && m_history[chosen] == m_text;
    m_chosen = fromList ? chosen : -1;
    QDialog::accept();
}

void CGoPathDlg::Remember() {
    m_history = texthistory::Push(m_history, m_text, m_chosen);
    // The text now stands on top, so a further call would refer to entry 0.
    m_chosen = 0;
    texthistory::Save(kSection, kPrefix, m_history);
}

bool CGoPathDlg::Ask(QWidget* parent, const std::function<bool(const QString&)>& go) {
    CGoPathDlg dlg(parent);
    if (dlg.exec() != QDialog::Accepted || !go(dlg.Text()))
        return false;
    dlg.Remember();
    return true;
}

std::optional<CGoPathDlg::Target> CGoPathDlg::Resolve(const QString& text, const ns::ItemIdList& base) {
    const std::optional<ns::ItemIdList> id = CAddressBar::Parse(text, base);
    if (!id)
        return std::nullopt;
    // A virtual folder has no path to look up on disk and is returned as it is.
    if (!id->IsFs())
        return Target{*id, {}};
    const QString path = id->path();
    const std::optional<fs::Stat> st = fs::StatFollow(path);
    if (!st)
        return std::nullopt;
    if (st->kind == fs::Kind::Dir)
        return Target{*id, {}};
    // Whatever is not a directory is shown in its parent: "/etc/hosts" gives the folder "/etc" and
    // selects "/etc/hosts", while "/etc" itself gives that folder and an empty selection.
    return Target{ns::ItemIdList::FromPath(fs::Parent(path)), path};
}
