// The thumbnail cache and its workers on real files and the real decoder: the index format byte
// for byte, damaged cache files discarded, purging, a changed picture made again, the newest-first
// queue with requests for rows scrolled away dropped, and a file that cannot be decoded tried once.
#include "filelist/CExplorerCtrl.h"
#include "filelist/CThumbImgList.h"
#include "filelist/CThumbWorker.h"
#include "filelist/CThumbnailProvider.h"
#include "pictures/CImageLib.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "settings/COption.h"
#include "util/TestReset.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QImage Solid(QSize size, QRgb colour) {
    QImage img(size, QImage::Format_RGB888);
    img.fill(colour);
    return img;
}

QByteArray Le32(std::uint32_t v) {
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}

bool WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A picture file written by the image library (so the decoder reads what it wrote).
bool WritePicture(const QString& path, QSize size, QRgb colour, const char* format) {
    int index = -1;
    for (int i = 0; i < CImageLib::FormatCount(); ++i)
        if (CImageLib::FormatShortName(i) == QLatin1String(format))
            index = i;
    const ImageBitmap b = ImageBitmap::FromImage(Solid(size, colour).convertToFormat(QImage::Format_RGB32));
    return CImageLib::Save(path, b, CImageLib::DefaultSaveParams(index)) == CImageLib::Ok;
}

// Collects the worker's results on this (the UI) thread.
struct Results : QObject {
    struct R {
        quint64 list;
        quint32 serial;
        QString path;
        bool ok;
    };
    std::vector<R> got;
    Results() {
        connect(&CThumbWorker::Instance(), &CThumbWorker::ready, this,
                [this](quint64 l, int, quint32 s, const QString& p, bool ok) {
                    got.push_back({l, s, p, ok});
                });
    }
};

} // namespace

class TestThumbnails : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void indexBytes();
    void damagedIndex_data();
    void damagedIndex();
    void saveLoadRoundTrip();
    void damagedDataFile_data();
    void damagedDataFile();
    void cacheFilesThatAreNotFilesAreLeftAlone();
    void purgeKeepsIndicesConsecutive();
    void fileTimeTicks();
    void changedPictureMadeAgain();
    void newestFirstAndScrolledAwayDropped();
    void failedDecodeAskedOnce();
    void lateResultOfOldFolderDropped();
    void noFilesWithoutSaveCache();
    void oddNamesGetThumbnails();

private:
    QTemporaryDir m_tmp;
};

void TestThumbnails::initTestCase() {
    QVERIFY(CImageLib::Init("tst_thumbnails"));
    QVERIFY(m_tmp.isValid());
    CThumbWorker::Config c;
    c.size = QSize(64, 48);
    c.cacheDir = m_tmp.path();
    c.threads = 2;
    CThumbWorker::Instance().Configure(c);
}

void TestThumbnails::init() {
    CThumbWorker::Instance().SetDecoder({});
    CThumbWorker::Instance().ClearCache();
    testutil::ResetOptions();
}

