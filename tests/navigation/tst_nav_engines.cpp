// The navigation engines without a window: "link.qvl" (golden bytes, round trips, damaged files,
// the 100-item cap, hot keys), the drive texts and usage from a fake volume, the path bar's
// components, and what Enter in the address bar does with a typed text.
#include "navigation/AddressInput.h"
#include "navigation/DriveTexts.h"
#include "navigation/LinkItems.h"
#include "navigation/PathComponents.h"
#include "platform/AppPaths.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "platform/namespace/NsFolder.h"
#include "settings/CIniFile.h"
#include "settings/COption.h"
#include "util/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using ns::ItemIdList;

namespace {

using testutil::ReadAll;

// Encodes text as a UTF-16 file with the byte-order mark FF FE: "a" becomes FF FE 61 00. The units
// are copied in the machine's own order, which matches the mark on a little-endian machine. The
// length is passed in bytes because the data holds zero bytes.
QByteArray U16(const QString& text) {
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return out;
}

// A hot key of -1 means none; 0 is a real digit, as linkCapAndHotKeys shows.
LinkItem Item(const QString& name, const QString& path, int hotKey = -1) {
    LinkItem i;
    i.name = name;
    i.path = path;
    i.hotKey = hotKey;
    return i;
}

// The items of the golden file "link.qvl".
QList<LinkItem> GoldenItems() {
    // One item carries the optional values and the other two leave them out, so the golden bytes
    // fix both forms. The third path is a tree path, not a file-system one.
    LinkItem editor = Item("편집기", "/usr/bin/editor", 3);
    editor.iconFile = "/usr/share/icons/ed.png";
    editor.iconIndex = 0;
    editor.parameter = "--new-window";
    editor.startup = "/tmp";
    editor.showCmd = 2;
    return {Item("문서", "/home/사용자/문서 함"), editor, Item("내 컴퓨터", "바탕 화면\\내 컴퓨터")};
}

// Builds a volume by hand, so drive tests depend neither on the machine's mounts nor on its free
// space.
vol::Volume Vol(int slot, const QString& mp, const QString& label = {}, vol::DriveType type = vol::Fixed,
                const QString& source = {}) {
    vol::Volume v;
    v.slot = slot;
    v.mountPoint = mp;
    v.label = label;
    v.type = type;
    v.source = source;
    return v;
}

} // namespace

// Each engine is called directly with made-up input: link files are written to the temporary
// folder and read back, and the drive and address engines are handed volumes built by Vol(). The
// _data methods fill the tables for the method of the same name, which runs once per row.
class TestNavEngines : public QObject {
    Q_OBJECT
private slots:
    void linkFileGolden();
    void linkFileReading_data();
    void linkFileReading();
    void linkFileDamagedIsKept();
    void linkValuesThatCannotStandOnOneLine_data();
    void linkValuesThatCannotStandOnOneLine();
    void linkCapAndHotKeys();
    void linkPathForms();
    void quickLaunchReadsTheDesktopFolder();
    void sizeTexts_data();
    void sizeTexts();
    void statusFromAFakeVolume_data();
    void statusFromAFakeVolume();
    void legendLines();
    void pathBarComponents();
    void typedAddresses_data();
    void typedAddresses();
    void networkShares();

private:
    // Shared by all the tests, which keep apart by using different file and folder names in it.
    QTemporaryDir m_tmp;
};

void TestNavEngines::linkFileGolden() {
    const QByteArray golden = ReadAll(QStringLiteral(ORVANE_TEST_DATA "/navigation/link.qvl"));
    // Stops early if the golden file is missing or empty, before the comparisons below give a less
    // clear failure.
    QVERIFY(!golden.isEmpty());
    QList<LinkItem> read;
    QVERIFY(links::Load(QStringLiteral(ORVANE_TEST_DATA "/navigation/link.qvl"), read));
    QCOMPARE(read, GoldenItems());
    // Equality of bytes, not just of items: key order, line ends and encoding are fixed too. Any
    // change to the written format fails here.
    QCOMPARE(links::Serialize(GoldenItems()), golden);
    const QString path = m_tmp.filePath("golden.qvl");
    QVERIFY(links::Save(path, GoldenItems()));
    QCOMPARE(ReadAll(path), golden);
}

