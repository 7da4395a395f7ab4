/*
 * Decodes pictures for display on one worker thread. Show stores a request in the single slot
 * m_pending and wakes Run, which takes it out, decodes it and emits loaded with the request's
 * serial. m_lock guards the slot, the quit flag, the serial and the decoder. Stop must have joined
 * the thread before the members go away, so the destructor calls it.
 */
#include "CPicLoader.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
constexpr int kHuge = 65535; // a box no picture exceeds: the picture keeps its size
} // namespace

QSize ChooseDisplayBox(bool realSizeRequest, bool lock, bool docked, bool lockRealSize, QSize previous,
                       QSize client) {
    if (realSizeRequest || lockRealSize)
        return QSize(kHuge, kHuge);
    if (lock && !docked && previous.isValid() && !previous.isEmpty())
        return previous;
    // A window without a size yet gives 1 x 1, so the decoder is not handed an empty box.
    return client.isValid() && !client.isEmpty() ? client : QSize(1, 1);
}

int CPicLoader::Decode(const QString& path, QSize box, bool realSize, unsigned flags, QImage& out,
                       QSize& full) {
    ImageFileInfo info;
    const QSize b = realSize ? QSize(kHuge, kHuge) : box;
    const int r =
        CImageLib::LoadPreview(path, b.width(), b.height(), out, flags | CImageLib::LoadSkipAlpha, &info);
    full = QSize(info.width, info.height);
    return r;
}

CPicLoader::CPicLoader(QObject* parent) : QObject(parent) {
    m_decoder = [](const QString& path, QSize box, bool realSize, QImage& out, QSize& full) {
        return Decode(path, box, realSize, 0, out, full);
    };
    // Started last, since Run may use the decoder at once.
    m_thread = std::thread([this] { Run(); });
}

CPicLoader::~CPicLoader() {
    Stop();
}

void CPicLoader::Stop() {
    {
        std::lock_guard lock(m_lock);
        m_quit = true;
        m_pending.reset();
    }
    m_wake.notify_all();
    // The joinable test lets the destructor call Stop again after an explicit Stop.
    if (m_thread.joinable())
        m_thread.join();
}

void CPicLoader::SetDecoder(Decoder decoder) {
    std::lock_guard lock(m_lock);
    m_decoder = std::move(decoder);
}

int CPicLoader::Show(const QString& path, QSize box, bool realSize) {
    int serial;
    {
        std::lock_guard lock(m_lock);
        // The serial advances even after Stop, though no loaded signal will follow for it.
        serial = ++m_serial;
        if (m_quit)
            return serial;
        m_pending = Request{path, box, realSize, serial};
    }
    m_wake.notify_one();
    return serial;
}

void CPicLoader::Run() {
    // Below normal: the list the user is working in comes first.
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
    while (true) {
        Request request;
        Decoder decoder;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_quit || m_pending.has_value(); });
            if (m_quit)
                return;
            request = std::move(*m_pending);
            m_pending.reset();
            // The decoder is copied under the lock and run outside it, so Show does not wait for a
            // decode and SetDecoder takes effect from the next request.
            decoder = m_decoder;
        }
        QImage image;
        QSize full;
        m_decodes.fetch_add(1);
        // An empty path skips the decoder but is still answered, with ok false and a null image.
        const int r = request.path.isEmpty()
                          ? CImageLib::ErrRead
                          : decoder(request.path, request.box, request.realSize, image, full);
        const bool ok = r == CImageLib::Ok && !image.isNull();
        // A decode already running is not abandoned when a newer request arrives, so its result
        // still comes out; the receiver can tell it by the older serial.
        emit loaded(request.serial, request.path, ok ? image : QImage(), full, ok);
    }
}
