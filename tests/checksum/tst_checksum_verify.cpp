// Checksum verification: the list parser (form recognition, line rules), the verifier's results
// and counts with its texts, the names it refuses or reinterprets, stop, round trips with the
// creator, and lists written by md5sum and rhash.
#include "checksum/CChecksumCreator.h"
#include "checksum/CChecksumVerifier.h"
#include "checksum/ChecksumList.h"
#include "checksum/ChecksumTexts.h"
#include "platform/PathCodec.h"

#include "ChecksumTestUtil.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace checksum;
using checksumtest::Write;
using checksumtest::WriteNative;

// Feeds list text to the parser, the loader and the verifier and compares rows, counts and message
// texts with fixed expectations. A fresh folder of small files with known checksums is built
// before each test or data row, and lists are written beside the folder their names are resolved
// against, so a verification reads real files. The parse table looks at text alone; the verify
// table goes through LoadChecksumLists and CChecksumVerifier::Run. Later tests take lists from the
// creator and from installed tools, and are skipped where a tool is absent. Declaring EntryResult
// as a metatype lets it be a column of the verify table.
Q_DECLARE_METATYPE(checksum::EntryResult)

namespace {

// Digest of the three bytes "abc", the content of every file init() makes except b.txt. The CRC-32
// of the same bytes is 352441C2, and b.txt ("123456789") has CBF43926, so a row's result can be
// told from its name and checksum.
const QByteArray kMd5Abc = "900150983cd24fb0d6963f7d28e17f72";

} // namespace

// QtTest runs init() before and cleanup() after each test function and each data row, so no test
// may count on files left by another.
class TestChecksumVerify : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void parse_data();
    void parse();
    void crlfAndLfReadAlike();
    void verify_data();
    void verify();
    void summaryCountsAndTexts();
    void severalListsAndUnreadableList();
    void stopAfterFiveOfTwelve();
    void roundTripWithCreator();
    void longNamesAreWhole();
    void acceptsOutsideToolsLists();
    void crcFirstListsVerify();
    void fileThatIsNoListGivesNoRows_data();
    void fileThatIsNoListGivesNoRows();
    void listCostIsBounded();

private:
    // Runs one list given as bytes. When files is not null it receives the loaded list, which a
    // caller needs to look at parsed names or at the reason a list was turned down.
    VerifyResult VerifyBytes(const QByteArray& list, std::vector<ChecksumListFile>* files = nullptr);

    // Owns the folder on disk: assigning a new one in init() deletes the one before it, and the
    // last goes with the test object.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_base; // the folder names are resolved against
};

void TestChecksumVerify::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // One level below the temporary folder, so that "../outside.txt" leads to a real file that is
    // still inside the temporary folder and is removed with it.
    m_base = m_dir->filePath(QStringLiteral("base"));
    QVERIFY(QDir().mkpath(m_base + QStringLiteral("/sub")));
    QVERIFY(Write(m_base + QStringLiteral("/a.txt"), "abc"));
    QVERIFY(Write(m_base + QStringLiteral("/b.txt"), "123456789"));
    QVERIFY(Write(m_base + QStringLiteral("/my file.txt"), "abc"));
    QVERIFY(Write(m_base + QStringLiteral("/가.txt"), "abc"));                // UTF-8 name on disk
    // Written through native bytes because 0xB0 0xA2 is not valid UTF-8, so no QString encoded as
    // UTF-8 would produce this name.
    QVERIFY(WriteNative(QFile::encodeName(m_base) + "/\xB0\xA2.txt", "abc")); // CP949 "각" on disk
    QVERIFY(Write(m_base + QStringLiteral("/sub/c.txt"), "abc"));
    QVERIFY(Write(m_dir->filePath(QStringLiteral("outside.txt")), "abc")); // beside the base folder
}

void TestChecksumVerify::cleanup() {
    // Qt's removal of the temporary folder cannot name a file that is not UTF-8.
    ::unlink((QFile::encodeName(m_base) + "/\xB0\xA2.txt").constData());
}

// The list lies outside m_base and Run gets m_base explicitly, so names are not resolved against
// the list's own folder. Each call uses the same path, so a second call in one test takes the
// place of the first list.
VerifyResult TestChecksumVerify::VerifyBytes(const QByteArray& list, std::vector<ChecksumListFile>* files) {
    const QString path = m_dir->filePath(QStringLiteral("list.txt"));
    Write(path, list);
    std::vector<ChecksumListFile> loaded = LoadChecksumLists({path});
    const VerifyResult r = CChecksumVerifier::Run(m_base, loaded);
    // Moved only after Run has used the lists; moving earlier would hand it an empty vector.
    if (files)
        *files = std::move(loaded);
    return r;
}

