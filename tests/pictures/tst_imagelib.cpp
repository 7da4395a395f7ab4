// The image library: recognition, previews, loads, resizing, colour-depth changes and saving, on
// real files in a temporary folder with the real decoder underneath.

#include "pictures/CImageLib.h"
#include "platform/PathCodec.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Drives CImageLib from outside: pictures are drawn in memory, encoded by Qt or assembled byte by
// byte, and read back from files or buffers, then compared by pixels or probed for marks in the
// bytes. The free helpers either make pictures and encoded files or measure results. initTestCase
// must come before the other tests because it starts the library, and cleanupTestCase shuts it
// down after them. Most tests pair a _data table with a body that runs once for each row, and
// these declarations let SaveParams and ColourType travel through such tables.
Q_DECLARE_METATYPE(SaveParams)
Q_DECLARE_METATYPE(ColourType)

namespace {

// Positions in the library's format table, copied by hand, so they must follow that table when it
// changes. formatTable ties six of them to names and recognise compares more of them with what
// files are reported as. Numbers left out, such as 7, are formats the tests do not address by
// index.
constexpr int kJpeg = 0, kBmp = 1, kTiff = 2, kPcx = 3, kSgi = 4, kPng = 5, kGif = 6, kTga = 8, kPnm = 9,
              kPbm = 10, kPgm = 11, kPpm = 12, kIco = 14, kXpm = 16, kXbm = 17, kRas = 18, kWbmp = 19;

// A colourful picture: every pixel differs from its neighbours, hue across, brightness down.
QImage Photo(int w, int h) {
    // Dividing by w - 1 makes the last column exactly 255 in red: with w = 100, x = 99 gives 99 *
    // 255 / 99. qMax keeps a side of one pixel from dividing by zero. preview relies on this ramp
    // when it looks at the top corners.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         qRgb((x * 255) / qMax(1, w - 1), (y * 255) / qMax(1, h - 1), ((x + y) * 7) % 256));
    return img;
}

// Collects the colours that pixels really use, which can be fewer than a palette holds. Alpha is
// forced to opaque so that the entries compare equal to qRgb values.
QSet<QRgb> Colours(const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> set;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            set.insert(img.pixel(x, y) | 0xFF000000u);
    return set;
}

// The largest difference of any channel between two pictures of the same size.
int MaxDifference(const QImage& a, const QImage& b) {
    // Both sides go to one format first, so a palette picture can be compared with a true-colour
    // one, and a picture without alpha counts as opaque. The loops run over the size of the first
    // picture, so callers compare sizes beforehand.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            // Alpha counts like a colour channel, so lost transparency shows up as a difference of
            // up to 255.
            worst = qMax(worst, qMax(qMax(qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q))),
                                     qMax(qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q)))));
        }
    return worst;
}

// The average suits lossy formats, where single pixels may be far off although the picture is
// right. Alpha is ignored. If only one channel is off, by 24 at every pixel, the result is 24 / 3
// = 8.
double MeanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return double(sum) / (3.0 * x.width() * x.height());
}

// Looking at red alone is enough because the callers pass pictures already reduced to black and
// white.
double WhiteFraction(const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    qint64 white = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            white += qRed(img.pixel(x, y)) > 127 ? 1 : 0;
    return double(white) / (qint64(img.width()) * img.height());
}

// Qt takes the quality -1 as its own default for the format. A format Qt cannot write leaves the
// result empty.
QByteArray Encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// The CRC-32 that PNG puts at the end of each chunk: the register starts as all ones and is
// inverted at the end. For the four bytes "IEND" it gives 0xAE426082, the value that closes
// ordinary PNG files.
quint32 Crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= uchar(c);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only when a one is shifted out.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray BigEndian32(quint32 v) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(v, out.data());
    return out;
}

// The length field counts the data alone, while the checksum covers type and data. An IHDR with 13
// bytes of data thus takes 4 + 4 + 13 + 4 = 25 bytes, and an empty IEND takes 12.
QByteArray Chunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type, 4) + data;
    return BigEndian32(quint32(data.size())) + body + BigEndian32(Crc32(body));
}

// A zlib stream holding 'raw' in one stored (uncompressed) block.
QByteArray ZlibStored(const QByteArray& raw) {
    // The two header bytes form 0x7801 = 30721, which is 991 * 31; zlib readers reject a header
    // that is not a multiple of 31.
    QByteArray out("\x78\x01", 2);
    out += char(1); // final block, stored
    // A stored block carries its length in 16 bits, so 'raw' may hold at most 65535 bytes.
    // ClaimingPng passes 196.
    const quint16 len = quint16(raw.size());
    out += char(len & 0xFF);
    out += char(len >> 8);
    // The length is repeated with its bits inverted, and a decoder checks one against the other.
    // For 196 the four bytes are C4 00 3B FF.
    out += char(~len & 0xFF);
    out += char((~len >> 8) & 0xFF);
    out += raw;
    // The Adler-32 checksum of the uncompressed bytes, with both sums kept modulo 65521. Since a
    // starts at 1, the single byte 0x61 gives a = 98 and b = 98, so 0x00620062.
    quint32 a = 1, b = 0;
    for (char c : raw) {
        a = (a + uchar(c)) % 65521;
        b = (b + a) % 65521;
    }
    // Shifting binds tighter than the bitwise or, so b lands in the upper half. Zlib stores this
    // checksum big-endian, unlike the block length above.
    return out + BigEndian32(b << 16 | a);
}

// A PNG whose header claims width x height but whose data is a few bytes.
QByteArray ClaimingPng(quint32 width, quint32 height) {
    // IHDR is always 13 bytes: width, height, bit depth, colour type, and three method bytes that
    // stay zero here, for deflate, standard filtering and no interlacing.
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 2; // RGB
    // One filter byte and 16 RGB pixels make 49 bytes a row, and four rows make 196, whatever size
    // the header claims. Signature, chunk order and checksums are all correct, so a refusal comes
    // from the claimed size and not from a damaged file.
    const QByteArray row(1 + 3 * 16, '\0');
    QByteArray raw;
    for (int i = 0; i < 4; ++i)
        raw += row;
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", ZlibStored(raw)) +
           Chunk("IEND", {});
}

// Formats Qt cannot write, built byte by byte from a known pixel grid: 24-bit Targa (bottom-up,
// B,G,R), 24-bit Sun raster (top-down, B,G,R) and binary PPM.
QImage TinyGrid() {
    // The pixels are chosen so that mistakes show: pure red and blue reveal swapped channels, and
    // the two rows differ, so a flipped picture does not match. Three pixels make an odd row of 9
    // bytes, which forces the padding in SunRasterOf.
    QImage img(3, 2, QImage::Format_RGB32);
    const QRgb px[6] = {qRgb(255, 0, 0),     qRgb(0, 255, 0), qRgb(0, 0, 255),
                        qRgb(255, 255, 255), qRgb(0, 0, 0),   qRgb(10, 120, 230)};
    // Index 4, for example, goes to column 4 % 3 = 1 of row 4 / 3 = 1.
    for (int i = 0; i < 6; ++i)
        img.setPixel(i % 3, i / 3, px[i]);
    return img;
}

QByteArray TargaOf(const QImage& img) {
    // The header is 18 bytes, and what is left at zero means no identification text, no colour map
    // and an origin at the bottom left. That origin is why the rows are written from the last to
    // the first.
    QByteArray out(18, '\0');
    out[2] = 2; // uncompressed true colour
    qToLittleEndian<quint16>(quint16(img.width()), out.data() + 12);
    qToLittleEndian<quint16>(quint16(img.height()), out.data() + 14);
    out[16] = 24;
    for (int y = img.height() - 1; y >= 0; --y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            out += char(qBlue(p));
            out += char(qGreen(p));
            out += char(qRed(p));
        }
    return out;
}

