// orvane-tool export [--in FOLDER] [--details] [--separator TEXT] [--folders] [--paths]
//                    [--no-extension] [--one-line] [--force] --output FILE [ITEMS...]
// orvane-tool join [--unicode] [--force] --output FILE SOURCES...
// orvane-tool whouses FILE
// The list export, the text joiner and the open-handle finder, exactly as their dialogs run them.
// An existing output is replaced only with --force (the dialogs ask first).
#include "OrvaneTool.h"

#include "platform/Fs.h"
#include "tools/CTextJoiner.h"
#include "tools/TextOut.h"
#include "tools/WhoUses.h"

#include <algorithm>
#include <cerrno>

namespace {

using orvanetool::Err;
using orvanetool::Out;
using orvanetool::Shown;

// Gives the full, cleaned form of an argument. A relative name is joined to the working folder
// first, so with /home/u as that folder "a.txt" becomes /home/u/a.txt. RunJoin compares its output
// with its sources only after both have passed through here.
QString Absolute(const QString& path) {
    return fs::Clean(fs::IsAbsolute(path) ? path : fs::Join(orvanetool::CurrentFolder(), path));
}

// err is an errno value. EEXIST gets a text of its own because the user can settle it with
// --force; other values show the system's reason.
QString WriteFailure(const QString& path, int err) {
    if (err == EEXIST)
        return QStringLiteral("%1: 파일이 이미 있습니다 (--force로 바꿉니다).").arg(Shown(path));
    return QStringLiteral("%1: 파일을 만들 수 없습니다: %2").arg(Shown(path), fs::ErrorText(err));
}

// Builds one list, the items of --in first and then ITEMS in the order given, and writes it with a
// single Export call. Usage errors return before the file system is read.
int RunExport(const QStringList& rawArgs) {
    const QStringList args = orvanetool::NativeArguments(rawArgs);
    textout::Options o;
    QString output, folder;
    QStringList items;
    bool force = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--details"))
            o.withDetails = true;
        else if (a == QLatin1String("--separator") && i + 1 < args.size()) {
            // The ++i takes the next argument whatever it looks like, so "--separator --" sets
            // "--" as the text. When --separator comes last, the size test fails and the argument
            // ends in the unknown-option branch, with exit code 2.
            o.useSeparator = true;
            o.separator = args[++i];
        } else if (a == QLatin1String("--folders"))
            o.filesOnly = false;
        else if (a == QLatin1String("--paths"))
            o.withPath = true;
        else if (a == QLatin1String("--no-extension"))
            o.withExtension = false;
        else if (a == QLatin1String("--one-line"))
            o.perLine = false;
        else if (a == QLatin1String("--force"))
            force = true;
        else if (a == QLatin1String("--output") && i + 1 < args.size())
            output = Absolute(args[++i]);
        else if (a == QLatin1String("--in") && i + 1 < args.size())
            folder = Absolute(args[++i]);
        else if (a.startsWith(QLatin1String("--"))) {
            Err(QStringLiteral("orvane-tool: 알 수 없는 옵션입니다: %1").arg(Shown(a)));
            return 2;
        } else
            items << Absolute(a);
    }
    // Either source of items is enough, and both may be given together.
    if (output.isEmpty() || (items.isEmpty() && folder.isEmpty())) {
        Err(QStringLiteral("usage: orvane-tool export [--in FOLDER] [options] --output FILE [ITEMS...]"));
        return 2;
    }
    std::vector<textout::Item> list;
    if (!folder.isEmpty()) {
        // The folder's items, as the list hands them over when nothing is selected (by name).
        std::vector<fs::DirEntry> entries;
        // Returning here leaves the output untouched, since nothing has been written yet.
        if (const int err = fs::ListDir(folder, entries); err != 0) {
            Err(QStringLiteral("%1: %2").arg(Shown(folder), fs::ErrorText(err)));
            return 1;
        }
        // QString's < compares code units, so "B" comes before "a" whatever the locale.
        std::sort(entries.begin(), entries.end(),
                  [](const fs::DirEntry& x, const fs::DirEntry& y) { return x.name < y.name; });
        list.reserve(entries.size());
        for (const fs::DirEntry& e : entries)
            list.push_back(textout::ItemOf(fs::Join(folder, e.name), e.st));
    }
    // Nothing removes duplicates: an item named here that is also in the --in folder is in the
    // list twice.
    for (const QString& item : items)
        list.push_back(textout::ReadItem(item));
    // force goes down to Export, and an existing output comes back as an error code that
    // WriteFailure turns into the --force hint.
    if (const int err = textout::Export(list, o, output, force); err != 0) {
        Err(WriteFailure(output, err));
        return 1;
    }
    return 0;
}