void TestThumbnails::indexBytes() {
    // A name that is not UTF-8 (a lone byte), one with a newline and a backslash.
    const QString odd = PathCodec::Decode(QByteArray("/p/\xC7\xD1.jpg"));
    std::vector<ThumbEntry> entries = {
        {odd, 0, 64, 40, 24, 0x0123456789ABCDEFull},
        {QStringLiteral("/p/a\nb\\c.png"), 1, 10, 48, 8, 42},
    };
    QByteArray expected;
    for (const ThumbEntry& e : entries) {
        expected += Le32(std::uint32_t(e.path.size() + 1) * 2);
        for (QChar c : e.path) {
            char b[2];
            qToLittleEndian(c.unicode(), b);
            expected.append(b, 2);
        }
        expected += QByteArray(2, 0);
        expected += Le32(std::uint32_t(e.imageIndex)) + Le32(std::uint32_t(e.width)) +
                    Le32(std::uint32_t(e.height)) + Le32(std::uint32_t(e.bitsPerPixel)) +
                    Le32(std::uint32_t(e.lastWriteTime)) + Le32(std::uint32_t(e.lastWriteTime >> 32));
    }
    QCOMPARE(CThumbImgList::SerializeIndex(entries), expected);
    QCOMPARE(expected.size(), 28 + 2 * (odd.size() + 1) + 28 + 2 * (entries[1].path.size() + 1));
    std::vector<ThumbEntry> back;
    QVERIFY(CThumbImgList::ParseIndex(expected, back));
    QCOMPARE(back.size(), size_t(2));
    QCOMPARE(back[0].path, odd);
    QCOMPARE(PathCodec::Encode(back[0].path), QByteArray("/p/\xC7\xD1.jpg"));
    QCOMPARE(back[0].lastWriteTime, entries[0].lastWriteTime);
    QCOMPARE(back[1].path, entries[1].path);
    QCOMPARE(back[1].bitsPerPixel, 8);
    // A long Linux path (over the old 260 characters) is a valid record.
    const QString longPath = "/" + QString(3000, u'x');
    QVERIFY(CThumbImgList::ParseIndex(CThumbImgList::SerializeIndex({{longPath, 0, 1, 1, 24, 1}}), back));
    QCOMPARE(back[0].path, longPath);
}

void TestThumbnails::damagedIndex_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good =
        CThumbImgList::SerializeIndex({{"/a.jpg", 0, 1, 1, 24, 1}, {"/b.jpg", 1, 1, 1, 24, 2}});
    QByteArray odd = good;
    qToLittleEndian<std::uint32_t>(13, odd.data());
    QByteArray huge = good;
    qToLittleEndian<std::uint32_t>(0x7FFFFFF0u, huge.data());
    QByteArray noNul = good;
    noNul[4 + 12] = 'x'; // the terminating NUL of the first path
    QByteArray outOfOrder = CThumbImgList::SerializeIndex({{"/a.jpg", 1, 1, 1, 24, 1}});
    QTest::newRow("odd length") << odd;
    QTest::newRow("huge length") << huge;
    QTest::newRow("record cut short") << good.left(good.size() - 3);
    QTest::newRow("length alone") << good.left(2);
    QTest::newRow("path without its NUL") << noNul;
    QTest::newRow("index not its position") << outOfOrder;
    QTest::newRow("empty path") << (Le32(2) + QByteArray(2 + 24, 0));
}

void TestThumbnails::damagedIndex() {
    QFETCH(QByteArray, bytes);
    std::vector<ThumbEntry> out;
    QVERIFY(!CThumbImgList::ParseIndex(bytes, out));
    // The same bytes beside a sound data file: the cache starts empty, nothing crashes.
    QTemporaryDir dir;
    CThumbImgList list(QSize(8, 8));
    QVERIFY(list.Add(Solid({8, 8}, qRgb(1, 2, 3)), "/a.jpg", 8, 8, 24, 1) >= 0);
    QVERIFY(list.Add(Solid({8, 8}, qRgb(1, 2, 3)), "/b.jpg", 8, 8, 24, 1) >= 0);
    QVERIFY(list.Save(dir.path()));
    QVERIFY(WriteFile(dir.path() + "/Thumbnail.idx", bytes));
    CThumbImgList loaded(QSize(8, 8));
    QVERIFY(!loaded.Load(dir.path()));
    QCOMPARE(loaded.Count(), 0);
    QCOMPARE(loaded.Find("/a.jpg"), -1);
}