// md5 is the form chosen for the whole list and count the number of entries. An empty
// firstExpected tells parse() to check just those two and leave the first entry alone.
void TestChecksumVerify::parse_data() {
    // Values for this column are wrapped in QByteArray because QtTest turns a bare string literal
    // into a QString, which would not fit the column's type.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("md5");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("firstName");
    QTest::addColumn<QByteArray>("firstExpected");
    const QByteArray h = kMd5Abc;
    // Five lines, of which the comment and two blank ones give no entry, leaving 2.
    QTest::newRow("comments and blank lines")
        << QByteArray("; made by hand\r\n\r\na.txt 352441C2\r\n\r\nb.txt 00000000\r\n") << false << 2
        << QByteArray("a.txt") << QByteArray("352441C2");
    QTest::newRow("sfv without final line feed") << QByteArray("a.txt 352441C2\nb.txt CBF43926") << false << 2
                                                 << QByteArray("a.txt") << QByteArray("352441C2");
    QTest::newRow("only line, no line feed")
        << QByteArray("a.txt 352441C2") << false << 1 << QByteArray("a.txt") << QByteArray("352441C2");
    QTest::newRow("md5 without final line feed")
        << QByteArray(h + " a.txt") << true << 1 << QByteArray("a.txt") << h;
    // One line of each form: the tie goes to SFV, yet the MD5-shaped line still counts as an
    // entry, hence 2.
    QTest::newRow("tie reads as sfv") << QByteArray("a.txt 352441C2\n" + h + " b.txt\n") << false << 2
                                      << QByteArray("a.txt") << QByteArray("352441C2");
    // Two lines against one make the list MD5; the SFV-shaped third line stays in as an entry, so
    // a wrong line shows up in the results instead of vanishing.
    QTest::newRow("md5 majority") << QByteArray(h + " a.txt\n" + h + " b.txt\nc.txt 352441C2\n") << true << 3
                                  << QByteArray("a.txt") << h;
    // "file.txt" is eight characters after a blank, just the length of a CRC field, so a check on
    // length alone would take this line for SFV.
    QTest::newRow("md5sum name shaped like sfv")
        << QByteArray(h + "  my file.txt\n") << true << 1 << QByteArray("my file.txt") << h;
    // The checksum is the last field, so the split is at the last blank; splitting at the first
    // would give the name "my".
    QTest::newRow("space in name kept") << QByteArray("my file.txt 352441C2\n") << false << 1
                                        << QByteArray("my file.txt") << QByteArray("352441C2");
    // Together with the next row this fixes the shortest line that counts: six characters give no
    // entry, seven give one.
    QTest::newRow("6 characters skipped") << QByteArray("abcdef\na.txt 352441C2\n") << false << 1
                                          << QByteArray("a.txt") << QByteArray("352441C2");
    // With no blank to split at, the whole line becomes the expected value and the name is empty.
    // The entry is kept because the other line makes this a real list.
    QTest::newRow("7 characters kept")
        << QByteArray("abcdefg\na.txt 352441C2\n") << false << 2 << QByteArray() << QByteArray("abcdefg");
    QTest::newRow("md5sum two spaces")
        << QByteArray(h + "  a.txt\n") << true << 1 << QByteArray("a.txt") << h;
    QTest::newRow("md5sum asterisk") << QByteArray(h + " *a.txt\n") << true << 1 << QByteArray("a.txt") << h;
    // Exactly two characters after the digest are layout, so the third blank belongs to the name.
    // Trimming all blanks would name a different file.
    QTest::newRow("md5sum name with a leading blank")
        << QByteArray(h + "   a.txt\n") << true << 1 << QByteArray(" a.txt") << h;
    // The same rule for the asterisk: after two blanks it is part of the name, while in the row "
    // *a.txt" it is the marker.
    QTest::newRow("md5sum name with a leading asterisk")
        << QByteArray(h + "  *a.txt\n") << true << 1 << QByteArray("*a.txt") << h;
    // The name holds a ")" of its own, so it must end at the ") = " before the digest and not at
    // the first closing bracket.
    QTest::newRow("bsd form") << QByteArray("MD5 (my (1).txt) = " + h + "\nMD5 (b.txt) = " + h) << true << 2
                              << QByteArray("my (1).txt") << h;
    QTest::newRow("long line whole") << QByteArray(QByteArray(300, 'n') + " 352441C2\n") << false << 1
                                     << QByteArray(300, 'n') << QByteArray("352441C2");
    // Counting all lines would give 30 MD5 against 21 SFV; stopping after 21 gives SFV. The limit
    // applies to the choice of form alone, since all 51 lines become entries.
    QTest::newRow("first 21 lines decide")
        << QByteArray(QByteArray("a.txt 352441C2\n").repeated(21) + QByteArray(h + " b.txt\n").repeated(30))
        << false << 51 << QByteArray("a.txt") << QByteArray("352441C2");
    // 10 MD5-shaped, 10 SFV-shaped and a blank line are the 21 examined; the MD5 lines after them
    // would tip the balance if they were looked at.
    QTest::newRow("22nd line not examined")
        << QByteArray(QByteArray(h + " b.txt\n").repeated(10) + QByteArray("a.txt 352441C2\n").repeated(10) +
                      "\n" + QByteArray(h + " c.txt\n").repeated(5))
        << false << 25 << QByteArray() << QByteArray();
    // The literal is split after \xBF because the "a" that follows is a hex digit and would be
    // taken into the escape. The three mark bytes must not end up in the first name, or that file
    // would not be found.
    QTest::newRow("utf-8 byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                         "a.txt 352441C2\n")
                                           << false << 1 << QByteArray("a.txt") << QByteArray("352441C2");
    QTest::newRow("comments only") << QByteArray("; one\n;two") << false << 0 << QByteArray() << QByteArray();
    // The expected value keeps the case it was written in, so letter case has to be ignored later,
    // when checksums are compared.
    QTest::newRow("crc first, md5sum layout") << QByteArray("352441c2  a.txt\ncbf43926  b.txt\n") << false
                                              << 2 << QByteArray("a.txt") << QByteArray("352441c2");
    // "2023.jpg" is also eight characters long, so the line could pass for SFV by length; the CRC
    // at the front followed by two blanks has to win.
    QTest::newRow("crc first, name shaped like sfv")
        << QByteArray("352441c2  photo 2023.jpg\n") << false << 1 << QByteArray("photo 2023.jpg")
        << QByteArray("352441c2");
    // The reverse case: the line opens with eight hex digits, but a checksum also stands at the
    // end, so the opening ones stay in the name.
    QTest::newRow("sfv name starting with hex") << QByteArray("deadbeef 1.txt 352441C2\n") << false << 1
                                                << QByteArray("deadbeef 1.txt") << QByteArray("352441C2");
    QTest::newRow("md5sum escaped line")
        << QByteArray("\\" + h + "  a\\nb\\\\c\n") << true << 1 << QByteArray("a\nb\\c") << h;
    QTest::newRow("blank lines cost nothing")
        << QByteArray(100000, '\n') << false << 0 << QByteArray() << QByteArray();
    QTest::newRow("empty") << QByteArray() << false << 0 << QByteArray() << QByteArray();
}

void TestChecksumVerify::parse() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, md5);
    QFETCH(int, count);
    QFETCH(QByteArray, firstName);
    QFETCH(QByteArray, firstExpected);
    const ParsedChecksumList list = ParseChecksumList(bytes);
    QCOMPARE(list.md5, md5);
    QCOMPARE(int(list.entries.size()), count);
    // The count test keeps front() off an empty vector, which would be undefined behaviour.
    if (count > 0 && !firstExpected.isEmpty()) {
        QCOMPARE(list.entries.front().name, firstName);
        QCOMPARE(list.entries.front().expected, firstExpected);
        // Each entry carries the form too, and it must agree with the one chosen for the list.
        QCOMPARE(list.entries.front().md5, md5);
    }
}

