/*
 * Converts a list of pictures one after another, holding each decoded bitmap and its encoded bytes
 * in memory. Run loads a picture and encodes it; when that reports ErrColourDepth it obtains a
 * DepthChoice, reduces the bitmap and encodes again. Finished bytes go to WriteUnique, which
 * claims a free name beside the source, and only then may the source go to the trash. The Result
 * and a depth choice meant for the whole run carry over from picture to picture. The remaining
 * functions filter the input and supply formats, option groups and texts for display.
 */
#include "CPicConverter.h"

#include "CImageFormats.h"
#include "platform/Fs.h"
#include "platform/Trash.h"
#include "platform/fileop/UniqueName.h"

#include <QRandomGenerator>

#include <cerrno>

// The sum relies on the library numbering its grey and colour modes consecutively, in the order of
// the dialog's lists. For kind 2 and index 5 (the "216" entry) the result is ModeColour8 + 5. The
// clamp keeps a stray index within the seven entries.
int DepthChoice::ColourMode() const {
    switch (kind) {
    case 0:
        return CImageLib::ModeBinary;
    case 1:
        return CImageLib::ModeGrey4 + std::clamp(index, 0, 6);
    case 2:
        return CImageLib::ModeColour8 + std::clamp(index, 0, 6);
    default:
        return CImageLib::ModeTrueColour;
    }
}

int DepthChoice::DitherMode() const {
    // For grey and colour the index means a number of colours, so it must not be read as a
    // dithering entry.
    if (kind != 0)
        return CImageLib::DitherNone;
    // The order must match the dialog's binary list, because the list's index arrives here
    // unchanged.
    static constexpr int kDithers[] = {CImageLib::DitherPattern, CImageLib::DitherHalfTone45,
                                       CImageLib::DitherHalfTone90, CImageLib::DitherFloydSteinberg};
    return kDithers[std::clamp(index, 0, 3)];
}

QStringList CPicConverter::Pictures(const QStringList& paths, unsigned loadFlags) {
    QStringList out;
    for (const QString& p : paths) {
        const std::optional<fs::Stat> st = fs::StatFollow(p);
        // Both kinds are tested so that a link leading to a folder is dropped like the folder
        // itself. A path without a stat result is dropped too, before IsPicture is asked.
        if (st && st->kind != fs::Kind::Dir && st->targetKind != fs::Kind::Dir &&
            CImageLib::IsPicture(p, loadFlags))
            out << p;
    }
    return out;
}

QList<int> CPicConverter::WritableFormats() {
    QList<int> out;
    for (int i = 0; i < CImageLib::FormatCount(); ++i)
        if (CImageLib::FormatWritable(i))
            out << i;
    return out;
}

QString CPicConverter::FormatEntry(int number, int formatIndex) {
    // The two texts go in with one arg call, so a "%3" inside a description is not taken for a
    // placeholder.
    return QStringLiteral("[%1] %2 (%3)")
        .arg(number)
        .arg(CImageLib::FormatDescription(formatIndex), CImageLib::FormatShortName(formatIndex));
}

QList<int> CPicConverter::OptionGroups(int formatIndex) {
    // The lookup goes by short name, so reordering the library's table does not disturb it, while
    // a changed short name would lose its options.
    const QString name = CImageLib::FormatShortName(formatIndex);
    if (name == QLatin1String("jpeg"))
        return {3, 4, 5};
    if (name == QLatin1String("png"))
        return {1, 2, 7};
    if (name == QLatin1String("gif"))
        return {1, 2};
    if (name == QLatin1String("tiff"))
        return {6};
    if (name == QLatin1String("bmp") || name == QLatin1String("pcx") || name == QLatin1String("sgi") ||
        name == QLatin1String("dcx"))
        return {8};
    if (name == QLatin1String("webp") || name == QLatin1String("jxl") || name == QLatin1String("jp2"))
        return {5};
    return {};
}

// Typing 180 gives 100, while 256 or -1 gives 70: the range test comes before the cap.
int CPicConverter::TypedQuality(int typed) {
    const int q = typed < 0 || typed > 255 ? 70 : typed;
    return std::min(q, 100);
}

// Returns 0 or an errno value, and sets written only on success.
int CPicConverter::WriteUnique(const QString& source, int formatIndex, const QByteArray& data,
                               QString& written) {
    const QString folder = fs::Parent(source);
    QString base, ext;
    fileop::SplitExtension(fs::FileName(source), &base, &ext);
    const QString newExt = QStringLiteral(".") + CImageLib::FormatExtension(formatIndex);
    // The bytes go to a hidden temporary file first, which then takes the first free name: a
    // reader never sees half a picture, and an existing file is never replaced.
    QString temp;
    // Starting with EEXIST lets the loop begin. A clash of temporary names draws a new random one,
    // up to 50 times; any other error ends the loop at once.
    int err = EEXIST;
    for (int attempt = 0; attempt < 50 && err == EEXIST; ++attempt) {
        temp = fs::Join(
            folder,
            QStringLiteral(".orvane-convert-%1.tmp").arg(QRandomGenerator::global()->generate64(), 0, 36));
        err = fs::CreateFileExclusive(temp, data, 0666);
    }
    if (err != 0) {
        fs::Unlink(temp);
        return err;
    }
    int claimErr = 0;
    // The rename that refuses to replace is both the test for a free name and the claim on it, so
    // no other program can take the name between the two. The temporary file lies in the target
    // folder, which keeps this a rename within one folder.
    const std::optional<QString> name = fileop::ClaimUnique(
        [&](int i) { return fileop::UniqueCandidate(folder, base, newExt, i); },
        [&](const QString& candidate) { return fs::RenameNoReplace(temp, candidate); }, &claimErr);
    if (!name) {
        fs::Unlink(temp);
        // If no name was claimed and no error reported, EEXIST is returned, because the caller
        // reads 0 as written.
        return claimErr ? claimErr : EEXIST;
    }
    written = *name;
    return 0;
}