void TestThumbnails::saveLoadRoundTrip() {
    QTemporaryDir dir;
    CThumbImgList list(QSize(20, 10));
    QCOMPARE(list.Add(Solid({20, 10}, qRgb(255, 0, 0)), "/r.jpg", 20, 5, 24, 11), 0);
    QCOMPARE(list.Add(Solid({20, 10}, qRgb(0, 255, 0)), "/g.jpg", 10, 10, 8, 22), 1);
    QCOMPARE(list.Add(Solid({20, 10}, qRgb(0, 0, 255)), "/b.jpg", 20, 10, 24, 33), 2);
    QCOMPARE(list.Add(Solid({21, 10}, qRgb(0, 0, 255)), "/wrong-size.jpg", 20, 10, 24, 33), -1);
    QVERIFY(list.Remove(1)); // a hole: indices are made consecutive when saved
    QCOMPARE(list.Find("/b.jpg"), 2);
    QVERIFY(list.Save(dir.path()));
    QCOMPARE(ReadFile(dir.path() + "/Thumbnail.dat").size(), 20 + 2 * 20 * 10 * 3);
    CThumbImgList loaded(QSize(20, 10));
    QVERIFY(loaded.Load(dir.path()));
    QCOMPARE(loaded.Count(), 2);
    QCOMPARE(loaded.Find("/r.jpg"), 0);
    QCOMPARE(loaded.Find("/b.jpg"), 1);
    QCOMPARE(loaded.Entry(1).lastWriteTime, std::uint64_t(33));
    QCOMPARE(loaded.Image(0).pixel(3, 3), qRgb(255, 0, 0));
    QCOMPARE(loaded.Image(1).pixel(3, 3), qRgb(0, 0, 255));
    QCOMPARE(loaded.IsStale(1, 33), 0);
    QCOMPARE(loaded.IsStale(1, 34), 1);
    QCOMPARE(loaded.IsStale(7, 34), -1);
    // Unchanged since it was loaded: saving writes nothing (the files keep their inodes).
    const auto before = fs::StatFollow(dir.path() + "/Thumbnail.dat");
    QVERIFY(loaded.Save(dir.path()));
    QCOMPARE(fs::StatFollow(dir.path() + "/Thumbnail.dat")->ino, before->ino);
    loaded.Remove(0);
    QVERIFY(loaded.Save(dir.path()));
    QVERIFY(fs::StatFollow(dir.path() + "/Thumbnail.dat")->ino != before->ino);
    // A cache of another thumbnail size is not taken.
    CThumbImgList other(QSize(30, 10));
    QVERIFY(!other.Load(dir.path()));
    QCOMPARE(other.Count(), 0);
}

void TestThumbnails::damagedDataFile_data() {
    QTest::addColumn<int>("cut");        // bytes cut from the end
    QTest::addColumn<int>("countPatch"); // a count written over the header's, -1 none
    QTest::addColumn<int>("magicPatch"); // a byte of the magic changed
    QTest::newRow("cut short") << 5 << -1 << 0;
    QTest::newRow("count larger") << 0 << 3 << 0;
    QTest::newRow("count smaller") << 0 << 1 << 0;
    QTest::newRow("other magic") << 0 << -1 << 1;
    QTest::newRow("header only") << 2 * 8 * 8 * 3 << -1 << 0;
}

void TestThumbnails::damagedDataFile() {
    QFETCH(int, cut);
    QFETCH(int, countPatch);
    QFETCH(int, magicPatch);
    QTemporaryDir dir;
    CThumbImgList list(QSize(8, 8));
    list.Add(Solid({8, 8}, qRgb(9, 9, 9)), "/a.jpg", 8, 8, 24, 1);
    list.Add(Solid({8, 8}, qRgb(9, 9, 9)), "/b.jpg", 8, 8, 24, 1);
    QVERIFY(list.Save(dir.path()));
    QByteArray dat = ReadFile(dir.path() + "/Thumbnail.dat");
    dat.chop(cut);
    if (countPatch >= 0)
        qToLittleEndian<std::uint32_t>(std::uint32_t(countPatch), dat.data() + 16);
    if (magicPatch)
        dat[0] = 'X';
    QVERIFY(WriteFile(dir.path() + "/Thumbnail.dat", dat));
    CThumbImgList loaded(QSize(8, 8));
    QVERIFY(!loaded.Load(dir.path()));
    QCOMPARE(loaded.Count(), 0);
    // A missing data file alone is as good as none.
    QVERIFY(QFile::remove(dir.path() + "/Thumbnail.dat"));
    QVERIFY(!loaded.Load(dir.path()));
}