// The sample mixes a comment, two SFV lines and one MD5 line, so the line of the other form is
// compared as well. A carriage return left behind would show as an extra byte at the end of a
// checksum.
void TestChecksumVerify::crlfAndLfReadAlike() {
    const QByteArray lf = "; c\na.txt 352441C2\n" + kMd5Abc + " x y.txt\nb.txt 00000000";
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    const ParsedChecksumList a = ParseChecksumList(lf);
    // This side also gets a final line end that the other lacks, so a closing line end must not
    // add an entry.
    const ParsedChecksumList b = ParseChecksumList(crlf + "\r\n");
    QCOMPARE(a.md5, b.md5);
    // Compared before the loop, which indexes both vectors with the size of the first.
    QCOMPARE(a.entries.size(), b.entries.size());
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        QCOMPARE(a.entries[i].name, b.entries[i].name);
        QCOMPARE(a.entries[i].expected, b.entries[i].expected);
    }
}

void TestChecksumVerify::verify_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<EntryResult>("result");
    QTest::addColumn<QString>("shown"); // the name as the list shows it
    const QByteArray h = kMd5Abc;
    QTest::newRow("sfv match") << QByteArray("a.txt 352441C2\n") << EntryResult::Match << "a.txt";
    QTest::newRow("sfv lowercase expected")
        << QByteArray("a.txt 352441c2\n") << EntryResult::Match << "a.txt";
    // A file that was read but differs is a Mismatch; one that could not be read, as in the next
    // two rows, is Unreadable. The two are counted apart.
    QTest::newRow("sfv mismatch") << QByteArray("a.txt 00000000\n") << EntryResult::Mismatch << "a.txt";
    QTest::newRow("missing file") << QByteArray("zzz.txt 352441C2\n") << EntryResult::Unreadable << "zzz.txt";
    QTest::newRow("a folder") << QByteArray("sub 00000000\n") << EntryResult::Unreadable << "sub";
    // @OUTSIDE@ becomes the absolute path of a file beside the base folder (see verify()).
    QTest::newRow("absolute name") << QByteArray("@OUTSIDE@ 352441C2\n") << EntryResult::Unreadable
                                   << "@OUTSIDE@";
    // outside.txt holds "abc", so reading it would give Match. Unreadable therefore proves that
    // the name was turned down before its content counted.
    QTest::newRow("parent folder") << QByteArray("../outside.txt 352441C2\n") << EntryResult::Unreadable
                                   << "../outside.txt";
    // This path ends at a.txt inside the base folder and its checksum is right, yet it is refused:
    // a ".." part is enough, wherever the path leads.
    QTest::newRow("dot-dot inside") << QByteArray("sub/../a.txt 352441C2\n") << EntryResult::Unreadable
                                    << "sub/../a.txt";
    // Backslashes count as separators for the refusal too. Read that way the path climbs from sub
    // past the base folder to outside.txt.
    QTest::newRow("backslash dot-dot") << QByteArray("sub\\..\\..\\outside.txt 352441C2\n")
                                       << EntryResult::Unreadable << "sub\\..\\..\\outside.txt";
    QTest::newRow("subfolder") << QByteArray("sub/c.txt 352441C2\n") << EntryResult::Match << "sub/c.txt";
    // Opened as sub/c.txt but shown with the backslash, as the list wrote it.
    QTest::newRow("backslash separator")
        << QByteArray("sub\\c.txt 352441C2\n") << EntryResult::Match << "sub\\c.txt";
    QTest::newRow("dots in a name") << QByteArray("..a.txt 352441C2\n") << EntryResult::Unreadable
                                    << "..a.txt";
    QTest::newRow("no final line feed")
        << QByteArray("b.txt 00000000\na.txt 352441C2") << EntryResult::Match << "a.txt";
    QTest::newRow("crlf") << QByteArray("a.txt 352441C2\r\n") << EntryResult::Match << "a.txt";
    QTest::newRow("space in name") << QByteArray("my file.txt 352441C2\n") << EntryResult::Match
                                   << "my file.txt";
    QTest::newRow("md5 uppercase") << QByteArray(h.toUpper() + " a.txt\r\n") << EntryResult::Match << "a.txt";
    QTest::newRow("md5 no final line feed") << QByteArray(h + " a.txt") << EntryResult::Match << "a.txt";
    // The digest is that of empty input, a well-formed MD5 that cannot fit a file holding "abc".
    QTest::newRow("md5 mismatch") << QByteArray("d41d8cd98f00b204e9800998ecf8427e a.txt\n")
                                  << EntryResult::Mismatch << "a.txt";
    QTest::newRow("md5sum text form") << QByteArray(h + "  a.txt\n") << EntryResult::Match << "a.txt";
    QTest::newRow("md5sum binary form") << QByteArray(h + " *a.txt\n") << EntryResult::Match << "a.txt";
    QTest::newRow("md5sum space in name")
        << QByteArray(h + "  my file.txt\n") << EntryResult::Match << "my file.txt";
    // The name after md5sum's two characters is the name: " a.txt" does not exist, and a.txt
    // (which would match) is not read in its place.
    QTest::newRow("md5sum leading blank kept")
        << QByteArray(h + "   a.txt\n") << EntryResult::Unreadable << " a.txt";
    QTest::newRow("md5sum binary parent")
        << QByteArray(h + " *../outside.txt\n") << EntryResult::Unreadable << "../outside.txt";
    QTest::newRow("bsd form") << QByteArray("MD5 (a.txt) = " + h + "\n") << EntryResult::Match << "a.txt";
    // The list spells the name in CP949 bytes while the disk has it in UTF-8, so the bytes must be
    // decoded and encoded anew before the file is found.
    QTest::newRow("cp949 list, utf-8 name on disk")
        << QByteArray("\xB0\xA1.txt 352441C2\n") << EntryResult::Match << QStringLiteral("가.txt");
    // Here the disk has the CP949 bytes themselves and no UTF-8 twin exists, so the UTF-8 spelling
    // alone would fail. The name is still shown decoded.
    QTest::newRow("cp949 list, cp949 name on disk")
        << QByteArray("\xB0\xA2.txt 352441C2\n") << EntryResult::Match << QStringLiteral("각.txt");
    QTest::newRow("utf-8 list") << QStringLiteral("가.txt 352441C2\n").toUtf8() << EntryResult::Match
                                << QStringLiteral("가.txt");
}

