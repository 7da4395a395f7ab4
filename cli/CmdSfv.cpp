// orvane-tool sfv|md5 [--per-file] [--output FILE] FILES...
// Writes an SFV (CRC-32) or MD5 checksum file for the files, or one beside each file, exactly as
// the creation dialog does. Prints the files written and the dialog's status text; the exit code
// is 0 when every file was listed, 1 when one could not be read or a checksum file not written.
#include "OrvaneTool.h"

#include "checksum/CChecksumCreator.h"
#include "checksum/ChecksumNames.h"
#include "checksum/ChecksumTexts.h"
#include "platform/PathCodec.h"

#include <QDir>

#include <unistd.h>

namespace {

using namespace checksum;

QString Absolute(const QString& path) {
    return QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path
                                                             : JoinPath(orvanetool::CurrentFolder(), path));
}

int RunChecksum(const QStringList& args, ChecksumType type) {
    CreateRequest request;
    request.type = type;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--per-file")) {
            request.perFile = true;
        } else if (a == QLatin1String("--output") && i + 1 < args.size()) {
            request.outputPath = Absolute(args[++i]);
        } else if (a.startsWith(QLatin1String("--"))) {
            orvanetool::Err(QStringLiteral("orvane-tool: unknown option %1").arg(a));
            return 2;
        } else {
            request.items << Absolute(a);
        }
    }
    if (request.items.isEmpty()) {
        orvanetool::Err(QStringLiteral("usage: orvane-tool %1 [--per-file] [--output FILE] FILES...")
                            .arg(ExtensionOf(type)));
        return 2;
    }
    if (!request.perFile && request.outputPath.isEmpty())
        request.outputPath =
            SwitchOutputType(DefaultOutputPath(request.items, ParentFolder(request.items.first())), type);

    const CreateResult result = CChecksumCreator::Run(request);
    for (const QString& out : result.outputs)
        orvanetool::Out(out);
    orvanetool::Out(texts::CreateResultText(result));
    return result.outcome == CreateOutcome::Done && result.Failures() == 0 ? 0 : 1;
}

int RunSfv(const QStringList& args) {
    return RunChecksum(args, ChecksumType::Sfv);
}

int RunMd5(const QStringList& args) {
    return RunChecksum(args, ChecksumType::Md5);
}

const orvanetool::CommandRegistrar sfvCommand("sfv", RunSfv, "[--per-file] [--output FILE] FILES...");
const orvanetool::CommandRegistrar md5Command("md5", RunMd5, "[--per-file] [--output FILE] FILES...");

} // namespace
