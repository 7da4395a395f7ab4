#include "CImageLib.h"

#include "CColourReducer.h"
#include "CImageFormats.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"

#include <QHash>
#include <QRandomGenerator>

#include <Magick++.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace MagickLib;

namespace {

// Limits handed to the decoder. Browsed folders hold untrusted files: a header may claim any size,
// and these refuse it before pixels are allocated. 200 megapixels covers the largest camera and
// scanner pictures; 65535 a side is what most formats can even express.
constexpr magick_int64_t kMaxSide = 65535;
constexpr magick_int64_t kMaxPixels = 200'000'000;
constexpr magick_int64_t kMaxMemory = magick_int64_t(2) << 30; // heap for pixel caches, all threads together
constexpr magick_int64_t kMaxMap = magick_int64_t(4) << 30;    // memory-mapped caches
constexpr magick_int64_t kMaxDisk = magick_int64_t(4) << 30;   // disk caches in the temporary folder
// A picture file larger than this is not read into memory at all.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

std::atomic<bool> g_ready{false};
// Filled by Init on the main thread before any worker starts; read-only afterwards.
std::array<bool, 64> g_readable{};
std::array<bool, 64> g_writable{};

struct ImageDeleter {
    void operator()(Image* image) const { DestroyImage(image); }
};
struct ImageInfoDeleter {
    void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};
using OwnedImage = std::unique_ptr<Image, ImageDeleter>;
using OwnedImageInfo = std::unique_ptr<ImageInfo, ImageInfoDeleter>;

// One exception record per call: the library reports into it instead of throwing or printing.
class CExceptionScope {
public:
    CExceptionScope() { GetExceptionInfo(&m_ex); }
    ~CExceptionScope() { DestroyExceptionInfo(&m_ex); }
    CExceptionScope(const CExceptionScope&) = delete;
    CExceptionScope& operator=(const CExceptionScope&) = delete;
    ExceptionInfo* operator&() { return &m_ex; }
    bool IsError() const { return m_ex.severity >= ErrorException; }
    bool IsResourceLimit() const {
        if (m_ex.severity == ResourceLimitError || m_ex.severity == ResourceLimitFatalError)
            return true;
        // Some coders pass a limit on as their own error; the text still says what happened.
        const char* reason = m_ex.reason ? m_ex.reason : "";
        return m_ex.severity >= ErrorException &&
               (std::strstr(reason, "resource limit") || std::strstr(reason, "limit exceeded"));
    }
    // A failed call's code: resource limits are "too large", everything else bad data.
    int Failure() const { return IsResourceLimit() ? CImageLib::ErrTooLarge : CImageLib::ErrData; }

private:
    ExceptionInfo m_ex;
};

void QuietHandler(const ExceptionType, const char*, const char*) {}

// A fresh ImageInfo bound to one coder: the "CODER:" prefix makes the library use exactly that
// coder and never guess a format from the data.
OwnedImageInfo InfoFor(const char* coder) {
    OwnedImageInfo info(CloneImageInfo(nullptr));
    if (info) {
        std::snprintf(info->magick, sizeof info->magick, "%s", coder);
        std::snprintf(info->filename, sizeof info->filename, "%s:", coder);
    }
    return info;
}

int FormatIndexOf(const char* shortName) {
    for (int i = 0; i < CImageFormats::Count(); ++i)
        if (std::strcmp(CImageFormats::At(i)->shortName, shortName) == 0)
            return i;
    return -1;
}

bool IsRgbLike(const Image* image) {
    return IsRGBCompatibleColorspace(image->colorspace);
}

int BitsFor(unsigned long colours) {
    int bits = 1;
    while (bits < 8 && (1ul << bits) < colours)
        ++bits;
    return bits;
}

// The colour model of a decoded (or pinged) picture. A pinged picture's grey flags are not
// filled in, so only its class and palette count there.
void Classify(const Image* image, bool pinged, ColourType& type, int& bits, int& colours) {
    if (image->storage_class == PseudoClass && image->colors > 0 && image->colors <= 256) {
        colours = int(image->colors);
        bits = BitsFor(image->colors);
        bool grey = image->colormap != nullptr;
        bool blackWhite = grey;
        for (unsigned long i = 0; image->colormap && i < image->colors; ++i) {
            const PixelPacket& c = image->colormap[i];
            grey = grey && c.red == c.green && c.green == c.blue;
            blackWhite = blackWhite && grey && (c.red == 0 || c.red == MaxRGB);
        }
        type = blackWhite && colours <= 2 ? ColourType::Binary
               : grey                     ? ColourType::Grey
                                          : ColourType::ColourMapped;
        return;
    }
    if (IsGrayColorspace(image->colorspace) || (!pinged && image->is_grayscale)) {
        if (image->depth <= 1 || (!pinged && image->is_monochrome)) {
            type = ColourType::Binary;
            bits = 1;
            colours = 2;
        } else {
            type = ColourType::Grey;
            bits = 8;
            colours = 256;
        }
        return;
    }
    type = ColourType::TrueColour;
    bits = image->matte ? 32 : 24;
    colours = 0;
}

// The decoder checks these while reading pixels; a header alone (a ping) is checked here.
bool WithinLimits(qint64 width, qint64 height) {
    return width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

void FillInfo(const Image* image, bool pinged, int formatIndex, ImageFileInfo& info) {
    info.width = int(image->magick_columns ? image->magick_columns : image->columns);
    info.height = int(image->magick_rows ? image->magick_rows : image->rows);
    info.formatIndex = formatIndex;
    info.hasAlpha = image->matte;
    Classify(image, pinged, info.type, info.bitsPerPixel, info.colourCount);
}

// The format index our table gives 'head' (the first bytes of a file) named 'name'; -1 when the
// content is no readable format of the table.
int Recognise(const QByteArray& head, const QString& name, unsigned flags) {
    if (!g_ready.load())
        return -1;
    const QString ext = CImageFormats::ExtensionOf(name);
    const int index = (flags & CImageLib::LoadByExtension) ? CImageFormats::FromExtension(ext)
                                                           : CImageFormats::Sniff(head.left(512), ext);
    return index >= 0 && g_readable[size_t(index)] ? index : -1;
}

// Reads a user's file for decoding. The first bytes are checked before the whole file is read, so
// a large file of another kind costs one small read; only regular files are opened for reading
// (O_NONBLOCK keeps a named pipe from blocking the worker).
int ReadPictureFile(const QString& path, unsigned flags, QByteArray& data, int& formatIndex) {
    formatIndex = -1;
    const int fd = fs::Open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return CImageLib::ErrRead;
    struct stat st {};
    QByteArray head(512, Qt::Uninitialized);
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        do {
            got = ::read(fd, head.data(), size_t(head.size()));
        } while (got < 0 && errno == EINTR);
    }
    ::close(fd);
    if (got < 0)
        return CImageLib::ErrRead;
    head.resize(got);
    formatIndex = Recognise(head, path, flags);
    if (formatIndex < 0)
        return CImageLib::ErrFormat;
    if (st.st_size > kMaxFileBytes)
        return CImageLib::ErrTooLarge;
    const int err = fs::ReadFile(path, data, kMaxFileBytes);
    if (err == EFBIG)
        return CImageLib::ErrTooLarge;
    return err == 0 ? CImageLib::Ok : CImageLib::ErrRead;
}

// Decodes the first frame of 'data' with the reader of format 'formatIndex'. 'sizeHint' lets JPEG
// decode at a reduced scale no smaller than the hint.
int Decode(const QByteArray& data, int formatIndex, bool ping, QSize sizeHint, OwnedImage& out) {
    OwnedImageInfo info = InfoFor(CImageFormats::At(formatIndex)->reader);
    if (!info)
        return CImageLib::ErrTooLarge;
    info->subimage = 0; // the first frame only
    info->subrange = 1;
    if (sizeHint.isValid() && formatIndex == FormatIndexOf("jpeg")) {
        const QByteArray size =
            QByteArray::number(sizeHint.width()) + 'x' + QByteArray::number(sizeHint.height());
        CloneString(&info->size, size.constData());
    }
    CExceptionScope ex;
    Image* image = ping ? PingBlob(info.get(), data.constData(), size_t(data.size()), &ex)
                        : BlobToImage(info.get(), data.constData(), size_t(data.size()), &ex);
    out.reset(image);
    // A picture that came back is used even when the decoder complained (a JPEG with a cut-off
    // tail still shows what it has); only the resource limits override that.
    if (!out || out->columns == 0 || out->rows == 0 || ex.IsResourceLimit()) {
        const int failure = ex.Failure();
        out.reset();
        return failure;
    }
    // Only the first frame is wanted; a coder that ignored the range leaves the rest behind.
    if (out->next) {
        Image* rest = out->next;
        out->next = nullptr;
        rest->previous = nullptr;
        DestroyImageList(rest);
    }
    return CImageLib::Ok;
}

// The decoded picture as a QImage: Format_ARGB32 with alpha, else Format_RGB32.
int ToQImage(Image* image, bool keepAlpha, QImage& out) {
    if (!IsRgbLike(image) && !TransformColorspace(image, RGBColorspace))
        return CImageLib::ErrData;
    const bool alpha = keepAlpha && image->matte;
    if (!alpha)
        image->matte = MagickFalse; // alpha reads as opaque from here on
    out = QImage(int(image->columns), int(image->rows), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        return CImageLib::ErrTooLarge;
    // QImage's 32-bit formats are 0xAARRGGBB words: B,G,R,A in memory on little-endian machines.
    const char* map = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "BGRA" : "ARGB";
    CExceptionScope ex;
    if (DispatchImage(image, 0, 0, image->columns, image->rows, map, CharPixel, out.bits(), &ex) !=
        MagickPass) {
        out = QImage();
        return ex.Failure();
    }
    return CImageLib::Ok;
}

// The picture as Format_Indexed8 with its own colours as the table, when it has at most 256 of
// them (alpha counted); a null image otherwise.
QImage ExactIndexed(const QImage& image) {
    const QImage src =
        image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage out(src.size(), QImage::Format_Indexed8);
    if (src.isNull() || out.isNull())
        return {};
    QHash<QRgb, int> index;
    QList<QRgb> table;
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* o = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            auto it = index.constFind(in[x]);
            if (it == index.constEnd()) {
                if (table.size() == 256)
                    return {};
                it = index.insert(in[x], int(table.size()));
                table.append(in[x]);
            }
            o[x] = uchar(*it);
        }
    }
    out.setColorTable(table);
    return out;
}