QByteArray SunRasterOf(const QImage& img) {
    QByteArray out(32, '\0');
    // Adding one and clearing the lowest bit rounds up to an even count: 3 pixels give 9, then 10,
    // while 4 pixels give 12 and stay at 12.
    const int rowBytes = (img.width() * 3 + 1) & ~1; // rows padded to 16 bits
    // Eight big-endian words: signature, width, height, depth, length of the pixel data, type, and
    // two zeros for no colour map. For TinyGrid the data length is 10 * 2 = 20, padding included,
    // and the file is 52 bytes.
    const quint32 header[8] = {0x59A66A95u,
                               quint32(img.width()),
                               quint32(img.height()),
                               24,
                               quint32(rowBytes * img.height()),
                               1,
                               0,
                               0};
    for (int i = 0; i < 8; ++i)
        qToBigEndian<quint32>(header[i], out.data() + 4 * i);
    for (int y = 0; y < img.height(); ++y) {
        QByteArray row;
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            row += char(qBlue(p));
            row += char(qGreen(p));
            row += char(qRed(p));
        }
        row.resize(rowBytes, '\0');
        out += row;
    }
    return out;
}

QByteArray PpmOf(const QImage& img) {
    // The header is text, and exactly one white-space byte may stand between 255 and the first
    // pixel. For TinyGrid it is 11 bytes long, followed by 18 bytes of pixels without padding.
    QByteArray out =
        "P6\n" + QByteArray::number(img.width()) + ' ' + QByteArray::number(img.height()) + "\n255\n";
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            out += char(qRed(p));
            out += char(qGreen(p));
            out += char(qBlue(p));
        }
    return out;
}

// The value of a tag in the first IFD of a little-endian TIFF; -1 when missing.
int TiffTag(const QByteArray& tiff, quint16 tag) {
    // "II" marks little-endian numbers, and "*" is the low byte of the 42 that follows. A
    // big-endian file is therefore answered like a missing tag.
    if (!tiff.startsWith("II*"))
        return -1;
    const auto* d = reinterpret_cast<const uchar*>(tiff.constData());
    const quint32 ifd = qFromLittleEndian<quint32>(d + 4);
    const quint16 count = qFromLittleEndian<quint16>(d + ifd);
    for (quint16 i = 0; i < count; ++i) {
        // The directory is a 16-bit count followed by entries of 12 bytes: tag, field type, value
        // count and value at offsets 0, 2, 4 and 8. Entry 2 thus starts 2 + 24 = 26 bytes into the
        // directory.
        const uchar* e = d + ifd + 2 + 12 * i;
        // Field type 3 is a 16-bit value, which sits in the first two bytes of the four-byte value
        // field. Other types are read as 32 bits.
        if (qFromLittleEndian<quint16>(e) == tag)
            return qFromLittleEndian<quint16>(e + 2) == 3 ? qFromLittleEndian<quint16>(e + 8)
                                                          : int(qFromLittleEndian<quint32>(e + 8));
    }
    return -1;
}

} // namespace

