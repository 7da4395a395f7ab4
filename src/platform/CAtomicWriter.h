#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Writes a user's file whole or not at all: the bytes stream into a hidden temporary file in the
// destination folder, which is renamed over the destination on Commit(). A reader never sees a
// half-written file, and a run that fails or stops leaves an existing file as it was.
//
// Paths are encoded with PathCodec (names that are not UTF-8 survive). Writes are buffered and the
// first error sticks: later writes do nothing and Commit() reports it. An object that is neither
// committed nor discarded removes its temporary file when destroyed. Owned by the thread that
// writes it.
class CAtomicWriter {
public:
    CAtomicWriter() = default;
    ~CAtomicWriter();
    CAtomicWriter(const CAtomicWriter&) = delete;
    CAtomicWriter& operator=(const CAtomicWriter&) = delete;

    // Creates the temporary file. Returns 0 or an errno value: EISDIR when the destination is a
    // folder, EINVAL when it is not a regular file, EEXIST when it exists and mayReplace is false
    // (checked again at Commit(), so a file that appears meanwhile is not replaced either).
    int Open(const QString& path, bool mayReplace);
    bool IsOpen() const { return m_fd >= 0; }
    // True when the destination existed at Open().
    bool Replaces() const { return m_replaces; }

    void Write(const char* data, qsizetype size);
    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
    // The permission bits the file gets (instead of the replaced file's, or 0666 less the umask).
    void SetPermissions(std::uint32_t mode) { m_mode = mode; }
    // The first write error (0 while all went well).
    int Error() const { return m_error; }

    // Writes what is buffered, then renames over the destination (keeping its permission bits when
    // it replaces one). Returns 0 or an errno value; on failure the destination is untouched.
    int Commit();
    // Drops the temporary file; the destination stays as it was.
    void Discard();

private:
    void Flush();
    int MoveIntoPlace();

    QByteArray m_nativePath;
    QByteArray m_nativeTemp;
    QByteArray m_buffer;
    int m_fd = -1;
    int m_error = 0;
    bool m_replaces = false;
    bool m_mayReplace = true;
    std::uint32_t m_keepMode = 0;
    std::int64_t m_mode = -1; // SetPermissions(), -1 for none
};
