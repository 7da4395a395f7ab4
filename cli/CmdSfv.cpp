// orvane-tool sfv|md5 [--per-file] [--output FILE] [--force] [--null] FILES...
// Writes an SFV (CRC-32) or MD5 checksum file for the files, or one beside each file, exactly as
// the creation dialog does. An existing checksum file is replaced only with --force (the dialog
// asks first). Prints the files written and the dialog's status text; the exit code is 0 when every
// file was listed (a checksum file among the files is left out of itself), 1 when one could not be
// read or named, a checksum file was not written, or none was written at all.
#include "OrvaneTool.h"

#include "checksum/CChecksumCreator.h"
#include "checksum/ChecksumNames.h"
#include "checksum/ChecksumTexts.h"
#include "platform/Fs.h"

#include <QDir>

#include <cerrno>

namespace {

using namespace checksum;
using orvanetool::Err;
using orvanetool::Shown;

QString Absolute(const QString& path) {
    return QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path
                                                             : JoinPath(orvanetool::CurrentFolder(), path));
}

int RunChecksum(const QStringList& rawArgs, ChecksumType type) {
    const QStringList args = orvanetool::NativeArguments(rawArgs);
    CreateRequest request;
    request.type = type;
    bool null = false;
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && a == QLatin1String("--per-file")) {
            request.perFile = true;
        } else if (options && a == QLatin1String("--output") && i + 1 < args.size()) {
            request.outputPath = Absolute(args[++i]);
        } else if (options && a == QLatin1String("--force")) {
            request.replaceExisting = true;
        } else if (options && a == QLatin1String("--null")) {
            null = true;
        } else if (options && a.startsWith(QLatin1String("--"))) {
            Err(QStringLiteral("orvane-tool: 알 수 없는 옵션입니다: %1").arg(Shown(a)));
            return 2;
        } else {
            request.items << Absolute(a);
        }
    }
    if (request.items.isEmpty()) {
        Err(QStringLiteral("usage: orvane-tool %1 [--per-file] [--output FILE] [--force] [--null] FILES...")
                .arg(ExtensionOf(type)));
        return 2;
    }
    if (!request.perFile && request.outputPath.isEmpty())
        request.outputPath =
            SwitchOutputType(DefaultOutputPath(request.items, ParentFolder(request.items.first())), type);

    // Nothing is replaced without being asked for: the whole run is refused before any hashing.
    if (!request.replaceExisting) {
        const QStringList existing = CChecksumCreator::ExistingOutputs(request);
        if (!existing.isEmpty()) {
            for (const QString& path : existing)
                Err(QStringLiteral("%1: 이미 있는 파일입니다.").arg(Shown(path)));
            Err(QStringLiteral(
                "기존 체크섬 파일을 바꾸려면 --force를 지정하십시오. 아무 파일도 만들지 않았습니다."));
            return 1;
        }
    }

    const CreateResult result = CChecksumCreator::Run(request);
    for (const QString& out : result.outputs) {
        if (null)
            orvanetool::OutFields({out});
        else
            orvanetool::Out(Shown(out));
    }
    for (const PathError& e : result.unreadable)
        Err(QStringLiteral("%1: 파일을 읽을 수 없습니다. (%2)").arg(Shown(e.path), fs::ErrorText(e.error)));
    for (const PathError& e : result.failedOutputs) {
        if (e.error == EEXIST)
            Err(QStringLiteral("%1: 그 사이에 생긴 파일이라 바꾸지 않았습니다.").arg(Shown(e.path)));
        else
            Err(QStringLiteral("%1: 체크섬 파일을 쓸 수 없습니다. (%2)")
                    .arg(Shown(e.path), fs::ErrorText(e.error)));
    }
    for (const QString& item : result.unlisted)
        Err(QStringLiteral("%1: SFV 파일에 적을 수 없는 이름입니다 (줄바꿈 또는 ';'로 시작).")
                .arg(Shown(item)));
    if (result.skippedOutputs > 0)
        Err(QStringLiteral("만들어지는 체크섬 파일 자신인 %1개 항목은 목록에 넣지 않았습니다.")
                .arg(result.skippedOutputs));
    const QString status = texts::CreateResultText(result);
    if (null)
        Err(status);
    else
        orvanetool::Out(status);
    // Leaving a list out of itself is no failure, but a run that wrote nothing at all is.
    if (result.outcome == CreateOutcome::Done && result.outputs.isEmpty()) {
        Err(QStringLiteral("체크섬 파일을 하나도 만들지 않았습니다."));
        return 1;
    }
    return result.outcome == CreateOutcome::Done && result.Failures() == 0 ? 0 : 1;
}

int RunSfv(const QStringList& args) {
    return RunChecksum(args, ChecksumType::Sfv);
}

int RunMd5(const QStringList& args) {
    return RunChecksum(args, ChecksumType::Md5);
}

const char* const kUsage = "[--per-file] [--output FILE] [--force] [--null] FILES...  (--force replaces an "
                           "existing checksum file; --null prints the files written NUL-terminated)";
const orvanetool::CommandRegistrar sfvCommand("sfv", RunSfv, kUsage);
const orvanetool::CommandRegistrar md5Command("md5", RunMd5, kUsage);

} // namespace