// A library picture from a QImage: direct colour from 32-bit pixels, or a palette picture with the
// QImage's colour table for indexed images (so GIF and PNG keep the palette as it is).
OwnedImage FromQImage(const ImageBitmap& bitmap, int transparentIndex) {
    QImage src = bitmap.image;
    if (src.format() == QImage::Format_Mono || src.format() == QImage::Format_MonoLSB) {
        src = src.convertToFormat(QImage::Format_Indexed8);
    } else if (src.format() != QImage::Format_Indexed8 && bitmap.type != ColourType::TrueColour) {
        // A palette picture held in 32 bits (as loads give): hand over its exact palette, so palette
        // formats write its colours as they are instead of quantizing them again.
        if (QImage indexed = ExactIndexed(src); !indexed.isNull())
            src = indexed;
    }
    CExceptionScope ex;
    const bool grey = bitmap.type == ColourType::Grey || bitmap.type == ColourType::Binary;
    if (src.format() == QImage::Format_Indexed8 && src.colorCount() > 0 && src.colorCount() <= 256) {
        const QList<QRgb> table = src.colorTable();
        OwnedImage image(AllocateImage(nullptr));
        if (!image)
            return {};
        image->columns = unsigned(src.width());
        image->rows = unsigned(src.height());
        if (!AllocateImageColormap(image.get(), unsigned(table.size())))
            return {};
        bool alpha = false;
        for (int i = 0; i < table.size(); ++i) {
            PixelPacket& c = image->colormap[i];
            c.red = ScaleCharToQuantum(qRed(table[i]));
            c.green = ScaleCharToQuantum(qGreen(table[i]));
            c.blue = ScaleCharToQuantum(qBlue(table[i]));
            c.opacity = ScaleCharToQuantum(255 - qAlpha(table[i]));
            if (i == transparentIndex)
                c.opacity = TransparentOpacity;
            alpha = alpha || c.opacity != OpaqueOpacity;
        }
        image->matte = alpha ? MagickTrue : MagickFalse;
        const int colours = int(table.size());
        for (int y = 0; y < src.height(); ++y) {
            PixelPacket* pixels = SetImagePixels(image.get(), 0, y, image->columns, 1);
            IndexPacket* indexes = AccessMutableIndexes(image.get());
            if (!pixels || !indexes)
                return {};
            const uchar* row = src.constScanLine(y);
            for (int x = 0; x < src.width(); ++x) {
                const int i = std::min(int(row[x]), colours - 1);
                indexes[x] = IndexPacket(i);
                pixels[x] = image->colormap[i];
            }
            if (!SyncImagePixels(image.get()))
                return {};
        }
        image->is_grayscale = grey ? MagickTrue : MagickFalse;
        image->is_monochrome = bitmap.type == ColourType::Binary ? MagickTrue : MagickFalse;
        return image;
    }
    const bool alpha = src.hasAlphaChannel();
    src = src.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (src.isNull())
        return {};
    const char* map = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "BGRA" : "ARGB";
    OwnedImage image(
        ConstituteImage(unsigned(src.width()), unsigned(src.height()), map, CharPixel, src.constBits(), &ex));
    if (!image)
        return {};
    image->matte = alpha ? MagickTrue : MagickFalse;
    image->is_grayscale = grey ? MagickTrue : MagickFalse;
    image->is_monochrome = bitmap.type == ColourType::Binary ? MagickTrue : MagickFalse;
    return image;
}

