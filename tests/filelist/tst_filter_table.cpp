// The extension groups: the lookup of a row's group, the values of "filter.qvf" and the file
// byte for byte, the 20-group limit, the names a group may have, typed colours, the editing rules
// of the table, and the custom icon strip cut into its icons.
#include "filelist/CCustomIcons.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/CFilterTable.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Fs.h"
#include "settings/CIniFile.h"
#include "settings/COption.h"
#include "util/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks the extension groups from plain values up to coloured rows in a file list. A group's
// place in the list carries meaning: place 0 is for folders, place 1 takes the files that no other
// group claims, and among the rest the lower place wins. Lists of groups are turned into INI
// sections, handed to a COption, saved, loaded by a second COption and turned back, so the tests
// cover both the conversion and the bytes on disk. Some tests change the program-wide options and
// put them back at their end. The last two cut a bitmap strip into large and small icons.
class TestFilterTable : public QObject {
    Q_OBJECT
private slots:
    void findGroup_data();
    void findGroup();
    void parseEntry_data();
    void parseEntry();
    void fileBytes();
    void extensionListsRoundTrip_data();
    void extensionListsRoundTrip();
    void twentyGroupsAtMost();
    void emptyFileGivesDefaults();
    void currentFollowsTheOptions();
    void names_data();
    void names();
    void typedColours_data();
    void typedColours();
    void editingRules();
    void rowsColouredByGroup();
    void stripCut();
    void shippedStrip();
};

void TestFilterTable::findGroup_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("place");
    QTest::newRow("case ignored") << "archive.TAR" << false << 3;
    QTest::newRow("last extension counts") << "x.tar.gz" << false << 3;
    QTest::newRow("no period") << "README" << false << 1;
    QTest::newRow("unknown extension") << "photo.jpeg2" << false << 1;
    // The folder flag is decided before the name is looked at: the same name as a file would land
    // in the picture group at place 5.
    QTest::newRow("folder named like a picture") << "pictures.jpg" << true << 0;
    QTest::newRow("picture") << "a.JPG" << false << 5;
    // The extension after the period is empty, which matches no group and so falls to place 1.
    QTest::newRow("trailing period") << "a." << false << 1;
    QTest::newRow("hidden file") << ".bashrc" << false << 1;
    QTest::newRow("tilde extension") << "unit.~pas" << false << 10;
    // The period must be searched for only after the last slash, or the folder's "zip" would put
    // README among the archives.
    QTest::newRow("extension of a parent folder only") << "/x.zip/README" << false << 1;
}

void TestFilterTable::findGroup() {
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(int, place);
    const CFilterTable table(CFilterTable::Defaults());
    QCOMPARE(table.FindGroup(name, folder), place);
    // Colour and icon must come from the row that FindGroup() names, so the three lookups cannot
    // disagree.
    QCOMPARE(table.GetColor(name, folder), CFilterTable::Defaults()[place].color);
    QCOMPARE(table.GetIcon(name, folder), CFilterTable::Defaults()[place].iconIndex);
}

void TestFilterTable::parseEntry_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("extensions");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("icon");
    // A value has the form extensions|colour|icon, and the colour may be hexadecimal or three
    // decimal parts.
    QTest::newRow("hex colour") << "x;y|#FF8000|3"
                                << "x;y" << QColor(255, 128, 0) << 3;
    // Parts left out at the end are filled in: black for the colour and 0 for the icon.
    QTest::newRow("extensions only") << "x;y"
                                     << "x;y" << QColor(0, 0, 0) << 0;
    QTest::newRow("colour without icon") << "x|1,2,3"
                                         << "x" << QColor(1, 2, 3) << 0;
    QTest::newRow("decimal colour") << "exe;com|127,0,255|8"
                                    << "exe;com" << QColor(127, 0, 255) << 8;
    // Values from the file are forced into 0 to 255 instead of being refused: 300 becomes 255, -4
    // becomes 0 and 7 stays.
    QTest::newRow("colour parts clamped") << "x|300,-4,7|2"
                                          << "x" << QColor(255, 0, 7) << 2;
    // Only the leading digits count, so "12abc" is icon 12.
    QTest::newRow("icon with trailing text") << "x|1,2,3|12abc"
                                             << "x" << QColor(1, 2, 3) << 12;
}