void TestNavEngines::linkFileReading_data() {
    QTest::addColumn<QString>("text");
    // This list and the three after it run in parallel, one entry per item that should be read. -1
    // marks a hot key or icon index that is not set, and 0 is the ShowCmd of an item without one.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("hotKeys");
    QTest::addColumn<QList<int>>("showCmds");
    QTest::addColumn<QList<int>>("indexes");
    QTest::newRow("hot key on the second only")
        << "[Link01]\r\nName=a\r\nPath=/a\r\n[Link02]\r\nName=b\r\nPath=/b\r\nHotKey=3\r\n"
        << QStringList{"a", "b"} << QList<int>{-1, 3} << QList<int>{0, 0} << QList<int>{-1, -1};
    // ShowCmd 5 and -1 both fall back to 0. Index=4 counts only beside an Icon line, so the first
    // item gets -1 and the second 4.
    QTest::newRow("ShowCmd out of range, Index without Icon")
        << "[Link01]\r\nName=a\r\nPath=/a\r\nShowCmd=5\r\nIndex=4\r\n[Link02]\r\nName=b\r\nPath=/"
           "b\r\nShowCmd=-1\r\n"
           "Icon=/i.png\r\nIndex=4\r\n"
        << QStringList{"a", "b"} << QList<int>{-1, -1} << QList<int>{0, 0} << QList<int>{-1, 4};
    // [Other] is passed over and Link02 is dropped for want of a path, yet reading goes on past
    // that gap. Items come out by number: Link01 before Link03, although the file has them the
    // other way round.
    QTest::newRow("gaps and foreign sections")
        << "[Other]\r\nName=x\r\nPath=/x\r\n[Link03]\r\nName=c\r\nPath=/c\r\n[Link01]\r\nName=a\r\nPath=/"
           "a\r\n"
           "[Link02]\r\nName=nopath\r\n"
        << QStringList{"a", "c"} << QList<int>{-1, -1} << QList<int>{0, 0} << QList<int>{-1, -1};
    // A hot key must be a single digit; 12 is read as none and the item itself is kept.
    QTest::newRow("hot key beyond the digits")
        << "[Link01]\r\nName=a\r\nPath=/a\r\nHotKey=12\r\n"
        << QStringList{"a"} << QList<int>{-1} << QList<int>{0} << QList<int>{-1};
}

void TestNavEngines::linkFileReading() {
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, hotKeys);
    QFETCH(QList<int>, showCmds);
    QFETCH(QList<int>, indexes);
    const QString path = m_tmp.filePath("read.qvl");
    QVERIFY(testutil::Write(path, U16(text)));
    QList<LinkItem> items;
    QVERIFY(links::Load(path, items));
    QStringList got;
    QList<int> keys, shows, idx;
    // Spreads the items over one list per field, so that a failure names the field that differs.
    for (const LinkItem& i : items) {
        got << i.name;
        keys << i.hotKey;
        shows << i.showCmd;
        idx << i.iconIndex;
    }
    QCOMPARE(got, names);
    QCOMPARE(keys, hotKeys);
    QCOMPARE(shows, showCmds);
    QCOMPARE(idx, indexes);
    // Written back: no HotKey, ShowCmd or Index line where none is set, and the same items.
    QVERIFY(links::Save(path, items));
    QList<LinkItem> again;
    QVERIFY(links::Load(path, again));
    QCOMPARE(again, items);
    CIniFile ini(path);
    ini.Load();
    // FindKey gives -1 for a key that is not there; the HotKey line must exist exactly when the
    // item has a hot key.
    QCOMPARE(ini.FindKey(ini.FindSection("Link01"), "HotKey") >= 0, items[0].hotKey >= 0);
    QCOMPARE(ini.FindKey(ini.FindSection("Link01"), "ShowCmd"), -1);
}

// A file a user saved as UTF-8 (no byte-order mark) is not overwritten without a copy: the option
// object keeps it as "link.qvl.bak" and writes the built-in list.
void TestNavEngines::linkFileDamagedIsKept() {
    // An option object of its own, so that the file loaded and replaced below is the one its
    // LinksPath() names.
    COption opt;
    const QByteArray bytes("[Link01]\r\nName=mine\r\nPath=/home\r\n");
    QVERIFY(testutil::Write(opt.LinksPath(), bytes));
    QList<LinkItem> items;
    // Load reports failure instead of an empty list, and so a damaged file can be told from one
    // without links.
    QVERIFY(!links::Load(opt.LinksPath(), items));
    opt.LoadAll();
    // The copy must match byte for byte: the user's one link ("mine") is in neither the new list
    // nor the new file.
    QCOMPARE(ReadAll(opt.LinksPath() + ".bak"), bytes);
    QCOMPARE(opt.Links(), links::Defaults());
    QList<LinkItem> written;
    QVERIFY(links::Load(opt.LinksPath(), written));
    QCOMPARE(written, links::Defaults());
}

