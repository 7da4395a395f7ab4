// orvane-tool search: the search pane's engine from the command line. Prints one matching path
// per line in the tool's escaped form (--null: each path's bytes, NUL-terminated), and the pane's
// count and time on standard error. A location that is missing or is not a folder is named, and
// makes the exit code 1 (the others are still searched). With --results the hits go the way of the
// window: through the search pane's worker into the results list's rows (which follow changes as
// on screen), and each batch is printed from the rows it became.
#include "OrvaneTool.h"

#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "search/CFileSearch.h"
#include "search/CSearchResultModel.h"
#include "search/CSearchWorker.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <QElapsedTimer>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace {

int RunSearch(const QStringList& rawArgs) {
    using namespace orvanetool;
    const QStringList args = NativeArguments(rawArgs);
    SearchCriteria c;
    QStringList positional;
    bool null = false;
    bool results = false;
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
        } else if (a == QLatin1String("--null")) {
            null = true;
        } else if (a == QLatin1String("--results")) {
            results = true;
        } else if (a == QLatin1String("--")) {
            positional += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1String("--"))) {
            Err(QStringLiteral("search: 알 수 없는 옵션입니다: %1").arg(Shown(a)));
            return 2;
        } else {
            positional.append(a);
        }
    }
    if (positional.size() < 2) {
        Err(QStringLiteral("usage: orvane-tool search [--text TEXT] [--exact] [--case] [--kind 0|1|2] "
                           "[--no-subfolders] [--results] [--null] PATTERNS FOLDER..."));
        return 2;
    }
    c.namePatterns = positional.takeFirst();
    // Every location is checked first: a missing one would otherwise just find nothing.
    int badLocations = 0;
    for (const QString& location : positional) {
        const QByteArray native = PathCodec::Encode(location);
        struct stat st {};
        int err = ::stat(native.constData(), &st) == 0 ? 0 : errno;
        if (err == 0 && !S_ISDIR(st.st_mode))
            err = ENOTDIR;
        if (err == 0) {
            if (DIR* dir = ::opendir(native.constData()))
                ::closedir(dir);
            else
                err = errno;
        }
        if (err == 0) {
            c.locations << location;
            continue;
        }
        ++badLocations;
        const QString why = err == ENOENT    ? QStringLiteral("검색 위치를 찾을 수 없습니다.")
                            : err == ENOTDIR ? QStringLiteral("검색 위치가 폴더가 아닙니다.")
                            : err == EACCES ? QStringLiteral("검색 위치를 읽을 권한이 없습니다.")
                                            : fs::ErrorText(err);
        Err(QStringLiteral("search: %1: %2").arg(Shown(location), why));
    }
    QElapsedTimer timer;
    timer.start();
    const auto print = [null](const QString& path) {
        if (null)
            OutFields({path});
        else
            Out(Shown(path));
    };
    if (results) {
        // The pane's worker on its thread, the rows inserted batch by batch on this one.
        c.statHits = false; // as the pane asks: the list reads the file data of the rows shown
        CSearchResultModel model;
        model.SetBackgroundWork(false); // as while the pane's search runs
        CSearchWorker worker;
        // Each batch is printed from the rows it became, while the walk goes on.
        worker.SetHitSink([&model, &print](std::vector<SearchHit>&& hits) {
            const int first = model.Count();
            model.AddHits(std::move(hits));
            for (int row = first; row < model.Count(); ++row)
                print(model.PathOf(row));
        });
        QEventLoop loop;
        QObject::connect(&worker, &CSearchWorker::finished, &loop, &QEventLoop::quit);
        if (!c.locations.isEmpty() && worker.Start(c))
            loop.exec();
        Err(SearchCountText(model.Count()) + u' ' + SearchTimeText(timer.elapsed()));
        return badLocations > 0 ? 1 : 0;
    }
    CFileSearch search(c);
    const qint64 count = c.locations.isEmpty() ? 0 : search.Run({}, [null](std::vector<SearchHit>&& batch) {
        for (const SearchHit& hit : batch) {
            if (null)
                OutFields({hit.Path()});
            else
                Out(Shown(hit.Path()));
        }
    });
    Err(SearchCountText(count) + u' ' + SearchTimeText(timer.elapsed()));
    return badLocations > 0 ? 1 : 0;
}

const orvanetool::CommandRegistrar
    registrar("search", &RunSearch,
              "[--text TEXT] [--exact] [--case] [--kind 0|1|2] [--no-subfolders] [--results] [--null] "
              "PATTERNS FOLDER...  (prints the matching paths; --null: NUL-terminated)");

} // namespace
