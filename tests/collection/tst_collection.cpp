// The collection store and its groups: "fileclt.qc" byte for byte and when damaged, existence
// checks, the groups file and which group an item belongs to.
#include "collection/CFileCltGroup.h"
#include "collection/CFileCltManager.h"
#include "platform/PathCodec.h"
#include "util/TestFiles.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using testutil::TempDir;

// Exercises the item store and the group list directly, without a window, against files written
// into temporary folders. A method with a _data twin runs once for each row that the twin adds,
// and QFETCH reads the row's columns by name. The helpers Le32, Utf16z and Entry build the item
// file's bytes by hand, so an error made alike in saving and loading still shows. The tests share
// no state: each makes its own objects, so they can run in any order.
class TestCollection : public QObject {
    Q_OBJECT
private slots:
    void savedFileIsByteExact();
    void damagedFileKeepsWhatItHolds_data();
    void damagedFileKeepsWhatItHolds();
    void namesSurviveTheFile();
    void emptyingIsSaved();
    void saveIntoAMissingFolderFails();
    void missingItems();
    void removePathsTakesEveryCopy();
    void groupsLoad_data();
    void groupsLoad();
    void groupsSaveRoundTrip();
    void filesThatAreNotFilesAreLeftAlone();
    void groupOfItem_data();
    void groupOfItem();
    void groupNames_data();
    void groupNames();
};

namespace {

// Writes the low byte first whatever the machine's own order: 5000 gives 88 13 00 00 and -1 gives
// FF FF FF FF.
QByteArray Le32(qint32 v) {
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}

// Each UTF-16 unit goes low byte first, then a zero unit ends the text: "/a" gives 2F 00 61 00 00
// 00.
QByteArray Utf16z(const QString& s) {
    QByteArray b;
    for (QChar c : s)
        b += char(c.unicode() & 0xFF), b += char(c.unicode() >> 8);
    return b + QByteArray(2, 0);
}

// The length counts UTF-16 units, not bytes, and includes the terminator: "/a" is stored as 3
// followed by 6 bytes, 10 bytes in all.
QByteArray Entry(const QString& s) {
    return Le32(qint32(s.size() + 1)) + Utf16z(s);
}

} // namespace

void TestCollection::savedFileIsByteExact() {
    TempDir dir;
    CFileCltManager m;
    m.Add(QStringLiteral("/w/a.txt"));
    // The group number 3 has no place in the expected bytes, so saving has to drop it.
    m.Add(QStringLiteral("/사진/b"), 3);
    const QByteArray expected =
        Le32(2) + Entry(QStringLiteral("/w/a.txt")) + Entry(QStringLiteral("/사진/b"));
    // Checks the helpers themselves: 4 for the count, 8 for two lengths, 18 for nine units and 12
    // for six make 42 bytes.
    QCOMPARE(expected.size(), 4 + 2 * 4 + (8 + 1) * 2 + (5 + 1) * 2);
    QVERIFY(m.Save(dir("fileclt.qc")));
    QCOMPARE(testutil::ReadAll(dir("fileclt.qc")), expected);

    CFileCltManager back;
    // Load adds to what the list holds instead of replacing it, so this item stays first and keeps
    // its group 1.
    back.Add(QStringLiteral("/kept"), 1);
    QVERIFY(back.Load(dir("fileclt.qc")));
    QCOMPARE(back.Paths(), (QStringList{"/kept", "/w/a.txt", QStringLiteral("/사진/b")}));
    QCOMPARE(back.GetGroup(1), -1); // loaded items carry no group
    QCOMPARE(back.GetGroup(0), 1);
}

