// The batch conversion on real files with the real encoder: PNG to JPEG, BMP to PNG, a change of
// colour depth asked once for the run, an existing output never replaced, the source moved to the
// trash when it is not kept, a cancelled question, a stop, and which files count as pictures.
#include "pictures/CPicConverter.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"
#include "util/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Linear search over the library's short names. An unknown name gives -1, and the callers below
// pass the result on without a check, so a name must be spelled as the library spells it.
int Format(const char* name) {
    for (int i = 0; i < CImageLib::FormatCount(); ++i)
        if (CImageLib::FormatShortName(i) == QLatin1String(name))
            return i;
    return -1;
}

// Red rises with x, green with y, and blue follows an XOR pattern. At the sizes used here each
// column has its own red and each row its own green, so no two pixels are alike. A 40x40 picture
// has 1600 colours, far more than a 256-entry palette can hold, which is what makes a conversion
// to GIF ask for a colour depth.
QImage Photo(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 255) / w, (y * 255) / h, ((x ^ y) * 5) % 256));
    return img;
}

// Writes through the same library that the converter's options are built for, with the default
// parameters of the format, so the sources are real encoded files.
bool Save(const QString& path, const QImage& image, const char* format) {
    return CImageLib::Save(path, ImageBitmap::FromImage(image),
                           CImageLib::DefaultSaveParams(Format(format))) == CImageLib::Ok;
}

// Used to recognise a format by its signature. A file shorter than n gives all the bytes it has,
// so comparing it with a full signature fails.
QByteArray Head(const QString& path, int n = 8) {
    QByteArray data;
    fs::ReadFile(path, data, 1 << 26);
    return data.left(n);
}

QByteArray Bytes(const QString& path) {
    QByteArray data;
    fs::ReadFile(path, data, 1 << 26);
    return data;
}

// The source is kept unless a test passes false, because a run without it moves the file to the
// trash. The result is a plain value whose params a test may still change before the run, as with
// interlaced or quality.
CPicConverter::Options To(const char* format, bool keep = true) {
    CPicConverter::Options o;
    o.params = CImageLib::DefaultSaveParams(Format(format));
    o.keepSource = keep;
    return o;
}

// Counts the colours really used, not the size of the palette. The conversion to RGB32 gives every
// pixel an opaque alpha, so two palette entries with the same red, green and blue count once.
int ColourCount(const QImage& image) {
    QSet<QRgb> set;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            set.insert(img.pixel(x, y));
    return int(set.size());
}

} // namespace

// Qt Test calls initTestCase once, then init before and cleanup after each test function. The
// tests share nothing but m_dir, which is replaced between them.
class TestPicConvert : public QObject {
    Q_OBJECT
private slots:
    // The library must be initialised before any format lookup or save. If this check fails, Qt
    // Test runs none of the test functions.
    void initTestCase() { QVERIFY(CImageLib::Init("tst_picconvert")); }
    void init() { QVERIFY(m_dir.isValid()); }
    // Every test gets a new, empty folder. Several tests use the name photo, and since the
    // converter avoids names already taken, a photo.png left by one test would turn the expected
    // output of the next into "photo (2).png". A folder that could not be made is caught by init
    // before the next test.
    void cleanup() {
        m_dir.remove();
        m_dir = {};
    }
    void pngToJpegKeepsTheSource();
    void bmpToPngWithoutSourceGoesToTrash();
    void existingOutputNeverReplaced();
    void sameFormatWithoutSourceTakesItsName();
    void depthAskedOnceWithApplyToAll();
    void cancelEndsTheRun();
    void binaryDitherIsBlackAndWhite();
    void greyToJpegAsksNothing();
    void stopBeforeTheFirst();
    void picturesOnly();
    void qualityAndOptions();
    void namesThatAreNotUtf8();
    void everyFailureIsCountedAndNamed();

private:
    QTemporaryDir m_dir;
};

