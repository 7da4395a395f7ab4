// orvane-tool verify [--base FOLDER] [--null] LIST...
// Verifies SFV or MD5 checksum lists as the verification dialog does: names are resolved against
// FOLDER (default: the current folder). Prints every entry with its result, then the summary; a
// list that cannot be read, or is no checksum list, is named once on standard error. The exit code
// is 0 only when every list was read and every entry matched.
#include "OrvaneTool.h"

#include "checksum/CChecksumVerifier.h"
#include "checksum/ChecksumTexts.h"
#include "platform/PathCodec.h"

namespace {

using namespace checksum;
using orvanetool::Err;
using orvanetool::Shown;

int RunVerify(const QStringList& rawArgs) {
    const QStringList args = orvanetool::NativeArguments(rawArgs);
    QString base;
    QStringList lists;
    bool null = false;
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (options && args[i] == QLatin1String("--"))
            options = false;
        else if (options && args[i] == QLatin1String("--base") && i + 1 < args.size())
            base = args[++i];
        else if (options && args[i] == QLatin1String("--null"))
            null = true;
        else if (options && args[i].startsWith(QLatin1String("--"))) {
            Err(QStringLiteral("orvane-tool: 알 수 없는 옵션입니다: %1").arg(Shown(args[i])));
            return 2;
        } else
            lists << args[i];
    }
    if (lists.isEmpty()) {
        Err(QStringLiteral("usage: orvane-tool verify [--base FOLDER] [--null] LIST..."));
        return 2;
    }
    if (base.isEmpty())
        base = orvanetool::CurrentFolder();

    const std::vector<ChecksumListFile> files = LoadChecksumLists(lists);
    std::vector<const ChecksumEntry*> rows;
    bool listProblem = false;
    for (const ChecksumListFile& f : files) {
        const QString problem = texts::ListProblemText(f, Shown(f.path));
        if (!problem.isEmpty()) {
            Err(problem);
            listProblem = true;
        }
        for (const ChecksumEntry& e : f.list.entries)
            rows.push_back(&e);
    }
    // In --null form standard output carries the records only; the texts go to standard error.
    const auto say = [null](const QString& text) { null ? Err(text) : orvanetool::Out(text); };
    if (rows.empty()) {
        say(texts::NothingToVerifyText());
        return 1;
    }
    say(texts::VerifyReadyText(int(files.size())));

    const VerifyResult result = CChecksumVerifier::Run(base, files);
    for (std::size_t i = 0; i < result.results.size(); ++i) {
        const QString outcome = texts::EntryResultText(result.results[i]);
        if (null)
            orvanetool::OutFields({PathCodec::Decode(rows[i]->name), outcome}); // as written in the list
        else
            orvanetool::Out(QStringLiteral("%1: %2").arg(Shown(rows[i]->displayName), outcome));
    }
    say(texts::VerifyResultText(result));
    const bool allMatched =
        result.outcome == VerifyOutcome::Done && result.errors == 0 && result.failures == 0;
    return allMatched && !listProblem ? 0 : 1;
}

const orvanetool::CommandRegistrar
    verifyCommand("verify", RunVerify,
                  "[--base FOLDER] [--null] LIST...  (prints 'NAME: RESULT' per entry; --null: the name's "
                  "bytes as written in the list, then RESULT, each NUL-terminated)");

} // namespace
