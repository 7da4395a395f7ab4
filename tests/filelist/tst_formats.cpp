// Display formats (size, status size, drive size, date, attributes, name case), the list font
// text, the name order and the stored column state.
#include "filelist/ColumnState.h"
#include "filelist/DisplayFormats.h"
#include "filelist/NameSortKey.h"
#include "platform/PathCodec.h"
#include "settings/CSetting.h"

#include <QTemporaryDir>
#include <QTest>

// Checks functions that turn plain values into display text, the comparison used for name order,
// and the packing, repair and storage of column state. Most tests are tables: a _data slot lists
// inputs with the exact text or order expected, and the slot of the same name makes the call for
// each row. The date test depends on the process time zone, and the store test writes a file of
// its own in a temporary folder; the others need nothing from outside.
class TestFormats : public QObject {
    Q_OBJECT
private slots:
    void sizeText_data();
    void sizeText();
    void statusSize_data();
    void statusSize();
    void driveSize_data();
    void driveSize();
    void dates_data();
    void dates();
    void attributesAndCase();
    void fontName_data();
    void fontName();
    void nameOrder_data();
    void nameOrder();
    void columnStateBytes();
    void columnStateRepairAndDefault();
    void columnStateStore();
};

// The whole chain is quint64, so products such as 5 * GB or 2 * PB are worked out in 64 bits and
// do not overflow an int.
constexpr quint64 KB = 1024, MB = KB * 1024, GB = MB * 1024, TB = GB * 1024, PB = TB * 1024;

// The rows show the unit codes: 0 is KB, 1 bytes, 3 MB, 4 GB, and 5 picks the unit from the size.
void TestFormats::sizeText_data() {
    QTest::addColumn<quint64>("size");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("kb: empty") << quint64(0) << 0 << "0 KB";
    // In KB the size is divided and cut, but a file that is not empty never shows as 0: 1 byte
    // gives 1, and 2047 / 1024 = 1.99 gives 1 as well.
    QTest::newRow("kb: 1 byte") << quint64(1) << 0 << "1 KB";
    QTest::newRow("kb: 1023") << quint64(1023) << 0 << "1 KB";
    QTest::newRow("kb: 2047") << quint64(2047) << 0 << "1 KB";
    QTest::newRow("kb: 2048") << quint64(2048) << 0 << "2 KB";
    QTest::newRow("kb: grouping") << quint64(5 * GB) << 0 << "5,242,880 KB";
    QTest::newRow("bytes") << quint64(1234567) << 1 << "1,234,567 바이트";
    QTest::newRow("bytes: 2 is whole") << quint64(2) << 1 << "2 바이트";
    QTest::newRow("bytes: 16 is whole") << quint64(16) << 1 << "16 바이트";
    QTest::newRow("auto: 5 is whole") << quint64(5) << 5 << "5 바이트";
    QTest::newRow("auto: 99 is whole") << quint64(99) << 5 << "99 바이트";
    // 5 bytes are about 0.000005 MB. Anything under 0.01 is written as a bare 0, not as 0.00.
    QTest::newRow("mb: below 0.01 is 0") << quint64(5) << 3 << "0 MB";
    QTest::newRow("mb: 10.5") << quint64(10 * MB + MB / 2) << 3 << "10.5 MB";
    QTest::newRow("gb: two decimals") << quint64(GB + GB / 4) << 4 << "1.25 GB";
    QTest::newRow("auto: 999") << quint64(999) << 5 << "999 바이트";
    // The automatic unit moves up at 1000, not at 1024, so values just below one whole unit occur.
    // 1000 / 1024 = 0.976 is cut to 0.97, where rounding would give 0.98.
    QTest::newRow("auto: 1000 cut, not rounded") << quint64(1000) << 5 << "0.97 KB";
    QTest::newRow("auto: 1024") << quint64(1024) << 5 << "1.00 KB";
    QTest::newRow("auto: 1023 KB") << quint64(1023 * KB) << 5 << "0.99 MB";
    QTest::newRow("auto: 150 MB") << quint64(150 * MB) << 5 << "150 MB";
    QTest::newRow("auto: 1000 GB gets TB") << quint64(1000 * GB) << 5 << "0.97 TB";
    QTest::newRow("auto: 3 TB") << quint64(3 * TB) << 5 << "3.00 TB";
    QTest::newRow("auto: 2 PB") << quint64(2 * PB) << 5 << "2.00 PB";
    // PB is the largest unit here, so the number simply grows past 1000. The result is 16,384 and
    // not 16,383, which fits a conversion to double: 2^64-1 rounds up to 2^64, and 2^64 / 2^50 is
    // exactly 16384.
    QTest::newRow("auto: 2^64-1") << ~quint64(0) << 5 << "16,384 PB";
}

