// orvane-tool list [--sort name|size|date|type] [--desc] [--timing] FOLDER
// Lists a folder through the file list itself (the same controller and model the window uses)
// and prints each row as the detail view shows it: name, size, type and date texts,
// tab-separated. --timing reports the listing and sorting times on standard error.
#include "OrvaneTool.h"

#include "filelist/CExplorerCtrl.h"
#include "platform/Fs.h"
#include "settings/COption.h"

#include <QDir>
#include <QElapsedTimer>

namespace {

int RunList(const QStringList& args) {
    using namespace orvanetool;
    int sortColumn = 0;
    bool ascending = true;
    bool timing = false;
    QString folder;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--sort") && i + 1 < args.size()) {
            const QString key = args.at(++i);
            if (key == QLatin1String("name"))
                sortColumn = 0;
            else if (key == QLatin1String("size"))
                sortColumn = 1;
            else if (key == QLatin1String("type"))
                sortColumn = 2;
            else if (key == QLatin1String("date"))
                sortColumn = 3;
            else {
                Err(QStringLiteral("orvane-tool list: unknown sort '%1' (name, size, date, type)").arg(key));
                return 2;
            }
        } else if (a == QLatin1String("--desc")) {
            ascending = false;
        } else if (a == QLatin1String("--timing")) {
            timing = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            Err(QStringLiteral("orvane-tool list: unknown option '%1'").arg(a));
            return 2;
        } else if (folder.isEmpty()) {
            folder = a;
        } else {
            Err(QStringLiteral("orvane-tool list: one folder only"));
            return 2;
        }
    }
    if (folder.isEmpty()) {
        Err(QStringLiteral(
            "usage: orvane-tool list [--sort name|size|date|type] [--desc] [--timing] FOLDER"));
        return 2;
    }
    if (!fs::IsAbsolute(folder))
        folder = fs::Join(QDir::currentPath(), folder);

    // The user's options when there are any (read only: the tool never writes settings).
    COption& option = COption::Current();
    if (QFile::exists(option.ConfigPath()))
        option.Setting().Read(option.ConfigPath());

    CExplorerCtrl list(0);
    list.SetSortAfterFill(false);
    QElapsedTimer clock;
    clock.start();
    if (!list.Navigate(ns::ItemIdList::FromPath(folder)) || list.GetCurrentPath() != fs::Clean(folder)) {
        Err(QStringLiteral("orvane-tool list: cannot list %1").arg(folder));
        return 1;
    }
    const double listSeconds = double(clock.nsecsElapsed()) / 1e9;
    clock.restart();
    list.Model()->Sort(sortColumn, ascending);
    const double sortSeconds = double(clock.nsecsElapsed()) / 1e9;

    const CFileListModel* model = list.Model();
    const int rows = model->Count();
    QString line;
    for (int row = 0; row < rows; ++row) {
        line.clear();
        line += model->CellText(row, 0);
        line += u'\t';
        line += model->CellText(row, 1);
        line += u'\t';
        line += model->CellText(row, 2);
        line += u'\t';
        line += model->CellText(row, 3);
        Out(line);
    }
    if (timing) {
        Err(QStringLiteral("list %1").arg(listSeconds, 0, 'f', 6));
        Err(QStringLiteral("sort %1").arg(sortSeconds, 0, 'f', 6));
    }
    return 0;
}

const orvanetool::CommandRegistrar reg("list", RunList,
                                       "[--sort name|size|date|type] [--desc] [--timing] FOLDER");

} // namespace
