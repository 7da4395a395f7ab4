#pragma once

#include "CImageLib.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The picture viewer's loader: one thread at low priority that decodes the newest request only.
// A request that arrives while a picture is being decoded replaces any request still waiting, so
// quick changes of the selection skip the pictures in between. The picture is decoded into the
// box it will be shown in (size hint first: a large JPEG is decoded at reduced scale) and comes
// back as a QImage by a queued signal; the viewer makes the pixmap on the UI thread.
class CPicLoader : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString path;
        QSize box;             // the picture fits this box with its aspect kept
        bool realSize = false; // the whole picture at its own size, whatever the box
        int serial = 0;
    };
    // Decodes path into at most box (realSize: as it is); a CImageLib result.
    using Decoder =
        std::function<int(const QString& path, QSize box, bool realSize, QImage& out, QSize& full)>;

    explicit CPicLoader(QObject* parent = nullptr);
    ~CPicLoader() override;

    // Ends the thread (waiting for a picture being decoded); later requests are dropped. At exit,
    // before the image library shuts down.
    void Stop();
    // Takes the place of any request still waiting; returns its serial.
    int Show(const QString& path, QSize box, bool realSize);
    void SetDecoder(Decoder decoder);
    int DecodeCount() const { return m_decodes.load(); }
    // The decoder the viewer uses: previews through the image library, flags as the options say.
    static int Decode(const QString& path, QSize box, bool realSize, unsigned flags, QImage& out,
                      QSize& full);

signals:
    // ok false: the file could not be decoded (image null).
    void loaded(int serial, const QString& path, const QImage& image, QSize fullSize, bool ok);

private:
    void Run();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::optional<Request> m_pending;
    bool m_quit = false;
    int m_serial = 0;
    Decoder m_decoder;
    std::atomic<int> m_decodes{0};
    std::thread m_thread;
};

// The size a picture is shown at: real size when asked (or "100% 크기로 고정"); the last shown
// size with "크기 고정" while floating; otherwise the window's client area.
QSize ChooseDisplayBox(bool realSizeRequest, bool lock, bool docked, bool lockRealSize, QSize previous,
                       QSize client);