// One entry per row; the absolute and parent-folder names point at a file that exists and would
// match, so only the refusal makes them fail.
void TestChecksumVerify::verify() {
    QFETCH(QByteArray, list);
    QFETCH(EntryResult, result);
    QFETCH(QString, shown);
    // Filled in here because QtTest calls the _data function before init(), when this row's
    // temporary folder does not exist yet.
    const QByteArray outside = QFile::encodeName(m_dir->filePath(QStringLiteral("outside.txt")));
    list.replace("@OUTSIDE@", outside);
    shown.replace(QStringLiteral("@OUTSIDE@"), QString::fromUtf8(outside));

    std::vector<ChecksumListFile> files;
    const VerifyResult r = VerifyBytes(list, &files);
    QVERIFY(!files.front().list.entries.empty());
    // The last entry is the one judged, since the row without a final line feed puts a mismatching
    // b.txt ahead of a.txt.
    const ChecksumEntry& last = files.front().list.entries.back();
    QCOMPARE(last.displayName, shown);
    QCOMPARE(r.outcome, VerifyOutcome::Done);
    QCOMPARE(r.results.back(), result);
    // failures counts unreadable files alone; a mismatch leaves it at 0.
    QCOMPARE(r.failures, result == EntryResult::Unreadable ? 1 : 0);
}