void TestFormats::sizeText() {
    QFETCH(quint64, size);
    QFETCH(int, unit);
    QFETCH(QString, text);
    QCOMPARE(fmt::SizeText(size, unit), text);
}

void TestFormats::statusSize_data() {
    QTest::addColumn<quint64>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << quint64(0) << "0 바이트";
    // The status text keeps bytes up to 1023, whereas the automatic unit of SizeText already
    // leaves them at 1000.
    QTest::newRow("bytes") << quint64(1023) << "1,023 바이트";
    QTest::newRow("2 bytes are whole") << quint64(2) << "2 바이트";
    QTest::newRow("16 bytes are whole") << quint64(16) << "16 바이트";
    QTest::newRow("1 KB") << quint64(1024) << "1.00 KB";
    QTest::newRow("exact 5 GB") << quint64(5 * GB) << "5.00 GB";
    QTest::newRow("1 TiB gets TB") << quint64(TB) << "1.00 TB";
    // Cut to 32 bits, this size would lose its 4 GB and read as 512 MB.
    QTest::newRow("above 4 GiB is not cut to 32 bits") << quint64(4 * GB + 512 * MB) << "4.50 GB";
}

void TestFormats::statusSize() {
    QFETCH(quint64, size);
    QFETCH(QString, text);
    QCOMPARE(fmt::StatusSizeText(size), text);
}

void TestFormats::driveSize_data() {
    QTest::addColumn<quint64>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << quint64(0) << "0 바이트";
    QTest::newRow("5 bytes are whole") << quint64(5) << "5 바이트";
    QTest::newRow("50 bytes are whole") << quint64(50) << "50 바이트";
    // The limits belong to the lower range: exactly 10 still has two decimals and exactly 100
    // still has one.
    QTest::newRow("10 GB has two decimals") << quint64(10 * GB) << "10.00 GB";
    // Multiplying before dividing keeps the integer arithmetic at 10.5 GB; 105 / 10 on its own
    // would be 10.
    QTest::newRow("above 10: one") << quint64(GB * 105 / 10) << "10.5 GB";
    QTest::newRow("100 GB: one") << quint64(100 * GB) << "100.0 GB";
    QTest::newRow("above 100: none") << quint64(500 * GB) << "500 GB";
    QTest::newRow("2 TB disk") << quint64(2 * TB) << "2.00 TB";
}

void TestFormats::driveSize() {
    QFETCH(quint64, size);
    QFETCH(QString, text);
    QCOMPARE(fmt::DriveSizeText(size), text);
}

void TestFormats::dates_data() {
    QTest::addColumn<bool>("year2");
    QTest::addColumn<bool>("hour24");
    QTest::addColumn<QString>("text");
    // 2021-03-04 15:06:59 in Seoul (the tests run with TZ=Asia/Seoul).
    QTest::newRow("default") << false << false << "2021-03-04 오후 03:06";
    QTest::newRow("24 hour") << false << true << "2021-03-04 15:06";
    QTest::newRow("2 year") << true << false << "21-03-04 오후 03:06";
    QTest::newRow("both") << true << true << "21-03-04 15:06";
}

void TestFormats::dates() {
    QFETCH(bool, year2);
    QFETCH(bool, hour24);
    QFETCH(QString, text);
    // Checked first, so that a run in the wrong environment stops here and not at a puzzling text
    // difference.
    QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Seoul"));
    const QDateTime t(QDate(2021, 3, 4), QTime(15, 6, 59), Qt::LocalTime);
    fmt::CDateFormatter f(year2, hour24);
    // The formatter takes a FileTime or a QDateTime and must give the same text for both. The 59
    // seconds are dropped, not rounded up to 15:07.
    QCOMPARE(f.Text(FileTime::FromMSecs(t.toMSecsSinceEpoch())), text);
    QCOMPARE(f.Text(t), text);
    // Morning and midnight.
    const QDateTime midnight(QDate(2021, 3, 4), QTime(0, 5), Qt::LocalTime);
    // The date part with its space is 9 characters for a two-digit year and 11 for four digits.
    // Five past midnight is 00:05 on the 24-hour clock but 12:05 in the morning on the other.
    QCOMPARE(f.Text(midnight), hour24 ? QString(text.left(year2 ? 9 : 11) + "00:05")
                                      : QString(text.left(year2 ? 9 : 11) + "오전 12:05"));
}

