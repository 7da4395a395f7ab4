/*
 * Keeps one process-wide prompt pointer behind Current and Install, with a scripted prompt
 * standing in while it is null, and answers that prompt's questions from queues that fall back to
 * the refusing choice.
 */
#include "IPrompt.h"

namespace {
CScriptedPrompt g_defaultPrompt;
IPrompt* g_prompt = nullptr;
} // namespace

IPrompt& IPrompt::Current() {
    return g_prompt ? *g_prompt : g_defaultPrompt;
}

void IPrompt::Install(IPrompt* prompt) {
    g_prompt = prompt;
}

IPrompt::Answer CScriptedPrompt::Ask(const QString& text, Buttons buttons, Icon, bool) {
    asked.append(text);
    if (!answers.isEmpty())
        return answers.takeFirst();
    switch (buttons) {
    case Ok:
        return AnswerOk;
    case OkCancel:
        return AnswerCancel;
    default:
        return AnswerNo;
    }
}

int IPrompt::Choose(const QString&, const QStringList& labels, Icon) {
    // Three labels give index 2; an empty list gives -1, so callers pass at least one label.
    return int(labels.size()) - 1;
}

int CScriptedPrompt::Choose(const QString& text, const QStringList& labels, Icon) {
    asked.append(text);
    if (!choices.isEmpty())
        return choices.takeFirst();
    return int(labels.size()) - 1;
}
