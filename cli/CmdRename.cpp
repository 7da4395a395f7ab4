// orvane-tool rename: the rename rules from the command line; --apply renames for real.
#include "OrvaneTool.h"

#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "rename/CRenameApply.h"
#include "rename/CRenameEngine.h"

#include <QSet>

namespace {

// The slash stays on the result, so a new name can be appended directly: "/a/b.txt" gives "/a/". A
// path without any slash gives an empty string, and the target is then the bare new name.
QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

// Builds the whole plan in the engine, prints it and checks it before anything is renamed; without
// --apply it ends there. Returns 2 for a bad command line, 1 for a refused plan or a failed item,
// otherwise 0.
int RunRename(const QStringList& rawArgs) {
    using namespace orvanetool;
    const QStringList args = NativeArguments(rawArgs);
    QString format;
    QString batch;
    int start = 1;
    int step = 1;
    bool keepExtension = true;
    bool apply = false;
    bool null = false;
    QString backup;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option that needs a value but comes last matches none of the value branches and ends
        // up reported as unknown.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--format") && hasValue)
            format = args[++i];
        else if (a == QLatin1String("--batch") && hasValue)
            batch = args[++i];
        else if (a == QLatin1String("--start") && hasValue)
            start = args[++i].toInt();
        else if (a == QLatin1String("--step") && hasValue)
            step = args[++i].toInt();
        else if (a == QLatin1String("--whole-name"))
            keepExtension = false;
        else if (a == QLatin1String("--backup") && hasValue)
            backup = args[++i];
        else if (a == QLatin1String("--apply"))
            apply = true;
        else if (a == QLatin1String("--null"))
            null = true;
        else if (a == QLatin1String("--")) {
            files += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1String("--"))) {
            Err(QStringLiteral("rename: 알 수 없는 옵션입니다: %1").arg(Shown(a)));
            return 2;
        } else
            files.append(a);
    }
    // The two emptiness tests are equal when both rules or neither were given, so exactly one of
    // --format and --batch gets past here.
    if ((format.isEmpty() == batch.isEmpty()) || files.isEmpty()) {
        Err(QStringLiteral(
            "usage: orvane-tool rename (--format F [--start N --step N] [--whole-name] | --batch B) "
            "[--apply [--backup TEXT]] [--null] FILES..."));
        return 2;
    }
    CRenameEngine engine;
    for (QString f : files) {
        // Without this "/a/b/" would split into folder "/a/b/" and no name; cut to "/a/b" it
        // splits into "/a/" and "b". The size test keeps "/" itself from becoming empty.
        while (f.size() > 1 && f.endsWith(u'/'))
            f.chop(1);
        engine.AddRow(f);
    }
    if (!format.isEmpty()) {
        // toInt gives 0 for text that is no number, so "--step x" counts by 1 just as "--step 0"
        // does, while "--start x" starts at 0.
        engine.ApplyFormatRule(start, step == 0 ? 1 : step, format, keepExtension, false);
    } else if (!engine.ApplyBatchFormat(batch)) {
        Err(RenameBatchSyntaxMessage());
        return 1;
    }

    bool failed = false;
    QSet<QString> targets;
    for (const RenameRow& row : engine.Rows()) {
        const QString target = FolderOf(row.fullPath) + row.newName;
        if (null)
            OutFields({row.fullPath, target});
        else
            Out(Shown(row.fullPath) + QStringLiteral(" -> ") + Shown(target));
        // Targets are compared with their folder, so equal new names in different folders do not
        // clash. The lookup must come before the insert, or each row would collide with itself.
        if (IsRenameErrorText(row.newName) || row.newName.isEmpty() || targets.contains(target))
            failed = true;
        targets.insert(target);
    }
    // Tested after the loop so that every row is printed first, and before the --apply test so
    // that a preview fails too.
    if (failed) {
        Err(QStringLiteral("새로운 이름이 비어 있거나 새로운 이름을 중복되게 구성할 수 없습니다.\n"
                           "새로운 이름을 다시 구성해 주십시오."));
        return 1;
    }
    if (!apply)
        return 0;
    // The rename tool's own worker: nothing is ever replaced, swaps and cycles of names work;
    // with --backup an item in the way that is not renamed itself is kept under that text + name.
    RenameJob job;
    // Sources and new names are paired by index, so both lists must grow together.
    for (const RenameRow& row : engine.Rows()) {
        job.sources.append(row.fullPath);
        job.newNames.append(row.newName);
    }
    // An empty --backup text counts as no backup at all.
    job.moveAsideOutsiders = !backup.isEmpty();
    if (!backup.isEmpty())
        job.backupText = backup;
    // A default stop_token has no stop source, so this run cannot be cancelled through it.
    const RenameJobResult result = RunRenameJob(job, std::stop_token());
    if (result.status == RenameJobResult::Invalid) {
        Err(QStringLiteral("새로운 이름이 비어 있거나 새로운 이름을 중복되게 구성할 수 없습니다.\n"
                           "새로운 이름을 다시 구성해 주십시오."));
        return 1;
    }
    int errors = 0;
    for (int i = 0; i < result.total; ++i) {
        // An empty error list is read as no error for any item; otherwise it is indexed like the
        // sources and targets.
        const int err = result.set.errors.empty() ? 0 : result.set.errors[std::size_t(i)];
        if (err == 0)
            continue;
        ++errors;
        Err(QStringLiteral("rename: %1 -> %2: %3")
                .arg(Shown(result.set.sources.at(i)), Shown(result.targets.at(i)), fs::ErrorText(err)));
    }
    return errors ? 1 : 0;
}

const orvanetool::CommandRegistrar registrar(
    "rename", &RunRename,
    "(--format F [--start N --step N] [--whole-name] | --batch B) [--apply [--backup TEXT]] [--null] "
    "FILES...  (prints 'old -> new'; --null: old, new as NUL-terminated fields; --apply renames, "
    "never replacing an existing file: names may be swapped; --backup keeps a file in the way as "
    "TEXT + its name)");

} // namespace
