#pragma once

#include "platform/Trash.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class IPrompt;

// The commands of the trash: putting items back where they were deleted from ("복원") and
// emptying every trash of the user ("휴지통 비우기"). Both tell the change announcer which folders
// changed, so that the lists showing them (the trash view among them) follow. UI thread; the long
// parts of emptying run through a runner that the window layer gives a worker and a progress
// window.
namespace trashcmd {

// ---- restore ---------------------------------------------------------------------------------

struct RestoreOutcome {
    QStringList restored; // the paths the items came back to
    QStringList failed;   // display names of items that could not be put back
    QStringList refused;  // display names of items whose record names no place they may go back to
};
// Puts each entry back at its original path; when that name is taken meanwhile, under the
// unique-name rule ("NAME (2).ext"): nothing is ever replaced.
RestoreOutcome Restore(const std::vector<trash::Entry>& entries);
// The message about items that did not come back ("" when all did).
QString RestoreReport(const RestoreOutcome& outcome);

// ---- empty -----------------------------------------------------------------------------------

using Step = std::function<bool(qint64 done)>; // returns false when the user stopped
using Work = std::function<void(const Step& step)>;
// Runs work, showing label and progress out of total (0: not known), with a way to stop.
using Runner = std::function<void(const QString& label, qint64 total, const Work& work)>;
// Runs work at once, never stopping (engines, tests).
void RunDirect(const QString& label, qint64 total, const Work& work);

// A count as the user's number format writes it: no decimals, groups of three ("1,234,567").
QString GroupDigits(qint64 n);
// "현재 휴지통에 총 … 바이트, … 개가 있습니다. …"
QString EmptyQuestion(const trash::Totals& totals);

enum class EmptyOutcome { WasEmpty, Declined, Emptied, Stopped, Failed };
// Counts every trash, reports an empty trash or asks, empties on Yes and says so.
EmptyOutcome EmptyTrash(IPrompt& prompt, const Runner& run = RunDirect);

} // namespace trashcmd
