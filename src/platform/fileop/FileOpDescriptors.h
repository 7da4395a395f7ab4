#pragma once

#include "UniqueName.h"

#include "CFileOpProgress.h"
#include "FileOpRequest.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <stop_token>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The file-operation engine's work on open folders: descriptors that close themselves, opening
// and renaming relative to a folder (never replacing, never following a link where that matters),
// reading names, the engine's temporary files and removing a tree for good. Internal to the
// engine, and used by the attribute changer's walk, which works on open folders the same way.
// Any thread (each operation on its own).
namespace fileop::detail {

// 8 MiB a step: large enough that copy_file_range runs at the device's speed, small enough that a
// cancel is honoured within a fraction of a second even on a slow stick.
constexpr std::size_t kChunk = std::size_t(8) << 20;
constexpr std::size_t kBuffer = std::size_t(1) << 20; // read/write fallback
constexpr int kTempSuffixLength = 6;

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            Reset();
            m_fd = o.m_fd;
            o.m_fd = -1;
        }
        return *this;
    }
    ~Fd() { Reset(); }
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    void Reset() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Closes and reports the error close(2) gives (a network file system reports late write
    // errors there).
    int Close() {
        if (m_fd < 0)
            return 0;
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0 || errno == EINTR ? 0 : errno;
    }

private:
    int m_fd = -1;
};

int OpenAt(int dir, const char* name, int flags, mode_t mode = 0);

int OpenDirAt(int dir, const char* name);

Fd OpenDirPath(const QString& path);

ItemIdentity IdentityOf(const struct stat& st, bool strict);

bool Matches(const ItemIdentity& want, const struct stat& st);

// Renames without replacing, relative to folders. Falls back to link+unlink (files) or a look
// before the rename where the file system has no RENAME_NOREPLACE.
int RenameAtNoReplace(int fromDir, const char* from, int toDir, const char* to);

bool IsDotOrDotDot(const char* n);

// Reads the names of an open folder (the descriptor stays open and usable).
int ReadNames(int dirFd, std::vector<QByteArray>& names, std::vector<unsigned char>* types = nullptr);

// True for the names the engine gives its temporary files: the prefix and six letters or digits.
bool IsPartName(const char* name);

// Removes the temporary files in an open folder that nobody writes any more: a copy holds an
// exclusive flock on its temporary file from its creation until it has been renamed into place,
// so a part file whose lock can be taken was left by a copy that was killed (or by a crash). A
// part file of another user, or one that cannot be opened or locked (a file system without
// locks), stays. Returns the number removed.
int SweepPartFiles(int dirFd);

// Removes an emptied folder; when stale temporary files are all that keep it, they go first.
int RemoveEmptiedDir(int dir, const char* name);

struct Stop {
    const std::stop_token* token = nullptr;
    CFileOpProgress* progress = nullptr;
    bool Requested() const { return token && token->stop_requested(); }
};

// Removes name in dir for good, depth first, never following a symlink. Returns the first error
// (and goes on with the rest), ECANCELED when stopped.
int RemoveAt(int dir, const char* name, const Stop& stop);

// One entry of a source tree, as lstat saw it when it was scanned.
struct Node {
    QByteArray name;
    mode_t mode = 0;
    off_t size = 0;
    struct timespec atime {};
    struct timespec mtime {};
    dev_t dev = 0;
    ino_t ino = 0;
    bool listed = false;
    int listError = 0;
    std::vector<Node> children;

    bool IsDir() const { return S_ISDIR(mode); }
    void Fill(const struct stat& st) {
        mode = st.st_mode;
        size = st.st_size;
        atime = st.st_atim;
        mtime = st.st_mtim;
        dev = st.st_dev;
        ino = st.st_ino;
    }
};

} // namespace fileop::detail