// Every path the item dialog accepts comes back from the file as it was: names are bytes, and a
// value that cannot stand on one line (or reads like the encoded form) is encoded once, from its
// own bytes. The same holds for the icon file and the start folder. A name or parameter is kept on
// one line by the dialog itself (links::OneLine), and comes back in that form.
void TestNavEngines::linkValuesThatCannotStandOnOneLine_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("line break") << "/tmp/a\nb";
    QTest::newRow("line break and Hangul") << "/tmp/새\n폴더";
    // E9 alone is not valid UTF-8. PathCodec::Decode carries such a byte in a QString so that it
    // can be turned back, and here it meets a line break that needs encoding as well.
    QTest::newRow("line break and a byte not UTF-8") << PathCodec::Decode(QByteArray("/tmp/caf\xE9\r\nx"));
    QTest::newRow("not UTF-8") << PathCodec::Decode(QByteArray("/tmp/caf\xE9"));
    QTest::newRow("backslash") << "/tmp/a\\b";
    QTest::newRow("typed file URL") << "file:///home/사용자";
    // Already looks like an encoded value, so it must be told apart on reading and come back as
    // this text, not as /home/사용자.
    QTest::newRow("typed file URL with escapes") << "file:///tmp/a%20b";
    QTest::newRow("relative with a line break") << "a\nb/c";
    // The percent signs belong to the name: reading "%25" as an escape would give "/tmp/100% %1
    // %2".
    QTest::newRow("percent and digits") << "/tmp/100%25 %1 %2";
    // The line break forces encoding, and then the name's own percent signs need it too. Otherwise
    // "%41" would come back as "A" and "%2F" as "/".
    QTest::newRow("percent and a line break") << "/tmp/%41\n%2F";
}

void TestNavEngines::linkValuesThatCannotStandOnOneLine() {
    QFETCH(QString, value);
    // The one value goes into the path, the icon file and the start folder, so each row tests all
    // three fields. OneLine turns a line break into a space, with "\r\n" counting as one break.
    LinkItem item = Item(links::OneLine("two\nlines\r\nhere"), value);
    item.iconFile = value;
    item.iconIndex = 2;
    item.startup = value;
    item.parameter = links::OneLine("--a\n--b");
    const QString path = m_tmp.filePath("lines.qvl");
    // The second item shows that nothing of the first spilled over into the next section.
    QVERIFY(links::Save(path, {item, Item("next", "/tmp")}));
    QList<LinkItem> back;
    QVERIFY(links::Load(path, back));
    QCOMPARE(back.size(), 2);
    QCOMPARE(back[0], item);
    QCOMPARE(back[0].name, QString("two lines here"));
    QCOMPARE(back[1].path, QString("/tmp"));
}

void TestNavEngines::linkCapAndHotKeys() {
    QString text;
    // Numbers are padded to two digits, giving Link01 and Link99 but also Link100 to Link120. The
    // names are not padded: n1, n100.
    for (int n = 1; n <= 120; ++n)
        text += QStringLiteral("[Link%1]\r\nName=n%2\r\nPath=/p%2\r\n").arg(n, 2, 10, QChar('0')).arg(n);
    const QString path = m_tmp.filePath("many.qvl");
    QVERIFY(testutil::Write(path, U16(text)));
    QList<LinkItem> items;
    QVERIFY(links::Load(path, items));
    // The first hundred sections are taken in order and the other twenty ignored, so the last item
    // is n100.
    QCOMPARE(items.size(), links::kMaxItems);
    QCOMPARE(items.last().name, QString("n100"));
    // Saving never writes more than the cap either.
    items.append(Item("extra", "/extra"));
    // The list in memory now holds one item more than the cap, and the section count below shows
    // that the extra one is not written.
    QVERIFY(links::Save(path, items));
    CIniFile ini(path);
    ini.Load();
    QCOMPARE(ini.GetSectionCount(), links::kMaxItems);

    // Two items with Ctrl+1: the first one.
    const QList<LinkItem> keyed = {Item("a", "/a"), Item("b", "/b", 1), Item("c", "/c", 1),
                                   Item("d", "/d", 0)};
    // "b" and "c" both have 1 and the lower index wins. Digit 0 finds "d", while "a" with its -1
    // is not matched, and a digit nobody uses gives -1.
    QCOMPARE(links::FindHotKey(keyed, 1), 1);
    QCOMPARE(links::FindHotKey(keyed, 0), 3);
    QCOMPARE(links::FindHotKey(keyed, 5), -1);
}