// On a full disk no output is written, and each picture is counted as failed and named with the
// reason, as is a damaged one; nothing half-written stays behind. With room again the good ones
// convert and only the damaged ones fail.
void TestPicConvert::everyFailureIsCountedAndNamed() {
    // Set only for the child process started below; in the parent it is normally empty and not
    // used.
    const QString disk = qEnvironmentVariable("ORVANE_TEST_DISK");
    // This function runs in two processes. The parent enters this branch, starts the same test
    // function in a child with its own small disk, reports the child's result and returns. In the
    // child the role equals the function's name, so it goes straight to the checks further down.
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        if (!testutil::IsRoot() || !testutil::HasTool(QStringLiteral("unshare")))
            QSKIP("needs root and unshare for a private tmpfs");
        const QString at = m_dir.path() + "/disk";
        QVERIFY(QDir().mkpath(at));
        QString out;
        const bool passed =
            testutil::RunChild(QString::fromLatin1(QTest::currentTestFunction()),
                               {at, QStringLiteral("1m"), false, {"ORVANE_TEST_DISK=" + at}}, &out);
        // The child's output is shown only when it fails; without it the parent could say no more
        // than that something in the child went wrong.
        if (!passed)
            qWarning().noquote() << out;
        QVERIFY(passed);
        return;
    }
    QStringList sources;
    for (int i = 0; i < 6; ++i) {
        sources << disk + QStringLiteral("/p%1.bmp").arg(i);
        QVERIFY(Save(sources.last(), Photo(64, 64), "bmp"));
    }
    // Two of them damaged: the header of a picture, the data cut short.
    for (int i : {1, 4}) {
        // The file is read before it is unlinked, and unlinked before it is made again, because an
        // exclusive create needs the name to be free. Damaging the second and fifth of six puts
        // good pictures before, between and after them, so the run has to carry on past a failure.
        const QByteArray whole = Bytes(sources[i]);
        QCOMPARE(fs::Unlink(sources[i]), 0);
        QCOMPARE(fs::CreateFileExclusive(sources[i], whole.left(200)), 0);
    }
    const int fd = ::open(QFile::encodeName(disk + "/filler").constData(), O_WRONLY | O_CREAT, 0600);
    const QByteArray block(4096, 'f');
    // Whole blocks fill the disk quickly until write reports an error. The single bytes that
    // follow use up what is left where a full block no longer fits, so that not even a small
    // output finds room.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    while (::write(fd, "f", 1) > 0) {
    }
    ::close(fd);

    auto r = CPicConverter::Run(sources, To("png"), {}, {});
    QCOMPARE(r.converted, 0);
    QCOMPARE(r.failed, 6);
    QCOMPARE(r.failures.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(r.failures[i].path, sources[i]);
        // The failures come in the order of the sources, so index i is the same picture in both
        // lists. The damaged ones must report an image error even though the disk is full for them
        // too; the good ones must report ENOSPC from the write.
        if (i == 1 || i == 4) {
            QVERIFY(r.failures[i].imageError != CImageLib::Ok);
        } else {
            QCOMPARE(r.failures[i].writeError, ENOSPC);
            QCOMPARE(CPicConverter::FailureText(r.failures[i]),
                     QStringLiteral("저장하지 못했습니다: ") + fs::ErrorText(ENOSPC));
        }
    }
    // Hidden files are listed as well, since a temporary output may have a name that starts with a
    // dot. The filters match anywhere in a name, and neither the .bmp sources nor the filler
    // contain ".png" or ".tmp", so the sum counts leftovers only.
    QStringList left = QDir(disk).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left.filter(".png").size() + left.filter(".tmp").size(), 0);

    // With the filler gone the same sources can be run again, since the first run kept them.
    // Pictures 0, 2, 3 and 5 now convert, and 1 and 4 still fail.
    QCOMPARE(fs::Unlink(disk + "/filler"), 0);
    r = CPicConverter::Run(sources, To("png"), {}, {});
    QCOMPARE(r.converted, 4);
    QCOMPARE(r.failed, 2);
    QCOMPARE(r.failures.size(), 2);
    QCOMPARE(r.failures[0].path, sources[1]);
    QCOMPARE(r.failures[1].path, sources[4]);
}