void TestCollection::damagedFileKeepsWhatItHolds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("kept");
    const QByteArray a = Entry(QStringLiteral("/a")), b = Entry(QStringLiteral("/b"));
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // A whole entry follows the count, yet nothing is taken: a count below zero means no items.
    QTest::newRow("negative count") << Le32(-5) + a << QStringList();
    // The count is no more than a claim. Reading stops where the data ends, and both entries that
    // are there are kept.
    QTest::newRow("huge count") << Le32(0x7fffffff) + a + b << QStringList{"/a", "/b"};
    QTest::newRow("length 0") << Le32(2) + a + Le32(0) << QStringList{"/a"};
    QTest::newRow("negative length") << Le32(2) + a + Le32(-1) + Utf16z("/b") << QStringList{"/a"};
    // 5000 units would need 10000 bytes, but 6 follow, so the length has to be held against what
    // is left.
    QTest::newRow("5000 units in a short file")
        << Le32(2) + a + Le32(5000) + Utf16z("/b") << QStringList{"/a"};
    // Here all 80000 bytes for 40000 units are present, so it is a limit on the length itself that
    // refuses the entry.
    QTest::newRow("past the bound") << Le32(1) + Le32(40000) + QByteArray(80000, 'x') << QStringList();
    // Entry "/b" is 10 bytes and loses its last one, which leaves half a terminator.
    QTest::newRow("odd byte count") << Le32(2) + a + b.left(b.size() - 1) << QStringList{"/a"};
    // The second unit, where the terminator belongs, is "b". The explicit size 4 is needed because
    // QByteArray would otherwise stop at the first zero byte.
    QTest::newRow("no terminator") << Le32(2) + a + Le32(2) + QByteArray("/\0b\0", 4) << QStringList{"/a"};
    // Three units are "/", zero, zero: the last one is a proper terminator, but the text ends
    // before it.
    QTest::newRow("zero inside") << Le32(2) + a + Le32(3) + QByteArray("/\0\0\0\0\0", 6) << QStringList{"/a"};
    QTest::newRow("cut count") << QByteArray("\x02\x00", 2) << QStringList();
    QTest::newRow("cut length") << Le32(2) + a + QByteArray("\x03", 1) << QStringList{"/a"};
}

void TestCollection::damagedFileKeepsWhatItHolds() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, kept);
    TempDir dir;
    QVERIFY(testutil::Write(dir("fileclt.qc"), bytes));
    CFileCltManager m;
    // Damage is not a failure: Load returns true, even for an empty file, and the items before the
    // bad spot stay.
    QVERIFY(m.Load(dir("fileclt.qc")));
    QCOMPARE(m.Paths(), kept);
}

// Linux paths are longer than 259 characters and need not be UTF-8: both come back as they were.
void TestCollection::namesSurviveTheFile() {
    TempDir dir;
    // 1 + 300 + 1 + 250 characters make 552. The path is stored as text and not created on disk,
    // so the length of its folder name does not matter here.
    const QString longPath = QLatin1Char('/') + QString(300, QLatin1Char('d')) + QStringLiteral("/") +
                             QString(250, QLatin1Char('f'));
    // E9 followed by "t" is not valid UTF-8, so Decode has to give a string from which Encode can
    // restore the byte.
    const QString latin1 = PathCodec::Decode(QByteArray("/w/\xE9t\xE9.txt"));
    const QString odd = QStringLiteral("/w/back\\slash\nnew line");
    CFileCltManager m;
    for (const QString& p : {longPath, latin1, odd})
        m.Add(p);
    QVERIFY(m.Save(dir("fileclt.qc")));
    CFileCltManager back;
    QVERIFY(back.Load(dir("fileclt.qc")));
    QCOMPARE(back.Paths(), (QStringList{longPath, latin1, odd}));
    // Equal strings alone would not show that the file can still be found; the bytes of its name
    // have to match as well.
    QCOMPARE(PathCodec::Encode(back.GetPath(1)), QByteArray("/w/\xE9t\xE9.txt"));
}

// An empty collection is written too (a count of 0): what was removed does not come back.
void TestCollection::emptyingIsSaved() {
    TempDir dir;
    CFileCltManager m;
    m.Add(QStringLiteral("/a"));
    QVERIFY(m.Save(dir("fileclt.qc")));
    m.Clear();
    QVERIFY(m.Save(dir("fileclt.qc")));
    QCOMPARE(testutil::ReadAll(dir("fileclt.qc")), Le32(0));
    CFileCltManager back;
    QVERIFY(back.Load(dir("fileclt.qc")));
    QCOMPARE(back.GetCount(), 0);
}

void TestCollection::saveIntoAMissingFolderFails() {
    TempDir dir;
    CFileCltManager m;
    m.Add(QStringLiteral("/a"));
    // Save does not create the folders on the way to the file; it reports false.
    QVERIFY(!m.Save(dir("no/such/fileclt.qc")));
    CFileCltManager back;
    QVERIFY(!back.Load(dir("no/such/fileclt.qc")));
}

// Existence is lstat's: a dangling link is there, a removed file is not; the order is kept.
void TestCollection::missingItems() {
    TempDir dir;
    QVERIFY(testutil::Write(dir("a")) && testutil::Write(dir("c")) && testutil::Write(dir("e")));
    // Nothing creates "nowhere", so the link dangles. With "b" and "d" not written either, two of
    // the six items count as missing.
    QCOMPARE(fs::MakeSymlink(dir("nowhere"), dir("link")), 0);
    CFileCltManager m;
    for (const char* n : {"a", "b", "c", "d", "e", "link"})
        m.Add(dir(QString::fromLatin1(n)));
    QVERIFY(!m.AllExist());
    QCOMPARE(m.CountMissing(), 2);
    m.RemoveMissing();
    QCOMPARE(m.Paths(), (QStringList{dir("a"), dir("c"), dir("e"), dir("link")}));
    QVERIFY(m.AllExist());
}