// Applies the save options that the format understands.
void ApplySaveOptions(const SaveParams& p, ImageInfo* info, Image* image) {
    const std::string name = CImageFormats::At(p.formatIndex)->shortName;
    CExceptionScope ex;
    auto compression = [&](CompressionType type) {
        info->compression = type;
        image->compression = type;
    };
    if (name == "jpeg") {
        info->quality = unsigned(std::clamp(p.quality, 1, 100));
        if (p.lossless) { // the closest baseline JPEG gets: best quality, no chroma subsampling
            info->quality = 100;
            CloneString(&info->sampling_factor, "1x1");
        }
        info->interlace = p.progressive ? LineInterlace : NoInterlace;
    } else if (name == "png") {
        // The PNG coder reads quality as zlib level * 10 + filter; 5 = adaptive filtering.
        static constexpr int kZlib[8] = {6, 1, 3, 4, 5, 6, 8, 9};
        info->quality = unsigned(kZlib[std::clamp(p.compressionLevel, 1, 7)] * 10 + 5);
        info->interlace = p.interlaced ? LineInterlace : NoInterlace;
    } else if (name == "gif") {
        info->interlace = p.interlaced ? LineInterlace : NoInterlace;
    } else if (name == "tiff") {
        switch (p.compression) {
        case 1:
            compression(RLECompression);
            break; // PackBits
        case 2:
            compression(LZWCompression);
            break;
        case 7:
            compression(FaxCompression);
            break;
        case 8:
            compression(FaxCompression);
            AddDefinitions(info, "tiff:group-three-options=1", &ex); // 2-D coding
            break;
        case 9:
            compression(Group4Compression);
            break;
        default:
            compression(NoCompression);
            break;
        }
    } else if (name == "bmp" || name == "pcx" || name == "sgi" || name == "dcx") {
        compression(p.compression == 1 ? RLECompression : NoCompression);
    } else if (name == "webp" || name == "jxl" || name == "jp2") {
        info->quality = unsigned(std::clamp(p.quality, 1, 100));
    }
}

