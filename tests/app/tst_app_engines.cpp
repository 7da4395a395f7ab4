// The application's pure pieces: window placement, the tip-of-the-day state, the recent files.
#include "app/CRecentFileListEx.h"
#include "app/TipState.h"
#include "app/WindowPlacement.h"
#include "platform/Profile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <set>

class TestAppEngines : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a function with the one of the same name ending in _data and runs it once per
    // row, so the names must be changed together.
    void placement_data();
    void placement();
    void positionRoundTrip();
    void tipState_data();
    void tipState();
    void tipShuffleIsPermutationAndAdvances();
    void recentList();
    void recentDisplayNames_data();
    void recentDisplayNames();
};

void TestAppEngines::placement_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("position");
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("maximized");
    // Work area at (0,30) 1280x770 on a 1280x800 screen; icons 32 pixels.
    QTest::newRow("nothing stored") << -1 << "10,20,810,620" << true << QRect() << false;
    // Without a position the default placement is used even though a status is stored.
    QTest::newRow("no position") << 1 << "" << true << QRect() << false;
    // The numbers are left, top, right and bottom, relative to the work area. 10,20,810,620 gives
    // a width of 800 and a height of 600, and the work area's top of 30 moves y from 20 to 50.
    QTest::newRow("normal 800x600") << 1 << "10,20,810,620" << false << QRect(10, 50, 800, 600) << false;
    // Unusable numbers do not lead to useDefault: the window gets 640x480 at the corner of the
    // work area, (0,30).
    QTest::newRow("too few numbers") << 1 << "10,20" << false << QRect(0, 30, 640, 480) << false;
    QTest::newRow("junk numbers") << 1 << "a,b,c,d" << false << QRect(0, 30, 640, 480) << false;
    QTest::newRow("minimised opens normal")
        << 2 << "10,20,810,620" << false << QRect(10, 50, 800, 600) << false;
    // Of the statuses tried here only 3 opens maximised, and the normal rectangle is still worked
    // out, so that the window has a size to return to.
    QTest::newRow("maximised") << 3 << "10,20,810,620" << false << QRect(10, 50, 800, 600) << true;
    QTest::newRow("hidden opens normal") << 0 << "10,20,810,620" << false << QRect(10, 50, 800, 600) << false;
    QTest::newRow("junk show command") << 77 << "10,20,810,620" << false << QRect(10, 50, 800, 600) << false;
    QTest::newRow("no area") << 1 << "100,100,100,300" << false << QRect(0, 30, 640, 480) << false;
    QTest::newRow("inverted") << 1 << "500,500,100,100" << false << QRect(0, 30, 640, 480) << false;
    QTest::newRow("off every screen") << 1 << "5000,100,5800,700" << false << QRect(0, 30, 640, 480) << false;
    // One icon's width has to stay on the screen: x is limited to 1280 - 32 = 1248. The size is
    // kept at 1900 - 1270 = 630 by 480.
    QTest::newRow("left pulled back")
        << 1 << "1270,20,1900,500" << false << QRect(1248, 50, 630, 480) << false;
    // The same limit downwards: 760 + 30 = 790 is beyond 800 - 32 = 768, so y becomes 768 and the
    // height stays 240.
    QTest::newRow("top pulled back") << 1 << "10,760,500,1000" << false << QRect(10, 768, 490, 240) << false;
    // A damaged profile: numbers whose differences or offsets leave the int range are not used.
    QTest::newRow("width beyond int")
        << 1 << "-2147483648,0,2147483647,600" << false << QRect(0, 30, 640, 480) << false;
    // The differences are only 47 here, but adding the work area's 30 to the bottom edge of
    // 2147483647 leaves the int range.
    QTest::newRow("offset beyond int")
        << 1 << "2147483600,2147483600,2147483647,2147483647" << false << QRect(0, 30, 640, 480) << false;
    // A width of 2000000 fits an int without trouble, so this row needs a limit of its own.
    QTest::newRow("beyond any screen") << 1 << "0,0,2000000,600" << false << QRect(0, 30, 640, 480) << false;
}

void TestAppEngines::placement() {
    QFETCH(int, status);
    QFETCH(QString, position);
    QFETCH(bool, useDefault);
    QFETCH(QRect, rect);
    QFETCH(bool, maximized);
    PlacementInput in;
    in.status = status;
    in.position = position;
    in.workArea = QRect(0, 30, 1280, 770);
    in.screen = QRect(0, 0, 1280, 800);
    in.screens = {in.screen};
    in.icon = QSize(32, 32);
    const Placement p = ComputeWindowPlacement(in);
    QCOMPARE(p.useDefault, useDefault);
    // The rectangle and the maximised flag are compared only when a placement was computed; their
    // columns are just fillers in the default rows.
    if (!useDefault) {
        QCOMPARE(p.rect, rect);
        QCOMPARE(p.maximized, maximized);
    }
}