void TestCollection::removePathsTakesEveryCopy() {
    CFileCltManager m;
    for (const char* p : {"/a", "/b", "/a", "/c"})
        m.Add(QString::fromLatin1(p));
    m.RemovePaths({QStringLiteral("/a"), QStringLiteral("/c")});
    QCOMPARE(m.Paths(), QStringList{"/b"});
}

void TestCollection::groupsLoad_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("groups"); // "name=folder"
    QTest::newRow("two groups, trailing slash")
        << QStringLiteral("[FileCltGroup]\r\n사진=/photos\r\n문서=/docs/\r\n")
        << QStringList{QStringLiteral("사진=/photos"), QStringLiteral("문서=/docs")};
    // Dropping the trailing slash, as for "/docs/", would leave an empty folder here, so "/" is an
    // exception.
    QTest::newRow("root kept") << QStringLiteral("[FileCltGroup]\r\nroot=/\r\n") << QStringList{"root=/"};
    QString many = QStringLiteral("[FileCltGroup]\r\n");
    QStringList first20;
    for (int i = 0; i < 25; ++i) {
        // Both %1 take the same number, as in "g3=/f3". Groups 20 to 24 go past the limit and are
        // dropped, while the load still succeeds.
        many += QStringLiteral("g%1=/f%1\r\n").arg(i);
        if (i < 20)
            first20 << QStringLiteral("g%1=/f%1").arg(i);
    }
    QTest::newRow("at most 20") << many << first20;
    QTest::newRow("keys before the header and another section first")
        << QStringLiteral("stray=/x\r\n[Other]\r\nz=/z\r\n[FileCltGroup]\r\na=/a\r\n") << QStringList{"a=/a"};
    // Names are compared without regard to case. The first spelling stays and takes the later
    // folder, giving "Pics=/p2".
    QTest::newRow("equal names merge into the later")
        << QStringLiteral("[FileCltGroup]\r\nPics=/p1\r\npics=/p2\r\n") << QStringList{"Pics=/p2"};
    QTest::newRow("no group section") << QStringLiteral("[Other]\r\na=/a\r\n") << QStringList();
}

void TestCollection::groupsLoad() {
    QFETCH(QString, text);
    QFETCH(QStringList, groups);
    TempDir dir;
    // The groups file is UTF-16 with the low byte first, and FF FE is its byte order mark. Unlike
    // an item entry, the text has no terminator.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text)
        bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
    QVERIFY(testutil::Write(dir("fileclt_group.qcg"), bytes));
    CFileCltGroup g;
    QVERIFY(g.LoadGroups(dir("fileclt_group.qcg")));
    QStringList got;
    for (int i = 0; i < g.GetGroupCount(); ++i)
        got << g.GetGroupName(i) + QLatin1Char('=') + g.GetGroupFolder(i);
    QCOMPARE(got, groups);
}

// Saving writes exactly the groups held; an empty list is written as such (the groups a user
// deleted do not come back), and a missing file loads as no groups.
void TestCollection::groupsSaveRoundTrip() {
    TempDir dir;
    const QString file = dir("fileclt_group.qcg");
    CFileCltGroup g;
    QVERIFY(!g.LoadGroups(file));
    g.AddGroup(QStringLiteral("사진"), QStringLiteral("/photos/"));
    g.AddGroup(QStringLiteral("문서"), QStringLiteral("/docs"));
    QVERIFY(g.SaveGroups(file));
    CFileCltGroup back;
    QVERIFY(back.LoadGroups(file));
    QCOMPARE(back.GetGroupCount(), 2);
    QCOMPARE(back.GetGroupFolder(0), QStringLiteral("/photos"));
    QCOMPARE(back.GetGroupName(1), QStringLiteral("문서"));
    CFileCltGroup none;
    QVERIFY(none.SaveGroups(file));
    // "back" still holds two groups at this point. LoadGroups replaces them, where the item list's
    // Load would have added to them.
    QVERIFY(back.LoadGroups(file));
    QCOMPARE(back.GetGroupCount(), 0);
}

