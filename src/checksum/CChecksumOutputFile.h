#pragma once

#include "platform/CAtomicWriter.h"

#include <QByteArray>
#include <QString>

#include <memory>

// One checksum file being written, whole or not at all (CAtomicWriter): the lines go to a temporary
// file in the destination folder, which is renamed over the destination on Commit(): a reader never
// sees a half-written list, and a run that fails leaves an existing file as it was.
//
// The temporary file is created by Open(), so that a folder that cannot be written is known before
// any hashing starts. An object that is neither committed nor discarded removes its temporary file
// when destroyed. Movable (the creator keeps its outputs in a vector); owned by the thread that
// writes it.
class CChecksumOutputFile {
public:
    // Returns 0 or an errno value (EISDIR when the destination is a folder). When mayReplace is
    // false, a destination that exists is left alone (EEXIST), at Open() and again at Commit().
    int Open(const QString& path, bool mayReplace = true);
    bool IsOpen() const { return m_writer && m_writer->IsOpen(); }
    void Append(const QByteArray& bytes);
    // Writes, then renames over the destination. Returns 0 or an errno value; on failure the
    // temporary file is removed and the destination is untouched.
    int Commit();
    void Discard();

    const QString& Path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<CAtomicWriter> m_writer;
};