void TestAppEngines::positionRoundTrip() {
    const QRect work(0, 30, 1280, 770);
    // The top is stored as 50 - 30 = 20, and the far edges as 10 + 800 = 810 and 20 + 600 = 620.
    // QRect::right() would give 809, one less, and the window would shrink by a pixel with each
    // save and load.
    const QString text = FormatWindowPosition(QRect(10, 50, 800, 600), work);
    QCOMPARE(text, QStringLiteral("10,20,810,620"));
    PlacementInput in;
    in.status = 1;
    in.position = text;
    in.workArea = work;
    in.screen = QRect(0, 0, 1280, 800);
    in.screens = {in.screen};
    QCOMPARE(ComputeWindowPlacement(in).rect, QRect(10, 50, 800, 600));
}

// Builds a stored tip state that may be invalid. It serializes a good one and then overwrites the
// raw numbers: count at offset 0, index at 4, and the order from 8 on, four bytes each. With 23
// entries that is 8 + 4 * 23 = 100 bytes.
static QByteArray TipBytes(int count, int index, QList<int> order, int size = TipState::Bytes) {
    TipState s;
    for (int i = 0; i < TipState::Count; ++i)
        s.order[size_t(i)] = i;
    s.index = 0;
    QByteArray b = s.Serialize();
    qToLittleEndian<quint32>(quint32(count), b.data());
    qToLittleEndian<quint32>(quint32(index), b.data() + 4);
    for (int i = 0; i < order.size(); ++i)
        qToLittleEndian<quint32>(quint32(order[i]), b.data() + 8 + 4 * i);
    // Comes last, so that 99 cuts into the final entry and 101 adds one byte after a state that is
    // otherwise complete.
    b.resize(size);
    return b;
}

void TestAppEngines::tipState_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QList<int> identity;
    for (int i = 0; i < 23; ++i)
        identity << i;
    // One list has 4 twice and lacks 5; the other has 99, which is outside 0 to 22. The first has
    // only values in range, so a range check alone would let it pass.
    QList<int> dup = identity;
    dup[5] = 4;
    QList<int> big = identity;
    big[7] = 99;
    QTest::newRow("valid") << TipBytes(23, 5, identity) << true;
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("99 bytes") << TipBytes(23, 5, identity, 99) << false;
    QTest::newRow("101 bytes") << TipBytes(23, 5, identity, 101) << false;
    QTest::newRow("count 22") << TipBytes(22, 5, identity) << false;
    QTest::newRow("index 23") << TipBytes(23, 23, identity) << false;
    QTest::newRow("index -1") << TipBytes(23, -1, identity) << false;
    QTest::newRow("entry 99") << TipBytes(23, 0, big) << false;
    QTest::newRow("duplicate entry") << TipBytes(23, 0, dup) << false;
}

void TestAppEngines::tipState() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    TipState s;
    QCOMPARE(TipState::Parse(bytes, &s), valid);
    if (valid) {
        // The single valid row is stored with index 5; writing it out again must give the same
        // bytes.
        QCOMPARE(s.index, 5);
        QCOMPARE(s.Serialize(), bytes);
    }
    // Whatever was stored, the state in use is a true permutation with a valid index.
    const TipState used = TipState::FromProfileValue(bytes);
    // A set drops duplicates, so 23 different values with 0 as the smallest and 22 as the largest
    // can only be each number from 0 to 22 once.
    std::set<int> seen(used.order.begin(), used.order.end());
    QCOMPARE(int(seen.size()), 23);
    QCOMPARE(*seen.begin(), 0);
    QCOMPARE(*seen.rbegin(), 22);
    QVERIFY(used.index >= 0 && used.index < 23);
}

