// orvane-tool compare: the folder comparison from the command line.
#include "OrvaneTool.h"

#include "compare/CSyncDirs.h"
#include "platform/Fs.h"

namespace {

// Returns 2 for wrong usage, 1 when a folder is unusable or cannot be read, and 0 once the
// comparison ran, even if differences were found.
int RunCompare(const QStringList& rawArgs) {
    using namespace orvanetool;
    // Taken before parsing so that paths which are not valid UTF-8 still name the right folders.
    const QStringList args = NativeArguments(rawArgs);
    QStringList positional;
    bool recursive = false;
    bool null = false;
    for (const QString& a : args) {
        if (a == QLatin1String("--recursive"))
            recursive = true;
        else if (a == QLatin1String("--null"))
            null = true;
        else
            positional.append(a);
    }
    // Unknown options are collected as paths too, so a mistyped option next to two folders makes
    // three entries and ends here.
    if (positional.size() != 2) {
        Err(QStringLiteral("usage: orvane-tool compare [--recursive] [--null] LEFT RIGHT"));
        return 2;
    }
    // Checking each folder first lets the message name the one at fault; a failure of Compare()
    // below can only name both.
    for (const QString& folder : positional) {
        if (!fs::IsDir(folder)) {
            Err(QStringLiteral("compare: %1: %2")
                    .arg(Shown(folder), fs::Exists(folder) ? QStringLiteral("폴더가 아닙니다.")
                                                           : QStringLiteral("폴더를 찾을 수 없습니다.")));
            return 1;
        }
    }
    CSyncDirs sync(positional[0], positional[1]);
    sync.SetRecursive(recursive);
    if (!sync.Compare()) {
        Err(QStringLiteral("compare: 폴더를 읽을 수 없습니다: %1, %2")
                .arg(Shown(positional[0]), Shown(positional[1])));
        return 1;
    }
    // One record per file: side (L or R), state 0-6, path.
    for (int side = 0; side < 2; ++side) {
        // All left records are printed before the right ones. A differing file on the left reads
        // "L 2 a.txt".
        for (int i = 0; i < sync.GetCount(side); ++i) {
            const SyncEntry& e = sync.GetEntry(side, i);
            const QString sideText = side == 0 ? QStringLiteral("L") : QStringLiteral("R");
            if (null)
                OutFields({sideText, QString::number(e.state), e.path});
            else
                Out(QStringLiteral("%1 %2 %3").arg(sideText).arg(e.state).arg(Shown(e.path)));
        }
    }
    // With --null this sentence goes to standard error, so a program reading standard output meets
    // nothing but records.
    if (sync.CountDifferences() == 0)
        null ? Err(QStringLiteral("원본과 대상이 동일합니다."))
             : Out(QStringLiteral("원본과 대상이 동일합니다."));
    return 0;
}

// Constructing this object at static initialisation hands over the command's name, handler and
// help text.
const orvanetool::CommandRegistrar
    registrar("compare", &RunCompare,
              "[--recursive] [--null] LEFT RIGHT  (prints 'L|R STATE PATH' for every file; states: 1 "
              "same, 2 different, 3 only here, 4 newer right, 5 newer left, 6 older; --null: the three "
              "as NUL-terminated fields)");

} // namespace