// The worked example: a ";" header, blank lines, one good and one wrong line.
void TestChecksumVerify::summaryCountsAndTexts() {
    std::vector<ChecksumListFile> files;
    const VerifyResult r = VerifyBytes(
        "; Generated by hand\r\n\r\na.txt 352441C2\r\n\r\nb.txt 00000000\r\nzzz 00000000\r\n", &files);
    // rows is what the lists hold and checked is what was processed. They are equal here because
    // nothing stopped the run.
    QCOMPARE(r.rows, 3);
    QCOMPARE(r.checked, 3);
    QCOMPARE(r.results,
             (std::vector<EntryResult>{EntryResult::Match, EntryResult::Mismatch, EntryResult::Unreadable}));
    QCOMPARE(texts::EntryResultText(r.results[0]), QStringLiteral("성공"));
    QCOMPARE(texts::EntryResultText(r.results[1]), QStringLiteral("오류"));
    QCOMPARE(texts::EntryResultText(r.results[2]), QStringLiteral("파일 읽기 실패"));
    // The total is 3 and each outcome has its own figure: the wrong checksum of b.txt goes under
    // 오류 and the missing zzz under 실패.
    QCOMPARE(texts::VerifyResultText(r),
             QStringLiteral("모두 완료되었습니다. (총: 3, 성공: 1, 오류: 1, 실패: 1)"));

    const VerifyResult two = VerifyBytes("; header\n\na.txt 352441C2\n\nb.txt 00000000\n");
    QCOMPARE(texts::VerifyResultText(two),
             QStringLiteral("모두 완료되었습니다. (총: 2, 성공: 1, 오류: 1, 실패: 0)"));
    // One of three is shown as a whole percentage, 33, without a fraction.
    QCOMPARE(texts::ProgressText(1, 3), QStringLiteral("1 / 3 처리 중... 33%"));
}

