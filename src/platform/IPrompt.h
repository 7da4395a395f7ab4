#pragma once

#include <QString>
#include <QStringList>

// Every message box of the program goes through this interface, so that tests can answer them.
// The window implementation (QMessageBox) lives in the UI layer; tests install a scripted one.
// Called on the UI thread; a worker asks through the UI thread.
class IPrompt {
public:
    enum Icon { NoIcon, Information, Question, Warning, Error };
    enum Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

    virtual ~IPrompt() = default;
    // Shows text with the buttons and icon; returns the button pressed (Cancel/No when closed).
    // stayOnTop asks for an application-modal box that stays above other windows.
    virtual Answer Ask(const QString& text, Buttons buttons, Icon icon, bool stayOnTop = false) = 0;
    void Tell(const QString& text, Icon icon = Information) { Ask(text, Ok, icon); }
    // Shows text with one button per label, the last one the cancel button (Esc, closing the
    // box); returns the index of the button pressed. The base answers the last (cancel).
    virtual int Choose(const QString& text, const QStringList& labels, Icon icon);

    // The prompt in use. Never null once the program is running (a default answers Cancel/No and
    // records the text, so engine code is safe without a window).
    static IPrompt& Current();
    static void Install(IPrompt* prompt); // not owned; nullptr restores the default
};

// A prompt for tests: answers from a queue, records every question.
class CScriptedPrompt : public IPrompt {
public:
    QList<Answer> answers; // taken from the front; when empty, Cancel/No
    QList<int> choices;    // for Choose, taken from the front; when empty, the last (cancel)
    QStringList asked;     // the texts of Ask and Choose, in order
    Answer Ask(const QString& text, Buttons buttons, Icon icon, bool stayOnTop = false) override;
    int Choose(const QString& text, const QStringList& labels, Icon icon) override;
};