void TestNavEngines::linkPathForms() {
    // A file-system folder asks whether to keep its path or its tree path (one that leads back to
    // it) unless "Link Real Path" is on; the virtual folders are stored by their tree path; 내 문서
    // asks too.
    const auto fsChoice = links::ChoosePath(ItemIdList::FromPath("/usr/share"), false);
    // The choice carries the stored path, the tree path offered instead, and whether the user has
    // to be asked.
    QCOMPARE(fsChoice.stored, QString("/usr/share"));
    QVERIFY(fsChoice.ask);
    QVERIFY(fsChoice.virtualForm.startsWith("바탕 화면\\내 컴퓨터\\"));
    QVERIFY(fsChoice.virtualForm.endsWith("\\usr\\share"));
    // The tree form is worth offering only if it leads back to the same folder.
    QCOMPARE(links::Resolve(fsChoice.virtualForm), std::optional(ItemIdList::FromPath("/usr/share")));
    QVERIFY(!links::ChoosePath(ItemIdList::FromPath("/usr/share"), true).ask);
    // A name with a backslash cannot stand in a tree path: the path is kept without a question.
    QVERIFY(!links::ChoosePath(ItemIdList::FromPath("/usr/a\\b"), false).ask);
    // Computer has no path in the file system, so the tree path is stored and there is nothing to
    // ask.
    const auto computer = links::ChoosePath(ItemIdList::Virtual(ns::Root::Computer), false);
    QCOMPARE(computer.stored, QString("바탕 화면\\내 컴퓨터"));
    QVERIFY(!computer.ask);
    // Documents has both forms: a real folder behind it and a place in the tree. The real one is
    // the default, and the option for real paths settles it without a question.
    const auto docs = links::ChoosePath(ItemIdList::Virtual(ns::Root::Documents), false);
    QVERIFY(docs.ask);
    QCOMPARE(docs.stored, ns::DocumentsPath());
    QCOMPARE(docs.virtualForm, QString("바탕 화면\\내 문서"));
    QVERIFY(!links::ChoosePath(ItemIdList::Virtual(ns::Root::Documents), true).ask);
    QCOMPARE(
        links::AskRealPathText("/a", "바탕 화면\\내 문서"),
        QString("실제 경로로 설정하시겠습니까?\n\n실제 경로: '/a'\n가상 트리 경로: '바탕 화면 › 내 문서'"));
    // Stored paths as the window shows them: never a "\" between names, which Korean fonts draw as
    // "₩"; a name's own "\" in a real path stays.
    QCOMPARE(links::ShownPath("바탕 화면\\내 컴퓨터"), QString("바탕 화면 › 내 컴퓨터"));
    // From the "/" component onwards the names are joined as a real path, so "\\/\\home\\me" is
    // shown as /home/me after the last " › ".
    QCOMPARE(links::ShownPath("바탕 화면\\내 컴퓨터\\/\\home\\me"),
             QString("바탕 화면 › 내 컴퓨터 › /home/me"));
    QCOMPARE(links::ShownPath("바탕 화면"), QString("바탕 화면"));
    // This text is a real path, not a tree path, so its backslash is part of a name and is left
    // alone.
    QCOMPARE(links::ShownPath("/x/a\\b"), QString("/x/a\\b"));
    // A byte that is not UTF-8 is shown as a visible escape. This form is for display; the stored
    // path keeps the byte.
    QCOMPARE(links::ShownPath(PathCodec::Decode("/caf\xE9")), QString("/caf\\xE9"));

    // Resolving: each form back to its item, tree paths without regard to case.
    QCOMPARE(links::Resolve("바탕 화면\\내 컴퓨터"), std::optional(ItemIdList::Virtual(ns::Root::Computer)));
    QCOMPARE(links::Resolve("바탕 화면"), std::optional(ItemIdList::Desktop()));
    QCOMPARE(links::Resolve(ns::kTrashGuid), std::optional(ItemIdList::Virtual(ns::Root::Trash)));
    QCOMPARE(links::Resolve("/x/y"), std::optional(ItemIdList::FromPath("/x/y")));
    // The desktop is found but has no such child, which gives no item rather than the nearest
    // parent. The next text starts neither at the desktop nor at "/", with the same result.
    QCOMPARE(links::Resolve("바탕 화면\\없는 것"), std::nullopt);
    QCOMPARE(links::Resolve("elsewhere\\x"), std::nullopt);
}

