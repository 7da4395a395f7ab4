#pragma once

// Puts the program's singletons back between test functions: every option at its default, no
// stored column states, a scripted prompt that has asked nothing.
#include "filelist/ColumnState.h"
#include "platform/IPrompt.h"
#include "settings/COption.h"

#include <QFile>

namespace testutil {

// Every option at its default; returns the options to adjust.
inline CSetting& ResetOptions() {
    CSetting& s = COption::Current().Setting();
    s = CSetting();
    return s;
}

// Forgets the column states (their file too).
inline void ResetColumnStates() {
    CColumnStateStore::ResetInstance();
    QFile::remove(CColumnStateStore::Instance().FilePath());
    CColumnStateStore::ResetInstance();
}

// Starts prompt afresh (no answers queued, nothing asked) and makes it the prompt every message
// box goes through. IPrompt::Install(nullptr) takes it out again.
inline void InstallPrompt(CScriptedPrompt& prompt) {
    prompt = CScriptedPrompt();
    IPrompt::Install(&prompt);
}

} // namespace testutil