// Three lists at once (and one that cannot be read, which adds nothing): rows follow the lists in
// order, each remembering its list.
void TestChecksumVerify::severalListsAndUnreadableList() {
    const QString one = m_dir->filePath(QStringLiteral("one.sfv"));
    const QString two = m_dir->filePath(QStringLiteral("two.md5"));
    const QString three = m_dir->filePath(QStringLiteral("three.sfv"));
    QVERIFY(Write(one, "a.txt 352441C2\r\nb.txt CBF43926\r\n"));
    QVERIFY(Write(two, kMd5Abc + " a.txt\n"));
    QVERIFY(Write(three, "sub/c.txt 352441C2\n"));
    // The unreadable list keeps its place at index 1, so results line up with the paths passed in
    // and two.md5 is at index 2.
    const std::vector<ChecksumListFile> files =
        LoadChecksumLists({one, m_dir->filePath(QStringLiteral("missing.sfv")), two, three});
    QCOMPARE(files.size(), std::size_t(4));
    QVERIFY(!files[1].readable);
    QVERIFY(files[1].list.entries.empty());
    QCOMPARE(files[2].fileName, QStringLiteral("two.md5"));
    QVERIFY(files[2].list.md5);
    QCOMPARE(texts::VerifyReadyText(3), QStringLiteral("총 3개 검사할 파일이 있습니다."));
    const VerifyResult r = CChecksumVerifier::Run(m_base, files);
    // Two rows from the first list, none from the missing one and one from each of the others. SFV
    // and MD5 lists are checked in the same run, each by its own form.
    QCOMPARE(r.rows, 4);
    QCOMPARE(r.Successes(), 4);
    QCOMPARE(texts::NothingToVerifyText(), QStringLiteral("검사할 파일 리스트가 없습니다."));
}

void TestChecksumVerify::stopAfterFiveOfTwelve() {
    // An empty list is not an error: the run ends as Done with no rows.
    const VerifyResult none = VerifyBytes("");
    QCOMPARE(none.rows, 0);
    QCOMPARE(none.outcome, VerifyOutcome::Done);

    const QString path = m_dir->filePath(QStringLiteral("list.sfv"));
    // One file named twelve times gives twelve rows; duplicates are not merged.
    QVERIFY(Write(path, QByteArray("a.txt 352441C2\n").repeated(12)));
    const std::vector<ChecksumListFile> files = LoadChecksumLists({path});
    std::stop_source source;
    std::vector<int> progress;
    // The stop is requested from inside the progress call for row 5 and must be seen before row 6
    // starts, which makes the count exact. A failing QCOMPARE in here returns from the lambda
    // only, so the run goes on although the test is marked as failed.
    VerifyResult r = CChecksumVerifier::Run(m_base, files, source.get_token(), [&](int n, int rows) {
        QCOMPARE(rows, 12);
        progress.push_back(n);
        if (n == 5)
            source.request_stop();
    });
    QCOMPARE(r.outcome, VerifyOutcome::Stopped);
    QCOMPARE(r.checked, 5);
    // Results end where the run stopped; the seven rows not reached have no entry, so an index
    // past 4 is out of range.
    QCOMPARE(r.results.size(), std::size_t(5));
    QCOMPARE(progress, (std::vector<int>{1, 2, 3, 4, 5}));
    // The stopped text gives the number checked, 5, and not the 12 rows of the list.
    QCOMPARE(texts::VerifyResultText(r),
             QStringLiteral("중지되었습니다. (검사: 5 개, 성공: 5, 오류: 0, 실패: 0)"));

    // The same loaded lists run again without a stop token, showing that a stopped run leaves
    // nothing behind in them.
    r = CChecksumVerifier::Run(m_base, files);
    QCOMPARE(r.checked, 12);
    QCOMPARE(r.Successes(), 12);
}

