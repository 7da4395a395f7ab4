#pragma once

#include "platform/FileTime.h"
#include "platform/Fs.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The list export's engine: the names or paths of items, one after another, optionally with their
// size, type and date in aligned columns or separated by a chosen text, as one UTF-8 text (line
// ends CR LF, no byte-order mark) written whole to a file. The size, type and date texts are the
// file list's own (fmt::SizeText, the type names of the MIME database by extension, the list's
// date format); a name that is not UTF-8 is written as the list shows it (PathCodec::DisplayForm).
// Pure functions; any thread.
namespace textout {

struct Options {
    bool filesOnly = true;     // "파일만 출력": folders are left out
    bool withExtension = true; // "확장자 포함": else a file's name is cut at its last "."
    bool withPath = false;     // "경로명 포함": the full path instead of the name
    bool perLine = true;       // "라인별 출력": a line end after each item, else a blank
    bool withDetails = false;  // "크기, 종류, 날짜 포함"
    bool useSeparator = false; // "구분자로 출력": the details follow separator instead of columns
    QString separator;         // as typed; unescaped by fmt::UnescapeSeparator
    // The list's display options.
    int sizeUnit = 0;
    bool year2Date = false;
    bool hour24Time = false;
};

// One item as the export sees it.
struct Item {
    QString path;
    bool folder = false; // a folder or a symlink to one
    std::uint64_t size = 0;
    FileTime mtime{};
    bool known = false; // false when the item could not be read (written by name alone)
};

// The item's current kind, size and time (a symlink's target's, when it has one).
Item ReadItem(const QString& path);
// The same from a stat already made (lstat; a symlink is followed here).
Item ItemOf(const QString& path, const fs::Stat& st);

// The text for the items in order (see Options).
QString Compose(const std::vector<Item>& items, const Options& options);

// Reads the items, composes their text and writes it to output in UTF-8, whole or not at all: an
// existing file is replaced only when mayReplace. Returns 0 or an errno value (EEXIST when the
// file exists and may not be replaced).
int Export(const QStringList& paths, const Options& options, const QString& output, bool mayReplace);
// The same for items read already.
int Export(const std::vector<Item>& items, const Options& options, const QString& output, bool mayReplace);

} // namespace textout
