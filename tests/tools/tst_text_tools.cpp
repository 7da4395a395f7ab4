// The text joiner's and the list export's engines on real files: byte-exact outputs for each pair
// of source and output encodings, conversions across read blocks, failed and stopped runs that
// leave the output as it was; the export's options, separators and columns, and names that are not
// UTF-8.
#include "util/TestFiles.h"

#include "filelist/DisplayFormats.h"
#include "platform/namespace/TypeNames.h"
#include "tools/CTextJoiner.h"
#include "tools/TextOut.h"

#include <QTest>

#include <sys/stat.h>

using testutil::Read;
using testutil::TempDir;
using testutil::Write;

namespace {

// UTF-16 little-endian bytes of text.
QByteArray Utf16(const QString& text) {
    // The low byte of each unit goes first: '가' (U+AC00) becomes 00 AC. A character beyond U+FFFF
    // is already two QChars, so its surrogates come out as two units. No byte order mark is added;
    // callers put kBom in front where they need one.
    QByteArray out;
    for (const QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

const QByteArray kBom("\xFF\xFE");
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
// "한글" in CP949.
const QByteArray kHangulCp949("\xC7\xD1\xB1\xDB");

} // namespace

// Qt Test runs each private slot as a test. A slot with a matching "_data" partner runs once per
// row of that table, and builds a new TempDir each time, so rows share no files.
class TestTextTools : public QObject {
    Q_OBJECT
private slots:
    void joinEncodings_data();
    void joinEncodings();
    void joinCharacterAcrossBlocks_data();
    void joinCharacterAcrossBlocks();
    void joinMissingSourceCountsAsFailed();
    void joinStopLeavesOutputAlone();
    void joinRefusesOutputThatIsASource();
    void joinNeverReplacesUnasked();

    void unescapeSeparator_data();
    void unescapeSeparator();
    void exportOptions_data();
    void exportOptions();
    void exportColumns();
    void exportWritesWholeOrNothing();
};

// Each row: the sources (as bytes on disk) and the output encoding; the output's exact bytes.
void TestTextTools::joinEncodings_data() {
    QTest::addColumn<QList<QByteArray>>("sources");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("expected");
    // The two samples cover the line ends between them: a lone LF and a CR LF in the 8-bit one; CR
    // LF, lone LF and lone CR in the UTF-16 one.
    const QByteArray ansi = QString("가a\nb\r\nc").toUtf8();
    const QByteArray utf16 = kBom + Utf16("x\r\ny\nz\rw");
    // Line ends are mended in the 8-bit source only. The UTF-16 source keeps its lone LF and lone
    // CR, but loses its mark, since the output already starts with one.
    QTest::newRow("8-bit and UTF-16 into UTF-16: one mark, CR LF from the 8-bit part")
        << QList<QByteArray>{ansi, utf16} << int(CTextJoiner::Unicode)
        << kBom + Utf16("가a\r\nb\r\nc") + Utf16("x\r\ny\nz\rw");
    // Without its CRs the text is "x\ny\nzw", then each LF grows to CR LF. The lone CR leaves
    // nothing behind, so "z" and "w" become neighbours.
    QTest::newRow("UTF-16 into 8-bit: converted, every CR dropped, LF made CR LF")
        << QList<QByteArray>{utf16} << int(CTextJoiner::Ansi) << QByteArray("x\r\ny\r\nzw");
    // Nothing is put between sources: "c" ends the first without a line end, and the CR LF after
    // it is the second source's own.
    QTest::newRow("8-bit into 8-bit: bytes kept, lone LF made CR LF, CR LF kept")
        << QList<QByteArray>{ansi, QByteArray("\r\n\n")} << int(CTextJoiner::Ansi)
        << QString("가a\r\nb\r\nc\r\n\r\n").toUtf8();
    QTest::newRow("UTF-16 into UTF-16: copied as it is, only the first mark")
        << QList<QByteArray>{utf16, utf16} << int(CTextJoiner::Unicode)
        << kBom + Utf16("x\r\ny\nz\rw") + Utf16("x\r\ny\nz\rw");
    // C7 must be followed by a continuation byte in UTF-8 and D1 is not one, so these bytes cannot
    // pass for UTF-8 and have to be read as CP949.
    QTest::newRow("CP949 into UTF-16: decoded")
        << QList<QByteArray>{kHangulCp949 + "\n"} << int(CTextJoiner::Unicode) << kBom + Utf16("한글\r\n");
    QTest::newRow("CP949 into 8-bit: its bytes kept")
        << QList<QByteArray>{kHangulCp949} << int(CTextJoiner::Ansi) << kHangulCp949;
    // The second source's mark would land in the middle of the output as U+FEFF if only the first
    // were skipped.
    QTest::newRow("UTF-8 marks are skipped, the text read as UTF-8")
        << QList<QByteArray>{kUtf8Bom + QString("가\n").toUtf8(), kUtf8Bom + "b"} << int(CTextJoiner::Unicode)
        << kBom + Utf16("가\r\nb");
    QTest::newRow("UTF-8 marks are skipped in 8-bit output too")
        << QList<QByteArray>{kUtf8Bom + "a", kUtf8Bom + "b"} << int(CTextJoiner::Ansi) << QByteArray("ab");
    // FF is the first half of a UTF-16 mark. Alone it is plain content and must be copied, and the
    // empty source still counts as joined.
    QTest::newRow("empty and one-byte sources") << QList<QByteArray>{QByteArray(), QByteArray("\xFF")}
                                                << int(CTextJoiner::Ansi) << QByteArray("\xFF");
}

// Writes the row's byte arrays as s0.txt, s1.txt and so on, joins them in that order into a file
// that does not exist yet, and compares the whole output, so a stray mark or line end fails the
// row.
void TestTextTools::joinEncodings() {
    QFETCH(QList<QByteArray>, sources);
    QFETCH(int, encoding);
    QFETCH(QByteArray, expected);
    TempDir dir;
    QStringList paths;
    for (int i = 0; i < sources.size(); ++i) {
        paths << fs::Join(dir.path(), QStringLiteral("s%1.txt").arg(i));
        QVERIFY(Write(paths.last(), sources.at(i)));
    }
    const QString out = fs::Join(dir.path(), QStringLiteral("out.txt"));
    CTextJoiner joiner;
    const auto r = joiner.Join(paths, out, CTextJoiner::Encoding(encoding), false, {});
    QCOMPARE(r.total, int(sources.size()));
    QCOMPARE(r.joined, int(sources.size()));
    QVERIFY(!r.stopped);
    QCOMPARE(r.writeError, 0);
    QCOMPARE(Read(out), expected);
}

// A character cut in two by the border of a read block survives every conversion. The border's
// place is the engine's own: the character is put at each offset around the first power of two
// blocks are likely to have.
void TestTextTools::joinCharacterAcrossBlocks_data() {
    QTest::addColumn<int>("units");
    // The mark is one unit, so after 131070 letters the emoji's first surrogate is at byte 262142
    // and its second at 262144, which is 2^18: a border there splits the pair. The neighbouring
    // values put the border just before or after it.
    for (int units : {131069, 131070, 131071, 131072})
        QTest::addRow("%d units before", units) << units;
}

void TestTextTools::joinCharacterAcrossBlocks() {
    QFETCH(int, units);
    TempDir dir;
    const QString emoji = QString::fromUtf8("😀가");
    const QString text = QString(units, u'a') + emoji + QString(units, u'b') + emoji;
    const QString utf16 = fs::Join(dir.path(), QStringLiteral("u16.txt"));
    const QString utf8 = fs::Join(dir.path(), QStringLiteral("u8.txt"));
    QVERIFY(Write(utf16, kBom + Utf16(text)));
    // An odd count of one-byte letters moves the border inside a UTF-8 sequence. With 131070 units
    // the emoji covers bytes 262141 to 262144 and is cut after three bytes; with 131071 it starts
    // at 262143 and is cut after one.
    QVERIFY(Write(utf8, QString(2 * units + 1, u'c').toUtf8() + emoji.toUtf8()));
    const QString out = fs::Join(dir.path(), QStringLiteral("out.txt"));
    CTextJoiner joiner;
    // Replacing is allowed because both joins write the same file. One joiner serves both
    // directions, so nothing left from the first run may leak into the second. The texts hold no
    // line ends, which keeps the comparison to the characters alone.
    QCOMPARE(joiner.Join({utf16}, out, CTextJoiner::Ansi, true, {}).joined, 1);
    QCOMPARE(Read(out), text.toUtf8());
    QCOMPARE(joiner.Join({utf8}, out, CTextJoiner::Unicode, true, {}).joined, 1);
    QCOMPARE(Read(out), kBom + Utf16(QString(2 * units + 1, u'c') + emoji));
}

void TestTextTools::joinMissingSourceCountsAsFailed() {
    TempDir dir;
    const QString a = fs::Join(dir.path(), QStringLiteral("a.txt"));
    const QString gone = fs::Join(dir.path(), QStringLiteral("gone.txt"));
    const QString b = fs::Join(dir.path(), QStringLiteral("b.txt"));
    QVERIFY(Write(a, "A"));
    QVERIFY(Write(gone, "G"));
    QVERIFY(Write(b, "B"));
    QCOMPARE(fs::Unlink(gone), 0); // deleted after it was listed
    const QString out = fs::Join(dir.path(), QStringLiteral("out.txt"));
    QList<int> progress;
    CTextJoiner joiner;
    // Each progress call is packed into one number, done * 10 + total, so 23 means 2 of 3.
    const auto r = joiner.Join({a, gone, b}, out, CTextJoiner::Ansi, false, {},
                               [&](int done, int total) { progress << done * 10 + total; });
    QCOMPARE(r.total, 3);
    QCOMPARE(r.joined, 2);
    QCOMPARE(Read(out), QByteArray("AB"));
    // The missing source moves the progress on like the others; only the joined count tells that
    // it failed.
    QCOMPARE(progress, (QList<int>{13, 23, 33}));
}

// A stop part-way writes nothing: an existing output keeps its bytes and no temporary file stays.
void TestTextTools::joinStopLeavesOutputAlone() {
    TempDir dir;
    QStringList sources;
    for (int i = 0; i < 4; ++i) {
        sources << fs::Join(dir.path(), QStringLiteral("s%1.txt").arg(i));
        QVERIFY(Write(sources.last(), "line\n"));
    }
    const QString out = fs::Join(dir.path(), QStringLiteral("out.txt"));
    QVERIFY(Write(out, "old"));
    std::stop_source stop;
    CTextJoiner joiner;
    // The stop is requested from the progress call for the second source, so the third must not be
    // joined. Replacing is allowed here, which means the old bytes survive because of the stop and
    // not because of a refusal.
    const auto r = joiner.Join(sources, out, CTextJoiner::Ansi, true, stop.get_token(), [&](int done, int) {
        if (done == 2)
            stop.request_stop();
    });
    QVERIFY(r.stopped);
    QCOMPARE(r.joined, 2);
    QCOMPARE(Read(out), QByteArray("old"));
    // Four sources and out.txt make five names; a sixth would be a temporary file left behind.
    QCOMPARE(testutil::Names(dir.path()).size(), 5);
}

// Checks the lookup that tells whether the output is one of the sources; no join is run here.
void TestTextTools::joinRefusesOutputThatIsASource() {
    TempDir dir;
    const QString a = fs::Join(dir.path(), QStringLiteral("a.txt"));
    const QString b = fs::Join(dir.path(), QStringLiteral("b.txt"));
    QVERIFY(Write(a, "A"));
    QVERIFY(Write(b, "B"));
    const QString link = fs::Join(dir.path(), QStringLiteral("link"));
    // The link points to the folder it lies in, so link/b.txt and b.txt are one file under two
    // spellings. Comparing path texts would miss it.
    QCOMPARE(fs::MakeSymlink(dir.path(), link), 0);
    // The result is the zero-based place in the source list, and -1 when the output is none of
    // them, here a file that does not exist.
    QCOMPARE(CTextJoiner::SourceIndexOfOutput({a, b}, fs::Join(link, QStringLiteral("b.txt"))), 1);
    QCOMPARE(CTextJoiner::SourceIndexOfOutput({a, b}, fs::Join(dir.path(), QStringLiteral("new.txt"))), -1);
}

void TestTextTools::joinNeverReplacesUnasked() {
    TempDir dir;
    const QString a = fs::Join(dir.path(), QStringLiteral("a.txt"));
    const QString out = fs::Join(dir.path(), QStringLiteral("out.txt"));
    QVERIFY(Write(a, "A"));
    QVERIFY(Write(out, "keep"));
    CTextJoiner joiner;
    // A refusal is reported as an errno value in writeError, and the existing file must be
    // untouched afterwards.
    QCOMPARE(joiner.Join({a}, out, CTextJoiner::Ansi, false, {}).writeError, EEXIST);
    QCOMPARE(Read(out), QByteArray("keep"));
    // Replacing keeps the file's permission bits.
    QCOMPARE(fs::SetMode(out, 0600), 0);
    QCOMPARE(joiner.Join({a}, out, CTextJoiner::Ansi, true, {}).writeError, 0);
    QCOMPARE(Read(out), QByteArray("A"));
    // The mode also holds the file type, so it is masked down to the permission bits before
    // comparing.
    QCOMPARE(fs::LStat(out)->mode & 0777, 0600u);
}

// The rows fix one rule: every backslash is dropped, and n, r or t right after one becomes its
// control character, while another letter stands for itself. "\\n" in the source is the two
// characters a user types.
void TestTextTools::unescapeSeparator_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("separator");
    QTest::newRow("line feed") << "\\n"
                               << "\n";
    QTest::newRow("carriage return") << "\\r"
                                     << "\r";
    QTest::newRow("tab") << "\\t"
                         << "\t";
    QTest::newRow("other letter") << "\\x"
                                  << "x";
    // Unlike in C, a doubled backslash does not give one backslash; a separator can never contain
    // one.
    QTest::newRow("two backslashes") << "\\\\"
                                     << "";
    QTest::newRow("backslashes only") << "\\\\\\\\\\"
                                      << "";
    // A run of backslashes acts like a single one, so the "t" after two of them is still a tab.
    QTest::newRow("backslash, then tab") << "\\\\t"
                                         << "\t";
    QTest::newRow("trailing backslash") << "a\\"
                                        << "a";
    QTest::newRow("plain text") << " | "
                                << " | ";
}

void TestTextTools::unescapeSeparator() {
    QFETCH(QString, typed);
    QFETCH(QString, separator);
    QCOMPARE(fmt::UnescapeSeparator(typed), separator);
}

// A folder of the kinds that matter, exported with each option in turn.
void TestTextTools::exportOptions_data() {
    // A comma-separated list of words that exportOptions turns into option flags; an empty list
    // leaves the defaults.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected"); // "@" stands for the folder's path
    // Names keep the order of the items passed in and are not sorted; sub.d is missing because
    // only files are listed. The byte E9, which is not valid UTF-8 here, is written as the four
    // visible characters \xE9.
    QTest::newRow("defaults: files only, one a line, with extensions")
        << ""
        << "a.txt\r\n.bashrc\r\nnoext\r\ncaf\\xE9.txt\r\n";
    // The only dot of ".bashrc" is its first character, so cutting there leaves an empty line
    // rather than no line.
    QTest::newRow("no extensions: the dot-name becomes empty, a folder's dot is not one")
        << "noext"
        << "a\r\n\r\nnoext\r\ncaf\\xE9\r\n";
    QTest::newRow("folders too, with paths")
        << "folders,paths"
        << "@/a.txt\r\n@/sub.d\r\n@/.bashrc\r\n@/noext\r\n@/caf\\xE9.txt\r\n";
    QTest::newRow("paths without extensions: only the last component's dot")
        << "folders,paths,noext"
        << "@/a\r\n@/sub.d\r\n@/\r\n@/noext\r\n@/caf\\xE9\r\n";
    // The blank follows the last name too, and no line end is written.
    QTest::newRow("one line, a blank after each name") << "oneline"
                                                       << "a.txt .bashrc noext caf\\xE9.txt ";
    // The separator stands between the four fields and not after the date. Five bytes show as 1 KB
    // and an empty file as 0 KB.
    QTest::newRow("separator \\t") << "details,sep=\\t"
                                   << "a.txt\t1 KB\tT\tD\r\n.bashrc\t0 KB\tT\tD\r\n"
                                      "noext\t0 KB\tT\tD\r\ncaf\\xE9.txt\t0 KB\tT\tD\r\n";
    // Three backslashes unescape to an empty separator. The fields then run together; it does not
    // fall back to the padded columns.
    QTest::newRow("separator of backslashes only") << "details,sep=\\\\\\"
                                                   << "a.txt1 KBTD\r\n.bashrc0 KBTD\r\n"
                                                      "noext0 KBTD\r\ncaf\\xE9.txt0 KBTD\r\n";
}

void TestTextTools::exportOptions() {
    QFETCH(QString, change);
    QFETCH(QString, expected);
    TempDir dir;
    const QString root = dir.path();
    QVERIFY(Write(fs::Join(root, QStringLiteral("a.txt")), "12345"));
    QCOMPARE(fs::MakeDir(fs::Join(root, QStringLiteral("sub.d"))), 0);
    QVERIFY(Write(fs::Join(root, QStringLiteral(".bashrc"))));
    QVERIFY(Write(fs::Join(root, QStringLiteral("noext"))));
    // A lone E9 is not valid UTF-8. The decoded name must lead back to the same bytes on disk, or
    // the file written here and the one exported would differ.
    const QString latin1 = PathCodec::Decode(QByteArray("caf\xE9.txt"));
    QVERIFY(Write(fs::Join(root, latin1)));
    QStringList items;
    for (const QString& name : {QStringLiteral("a.txt"), QStringLiteral("sub.d"), QStringLiteral(".bashrc"),
                                QStringLiteral("noext"), latin1})
        items << fs::Join(root, name);
    // One time for all items gives one date text to replace with "D" below. It is set after the
    // writes, which would move the modification time again.
    for (const QString& item : items)
        QCOMPARE(fs::SetTimes(item, std::nullopt, FileTime::FromMSecs(1709615220000)), 0);

    textout::Options o;
    // Skipping empty parts makes the empty list give no words at all, so the first row runs with
    // untouched options.
    for (const QString& c : change.split(u',', Qt::SkipEmptyParts)) {
        if (c == "noext")
            o.withExtension = false;
        else if (c == "folders")
            o.filesOnly = false;
        else if (c == "paths")
            o.withPath = true;
        else if (c == "oneline")
            o.perLine = false;
        else if (c == "details")
            o.withDetails = true;
        else if (c.startsWith("sep=")) {
            o.useSeparator = true;
            // The text is passed on as typed, backslashes included: the tab in the expected output
            // shows that Export itself unescapes it.
            o.separator = c.mid(4);
        }
    }
    const QString out = fs::Join(root, QStringLiteral("list.out"));
    QCOMPARE(textout::Export(items, o, out, false), 0);
    QString text = QString::fromUtf8(Read(out));
    // The type and date texts are the list's own; their exact form is checked below.
    text.replace(fmt::CDateFormatter().Text(FileTime::FromMSecs(1709615220000)), QStringLiteral("D"));
    // The type names are looked up at run time, one for .txt and one for no extension, since their
    // wording is not fixed by this test.
    for (const QString& ext : {QStringLiteral("txt"), QString()})
        text.replace(ns::CTypeNames::Instance().ForExtension(ext).name, QStringLiteral("T"));
    QCOMPARE(text, QString(expected).replace(u'@', root));
}

// Column mode, byte for byte: two files with fixed times, the name column 6 wider than the longest
// name, the size right-aligned and the type and date left-aligned in 20 characters each.
void TestTextTools::exportColumns() {
    TempDir dir;
    const QString a = fs::Join(dir.path(), QStringLiteral("short.txt"));
    const QString b = fs::Join(dir.path(), QStringLiteral("a longer name.txt"));
    // 3000 bytes are 2.9 KB and show as "2 KB", so sizes above 1 KB are cut down, not rounded up;
    // 5 MB shows as "5,120 KB" with a thousands separator.
    QVERIFY(Write(a, QByteArray(3000, 'x')));
    QVERIFY(Write(b, QByteArray(5 * 1024 * 1024, 'y')));
    // 2024-03-05 14:07 and 2023-12-31 09:30 in Seoul (the tests' time zone).
    QCOMPARE(fs::SetTimes(a, std::nullopt, FileTime::FromMSecs(1709615220000)), 0);
    QCOMPARE(fs::SetTimes(b, std::nullopt, FileTime::FromMSecs(1703982600000)), 0);
    textout::Options o;
    o.withDetails = true;
    const QString out = fs::Join(dir.path(), QStringLiteral("list.out"));
    QCOMPARE(textout::Export({a, b}, o, out, false), 0);
    const QString type =
        ns::CTypeNames::Instance().ForExtension(QStringLiteral("txt")).name.leftJustified(20);
    auto line = [&](const char* name, const char* size, const char* date) {
        // "a longer name.txt" has 17 characters, so both names are padded to 23, followed by one
        // blank before the next column. The date text has 19 characters, and the blank before CR
        // LF fills it to 20.
        return QString::fromUtf8(name).leftJustified(17 + 6) + u' ' +
               QString::fromUtf8(size).rightJustified(20) + u' ' + type + u' ' + QString::fromUtf8(date) +
               QStringLiteral(" \r\n");
    };
    const QString expected = line("short.txt", "2 KB", "2024-03-05 오후 02:07") +
                             line("a longer name.txt", "5,120 KB", "2023-12-31 오전 09:30");
    QCOMPARE(QString::fromUtf8(Read(out)), expected);
}

void TestTextTools::exportWritesWholeOrNothing() {
    TempDir dir;
    const QString item = fs::Join(dir.path(), QStringLiteral("a.txt"));
    const QString out = fs::Join(dir.path(), QStringLiteral("list.txt"));
    QVERIFY(Write(item));
    QVERIFY(Write(out, "mine"));
    // Export returns 0 or an errno value. Without leave to replace, an existing output gives
    // EEXIST and keeps its bytes.
    QCOMPARE(textout::Export({item}, {}, out, false), EEXIST);
    QCOMPARE(Read(out), QByteArray("mine"));
    QCOMPARE(textout::Export({item}, {}, out, true), 0);
    QCOMPARE(Read(out), QByteArray("a.txt\r\n"));
    // A missing parent folder is an error; it is not created on the way.
    QCOMPARE(textout::Export({item}, {}, fs::Join(dir.path(), QStringLiteral("no/such/list.txt")), true),
             ENOENT);
    // Leave to replace covers files only: a folder as the output is refused.
    QCOMPARE(textout::Export({item}, {}, dir.path(), true), EISDIR);
    // After the two successful or refused writes and the two failed ones, no temporary file and no
    // "no" folder may remain.
    QCOMPARE(testutil::Names(dir.path()), (QStringList{"a.txt", "list.txt"}));
}

// These engines need no widgets, so the tests run on a QCoreApplication without a display.
QTEST_GUILESS_MAIN(TestTextTools)
#include "tst_text_tools.moc"