QString CPicConverter::FailureText(const Failure& failure) {
    switch (failure.imageError) {
    // An image result of Ok means the encoding worked and the writing failed, so the errno value
    // supplies the reason.
    case CImageLib::Ok:
        return QStringLiteral("저장하지 못했습니다: %1").arg(fs::ErrorText(failure.writeError));
    case CImageLib::ErrRead:
        return QStringLiteral("파일을 읽을 수 없습니다.");
    case CImageLib::ErrFormat:
        return QStringLiteral("그림 파일이 아니거나 읽을 수 없는 형식입니다.");
    case CImageLib::ErrData:
        return QStringLiteral("그림이 손상되었거나 이 형식으로 바꿀 수 없습니다.");
    case CImageLib::ErrTooLarge:
        return QStringLiteral("그림이 너무 큽니다.");
    case CImageLib::ErrWrite:
        return QStringLiteral("저장하지 못했습니다.");
    // A picture still refused with ErrColourDepth after its reduction ends up here.
    default:
        return QStringLiteral("이 형식으로 바꿀 수 없습니다.");
    }
}

CPicConverter::Result CPicConverter::Run(const QStringList& paths, const Options& options,
                                         std::stop_token stop, const AskDepth& ask,
                                         const Progress& progress) {
    Result result;
    std::optional<DepthChoice> remembered;
    SaveParams params = options.params;
    params.flags = 0; // the names are ours
    params.quality = std::clamp(params.quality, 0, 100);
    for (int i = 0; i < paths.size(); ++i) {
        // The token is read between pictures: one already begun runs to its end and is counted
        // before the run stops.
        if (stop.stop_requested()) {
            result.stopped = true;
            break;
        }
        const QString& path = paths[i];
        // Set before loading, so a picture that fails or is cancelled also counts as the last one
        // handled.
        result.lastFolder = fs::Parent(path);
        ImageBitmap bitmap;
        QByteArray bytes;
        int r = CImageLib::Load(path, bitmap);
        if (r == CImageLib::Ok)
            r = CImageLib::Encode(bitmap, params, bytes);
        if (r == CImageLib::ErrColourDepth) {
            std::optional<DepthChoice> choice = remembered;
            // A remembered choice suppresses the question. Without an ask function the result is
            // the same as a cancelled question.
            if (!choice)
                choice = ask ? ask(path) : std::nullopt;
            // Cancelling ends the whole run. The current picture is counted neither as converted
            // nor as failed, and outputs already written stay.
            if (!choice) {
                result.cancelled = true;
                break;
            }
            if (choice->applyToAll)
                remembered = choice;
            ImageBitmap reduced;
            r = CImageLib::ChangeColourDepth(bitmap, choice->ColourMode(), choice->DitherMode(), reduced);
            if (r == CImageLib::Ok)
                r = CImageLib::Encode(reduced, params, bytes);
        }
        QString written;
        // The 0 after a failed encoding means nothing was attempted, so the test below has to
        // check r as well.
        const int writeError = r == CImageLib::Ok ? WriteUnique(path, params.formatIndex, bytes, written) : 0;
        if (r == CImageLib::Ok && writeError == 0) {
            ++result.converted;
            if (!options.keepSource) {
                // Take a.png converted to PNG without keeping the source: WriteUnique finds a.png
                // taken and writes "a (2).png". Once the source is in the trash the output is
                // renamed to a.png. If that rename fails, the numbered name stays and is the one
                // reported.
                const QString wanted = CImageLib::PathWithFormatExtension(path, params.formatIndex);
                if (trash::MoveToTrash(path) == trash::Result::Ok) {
                    // The output stepped aside only for its own source: it takes the name now.
                    if (wanted == path && written != path && fs::RenameNoReplace(written, path) == 0)
                        written = path;
                } else {
                    ++result.notTrashed;
                }
            }
            result.written << written;
        } else {
            // A full disk, a damaged picture: each is named, none silently left out of the count.
            result.failures.append({path, r == CImageLib::Ok ? 0 : r, writeError});
            ++result.failed;
        }
        // Called after failures as well as successes, but not for the picture at which a run is
        // stopped or cancelled.
        if (progress)
            progress(i + 1, int(paths.size()));
    }
    return result;
}