// Writes 'data' under a temporary name in the destination folder and renames it over 'path' once
// every byte is on disk. An existing destination keeps its permission bits.
int WriteReplacing(const QString& path, const QByteArray& data) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash < 0    ? QStringLiteral(".")
                           : slash == 0 ? QStringLiteral("/")
                                        : path.left(slash);
    const QByteArray nativePath = PathCodec::Encode(path);
    QString temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) +
               QStringLiteral(".orvane-") + QString::number(QRandomGenerator::global()->generate64(), 36) +
               QStringLiteral(".tmp");
        fd = fs::Open(temp, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && fd != -EEXIST)
            return CImageLib::ErrWrite;
    }
    if (fd < 0)
        return CImageLib::ErrWrite;
    const QByteArray nativeTemp = PathCodec::Encode(temp);
    bool ok = true;
    qsizetype done = 0;
    while (ok && done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    struct stat st {};
    if (ok && ::stat(nativePath.constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, st.st_mode & 07777);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(nativeTemp.constData(), nativePath.constData()) == 0;
    if (!ok) {
        ::unlink(nativeTemp.constData());
        return CImageLib::ErrWrite;
    }
    return CImageLib::Ok;
}

} // namespace

// ---- ImageBitmap ----

ImageBitmap ImageBitmap::FromImage(const QImage& image) {
    ImageBitmap b;
    b.image = image;
    if (image.isNull())
        return b;
    const QList<QRgb> table = image.colorTable();
    if (!table.isEmpty() && table.size() <= 256) {
        bool grey = true, blackWhite = true;
        for (QRgb c : table) {
            grey = grey && qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
            blackWhite = blackWhite && grey && (qRed(c) == 0 || qRed(c) == 255);
        }
        b.colourCount = int(table.size());
        b.bitsPerPixel = BitsFor(unsigned(table.size()));
        b.type = blackWhite && table.size() <= 2 ? ColourType::Binary
                 : grey                          ? ColourType::Grey
                                                 : ColourType::ColourMapped;
        return b;
    }
    if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16) {
        b.type = ColourType::Grey;
        b.bitsPerPixel = 8;
        b.colourCount = 256;
        return b;
    }
    b.type = ColourType::TrueColour;
    b.bitsPerPixel = image.hasAlphaChannel() ? 32 : 24;
    return b;
}

