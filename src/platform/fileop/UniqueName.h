#pragma once

#include <QString>

#include <functional>
#include <optional>

// Names: the rule that makes a free name by a number in parentheses, names from outside, devices.
namespace fileop {

// The prefix of the temporary names a copy writes under until the file is complete. Such files
// are never the user's items: lists do not show them and copies do not carry them.
inline constexpr char kPartPrefix[] = ".orvane-part-";
inline bool IsPartName(const QString& name) {
    return name.startsWith(QLatin1String(kPartPrefix));
}

// The candidates of the unique-name rule run from 1 to this; every loop over free names stops here.
constexpr int kMaxUniqueIndex = 999;

// The i-th candidate (1..kMaxUniqueIndex) of the unique-name rule for base + ext in folder:
//   i = 1    folder/base.ext
//   i = 50   folder/base (50) ^^.ext
//   i = 100  folder/base (100) 만들기 힘들어~ 휴~ ^^.ext
//   else     folder/base (i).ext
// A name longer than 255 bytes is shortened in its base, never in its extension.
QString UniqueCandidate(const QString& folder, const QString& base, const QString& ext, int i);

// The first candidate for which taken() is false (i from firstIndex to kMaxUniqueIndex), or nullopt.
std::optional<QString> FirstFreeName(const QString& folder, const QString& base, const QString& ext,
                                     const std::function<bool(const QString& path)>& taken,
                                     int firstIndex = 1);

// Claims the first free name: claim(candidate(i)) for i from 1 to lastIndex, where claim makes
// the name exclusively and returns 0, EEXIST or ENOTEMPTY when the name is taken (the next one is
// tried), or another errno (which stops). Returns the name claimed, or nullopt (err gets the last
// errno).
std::optional<QString> ClaimUnique(const std::function<QString(int i)>& candidate,
                                   const std::function<int(const QString& path)>& claim, int* err = nullptr,
                                   int lastIndex = kMaxUniqueIndex);

// Splits a file name into base and extension (from the last "." that is not the first character):
// "a.tar.gz" -> "a.tar" + ".gz", ".bashrc" -> ".bashrc" + "", "x." -> "x" + ".".
void SplitExtension(const QString& name, QString* base, QString* ext);

// New folder / new empty file under the unique-name rule, created exclusively (mkdir, O_EXCL): a
// name taken in the meantime moves on to the next candidate, nothing is ever truncated.
// Return the path made, or nullopt when no candidate could be made (err gets the last errno).
std::optional<QString> CreateUniqueFolder(const QString& folder, const QString& base, int* err = nullptr);
std::optional<QString> CreateUniqueFile(const QString& folder, const QString& base, const QString& ext,
                                        int* err = nullptr);

// A name that came from outside (dropped, pasted, another program's descriptor), reduced to its
// last component. Empty when nothing usable remains ("", ".", "..", a NUL).
QString SafeBaseName(const QString& name);

// True when both paths are on one volume (st_dev, following symlinks): a drop or paste from the
// same volume moves by default, from another copies.
bool SameDevice(const QString& a, const QString& b);

} // namespace fileop
