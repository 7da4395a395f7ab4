/*
 * Turns a batch of rows into target paths, checks them, and renames the whole set on the disk.
 * RunRenameJob takes these stages in order and hands the pairs to fileop::RenameSet only when the
 * check reached the last row and found no problem. The result is filled stage by stage, so an
 * early return leaves the later fields at their defaults. Validate does the checking both for that
 * run and for ValidateRenameJob, which passes an empty stop token and no callbacks.
 */
#include "CRenameApply.h"

#include "fileops/CRenameJournal.h"

#include "RenameFormat.h"

#include "platform/Fs.h"
#include "platform/PathCodec.h"

#include <QHash>

namespace {

RenameProblem NameProblem(const QString& name) {
    if (name.isEmpty())
        return RenameProblem::Empty;
    if (IsRenameErrorText(name))
        return RenameProblem::ErrorText;
    if (name.contains(u'/') || name.contains(QChar(0)) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return RenameProblem::BadName;
    // A UTF-16 unit takes at most three bytes in UTF-8, so with the 255-byte limit a name of up to
    // 85 units (85 * 3 = 255) cannot be too long and is not encoded.
    if (name.size() * 3 > kMaxRenameNameBytes && PathCodec::Encode(name).size() > kMaxRenameNameBytes)
        return RenameProblem::TooLong;
    return RenameProblem::None;
}

} // namespace

QString RenameProblemText(RenameProblem problem) {
    switch (problem) {
    case RenameProblem::None:
        return QString();
    case RenameProblem::Empty:
        return QStringLiteral("새로운 이름이 비어 있습니다.");
    case RenameProblem::ErrorText:
        return QStringLiteral("형식이 잘못되어 이름을 만들 수 없습니다.");
    case RenameProblem::BadName:
        return QStringLiteral("이름에 '/' 문자를 쓰거나 '.', '..'로 할 수 없습니다.");
    case RenameProblem::TooLong:
        return QStringLiteral("이름이 %1바이트를 넘습니다.").arg(kMaxRenameNameBytes);
    case RenameProblem::Duplicate:
        return QStringLiteral("다른 항목과 새로운 이름이 같습니다.");
    }
    return QString();
}

// A row without a matching new name gets its folder joined with an empty string. Validate marks
// such a row Empty, which keeps RunRenameJob from using that path.
QStringList RenameTargets(const RenameJob& job) {
    QStringList out;
    out.reserve(job.sources.size());
    for (qsizetype i = 0; i < job.sources.size(); ++i)
        out.append(fs::Join(fs::Parent(job.sources.at(i)),
                            i < job.newNames.size() ? job.newNames.at(i) : QString()));
    return out;
}

namespace {

// Checks rows [0, n) (n stops early when the stop token is set); validated receives how many.
std::vector<RenameProblem> Validate(const RenameJob& job, const QStringList& targets, std::stop_token stop,
                                    const RenameJobCallbacks* callbacks, int* validated) {
    const int n = int(job.sources.size());
    std::vector<RenameProblem> problems(std::size_t(n), RenameProblem::None);
    QHash<QString, int> seen; // target -> first row with it
    seen.reserve(n);
    int i = 0;
    for (; i < n; ++i) {
        // Polled at row 0 and then once every 256 rows, so a token that is already set leaves i at
        // 0 with nothing checked.
        if ((i & 255) == 0 && stop.stop_requested())
            break;
        if (callbacks && callbacks->onRow)
            callbacks->onRow(true, i);
        const QString name = i < job.newNames.size() ? job.newNames.at(i) : QString();
        problems[std::size_t(i)] = NameProblem(name);
        // A row with a bad name does not enter seen, so it cannot turn another row into a
        // duplicate.
        if (problems[std::size_t(i)] != RenameProblem::None)
            continue;
        const auto it = seen.constFind(targets.at(i));
        if (it == seen.constEnd()) {
            seen.insert(targets.at(i), i);
        } else {
            // seen keeps the first row with a path, and that row is marked again at each later
            // match: if rows 0, 2 and 5 share a path, all three end up Duplicate.
            problems[std::size_t(i)] = RenameProblem::Duplicate;
            problems[std::size_t(it.value())] = RenameProblem::Duplicate;
        }
    }
    if (validated)
        *validated = i;
    return problems;
}

} // namespace

std::vector<RenameProblem> ValidateRenameJob(const RenameJob& job) {
    return Validate(job, RenameTargets(job), std::stop_token(), nullptr, nullptr);
}

bool AnyRenameProblem(const std::vector<RenameProblem>& problems) {
    for (RenameProblem p : problems)
        if (p != RenameProblem::None)
            return true;
    return false;
}

RenameJobResult RunRenameJob(const RenameJob& job, std::stop_token stop,
                             const RenameJobCallbacks& callbacks) {
    RenameJobResult r;
    r.total = int(job.sources.size());
    r.targets = RenameTargets(job);
    r.problems = Validate(job, r.targets, stop, &callbacks, &r.validated);
    // This test has to come before the one for problems: rows that were not reached still hold
    // None and would pass as good.
    if (r.validated < r.total) {
        r.status = RenameJobResult::Stopped;
        return r;
    }
    if (AnyRenameProblem(r.problems)) {
        r.status = RenameJobResult::Invalid;
        return r;
    }
    std::vector<fileop::RenamePair> pairs;
    pairs.reserve(std::size_t(r.total));
    for (int i = 0; i < r.total; ++i)
        pairs.push_back({job.sources.at(i), r.targets.at(i), {}});
    fileop::RenameSetOptions options;
    options.asideText = job.backupText;
    options.asideOutsiders = job.moveAsideOutsiders;
    options.stop = stop;
    if (callbacks.onRow)
        options.onPair = [&callbacks](int i) { callbacks.onRow(false, i); };
    options.onSourceMoved = callbacks.onSourceMoved;
    CRenameJournal journal;
    // When Begin returns false the renames still run, only without a journal.
    const bool journalled =
        !job.journalFolder.isEmpty() &&
        journal.Begin(job.journalFolder, job.sources, r.targets, job.backupText, job.moveAsideOutsiders);
    if (journalled || callbacks.beforeRename)
        options.beforeRename = [&](const QString& from, const QString& to) {
            if (journalled)
                journal.Before(from, to);
            if (callbacks.beforeRename)
                callbacks.beforeRename(from, to);
        };
    r.set = fileop::RenameSet(std::move(pairs), options);
    journal.End(); // the run is over: what it did is the caller's to report and record
    // Worked out for a stopped run too, so the caller can record what was moved before the stop.
    r.moved = fileop::NetRenames(r.set.steps);
    r.status = r.set.stopped ? RenameJobResult::Stopped : RenameJobResult::Done;
    return r;
}