void TestNavEngines::quickLaunchReadsTheDesktopFolder() {
    const QString desk = m_tmp.filePath("Desktop");
    QVERIFY(QDir().mkpath(desk + "/folder"));
    // MakeSymlink returns 0 on success. The resulting item carries the link's target, /usr/bin,
    // not the path of the link.
    QCOMPARE(fs::MakeSymlink("/usr/bin", fs::Join(desk, "bin link")), 0);
    // The Korean name is preferred to the plain one, and the "%F" placeholder is cut from the
    // command.
    QVERIFY(testutil::Write(
        desk + "/app.desktop",
        "[Desktop Entry]\nType=Application\nName=My App\nName[ko]=내 앱\nExec=/usr/bin/myapp %F\n"));
    // For an entry of type Link the URL takes the place of a path.
    QVERIFY(testutil::Write(desk + "/site.desktop",
                            "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org/\n"));
    const QList<LinkItem> items = links::QuickLaunchItems(desk);
    QStringList got;
    for (const LinkItem& i : items)
        got << i.name + "=" + i.path;
    // The order follows the file names (app, bin link, folder, site), not the displayed ones.
    QCOMPARE(got, (QStringList{"내 앱=/usr/bin/myapp", "bin link=/usr/bin", "folder=" + desk + "/folder",
                               "Site=https://example.org/"}));
}

void TestNavEngines::sizeTexts_data() {
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("exact");
    // Zero is a case of its own: no decimals in the status text, unlike the "5.00" of the next
    // row.
    QTest::newRow("0") << quint64(0) << "0 바이트"
                       << "0 바이트"
                       << "0 바이트";
    QTest::newRow("5") << quint64(5) << "5.00 바이트"
                       << "5 바이트"
                       << "5 바이트";
    QTest::newRow("999") << quint64(999) << "999 바이트"
                         << "999 바이트"
                         << "999 바이트";
    // The unit changes at 1000 although it is divided by 1024. 1000 / 1024 is 0.976, and digits
    // are cut off rather than rounded, hence 0.97 and not 0.98.
    QTest::newRow("1000") << quint64(1000) << "0.97 KB"
                          << "0.97 KB"
                          << "1,000 바이트";
    QTest::newRow("1023") << quint64(1023) << "0.99 KB"
                          << "0.99 KB"
                          << "1,023 바이트";
    // 123456 / 1024 is 120.5625. The status text keeps three digits in all (120) and the short
    // text two decimals (120.56), while the exact text counts bytes.
    QTest::newRow("123,456") << quint64(123456) << "120 KB"
                             << "120.56 KB"
                             << "123,456 바이트";
    QTest::newRow("4 GiB") << (quint64(4) << 30) << "4.00 GB"
                           << "4.00 GB"
                           << "4,294,967,296 바이트";
    QTest::newRow("5,368,709,120") << quint64(5368709120) << "5.00 GB"
                                   << "5.00 GB"
                                   << "5,368,709,120 바이트";
    QTest::newRow("999 GB") << quint64(999) * (quint64(1) << 30) << "999 GB"
                            << "999.00 GB"
                            << "1,072,668,082,176 바이트";
    QTest::newRow("1 TiB") << (quint64(1) << 40) << "1.00 TB"
                           << "1.00 TB"
                           << "1,099,511,627,776 바이트";
    // 101 times 2^39 is 50.5 times 2^40: with two digits before the point the status text has room
    // for one decimal.
    QTest::newRow("50.5 TiB") << (quint64(101) << 39) << "50.5 TB"
                              << "50.50 TB"
                              << "55,525,337,202,688 바이트";
    QTest::newRow("2 PiB") << (quint64(2) << 50) << "2.00 PB"
                           << "2.00 PB"
                           << "2,251,799,813,685,248 바이트";
    // The largest value there is. PB is the last unit, so the number grows to five digits with a
    // thousands separator, and cutting off keeps it below 16,384.
    QTest::newRow("2^64-1") << ~quint64(0) << "16,383 PB"
                            << "16,383.99 PB"
                            << "18,446,744,073,709,551,615 바이트";
}