// What the creator writes, the verifier reads back, names with spaces, Hangul and CP949 bytes included.
void TestChecksumVerify::roundTripWithCreator() {
    // The name is decoded from its native bytes, so that the creator gets a QString standing for
    // the file whose name is not UTF-8.
    const QString cp949 = PathCodec::Decode(QFile::encodeName(m_base) + "/\xB0\xA2.txt");
    const QStringList items{m_base + "/a.txt", m_base + "/my file.txt", m_base + QStringLiteral("/가.txt"),
                            cp949, m_base + "/b.txt"};
    for (ChecksumType type : {ChecksumType::Sfv, ChecksumType::Md5}) {
        CreateRequest req;
        req.items = items;
        req.type = type;
        req.outputPath =
            m_base + (type == ChecksumType::Sfv ? QStringLiteral("/all.sfv") : QStringLiteral("/all.md5"));
        // Checked first, because an item the creator failed on would otherwise surface below as a
        // puzzling row count.
        QCOMPARE(CChecksumCreator::Run(req).Failures(), 0);
        const std::vector<ChecksumListFile> files = LoadChecksumLists({req.outputPath});
        QCOMPARE(files.front().list.md5, type == ChecksumType::Md5);
        const VerifyResult r = CChecksumVerifier::Run(m_base, files);
        QCOMPARE(r.rows, 5);
        QCOMPARE(r.Successes(), 5);
    }
}

// 83 Hangul syllables make a 253-byte name and a 266-byte SFV line; lines are not cut at 259 bytes.
void TestChecksumVerify::longNamesAreWhole() {
    // U+D55C takes three bytes in UTF-8: 83 × 3 = 249, plus 4 for ".txt", is 253, just under the
    // 255 bytes common file systems allow for a name.
    const QString name = QString(83, QChar(0xD55C)) + QStringLiteral(".txt");
    QCOMPARE(name.toUtf8().size(), 253);
    QVERIFY(Write(m_base + QLatin1Char('/') + name, "abc"));
    CreateRequest req;
    req.items = {m_base + QLatin1Char('/') + name};
    req.outputPath = m_base + QStringLiteral("/long.sfv");
    QCOMPARE(CChecksumCreator::Run(req).Failures(), 0);
    const VerifyResult r = CChecksumVerifier::Run(m_base, LoadChecksumLists({req.outputPath}));
    QCOMPARE(r.rows, 1);
    QCOMPARE(r.Successes(), 1);
}

// md5sum's text and binary forms and rhash's SFV (with its comment block) verify as they are.
void TestChecksumVerify::acceptsOutsideToolsLists() {
    if (!checksumtest::HasTool(QStringLiteral("md5sum")))
        QSKIP("md5sum is not installed");
    const QStringList files{"a.txt", "b.txt", "my file.txt", QStringLiteral("가.txt"), "sub/c.txt"};
    for (const char* mode : {"--text", "--binary"}) {
        // Run inside m_base with relative names, so the names the tool prints resolve against the
        // folder VerifyBytes uses.
        const auto run = checksumtest::RunTool(QStringLiteral("md5sum"), QStringList{mode} + files, m_base);
        QCOMPARE(run.exitCode, 0);
        const VerifyResult r = VerifyBytes(run.out);
        QCOMPARE(r.rows, 5);
        QCOMPARE(r.Successes(), 5);
    }
    // A skip here marks the whole test as skipped, although the md5sum checks above have already
    // run.
    if (!checksumtest::HasTool(QStringLiteral("rhash")))
        QSKIP("rhash is not installed");
    const auto run = checksumtest::RunTool(QStringLiteral("rhash"), QStringList{"--sfv"} + files, m_base);
    QCOMPARE(run.exitCode, 0);
    // Makes sure the output really has a comment block; without it the five rows below would not
    // show that comments are passed over.
    QVERIFY(run.out.startsWith(';'));
    const VerifyResult r = VerifyBytes(run.out);
    QCOMPARE(r.rows, 5);
    QCOMPARE(r.Successes(), 5);
}