// A FIFO in place of the index or the data file is not waited on, and a save never replaces a
// FIFO or a link to one (the cache is then simply not kept).
void TestThumbnails::cacheFilesThatAreNotFilesAreLeftAlone() {
    ::alarm(60); // an open that waits for a writer would hang the test: end it instead
    QTemporaryDir dir;
    const QString idx = dir.path() + "/Thumbnail.idx", dat = dir.path() + "/Thumbnail.dat";
    CThumbImgList list(QSize(8, 8));
    list.Add(Solid({8, 8}, qRgb(9, 9, 9)), "/a.jpg", 8, 8, 24, 1);
    QVERIFY(list.Save(dir.path()));
    QCOMPARE(fs::Unlink(dat), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(dat).constData(), 0600), 0);
    CThumbImgList loaded(QSize(8, 8));
    QVERIFY(!loaded.Load(dir.path()));
    list.Add(Solid({8, 8}, qRgb(1, 1, 1)), "/b.jpg", 8, 8, 24, 1);
    QVERIFY(!list.Save(dir.path()));
    QVERIFY(S_ISFIFO(fs::LStat(dat)->mode));

    QCOMPARE(fs::Unlink(dat), 0);
    QCOMPARE(fs::Unlink(idx), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(dir.path() + "/fifo").constData(), 0600), 0);
    QCOMPARE(fs::MakeSymlink("fifo", idx), 0);
    QVERIFY(!loaded.Load(dir.path()));
    QVERIFY(!list.Save(dir.path()));
    QCOMPARE(fs::ReadLink(idx), QString("fifo"));
    QVERIFY(S_ISFIFO(fs::LStat(dir.path() + "/fifo")->mode));
    ::alarm(0);
}

void TestThumbnails::purgeKeepsIndicesConsecutive() {
    QTemporaryDir dir;
    const QString pics = dir.path() + "/pics";
    QCOMPARE(fs::MakeDir(pics), 0);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(9, 9, 9)};
    CThumbImgList list(QSize(8, 8));
    for (int i = 0; i < 4; ++i) {
        const QString path = pics + QStringLiteral("/%1.jpg").arg(i);
        QVERIFY(WriteFile(path, "x"));
        QCOMPARE(list.Add(Solid({8, 8}, colours[i]), path, 8, 8, 24, std::uint64_t(i)), i);
    }
    QVERIFY(list.Save(dir.path()));
    const qint64 before = ReadFile(dir.path() + "/Thumbnail.idx").size();
    QCOMPARE(fs::Unlink(pics + "/1.jpg"), 0);
    QVERIFY(list.PurgeMissing([](const QString& p) { return fs::Exists(p); }));
    QVERIFY(!list.PurgeMissing([](const QString& p) { return fs::Exists(p); }));
    QVERIFY(list.Save(dir.path()));
    const QByteArray idx = ReadFile(dir.path() + "/Thumbnail.idx");
    const qint64 record = 28 + 2 * ((pics + "/1.jpg").size() + 1);
    QCOMPARE(idx.size(), before - record);
    std::vector<ThumbEntry> entries;
    QVERIFY(CThumbImgList::ParseIndex(idx, entries));
    QCOMPARE(entries.size(), size_t(3));
    CThumbImgList loaded(QSize(8, 8));
    QVERIFY(loaded.Load(dir.path()));
    // Each picture still sits with its own file, none shows a neighbour's.
    for (int i : {0, 2, 3}) {
        const int index = loaded.Find(pics + QStringLiteral("/%1.jpg").arg(i));
        QVERIFY(index >= 0 && index < 3);
        QCOMPARE(loaded.Image(index).pixel(1, 1), colours[i]);
    }
}

