// orvane-tool verify [--base FOLDER] LIST...
// Verifies SFV or MD5 checksum lists as the verification dialog does: names are resolved against
// FOLDER (default: the current folder). Prints every entry with its result, then the summary; the
// exit code is 0 only when every entry matched.
#include "OrvaneTool.h"

#include "checksum/CChecksumVerifier.h"
#include "checksum/ChecksumTexts.h"
#include "platform/PathCodec.h"

#include <unistd.h>

namespace {

using namespace checksum;

int RunVerify(const QStringList& args) {
    QString base;
    QStringList lists;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--base") && i + 1 < args.size())
            base = args[++i];
        else if (args[i].startsWith(QLatin1String("--"))) {
            orvanetool::Err(QStringLiteral("orvane-tool: unknown option %1").arg(args[i]));
            return 2;
        } else
            lists << args[i];
    }
    if (lists.isEmpty()) {
        orvanetool::Err(QStringLiteral("usage: orvane-tool verify [--base FOLDER] LIST..."));
        return 2;
    }
    if (base.isEmpty())
        base = orvanetool::CurrentFolder();

    const std::vector<ChecksumListFile> files = LoadChecksumLists(lists);
    std::vector<const ChecksumEntry*> rows;
    for (const ChecksumListFile& f : files) {
        if (!f.readable)
            orvanetool::Err(QStringLiteral("orvane-tool: cannot read %1").arg(f.path));
        for (const ChecksumEntry& e : f.list.entries)
            rows.push_back(&e);
    }
    if (rows.empty()) {
        orvanetool::Out(texts::NothingToVerifyText());
        return 1;
    }
    orvanetool::Out(texts::VerifyReadyText(int(files.size())));

    const VerifyResult result = CChecksumVerifier::Run(base, files);
    for (std::size_t i = 0; i < result.results.size(); ++i)
        orvanetool::Out(
            QStringLiteral("%1: %2").arg(rows[i]->displayName, texts::EntryResultText(result.results[i])));
    orvanetool::Out(texts::VerifyResultText(result));
    return result.outcome == VerifyOutcome::Done && result.errors == 0 && result.failures == 0 ? 0 : 1;
}

const orvanetool::CommandRegistrar verifyCommand("verify", RunVerify, "[--base FOLDER] LIST...");

} // namespace
