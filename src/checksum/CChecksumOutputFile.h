#pragma once

#include <QByteArray>
#include <QString>

// One checksum file being written. The content is collected in memory and goes to a temporary
// file in the destination folder, which is renamed over the destination on Commit(): a reader
// never sees a half-written list, and a run that fails leaves an existing file as it was.
//
// The temporary file is created by Open(), so that a folder that cannot be written is known before
// any hashing starts. Paths are encoded with PathCodec (names that are not UTF-8 survive). An
// object that is neither committed nor discarded removes its temporary file when destroyed.
// Owned by the thread that writes it.
class CChecksumOutputFile {
public:
    CChecksumOutputFile() = default;
    ~CChecksumOutputFile();
    CChecksumOutputFile(const CChecksumOutputFile&) = delete;
    CChecksumOutputFile& operator=(const CChecksumOutputFile&) = delete;
    CChecksumOutputFile(CChecksumOutputFile&& other) noexcept;
    CChecksumOutputFile& operator=(CChecksumOutputFile&& other) noexcept;

    // Returns 0 or an errno value (EISDIR when the destination is a folder). When mayReplace is
    // false, a destination that exists is left alone (EEXIST), at Open() and again at Commit().
    int Open(const QString& path, bool mayReplace = true);
    bool IsOpen() const { return m_fd >= 0; }
    void Append(const QByteArray& bytes) { m_data += bytes; }
    qsizetype Size() const { return m_data.size(); }
    // Writes, then renames over the destination. Returns 0 or an errno value; on failure the
    // temporary file is removed and the destination is untouched.
    int Commit();
    void Discard();

    const QString& Path() const { return m_path; }

private:
    int MoveIntoPlace();

    QString m_path;
    QByteArray m_nativePath;
    QByteArray m_nativeTemp;
    QByteArray m_data;
    int m_fd = -1;
    bool m_replaces = false; // the destination existed when the file was opened
    bool m_mayReplace = true;
    unsigned m_keepMode = 0; // its permission bits, given to the new file
};
