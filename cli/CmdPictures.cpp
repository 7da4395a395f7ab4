// orvane-tool thumbs [--size W[xH]] [--cache DIR] [--threads N] [--by-content] [--] FILES...
// Makes the thumbnails of the files through the program's thumbnail workers into its thumbnail
// cache, as the thumbnail view does; with --cache the cache files in DIR are read first and
// written at the end ("Save Chache"). Prints one line per file ("ok" or "failed", then the name)
// and, on standard error, "decoded N" (pictures decoded rather than taken from the cache).
//
// orvane-tool convert --format NAME [--replace] [--quality Q] [--] FILES...
// Converts pictures into the format (its short name: png, jpeg, bmp, ...) as the conversion
// dialog does: beside each picture under a free name; with --replace the sources go to the trash.
// A picture whose colours the format cannot hold takes 256 colours (binary for black-and-white
// formats, 256 greys for grey ones). Prints the files written, and on standard error each picture
// that could not be converted with its reason and how many failed; exit 1 when any failed.
#include "OrvaneTool.h"

#include "filelist/CThumbWorker.h"
#include "pictures/CImageFormats.h"
#include "pictures/CPicConverter.h"
#include "platform/Fs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

using orvanetool::Err;
using orvanetool::Out;
using orvanetool::Shown;

int FormatByName(const QString& name) {
    for (int i = 0; i < CImageLib::FormatCount(); ++i)
        if (CImageLib::FormatShortName(i).compare(name, Qt::CaseInsensitive) == 0 ||
            CImageLib::FormatExtensions(i).contains(name.toLower()))
            return i;
    return -1;
}

// Names given relative to the working folder, made absolute (the outputs go beside them).
void Absolute(QStringList& files) {
    for (QString& f : files)
        if (!fs::IsAbsolute(f))
            f = fs::Join(orvanetool::CurrentFolder(), f);
}

int RunThumbs(const QStringList& rawArgs) {
    const QStringList args = orvanetool::NativeArguments(rawArgs);
    CThumbWorker::Config config;
    config.size = QSize(256, 256);
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--size") && i + 1 < args.size()) {
            const QStringList wh = args[++i].split(u'x');
            const int w = wh.value(0).toInt(), h = wh.size() > 1 ? wh[1].toInt() : w;
            if (w < 1 || h < 1 || w > CThumbImgList::kMaxSide || h > CThumbImgList::kMaxSide) {
                Err(QStringLiteral("orvane-tool thumbs: 크기가 올바르지 않습니다: %1").arg(Shown(args[i])));
                return 2;
            }
            config.size = QSize(w, h);
        } else if (a == QLatin1String("--cache") && i + 1 < args.size()) {
            config.cacheDir = args[++i];
            config.saveCache = true;
        } else if (a == QLatin1String("--threads") && i + 1 < args.size()) {
            config.threads = args[++i].toInt();
        } else if (a == QLatin1String("--by-content")) {
            config.byExtension = false;
        } else if (a == QLatin1String("--")) {
            files << args.mid(i + 1); // names from here on, even those that start with "--"
            break;
        } else if (a.startsWith(QLatin1String("--"))) {
            Err(QStringLiteral("orvane-tool thumbs: 알 수 없는 옵션입니다: %1").arg(Shown(a)));
            return 2;
        } else {
            files << a;
        }
    }
    if (files.isEmpty()) {
        Err(QStringLiteral("orvane-tool thumbs: 파일을 지정하세요."));
        return 2;
    }
    Absolute(files);
    CImageLib::Init("orvane-tool");
    config.priority = 1;
    CThumbWorker& worker = CThumbWorker::Instance();
    worker.Configure(config);
    std::vector<int> state(size_t(files.size()), 0); // 0 waiting, 1 ok, 2 failed
    int done = 0;
    QEventLoop loop;
    QObject::connect(&worker, &CThumbWorker::ready, &loop,
                     [&](quint64, int, quint32 serial, const QString&, bool ok) {
                         if (serial < state.size() && state[serial] == 0) {
                             state[serial] = ok ? 1 : 2;
                             if (++done == files.size())
                                 loop.quit();
                         }
                     });
    // Requests go in newest first: the last file is served first, as the last row drawn would be.
    for (int i = 0; i < files.size(); ++i)
        worker.Enqueue({1, 0, quint32(i), files[i]});
    if (done < files.size())
        loop.exec();
    int failed = 0;
    for (int i = 0; i < files.size(); ++i) {
        Out(QStringLiteral("%1\t%2").arg(state[size_t(i)] == 1 ? "ok" : "failed", Shown(files[i])));
        failed += state[size_t(i)] != 1;
    }
    const int decoded = worker.DecodeCount();
    worker.Shutdown();
    Err(QStringLiteral("decoded %1").arg(decoded));
    CImageLib::Exit();
    return failed ? 1 : 0;
}

