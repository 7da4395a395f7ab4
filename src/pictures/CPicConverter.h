#pragma once

#include "CImageLib.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

// A colour-depth choice of the conversion ("색상수"): the kind (0 binary, 1 grey, 2 colour,
// 3 true colour), the entry of its list, and whether it holds for the rest of the run.
struct DepthChoice {
    int kind = 2;
    int index = 6;
    bool applyToAll = false;
    // The image library's modes for the choice.
    int ColourMode() const;
    int DitherMode() const;
};

// The batch conversion of pictures into one output format: an engine without windows. Each
// picture is read, encoded in the chosen format (with a colour-depth change first when the format
// cannot hold its colours, as the question answers), and written beside it under the picture's
// name with the format's extension. An output never replaces an existing file: a taken name gets
// the next free "name (2).ext". The new file appears complete or not at all. Without "keep the
// source" the source goes to the trash once its conversion is written (so nothing is lost), and
// an output that had to step aside for its own source takes the source's name.
class CPicConverter {
public:
    struct Options {
        SaveParams params;
        bool keepSource = true;
    };
    // A picture that was not converted, and why: the image library's result (ErrRead ... ErrParams)
    // when it could not be read or encoded, else the errno value of writing the output.
    struct Failure {
        QString path;
        int imageError = 0;
        int writeError = 0;
        bool operator==(const Failure&) const = default;
    };
    struct Result {
        int converted = 0;
        int failed = 0;          // could not be read, encoded or written (failures.size())
        QList<Failure> failures; // each of them, in order
        int notTrashed = 0;     // converted, but the source could not be moved to the trash
        bool cancelled = false; // a colour-depth question was cancelled
        bool stopped = false;   // the stop token ended the run
        QStringList written;    // the outputs, in order
        QString lastFolder;     // the folder of the last picture handled
    };
    // Asked when a picture's colours do not fit the format; nothing is cancel.
    using AskDepth = std::function<std::optional<DepthChoice>(const QString& path)>;
    // After each picture: pictures handled, pictures in all.
    using Progress = std::function<void(int done, int total)>;

    static Result Run(const QStringList& paths, const Options& options, std::stop_token stop,
                      const AskDepth& ask, const Progress& progress = {});

    // The pictures among paths (readable by the image library), in order.
    static QStringList Pictures(const QStringList& paths, unsigned loadFlags = 0);
    // The writable formats of the library's table, in table order (the dialog's list).
    static QList<int> WritableFormats();
    // "[n] description (short name)".
    static QString FormatEntry(int number, int formatIndex);
    // The option groups the options dialog shows for a format (1 interlace, 2 transparency,
    // 3 progressive, 4 lossless, 5 quality, 6 TIFF compression, 7 compression level, 8 RLE);
    // empty when the format has no options.
    static QList<int> OptionGroups(int formatIndex);
    // Why a picture failed, in the program's words ("손상되었거나 ..." / "디스크 공간이 부족합니다.").
    static QString FailureText(const Failure& failure);
    // A typed quality outside 0..255 is 70; the library takes 0..100.
    static int TypedQuality(int typed);

    // The output name for source in the format (the picture's name with the format's extension,
    // or the next free "name (n).ext"); written is where the bytes went, claimed exclusively.
    static int WriteUnique(const QString& source, int formatIndex, const QByteArray& data, QString& written);
};
