// orvane-tool list [--sort name|size|date|type] [--desc] [--timing] [--null] FOLDER
// Lists a folder through the file list itself (the same controller and model the window uses)
// and prints each row as the detail view shows it: name (in the tool's escaped form), size, type
// and date texts, tab-separated; with --null the four texts as NUL-terminated fields, the name as
// its bytes. --timing reports on standard error the time to the first rows ("first": the
// folder is read on a worker and its first batch shown, as in the window), to the whole
// listing ("list") and to sort it ("sort"). A folder that is
// missing, is not a folder or may not be read is told apart.
#include "OrvaneTool.h"

#include "filelist/CExplorerCtrl.h"
#include "filelist/ColumnState.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "platform/Profile.h"
#include "settings/COption.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Why a folder cannot be listed, in the words a user needs; empty when it looks listable.
QString FolderProblem(const QString& folder) {
    const QByteArray native = PathCodec::Encode(folder);
    const QString shown = orvanetool::Shown(folder);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return QStringLiteral("%1: 폴더를 찾을 수 없습니다.").arg(shown);
        if (err == EACCES)
            return QStringLiteral("%1: 폴더에 접근할 권한이 없습니다.").arg(shown);
        return QStringLiteral("%1: %2").arg(shown, fs::ErrorText(err));
    }
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1: 폴더가 아닙니다.").arg(shown);
    DIR* dir = ::opendir(native.constData());
    if (!dir) {
        const int err = errno;
        if (err == EACCES)
            return QStringLiteral("%1: 폴더를 읽을 권한이 없습니다.").arg(shown);
        return QStringLiteral("%1: %2").arg(shown, fs::ErrorText(err));
    }
    ::closedir(dir);
    return {};
}

int RunList(const QStringList& rawArgs) {
    using namespace orvanetool;
    const QStringList args = NativeArguments(rawArgs);
    int sortColumn = 0;
    bool ascending = true;
    bool timing = false;
    bool null = false;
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
                Err(QStringLiteral(
                        "orvane-tool list: 알 수 없는 정렬 기준입니다: %1 (name, size, date, type)")
                        .arg(Shown(key)));
                return 2;
            }
        } else if (a == QLatin1String("--desc")) {
            ascending = false;
        } else if (a == QLatin1String("--timing")) {
            timing = true;
        } else if (a == QLatin1String("--null")) {
            null = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            Err(QStringLiteral("orvane-tool list: 알 수 없는 옵션입니다: %1").arg(Shown(a)));
            return 2;
        } else if (folder.isEmpty()) {
            folder = a;
        } else {
            Err(QStringLiteral("orvane-tool list: 폴더는 하나만 줄 수 있습니다."));
            return 2;
        }
    }
    if (folder.isEmpty()) {
        Err(QStringLiteral(
            "usage: orvane-tool list [--sort name|size|date|type] [--desc] [--timing] [--null] FOLDER"));
        return 2;
    }
    if (!fs::IsAbsolute(folder))
        folder = fs::Join(CurrentFolder(), folder);
    if (const QString problem = FolderProblem(folder); !problem.isEmpty()) {
        Err(QStringLiteral("orvane-tool list: ") + problem);
        return 1;
    }

    // The user's options and column states when there are any, read only: the tool never writes
    // settings (the list would save the folder's columns when it closes).
    CColumnStateStore::Instance().SetReadOnly(true);
    Profile::Instance().SetReadOnly(true);
    COption& option = COption::Current();
    if (QFile::exists(option.ConfigPath()))
        option.Setting().Read(option.ConfigPath());

    CExplorerCtrl list(0);
    list.SetSortAfterFill(false);
    QElapsedTimer clock;
    clock.start();
    // As the window does: Navigate returns once the first rows are in the model; the rest comes
    // in batches, waited for here.
    CExplorerCtrl::SetListingWait({std::chrono::seconds(3600), false});
    const bool entered = list.Navigate(ns::ItemIdList::FromPath(folder));
    const double firstSeconds = double(clock.nsecsElapsed()) / 1e9;
    if (entered && list.IsReading()) {
        QEventLoop loop;
        QObject::connect(&list, &CExplorerCtrl::readingChanged, &loop, [&](bool reading) {
            if (!reading)
                loop.quit();
        });
        if (list.IsReading())
            loop.exec();
    }
    if (!entered || list.GetCurrentPath() != fs::Clean(folder)) {
        Err(QStringLiteral("orvane-tool list: %1: 폴더를 표시할 수 없습니다.").arg(Shown(folder)));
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
        if (null) {
            OutFields({model->CellText(row, 0), model->CellText(row, 1), model->CellText(row, 2),
                       model->CellText(row, 3)});
            continue;
        }
        line.clear();
        line += Shown(model->CellText(row, 0));
        line += u'\t';
        line += model->CellText(row, 1);
        line += u'\t';
        line += model->CellText(row, 2);
        line += u'\t';
        line += model->CellText(row, 3);
        Out(line);
    }
    if (timing) {
        Err(QStringLiteral("first %1").arg(firstSeconds, 0, 'f', 6));
        Err(QStringLiteral("list %1").arg(listSeconds, 0, 'f', 6));
        Err(QStringLiteral("sort %1").arg(sortSeconds, 0, 'f', 6));
    }
    return 0;
}

const orvanetool::CommandRegistrar
    reg("list", RunList,
        "[--sort name|size|date|type] [--desc] [--timing] [--null] FOLDER  (prints 'NAME<TAB>SIZE<TAB>TYPE"
        "<TAB>DATE' per row; --null: the four as NUL-terminated fields)");

} // namespace
