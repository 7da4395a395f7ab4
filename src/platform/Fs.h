#pragma once

#include "platform/FileTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The file-system layer: every system call on a user path goes through here. Paths are QStrings
// made by PathCodec, so names that are not valid UTF-8 survive every round trip. Functions are
// thread-safe and return an errno-style code (0 = success) or std::optional; nothing throws.
namespace fs {

enum class Kind : std::uint8_t { Unknown, File, Dir, Symlink, Other };

struct Stat {
    Kind kind = Kind::Unknown;       // of the entry itself (a symlink is Symlink)
    Kind targetKind = Kind::Unknown; // for a symlink the kind of what it points to (Unknown when dangling)
    std::uint32_t mode = 0;          // st_mode
    std::uint64_t size = 0;
    FileTime mtime{}; // last write
    FileTime atime{}; // last access
    FileTime ctime{}; // last change of the inode
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::uint32_t uid = 0;
    std::uint32_t nlink = 0;
    bool IsDirLike() const { return kind == Kind::Dir || (kind == Kind::Symlink && targetKind == Kind::Dir); }
};

struct DirEntry {
    QString name; // decoded with PathCodec
    Stat st;      // lstat of the entry, with targetKind filled for symlinks
};

// Lists a folder with readdir + fstatat(AT_SYMLINK_NOFOLLOW); a second stat only for symlinks.
// "." and ".." are left out. Returns 0 or an errno value. When onEntry is given, entries are
// handed over one by one instead of being collected (return false from it to stop early).
int ListDir(const QString& path, std::vector<DirEntry>& out);
int ListDir(const QString& path, const std::function<bool(const DirEntry&)>& onEntry);

std::optional<Stat> LStat(const QString& path); // does not follow a final symlink
std::optional<Stat> StatFollow(const QString& path);
bool Exists(const QString& path); // lstat succeeds
bool IsDir(const QString& path);  // follows symlinks

int MakeDir(const QString& path, std::uint32_t mode = 0777);
int MakeDirs(const QString& path, std::uint32_t mode = 0777); // like mkdir -p
// Renames without ever replacing an existing destination (renameat2 RENAME_NOREPLACE, with a
// link+unlink fallback for file systems that lack it). EEXIST when the destination exists.
int RenameNoReplace(const QString& from, const QString& to);
int Unlink(const QString& path);
int RemoveDir(const QString& path);
int MakeSymlink(const QString& target, const QString& linkPath);
std::optional<QString> ReadLink(const QString& path);
// Sets access and modification times; nullopt leaves one as it is.
int SetTimes(const QString& path, std::optional<FileTime> atime, std::optional<FileTime> mtime,
             bool followSymlink = true);
// The same in nanoseconds since the epoch (-1 leaves one as it is), for times that fit 64-bit
// nanoseconds (1677 to 2262).
int SetTimes(const QString& path, std::int64_t atimeNs, std::int64_t mtimeNs, bool followSymlink = true);
int SetMode(const QString& path, std::uint32_t mode);

// Opens with open(2) flags, O_CLOEXEC added. Returns the descriptor or -errno.
int Open(const QString& path, int flags, std::uint32_t mode = 0666);
// Reads a whole regular file, at most maxBytes (the rest is an error: EFBIG). Returns 0 or errno.
int ReadFile(const QString& path, QByteArray& out, qint64 maxBytes = qint64(1) << 31);
// Creates a file that must not exist yet (O_EXCL) and writes data to it.
int CreateFileExclusive(const QString& path, const QByteArray& data = {}, std::uint32_t mode = 0666);

// Path helpers on "/" rules.
QString Join(const QString& folder, const QString& name);
QString Parent(const QString& path);   // "/a/b" -> "/a", "/a" -> "/", "/" -> ""
QString FileName(const QString& path); // last component
// Collapses "//", "/./", a trailing "/"; ".." takes back the component before it, lexically
// ("/.." is "/"). A backslash is an ordinary character of a Linux name and stays as it is: a text
// the user typed that means "\" as a separator is turned into "/" by whoever reads the typing.
QString Clean(const QString& path);
// Clean for a path the user typed, where "\" is a separator as well (the old habit of "\a\b").
QString CleanTyped(const QString& typed);
bool IsAbsolute(const QString& path);
// True when 'path' is 'folder' itself or lies below it (component-wise, exact case, after the
// clean-up of Clean).
bool IsSameOrBelow(const QString& path, const QString& folder);

// The error text of an errno value, in Korean where the program has one.
QString ErrorText(int err);

} // namespace fs