void TestAppEngines::tipShuffleIsPermutationAndAdvances() {
    // A fixed seed makes the run repeatable; the checks themselves hold for whatever order comes
    // out.
    std::mt19937 rng(12345);
    TipState s = TipState::Shuffled(rng);
    QCOMPARE(s.index, 0);
    std::set<int> seen(s.order.begin(), s.order.end());
    QCOMPARE(int(seen.size()), 23);
    // From index 0, 22 steps reach the last tip, and the next one wraps round to 0.
    for (int i = 0; i < 22; ++i)
        s.Advance();
    QCOMPARE(s.index, 22);
    s.Advance();
    QCOMPARE(s.index, 0);
    TipState back;
    QVERIFY(TipState::Parse(s.Serialize(), &back));
    QCOMPARE(back.order, s.order);
    for (int i = 0; i < 23; ++i)
        QVERIFY(!TipState::Text(i).isEmpty());
    // An index just past the last tip gives an empty text.
    QVERIFY(TipState::Text(23).isEmpty());
}

void TestAppEngines::recentList() {
    QTemporaryDir dir;
    CRecentFileListEx list;
    // Twelve files are added and ten kept, newest first: file12 is at index 0, file3 at index 9,
    // and file1 and file2 have dropped out.
    for (int i = 1; i <= 12; ++i)
        list.Add(QStringLiteral("/data/file%1.txt").arg(i));
    QCOMPARE(list.Size(), 10);
    QCOMPARE(list.Path(0), QStringLiteral("/data/file12.txt"));
    QCOMPARE(list.Path(9), QStringLiteral("/data/file3.txt"));
    // An entry opened again moves to the front; names differing in case are different files.
    list.Add(QStringLiteral("/data/file5.txt"));
    list.Add(QStringLiteral("/data/FILE5.txt"));
    QCOMPARE(list.Path(0), QStringLiteral("/data/FILE5.txt"));
    QCOMPARE(list.Path(1), QStringLiteral("/data/file5.txt"));
    QCOMPARE(list.Paths().count(QStringLiteral("/data/file5.txt")), 1);

    {
        // The inner block destroys the saving Profile before a second one opens the same file, so
        // the list really passes through p.conf.
        Profile profile(dir.filePath(QStringLiteral("p.conf")));
        list.Save(profile);
    }
    Profile profile(dir.filePath(QStringLiteral("p.conf")));
    // Stored names count from 1, so File1 is the entry at index 0.
    QCOMPARE(profile.GetString(QStringLiteral("Recent File List"), QStringLiteral("File1")),
             QStringLiteral("/data/FILE5.txt"));
    CRecentFileListEx loaded;
    loaded.Load(profile);
    QCOMPARE(loaded.Paths(), list.Paths());

    CRecentFileListEx amp;
    for (int i = 0; i < 10; ++i)
        amp.Add(QStringLiteral("/x/R&D %1.txt").arg(i));
    // The number before the name is its mnemonic: 1 for the first entry and 0 for the tenth. The
    // ampersand in the name is doubled, as a single one would be taken for another mnemonic and
    // not be shown.
    QCOMPARE(amp.MenuText(0, QStringLiteral("/x")), QStringLiteral("&1 R&&D 9.txt"));
    QCOMPARE(amp.MenuText(9, QStringLiteral("/x")), QStringLiteral("&0 R&&D 0.txt"));
}

void TestAppEngines::recentDisplayNames_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("cwd");
    QTest::addColumn<QString>("shown");
    const QString e = QString(QChar(0x2026));
    QTest::newRow("in current folder") << "/home/u/a.txt"
                                       << "/home/u"
                                       << "a.txt";
    QTest::newRow("current folder with slash") << "/home/u/a.txt"
                                               << "/home/u/"
                                               << "a.txt";
    QTest::newRow("short full path") << "/home/u/a.txt"
                                     << "/tmp"
                                     << "/home/u/a.txt";
    // The full path has 38 characters, over the limit of 30. The first folder and the file name
    // are kept round an ellipsis, which makes 18.
    QTest::newRow("long path") << "/home/someone/projects/deep/report.txt"
                               << "/tmp"
                               << "/home/" + e + "/report.txt";
    // Keeping the first folder would still take 41 characters, so it is dropped too and only the
    // ellipsis and the file name remain.
    QTest::newRow("long first folder") << "/averyveryverylongfoldername/x/y/report.txt"
                                       << "/tmp" << e + "/report.txt";
}

void TestAppEngines::recentDisplayNames() {
    QFETCH(QString, path);
    QFETCH(QString, cwd);
    QFETCH(QString, shown);
    const QString got = CRecentFileListEx::DisplayName(path, cwd);
    QCOMPARE(got, shown);
    QVERIFY(got.size() <= 30);
}

// Runs with a core application only, so these tests need no display; a test that creates widgets
// would not work here.
QTEST_GUILESS_MAIN(TestAppEngines)
#include "tst_app_engines.moc"