void TestNavEngines::sizeTexts() {
    QFETCH(quint64, bytes);
    QFETCH(QString, status);
    QFETCH(QString, shortText);
    QFETCH(QString, exact);
    QCOMPARE(drivetext::StatusSize(bytes), status);
    QCOMPARE(drivetext::ShortSize(bytes), shortText);
    QCOMPARE(drivetext::ExactSize(bytes), exact);
}

void TestNavEngines::statusFromAFakeVolume_data() {
    QTest::addColumn<quint64>("total");
    QTest::addColumn<quint64>("free");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("percent");
    const quint64 gib = quint64(1) << 30;
    // A total of 0 gives 0 percent instead of a division by zero.
    QTest::newRow("empty volume (total 0)") << quint64(0) << quint64(0) << "데이터 (/data) 0 바이트" << 0;
    // 25 of 1024 GiB are used, which is 2.4 percent and shows as 2.
    QTest::newRow("999 GB free of 1 TB") << (quint64(1) << 40) << 999 * gib << "데이터 (/data) 999 GB" << 2;
    // 2047 of 2048 parts are used, or 99.95 percent. The result is cut to 99, so a volume with
    // space left is not shown as full.
    QTest::newRow("1 TB free of 2 PB")
        << (quint64(2) << 50) << (quint64(1) << 40) << "데이터 (/data) 1.00 TB" << 99;
    QTest::newRow("3 GiB used of 4 GiB") << 4 * gib << gib << "데이터 (/data) 1.00 GB" << 75;
    // Free space above the total gives 0 percent; subtracting these unsigned values without a
    // check would wrap round to a huge number.
    QTest::newRow("free above total") << gib << 2 * gib << "데이터 (/data) 2.00 GB" << 0;
}

void TestNavEngines::statusFromAFakeVolume() {
    QFETCH(quint64, total);
    QFETCH(quint64, free);
    QFETCH(QString, text);
    QFETCH(int, percent);
    const vol::Volume v = Vol(3, "/data", "데이터");
    // The third member says that the sizes are known. It makes the difference between "0 바이트" in
    // the first row and no size at all for the default Space below.
    const drivetext::DriveStatus s = drivetext::StatusFor(&v, vol::Space{total, free, true});
    QCOMPARE(s.text, text);
    QCOMPARE(s.percent, percent);
    QCOMPARE(s.slot, 3);
    QCOMPARE(s.mountPoint, QString("/data"));
    // Space not known (a network volume not answered yet): the name alone and an empty bar.
    const drivetext::DriveStatus unknown = drivetext::StatusFor(&v, vol::Space{});
    QCOMPARE(unknown.text, QString("데이터 (/data)"));
    QCOMPARE(unknown.percent, 0);
    // With no volume the status has slot -1, as 0 is the slot of a real drive.
    QCOMPARE(drivetext::StatusFor(nullptr, {}).slot, -1);
    // The flag places a file-system path under Network instead of Computer. Virtual folders answer
    // with their own root.
    QCOMPARE(drivetext::TopLevelOf(ItemIdList::FromPath("/data/x"), false), ns::Root::Computer);
    QCOMPARE(drivetext::TopLevelOf(ItemIdList::FromPath("/net/x"), true), ns::Root::Network);
    QCOMPARE(drivetext::TopLevelOf(ItemIdList::Virtual(ns::Root::Trash), false), ns::Root::Trash);
    QCOMPARE(drivetext::TopLevelOf(ItemIdList::Desktop(), false), ns::Root::Desktop);
}

void TestNavEngines::legendLines() {
    const quint64 gib = quint64(1) << 30;
    QCOMPARE(drivetext::LegendLine("총 용량", 4 * gib), QString("총 용량: 4.00 GB"));
    QCOMPARE(drivetext::LegendLine("사용 공간", 3 * (quint64(1) << 20)), QString("사용 공간: 3.00 MB"));
    // Legend lines start at KB: 512 bytes become 0.50 KB, where ShortSize stays with bytes up to
    // 999.
    QCOMPARE(drivetext::LegendLine("여유 공간", 512), QString("여유 공간: 0.50 KB"));
    QCOMPARE(drivetext::UsagePercent(4 * gib, gib), 75);
}