void TestFilterTable::parseEntry() {
    QFETCH(QString, value);
    QFETCH(QString, extensions);
    QFETCH(QColor, color);
    QFETCH(int, icon);
    // The system colours are fixed first, so that the expected black does not depend on the
    // desktop the test runs on.
    CSetting::SetSystemColors(QColor(255, 255, 255), QColor(0, 0, 0));
    const FilterEntry e = CFilterTable::ParseEntry("g", value);
    QCOMPARE(e.name, QString("g"));
    QCOMPARE(e.extensions, extensions);
    QCOMPARE(e.color, color);
    QCOMPARE(e.iconIndex, icon);
}

void TestFilterTable::fileBytes() {
    // Through the option object's own writer: BOM, CR LF, the comment, an empty line, the section.
    COption option;
    // The group name becomes the INI key and the remaining fields are joined into the value, so
    // the third group is written as 압축=zip;7z|255,128,0|0.
    option.SetFilters(CFilterTable::ToSections({{QStringLiteral("폴더"), "*", QColor(255, 0, 0), 6},
                                                {QStringLiteral("일반 파일"), "*.*", QColor(0, 0, 0), 7},
                                                {QStringLiteral("압축"), "zip;7z", QColor(255, 128, 0), 0}}));
    QVERIFY(option.SaveFilters());
    QFile f(option.FiltersPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QStringLiteral(";Orvane Filtering File\r\n\r\n[Filter]\r\n폴더=*|255,0,0|6\r\n"
                                        "일반 파일=*.*|0,0,0|7\r\n압축=zip;7z|255,128,0|0\r\n\r\n");
    // The byte order mark of little-endian UTF-16. The explicit length takes exactly these two
    // bytes.
    QByteArray expected("\xFF\xFE", 2);
    // The low byte of each UTF-16 unit goes first, so the semicolon at the start, U+003B, becomes
    // 3B 00.
    for (QChar c : text) {
        expected += char(c.unicode() & 0xFF);
        expected += char(c.unicode() >> 8);
    }
    QCOMPARE(f.readAll(), expected);
    // And back.
    COption again;
    // A second object has nothing in memory from the first, so what it returns must have come from
    // the disk.
    QVERIFY(again.LoadFilters());
    const QList<FilterEntry> rows = CFilterTable::FromSections(again.FiltersConst());
    // A file that lists groups replaces the defaults altogether; it is not filled up to the eleven
    // default ones.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[2].color, QColor(255, 128, 0));
    QCOMPARE(CFilterTable::ToSections(rows), again.FiltersConst());
}

// What the group dialog accepts comes back from "filter.qvf" whole (list, colour, icon); what it
// refuses would come back cut, or fails the save (a line break) with the old file left as it was.
void TestFilterTable::extensionListsRoundTrip_data() {
    QTest::addColumn<QString>("extensions");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ordinary") << "zip;7z" << true;
    // Text such as %1 would be replaced if the list went through chained QString::arg() calls, so
    // it must come back untouched.
    QTest::newRow("percent and digits") << "a%1b;%2;%5;100%" << true;
    QTest::newRow("Hangul") << "한글;확장" << true;
    // An equals sign is allowed here but not in a group name: the name is the key in front of the
    // first "=", the list stands behind it.
    QTest::newRow("equals sign") << "x=y;=" << true;
    // The bar separates the parts of a value, so "doc|txt" would be read as the list "doc"
    // followed by a colour.
    QTest::newRow("bar") << "doc|txt" << false;
    QTest::newRow("line break") << "doc\ntxt" << false;
    QTest::newRow("carriage return") << "doc\rtxt" << false;
    QTest::newRow("tab") << "doc\ttxt" << false;
}

void TestFilterTable::extensionListsRoundTrip() {
    QFETCH(QString, extensions);
    QFETCH(bool, accepted);
    // ExtensionsProblem() returns the text of the problem, and an empty text means the list is
    // accepted.
    QCOMPARE(CFilterTable::ExtensionsProblem(extensions).isEmpty(), accepted);
    const QList<FilterEntry> rows = {{QStringLiteral("폴더"), "*", QColor(255, 0, 0), 6},
                                     {QStringLiteral("일반 파일"), "*.*", QColor(0, 0, 0), 7},
                                     {QStringLiteral("그룹"), extensions, QColor(1, 2, 3), 12}};
    COption option;
    option.SetFilters(CFilterTable::ToSections(CFilterTable::Defaults()));
    QVERIFY(option.SaveFilters()); // the defaults, to see that a refused save leaves them
    const QByteArray before = testutil::ReadAll(option.FiltersPath());
    option.SetFilters(CFilterTable::ToSections(rows));
    // Taking the failures also empties the record, so the single failure expected further down
    // must come from the next save.
    atomicfile::TakeSaveFailures();
    const bool lineBreak = extensions.contains(u'\n') || extensions.contains(u'\r');
    // Only a line break makes the save fail. The bar and the tab are refused by
    // ExtensionsProblem() alone, and a save with them still succeeds.
    QCOMPARE(option.SaveFilters(), !lineBreak);
    COption again;
    QVERIFY(again.LoadFilters());
    const QList<FilterEntry> back = CFilterTable::FromSections(again.FiltersConst());
    if (accepted) {
        QCOMPARE(back, rows);
    } else if (lineBreak) {
        // A refused save must leave the defaults written earlier byte for byte, not a shortened or
        // empty file.
        QCOMPARE(testutil::ReadAll(option.FiltersPath()), before);
        const QList<atomicfile::SaveFailure> failures = atomicfile::TakeSaveFailures();
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures[0].error, atomicfile::RefusedValue);
    }
}

