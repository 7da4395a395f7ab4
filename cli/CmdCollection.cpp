// orvane-tool collection [--write FILE [--paths-from LIST] [PATHS...]] [--null] [FILE]
// The file collection's file "fileclt.qc" as the window reads and writes it. With --write, the
// paths (from the arguments and from LIST, one a line) become the collection saved to FILE, which
// is then read back and checked against them; without it, the items of FILE are printed. Either
// way every item's existence is checked, as "유효성 검사" does.
#include "OrvaneTool.h"

#include "collection/CFileCltManager.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"

#include <QDir>
#include <QFile>

namespace {

using orvanetool::Err;
using orvanetool::Out;
using orvanetool::Shown;

QString Absolute(const QString& path) {
    return QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path
                                                             : orvanetool::CurrentFolder() + u'/' + path);
}

int RunCollection(const QStringList& rawArgs) {
    const QStringList args = orvanetool::NativeArguments(rawArgs);
    QString write, from, file;
    QStringList paths;
    bool null = false, options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && a == QLatin1String("--write") && i + 1 < args.size()) {
            write = Absolute(args[++i]);
        } else if (options && a == QLatin1String("--paths-from") && i + 1 < args.size()) {
            from = Absolute(args[++i]);
        } else if (options && a == QLatin1String("--null")) {
            null = true;
        } else if (options && a.startsWith(QLatin1String("--"))) {
            Err(QStringLiteral("orvane-tool: 알 수 없는 옵션입니다: %1").arg(Shown(a)));
            return 2;
        } else if (write.isEmpty() && file.isEmpty()) {
            file = Absolute(a);
        } else {
            paths << Absolute(a);
        }
    }
    if (write.isEmpty() == file.isEmpty() || (!from.isEmpty() && write.isEmpty())) {
        Err(QStringLiteral("usage: orvane-tool collection [--null] FILE | --write FILE [--paths-from LIST] "
                           "[PATHS...]"));
        return 2;
    }
    if (!write.isEmpty() && !file.isEmpty()) // the first name after --write is a path too
        paths.prepend(file);

    CFileCltManager items;
    if (!write.isEmpty()) {
        if (!from.isEmpty()) {
            QByteArray list;
            if (const int err = fs::ReadFile(from, list); err != 0) {
                Err(QStringLiteral("%1: 파일을 읽을 수 없습니다. (%2)").arg(Shown(from), fs::ErrorText(err)));
                return 1;
            }
            for (const QByteArray& line : list.split('\n'))
                if (!line.isEmpty())
                    items.Add(PathCodec::Decode(line));
        }
        for (const QString& p : paths)
            items.Add(p);
        if (!items.Save(write)) {
            Err(QStringLiteral("%1: 수집함 파일을 쓸 수 없습니다.").arg(Shown(write)));
            return 1;
        }
        file = write;
    }
    CFileCltManager read;
    if (!read.Load(file)) {
        Err(QStringLiteral("%1: 수집함 파일을 읽을 수 없습니다.").arg(Shown(file)));
        return 1;
    }
    if (!write.isEmpty() && read.Paths() != items.Paths()) {
        Err(QStringLiteral("%1: 다시 읽은 목록이 쓴 목록과 다릅니다.").arg(Shown(file)));
        return 1;
    }
    int missing = 0;
    for (int i = 0; i < read.GetCount(); ++i) {
        const bool exists = fs::Exists(read.GetPath(i));
        missing += exists ? 0 : 1;
        if (!write.isEmpty())
            continue; // the paths were given: only the counts are printed
        if (null)
            orvanetool::OutFields(
                {exists ? QStringLiteral("exists") : QStringLiteral("missing"), read.GetPath(i)});
        else
            Out((exists ? QStringLiteral("exists\t") : QStringLiteral("missing\t")) + Shown(read.GetPath(i)));
    }
    const QString summary =
        QStringLiteral("총 %1개를 수집되었습니다. (존재하지 않음: %2)").arg(read.GetCount()).arg(missing);
    if (null)
        Err(summary);
    else
        Out(summary);
    if (missing > 0)
        Err(QStringLiteral("수집된 파일들 중에 %1개 파일이 존재하지 않습니다.").arg(missing));
    return missing == 0 ? 0 : 1;
}

const orvanetool::CommandRegistrar
    collectionCommand("collection", RunCollection,
                      "[--null] FILE | --write FILE [--paths-from LIST] [PATHS...]");

} // namespace