// The path bar's components: "/" alone, a deep path, a name that is not UTF-8 (shown escaped,
// opened byte for byte), and the virtual form where a name holding "\" still opens its own
// folder.
void TestNavEngines::pathBarComponents() {
    // Writes each component as "shown text=target", which checks its offset, its length and the
    // folder it opens in one string.
    auto targets = [](const pathbar::Layout& l) {
        QStringList out;
        for (const auto& c : l.components)
            out << l.text.mid(c.offset, c.length) + "=" + c.target.ParsingName();
        return out;
    };
    const pathbar::Layout root = pathbar::Build(ItemIdList::FromPath("/"), true);
    QCOMPARE(root.text, QString("/"));
    QCOMPARE(targets(root), QStringList{"/=/"});

    const pathbar::Layout deep = pathbar::Build(ItemIdList::FromPath("/a/b/c/d"), true);
    QCOMPARE(deep.text, QString("/a/b/c/d"));
    QCOMPARE(targets(deep), (QStringList{"/=/", "a=/a", "b=/a/b", "c=/a/b/c", "d=/a/b/c/d"}));
    bool onSeparator = false;
    // In "/a/b/c/d" position 3 is "b" and position 4 the slash after it. A separator belongs to
    // the component on its left, here index 2 after "/" and "a", and the flag tells the two cases
    // apart.
    QCOMPARE(pathbar::ComponentAt(deep, 4, &onSeparator), 2); // the "/" after "b"
    QVERIFY(onSeparator);
    QCOMPARE(pathbar::ComponentAt(deep, 3, &onSeparator), 2);
    QVERIFY(!onSeparator);
    // A position past the end of the text gives -1. The flag argument can be left out.
    QCOMPARE(pathbar::ComponentAt(deep, 99), -1);

    const QString bytes = PathCodec::Decode(QByteArray("/tmp/caf\xE9"));
    const pathbar::Layout odd = pathbar::Build(ItemIdList::FromPath(bytes), true);
    // The shown text is longer than the real name, so a target must not be rebuilt from it; the
    // component keeps the path itself.
    QCOMPARE(odd.text, QString("/tmp/caf\\xE9"));
    QCOMPARE(odd.components.back().target.path(), bytes);

    const pathbar::Layout virt = pathbar::Build(ItemIdList::FromPath("/x/a\\b/c"), false);
    QCOMPARE(virt.text, QString("바탕 화면 › 내 컴퓨터 › /x/a\\b/c"));
    // The desktop's name fills positions 0 to 4 and " › " positions 5 to 7, so 6 is on the
    // separator.
    QCOMPARE(pathbar::ComponentAt(virt, 6, &onSeparator), 0); // inside " › " after the desktop
    QVERIFY(onSeparator);
    // Index 4 follows the desktop, the computer, "/" and "x". The backslash in the name does not
    // split it into two components.
    QCOMPARE(targets(virt).at(4), QString("a\\b=/x/a\\b"));
    QCOMPARE(virt.components.front().target, ItemIdList::Desktop());
    // A virtual folder has no real path to show, so even in real path mode it appears by name, as
    // one component without parents.
    const pathbar::Layout computer = pathbar::Build(ItemIdList::Virtual(ns::Root::Computer), true);
    QCOMPARE(targets(computer), QStringList{"내 컴퓨터=" + QString(ns::kComputerGuid)});
}