int RunConvert(const QStringList& rawArgs) {
    const QStringList args = orvanetool::NativeArguments(rawArgs);
    int format = -1;
    bool replace = false;
    int quality = -1;
    QStringList files;
    CImageLib::Init("orvane-tool");
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--format") && i + 1 < args.size()) {
            format = FormatByName(args[++i]);
            if (format < 0 || !CImageLib::FormatWritable(format)) {
                Err(QStringLiteral("orvane-tool convert: 쓸 수 없는 형식입니다: %1").arg(Shown(args[i])));
                return 2;
            }
        } else if (a == QLatin1String("--replace")) {
            replace = true;
        } else if (a == QLatin1String("--quality") && i + 1 < args.size()) {
            quality = args[++i].toInt();
        } else if (a == QLatin1String("--")) {
            files << args.mid(i + 1); // names from here on, even those that start with "--"
            break;
        } else if (a.startsWith(QLatin1String("--"))) {
            Err(QStringLiteral("orvane-tool convert: 알 수 없는 옵션입니다: %1").arg(Shown(a)));
            return 2;
        } else {
            files << a;
        }
    }
    if (format < 0 || files.isEmpty()) {
        Err(QStringLiteral("orvane-tool convert: --format 과 파일을 지정하세요."));
        return 2;
    }
    Absolute(files);
    CPicConverter::Options options;
    options.params = CImageLib::DefaultSaveParams(format);
    if (quality >= 0)
        options.params.quality = CPicConverter::TypedQuality(quality);
    options.keepSource = !replace;
    // The depth a format can hold: black and white (Floyd-Steinberg), 256 greys or 256 colours.
    const FormatColours colours = CImageFormats::At(format)->colours;
    DepthChoice choice;
    choice.kind = colours == FormatColours::Binary ? 0 : colours == FormatColours::Grey ? 1 : 2;
    choice.index = choice.kind == 0 ? 3 : 6;
    choice.applyToAll = true;
    const auto result = CPicConverter::Run(
        files, options, {}, [choice](const QString&) { return std::optional<DepthChoice>(choice); });
    for (const QString& w : result.written)
        Out(Shown(w));
    // Every picture that was not converted is named with its reason, and the count said.
    for (const CPicConverter::Failure& f : result.failures)
        Err(QStringLiteral("orvane-tool convert: %1: %2").arg(Shown(f.path), CPicConverter::FailureText(f)));
    if (result.failed)
        Err(QStringLiteral("orvane-tool convert: %1개 중 %2개를 변환하지 못했습니다.")
                .arg(files.size())
                .arg(result.failed));
    if (result.cancelled || result.converted + result.failed < files.size())
        Err(QStringLiteral("orvane-tool convert: %1개는 변환하지 않았습니다.")
                .arg(files.size() - result.converted - result.failed));
    if (result.notTrashed)
        Err(QStringLiteral("orvane-tool convert: 원본 %1개를 휴지통으로 옮기지 못했습니다.")
                .arg(result.notTrashed));
    return result.failed || result.converted < files.size() ? 1 : 0;
}

const orvanetool::CommandRegistrar
    thumbs("thumbs", RunThumbs,
           "[--size W[xH]] [--cache DIR] [--threads N] [--by-content] [--] FILES...  "
           "(thumbnails through the thumbnail cache; 'ok|failed<TAB>NAME' per file)");
const orvanetool::CommandRegistrar
    convert("convert", RunConvert,
            "--format NAME [--replace] [--quality Q] [--] FILES...  (pictures converted "
            "beside themselves, never replacing a file; prints the files written)");

} // namespace