void TestThumbnails::fileTimeTicks() {
    QCOMPARE(CThumbImgList::ToFileTimeTicks(0, 0), 116444736000000000ull);
    QCOMPARE(CThumbImgList::ToFileTimeTicks(1, 500), 116444736000000000ull + 10000000ull + 5ull);
    QCOMPARE(CThumbImgList::ToFileTimeTicks(-11644473601ll, 0), 0ull); // before 1601
    // Times near the 64-bit limit (tmpfs takes them) saturate instead of overflowing.
    QCOMPARE(CThumbImgList::ToFileTimeTicks(std::numeric_limits<std::int64_t>::max(), 999999999), ~0ull);
    QCOMPARE(CThumbImgList::ToFileTimeTicks(std::numeric_limits<std::int64_t>::min(), 0), 0ull);
    QCOMPARE(CThumbImgList::ToFileTimeTicks(0, -1), 116444736000000000ull);
}

void TestThumbnails::changedPictureMadeAgain() {
    Results results;
    CThumbWorker& w = CThumbWorker::Instance();
    const QString path = m_tmp.path() + "/photo.jpg";
    QVERIFY(WritePicture(path, QSize(640, 480), qRgb(200, 30, 30), "jpeg"));
    const int decodes = w.DecodeCount();
    w.Enqueue({77, 0, 1, path});
    QTRY_COMPARE(results.got.size(), size_t(1));
    QVERIFY(results.got[0].ok);
    QCOMPARE(w.DecodeCount(), decodes + 1);
    const int index = w.Cache()->Find(path);
    QVERIFY(index >= 0);
    const QImage first = w.Cache()->Image(index);
    QCOMPARE(first.size(), QSize(64, 48));
    // Fitted with the aspect kept: 640x480 fills 64x48 exactly, red all over.
    QVERIFY(qRed(first.pixel(32, 24)) > 150 && qGreen(first.pixel(32, 24)) < 90);

    // Unchanged: no decode.
    w.Enqueue({77, 0, 1, path});
    QTRY_COMPARE(results.got.size(), size_t(2));
    QCOMPARE(w.DecodeCount(), decodes + 1);

    // A new picture with a newer time: made again, and the old entry replaced.
    QVERIFY(WritePicture(path, QSize(480, 640), qRgb(30, 30, 200), "jpeg"));
    const std::optional<fs::Stat> st = fs::StatFollow(path);
    QVERIFY(st);
    QCOMPARE(fs::SetTimes(path, std::nullopt, FileTime::FromParts(st->mtime.sec + 10, 0)), 0);
    w.Enqueue({77, 0, 1, path});
    QTRY_COMPARE(results.got.size(), size_t(3));
    QCOMPARE(w.DecodeCount(), decodes + 2);
    const QImage second = w.Cache()->Image(w.Cache()->Find(path));
    QVERIFY(qBlue(second.pixel(32, 24)) > 150);
    // Portrait in a landscape box: white bars left and right.
    QCOMPARE(second.pixel(1, 24), qRgb(255, 255, 255));
    QCOMPARE(w.Cache()->Count(), 1);
}