class TestImageLib : public QObject {
    Q_OBJECT

private:
    // One folder for the whole class, removed along with it. Tests and rows share it, so a
    // repeated name overwrites the earlier file: recognise writes a.jpg once with JPEG content and
    // once with PNG content.
    QTemporaryDir m_dir;
    QString Path(const QString& name) const { return m_dir.path() + u'/' + name; }
    // A failed check here returns from this helper only. The failure is recorded and the calling
    // test runs on.
    void Write(const QString& name, const QByteArray& bytes) {
        QFile f(Path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // When a check in this function fails, Qt Test runs none of the tests, which is right here
    // because they all need the folder and the library.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(CImageLib::Init(QCoreApplication::applicationFilePath().toLocal8Bit().constData()));
    }
    void cleanupTestCase() { CImageLib::Exit(); }

    void formatTable() {
        QVERIFY(CImageLib::Version().contains(QLatin1String("GraphicsMagick")));
        QCOMPARE(CImageLib::FormatCount(), 25);
        const QList<QPair<int, QString>> fixed = {{kJpeg, "jpeg"}, {kBmp, "bmp"}, {kTiff, "tiff"},
                                                  {kPng, "png"},   {kGif, "gif"}, {kPbm, "pbm"}};
        for (const auto& [index, name] : fixed) {
            QCOMPARE(CImageLib::FormatShortName(index), name);
            QVERIFY(CImageLib::FormatReadable(index));
            QVERIFY(CImageLib::FormatWritable(index));
        }
        QCOMPARE(CImageLib::FormatExtension(kJpeg), QStringLiteral("jpg"));
        // The lookup ignores case and knows more spellings than the one extension FormatExtension
        // gives back: "JPEG" finds the format whose own extension is "jpg".
        QCOMPARE(CImageLib::FormatFromExtension(QStringLiteral("JPEG")), kJpeg);
        QCOMPARE(CImageLib::FormatFromExtension(QStringLiteral("svg")), -1);
        // Icons can be read but not written. saveFailuresLeaveNothing uses the same format to
        // provoke a refusal.
        QVERIFY(CImageLib::FormatReadable(kIco));
        QVERIFY(!CImageLib::FormatWritable(kIco));
        // The count itself is the first index past the end and -1 is what a failed lookup returns.
        // Both must be answered quietly, with an empty text or false.
        QVERIFY(CImageLib::FormatShortName(CImageLib::FormatCount()).isEmpty());
        QVERIFY(!CImageLib::FormatReadable(-1));
        for (int i = 0; i < CImageLib::FormatCount(); ++i) {
            QVERIFY(!CImageLib::FormatDescription(i).isEmpty());
            QVERIFY(!CImageLib::FormatExtension(i).isEmpty());
        }
    }

    void recognise_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format"); // -1: refused

        const QImage photo = Photo(40, 30);
        // PBM and XBM hold one bit a pixel, so their rows start from a picture already reduced to
        // black and white.
        QImage mono = photo.convertToFormat(QImage::Format_Mono);
        QTest::newRow("png") << "a.png" << Encoded(photo, "PNG") << kPng;
        QTest::newRow("jpeg") << "a.jpg" << Encoded(photo, "JPEG") << kJpeg;
        QTest::newRow("bmp") << "a.bmp" << Encoded(photo, "BMP") << kBmp;
        QTest::newRow("ppm") << "a.ppm" << Encoded(photo, "PPM") << kPpm;
        QTest::newRow("pbm") << "a.pbm" << Encoded(mono, "PBM") << kPbm;
        // The bytes are the same as in the ppm row. Content alone cannot separate the two, so
        // within this family the name decides which format is reported.
        QTest::newRow("pnm name keeps pnm") << "a.pnm" << Encoded(photo, "PPM") << kPnm;
        QTest::newRow("xbm") << "a.xbm" << Encoded(mono, "XBM") << kXbm;
        QTest::newRow("xpm") << "a.xpm" << Encoded(photo.scaled(8, 6), "XPM") << kXpm;
        // A Targa header starts without a signature, so the name has to help. That is also why a
        // text file named tga is tested below: the extension alone must not be enough.
        QTest::newRow("targa by name") << "a.tga" << TargaOf(TinyGrid()) << kTga;
        QTest::newRow("sun raster") << "a.ras" << SunRasterOf(TinyGrid()) << kRas;
        QTest::newRow("content wins over name") << "a.jpg" << Encoded(photo, "PNG") << kPng;
        QTest::newRow("no extension") << "picture" << Encoded(photo, "PNG") << kPng;
        QTest::newRow("text") << "notes.txt" << QByteArray("hello, world\n") << -1;
        QTest::newRow("text named png") << "notes.png" << QByteArray("hello, world\n") << -1;
        QTest::newRow("text named tga") << "notes.tga" << QByteArray("hello, world, this is text\n") << -1;
        QTest::newRow("empty") << "empty.png" << QByteArray() << -1;
        // SVG, PostScript and MVG hold drawing instructions and not pixels. These rows give them
        // the extensions of readable formats to show that a picture's name does not get them in.
        QTest::newRow("svg named png")
            << "vector.png"
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                          "<rect width=\"10\" height=\"10\" fill=\"red\"/></svg>")
            << -1;
        QTest::newRow("svg") << "vector.svg"
                             << QByteArray("<?xml version=\"1.0\"?><svg width=\"4\" height=\"4\"/>") << -1;
        QTest::newRow("postscript named png")
            << "page.png" << QByteArray("%!PS-Adobe-3.0\n/Helvetica findfont 12 scalefont setfont showpage\n")
            << -1;
        QTest::newRow("eps named jpg")
            << "page.jpg" << QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 9 9\n") << -1;
        QTest::newRow("mvg named png")
            << "draw.png" << QByteArray("viewbox 0 0 10 10\nfill red\ncircle 5,5 5,9\n") << -1;
        // The signature is genuine, so a check of the first bytes alone would accept this file.
        // Recognition has to go on to the header.
        QTest::newRow("png signature, garbage")
            << "broken.png" << QByteArray("\x89PNG\r\n\x1A\nxxxxxxxxxxxx", 20) << -1;
    }
    void recognise() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        Write(name, bytes);
        ImageFileInfo info;
        const int result = CImageLib::GetFileInfo(Path(name), info);
        // A refused file must be refused at every door: the information call, the yes-or-no
        // question and the load, which also has to leave the bitmap null. The early return is
        // needed because the checks after it expect success.
        if (format < 0) {
            QVERIFY(result != 0);
            QVERIFY(!CImageLib::IsPicture(Path(name)));
            ImageBitmap bitmap;
            QVERIFY(CImageLib::Load(Path(name), bitmap) != 0);
            QVERIFY(bitmap.IsNull());
            return;
        }
        QCOMPARE(result, 0);
        QCOMPARE(info.formatIndex, format);
        QVERIFY(info.width > 0 && info.height > 0);
    }

    void onlyRegularFilesAreRead() {
        ImageFileInfo info;
        QCOMPARE(CImageLib::GetFileInfo(Path("does-not-exist.png"), info), int(CImageLib::ErrRead));
        QCOMPARE(CImageLib::GetFileInfo(m_dir.path(), info), int(CImageLib::ErrRead)); // a folder
        // A named pipe without a writer would block a plain open for reading for ever.
        QCOMPARE(::mkfifo(QFile::encodeName(Path("pipe.png")).constData(), 0600), 0);
        QCOMPARE(CImageLib::GetFileInfo(Path("pipe.png"), info), int(CImageLib::ErrRead));
        ImageBitmap bitmap;
        // Asking for information and loading are checked separately, since either could open the
        // file in its own way. If one of them did a plain open, the test would hang here and not
        // fail.
        QCOMPARE(CImageLib::Load(Path("pipe.png"), bitmap), int(CImageLib::ErrRead));
    }

    void fileInfoColourModel() {
        Write("grey.png", Encoded(Photo(20, 10).convertToFormat(QImage::Format_Grayscale8), "PNG"));
        Write("true.png", Encoded(Photo(20, 10), "PNG"));
        Write("mono.pbm", Encoded(Photo(20, 10).convertToFormat(QImage::Format_Mono), "PBM"));
        // The same object is filled three times, so each call has to set the fields anew and must
        // not leave values from the previous picture.
        ImageFileInfo info;
        QCOMPARE(CImageLib::GetFileInfo(Path("true.png"), info), 0);
        QCOMPARE(info.type, ColourType::TrueColour);
        // Three channels of 8 bits make 24; the black and white picture below needs a single bit.
        QCOMPARE(info.bitsPerPixel, 24);
        QCOMPARE(CImageLib::GetFileInfo(Path("grey.png"), info), 0);
        QCOMPARE(info.type, ColourType::Grey);
        QCOMPARE(CImageLib::GetFileInfo(Path("mono.pbm"), info), 0);
        QCOMPARE(info.type, ColourType::Binary);
        QCOMPARE(info.bitsPerPixel, 1);
    }

    void loadByExtensionOnly() {
        Write("named-wrong.jpg", Encoded(Photo(16, 16), "PNG"));
        Write("named-right.png", Encoded(Photo(16, 16), "PNG"));
        Write("no-extension", Encoded(Photo(16, 16), "PNG"));
        ImageBitmap bitmap;
        QCOMPARE(CImageLib::Load(Path("named-wrong.jpg"), bitmap), 0); // by content
        // With this flag the name chooses the decoder, and the JPEG decoder cannot read PNG bytes.
        QVERIFY(CImageLib::Load(Path("named-wrong.jpg"), bitmap, CImageLib::LoadByExtension) != 0);
        QCOMPARE(CImageLib::Load(Path("named-right.png"), bitmap, CImageLib::LoadByExtension), 0);
        // Without an extension the flag leaves nothing to choose by, which gets its own answer,
        // ErrFormat, and not a guess from the content.
        QCOMPARE(CImageLib::Load(Path("no-extension"), bitmap, CImageLib::LoadByExtension),
                 int(CImageLib::ErrFormat));
    }

    // Pixels arrive in the right channels and places: Targa is stored bottom-up in B,G,R order, Sun
    // raster top-down, PPM in R,G,B order.
    void loadKnownPixels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("targa") << "grid.tga" << TargaOf(TinyGrid());
        QTest::newRow("sun raster") << "grid.ras" << SunRasterOf(TinyGrid());
        QTest::newRow("ppm") << "grid.ppm" << PpmOf(TinyGrid());
        QTest::newRow("png") << "grid.png" << Encoded(TinyGrid(), "PNG");
        QTest::newRow("bmp") << "grid.bmp" << Encoded(TinyGrid(), "BMP");
    }
    void loadKnownPixels() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        Write(name, bytes);
        ImageBitmap bitmap;
        QCOMPARE(CImageLib::Load(Path(name), bitmap), 0);
        QCOMPARE(bitmap.image.size(), QSize(3, 2));
        // An opaque picture arrives as RGB32; loadKeepsOrSkipsAlpha shows the format with an alpha
        // channel. All five encodings here are lossless, so the pixels must match with no
        // tolerance.
        QCOMPARE(bitmap.image.format(), QImage::Format_RGB32);
        QCOMPARE(MaxDifference(bitmap.image, TinyGrid()), 0);
    }

    // Checked-in pictures made by another encoder: a CMYK JPEG comes back in RGB, and of a
    // two-frame GIF and a two-page TIFF only the first frame is read.
    void fixtures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QRgb>>("samples"); // pixels at (4 + 8 i, 4)
        QTest::addColumn<int>("tolerance");
        // JPEG losses and the step from CMYK to RGB both shift the colours a little, hence the
        // tolerance of 24. The GIF and TIFF rows must match exactly.
        QTest::newRow("cmyk jpeg") << "cmyk.jpg" << QSize(32, 8)
                                   << QList<QRgb>{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                                  qRgb(255, 255, 255)}
                                   << 24;
        QTest::newRow("two-frame gif")
            << "two-frames.gif" << QSize(8, 8) << QList<QRgb>{qRgb(255, 0, 0)} << 0;
        QTest::newRow("two-page tiff") << "two-pages.tif" << QSize(8, 8) << QList<QRgb>{qRgb(0, 255, 0)} << 0;
    }
    void fixtures() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QList<QRgb>, samples);
        QFETCH(int, tolerance);
        const QString path = QStringLiteral(ORVANE_TEST_DATA "/pictures/") + name;
        ImageBitmap bitmap;
        QCOMPARE(CImageLib::Load(path, bitmap), 0);
        QCOMPARE(bitmap.image.size(), size);
        QImage thumb;
        // The box is larger than every fixture, so the preview keeps the picture's own size and
        // the sample positions hold for it as well.
        QCOMPARE(CImageLib::LoadPreview(path, 64, 64, thumb), 0);
        for (int i = 0; i < samples.size(); ++i) {
            // A picture of one pixel lets MaxDifference do the comparison. The samples sit at x =
            // 4, 12, 20 and 28, in the middle of bands 8 pixels wide, where blurring from
            // neighbouring colours is weakest.
            QImage want(1, 1, QImage::Format_RGB32);
            want.fill(samples[i]);
            QVERIFY2(MaxDifference(bitmap.image.copy(4 + 8 * i, 4, 1, 1), want) <= tolerance,
                     qPrintable(name));
            QVERIFY2(MaxDifference(thumb.copy(4 + 8 * i, 4, 1, 1), want) <= tolerance, qPrintable(name));
        }
    }

    void loadKeepsOrSkipsAlpha() {
        QImage img(4, 4, QImage::Format_ARGB32);
        img.fill(qRgba(200, 10, 20, 255));
        img.setPixel(1, 2, qRgba(0, 50, 250, 0));
        // A half-transparent pixel shows that alpha is kept as a value and not merely as clear or
        // opaque.
        img.setPixel(3, 0, qRgba(30, 60, 90, 128));
        Write("alpha.png", Encoded(img, "PNG"));
        ImageBitmap bitmap;
        QCOMPARE(CImageLib::Load(Path("alpha.png"), bitmap), 0);
        QCOMPARE(bitmap.image.format(), QImage::Format_ARGB32);
        QCOMPARE(qAlpha(bitmap.image.pixel(1, 2)), 0);
        QCOMPARE(bitmap.image.pixel(3, 0), qRgba(30, 60, 90, 128));
        QCOMPARE(bitmap.image.pixel(0, 0), qRgba(200, 10, 20, 255));
        QCOMPARE(bitmap.type, ColourType::TrueColour);
        QCOMPARE(bitmap.formatIndex, kPng);

        // Skipping alpha must change the pixel format as well as the values: the pixel that was
        // fully clear now reads as opaque.
        QCOMPARE(CImageLib::Load(Path("alpha.png"), bitmap, CImageLib::LoadSkipAlpha), 0);
        QCOMPARE(bitmap.image.format(), QImage::Format_RGB32);
        QCOMPARE(qAlpha(bitmap.image.pixel(1, 2)), 255);
        QCOMPARE(bitmap.image.pixel(0, 0), qRgb(200, 10, 20));
    }

    void preview_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("expected");
        // The expected size uses the smaller of the two ratios, box to picture. Here 100 / 1600 is
        // smaller than 100 / 800, so both sides are divided by 16 and give 100 x 50.
        QTest::newRow("wide jpeg, reduced decode")
            << "JPEG" << QSize(1600, 800) << QSize(100, 100) << QSize(100, 50);
        QTest::newRow("tall png") << "PNG" << QSize(200, 400) << QSize(64, 64) << QSize(32, 64);
        QTest::newRow("box narrower than tall")
            << "PNG" << QSize(300, 300) << QSize(150, 60) << QSize(60, 60);
        // Here the height limits: 90 / 1500 = 0.06 is less than 160 / 2000 = 0.08, and 2000 * 0.06
        // = 120.
        QTest::newRow("big jpeg in a wide box")
            << "JPEG" << QSize(2000, 1500) << QSize(160, 90) << QSize(120, 90);
        // The ratio is capped at one, so small pictures are not blown up to fill the box.
        QTest::newRow("smaller than the box keeps its size")
            << "PNG" << QSize(50, 30) << QSize(100, 100) << QSize(50, 30);
        QTest::newRow("exactly the box") << "BMP" << QSize(96, 96) << QSize(96, 96) << QSize(96, 96);
    }
    void preview() {
        QFETCH(QString, format);
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QSize, expected);
        // The row's name goes into the file name, so each row works on its own file.
        const QString name =
            QStringLiteral("preview-%1.%2").arg(QTest::currentDataTag()).arg(format.toLower());
        Write(name, Encoded(Photo(picture.width(), picture.height()), format.toLatin1().constData()));
        QImage thumb;
        ImageFileInfo info;
        QCOMPARE(CImageLib::LoadPreview(Path(name), box.width(), box.height(), thumb, 0, &info), 0);
        QCOMPARE(thumb.size(), expected);
        QCOMPARE(QSize(info.width, info.height), picture); // the whole picture's size, not the decoded one
        // The thumbnail shows the picture: its top-left corner is dark (the photo starts at black-ish).
        QVERIFY(qRed(thumb.pixel(0, 0)) < 40);
        // Red rises from left to right in Photo, so a dark left corner with a bright right one
        // also rules out a mirrored or blank thumbnail.
        QVERIFY(qRed(thumb.pixel(thumb.width() - 1, 0)) > 200);
        // A box without width is an error and not an empty thumbnail.
        QVERIFY(CImageLib::LoadPreview(Path(name), 0, 10, thumb) != 0);
    }

    void truncatedJpegStillLoads() {
        const QByteArray full = Encoded(Photo(400, 300), "JPEG", 95);
        // The half that is kept includes the header, so the full size is still known. The missing
        // rows cost picture content only, and the load has to succeed with all 400 x 300 pixels.
        Write("cut.jpg", full.left(full.size() / 2));
        ImageBitmap bitmap;
        QCOMPARE(CImageLib::Load(Path("cut.jpg"), bitmap), 0);
        QCOMPARE(bitmap.image.size(), QSize(400, 300));
        QImage thumb;
        QCOMPARE(CImageLib::LoadPreview(Path("cut.jpg"), 64, 64, thumb), 0);
        // 64 / 400 = 0.16 is the smaller ratio, and 300 * 0.16 = 48: the cut file is scaled like a
        // whole one.
        QCOMPARE(thumb.size(), QSize(64, 48));
    }

    // Headers that claim more pixels than the limits allow, over a few bytes of data: refused
    // before anything is allocated (the PNG decoder itself reports an over-wide header as invalid).
    void headerClaimingHugeSizeIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("tooLarge");
        // Each side of 30000 is under 65535, so this row is about the total: 900 million pixels.
        // The row after it has few pixels but one side too long.
        QTest::newRow("png 30000 x 30000") << "huge.png" << ClaimingPng(30000, 30000) << true;
        QTest::newRow("png one side over 65535") << "wide.png" << ClaimingPng(70000, 16) << false;
        // A valid small BMP is altered in two places, the width at offset 18 and the height at
        // offset 22. Everything else stays as Qt wrote it, so only the claimed size can be the
        // reason for refusal.
        QByteArray bmp = Encoded(Photo(4, 4), "BMP");
        qToLittleEndian<qint32>(30000, bmp.data() + 18);
        qToLittleEndian<qint32>(30000, bmp.data() + 22);
        QTest::newRow("bmp 30000 x 30000") << "huge.bmp" << bmp << true;
        // The size appears twice, once for the whole screen and once for the single image on it,
        // low byte first: 60 EA is 0xEA60 = 60000. The length is passed explicitly because the
        // literal contains zero bytes, where a plain conversion would stop.
        QByteArray gif(
            "GIF89a\x60\xEA\x60\xEA\x00\x00\x00,\x00\x00\x00\x00\x60\xEA\x60\xEA\x00\x02\x02\x44\x01\x00;",
            30);
        QTest::newRow("gif 60000 x 60000") << "huge.gif" << gif << true;
    }
    void headerClaimingHugeSizeIsRefused() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, tooLarge);
        Write(name, bytes);
        ImageBitmap bitmap;
        const int loaded = CImageLib::Load(Path(name), bitmap);
        QVERIFY(loaded != 0);
        // Only rows marked tooLarge must give this exact code. For the others any failure will do,
        // since the decoder may reject the header before the size limit is applied.
        if (tooLarge)
            QCOMPARE(loaded, int(CImageLib::ErrTooLarge));
        QVERIFY(bitmap.IsNull());
        QImage thumb;
        QVERIFY(CImageLib::LoadPreview(Path(name), 100, 100, thumb) != 0);
        ImageFileInfo info;
        const int known = CImageLib::GetFileInfo(Path(name), info);
        QVERIFY(known != 0);
        if (tooLarge)
            QCOMPARE(known, int(CImageLib::ErrTooLarge));
    }

    void nonUtf8FileNames() {
        // "그림" in CP949, as names from old Korean archives arrive.
        const QByteArray native = QFile::encodeName(m_dir.path()) + "/\xB1\xD7\xB8\xB2.png";
        // The escapes are checked first to make sure that the name really takes the path for
        // undecodable bytes. Otherwise the rest would pass without testing it.
        const QString path = PathCodec::Decode(native);
        QVERIFY(PathCodec::HasEscapes(path));
        const QByteArray bytes = Encoded(Photo(30, 20), "PNG");
        // Plain system calls hand the byte name to the kernel unchanged, without a detour through
        // Qt's own file name conversion.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
        ImageBitmap bitmap;
        QCOMPARE(CImageLib::Load(path, bitmap), 0);
        QCOMPARE(bitmap.image.size(), QSize(30, 20));

        SaveParams params = CImageLib::DefaultSaveParams(kBmp);
        // Replacing the extension has to edit the name without disturbing the escaped bytes before
        // it. The written path is then compared as bytes, since those are what the file system
        // sees.
        params.flags = SaveParams::ReplaceExtension;
        QString written;
        QCOMPARE(CImageLib::Save(path, bitmap, params, &written), 0);
        QCOMPARE(PathCodec::Encode(written), QFile::encodeName(m_dir.path()) + "/\xB1\xD7\xB8\xB2.bmp");
        ImageBitmap again;
        QCOMPARE(CImageLib::Load(written, again), 0);
        QCOMPARE(MaxDifference(again.image, bitmap.image), 0);
        // QDir cannot name these files to remove them.
        QCOMPARE(::unlink(native.constData()), 0);
        QCOMPARE(::unlink(PathCodec::Encode(written).constData()), 0);
    }

    void resizeExact_data() {
        QTest::addColumn<QSize>("to");
        // Unlike a preview, a resize gives exactly the size asked for, even when that distorts the
        // picture, as with 17 x 301 from 160 x 100.
        QTest::newRow("down") << QSize(40, 25);
        QTest::newRow("up") << QSize(500, 333);
        QTest::newRow("aspect changes") << QSize(17, 301);
        QTest::newRow("one pixel") << QSize(1, 1);
    }
    void resizeExact() {
        QFETCH(QSize, to);
        ImageBitmap out;
        QCOMPARE(CImageLib::Resize(ImageBitmap::FromImage(Photo(160, 100)), to.width(), to.height(), out), 0);
        QCOMPARE(out.image.size(), to);
        QCOMPARE(out.type, ColourType::TrueColour);
    }
    void resizeRefusesBadSizes() {
        ImageBitmap out;
        const ImageBitmap in = ImageBitmap::FromImage(Photo(10, 10));
        QCOMPARE(CImageLib::Resize(in, 0, 10, out), int(CImageLib::ErrParams));
        // A size over the limit has its own code, so a caller can tell it from a meaningless size
        // such as 0 or from an empty picture.
        QCOMPARE(CImageLib::Resize(in, 100000, 10, out), int(CImageLib::ErrTooLarge));
        QCOMPARE(CImageLib::Resize(ImageBitmap(), 10, 10, out), int(CImageLib::ErrParams));
    }

    void colourDepth_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("maxColours");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<ColourType>("type");
        // The bits are the smallest number whose power of two covers the colours: 8 colours need 3
        // and 64 need 6, while 216 need 8 because 7 bits reach only 128.
        QTest::addColumn<int>("bits");
        QTest::newRow("binary") << 1 << 2 << true << ColourType::Binary << 1;
        QTest::newRow("grey 4") << 2 << 4 << true << ColourType::Grey << 2;
        QTest::newRow("grey 16") << 4 << 16 << true << ColourType::Grey << 4;
        QTest::newRow("grey 256") << 8 << 256 << true << ColourType::Grey << 8;
        QTest::newRow("colour 8") << 12 << 8 << false << ColourType::ColourMapped << 3;
        QTest::newRow("colour 64") << 15 << 64 << false << ColourType::ColourMapped << 6;
        QTest::newRow("colour 216") << 17 << 216 << false << ColourType::ColourMapped << 8;
        QTest::newRow("colour 256") << 18 << 256 << false << ColourType::ColourMapped << 8;
    }
    void colourDepth() {
        QFETCH(int, mode);
        QFETCH(int, maxColours);
        QFETCH(bool, grey);
        QFETCH(ColourType, type);
        QFETCH(int, bits);
        const ImageBitmap photo = ImageBitmap::FromImage(Photo(120, 90));
        // These are the dither numbers that exist; 4 is a gap that colourDepthRefusesUnknownModes
        // expects to be turned down.
        for (int dither : {0, 1, 2, 3, 5}) {
            ImageBitmap out;
            QCOMPARE(CImageLib::ChangeColourDepth(photo, mode, dither, out), 0);
            QCOMPARE(out.image.size(), QSize(120, 90));
            QCOMPARE(out.type, type);
            QCOMPARE(out.bitsPerPixel, bits);
            // The reported count and the colours really found in the pixels are checked
            // separately, since one could be right while the other is not.
            QVERIFY(out.colourCount <= maxColours);
            const QSet<QRgb> colours = Colours(out.image);
            QVERIFY2(colours.size() <= maxColours, qPrintable(QString::number(colours.size())));
            // The lower bound catches a result flattened to a single colour, which would satisfy
            // the upper bounds.
            QVERIFY(colours.size() >= qMin(maxColours, 2));
            if (grey)
                for (QRgb c : colours)
                    QVERIFY(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
            // Two greys would pass the checks above, so binary pictures are held to pure black and
            // pure white. The comparison works because Colours makes its entries opaque, as qRgb
            // does.
            if (mode == 1)
                for (QRgb c : colours)
                    QVERIFY(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255));
        }
    }

    // A flat mid grey turned binary: no dither rounds every pixel the same way, every dither keeps
    // the average brightness (about half the pixels white).
    void ditherKeepsBrightness_data() {
        QTest::addColumn<int>("dither");
        QTest::addColumn<int>("grey");
        QTest::newRow("pattern 50%") << 1 << 128;
        QTest::newRow("halftone 45 50%") << 2 << 128;
        QTest::newRow("halftone 90 50%") << 3 << 128;
        QTest::newRow("floyd-steinberg 50%") << 5 << 128;
        QTest::newRow("pattern 25%") << 1 << 64;
        QTest::newRow("halftone 45 75%") << 2 << 191;
        QTest::newRow("halftone 90 25%") << 3 << 64;
        QTest::newRow("floyd-steinberg 80%") << 5 << 204;
    }
    void ditherKeepsBrightness() {
        QFETCH(int, dither);
        QFETCH(int, grey);
        // 64 x 64 holds whole 8 x 8 cells only, so a repeating screen is not cut off at the edges
        // and its average is not skewed.
        QImage flat(64, 64, QImage::Format_RGB32);
        flat.fill(qRgb(grey, grey, grey));
        ImageBitmap out;
        QCOMPARE(CImageLib::ChangeColourDepth(ImageBitmap::FromImage(flat), 1, dither, out), 0);
        // The share of white pixels should equal the brightness: 191 / 255 is about 0.75, so about
        // three pixels in four. The margin of 0.04 allows for the limited number of steps a dither
        // can show.
        QVERIFY2(qAbs(WhiteFraction(out.image) - grey / 255.0) < 0.04,
                 qPrintable(QString::number(WhiteFraction(out.image))));
        QCOMPARE(CImageLib::ChangeColourDepth(ImageBitmap::FromImage(flat), 1, 0, out), 0);
        // Without dithering there is one threshold, and 128 is already on the white side. Each
        // flat picture then comes out entirely white or entirely black.
        QCOMPARE(WhiteFraction(out.image), grey >= 128 ? 1.0 : 0.0);
    }

    // The two halftone screens differ: 45 degrees puts two dots in each 8x8 cell, 90 degrees one.
    void halftoneScreensDiffer() {
        QImage flat(8, 8, QImage::Format_RGB32);
        // 223 / 255 is about 0.875, which leaves about 8 of the 64 pixels black. That is few
        // enough for separate dots not to grow into each other.
        flat.fill(qRgb(223, 223, 223)); // about one pixel in eight black
        ImageBitmap h45, h90;
        QCOMPARE(CImageLib::ChangeColourDepth(ImageBitmap::FromImage(flat), 1, 2, h45), 0);
        QCOMPARE(CImageLib::ChangeColourDepth(ImageBitmap::FromImage(flat), 1, 3, h90), 0);
        // A flood fill counts the dots. The edges wrap because the screen repeats every 8 pixels:
        // a dot cut by the right edge goes on at the left and must count once.
        auto blackGroups = [](const QImage& img) { // 4-connected black areas, wrapping at the edges
            QSet<int> seen;
            int groups = 0;
            for (int start = 0; start < 64; ++start) {
                if (seen.contains(start) || qRed(img.pixel(start % 8, start / 8)) > 127)
                    continue;
                ++groups;
                QList<int> todo{start};
                // Pixels are marked when they are queued and not when they are taken out, so none
                // enters the list twice.
                seen.insert(start);
                while (!todo.isEmpty()) {
                    const int p = todo.takeLast();
                    const int x = p % 8, y = p / 8;
                    // Adding 7 modulo 8 steps back by one without going negative: from x = 0 it
                    // gives 7, the opposite edge.
                    for (int n : {((x + 1) % 8) + y * 8, ((x + 7) % 8) + y * 8, x + ((y + 1) % 8) * 8,
                                  x + ((y + 7) % 8) * 8})
                        if (!seen.contains(n) && qRed(img.pixel(n % 8, n / 8)) <= 127) {
                            seen.insert(n);
                            todo.append(n);
                        }
                }
            }
            return groups;
        };
        QCOMPARE(blackGroups(h90.image), 1);
        QCOMPARE(blackGroups(h45.image), 2);
    }

    void colourDepthKeepsFewColoursExactly() {
        QImage img(40, 40, QImage::Format_RGB32);
        const QRgb eight[8] = {qRgb(255, 0, 0),  qRgb(0, 255, 0),    qRgb(0, 0, 255), qRgb(255, 255, 0),
                               qRgb(12, 34, 56), qRgb(200, 100, 50), qRgb(0, 0, 0),   qRgb(255, 255, 255)};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                img.setPixel(x, y, eight[(x / 5 + y / 5) % 8]);
        ImageBitmap out;
        // Mode 12 allows 8 colours and the picture has exactly 8, so the palette must be taken
        // from the picture itself. Any averaging or rounding to fixed steps would show as a
        // difference.
        QCOMPARE(CImageLib::ChangeColourDepth(ImageBitmap::FromImage(img), 12, 0, out), 0);
        QCOMPARE(MaxDifference(out.image, img), 0);
    }

    void colourDepthToTrueColourKeepsAlpha() {
        QImage img(4, 4, QImage::Format_ARGB32);
        img.fill(qRgba(1, 2, 3, 100));
        ImageBitmap out;
        // Mode 21 is true colour, where nothing has to be reduced, so even a partly transparent
        // pixel must pass through unchanged.
        QCOMPARE(CImageLib::ChangeColourDepth(ImageBitmap::FromImage(img), 21, 0, out), 0);
        QCOMPARE(out.type, ColourType::TrueColour);
        QCOMPARE(out.image.pixel(2, 2), qRgba(1, 2, 3, 100));
        // Reducing lays transparency on white.
        QCOMPARE(CImageLib::ChangeColourDepth(ImageBitmap::FromImage(img), 8, 0, out), 0);
        // Alpha 100 leaves 155 / 255 of the white ground visible, so red becomes about 155. Laid
        // on black it would be close to 0, and the limit of 140 separates the two.
        QVERIFY(qRed(out.image.pixel(0, 0)) > 140);
    }

    void colourDepthRefusesUnknownModes() {
        ImageBitmap out;
        const ImageBitmap in = ImageBitmap::FromImage(Photo(8, 8));
        // 9 and 20 lie between valid modes, as 4 does between the dithers, so a simple check of
        // the highest and lowest number would let them through.
        QCOMPARE(CImageLib::ChangeColourDepth(in, 9, 0, out), int(CImageLib::ErrParams));
        QCOMPARE(CImageLib::ChangeColourDepth(in, 20, 0, out), int(CImageLib::ErrParams));
        QCOMPARE(CImageLib::ChangeColourDepth(in, 1, 4, out), int(CImageLib::ErrParams));
        QCOMPARE(CImageLib::ChangeColourDepth(ImageBitmap(), 1, 0, out), int(CImageLib::ErrParams));
    }

    // Every writable format: save, read back, same size and format; lossless ones give the same
    // pixels.
    void saveAndReload_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("mode");      // colour mode applied first (21 = as it is)
        QTest::addColumn<int>("tolerance"); // mean channel difference allowed
        // The rows come from the library's own table, so a format that becomes writable is tested
        // without a change here.
        for (int i = 0; i < CImageLib::FormatCount(); ++i) {
            if (!CImageLib::FormatWritable(i))
                continue;
            const QString name = CImageLib::FormatShortName(i);
            // The picture is first reduced to what the format can hold, because Save would
            // otherwise answer 7 and write nothing. A new format with few colours needs its entry
            // in this chain.
            int mode = 21;
            if (name == "pbm" || name == "xbm" || name == "wbmp")
                mode = 1;
            else if (name == "pgm")
                mode = 8;
            else if (name == "gif" || name == "xpm")
                mode = 18;
            // A format missing from this list is expected to return identical pixels, so a new
            // lossy one has to be added here.
            const bool lossy = name == "jpeg" || name == "webp" || name == "jxl" || name == "jp2";
            QTest::newRow(qPrintable(name)) << i << mode << (lossy ? 8 : 0);
        }
    }
    void saveAndReload() {
        QFETCH(int, format);
        QFETCH(int, mode);
        QFETCH(int, tolerance);
        ImageBitmap bitmap;
        QCOMPARE(CImageLib::ChangeColourDepth(ImageBitmap::FromImage(Photo(48, 36)), mode, 0, bitmap), 0);
        SaveParams params = CImageLib::DefaultSaveParams(format);
        params.flags = SaveParams::ReplaceExtension;
        params.quality = 90;
        QString written;
        // The name ends in ".src", which belongs to no picture format, so the ending checked below
        // can only come from ReplaceExtension.
        const QString base = Path(QStringLiteral("round-%1.src").arg(CImageLib::FormatShortName(format)));
        QCOMPARE(CImageLib::Save(base, bitmap, params, &written), 0);
        QVERIFY(written.endsWith(u'.' + CImageLib::FormatExtension(format)));
        ImageFileInfo info;
        QCOMPARE(CImageLib::GetFileInfo(written, info), 0);
        QCOMPARE(info.formatIndex, format);
        ImageBitmap again;
        QCOMPARE(CImageLib::Load(written, again), 0);
        QCOMPARE(again.image.size(), QSize(48, 36));
        // The comparison is with the reduced bitmap that was saved and not with the original
        // photo, so the loss from changing the colour depth does not count.
        if (tolerance == 0)
            QCOMPARE(MaxDifference(again.image, bitmap.image), 0);
        else
            QVERIFY2(MeanDifference(again.image, bitmap.image) <= tolerance,
                     qPrintable(QString::number(MeanDifference(again.image, bitmap.image))));
    }

    // The answer 7: a picture whose colours the format cannot hold must change depth first; after
    // the change the same save succeeds. Nothing is written on 7.
    void colourDepthAnswer_data() {
        QTest::addColumn<int>("source"); // colour mode of the picture (21 = true colour)
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("compression");
        QTest::addColumn<int>("expected");
        QTest::newRow("true colour to gif") << 21 << kGif << 0 << 7;
        QTest::newRow("true colour to pbm") << 21 << kPbm << 0 << 7;
        QTest::newRow("true colour to pgm") << 21 << kPgm << 0 << 7;
        QTest::newRow("true colour to xbm") << 21 << kXbm << 0 << 7;
        QTest::newRow("true colour to xpm") << 21 << kXpm << 0 << 7;
        QTest::newRow("true colour to wbmp") << 21 << kWbmp << 0 << 7;
        // The answer can depend on the compression and not just on the format. Group 4 fax coding
        // knows only black and white, so true colour is turned away here, while the LZW row below
        // succeeds for the same TIFF format.
        QTest::newRow("true colour to tiff g4") << 21 << kTiff << 9 << 7;
        QTest::newRow("true colour to tiff lzw") << 21 << kTiff << 2 << 0;
        QTest::newRow("true colour to png") << 21 << kPng << 0 << 0;
        QTest::newRow("true colour to jpeg") << 21 << kJpeg << 0 << 0;
        QTest::newRow("colour 256 to gif") << 18 << kGif << 0 << 0;
        // The number of colours would fit, but they are not greys. The limit concerns the kind of
        // colour as well as the count.
        QTest::newRow("colour 256 to pgm") << 18 << kPgm << 0 << 7;
        QTest::newRow("grey 16 to gif") << 4 << kGif << 0 << 0;
        QTest::newRow("grey 16 to pgm") << 4 << kPgm << 0 << 0;
        QTest::newRow("grey 16 to pbm") << 4 << kPbm << 0 << 7;
        QTest::newRow("binary to pbm") << 1 << kPbm << 0 << 0;
        QTest::newRow("binary to tiff g3") << 1 << kTiff << 7 << 0;
        QTest::newRow("binary to tiff g3 2-d") << 1 << kTiff << 8 << 0;
        QTest::newRow("binary to tiff g4") << 1 << kTiff << 9 << 0;
    }
    void colourDepthAnswer() {
        QFETCH(int, source);
        QFETCH(int, format);
        QFETCH(int, compression);
        QFETCH(int, expected);
        ImageBitmap bitmap;
        QCOMPARE(CImageLib::ChangeColourDepth(ImageBitmap::FromImage(Photo(32, 24)), source, 5, bitmap), 0);
        SaveParams params = CImageLib::DefaultSaveParams(format);
        // The compression number is passed in every row, but it is zero except in the TIFF rows.
        // ReplaceExtension is not set, so the file keeps the .out name that is checked below.
        params.compression = compression;
        const QString path = Path(QStringLiteral("answer-%1.out").arg(QTest::currentDataTag()));
        QCOMPARE(CImageLib::Save(path, bitmap, params), expected);
        QCOMPARE(QFile::exists(path), expected == 0);
        if (expected == 7) {
            ImageBitmap reduced;
            // GIF gets its 256 colours. Every other format that answers 7 in this table accepts a
            // black and white picture, so mode 1 serves them all.
            QCOMPARE(CImageLib::ChangeColourDepth(bitmap, format == kGif ? 18 : 1, 5, reduced), 0);
            QCOMPARE(CImageLib::Save(path, reduced, params), 0);
            QVERIFY(QFile::exists(path));
        }
    }

    // The options reach the encoder: each row checks a mark in the written bytes.
    void saveOptions_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("mode");
        QTest::addColumn<SaveParams>("params");
        QTest::addColumn<QString>("check");
        auto p = [](int format) { return CImageLib::DefaultSaveParams(format); };
        SaveParams s;
        // Each row starts again from the format's defaults and changes one option, so nothing set
        // for an earlier row carries over.
        s = p(kJpeg), s.progressive = true;
        QTest::newRow("jpeg progressive") << kJpeg << 21 << s << "sof2";
        s = p(kJpeg);
        QTest::newRow("jpeg baseline") << kJpeg << 21 << s << "sof0";
        s = p(kPng), s.interlaced = true;
        QTest::newRow("png interlaced") << kPng << 21 << s << "png-interlace";
        s = p(kPng), s.transparentIndex = 0;
        QTest::newRow("png transparent index") << kPng << 18 << s << "transparent";
        s = p(kGif), s.transparentIndex = 0;
        QTest::newRow("gif transparent index") << kGif << 18 << s << "transparent";
        s = p(kGif), s.interlaced = true;
        QTest::newRow("gif interlaced") << kGif << 18 << s << "gif-interlace";
        // The library numbers compressions in its own way, and the check names carry the code TIFF
        // stores: 0 becomes 1, 1 becomes 32773, 2 becomes 5, 7 and 8 both become 3, and 9 becomes
        // 4.
        s = p(kTiff), s.compression = 0;
        QTest::newRow("tiff none") << kTiff << 21 << s << "tiff-1";
        s = p(kTiff), s.compression = 1;
        QTest::newRow("tiff packbits") << kTiff << 21 << s << "tiff-32773";
        s = p(kTiff), s.compression = 2;
        QTest::newRow("tiff lzw") << kTiff << 21 << s << "tiff-5";
        s = p(kTiff), s.compression = 7;
        QTest::newRow("tiff g3") << kTiff << 1 << s << "tiff-3";
        s = p(kTiff), s.compression = 8;
        QTest::newRow("tiff g3 2-d") << kTiff << 1 << s << "tiff-3-2d";
        s = p(kTiff), s.compression = 9;
        QTest::newRow("tiff g4") << kTiff << 1 << s << "tiff-4";
        // This run-length coding works on 8-bit palette pixels, so the row uses mode 18 and not
        // true colour.
        s = p(kBmp), s.compression = 1;
        QTest::newRow("bmp rle") << kBmp << 18 << s << "bmp-rle8";
        s = p(kBmp);
        QTest::newRow("bmp plain") << kBmp << 18 << s << "bmp-plain";
        // No compression is set here on purpose: the row is about the default.
        s = p(kPcx);
        QTest::newRow("pcx packs by default") << kPcx << 21 << s << "pcx-rle";
        s = p(kSgi), s.compression = 1;
        QTest::newRow("sgi rle") << kSgi << 21 << s << "sgi-rle";
        s = p(kSgi);
        QTest::newRow("sgi plain") << kSgi << 21 << s << "sgi-plain";
    }
    void saveOptions() {
        QFETCH(int, format);
        QFETCH(int, mode);
        QFETCH(SaveParams, params);
        QFETCH(QString, check);
        ImageBitmap bitmap;
        QCOMPARE(CImageLib::ChangeColourDepth(ImageBitmap::FromImage(Photo(64, 48)), mode, 0, bitmap), 0);
        QByteArray bytes;
        QCOMPARE(CImageLib::Encode(bitmap, params, bytes), 0);
        const auto u = [&](int i) { return int(uchar(bytes.at(i))); };
        // FF C2 opens the frame of a progressive JPEG and FF C0 that of a baseline one. In
        // compressed picture data an FF byte is followed by 00 or a restart marker, so these pairs
        // do not turn up there by chance.
        if (check == "sof2") {
            QVERIFY(bytes.contains("\xFF\xC2"));
        } else if (check == "sof0") {
            QVERIFY(bytes.contains("\xFF\xC0"));
            QVERIFY(!bytes.contains("\xFF\xC2"));
        } else if (check == "png-interlace") {
            // 8 bytes of signature, 8 of chunk length and type, then the last of the 13 header
            // bytes: offset 28.
            QCOMPARE(u(8 + 8 + 12), 1); // IHDR interlace method
        } else if (check == "gif-interlace") {
            const int descriptor = int(bytes.indexOf(','));
            QVERIFY(descriptor > 0);
            // The comma opens the image descriptor. Four 16-bit numbers for position and size
            // follow it, so the flags are 9 bytes on, and 0x40 is the interlace bit.
            QVERIFY(u(descriptor + 9) & 0x40);
        } else if (check == "transparent") {
            Write("transparent.out", bytes);
            ImageBitmap again;
            QCOMPARE(CImageLib::LoadFromData(bytes, QString(), again), 0);
            int zeroes = 0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    // The rows with this check use mode 18, whose picture stores one palette index
                    // in each byte of a scan line. Every pixel with index 0 must come back clear,
                    // and no other pixel may.
                    const bool wantClear = bitmap.image.constScanLine(y)[x] == 0;
                    zeroes += wantClear;
                    QCOMPARE(qAlpha(again.image.pixel(x, y)) == 0, wantClear);
                }
            // If no pixel used index 0, the loop above would pass without having tested anything.
            QVERIFY(zeroes > 0);
        } else if (check.startsWith("tiff-")) {
            // "tiff-3-2d" splits into three parts, and the second is the expected code. Tag 259
            // holds the compression. Both Group 3 variants store 3 there, and bit 0 of tag 292
            // tells them apart.
            const QStringList parts = check.split(u'-');
            QCOMPARE(TiffTag(bytes, 259), parts[1].toInt());
            if (check == "tiff-3-2d")
                QVERIFY(TiffTag(bytes, 292) & 1);
            if (check == "tiff-3")
                QVERIFY(!(TiffTag(bytes, 292) & 1));
        } else if (check == "bmp-rle8") {
            // Offset 30 is 14 bytes of file header plus 16 into the information header, where the
            // compression is stored: 1 for 8-bit run lengths, 0 for plain rows.
            QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 30), 1u);
        } else if (check == "bmp-plain") {
            QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 30), 0u);
        } else if (check == "pcx-rle") {
            // Byte 2 of a PCX header is the encoding, with 1 for run lengths. SGI files keep their
            // storage kind at the same offset, with 1 for run lengths and 0 for plain data.
            QCOMPARE(u(2), 1);
        } else if (check == "sgi-rle") {
            QCOMPARE(u(2), 1);
        } else if (check == "sgi-plain") {
            QCOMPARE(u(2), 0);
        } else {
            // A misspelt check name in the table fails here and does not pass unnoticed.
            QFAIL("unknown check");
        }
        // A mark in the header proves only that the option arrived. Decoding shows that the data
        // behind it really follows that option.
        ImageBitmap again;
        QCOMPARE(
            CImageLib::LoadFromData(bytes, QStringLiteral("x.") + CImageLib::FormatExtension(format), again),
            0);
        QCOMPARE(again.image.size(), QSize(64, 48));
    }

    // A palette picture read back keeps its colour model, and saving it again to a palette format
    // needs no colour-depth change and loses nothing, transparency included.
    void paletteFileRoundTrip() {
        QImage img(30, 20, QImage::Format_ARGB32);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                img.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x ^ y) * 11) % 256));
        img.setPixel(4, 4, qRgba(0, 0, 0, 0));
        ImageBitmap reduced;
        QCOMPARE(CImageLib::ChangeColourDepth(ImageBitmap::FromImage(img), 18, 0, reduced), 0);
        const QList<QRgb> palette = reduced.image.colorTable();
        // Reducing gives the clear pixel some palette colour, and its index is looked up
        // afterwards. Other pixels may share that index, and they turn transparent with it.
        const int clear = reduced.image.pixelIndex(4, 4);
        SaveParams gif = CImageLib::DefaultSaveParams(kGif);
        gif.transparentIndex = clear;
        QCOMPARE(CImageLib::Save(Path("palette.gif"), reduced, gif), 0);
        ImageBitmap loaded;
        QCOMPARE(CImageLib::Load(Path("palette.gif"), loaded), 0);
        QCOMPARE(loaded.type, ColourType::ColourMapped);
        QVERIFY(loaded.colourCount <= 256);
        QCOMPARE(qAlpha(loaded.image.pixel(4, 4)), 0);
        // Alpha is masked on both sides because the neighbour might share the transparent index.
        // The check is about its colour.
        QCOMPARE(loaded.image.pixel(5, 4) | 0xFF000000u,
                 palette[reduced.image.pixelIndex(5, 4)] | 0xFF000000u);
        // The second save names no transparent index, so the transparency has to come from the
        // loaded picture itself. MaxDifference compares alpha too and would show its loss.
        gif.transparentIndex = -1;
        QCOMPARE(CImageLib::Save(Path("again.gif"), loaded, gif), 0);
        ImageBitmap again;
        QCOMPARE(CImageLib::Load(Path("again.gif"), again), 0);
        QCOMPARE(MaxDifference(again.image, loaded.image), 0);
    }

    void jpegQualityChangesSize() {
        const ImageBitmap photo = ImageBitmap::FromImage(Photo(200, 150));
        SaveParams low = CImageLib::DefaultSaveParams(kJpeg), high = low;
        low.quality = 10;
        high.quality = 95;
        QByteArray a, b;
        QCOMPARE(CImageLib::Encode(photo, low, a), 0);
        QCOMPARE(CImageLib::Encode(photo, high, b), 0);
        // A factor of two leaves room for encoder differences, while a quality setting that is
        // ignored gives equal sizes and fails.
        QVERIFY(a.size() * 2 < b.size());
    }

    void replaceExtension_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("other extension") << "/d/photo.bmp"
                                         << "/d/photo.png";
        QTest::newRow("same extension") << "/d/photo.png"
                                        << "/d/photo.png";
        QTest::newRow("none") << "/d/photo"
                              << "/d/photo.png";
        // The leading dot marks a hidden file and starts no extension, so the new one is appended
        // and does not replace the whole name.
        QTest::newRow("hidden file") << "/d/.photo"
                                     << "/d/.photo.png";
        // Only a dot after the last slash counts; searching the whole path would cut it inside the
        // folder name.
        QTest::newRow("dot in folder") << "/d.x/photo"
                                       << "/d.x/photo.png";
        QTest::newRow("two dots") << "/d/a.tar.gz"
                                  << "/d/a.tar.png";
    }
    void replaceExtension() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(CImageLib::PathWithFormatExtension(path, kPng), expected);
    }

    // Converting without keeping the source: the picture under the same name holds the new format,
    // keeps its permissions, and no temporary file stays behind.
    void saveReplacesInPlace() {
        // A folder of its own makes the listing at the end meaningful, since other tests leave
        // their files in the shared one.
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/photo.bmp");
        QVERIFY(QImage(Photo(20, 20)).save(path, "BMP"));
        // 0640 is neither the 0600 usual for temporary files nor the 0644 of new files under the
        // common umask, so matching bits show that the old permissions were carried over.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        ImageBitmap bitmap;
        QCOMPARE(CImageLib::Load(path, bitmap), 0);
        // The default parameters keep the name, so PNG content ends up under photo.bmp.
        QCOMPARE(CImageLib::Save(path, bitmap, CImageLib::DefaultSaveParams(kPng)), 0);
        QVERIFY(Read(path).startsWith("\x89PNG"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0640u);
        // Hidden files are listed as well, so a leftover temporary file whose name starts with a
        // dot would be noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"photo.bmp"});
    }

    void saveFailuresLeaveNothing() {
        QTemporaryDir dir;
        const ImageBitmap bitmap = ImageBitmap::FromImage(Photo(10, 10));
        const SaveParams png = CImageLib::DefaultSaveParams(kPng);
        QCOMPARE(CImageLib::Save(dir.path() + QStringLiteral("/missing/x.png"), bitmap, png),
                 int(CImageLib::ErrWrite));
        // A folder already has the target's name, so the save cannot put a file there. The folder
        // must survive, and the listing below must show nothing beside it.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.png")));
        QCOMPARE(CImageLib::Save(dir.path() + QStringLiteral("/taken.png"), bitmap, png),
                 int(CImageLib::ErrWrite));
        QVERIFY(QFileInfo(dir.path() + QStringLiteral("/taken.png")).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"taken.png"});
        // A format without a writer and an empty picture are errors of the caller, hence ErrParams
        // where the cases above give ErrWrite.
        QCOMPARE(CImageLib::Save(dir.path() + QStringLiteral("/x.ico"), bitmap,
                                 CImageLib::DefaultSaveParams(kIco)),
                 int(CImageLib::ErrParams));
        QCOMPARE(CImageLib::Save(dir.path() + QStringLiteral("/x.png"), ImageBitmap(), png),
                 int(CImageLib::ErrParams));
    }

    // Workers load, preview and save at the same time, each with its own pictures.
    void parallelWorkers() {
        Write("par.jpg", Encoded(Photo(300, 200), "JPEG"));
        Write("par.png", Encoded(Photo(300, 200), "PNG"));
        // Workers only count. A failing QVERIFY inside the lambda would return from the lambda
        // alone, so the main thread does the one comparison once they have finished.
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 10; ++i) {
                    QImage thumb;
                    ImageBitmap bitmap, small;
                    const QString source = Path(t % 2 ? "par.jpg" : "par.png");
                    // 50 / 300 is the smaller ratio, a sixth, and 200 / 6 rounds to 33.
                    if (CImageLib::LoadPreview(source, 50, 50, thumb) != 0 || thumb.size() != QSize(50, 33))
                        ++failures;
                    if (CImageLib::Load(source, bitmap) != 0 || CImageLib::Resize(bitmap, 30, 20, small) != 0)
                        ++failures;
                    QByteArray out;
                    if (CImageLib::Encode(small, CImageLib::DefaultSaveParams(t % 2 ? kPng : kTiff), out) !=
                        0)
                        ++failures;
                }
            });
        // All threads must be joined before the counter is read and before the locals they refer
        // to go out of scope. Destroying a thread that is still joinable would end the program.
        for (auto& th : threads)
            th.join();
        QCOMPARE(failures.load(), 0);
    }
};

// QImage works without a window system, so a core application is enough and the tests need no
// display.
QTEST_GUILESS_MAIN(TestImageLib)
#include "tst_imagelib.moc"
