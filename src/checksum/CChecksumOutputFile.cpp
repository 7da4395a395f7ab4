/*
 * Forwards each call to a CAtomicWriter made anew by Open(); before that, Append() and Discard()
 * do nothing and Commit() returns EBADF.
 */
#include "CChecksumOutputFile.h"

#include <cerrno>

int CChecksumOutputFile::Open(const QString& path, bool mayReplace) {
    m_path = path;
    m_writer = std::make_unique<CAtomicWriter>();
    return m_writer->Open(path, mayReplace);
}

void CChecksumOutputFile::Append(const QByteArray& bytes) {
    if (m_writer)
        m_writer->Write(bytes);
}

int CChecksumOutputFile::Commit() {
    return m_writer ? m_writer->Commit() : EBADF;
}

void CChecksumOutputFile::Discard() {
    if (m_writer)
        m_writer->Discard();
}
