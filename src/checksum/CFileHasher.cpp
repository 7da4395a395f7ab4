/*
 * Reads one file in blocks through a single descriptor and feeds each block to a CRC-32 or an MD5,
 * then returns the checksum as lowercase hex. Every early return leaves either an errno value in
 * the result's error or the Stopped status. The read buffer is allocated once per hasher and
 * reused from file to file.
 */
#include "CFileHasher.h"

#include "CCrc32.h"
#include "CMd5.h"
#include "platform/Fs.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace checksum {

CFileHasher::CFileHasher() : m_buffer(new unsigned char[kBlockSize]) {}

CFileHasher::~CFileHasher() = default;

// Fills the digits from the last to the first, low four bits first, so leading zeros are kept:
// 0x2A gives "0000002a".
QByteArray CFileHasher::CrcHex(std::uint32_t crc, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    QByteArray out(8, Qt::Uninitialized);
    for (int i = 7; i >= 0; --i) {
        out[i] = digits[crc & 15u];
        crc >>= 4;
    }
    return out;
}

FileDigest CFileHasher::Hash(const QString& path, ChecksumType type, const std::stop_token& stop) {
    FileDigest result;
    // O_NONBLOCK so that opening a FIFO with no writer does not hang; cleared below for regular files.
    const int fd = fs::Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // A negative descriptor carries the error code with its sign flipped.
        result.error = -fd;
        return result;
    }
    // Closes the descriptor on each of the returns below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error = errno;
        return result;
    }
    // The type is taken from the open descriptor, so what is checked is the very file that is
    // read.
    if (!S_ISREG(st.st_mode)) {
        result.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return result;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    CCrc32 crc;
    CMd5 md5;
    unsigned char* buffer = m_buffer.get();
    for (;;) {
        if (stop.stop_requested()) {
            result.status = HashStatus::Stopped;
            return result;
        }
        const ssize_t n = ::read(fd, buffer, kBlockSize);
        if (n < 0) {
            // A signal interrupted the read before any data arrived; the retry passes the stop
            // check again.
            if (errno == EINTR)
                continue;
            result.error = errno;
            return result;
        }
        if (n == 0)
            break;
        if (type == ChecksumType::Sfv)
            crc.Update(buffer, std::size_t(n));
        else
            md5.Update(buffer, std::size_t(n));
    }
    result.status = HashStatus::Ok;
    result.hex = type == ChecksumType::Sfv ? CrcHex(crc.Value()) : CMd5::Hex(md5.Final());
    return result;
}

} // namespace checksum