// ---- set-up and the format table ----

bool CImageLib::Init(const char* argv0) {
    if (g_ready.load())
        return true;
    InitializeMagick(argv0);
    // The library reports through our exception records; its own handlers would print to stderr.
    SetWarningHandler(QuietHandler);
    SetErrorHandler(QuietHandler);
    SetMagickResourceLimit(ThreadsResource, 1); // our workers run in parallel, not the library
    SetMagickResourceLimit(WidthResource, kMaxSide);
    SetMagickResourceLimit(HeightResource, kMaxSide);
    SetMagickResourceLimit(PixelsResource, kMaxPixels);
    SetMagickResourceLimit(MemoryResource,
                           std::min<magick_int64_t>(kMaxMemory, GetMagickResourceLimit(MemoryResource)));
    SetMagickResourceLimit(MapResource,
                           std::min<magick_int64_t>(kMaxMap, GetMagickResourceLimit(MapResource)));
    SetMagickResourceLimit(DiskResource, kMaxDisk);
    static_assert(sizeof(g_readable) / sizeof(bool) >= 25);
    for (int i = 0; i < CImageFormats::Count() && i < int(g_readable.size()); ++i) {
        const ImageFormatEntry* f = CImageFormats::At(i);
        CExceptionScope ex;
        const MagickInfo* reader = f->reader[0] ? GetMagickInfo(f->reader, &ex) : nullptr;
        const MagickInfo* writer = f->writer[0] ? GetMagickInfo(f->writer, &ex) : nullptr;
        g_readable[size_t(i)] = reader && reader->decoder && std::strcmp(reader->name, f->reader) == 0;
        g_writable[size_t(i)] = writer && writer->encoder && std::strcmp(writer->name, f->writer) == 0;
    }
    g_ready.store(true);
    return true;
}