// A FIFO in place of either file is not waited on and never replaced; a group folder the file
// cannot hold fails the save instead of vanishing from it.
void TestCollection::filesThatAreNotFilesAreLeftAlone() {
    ::alarm(60); // an open that waits for a writer would hang the test: end it instead
    TempDir dir;
    const QString items = dir("fileclt.qc"), groups = dir("fileclt_group.qcg");
    for (const QString& f : {items, groups})
        QCOMPARE(::mkfifo(PathCodec::Encode(f).constData(), 0600), 0);
    // Loading from the FIFO and saving to it are both refused. The item added in between gives
    // Save something to write.
    CFileCltManager m;
    QVERIFY(!m.Load(items));
    m.Add(QStringLiteral("/a"));
    QVERIFY(!m.Save(items));
    CFileCltGroup g;
    QVERIFY(!g.LoadGroups(groups));
    g.AddGroup(QStringLiteral("사진"), QStringLiteral("/photos"));
    QVERIFY(!g.SaveGroups(groups));
    for (const QString& f : {items, groups})
        QVERIFY(S_ISFIFO(fs::LStat(f)->mode));
    ::alarm(0);

    // The same group list now saves to an ordinary path, which shows that the FIFO was the reason
    // for the refusal above.
    const QString file = dir("other.qcg");
    QVERIFY(g.SaveGroups(file));
    const QByteArray before = testutil::Read(file);
    // A line feed would split the entry: "줄=/two" on one line and "lines" on the next. AddGroup
    // takes such a folder, and SaveGroups is where it is turned down.
    g.AddGroup(QStringLiteral("줄"), QStringLiteral("/two\nlines"));
    QVERIFY(!g.SaveGroups(file));
    // A refused save leaves the earlier file byte for byte, so the groups already stored are not
    // lost.
    QCOMPARE(testutil::Read(file), before);
}

void TestCollection::groupOfItem_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("relative");
    QTest::newRow("directly in") << "/photos/a.jpg" << 0 << "a.jpg";
    // A group covers just the files directly in its folder. The root group does not catch this one
    // either.
    QTest::newRow("nested") << "/photos/2004/a.jpg" << -1 << "";
    QTest::newRow("case differs") << "/Photos/a.jpg" << -1 << "";
    // "/photos2/a.jpg" begins with "/photos", so a plain comparison of the beginnings would
    // wrongly match.
    QTest::newRow("prefix is not the folder") << "/photos2/a.jpg" << -1 << "";
    // Groups 1 and 2 both mean "/docs", the first of them added with a trailing slash; the lower
    // index is the answer.
    QTest::newRow("first group wins") << "/docs/r.txt" << 1 << "r.txt";
    QTest::newRow("root group") << "/a" << 3 << "a";
    QTest::newRow("the root itself") << "/" << -1 << "";
}

void TestCollection::groupOfItem() {
    QFETCH(QString, item);
    QFETCH(int, group);
    QFETCH(QString, relative);
    CFileCltGroup g;
    g.AddGroup(QStringLiteral("사진"), QStringLiteral("/photos"));
    g.AddGroup(QStringLiteral("문서"), QStringLiteral("/docs/"));
    g.AddGroup(QStringLiteral("문서2"), QStringLiteral("/docs"));
    g.AddGroup(QStringLiteral("루트"), QStringLiteral("/"));
    QString rel;
    QCOMPARE(g.GroupOf(item, &rel), group);
    // Rows that expect -1 leave the relative name unchecked; their empty string is a filler.
    if (group >= 0)
        QCOMPARE(rel, relative);
}

void TestCollection::groupNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << QStringLiteral("여행 사진") << true;
    QTest::newRow("empty") << "" << false;
    // A group is stored as a "name=folder" line, so a name that would change how the line is read
    // is refused. A bracket further in, as in "a[1]", does no harm.
    QTest::newRow("equals sign") << "a=b" << false;
    QTest::newRow("line feed") << "a\nb" << false;
    QTest::newRow("header") << "[x" << false;
    QTest::newRow("comment") << ";x" << false;
    QTest::newRow("hash") << "#x" << false;
    QTest::newRow("same name, other case") << "PICS" << false;
    QTest::newRow("bracket inside") << "a[1]" << true;
}

void TestCollection::groupNames() {
    QFETCH(QString, name);
    QFETCH(bool, ok);
    CFileCltGroup g;
    g.AddGroup(QStringLiteral("pics"), QStringLiteral("/p"));
    // NameProblem returns a message, and an empty one means that the name can be used.
    QCOMPARE(g.NameProblem(name).isEmpty(), ok);
    // The second argument is the index of the group being edited, which is left out of the search
    // for equal names.
    QVERIFY(g.NameProblem(QStringLiteral("Pics"), 0).isEmpty()); // its own name while edited
}

// No display is needed, since this main makes a QCoreApplication and the tests open no window.
QTEST_GUILESS_MAIN(TestCollection)
#include "tst_collection.moc"