void TestThumbnails::newestFirstAndScrolledAwayDropped() {
    Results results;
    CThumbWorker& w = CThumbWorker::Instance();
    // One slow decoder: the first request holds it until the others are queued.
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, release = false;
    std::vector<QString> order;
    w.Shutdown();
    CThumbWorker::Config c = w.CurrentConfig();
    c.threads = 1;
    w.Configure(c);
    w.SetDecoder([&](const QString& path, QSize box, unsigned, QImage& out, ImageFileInfo*) {
        std::unique_lock lock(m);
        order.push_back(fs::FileName(path));
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
        out = Solid(box, qRgb(1, 1, 1));
        return int(CImageLib::Ok);
    });
    QStringList paths;
    for (const char* name : {"a", "b", "c", "d"}) {
        paths << m_tmp.path() + "/" + name + ".png";
        QVERIFY(WriteFile(paths.last(), "not decoded by the real decoder"));
    }
    w.Enqueue({5, 0, 1, paths[0]});
    {
        std::unique_lock lock(m);
        QVERIFY(cv.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
    }
    w.Enqueue({5, 0, 2, paths[1]});
    w.Enqueue({5, 0, 3, paths[2]});
    w.Enqueue({5, 0, 4, paths[3]});
    w.Enqueue({6, 0, 9, paths[2]}); // another list's request is not touched
    // The rows of c scrolled away: only b and d are still in view.
    const std::vector<quint32> dropped = w.Retain(5, {2, 4});
    QCOMPARE(dropped, std::vector<quint32>{3});
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    QTRY_COMPARE(results.got.size(), size_t(4));
    QCOMPARE(order, (std::vector<QString>{"a.png", "c.png", "d.png", "b.png"}));
    QCOMPARE(results.got[1].list, quint64(6));
    QCOMPARE(results.got[2].serial, quint32(4));
    QCOMPARE(results.got[3].serial, quint32(2));
    w.Shutdown();
    c.threads = 2;
    w.Configure(c);
}

void TestThumbnails::failedDecodeAskedOnce() {
    Results results;
    CThumbWorker& w = CThumbWorker::Instance();
    const QString dir = m_tmp.path() + "/broken";
    QCOMPARE(fs::MakeDir(dir), 0);
    QVERIFY(WriteFile(dir + "/broken.jpg", "%!PS-Adobe-3.0\nnot a picture\n"));
    QVERIFY(WritePicture(dir + "/good.png", QSize(30, 30), qRgb(0, 200, 0), "png"));
    QVERIFY(WriteFile(dir + "/notes.txt", "text"));
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(dir)));
    CThumbnailProvider provider(&list);
    auto rowOf = [&](const QString& name) { return list.FindRowByPath(dir + "/" + name); };
    const int decodes = w.DecodeCount();
    QVERIFY(provider.Thumbnail(rowOf("broken.jpg")).isNull());
    QVERIFY(provider.Thumbnail(rowOf("good.png")).isNull());
    QVERIFY(provider.Thumbnail(rowOf("notes.txt")).isNull()); // asked too: the decoder decides
    QTRY_COMPARE(results.got.size(), size_t(3));
    QTRY_COMPARE(list.Model()->Row(rowOf("broken.jpg")).thumbnailIndex, int(CThumbnailProvider::Failed));
    QCOMPARE(list.Model()->Row(rowOf("good.png")).thumbnailIndex, int(CThumbnailProvider::Made));
    const QImage good = provider.Thumbnail(rowOf("good.png"));
    QCOMPARE(good.size(), QSize(64, 48));
    QCOMPARE(good.pixel(32, 24), qRgb(0, 200, 0)); // 30x30 stays 30x30, centred
    QCOMPARE(good.pixel(2, 2), qRgb(255, 255, 255));
    // Painting again and again asks nothing more for the failed file.
    for (int i = 0; i < 20; ++i)
        QVERIFY(provider.Thumbnail(rowOf("broken.jpg")).isNull());
    QTest::qWait(50);
    QCOMPARE(results.got.size(), size_t(3));
    QVERIFY(w.DecodeCount() - decodes <= 3);
    // A folder row never asks.
    QVERIFY(!provider.WantsPicture(list.FindRowByPath(dir)));
}

