#include "CAtomicWriter.h"

#include "Fs.h"
#include "PathCodec.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Big enough that a joined gigabyte costs a few thousand write calls, small enough to keep.
constexpr qsizetype kBufferSize = 1 << 18;

} // namespace

CAtomicWriter::~CAtomicWriter() {
    Discard();
}

int CAtomicWriter::Open(const QString& path, bool mayReplace) {
    Discard();
    m_error = 0;
    m_mayReplace = mayReplace;
    m_nativePath = PathCodec::Encode(path);
    struct stat st {};
    m_replaces = ::stat(m_nativePath.constData(), &st) == 0;
    if (m_replaces) {
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        if (!S_ISREG(st.st_mode))
            return EINVAL;
        if (!mayReplace)
            return EEXIST;
        m_keepMode = st.st_mode & 07777;
    }
    // A short name of our own, so that a destination whose name is already 255 bytes long still
    // gets one; hidden, so that a list refreshing meanwhile does not show it.
    const QString parent = fs::Parent(path);
    const QByteArray folder = PathCodec::Encode(parent.isEmpty() ? QStringLiteral(".") : parent);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temp = folder + (folder.endsWith('/') ? "" : "/") + ".orvane-" +
                                QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        int fd;
        do {
            fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            m_fd = fd;
            m_nativeTemp = temp;
            m_buffer.reserve(kBufferSize);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

void CAtomicWriter::Write(const char* data, qsizetype size) {
    if (m_fd < 0 || m_error)
        return;
    if (m_buffer.size() + size > kBufferSize)
        Flush();
    if (size >= kBufferSize) {
        // A large block goes straight to the file.
        while (size > 0 && !m_error) {
            const ssize_t n = ::write(m_fd, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_error = n < 0 ? errno : EIO;
                break;
            }
            data += n;
            size -= n;
        }
        return;
    }
    m_buffer.append(data, size);
}

void CAtomicWriter::Flush() {
    const char* p = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0 && !m_error) {
        const ssize_t n = ::write(m_fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        left -= n;
    }
    m_buffer.resize(0);
}

int CAtomicWriter::Commit() {
    if (m_fd < 0)
        return EBADF;
    Flush();
    int err = m_error;
    if (!err && m_mode >= 0 && ::fchmod(m_fd, mode_t(m_mode)) != 0)
        err = errno;
    if (!err && m_replaces) {
        // Replacing a file that held data: the new content is made durable before the rename, so
        // that a crash cannot leave an empty file where the old one was.
        if (m_mode < 0)
            ::fchmod(m_fd, m_keepMode);
        if (::fdatasync(m_fd) != 0)
            err = errno;
    }
    if (::close(m_fd) != 0 && !err)
        err = errno;
    m_fd = -1;
    if (!err)
        err = MoveIntoPlace();
    if (err)
        ::unlink(m_nativeTemp.constData());
    m_nativeTemp.clear();
    m_buffer = QByteArray();
    return err;
}

int CAtomicWriter::MoveIntoPlace() {
    if (m_mayReplace)
        return ::rename(m_nativeTemp.constData(), m_nativePath.constData()) == 0 ? 0 : errno;
    if (::syscall(SYS_renameat2, AT_FDCWD, m_nativeTemp.constData(), AT_FDCWD, m_nativePath.constData(),
                  RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without renameat2 flags: a hard link fails the same way when the name is taken.
    if (::link(m_nativeTemp.constData(), m_nativePath.constData()) != 0)
        return errno;
    ::unlink(m_nativeTemp.constData());
    return 0;
}

void CAtomicWriter::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_nativeTemp.constData());
        m_fd = -1;
    }
    m_nativeTemp.clear();
    m_buffer = QByteArray();
}