void TestFormats::attributesAndCase() {
    // Each attribute has a fixed place in the text, in the order A, R, H, S, with an underscore
    // where the bit is clear. So 0x20 | 0x1 fills the first two places and 0x2 | 0x4 the last two.
    QCOMPARE(fmt::AttributeText(0), QStringLiteral("____"));
    QCOMPARE(fmt::AttributeText(0x20 | 0x1), QStringLiteral("AR__"));
    QCOMPARE(fmt::AttributeText(0x2 | 0x4), QStringLiteral("__HS"));
    QCOMPARE(fmt::ApplyNameCase(QStringLiteral("Ab가.TxT"), 0), QStringLiteral("Ab가.TxT"));
    // Mode 1 raises and mode 2 lowers the letters, extension included; Hangul has no case and
    // stays as it is.
    QCOMPARE(fmt::ApplyNameCase(QStringLiteral("Ab가.TxT"), 1), QStringLiteral("AB가.TXT"));
    QCOMPARE(fmt::ApplyNameCase(QStringLiteral("Ab가.TxT"), 2), QStringLiteral("ab가.txt"));
}

void TestFormats::fontName_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("strike");
    QTest::addColumn<bool>("underline");
    QTest::newRow("six fields") << "굴림,9,1,0,1,0"
                                << "굴림" << 9 << true << false << true << false;
    QTest::newRow("italic is not strike-out") << "Arial,10,0,1,0,0"
                                              << "Arial" << 10 << false << true << false << false;
    // The face itself may hold commas, so the numbers cannot be found by counting fields from the
    // left.
    QTest::newRow("face with commas") << "Foo, Bar,12,0,0,0,1"
                                      << "Foo, Bar" << 12 << false << false << false << true;
    // With five fields the one left out is italic: after the size come bold, strike-out and
    // underline, so the second 1 means strike-out.
    QTest::newRow("five-field form") << "돋움,11,1,1,0"
                                     << "돋움" << 11 << true << false << true << false;
    QTest::newRow("missing fields are 0") << "Mono,8"
                                          << "Mono" << 8 << false << false << false << false;
    QTest::newRow("empty") << ""
                           << "" << 0 << false << false << false << false;
}

void TestFormats::fontName() {
    QFETCH(QString, text);
    const fmt::CustomFont f = fmt::ParseCustomFontName(text);
    QTEST(f.face, "face");
    QTEST(f.pointSize, "size");
    QTEST(f.bold, "bold");
    QTEST(f.italic, "italic");
    QTEST(f.strikeOut, "strike");
    QTEST(f.underline, "underline");
}

// In each row the first name must sort strictly before the second.
void TestFormats::nameOrder_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("case-insensitive") << "apple"
                                      << "Banana";
    // Compared character by character, a10 would come first, because 1 is less than 2.
    QTest::newRow("numbers by value") << "a2"
                                      << "a10";
    QTest::newRow("leading zeros do not count") << "a002"
                                                << "a10";
    QTest::newRow("digits before letters") << "9z"
                                           << "a";
    QTest::newRow("space and dash before digits") << "-x"
                                                  << "0";
    QTest::newRow("hangul order") << "가나"
                                  << "다라";
    QTest::newRow("latin before hangul") << "zebra"
                                         << "가";
    // Names that differ only in case still get a fixed order, so two different names never compare
    // as equal here.
    QTest::newRow("exact tie-break") << "A.txt"
                                     << "a.txt";
    QTest::newRow("shorter first") << "file"
                                   << "file1";
    QTest::newRow("zero before one") << "v0"
                                     << "v1";
    // Twenty nines are already more than a 64-bit integer can hold, so digit runs of this length
    // need a comparison that does not overflow.
    QTest::newRow("large numbers") << "x99999999999999999999"
                                   << "x100000000000000000000";
}

void TestFormats::nameOrder() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    // The result must be exactly -1, 0 or 1, not just a number of the right sign, and swapping the
    // names must flip it.
    QCOMPARE(namekey::Compare(first, second), -1);
    QCOMPARE(namekey::Compare(second, first), 1);
    QCOMPARE(namekey::Compare(first, first), 0);
}

