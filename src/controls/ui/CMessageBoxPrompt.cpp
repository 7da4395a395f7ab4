/*
 * Shows a modal message box with Korean captions and turns the button that closed it into the
 * caller's own answer value.
 */
#include "CMessageBoxPrompt.h"

#include <QMessageBox>
#include <QPushButton>

IPrompt::Answer CMessageBoxPrompt::Ask(const QString& text, Buttons buttons, Icon icon, bool stayOnTop) {
    QMessageBox box(m_parent);
    box.setWindowTitle(QStringLiteral("Orvane"));
    box.setText(text);
    switch (icon) {
    case Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case NoIcon:
        break;
    }
    struct B {
        QMessageBox::StandardButton b;
        const char* text;
        Answer a;
    };
    // Each entry ties a Qt button to its caption and its answer, so the buttons shown and the
    // answers returned come from the same table.
    QList<B> list;
    switch (buttons) {
    case Ok:
        list = {{QMessageBox::Ok, "확인", AnswerOk}};
        break;
    case OkCancel:
        list = {{QMessageBox::Ok, "확인", AnswerOk}, {QMessageBox::Cancel, "취소", AnswerCancel}};
        break;
    case YesNo:
        list = {{QMessageBox::Yes, "예(&Y)", AnswerYes}, {QMessageBox::No, "아니요(&N)", AnswerNo}};
        break;
    case YesNoCancel:
        list = {{QMessageBox::Yes, "예(&Y)", AnswerYes},
                {QMessageBox::No, "아니요(&N)", AnswerNo},
                {QMessageBox::Cancel, "취소", AnswerCancel}};
        break;
    }
    // addButton supplies the standard button with its role; only the caption is replaced, and the
    // ampersand in it marks the shortcut key.
    for (const B& b : list)
        box.addButton(b.b)->setText(QString::fromUtf8(b.text));
    if (stayOnTop) {
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    const int r = box.exec();
    for (const B& b : list)
        if (r == b.b)
            return b.a;
    // A result that matches no listed button becomes the most cautious answer on offer: No for
    // YesNo, Cancel where there is one, and Ok when it is the only button.
    return buttons == Ok ? AnswerOk : (buttons == YesNo ? AnswerNo : AnswerCancel);
}