void TestFilterTable::twentyGroupsAtMost() {
    // Keys and values are parallel lists: the name at one position belongs to the value at the
    // same position.
    IniSectionData s{"Filter", {}, {}};
    for (int i = 0; i < 25; ++i) {
        s.keys << QStringLiteral("g%1").arg(i);
        s.values << QStringLiteral("e%1|1,2,3|0").arg(i);
    }
    const QList<FilterEntry> rows = CFilterTable::FromSections({s});
    // Of the 25 groups g0 to g24 the first 20 are kept and the rest dropped, so the last one is
    // g19.
    QCOMPARE(rows.size(), 20);
    QCOMPARE(rows.last().name, QString("g19"));
    QCOMPARE(CFilterTable::ToSections(rows)[0].keys.size(), 20);
    CFilterTable table(rows);
    QCOMPARE(table.FindGroup("x.e19", false), 19);
    // The extension e20 belonged to a dropped group, so the file falls back to place 1.
    QCOMPARE(table.FindGroup("x.e20", false), 1);
}

void TestFilterTable::emptyFileGivesDefaults() {
    // A missing section and a section without keys are treated alike, and sections with other
    // names are ignored.
    QCOMPARE(CFilterTable::FromSections({}), CFilterTable::Defaults());
    QCOMPARE(CFilterTable::FromSections({{"Filter", {}, {}}, {"Other", {"a"}, {"b"}}}),
             CFilterTable::Defaults());
    QCOMPARE(CFilterTable::Defaults().size(), 11);
    // The same extension in two groups: the lower place wins.
    QList<FilterEntry> rows = CFilterTable::Defaults();
    // The extra group lands at place 11, behind the default archive group at place 3 that already
    // has "zip".
    rows.append({"again", "zip", QColor(1, 1, 1), 0});
    QCOMPARE(CFilterTable(rows).FindGroup("a.zip", false), 3);
}

void TestFilterTable::currentFollowsTheOptions() {
    COption option;
    // From here CFilterTable::Current() takes its groups from this local object. It is withdrawn
    // again with nullptr at the end, since the object lives only as long as this function.
    COption::Publish(&option);
    option.SetFilters(CFilterTable::ToSections(CFilterTable::Defaults()));
    QCOMPARE(CFilterTable::Current().FindGroup("a.xyz", false), 1);
    QList<FilterEntry> rows = CFilterTable::Defaults();
    rows.append({"xyz", "xyz", QColor(9, 9, 9), 0});
    option.SetFilters(CFilterTable::ToSections(rows));
    // The groups changed without a new Publish(), so Current() must not go on using the table it
    // gave before. The eleven defaults fill places 0 to 10, and the new group gets 11.
    QCOMPARE(CFilterTable::Current().FindGroup("a.xyz", false), 11);
    QCOMPARE(CFilterTable::Current().GetColor("a.XYZ", false), QColor(9, 9, 9));
    COption::Publish(nullptr);
}

void TestFilterTable::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::newRow("ordinary") << "사진" << true;
    // Names are compared without regard to case, so "ZIP" clashes with the existing "zip".
    QTest::newRow("same as another, other case") << "ZIP" << false;
    QTest::newRow("empty") << "" << false;
    // A name is written as an INI key. An equals sign would end it early, and a bracket, semicolon
    // or hash at its start would turn the line into a section or a comment.
    QTest::newRow("equals sign") << "a=b" << false;
    QTest::newRow("section start") << "[x" << false;
    QTest::newRow("comment start") << ";x" << false;
    QTest::newRow("hash start") << "#x" << false;
    QTest::newRow("line break") << "a\nb" << false;
    QTest::newRow("carriage return") << "a\rb" << false;
    QTest::newRow("leading space") << " a" << false;
    // The limit is 55 characters, counted as QString units and not as bytes: a Hangul syllable
    // counts as one.
    QTest::newRow("too long") << QString(56, u'가') << false;
    QTest::newRow("longest") << QString(55, u'가') << true;
}

