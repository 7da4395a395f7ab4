#include "CChecksumOutputFile.h"

#include "ChecksumNames.h"
#include "platform/PathCodec.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

CChecksumOutputFile::~CChecksumOutputFile() {
    Discard();
}

CChecksumOutputFile::CChecksumOutputFile(CChecksumOutputFile&& other) noexcept {
    *this = std::move(other);
}

CChecksumOutputFile& CChecksumOutputFile::operator=(CChecksumOutputFile&& other) noexcept {
    if (this != &other) {
        Discard();
        m_path = std::move(other.m_path);
        m_nativePath = std::move(other.m_nativePath);
        m_nativeTemp = std::move(other.m_nativeTemp);
        m_data = std::move(other.m_data);
        m_fd = other.m_fd;
        m_replaces = other.m_replaces;
        m_mayReplace = other.m_mayReplace;
        m_keepMode = other.m_keepMode;
        other.m_fd = -1;
    }
    return *this;
}

int CChecksumOutputFile::Open(const QString& path, bool mayReplace) {
    Discard();
    m_path = path;
    m_mayReplace = mayReplace;
    m_nativePath = PathCodec::Encode(path);
    m_data.clear();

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
    // gets a temporary file; hidden, so that a file list refreshing meanwhile does not show it.
    const QByteArray folder = PathCodec::Encode(checksum::ParentFolder(path));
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
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int CChecksumOutputFile::Commit() {
    if (m_fd < 0)
        return EBADF;
    int err = 0;
    const char* p = m_data.constData();
    qsizetype left = m_data.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        left -= n;
    }
    if (!err && m_replaces) {
        // Replacing a file that held data: make the new content durable before the rename, so that
        // a crash cannot leave an empty file where the old list was.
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
    m_data.clear();
    return err;
}

int CChecksumOutputFile::MoveIntoPlace() {
    if (m_mayReplace)
        return ::rename(m_nativeTemp.constData(), m_nativePath.constData()) == 0 ? 0 : errno;
    // A file that appeared at the destination while the list was being made is not replaced either.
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

void CChecksumOutputFile::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_nativeTemp.constData());
        m_fd = -1;
    }
    m_nativeTemp.clear();
    m_data.clear();
}