void TestPicConvert::pngToJpegKeepsTheSource() {
    const QString src = m_dir.path() + "/photo.png";
    QVERIFY(Save(src, Photo(120, 80), "png"));
    int progressCalls = 0;
    // A failed QCOMPARE in here leaves only the lambda, but Qt Test still records it as a failure
    // of the test. The count of calls is checked afterwards, since a callback that never ran would
    // otherwise pass unnoticed.
    const auto r = CPicConverter::Run({src}, To("jpeg"), {}, {}, [&](int done, int total) {
        ++progressCalls;
        QCOMPARE(done, 1);
        QCOMPARE(total, 1);
    });
    QCOMPARE(r.converted, 1);
    QCOMPARE(r.failed, 0);
    QCOMPARE(progressCalls, 1);
    // The extension is "jpg" although the short name of the format is "jpeg".
    QCOMPARE(r.written, QStringList{m_dir.path() + "/photo.jpg"});
    QCOMPARE(Head(r.written[0], 3), QByteArray("\xFF\xD8\xFF"));
    QCOMPARE(Head(src, 4), QByteArray("\x89PNG"));
    ImageFileInfo info;
    QCOMPARE(CImageLib::GetFileInfo(r.written[0], info), int(CImageLib::Ok));
    QCOMPARE(info.width, 120);
    QCOMPARE(r.lastFolder, m_dir.path());
}

void TestPicConvert::bmpToPngWithoutSourceGoesToTrash() {
    const QString src = m_dir.path() + "/photo.bmp";
    QVERIFY(Save(src, Photo(64, 64), "bmp"));
    const auto r = CPicConverter::Run({src}, To("png", false), {}, {});
    QCOMPARE(r.converted, 1);
    QCOMPARE(r.notTrashed, 0);
    QCOMPARE(r.written, QStringList{m_dir.path() + "/photo.png"});
    QCOMPARE(Head(r.written[0], 4), QByteArray("\x89PNG"));
    QVERIFY(!fs::Exists(src));
    // The source is in the trash, whole.
    bool found = false;
    // The trash may hold entries from elsewhere, so the file is looked up by its original path,
    // which is unique because it lies in this test's temporary folder.
    for (const trash::Entry& e : trash::ListAll())
        found = found || e.originalPath == src;
    QVERIFY(found);
}

void TestPicConvert::existingOutputNeverReplaced() {
    const QString src = m_dir.path() + "/photo.jpg";
    QVERIFY(Save(src, Photo(50, 40), "jpeg"));
    // Plain text under the name the output would take: any write to it would change the content
    // compared below.
    QVERIFY(fs::CreateFileExclusive(m_dir.path() + "/photo.png", "keep me") == 0);
    const auto r = CPicConverter::Run({src}, To("png"), {}, {});
    QCOMPARE(r.converted, 1);
    // Numbering starts at 2. The second run then finds both photo.png and "photo (2).png" taken
    // and goes on to 3.
    QCOMPARE(r.written, QStringList{m_dir.path() + "/photo (2).png"});
    QCOMPARE(Bytes(m_dir.path() + "/photo.png"), QByteArray("keep me"));
    // Again: the next free name.
    const auto again = CPicConverter::Run({src}, To("png"), {}, {});
    QCOMPARE(again.written, QStringList{m_dir.path() + "/photo (3).png"});
    // No temporary file is left behind.
    std::vector<fs::DirEntry> entries;
    QCOMPARE(fs::ListDir(m_dir.path(), entries), 0);
    for (const fs::DirEntry& e : entries)
        QVERIFY2(!e.name.startsWith("."), qPrintable(e.name));
}

