#include "Fs.h"

#include "PathCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

int Open(const QString& path, int flags, std::uint32_t mode) {
    const QByteArray native = PathCodec::Encode(path);
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -errno : fd;
}

int ReadFile(const QString& path, QByteArray& out, qint64 maxBytes) {
    out.clear();
    const int fd = Open(path, O_RDONLY | O_NOCTTY);
    if (fd < 0)
        return -fd;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno ? errno : EINVAL;
        ::close(fd);
        return S_ISREG(st.st_mode) ? err : EINVAL;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return EFBIG;
    }
    out.resize(qsizetype(st.st_size));
    qsizetype done = 0;
    while (true) {
        if (done == out.size())
            out.resize(out.size() + 65536); // the file grew while we read it
        const ssize_t n = ::read(fd, out.data() + done, size_t(out.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            out.clear();
            return err;
        }
        if (n == 0)
            break;
        done += n;
        if (done > maxBytes) {
            ::close(fd);
            out.clear();
            return EFBIG;
        }
    }
    ::close(fd);
    out.resize(done);
    return 0;
}

} // namespace fs