// "352441c2  a.txt", as hashing tools print CRC-32 (the fixture, and rhash's own output), is
// read as CRC-32 lines in that layout, md5sum's " " and "*" markers included.
void TestChecksumVerify::crcFirstListsVerify() {
    std::vector<ChecksumListFile> files =
        LoadChecksumLists({QStringLiteral(ORVANE_TEST_DATA "/checksum/crc32-first.txt")});
    QVERIFY(files.front().list.crcFirst);
    QVERIFY(!files.front().list.md5);
    // An empty text means there is nothing to report about the list.
    QVERIFY(texts::ListProblemText(files.front(), QStringLiteral("x")).isEmpty());
    VerifyResult r = CChecksumVerifier::Run(m_base, files);
    // The fixture's names and checksums must fit the files init() writes, so a change to those
    // contents also means a change to the fixture.
    QCOMPARE(r.rows, 4);
    QCOMPARE(r.Successes(), 4);

    if (!checksumtest::HasTool(QStringLiteral("rhash")))
        QSKIP("rhash is not installed");
    const auto run = checksumtest::RunTool(
        QStringLiteral("rhash"),
        {"--simple", "--crc32", "a.txt", "b.txt", "my file.txt", "sub/c.txt", QStringLiteral("가.txt")},
        m_base);
    QCOMPARE(run.exitCode, 0);
    // Replaces the fixture's lists in files with the one made from the tool's output, so the next
    // check looks at the new list.
    r = VerifyBytes(run.out, &files);
    QVERIFY(files.front().list.crcFirst);
    QCOMPARE(r.rows, 5);
    QCOMPARE(r.Successes(), 5);
}

// Text or a picture given as a list: no rows at all (not one garbage row a line) and one reason.
void TestChecksumVerify::fileThatIsNoListGivesNoRows_data() {
    QTest::addColumn<QByteArray>("bytes");
    QFile fixture(QStringLiteral(ORVANE_TEST_DATA "/checksum/not-a-list.txt"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QTest::newRow("a document") << fixture.readAll();
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1A\n" + QByteArray(40, '\0') +
                                             QByteArray(5000, 'x'));
    // The first two lines are under seven characters, and the last field of the third has the
    // length of a CRC but is not hex. No line looks like a checksum line, so the file is turned
    // down as a whole.
    QTest::newRow("names without checksums") << QByteArray("a.txt\nb.txt\nmy file.txt\n");
    QTest::newRow("one long line") << QByteArray(1 << 20, 'z');
}

void TestChecksumVerify::fileThatIsNoListGivesNoRows() {
    QFETCH(QByteArray, bytes);
    std::vector<ChecksumListFile> files;
    const VerifyResult r = VerifyBytes(bytes, &files);
    // The flag separates this case from an empty list, which also has no rows but needs no
    // message.
    QVERIFY(files.front().list.notAList);
    QCOMPARE(r.rows, 0);
    QCOMPARE(texts::ListProblemText(files.front(), QStringLiteral("x.txt")),
             QStringLiteral("x.txt: 체크섬 파일(SFV, MD5)이 아닙니다."));
}

// What a list may cost: a line longer than any path is left out (and counted), a list past the
// entry bound is refused whole before its entries are built, a file past the size bound is not read.
void TestChecksumVerify::listCostIsBounded() {
    const QByteArray good = "a.txt 352441C2\n";
    // The long name alone is one byte over the limit. That line is dropped and counted while the
    // good one before it stays, so one bad line does not cost the whole list.
    ParsedChecksumList list =
        ParseChecksumList(good + QByteArray(kMaxListLineBytes + 1, 'n') + " 00000000\n");
    QCOMPARE(list.entries.size(), std::size_t(1));
    QCOMPARE(list.overlongLines, 1);
    // The blank and eight digits add 9 bytes, so this line is exactly kMaxListLineBytes long
    // without its line feed, and the limit itself is still accepted.
    list = ParseChecksumList(good + QByteArray(kMaxListLineBytes - 9, 'n') + " 00000000\n");
    QCOMPARE(list.entries.size(), std::size_t(2));

    // One entry over the bound. The list comes back empty rather than cut short, so a partial
    // check cannot pass for a full one.
    list = ParseChecksumList(good.repeated(qsizetype(kMaxListEntries) + 1));
    QVERIFY(list.tooManyEntries);
    QVERIFY(list.entries.empty());

    const QString big = m_dir->filePath(QStringLiteral("big.sfv"));
    // The file starts as a valid list, so after it is enlarged to one byte over the bound its size
    // is the reason it is refused.
    QVERIFY(Write(big, good));
    QVERIFY(QFile::resize(big, kMaxListBytes + 1)); // sparse: nothing is written
    const std::vector<ChecksumListFile> files = LoadChecksumLists({big});
    QVERIFY(!files.front().readable);
    QCOMPARE(files.front().error, EFBIG);
    QVERIFY(texts::ListProblemText(files.front(), QStringLiteral("big.sfv"))
                .contains(QStringLiteral("너무 큽니다")));
}

// Builds a main() around QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestChecksumVerify)
#include "tst_checksum_verify.moc"
