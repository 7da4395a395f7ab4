// orvane-tool search: the search pane's engine from the command line.
#include "OrvaneTool.h"

#include "platform/PathCodec.h"
#include "search/CFileSearch.h"

#include <QElapsedTimer>

namespace {

int RunSearch(const QStringList& rawArgs) {
    using namespace orvanetool;
    const QStringList args = NativeArguments(rawArgs);
    SearchCriteria c;
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--text") && i + 1 < args.size()) {
            c.containedText = args[++i];
        } else if (a == QLatin1String("--exact")) {
            c.exactNames = true;
        } else if (a == QLatin1String("--case")) {
            c.caseSensitive = true;
        } else if (a == QLatin1String("--no-subfolders")) {
            c.includeSubfolders = false;
        } else if (a == QLatin1String("--kind") && i + 1 < args.size()) {
            c.kind = std::clamp(args[++i].toInt(), 0, 2);
        } else if (a == QLatin1String("--")) {
            positional += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1String("--"))) {
            Err(QStringLiteral("search: unknown option %1").arg(a));
            return 2;
        } else {
            positional.append(a);
        }
    }
    if (positional.size() < 2) {
        Err(QStringLiteral("usage: orvane-tool search [--text TEXT] [--exact] [--case] [--kind 0|1|2] "
                           "[--no-subfolders] PATTERNS FOLDER..."));
        return 2;
    }
    c.namePatterns = positional.takeFirst();
    c.locations = positional;
    QElapsedTimer timer;
    timer.start();
    CFileSearch search(c);
    // Paths are written as their bytes on disk, so names that are not UTF-8 come out unchanged.
    const qint64 count = search.Run({}, [](std::vector<SearchHit>&& batch) {
        for (const SearchHit& hit : batch) {
            const QByteArray b = PathCodec::Encode(hit.Path());
            std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
            std::fputc('\n', stdout);
        }
    });
    Err(SearchCountText(count) + u' ' + SearchTimeText(timer.elapsed()));
    return 0;
}

const orvanetool::CommandRegistrar
    registrar("search", &RunSearch,
              "[--text TEXT] [--exact] [--case] [--kind 0|1|2] [--no-subfolders] PATTERNS "
              "FOLDER...  (prints the matching paths)");

} // namespace