void CImageLib::Exit() {
    if (!g_ready.exchange(false))
        return;
    DestroyMagick();
}

QString CImageLib::Version() {
    return QString::fromLatin1(GetMagickVersion(nullptr));
}

int CImageLib::FormatCount() {
    return CImageFormats::Count();
}

QString CImageLib::FormatShortName(int index) {
    const ImageFormatEntry* f = CImageFormats::At(index);
    return f ? QString::fromLatin1(f->shortName) : QString();
}

QStringList CImageLib::FormatExtensions(int index) {
    const ImageFormatEntry* f = CImageFormats::At(index);
    return f ? QString::fromLatin1(f->extensions).split(u' ') : QStringList();
}

QString CImageLib::FormatExtension(int index) {
    const QStringList list = FormatExtensions(index);
    return list.isEmpty() ? QString() : list.first();
}

QString CImageLib::FormatDescription(int index) {
    const ImageFormatEntry* f = CImageFormats::At(index);
    return f ? QString::fromLatin1(f->description) : QString();
}

bool CImageLib::FormatReadable(int index) {
    return g_ready.load() && CImageFormats::At(index) && g_readable[size_t(index)];
}

bool CImageLib::FormatWritable(int index) {
    return g_ready.load() && CImageFormats::At(index) && g_writable[size_t(index)];
}

int CImageLib::FormatFromExtension(const QString& extension) {
    return CImageFormats::FromExtension(extension);
}

// ---- reading ----

int CImageLib::GetFileInfo(const QString& path, ImageFileInfo& info, unsigned loadFlags) {
    info = ImageFileInfo();
    QByteArray data;
    int index = -1;
    if (const int r = ReadPictureFile(path, loadFlags, data, index))
        return r;
    OwnedImage image;
    if (const int r = Decode(data, index, true, {}, image))
        return r;
    FillInfo(image.get(), true, index, info);
    if (!WithinLimits(info.width, info.height)) {
        info = ImageFileInfo();
        return ErrTooLarge;
    }
    return Ok;
}

int CImageLib::LoadPreview(const QString& path, int boxWidth, int boxHeight, QImage& out, unsigned loadFlags,
                           ImageFileInfo* info) {
    out = QImage();
    if (boxWidth < 1 || boxHeight < 1)
        return ErrParams;
    QByteArray data;
    int index = -1;
    if (const int r = ReadPictureFile(path, loadFlags, data, index))
        return r;
    OwnedImage image;
    if (const int r = Decode(data, index, false, QSize(boxWidth, boxHeight), image))
        return r;
    ImageFileInfo full;
    FillInfo(image.get(), false, index, full);
    if (!WithinLimits(full.width, full.height)) // a JPEG decoded at reduced scale may pass below them
        return ErrTooLarge;
    if (info)
        *info = full;
    // Fit the box with the aspect kept, from the full size (a JPEG may have been decoded smaller).
    int w = full.width, h = full.height;
    if (w > boxWidth || h > boxHeight) {
        const double scale = std::min(double(boxWidth) / w, double(boxHeight) / h);
        w = std::clamp(int(std::lround(w * scale)), 1, boxWidth);
        h = std::clamp(int(std::lround(h * scale)), 1, boxHeight);
    }
    if (unsigned(w) != image->columns || unsigned(h) != image->rows) {
        CExceptionScope ex;
        OwnedImage small(ThumbnailImage(image.get(), unsigned(w), unsigned(h), &ex));
        if (!small)
            return ex.Failure();
        image = std::move(small);
    }
    return ToQImage(image.get(), !(loadFlags & LoadSkipAlpha), out);
}

int CImageLib::Load(const QString& path, ImageBitmap& out, unsigned loadFlags) {
    out = ImageBitmap();
    QByteArray data;
    int index = -1;
    if (const int r = ReadPictureFile(path, loadFlags, data, index))
        return r;
    return LoadData(data, index, loadFlags, out);
}