void TestPicConvert::sameFormatWithoutSourceTakesItsName() {
    const QString src = m_dir.path() + "/a.png";
    QVERIFY(Save(src, Photo(30, 30), "png"));
    const QByteArray before = Bytes(src);
    CPicConverter::Options o = To("png", false);
    // The interlacing makes the output differ from the source although the pixels and the format
    // are the same. Without it, equal bytes could not show whether the file was really written
    // again.
    o.params.interlaced = true;
    const auto r = CPicConverter::Run({src}, o, {}, {});
    QCOMPARE(r.converted, 1);
    QCOMPARE(r.written, QStringList{src});
    QVERIFY(Bytes(src) != before);
    // Offset 28 is 8 bytes of signature, 4 of chunk length, 4 of chunk type, then 12 of IHDR data:
    // width and height with 4 each, and one byte each for depth, colour type, compression and
    // filter.
    QCOMPARE(int(quint8(Bytes(src)[28])), 1); // the IHDR interlace byte: Adam7
    QVERIFY(!fs::Exists(m_dir.path() + "/a (2).png"));
}

void TestPicConvert::depthAskedOnceWithApplyToAll() {
    QStringList sources;
    for (int i = 0; i < 3; ++i) {
        sources << m_dir.path() + QStringLiteral("/p%1.png").arg(i);
        QVERIFY(Save(sources.last(), Photo(40, 40), "png"));
    }
    QStringList asked;
    const auto r = CPicConverter::Run(sources, To("gif"), {}, [&](const QString& path) {
        asked << path;
        DepthChoice c;
        c.kind = 2;
        c.index = 4; // 128 colours
        c.applyToAll = true;
        return std::optional<DepthChoice>(c);
    });
    // Only the first picture asks; its answer serves the other two, and the colour count below
    // shows that the limit was applied to all three.
    QCOMPARE(asked, QStringList{sources[0]});
    QCOMPARE(r.converted, 3);
    for (const QString& out : r.written) {
        QCOMPARE(Head(out, 3), QByteArray("GIF"));
        ImageBitmap b;
        QCOMPARE(CImageLib::Load(out, b), int(CImageLib::Ok));
        QVERIFY(ColourCount(b.image) <= 128);
    }
    // Without "모두 적용" every picture asks.
    asked.clear();
    // The first run's GIF files still exist here, so this run has to write under other names; only
    // the number of questions matters.
    CPicConverter::Run(sources, To("gif"), {}, [&](const QString& path) {
        asked << path;
        return std::optional<DepthChoice>(DepthChoice{});
    });
    QCOMPARE(asked.size(), 3);
}

void TestPicConvert::cancelEndsTheRun() {
    QStringList sources;
    sources << m_dir.path() + "/few.gif";
    // Reduced to a palette beforehand, so it fits GIF as it is and converts without a question.
    QVERIFY(Save(sources[0], QImage(Photo(16, 16)).convertToFormat(QImage::Format_Indexed8), "gif"));
    sources << m_dir.path() + "/many.png" << m_dir.path() + "/later.png";
    QVERIFY(Save(sources[1], Photo(40, 40), "png"));
    QVERIFY(Save(sources[2], Photo(40, 40), "png"));
    int asked = 0;
    const auto r = CPicConverter::Run(sources, To("gif"), {}, [&](const QString&) {
        ++asked;
        // An empty optional means the question was cancelled. It comes at many.png, so few.gif is
        // already done and later.png is never reached.
        return std::optional<DepthChoice>();
    });
    QVERIFY(r.cancelled);
    QCOMPARE(asked, 1);
    QCOMPARE(r.converted, 1); // the palette picture needed no question
    QVERIFY(!fs::Exists(m_dir.path() + "/later.gif"));
}

