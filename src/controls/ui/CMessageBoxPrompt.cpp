/*
 * Shows modal message boxes and turns the button pressed into a value for the caller. Both calls
 * build a box on the stack, give it its text and icon, and block in exec until it closes. They
 * differ in their buttons: a fixed set mapped to answers, or the caller's own labels mapped to
 * their positions. A box closed without one of those buttons still gives a defined result.
 */
#include "CMessageBoxPrompt.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

void SetIcon(QMessageBox& box, IPrompt::Icon icon) {
    switch (icon) {
    case IPrompt::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case IPrompt::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case IPrompt::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case IPrompt::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case IPrompt::NoIcon:
        break;
    }
}

} // namespace

IPrompt::Answer CMessageBoxPrompt::Ask(const QString& text, Buttons buttons, Icon icon, bool stayOnTop) {
    QMessageBox box(m_parent);
    box.setWindowTitle(QStringLiteral("Orvane"));
    box.setText(text);
    SetIcon(box, icon);
    struct B {
        QMessageBox::StandardButton b;
        const char* text;
        Answer a;
    };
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
    // Qt creates the standard button, which brings its role and the code exec returns; only its
    // caption is replaced.
    for (const B& b : list)
        box.addButton(b.b)->setText(QString::fromUtf8(b.text));
    // Both settings have to be made before exec shows the box, since changing a window flag hides
    // a window that is already visible.
    if (stayOnTop) {
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    const int r = box.exec();
    for (const B& b : list)
        if (r == b.b)
            return b.a;
    // Reached when exec returns none of the listed codes: the result is then the set's refusing
    // answer, or OK where that is the only one.
    return buttons == Ok ? AnswerOk : (buttons == YesNo ? AnswerNo : AnswerCancel);
}

int CMessageBoxPrompt::Choose(const QString& text, const QStringList& labels, Icon icon) {
    QMessageBox box(m_parent);
    box.setWindowTitle(QStringLiteral("Orvane"));
    box.setText(text);
    SetIcon(box, icon);
    QList<QAbstractButton*> buttons;
    // The last label is the one that declines: of three labels, 0 and 1 accept and 2 rejects.
    // Escape therefore gives the last label, while Enter starts on the first.
    for (qsizetype i = 0; i < labels.size(); ++i)
        buttons.append(box.addButton(labels.at(i), i + 1 == labels.size() ? QMessageBox::RejectRole
                                                                          : QMessageBox::AcceptRole));
    if (!buttons.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
        box.setEscapeButton(buttons.last());
    }
    box.exec();
    // With custom buttons the value of exec does not identify the button, so the clicked one is
    // looked up. Not found counts as the last label; with no labels at all the result is -1.
    const qsizetype i = buttons.indexOf(box.clickedButton());
    return int(i < 0 ? labels.size() - 1 : i);
}