void TestFilterTable::names() {
    QFETCH(QString, name);
    QFETCH(bool, ok);
    const QList<FilterEntry> rows = {
        {"폴더", "*", {}, 6}, {"일반 파일", "*.*", {}, 7}, {"zip", "zip", {}, 9}};
    // The last argument is the row being edited, left out of the search for duplicates; -1 stands
    // for a new group, which is compared with all rows.
    QCOMPARE(CFilterTable::NameProblem(name, rows, -1).isEmpty(), ok);
    // A group keeps its own name when edited.
    QVERIFY(CFilterTable::NameProblem("zip", rows, 2).isEmpty());
}

void TestFilterTable::typedColours_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::newRow("decimal") << "255,128,0" << QColor(255, 128, 0);
    QTest::newRow("decimal with spaces") << " 1, 2 ,3 " << QColor(1, 2, 3);
    QTest::newRow("hex with hash") << "#FF8000" << QColor(255, 128, 0);
    QTest::newRow("hex without hash") << "00ff10" << QColor(0, 255, 16);
    // Typed colours are stricter than those from the file: ParseEntry() pulls 300 down to 255, but
    // here 256 is refused.
    QTest::newRow("out of range") << "256,0,0" << QColor();
    QTest::newRow("two parts") << "1,2" << QColor();
    // QColor itself would take the three-digit form, so the function has to insist on six digits.
    QTest::newRow("short hex") << "#FFF" << QColor();
    QTest::newRow("not hex") << "#GG0000" << QColor();
}

void TestFilterTable::typedColours() {
    QFETCH(QString, text);
    QFETCH(QColor, color);
    const std::optional<QColor> c = CFilterTable::ParseTypedColor(text);
    // An invalid QColor in the data marks text that must be refused, so validity and the presence
    // of a result have to agree.
    QCOMPARE(c.has_value(), color.isValid());
    if (c)
        QCOMPARE(*c, color);
}

void TestFilterTable::editingRules() {
    // The argument is the present number of groups: with 19 there is room for one more, with 20
    // the table is full.
    QVERIFY(CFilterTable::CanAdd(19));
    QVERIFY(!CFilterTable::CanAdd(20));
    QVERIFY(!CFilterTable::CanDelete(0));
    QVERIFY(!CFilterTable::CanDelete(1));
    QVERIFY(CFilterTable::CanDelete(2));
    QVERIFY(!CFilterTable::CanMoveUp(1));
    QVERIFY(!CFilterTable::CanMoveUp(2)); // nothing moves above the fixed two
    QVERIFY(CFilterTable::CanMoveUp(3));
    // The arguments are the place and the number of rows. Place 3 of 5 can still change with place
    // 4, while place 1 stays fixed although rows follow it.
    QVERIFY(!CFilterTable::CanMoveDown(1, 5));
    QVERIFY(CFilterTable::CanMoveDown(3, 5));
    QVERIFY(!CFilterTable::CanMoveDown(4, 5)); // the last row
    // With the flag set, 0 gives icon 6; without it a negative number gives 7, and an ordinary
    // number such as 11 is returned unchanged.
    QCOMPARE(CCustomIcons::RowIcon(0, true), 6);
    QCOMPARE(CCustomIcons::RowIcon(-3, false), 7);
    QCOMPARE(CCustomIcons::RowIcon(11, false), 11);
}