void TestNavEngines::typedAddresses_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("site");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("expected"); // folder parsing name, item path, url or message
    const QString base = m_tmp.filePath("addr");
    // The rows below name these folders and the file, and typedAddresses uses "addr" as the
    // current folder for relative texts.
    QDir().mkpath(base + "/Sub/deep");
    QDir().mkpath(base + "/-rf x");
    testutil::Write(base + "/file.txt", "x");
    const QString home = QDir::homePath();
    using address::Action;
    QTest::newRow("absolute") << base + "/Sub" << false << int(Action::Navigate) << base + "/Sub";
    QTest::newRow("backslash alone") << "\\" << false << int(Action::Navigate) << "/";
    QTest::newRow("home") << "~" << false << int(Action::Navigate) << home;
    QTest::newRow("relative name") << "Sub" << false << int(Action::Navigate) << base + "/Sub";
    // The lookup ignores case, and the result has the names as they are on disk, not as typed.
    QTest::newRow("relative name in other case")
        << "sub/DEEP" << false << int(Action::Navigate) << base + "/Sub/deep";
    QTest::newRow("a name like an option") << "-rf x" << false << int(Action::Navigate) << base + "/-rf x";
    // A file is not a folder to go to: it gives OpenItem with its full path.
    QTest::newRow("a file") << "file.txt" << false << int(Action::OpenItem) << base + "/file.txt";
    QTest::newRow("typed backslashes")
        << base + "\\Sub\\deep" << false << int(Action::Navigate) << base + "/Sub/deep";
    QTest::newRow("virtual folder") << "내 컴퓨터" << false << int(Action::Navigate) << ns::kComputerGuid;
    QTest::newRow("tree path") << "바탕 화면\\휴지통" << false << int(Action::Navigate) << ns::kTrashGuid;
    QTest::newRow("missing") << base + "/nothing" << false << int(Action::Message)
                             << "'" + base +
                                    "/nothing'을(를) 찾을 수 없습니다. 경로가 올바른지 확인하십시오.";
    // With web addresses allowed a text is still not sent to the browser just because no file
    // matches: this one ends in the not-found message.
    QTest::newRow("a command, site on: no URL, not run")
        << "rm -rf ~" << true << int(Action::Message) << address::NotFoundText("rm -rf ~");
    QTest::newRow("a host, site on") << "example.org" << true << int(Action::OpenUrl) << "http://example.org";
    QTest::newRow("web address, site on")
        << "https://example.org/a b" << true << int(Action::OpenUrl) << "https://example.org/a%20b";
    // A valid IP address after the two backslashes gets a message of its own. 256 is too large for
    // a part of an address, so the next row gets the ordinary not-found text.
    QTest::newRow("ip") << "\\\\192.168.0.1" << false << int(Action::Message) << address::IpText();
    QTest::newRow("not an ip") << "\\\\192.168.0.256" << false << int(Action::Message)
                               << address::NotFoundText("\\\\192.168.0.256");
    // Leads to the volume in slot 1, which typedAddresses mounts at "data". No volume there
    // answers to "q:".
    QTest::newRow("drive letter") << "d:" << false << int(Action::Navigate) << m_tmp.filePath("data");
    QTest::newRow("drive letter of no drive")
        << "q:" << false << int(Action::Message) << address::NotFoundText("q:");
}

void TestNavEngines::typedAddresses() {
    QFETCH(QString, typed);
    QFETCH(bool, site);
    QFETCH(int, action);
    QFETCH(QString, expected);
    address::Context c;
    c.current = ItemIdList::FromPath(m_tmp.filePath("addr"));
    c.site = site;
    QDir().mkpath(m_tmp.filePath("data"));
    // These two are the drives the engine sees; the real mounts of the machine play no part.
    c.volumes = {Vol(0, "/"), Vol(1, m_tmp.filePath("data"))};
    const address::Outcome o = address::Resolve(typed, c);
    QCOMPARE(int(o.action), action);
    switch (o.action) {
    case address::Action::Navigate:
        // ParsingName covers both kinds of folder in the rows: a path for a real one and the
        // identifier for a virtual one.
        QCOMPARE(o.folder.ParsingName(), expected);
        break;
    case address::Action::OpenItem:
        QCOMPARE(o.path, expected);
        break;
    case address::Action::OpenUrl:
        QCOMPARE(o.url, expected);
        break;
    case address::Action::Message:
        QCOMPARE(o.message, expected);
        break;
    // An action other than these four has nothing to compare with "expected", so it fails instead
    // of passing unchecked.
    default:
        QFAIL("nothing done");
    }
}

// A share typed by its network name opens where it is mounted (the source field of the mount).
void TestNavEngines::networkShares() {
    const QString mp = m_tmp.filePath("share");
    QDir().mkpath(mp + "/docs");
    address::Context c;
    c.current = ItemIdList::FromPath("/");
    c.volumes = {Vol(0, "/"), Vol(1, mp, {}, vol::Network, "//srv/Public")};
    // The same share with backslashes, with slashes and as an smb address. Host and share name
    // match the mount's source "//srv/Public" in any case, and the rest, "docs", is added to the
    // mount point.
    for (const QString& typed :
         {QString("\\\\srv\\public\\docs"), QString("//SRV/Public/docs"), QString("smb://srv/Public/docs")}) {
        const address::Outcome o = address::Resolve(typed, c);
        QCOMPARE(int(o.action), int(address::Action::Navigate));
        QCOMPARE(o.folder.path(), mp + "/docs");
    }
    // A share that none of the volumes has as its source ends in a message; there is no attempt to
    // mount it.
    QCOMPARE(int(address::Resolve("\\\\other\\share", c).action), int(address::Action::Message));
}

// Starts a QCoreApplication without a GUI, so these tests need no display, and code that creates
// widgets cannot be tested here.
QTEST_GUILESS_MAIN(TestNavEngines)
#include "tst_nav_engines.moc"