int RunJoin(const QStringList& rawArgs) {
    const QStringList args = orvanetool::NativeArguments(rawArgs);
    QString output;
    QStringList sources;
    bool force = false;
    auto encoding = CTextJoiner::Ansi;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--unicode"))
            encoding = CTextJoiner::Unicode;
        else if (a == QLatin1String("--force"))
            force = true;
        else if (a == QLatin1String("--output") && i + 1 < args.size())
            output = Absolute(args[++i]);
        else if (a.startsWith(QLatin1String("--"))) {
            Err(QStringLiteral("orvane-tool: 알 수 없는 옵션입니다: %1").arg(Shown(a)));
            return 2;
        } else
            sources << Absolute(a);
    }
    if (output.isEmpty() || sources.isEmpty()) {
        Err(QStringLiteral("usage: orvane-tool join [--unicode] [--force] --output FILE SOURCES..."));
        return 2;
    }
    // Must come before Join, which writes to output: a source that is also the output could be
    // lost before it was read. A negative index means no source matches.
    if (CTextJoiner::SourceIndexOfOutput(sources, output) >= 0) {
        Err(QStringLiteral("%1: 합칠 텍스트 문서에는 결과를 쓸 수 없습니다.").arg(Shown(output)));
        return 1;
    }
    CTextJoiner joiner;
    const CTextJoiner::Result r = joiner.Join(sources, output, encoding, force, {});
    // A write error ends the command without a summary, as the counts would describe a file that
    // was not completed.
    if (r.writeError != 0) {
        Err(WriteFailure(output, r.writeError));
        return 1;
    }
    Out(QStringLiteral("모두 완료되었습니다. (성공: %1, 실패: %2)").arg(r.joined).arg(r.total - r.joined));
    // Unreadable sources do not stop the join but do change the exit code: with 3 sources and 1
    // failure the line says 2 and 1, and the code is 1.
    return r.joined == r.total ? 0 : 1;
}

int RunWhoUses(const QStringList& rawArgs) {
    const QStringList args = orvanetool::NativeArguments(rawArgs);
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        Err(QStringLiteral("usage: orvane-tool whouses FILE"));
        return 2;
    }
    const QString file = Absolute(args.first());
    const whouses::Scan scan = whouses::FindHolders(file);
    // A missing file and a file nobody holds both give 1; only the missing one gets this message.
    if (!scan.fileFound) {
        Err(QStringLiteral("%1: 파일을 찾을 수 없습니다.").arg(Shown(file)));
        return 1;
    }
    for (const whouses::Holder& h : scan.holders)
        Out(QStringLiteral("%1\t%2").arg(h.pid).arg(Shown(h.name)));
    // Goes to standard error so that standard output holds only PID and name records; the count
    // does not affect the exit code.
    if (scan.unreadable > 0)
        Err(QStringLiteral("다른 사용자의 프로세스 %1개는 살펴볼 수 없었습니다.").arg(scan.unreadable));
    return scan.holders.empty() ? 1 : 0;
}

// These objects exist for their constructors, which enter the commands in the registry before main
// looks one up.
const orvanetool::CommandRegistrar g_export("export", RunExport,
                                            "[--in FOLDER] [options] --output FILE [ITEMS...]  list export");
const orvanetool::CommandRegistrar g_join("join", RunJoin, "[--unicode] [--force] --output FILE SOURCES...");
const orvanetool::CommandRegistrar g_whouses("whouses", RunWhoUses, "FILE  processes holding FILE open");

} // namespace