void TestThumbnails::lateResultOfOldFolderDropped() {
    CThumbWorker& w = CThumbWorker::Instance();
    const QString a = m_tmp.path() + "/late-a", b = m_tmp.path() + "/late-b";
    QCOMPARE(fs::MakeDir(a), 0);
    QCOMPARE(fs::MakeDir(b), 0);
    QVERIFY(WritePicture(a + "/x.png", QSize(10, 10), qRgb(1, 2, 3), "png"));
    QVERIFY(WritePicture(b + "/x.png", QSize(10, 10), qRgb(1, 2, 3), "png"));
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    w.SetDecoder([&](const QString& path, QSize box, unsigned f, QImage& out, ImageFileInfo* i) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return release; });
        return CImageLib::LoadPreview(path, box.width(), box.height(), out, f, i);
    });
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(a)));
    CThumbnailProvider provider(&list);
    Results results;
    provider.Thumbnail(list.FindRowByPath(a + "/x.png"));
    // The list leaves the folder before the picture is done.
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(b)));
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    QTRY_COMPARE(results.got.size(), size_t(1));
    QCoreApplication::processEvents();
    const int row = list.FindRowByPath(b + "/x.png");
    QCOMPARE(list.Model()->Row(row).thumbnailIndex, int(CThumbnailProvider::NotAsked));
    w.SetDecoder({});
}

void TestThumbnails::noFilesWithoutSaveCache() {
    // The worker has made pictures in this run ("Save Chache" off): nothing is written at the end.
    CThumbWorker& w = CThumbWorker::Instance();
    QVERIFY(!w.CurrentConfig().saveCache);
    Results results;
    const QString path = m_tmp.path() + "/kept.png";
    QVERIFY(WritePicture(path, QSize(20, 20), qRgb(5, 5, 5), "png"));
    w.Enqueue({3, 0, 1, path});
    QTRY_COMPARE(results.got.size(), size_t(1));
    QCOMPARE(w.Cache()->Count(), 1);
    w.Shutdown();
    QVERIFY(!QFile::exists(m_tmp.path() + "/Thumbnail.idx"));
    QVERIFY(!QFile::exists(m_tmp.path() + "/Thumbnail.dat"));
    // With it on, the files are written at shutdown and read by the next first use.
    CThumbWorker::Config c = w.CurrentConfig();
    c.saveCache = true;
    w.Configure(c);
    w.Shutdown();
    QVERIFY(QFile::exists(m_tmp.path() + "/Thumbnail.idx"));
    CThumbImgList again(c.size);
    QVERIFY(again.Load(m_tmp.path()));
    QCOMPARE(again.Count(), w.Cache()->Count());
}

void TestThumbnails::oddNamesGetThumbnails() {
    // Names are bytes: one that is not UTF-8, one with a newline and a backslash, NFC/NFD twins.
    Results results;
    CThumbWorker& w = CThumbWorker::Instance();
    const QString dir = m_tmp.path();
    const QStringList names = {PathCodec::Decode(QByteArray("\xC7\xD1\xB1\xDB.png")), "a\nb\\c.png",
                               QString::fromUtf8("\xED\x95\x9C.png"),                          // 한 (NFC)
                               QString::fromUtf8("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB.png")}; // NFD
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY(WritePicture(dir + "/" + names[i], QSize(16, 16), qRgb(10 * i, 0, 0), "png"));
        w.Enqueue({9, 0, quint32(i), dir + "/" + names[i]});
    }
    QTRY_COMPARE(results.got.size(), size_t(names.size()));
    for (const auto& r : results.got)
        QVERIFY2(r.ok, qPrintable(r.path));
    // Each twin has its own picture.
    QVERIFY(w.Cache()->Find(dir + "/" + names[2]) != w.Cache()->Find(dir + "/" + names[3]));
    QCOMPARE(w.Cache()->Count(), int(names.size()));
    for (const QString& n : names)
        QCOMPARE(fs::Unlink(dir + "/" + n), 0);
}

QTEST_GUILESS_MAIN(TestThumbnails)
#include "tst_thumbnails.moc"
