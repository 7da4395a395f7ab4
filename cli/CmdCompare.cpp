// orvane-tool compare: the folder comparison from the command line.
#include "OrvaneTool.h"

#include "compare/CSyncDirs.h"
#include "platform/PathCodec.h"

namespace {

int RunCompare(const QStringList& rawArgs) {
    using namespace orvanetool;
    const QStringList args = NativeArguments(rawArgs);
    QStringList positional;
    bool recursive = false;
    for (const QString& a : args) {
        if (a == QLatin1String("--recursive"))
            recursive = true;
        else
            positional.append(a);
    }
    if (positional.size() != 2) {
        Err(QStringLiteral("usage: orvane-tool compare [--recursive] LEFT RIGHT"));
        return 2;
    }
    CSyncDirs sync(positional[0], positional[1]);
    sync.SetRecursive(recursive);
    if (!sync.Compare()) {
        Err(QStringLiteral("compare: cannot list '%1' or '%2'").arg(positional[0], positional[1]));
        return 1;
    }
    // One line per file: side (L or R), state 0-6, path as its bytes on disk.
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < sync.GetCount(side); ++i) {
            const SyncEntry& e = sync.GetEntry(side, i);
            std::fprintf(stdout, "%c %d ", side == 0 ? 'L' : 'R', e.state);
            const QByteArray b = PathCodec::Encode(e.path);
            std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
            std::fputc('\n', stdout);
        }
    }
    if (sync.CountDifferences() == 0)
        Out(QStringLiteral("원본과 대상이 동일합니다."));
    return 0;
}

const orvanetool::CommandRegistrar
    registrar("compare", &RunCompare,
              "[--recursive] LEFT RIGHT  (prints 'L|R STATE PATH' for every file; states: 1 same, "
              "2 different, 3 only here, 4 newer right, 5 newer left, 6 older)");

} // namespace