void TestFilterTable::rowsColouredByGroup() {
    QTemporaryDir dir;
    QCOMPARE(fs::CreateFileExclusive(dir.path() + "/a.ZIP", "z"), 0);
    QCOMPARE(fs::CreateFileExclusive(dir.path() + "/README", "r"), 0);
    QCOMPARE(fs::CreateFileExclusive(dir.path() + "/index.html", "h"), 0);
    QCOMPARE(fs::MakeDir(dir.path() + "/pictures.jpg"), 0);
    COption::Current().SetFilters(CFilterTable::ToSections(CFilterTable::Defaults()));
    CSetting& o = COption::Current().Setting();
    o.parentFolder = 0;
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(dir.path())));
    // Finds the row again at each call, so the checks do not depend on the sort order.
    auto at = [&](const QString& name, int role) {
        return list.Model()->index(list.FindRowByPath(dir.path() + "/" + name), 0).data(role);
    };
    QVERIFY(!at("a.ZIP", Qt::ForegroundRole).isValid()); // off by default
    // In mode 1 the group colour is used for the text and the background stays unset; in mode 2 it
    // becomes the background and the text is chosen to contrast with it. A change of mode takes
    // effect through ApplyOptions().
    o.extensionColor = 1;
    list.ApplyOptions();
    QCOMPARE(at("a.ZIP", Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 255));
    QCOMPARE(at("README", Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
    QCOMPARE(at("pictures.jpg", Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0)); // the folder group
    QVERIFY(!at("a.ZIP", Qt::BackgroundRole).isValid());
    o.extensionColor = 2;
    list.ApplyOptions();
    QCOMPARE(at("a.ZIP", Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 255));
    // The text on it stays readable: black on the light green of web files, white on the black of
    // all other files.
    QCOMPARE(at("index.html", Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    QCOMPARE(at("README", Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    // A changed table shows at once, the options being the same.
    QList<FilterEntry> rows = CFilterTable::Defaults();
    rows[3].color = QColor(1, 2, 3);
    COption::Current().SetFilters(CFilterTable::ToSections(rows));
    // No ApplyOptions() comes between SetFilters() and this check, so the model must take the
    // colour from the new table by itself.
    QCOMPARE(at("a.ZIP", Qt::BackgroundRole).value<QColor>(), QColor(1, 2, 3));
    // The reference points at the program-wide settings, so this assignment puts them back to
    // their defaults.
    o = CSetting();
}

void TestFilterTable::stripCut() {
    // A small 16-bit strip: two icons, the first red with a magenta corner, the second blue.
    QImage strip(64, 48, QImage::Format_RGB555);
    // The whole strip starts as magenta, so whatever is not painted over below counts as
    // transparent.
    strip.fill(QColor(255, 0, 255));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            if (!(x < 4 && y < 4))
                strip.setPixelColor(x, y, x < 32 ? QColor(255, 0, 0) : QColor(0, 0, 255));
    // Only the first 16 columns of the small row become green; the second small icon keeps the
    // magenta fill.
    for (int y = 32; y < 48; ++y)
        for (int x = 0; x < 16; ++x)
            strip.setPixelColor(x, y, QColor(0, 255, 0));
    QTemporaryDir dir;
    const QString path = dir.path() + "/strip.bmp";
    QVERIFY(strip.save(path, "BMP"));
    QList<QImage> large, small;
    // Qt writes 24 bits: not a strip the program accepts.
    QVERIFY(!CCustomIcons::Load(path, large, small));
    // Cut() works on the image in memory, so the strip that could not be loaded from the 24-bit
    // file can still be tested.
    QVERIFY(CCustomIcons::Cut(strip, large, small));
    QCOMPARE(large.size(), 2);
    QCOMPARE(small.size(), 2);
    QCOMPARE(large[0].size(), QSize(32, 32));
    QCOMPARE(qAlpha(large[0].pixel(1, 1)), 0); // magenta is transparent
    QCOMPARE(large[0].pixel(10, 10), qRgb(255, 0, 0));
    // The second large icon starts at column 32, so this is pixel 42,10 of the strip, in the blue
    // half.
    QCOMPARE(large[1].pixel(10, 10), qRgb(0, 0, 255));
    QCOMPARE(small[0].pixel(3, 3), qRgb(0, 255, 0));
    QCOMPARE(qAlpha(small[1].pixel(3, 3)), 0); // the right half of the small row is unused
    // 60 columns do not divide into icons 32 wide, and such a strip is refused as a whole.
    QVERIFY(!CCustomIcons::Cut(strip.copy(0, 0, 60, 48), large, small));
}

void TestFilterTable::shippedStrip() {
    // The strip the program ships: a valid 16-bit strip with every icon the program numbers.
    QList<QImage> large, small;
    // The path is joined at compile time from the source directory, so the test does not depend on
    // the folder it is started from.
    QVERIFY(
        CCustomIcons::Load(QStringLiteral(ORVANE_SOURCE_DIR "/data/custom_image_list.bmp"), large, small));
    QVERIFY(large.size() >= 17);
    QCOMPARE(small.size(), large.size());
    // A clear corner and a solid middle show together that the transparent colour was applied and
    // that it did not wipe out the picture.
    QCOMPARE(qAlpha(large[6].pixel(0, 0)), 0);
    QCOMPARE(qAlpha(large[6].pixel(16, 16)), 255);
}

// No window is opened here: QImage, QColor and the list model work without a GUI application, so
// the test also runs where there is no display.
QTEST_GUILESS_MAIN(TestFilterTable)
#include "tst_filter_table.moc"
