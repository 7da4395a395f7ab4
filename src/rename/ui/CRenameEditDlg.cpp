/*
 * Puts the old names in a read-only field and the new names in an editable one, and turns the
 * edited text back into a list. The constructor fills both fields, links their scroll bars through
 * Align and their edits through Limit, then restores the check box. On OK, accept stores the names
 * only when there are enough of them for m_rows. Accepting and cancelling both end in done, which
 * saves the check box.
 */
#include "CRenameEditDlg.h"

#include "platform/IPrompt.h"
#include "settings/ui/CSaveStateInDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

const QString kStateName = QStringLiteral("RenameEdit");

QPlainTextEdit* NamesField(const QStringList& names, bool readOnly) {
    auto* edit = new QPlainTextEdit;
    // With no wrapping a name takes exactly one line on screen, so equal scroll values show the
    // same row in both fields; a wrapped long name would shift everything after it.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setWordWrapMode(QTextOption::NoWrap);
    edit->setReadOnly(readOnly);
    edit->setPlainText(names.join(u'\n')); // one call, whatever the number of rows
    return edit;
}

} // namespace

CRenameEditDlg::CRenameEditDlg(const QStringList& oldNames, const QStringList& newNames, QWidget* parent)
    : QDialog(parent), m_rows(int(oldNames.size())) {
    setWindowTitle(QStringLiteral("직접 입력"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_old = NamesField(oldNames, true);
    m_new = NamesField(newNames, false);
    auto* oldLabel = new QLabel(QStringLiteral("이전 이름(&O):"));
    oldLabel->setBuddy(m_old);
    auto* newLabel = new QLabel(QStringLiteral("새로운 이름(&N):"));
    newLabel->setBuddy(m_new);
    grid->addWidget(oldLabel, 0, 0);
    grid->addWidget(newLabel, 0, 2);
    grid->addWidget(m_old, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("→")), 1, 1);
    grid->addWidget(m_new, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    layout->addLayout(grid, 1);
    m_sync = new QCheckBox(QStringLiteral("수직 스크롤 동기화(&S)"));
    m_sync->setChecked(true);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRenameEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_sync);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    connect(m_old->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Align(m_old, m_new); });
    connect(m_new->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Align(m_new, m_old); });
    connect(m_sync, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            Align(m_new, m_old);
    });
    connect(m_old, &QPlainTextEdit::textChanged, this, [this] { Limit(m_old); });
    connect(m_new, &QPlainTextEdit::textChanged, this, [this] { Limit(m_new); });

    resize(640, 420);
    m_state = std::make_unique<CSaveStateInDialog>(this);
    m_state->AddCheckBox(m_sync);
    m_state->Restore(kStateName);
    // The box was already checked before the restore, so a stored "on" sends no toggled signal;
    // the first alignment is made here.
    if (m_sync->isChecked())
        Align(m_new, m_old);
    m_new->setFocus();
}

CRenameEditDlg::~CRenameEditDlg() = default;

// A blank line does not hold a row's place: "a", "", "c" gives two names, and "c" becomes the
// second.
QStringList CRenameEditDlg::NamesOf(const QString& text) {
    QStringList out;
    for (QString line : text.split(u'\n')) {
        line.remove(u'\r'); // pasted from a file with CR LF line ends
        if (!line.isEmpty())
            out.append(line);
    }
    return out;
}

void CRenameEditDlg::Align(QPlainTextEdit* from, QPlainTextEdit* to) {
    if (!m_sync->isChecked() || m_aligning)
        return;
    // In a plain text field the scroll value is the first line shown.
    m_aligning = true;
    // Setting the other bar emits its own valueChanged, which calls Align the opposite way;
    // m_aligning stops that echo. Without it, a value cut to the shorter field's range would be
    // sent back and pull the first field along.
    to->verticalScrollBar()->setValue(from->verticalScrollBar()->value());
    m_aligning = false;
}

void CRenameEditDlg::Limit(QPlainTextEdit* edit) {
    // characterCount includes the paragraph mark that ends the document, so a full field counts
    // 500001. Removing the rest fires textChanged again, and that second call stops here.
    if (edit->document()->characterCount() <= kMaxChars + 1)
        return;
    QTextCursor c(edit->document());
    c.setPosition(kMaxChars);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

void CRenameEditDlg::accept() {
    const QStringList names = NamesOf(m_new->toPlainText());
    // Extra names are let through: with 3 rows, 2 names are refused and 4 accepted.
    if (names.size() < m_rows) {
        IPrompt::Current().Ask(
            QStringLiteral("이전 이름과 새로운 이름의 개수가 일치하지 않습니다.\n다시 구성해 주십시오."),
            IPrompt::Ok, IPrompt::Error);
        m_new->setFocus();
        return;
    }
    m_result = names;
    QDialog::accept();
}

void CRenameEditDlg::done(int result) {
    m_state->Save(kStateName);
    QDialog::done(result);
}
