// orvane-tool storm: a file list showing a folder while another process makes many files in it,
// as the change hub and the list meet a storm in the program. Prints, on standard error:
//   storm S    how long the other process took
//   settle S   from its end until the list's rows equal the folder's entries
//   p99 S      the 99th percentile of how late a 16 ms timer on the list's thread fired meanwhile
//   max S      the latest it fired
#include "OrvaneTool.h"

#include "filelist/CExplorerCtrl.h"
#include "platform/CSHChangeNotify.h"
#include "platform/Fs.h"
#include "settings/COption.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace {

using orvanetool::Err;
using orvanetool::Shown;

// The list holds exactly the folder's entries, each once.
bool RowsEqualFolder(const CExplorerCtrl& list, const QString& folder) {
    std::vector<fs::DirEntry> entries;
    if (fs::ListDir(folder, entries) != 0)
        return false;
    QSet<QString> rows;
    int items = 0;
    for (int r = 0; r < list.Model()->Count(); ++r)
        if (const FileItem* it = list.GetItem(r)) {
            rows.insert(it->item.name);
            ++items;
        }
    if (items != int(entries.size()) || rows.size() != items)
        return false;
    for (const fs::DirEntry& e : entries)
        if (!rows.contains(e.name))
            return false;
    return true;
}

int RunStorm(const QStringList& rawArgs) {
    const QStringList args = orvanetool::NativeArguments(rawArgs);
    int count = 20000;
    QString folder;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--count") && i + 1 < args.size())
            count = args[++i].toInt();
        else if (folder.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            folder = args[i];
        else {
            Err(QStringLiteral("usage: orvane-tool storm [--count N] FOLDER"));
            return 2;
        }
    }
    if (folder.isEmpty() || count <= 0 || !fs::IsDir(folder)) {
        Err(QStringLiteral("usage: orvane-tool storm [--count N] FOLDER (an existing folder)"));
        return 2;
    }
    folder = fs::Clean(folder);
    COption::Current().Setting() = CSetting(); // the defaults: no user option changes the picture

    CExplorerCtrl list(0);
    CExplorerCtrl::SetListingWait({std::chrono::milliseconds(0), true}); // start from the whole folder
    if (!list.Navigate(ns::ItemIdList::FromPath(folder))) {
        Err(QStringLiteral("orvane-tool storm: %1: 폴더를 표시할 수 없습니다.").arg(Shown(folder)));
        return 1;
    }

    // The heartbeat: how late each 16 ms tick comes.
    constexpr qint64 kTickNs = 16'000'000;
    std::vector<qint64> late;
    QElapsedTimer beat;
    QTimer heart;
    heart.setTimerType(Qt::PreciseTimer);
    heart.setInterval(16);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        late.push_back(std::max<qint64>(0, beat.nsecsElapsed() - kTickNs));
        beat.restart();
    });

    QElapsedTimer clock;
    qint64 endedNs = -1, equalNs = -1;
    QProcess maker;
    maker.setWorkingDirectory(folder);
    // Made by another process, in chunks of names as a copying program or an unpacker does.
    maker.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("seq -f 'storm%06g' 1 %1 | xargs touch").arg(count)});
    QEventLoop loop;
    // The full comparison reads the folder: it is made only once the row count is right, so that
    // the measuring does not itself hold up the thread it measures.
    std::vector<fs::DirEntry> before;
    fs::ListDir(folder, before);
    const int expected = int(before.size()) + count;
    auto check = [&] {
        if (endedNs < 0 || equalNs >= 0 || list.Model()->Count() < expected)
            return;
        const qint64 at = clock.nsecsElapsed();
        heart.stop(); // the comparison below is the measuring, not the program
        if (RowsEqualFolder(list, folder)) {
            equalNs = at;
            loop.quit();
            return;
        }
        beat.restart();
        heart.start();
    };
    QObject::connect(&maker, &QProcess::finished, [&] {
        endedNs = clock.nsecsElapsed();
        check();
    });
    // After the list has taken each batch (it connected to the hub first).
    QObject::connect(&CSHChangeNotify::Instance(), &CSHChangeNotify::changed, [&] { check(); });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    giveUp.start(120000);
    clock.start();
    beat.start();
    heart.start();
    loop.exec();
    heart.stop();
    if (endedNs < 0 || equalNs < 0) {
        Err(QStringLiteral("orvane-tool storm: the list did not reach the folder's contents"));
        return 1;
    }
    std::sort(late.begin(), late.end());
    const qint64 p99 = late.empty() ? 0 : late[std::min(late.size() - 1, late.size() * 99 / 100)];
    const qint64 worst = late.empty() ? 0 : late.back();
    Err(QStringLiteral("storm %1").arg(double(endedNs) / 1e9, 0, 'f', 6));
    Err(QStringLiteral("settle %1").arg(double(equalNs - endedNs) / 1e9, 0, 'f', 6));
    Err(QStringLiteral("p99 %1").arg(double(p99) / 1e9, 0, 'f', 6));
    Err(QStringLiteral("max %1").arg(double(worst) / 1e9, 0, 'f', 6));
    return 0;
}

const orvanetool::CommandRegistrar
    reg("storm", RunStorm,
        "[--count N] FOLDER  (another process makes N files in FOLDER while a file list shows it; "
        "prints on stderr 'storm S', 'settle S' (until the rows equal the folder), 'p99 S' and 'max S' "
        "(lateness of a 16 ms timer meanwhile))");

} // namespace