void TestFormats::columnStateBytes() {
    ColumnState s;
    s.viewStyle = viewstyle::List;
    s.sortColumn = 3;
    s.ascending = false;
    s.columns[0] = {150, 0, true};
    s.columns[1] = {80, 1, false};
    s.columns[2] = {0xFFFFFF, 63, true};
    const QByteArray bytes = s.ToBytes();
    QCOMPARE(bytes.size(), 28);
    // Seven little-endian 32-bit words: view style, sort, then five columns. A column keeps its
    // width in the low 24 bits, its position in the next six and visibility in bit 30, so width
    // 150 at position 0 and visible is 0x40000096, stored as 96 00 00 40.
    const QByteArray expected = QByteArray::fromHex("03000000" // list
                                                    "03000000" // column 3, descending
                                                    "96000040" // 150, position 0, visible
                                                    "50000001" // 80, position 1, hidden
                                                    "ffffff7f" // all bits of width and position
                                                    "00000000"
                                                    "00000000");
    QCOMPARE(bytes, expected);
    QCOMPARE(ColumnState::FromBytes(bytes), std::optional<ColumnState>(s));
    s.ascending = true;
    QCOMPARE(ColumnState::FromBytes(s.ToBytes())->ascending, true);
    // Byte 6 holds bits 16 to 23 of the second word, so the ascending flag shares that word with
    // the column number.
    QCOMPARE(quint8(s.ToBytes()[6]), quint8(1)); // bit 16
    // One byte short yields no state at all, not a partly filled one.
    QVERIFY(!ColumnState::FromBytes(bytes.left(27)));
}

void TestFormats::columnStateRepairAndDefault() {
    ColumnState s;
    s.columns[0] = {100, 0, false}; // the name column lost its visible bit
    s.columns[1] = {0, 1, true};
    s.columns[2] = {5000, 2, true};
    // Repair makes the name column visible and widens it from 100 to 150, gives the zero width
    // 200, and cuts 5000 down to 1000.
    s.Repair(columns::Set::Ordinary);
    QCOMPARE(s.columns[0], (ColumnState::Column{150, 0, true}));
    QCOMPARE(s.columns[1].width, 200);
    QCOMPARE(s.columns[2].width, 1000);

    CSetting options;
    // The option has its own numbering: 2 means list here, while the stored state writes the list
    // style as 3.
    options.defaultViewStyle = 2;
    options.defaultSort = 1;
    options.defaultSortOrder = 0;
    const ColumnState d = ColumnState::Default(columns::Set::Computer, options);
    QCOMPARE(d.viewStyle, viewstyle::List);
    QCOMPARE(d.sortColumn, 1);
    QCOMPARE(d.ascending, false);
    QCOMPARE(d.columns[3], (ColumnState::Column{100, 3, true}));
    QCOMPARE(d.columns[4].visible, false); // the set has four columns
    options.defaultViewStyle = 3;
    QCOMPARE(ColumnState::Default(columns::Set::Ordinary, options).viewStyle, viewstyle::Details);
}

void TestFormats::columnStateStore() {
    QTemporaryDir tmp;
    const QString file = tmp.filePath("columns.conf");
    // The key mixes a percent sign, spaces, a backslash, Hangul and two bytes that are not valid
    // UTF-8; all of it has to survive the file.
    const QString odd = "/data/100% 한글/a b\\c/" + PathCodec::Decode(QByteArray("\xC7\xD1"));
    ColumnState s;
    s.sortColumn = 2;
    {
        // The inner block destroys this store before the next one opens the file, so the later
        // reads cannot be answered from its memory.
        CColumnStateStore store(file);
        QVERIFY(!store.Read(odd));
        store.Write(odd, s);
        store.Write(QStringLiteral("Default"), ColumnState{});
        store.Write(QStringLiteral("/data/100% 한글"), ColumnState{});
    }
    CColumnStateStore again(file);
    QCOMPARE(again.Read(odd), std::optional<ColumnState>(s));
    QCOMPARE(again.Read(QStringLiteral("/data/100% 한글"))->sortColumn,
             0); // no collision with the longer key
    QCOMPARE(CColumnStateStore::EscapeKey(QStringLiteral("Default")), QStringLiteral("Default"));
    // The percent sign is escaped too; otherwise a name that really contains %20 could not be told
    // from an escaped space.
    QCOMPARE(CColumnStateStore::EscapeKey(QStringLiteral("/a b%")), QStringLiteral("%2Fa%20b%25"));
    // When the last argument is false, folders of one set share a key named after the set; when it
    // is true, the path itself is the key.
    QCOMPARE(ColumnStateKey(columns::Set::Computer, QStringLiteral("::{x}"), false),
             QStringLiteral("Default_MyComputer"));
    QCOMPARE(ColumnStateKey(columns::Set::Ordinary, QStringLiteral("/x"), true), QStringLiteral("/x"));
    QCOMPARE(ColumnStateKey(columns::Set::Virtual, QStringLiteral("/x"), false),
             QStringLiteral("Default_Etc"));
}

// None of these tests needs a window or the clipboard, so a core application without a display is
// enough.
QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