int CImageLib::LoadFromData(const QByteArray& data, const QString& nameForExtension, ImageBitmap& out,
                            unsigned loadFlags) {
    out = ImageBitmap();
    const int index = Recognise(data, nameForExtension, loadFlags);
    if (index < 0)
        return ErrFormat;
    return LoadData(data, index, loadFlags, out);
}

int CImageLib::LoadData(const QByteArray& data, int index, unsigned loadFlags, ImageBitmap& out) {
    OwnedImage image;
    if (const int r = Decode(data, index, false, {}, image))
        return r;
    ImageFileInfo info;
    FillInfo(image.get(), false, index, info);
    QImage pixels;
    if (const int r = ToQImage(image.get(), !(loadFlags & LoadSkipAlpha), pixels))
        return r;
    out.image = pixels;
    out.type = info.type;
    out.bitsPerPixel =
        info.type == ColourType::TrueColour ? (pixels.hasAlphaChannel() ? 32 : 24) : info.bitsPerPixel;
    out.colourCount = info.colourCount;
    out.formatIndex = index;
    return Ok;
}

// ---- changing pictures ----

int CImageLib::Resize(const ImageBitmap& in, int width, int height, ImageBitmap& out) {
    out = ImageBitmap();
    if (!g_ready.load() || in.IsNull() || width < 1 || height < 1)
        return ErrParams;
    if (width > kMaxSide || height > kMaxSide || qint64(width) * height > kMaxPixels)
        return ErrTooLarge;
    ImageBitmap direct = in;
    direct.image =
        in.image.convertToFormat(in.image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    OwnedImage image = FromQImage(direct, -1);
    if (!image)
        return ErrTooLarge;
    CExceptionScope ex;
    OwnedImage scaled(ResizeImage(image.get(), unsigned(width), unsigned(height), LanczosFilter, 1.0, &ex));
    if (!scaled)
        return ex.Failure();
    QImage pixels;
    if (const int r = ToQImage(scaled.get(), true, pixels))
        return r;
    out.image = pixels;
    out.formatIndex = in.formatIndex;
    if (in.type == ColourType::Binary || in.type == ColourType::Grey) {
        out.type = ColourType::Grey; // resampling makes grey steps between black and white
        out.bitsPerPixel = 8;
        out.colourCount = 256;
    } else {
        out.type = ColourType::TrueColour;
        out.bitsPerPixel = pixels.hasAlphaChannel() ? 32 : 24;
    }
    return Ok;
}

int CImageLib::ChangeColourDepth(const ImageBitmap& in, int colourMode, int ditherMode, ImageBitmap& out) {
    out = ImageBitmap();
    if (in.IsNull() || !CColourReducer::IsDitherMode(ditherMode))
        return ErrParams;
    out.formatIndex = in.formatIndex;
    if (colourMode == ModeTrueColour) {
        out.image = in.image.convertToFormat(in.image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                        : QImage::Format_RGB32);
        out.type = ColourType::TrueColour;
        out.bitsPerPixel = out.image.hasAlphaChannel() ? 32 : 24;
        return out.image.isNull() ? ErrTooLarge : Ok;
    }
    const bool binary = colourMode == ModeBinary;
    const bool grey = colourMode >= ModeGrey4 && colourMode <= ModeGrey256;
    const bool colour = colourMode >= ModeColour8 && colourMode <= ModeColour256;
    if (!binary && !grey && !colour)
        return ErrParams;
    const QImage opaque = CColourReducer::FlattenOnWhite(in.image);
    if (opaque.isNull())
        return ErrTooLarge;
    if (binary || grey) {
        const int levels = binary ? 2 : 4 << (colourMode - ModeGrey4);
        out.image = CColourReducer::ToGreyLevels(opaque, levels, ditherMode);
        out.type = binary ? ColourType::Binary : ColourType::Grey;
        out.bitsPerPixel = BitsFor(unsigned(levels));
        out.colourCount = levels;
        return out.image.isNull() ? ErrTooLarge : Ok;
    }
    static constexpr int kColours[] = {8, 16, 32, 64, 128, 216, 256};
    const int wanted = kColours[colourMode - ModeColour8];
    out.image = CColourReducer::ToColours(opaque, wanted, ditherMode);
    out.type = ColourType::ColourMapped;
    out.bitsPerPixel = BitsFor(unsigned(wanted));
    out.colourCount = int(out.image.colorCount());
    return out.image.isNull() ? ErrTooLarge : Ok;
}

// ---- saving ----

SaveParams CImageLib::DefaultSaveParams(int formatIndex) {
    SaveParams p;
    p.formatIndex = formatIndex;
    // PCX readers rarely accept unpacked data: run-length packing is that format's normal form.
    if (formatIndex == FormatIndexOf("pcx") || formatIndex == FormatIndexOf("dcx"))
        p.compression = 1;
    return p;
}

bool CImageLib::FormatCanHold(const SaveParams& params, const ImageBitmap& bitmap) {
    const ImageFormatEntry* f = CImageFormats::At(params.formatIndex);
    if (!f)
        return false;
    FormatColours need = f->colours;
    // CCITT fax coding in TIFF has only black and white.
    if (std::strcmp(f->shortName, "tiff") == 0 && params.compression >= 7 && params.compression <= 9)
        need = FormatColours::Binary;
    switch (need) {
    case FormatColours::Any:
        return true;
    case FormatColours::Palette:
        return bitmap.type != ColourType::TrueColour;
    case FormatColours::Grey:
        return bitmap.type == ColourType::Grey || bitmap.type == ColourType::Binary;
    case FormatColours::Binary:
        return bitmap.type == ColourType::Binary;
    }
    return false;
}

int CImageLib::Encode(const ImageBitmap& bitmap, const SaveParams& params, QByteArray& out) {
    out.clear();
    if (bitmap.IsNull() || !FormatWritable(params.formatIndex))
        return ErrParams;
    if (!FormatCanHold(params, bitmap))
        return ErrColourDepth;
    const std::string name = CImageFormats::At(params.formatIndex)->shortName;
    const bool paletteTransparency = (name == "gif" || name == "png");
    OwnedImage image = FromQImage(bitmap, paletteTransparency ? params.transparentIndex : -1);
    if (!image)
        return ErrTooLarge;
    const char* writer = CImageFormats::At(params.formatIndex)->writer;
    OwnedImageInfo info = InfoFor(writer);
    if (!info)
        return ErrTooLarge;
    std::snprintf(image->magick, sizeof image->magick, "%s", writer);
    ApplySaveOptions(params, info.get(), image.get());
    CExceptionScope ex;
    size_t length = 0;
    void* blob = ImageToBlob(info.get(), image.get(), &length, &ex);
    if (!blob || length == 0 || ex.IsError()) {
        MagickFree(blob);
        return ex.IsResourceLimit() ? ErrTooLarge : ErrData;
    }
    out = QByteArray(static_cast<const char*>(blob), qsizetype(length));
    MagickFree(blob);
    return Ok;
}

QString CImageLib::PathWithFormatExtension(const QString& path, int formatIndex) {
    const QString ext = FormatExtension(formatIndex);
    if (ext.isEmpty())
        return path;
    const QString old = CImageFormats::ExtensionOf(path);
    const QString base = old.isEmpty() ? path : path.left(path.size() - old.size() - 1);
    return base + u'.' + ext;
}

int CImageLib::Save(const QString& path, const ImageBitmap& bitmap, const SaveParams& params,
                    QString* writtenPath) {
    QByteArray data;
    if (const int r = Encode(bitmap, params, data))
        return r;
    const QString target = (params.flags & SaveParams::ReplaceExtension)
                               ? PathWithFormatExtension(path, params.formatIndex)
                               : path;
    if (target.isEmpty())
        return ErrParams;
    if (const int r = WriteReplacing(target, data))
        return r;
    if (writtenPath)
        *writtenPath = target;
    return Ok;
}
