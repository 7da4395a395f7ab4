/*
 * Restores entries from the trash and empties it, turning the results into messages. Restoring
 * sorts each entry into restored, refused or failed, then announces the touched folders; the
 * report is built separately from that outcome. Emptying takes two runner passes, a count and then
 * the deletion, with a question between them. Both passes write to one shared state block, and its
 * flags decide which outcome is returned and whether the results may be read at all.
 */
#include "TrashCommands.h"

#include "CFileOpThread.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"

#include <QLocale>
#include <QSet>

#include <atomic>
#include <memory>

namespace trashcmd {

namespace {

// Names listed in a message, at most this many (the rest as a count).
constexpr int kListedNames = 10;

// An entry without a recorded original path is shown under its name in the trash, so a message
// still has something to list.
QString NameOf(const trash::Entry& e) {
    return e.originalPath.isEmpty() ? e.name : fs::FileName(e.originalPath);
}

QString NameList(const QStringList& names) {
    QStringList shown = names.mid(0, kListedNames);
    // The count stands for the names cut off: 12 names give ten lines and then "… 외 2개".
    if (names.size() > kListedNames)
        shown.append(QStringLiteral("… 외 %1개").arg(names.size() - kListedNames));
    return shown.join(u'\n');
}

// Announces each folder once, in order of first appearance, and skips empty paths. Restoring 50
// items of one folder would otherwise make its panes read again 50 times.
void AnnounceAll(const QStringList& folders) {
    QSet<QString> done;
    for (const QString& f : folders)
        if (!f.isEmpty() && !done.contains(f)) {
            done.insert(f);
            CFileOpThread::Announce(f);
        }
}

} // namespace

RestoreOutcome Restore(const std::vector<trash::Entry>& entries) {
    RestoreOutcome out;
    QStringList changed;
    for (const trash::Entry& e : entries) {
        // An entry with no original path counts as refused without a restore attempt, since there
        // is no place to put it.
        QString to;
        const trash::Result r =
            e.originalPath.isEmpty() ? trash::Result::Refused : trash::RestoreKeepingBoth(e, &to);
        if (r == trash::Result::Ok) {
            out.restored.append(to);
            // Two folders change with each restored item: the one that gained it and the "files"
            // folder of the trash that lost it.
            changed << fs::Parent(to) << fs::Join(e.trashDir, QStringLiteral("files"));
        } else if (r == trash::Result::Refused) {
            out.refused.append(NameOf(e));
        } else {
            out.failed.append(NameOf(e));
        }
    }
    AnnounceAll(changed);
    return out;
}

QString RestoreReport(const RestoreOutcome& outcome) {
    QStringList parts;
    if (!outcome.failed.isEmpty())
        parts.append(QStringLiteral("다음 항목을 복원하지 못했습니다.\n\n") + NameList(outcome.failed));
    if (!outcome.refused.isEmpty())
        parts.append(QStringLiteral("다음 항목은 원래 위치를 알 수 없거나 휴지통이 있는 볼륨 밖을 가리키므로 "
                                    "복원하지 않았습니다.\n\n") +
                     NameList(outcome.refused));
    return parts.join(QStringLiteral("\n\n"));
}

void RunDirect(const QString&, qint64, const Work& work) {
    work([](qint64) { return true; });
}

QString GroupDigits(qint64 n) {
    QLocale locale;
    // Clears the flag that omits separators, which would otherwise give 1234567 instead of
    // 1,234,567.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // A locale that has no separator, or the C locale, is replaced by the Korean one so that the
    // digits are still grouped.
    if (locale.groupSeparator().isEmpty() || locale.language() == QLocale::C)
        locale = QLocale(QLocale::Korean, QLocale::SouthKorea);
    return locale.toString(n);
}

QString EmptyQuestion(const trash::Totals& totals) {
    return QStringLiteral("현재 휴지통에 총 %1 바이트, %2 개가 있습니다.\n\n휴지통을 모두 비우시겠습니까?")
        .arg(GroupDigits(totals.bytes), GroupDigits(totals.items));
}

EmptyOutcome EmptyTrash(IPrompt& prompt, const Runner& run) {
    // What the work writes is shared with it: a runner may leave work that does not end behind
    // (a trash on a volume that stopped answering meanwhile), and then the command is stopped.
    struct State {
        std::atomic<bool> stopped{false};
        // Set as the last act of a pass. While it is false the work may still be running, so
        // totals and result must not be read.
        std::atomic<bool> ended{false};
        trash::Totals totals;
        trash::Result result = trash::Result::Ok;
    };
    auto state = std::make_shared<State>();
    // Holds its own reference to the state, so work left behind by a runner never writes to freed
    // memory. A stop is sticky: after one false from step, each later call returns false too.
    auto keepGoing = [state](const Step& step, qint64 done) {
        if (!step(done))
            state->stopped = true;
        return !state->stopped.load();
    };
    run(QStringLiteral("휴지통의 크기를 세는 중..."), 0, [state, keepGoing](const Step& step) {
        state->totals = trash::Count([&] { return keepGoing(step, 0); });
        state->ended = true;
    });
    if (!state->ended || state->stopped)
        return EmptyOutcome::Stopped;
    const trash::Totals totals = state->totals;
    if (totals.items == 0 && totals.bytes == 0) {
        prompt.Ask(QStringLiteral("휴지통이 비워져 있습니다."), IPrompt::Ok, IPrompt::Information);
        return EmptyOutcome::WasEmpty;
    }
    if (prompt.Ask(EmptyQuestion(totals), IPrompt::YesNo, IPrompt::Question) != IPrompt::AnswerYes)
        return EmptyOutcome::Declined;
    // Taken before the deletion starts, so the folders to announce are those that existed when the
    // user agreed.
    const QStringList dirs = trash::TrashDirs();
    // Still true from the counting pass; without the reset, a deletion left unfinished would pass
    // for a finished one.
    state->ended = false;
    run(QStringLiteral("휴지통을 비우는 중..."), totals.items, [state, keepGoing](const Step& step) {
        state->result = trash::EmptyAll([&](qint64 done) { return keepGoing(step, done); });
        state->ended = true;
    });
    // Every pane showing a trash, or a folder of one, reads it again.
    QStringList changed;
    for (const QString& dir : dirs)
        changed << fs::Join(dir, QStringLiteral("files")) << dir;
    // Announced before the outcome is looked at, because a stopped or failed run may have deleted
    // part of the items.
    AnnounceAll(changed);
    if (!state->ended)
        return EmptyOutcome::Stopped;
    // A failure is reported ahead of a stop, so a run that had both returns Failed.
    if (state->result != trash::Result::Ok) {
        prompt.Ask(QStringLiteral("휴지통의 일부 항목을 지우지 못했습니다."), IPrompt::Ok, IPrompt::Error);
        return EmptyOutcome::Failed;
    }
    if (state->stopped)
        return EmptyOutcome::Stopped;
    prompt.Ask(QStringLiteral("휴지통을 모두 비웠습니다."), IPrompt::Ok, IPrompt::Information);
    return EmptyOutcome::Emptied;
}

} // namespace trashcmd