void TestPicConvert::binaryDitherIsBlackAndWhite() {
    const QString src = m_dir.path() + "/photo.png";
    QVERIFY(Save(src, Photo(64, 48), "png"));
    int asked = 0;
    const auto r = CPicConverter::Run({src}, To("pbm"), {}, [&](const QString&) {
        ++asked;
        DepthChoice c;
        c.kind = 0;
        c.index = 3; // Floyd-Steinberg
        return std::optional<DepthChoice>(c);
    });
    QCOMPARE(asked, 1);
    QCOMPARE(r.converted, 1);
    ImageBitmap b;
    QCOMPARE(CImageLib::Load(r.written[0], b), int(CImageLib::Ok));
    const QImage img = b.image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            colours.insert(img.pixel(x, y));
    // The sets must be equal: a shade of grey would add a third colour, and an all-black or
    // all-white picture would lack one.
    QCOMPARE(colours, (QSet<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    // The modes of the choices.
    QCOMPARE((DepthChoice{0, 0, false}).DitherMode(), int(CImageLib::DitherPattern));
    // The first field picks the family, the second the entry within it: 0 is a dither to black and
    // white, 1 grey, 2 a colour palette, 3 true colour. Each family counts its entries from 0.
    QCOMPARE((DepthChoice{1, 2, false}).ColourMode(), int(CImageLib::ModeGrey16));
    QCOMPARE((DepthChoice{2, 5, false}).ColourMode(), int(CImageLib::ModeColour216));
    QCOMPARE((DepthChoice{3, 0, false}).ColourMode(), int(CImageLib::ModeTrueColour));
}

void TestPicConvert::greyToJpegAsksNothing() {
    const QString src = m_dir.path() + "/grey.png";
    QVERIFY(Save(src, Photo(32, 32).convertToFormat(QImage::Format_Grayscale8), "png"));
    int asked = 0;
    const auto r = CPicConverter::Run({src}, To("jpeg"), {}, [&](const QString&) {
        ++asked;
        // Had the question been asked, this answer would have cancelled the run, so the converted
        // count would fail as well as the asked count.
        return std::optional<DepthChoice>();
    });
    QCOMPARE(asked, 0);
    QCOMPARE(r.converted, 1);
}

void TestPicConvert::stopBeforeTheFirst() {
    const QString src = m_dir.path() + "/photo.png";
    QVERIFY(Save(src, Photo(20, 20), "png"));
    std::stop_source stop;
    // The token is already stopped when Run starts, so not even the first picture may be written.
    // The result reports this as stopped, apart from the cancelled flag of a question.
    stop.request_stop();
    const auto r = CPicConverter::Run({src, src}, To("jpeg"), stop.get_token(), {});
    QVERIFY(r.stopped);
    QCOMPARE(r.converted, 0);
    QVERIFY(!fs::Exists(m_dir.path() + "/photo.jpg"));
}

void TestPicConvert::picturesOnly() {
    QVERIFY(Save(m_dir.path() + "/a.png", Photo(8, 8), "png"));
    QVERIFY(fs::CreateFileExclusive(m_dir.path() + "/b.txt", "hello") == 0);
    // The name says JPEG but the content is PostScript text, so a filter by extension alone would
    // let it through. The folder named like a picture and the path that does not exist must be
    // dropped too.
    QVERIFY(fs::CreateFileExclusive(m_dir.path() + "/fake.jpg", "%!PS-Adobe-3.0") == 0);
    QCOMPARE(fs::MakeDir(m_dir.path() + "/folder.png"), 0);
    const QStringList all = {m_dir.path() + "/a.png", m_dir.path() + "/b.txt", m_dir.path() + "/fake.jpg",
                             m_dir.path() + "/folder.png", m_dir.path() + "/missing.png"};
    QCOMPARE(CPicConverter::Pictures(all), QStringList{m_dir.path() + "/a.png"});
    // A file that cannot be read is skipped and not counted.
    const auto r =
        CPicConverter::Run({m_dir.path() + "/fake.jpg", m_dir.path() + "/a.png"}, To("bmp"), {}, {});
    // Run is given the list directly, not through Pictures, so the fake counts as failed and the
    // run still goes on to a.png.
    QCOMPARE(r.converted, 1);
    QCOMPARE(r.failed, 1);
}

void TestPicConvert::qualityAndOptions() {
    const QString src = m_dir.path() + "/photo.png";
    QVERIFY(Save(src, Photo(200, 150), "png"));
    CPicConverter::Options low = To("jpeg"), high = To("jpeg");
    low.params.quality = 30;
    high.params.quality = 90;
    // The second run must not replace the first one's photo.jpg, so both files exist when their
    // sizes are compared. value(0) gives an empty string if nothing was written, where an index
    // would be out of range.
    const QString a = CPicConverter::Run({src}, low, {}, {}).written.value(0);
    const QString b = CPicConverter::Run({src}, high, {}, {}).written.value(0);
    QVERIFY(Bytes(a).size() < Bytes(b).size());
    // Values out of range are not simply clamped: 200 becomes 100, but 300 and -1 both fall back
    // to 70.
    QCOMPARE(CPicConverter::TypedQuality(300), 70);
    QCOMPARE(CPicConverter::TypedQuality(-1), 70);
    QCOMPARE(CPicConverter::TypedQuality(200), 100);
    QCOMPARE(CPicConverter::TypedQuality(55), 55);
    QCOMPARE(CPicConverter::OptionGroups(Format("jpeg")), (QList<int>{3, 4, 5}));
    QCOMPARE(CPicConverter::OptionGroups(Format("png")), (QList<int>{1, 2, 7}));
    QCOMPARE(CPicConverter::OptionGroups(Format("tiff")), QList<int>{6});
    QVERIFY(CPicConverter::OptionGroups(Format("ppm")).isEmpty());
    QCOMPARE(CPicConverter::FormatEntry(1, Format("jpeg")),
             QString("[1] Joint Photographic Experts Group (jpeg)"));
    // Formats that are only read are not offered.
    QVERIFY(!CPicConverter::WritableFormats().contains(Format("ico")));
    QVERIFY(CPicConverter::WritableFormats().contains(Format("png")));
    // TIFF with CCITT G4 needs black and white first.
    CPicConverter::Options g4 = To("tiff");
    // TIFF itself can hold full colour; it is this compression that allows only two, so the need
    // for a question depends on the parameters as well as on the format.
    g4.params.compression = 9;
    int asked = 0;
    const auto r = CPicConverter::Run({src}, g4, {}, [&](const QString&) {
        ++asked;
        return std::optional<DepthChoice>(DepthChoice{0, 0, false});
    });
    QCOMPARE(asked, 1);
    QCOMPARE(r.converted, 1);
}

void TestPicConvert::namesThatAreNotUtf8() {
    // The name is built from raw bytes: 0xC7 followed by 0xD1 is not valid UTF-8, and the
    // backslash is an ordinary character in a Unix name. Decode turns it into a QString that
    // Encode must turn back into the same bytes.
    const QString folder = PathCodec::Decode(PathCodec::Encode(m_dir.path()) + "/\xC7\xD1 a\\b");
    QCOMPARE(fs::MakeDir(folder), 0);
    const QString src = folder + PathCodec::Decode("/\xB1\xDB\nnew.bmp");
    QVERIFY(Save(src, Photo(10, 10), "bmp"));
    const auto r = CPicConverter::Run({src}, To("png"), {}, {});
    QCOMPARE(r.converted, 1);
    // Compared as encoded bytes, since these are what the disk holds. Only the extension may
    // differ from the source's name; the stray bytes and the line break stay.
    QCOMPARE(PathCodec::Encode(r.written[0]), PathCodec::Encode(folder) + "/\xB1\xDB\nnew.png");
    // Removed here: the temporary folder's own clean-up cannot spell such names.
    QCOMPARE(fs::Unlink(src), 0);
    QCOMPARE(fs::Unlink(r.written[0]), 0);
    // Last, because a folder can be removed only when it is empty.
    QCOMPARE(fs::RemoveDir(folder), 0);
}

// Needs no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPicConvert)
#include "tst_picconvert.moc"
