/*
 * Asks the user one question of a file operation and returns the chosen answer. Ask is the entry
 * point: it sends ConfirmDelete to the program's prompt and runs this dialog for the other kinds.
 * The constructor picks the buttons by question kind, and AddButton ties each one to an answer
 * that its click stores in m_answer before closing the dialog. A dialog closed without a click
 * keeps the initial Cancel.
 */
#include "CFileOpQuestionDlg.h"

#include "FileOpTexts.h"

#include "platform/IPrompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using fileop::FileOpAnswer;
using fileop::FileOpQuestion;

CFileOpQuestionDlg::CFileOpQuestionDlg(const FileOpQuestion& q, QWidget* parent) : QDialog(parent) {
    setWindowTitle(fileoptexts::QuestionTitle(q));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // no resize handle under the buttons
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const auto pixmap = style()->standardIcon(
        q.kind == FileOpQuestion::Error ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxQuestion);
    icon->setPixmap(pixmap.pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* text = new QLabel(fileoptexts::QuestionText(q), this);
    text->setObjectName(QStringLiteral("questionText"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setWordWrap(true);
    top->addWidget(text, 1);
    layout->addLayout(top);
    m_row = new QHBoxLayout;
    m_row->addStretch(1);
    layout->addLayout(m_row);

    switch (q.kind) {
    case FileOpQuestion::Replace:
    case FileOpQuestion::Merge:
    case FileOpQuestion::DeletePermanently:
        AddButton(fileoptexts::YesButton(q.kind), FileOpAnswer::Yes);
        // The answers for all items appear only when more items follow; for a last item they would
        // mean the same as the plain ones.
        if (q.moreToCome)
            AddButton(fileoptexts::YesToAllButton(q.kind), FileOpAnswer::YesToAll);
        AddButton(fileoptexts::NoButton(q.kind), FileOpAnswer::No);
        if (q.moreToCome)
            AddButton(fileoptexts::NoToAllButton(q.kind), FileOpAnswer::NoToAll);
        AddButton(fileoptexts::Cancel(), FileOpAnswer::Cancel);
        break;
    // No Cancel button here: the question covers the whole request, so No already ends it.
    case FileOpQuestion::ConfirmDelete:
        AddButton(fileoptexts::YesButton(q.kind), FileOpAnswer::Yes);
        AddButton(fileoptexts::NoButton(q.kind), FileOpAnswer::No);
        break;
    case FileOpQuestion::Error:
        AddButton(fileoptexts::RetryButton(), FileOpAnswer::Retry);
        AddButton(fileoptexts::NoButton(q.kind), FileOpAnswer::No);
        if (q.moreToCome)
            AddButton(fileoptexts::NoToAllButton(q.kind), FileOpAnswer::NoToAll);
        AddButton(fileoptexts::Cancel(), FileOpAnswer::Cancel);
        break;
    }
    // The first button added becomes the default that Enter presses, so the order of the AddButton
    // calls matters: it is Yes, or Retry for an error.
    if (!m_buttons.isEmpty())
        m_buttons.first().first->setDefault(true);
}

void CFileOpQuestionDlg::AddButton(const QString& text, FileOpAnswer answer) {
    auto* b = new QPushButton(text, this);
    m_row->addWidget(b);
    m_buttons.append({b, answer});
    connect(b, &QPushButton::clicked, this, [this, answer] {
        // Each button closes through accept, even No and Cancel, so the dialog's result code says
        // nothing about the choice; read Answer instead.
        m_answer = answer;
        accept();
    });
}

// Gives nullptr for an answer this question does not offer, such as YesToAll without moreToCome.
QPushButton* CFileOpQuestionDlg::ButtonFor(FileOpAnswer answer) const {
    for (const auto& [button, a] : m_buttons)
        if (a == answer)
            return button;
    return nullptr;
}

FileOpAnswer CFileOpQuestionDlg::Ask(const FileOpQuestion& q, QWidget* parent) {
    if (q.kind == FileOpQuestion::ConfirmDelete) {
        const auto a = IPrompt::Current().Ask(fileoptexts::QuestionText(q), IPrompt::YesNo,
                                              q.permanent ? IPrompt::Warning : IPrompt::Question);
        // Anything but an explicit Yes counts as No, so a dismissed prompt deletes nothing.
        return a == IPrompt::AnswerYes ? FileOpAnswer::Yes : FileOpAnswer::No;
    }
    CFileOpQuestionDlg dlg(q, parent);
    dlg.exec();
    return dlg.Answer();
}
