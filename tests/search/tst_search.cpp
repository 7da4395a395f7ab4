// The search engine: wildcard matching, pattern preparation, the content scan, the folder walker
// and whole searches over temporary trees.
#include "platform/PathCodec.h"
#include "search/CContentScanner.h"
#include "search/CDirWalker.h"
#include "search/CFileSearch.h"
#include "search/SearchPatterns.h"
#include "search/WildcardMatch.h"
#include "util/RawFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// Writes raw bytes to a path given as native bytes (so that non-UTF-8 names can be made).
void WriteBytes(const QByteArray& nativePath, const QByteArray& data) {
    // QVERIFY2 leaves only this helper on failure; the calling test runs on with the failure
    // recorded.
    QVERIFY2(testutil::WriteRaw(nativePath, data), nativePath.constData());
}

// The path goes through PathCodec::Encode, so a name with escapes reaches the file system as its
// original bytes.
void WriteFile(const QString& path, const QByteArray& data) {
    WriteBytes(PathCodec::Encode(path), data);
}

void MakeDir(const QString& path) {
    QVERIFY(testutil::MakeDirRaw(PathCodec::Encode(path)));
}

// Puts the little-endian byte order mark before the UTF-16 units in host order, which fits the
// mark on a little-endian machine. "HI" gives FF FE 48 00 49 00. size() counts units, not
// characters, so a surrogate pair adds four bytes.
QByteArray Utf16File(const QString& text) {
    QByteArray b("\xFF\xFE", 2);
    b.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return b;
}

// Collects the hit paths in the order the batches deliver them, which contentHitsKeepWalkOrder
// relies on. The empty stop token means that the search runs to its end.
QStringList RunSearch(SearchCriteria c) {
    QStringList paths;
    CFileSearch search(c);
    search.Run({}, [&](std::vector<SearchHit>&& batch) {
        for (const SearchHit& h : batch)
            paths.append(h.Path());
    });
    return paths;
}

} // namespace

// QtTest calls a slot named X_data first and then X once for each row it added, so the column
// names and types in the table must agree with the QFETCH lines of its partner. The other slots
// run once and build their own temporary trees.
class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void wildcard_data();
    void wildcard();
    void patterns_data();
    void patterns();
    void contentScan_data();
    void contentScan();
    void contentScanIgnoresNonRegularFiles();
    void walkerSymlinkLoopEndsWithoutDuplicates();
    void walkerPrunesPseudoFileSystems();
    void nonUtf8NamesFoundLosslessly();
    void searchCriteria_data();
    void searchCriteria();
    void contentHitsKeepWalkOrder();
    void stoppedSearchEndsEarly();
    void timeTexts_data();
    void timeTexts();
};

// The result column follows the convention of WildcardMatch: 0 is a match and 1 is no match. With
// the leading period flag a "." at the start of a name must be matched by a written ".", so "**"
// fails on ".profile" while ".*" succeeds.
void TestSearch::wildcard_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<int>("result");
    const uint fold = WILDCARD_CASEFOLD | WILDCARD_LEADING_PERIOD; // 20
    const uint exact = WILDCARD_LEADING_PERIOD;                    // 4
    QTest::newRow("** skips dot name") << "**"
                                       << ".profile" << fold << 1;
    QTest::newRow(".* dot name") << ".*"
                                 << ".profile" << fold << 0;
    QTest::newRow("*profile* leading period") << "*profile*"
                                              << ".profile" << fold << 1;
    QTest::newRow("?profile leading period") << "?profile"
                                             << ".profile" << fold << 1;
    // 16 is the case folding flag alone (20 less the 4 of the period rule), so here the star may
    // take the leading dot.
    QTest::newRow("period rule off") << "*profile"
                                     << ".profile" << 16u << 0;
    QTest::newRow("inner dot matched by *") << "a*c"
                                            << "a.c" << fold << 0;
    QTest::newRow("brackets literal") << "file[1].txt"
                                      << "file[1].txt" << fold << 0;
    // If "[1]" were read as a character class, this name would match; the brackets must be plain
    // characters.
    QTest::newRow("brackets no class") << "file[1].txt"
                                       << "file1.txt" << fold << 1;
    QTest::newRow("backslash literal") << "a\\b"
                                       << "a\\b" << fold << 0;
    QTest::newRow("TXT folded") << "TXT"
                                << "txt" << fold << 0;
    QTest::newRow("TXT exact") << "TXT"
                               << "txt" << exact << 1;
    // The star may take nothing but the question mark needs one character, so an empty name fails
    // and "a" passes.
    QTest::newRow("*? empty") << "*?"
                              << "" << fold << 1;
    QTest::newRow("*? one") << "*?"
                            << "a" << fold << 0;
    QTest::newRow("a*b*c") << "a*b*c"
                           << "aXbYc" << fold << 0;
    // Case folding covers ASCII letters only, so these two stay different even with the folding
    // flag.
    QTest::newRow("non-ASCII not folded") << QStringLiteral("É") << QStringLiteral("é") << fold << 1;
    QTest::newRow("Hangul equal") << QStringLiteral("*사진*") << QStringLiteral("여름 사진.jpg") << fold << 0;
    QTest::newRow("empty both") << ""
                                << "" << fold << 0;
    QTest::newRow("empty pattern") << ""
                                   << "a" << fold << 1;
    QTest::newRow("star run") << "a***b"
                              << "ab" << fold << 0;
    QTest::newRow("trailing star") << "abc*"
                                   << "abcdef" << fold << 0;
    QTest::newRow("must end together") << "abc"
                                       << "abcd" << fold << 1;
    QTest::newRow("? after * needs a char") << "ab*?"
                                            << "ab" << fold << 1;
    // The first "ab" is found after "x". The second star first tries "abx" for "abc", fails on the
    // last letter, and must then take "abx" itself so that the final "abc" fits.
    QTest::newRow("backtrack") << "*ab*abc"
                               << "xababxabc" << fold << 0;
    QTest::newRow("backtrack fails") << "*ab*abd"
                                     << "xababxabc" << fold << 1;
    // The emoji is two UTF-16 units. If "?" took only one, the second unit would be left to
    // compare with "b" and the match would fail.
    QTest::newRow("? is one surrogate pair") << "a?b" << QStringLiteral("a\U0001F600b") << fold << 0;
    // With 5000 equal letters and six stars, a matcher that retries every earlier star after a
    // failure would need an astronomical number of steps. These rows end in reasonable time only
    // if backtracking is bounded.
    const QString longA(5000, u'a');
    QTest::newRow("pathological no match") << "*a*a*a*a*a*b" << longA << fold << 1;
    QTest::newRow("pathological match") << "*a*a*a*a*a*b" << (longA + u'b') << fold << 0;
    QTest::newRow("pathological ?") << "*?*?*?*?*?*b" << longA << fold << 1;
}

void TestSearch::wildcard() {
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(uint, flags);
    QFETCH(int, result);
    QCOMPARE(WildcardMatch(pattern, name, flags), result);
}

// Text is split at ";" and each part trimmed. A part without wildcards gets a star on both sides
// unless exact names are asked for, so "a; b" becomes "*a*" and "*b*".
void TestSearch::patterns_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("contains") << "txt" << false << QStringList{"*txt*"};
    QTest::newRow("exact") << "txt" << true << QStringList{"txt"};
    QTest::newRow("wildcards kept") << "*.jpg" << false << QStringList{"*.jpg"};
    QTest::newRow("trailing ;") << "a;b;" << false << QStringList{"*a*", "*b*"};
    QTest::newRow("trimmed") << "a; b" << false << QStringList{"*a*", "*b*"};
    // The last part is blank after trimming and is dropped, just as if the text had ended with the
    // semicolon.
    QTest::newRow("trailing ; and blank") << "a; " << false << QStringList{"*a*"};
    // Dropping the blank end must not leave the list empty: one empty part remains and becomes
    // "**".
    QTest::newRow("lone ;") << ";" << false << QStringList{"**"};
    QTest::newRow("empty") << "" << false << QStringList{"**"};
    // Only a blank part at the end is dropped. One in the middle stays as "**", which widens the
    // list to every name that does not start with a dot.
    QTest::newRow("empty middle") << "a;;b" << false << QStringList{"*a*", "**", "*b*"};
    // Quotes around a part are removed and no stars are added, so it must equal the whole name
    // even though exact is off.
    QTest::newRow("quoted") << "\"read me.txt\"" << false << QStringList{"read me.txt"};
    QTest::newRow("quoted in list") << "x; \"a b\"" << false << QStringList{"*x*", "a b"};
    // A single quote character does not make a pair, so it is treated as ordinary text.
    QTest::newRow("lone quote") << "\"" << false << QStringList{"*\"*"};
    // No stars are added in exact mode, which leaves an empty pattern; that one matches only an
    // empty name.
    QTest::newRow("empty exact") << "" << true << QStringList{""};
}

void TestSearch::patterns() {
    QFETCH(QString, text);
    QFETCH(bool, exact);
    QFETCH(QStringList, expected);
    QCOMPARE(SearchPatternTexts(PrepareSearchPatterns(text, exact)), expected);
}

void TestSearch::contentScan_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<bool>("found");
    // Longer than a 10240-byte chunk, so at that size the scan has to read on past the needle.
    const QByteArray pad(20000, 'x');
    // The chunk boundary of a 10240-byte buffer; the needle "needle" (6 bytes) placed across it.
    for (int chunk : {10240, int(CContentScanner::kDefaultChunk)}) {
        const QByteArray tag = QByteArray::number(chunk);
        for (int shift = 1; shift < 6; ++shift) {
            // Shifts 1 to 5 cover each way to split the six bytes. With chunk 10240 and shift 2,
            // "ne" fills bytes 10238 and 10239 and "edle" opens the next chunk, so the scanner has
            // to carry the tail of one chunk over to the next.
            QByteArray d = QByteArray(chunk - shift, 'x') + "needle" + pad;
            QTest::addRow("narrow across %d, %d before", chunk, shift) << "needle" << d << chunk << true;
        }
        QTest::addRow("narrow at end of chunk %d", chunk)
            << "needle" << (QByteArray(chunk - 6, 'x') + "needle") << chunk << true;
        // Half a needle at the end of the file must not count, nor may bytes left in the buffer
        // from an earlier read complete it.
        QTest::addRow("narrow cut by EOF %d", chunk)
            << "needle" << (QByteArray(chunk - 3, 'x') + "nee") << chunk << false;
        // Folded, this agrees with the needle in five letters and differs in the sixth, so a match
        // begun before the boundary has to be compared to its end after it.
        QTest::addRow("near miss across %d", chunk)
            << "needle" << (QByteArray(chunk - 3, 'x') + "neeDLx" + pad) << chunk << false;
        // UTF-16: the boundary in units; the text starts at an odd unit so a half unit crosses too.
        for (int shift = 1; shift < 6; ++shift) {
            // The mark takes one unit, which is why 1 is subtracted. With chunk 10240 and shift 2,
            // 5117 units follow the mark, so the needle starts at byte 10236, two units before the
            // boundary.
            const QString before(chunk / 2 - 1 - shift, u'x');
            QTest::addRow("utf16 across %d, %d before", chunk, shift)
                << "needle" << Utf16File(before + QStringLiteral("NEEDLE") + QString(9000, u'y')) << chunk
                << true;
        }
        // For chunk 10240 the text starts at byte 2 + 2 * 15358 = 30718. Its first character is
        // the last unit of the third chunk and its second opens the fourth.
        QTest::addRow("utf16 third chunk %d", chunk)
            << QStringLiteral("한글")
            << Utf16File(QString(chunk + chunk / 2 - 2, u'z') + QStringLiteral("한글")) << chunk << true;
    }
    QTest::newRow("case ignored") << "HeLLo" << QByteArray("say hello there") << 10240 << true;
    // The bytes are the UTF-8 form of the small letter. As in name matching, only ASCII letters
    // are folded.
    QTest::newRow("non-ASCII case kept") << QStringLiteral("É") << QByteArray("\xc3\xa9") << 10240 << false;
    QTest::newRow("Korean UTF-8") << QStringLiteral("안녕하세요")
                                  << QStringLiteral("인사: 안녕하세요!").toUtf8() << 10240 << true;
    // The file holds the word in CP949, not UTF-8, so the typed text has to be looked for in that
    // encoding too.
    QTest::newRow("Korean CP949 file")
        << QStringLiteral("안녕") << QByteArray("old \xbe\xc8\xb3\xe7 text") << 10240 << true;
    // Each character is two bytes and five bytes lie before the boundary, so the third character
    // is itself cut between its lead and trail byte.
    QTest::newRow("Korean CP949 across chunk")
        << QStringLiteral("가나다라마바사아자차")
        << (QByteArray(10240 - 5, 'x') +
            QByteArray("\xb0\xa1\xb3\xaa\xb4\xd9\xb6\xf3\xb8\xb6\xb9\xd9\xbb\xe7\xbe\xc6\xc0\xda\xc2\xf7"))
        << 10240 << true;
    QTest::newRow("UTF-16 file with Korean")
        << QStringLiteral("세요") << Utf16File(QStringLiteral("안녕하세요")) << 10240 << true;
    QTest::newRow("UTF-16 text not found as bytes") << "abc" << Utf16File("xyz") << 10240 << false;
    // After the mark, the bytes 61 62 form the single unit 0x6261, not the two letters. A file
    // with a mark must be compared as UTF-16 only, or this would be found.
    QTest::newRow("BOM file, text only in bytes") << "ab"
                                                  << QByteArray("\xFF\xFE"
                                                                "ab",
                                                                4)
                                                  << 10240 << false;
    QTest::newRow("UTF-8 file found by bytes") << "abc" << QByteArray("--abc--") << 10240 << true;
    // The fifth byte is half a unit. It must be ignored without losing the complete unit "a"
    // before it.
    QTest::newRow("odd trailing byte") << "a"
                                       << QByteArray("\xFF\xFE"
                                                     "a\x00"
                                                     "b",
                                                     5)
                                       << 10240 << true;
    QTest::newRow("empty file") << "a" << QByteArray() << 10240 << false;
    QTest::newRow("one byte file") << "a" << QByteArray("A") << 10240 << true;
}

void TestSearch::contentScan() {
    QFETCH(QString, text);
    QFETCH(QByteArray, data);
    QFETCH(int, chunk);
    QFETCH(bool, found);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/f.bin");
    WriteFile(path, data);
    // One scanner serves both scans below, so nothing carried over from the end of the first may
    // affect the second.
    CContentScanner scanner(text, chunk);
    QVERIFY(scanner.IsActive());
    QCOMPARE(scanner.ScanFile(path), found);
    // The same through an open descriptor without a known size (reads until read() says the end).
    const int fd = ::open(PathCodec::Encode(path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QCOMPARE(scanner.ScanDescriptor(fd), found);
    ::close(fd);
}

void TestSearch::contentScanIgnoresNonRegularFiles() {
    QTemporaryDir dir;
    const QString fifo = dir.path() + QStringLiteral("/pipe");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a scanner that simply opened it would hang the test.
    QCOMPARE(::mkfifo(PathCodec::Encode(fifo).constData(), 0644), 0);
    CContentScanner scanner(QStringLiteral("x"));
    QVERIFY(!scanner.ScanFile(fifo)); // returns at once instead of waiting for a writer
    QVERIFY(!scanner.ScanFile(dir.path()));
    QVERIFY(!scanner.ScanFile(dir.path() + QStringLiteral("/missing")));
    // An empty text gives an inactive scanner, which is how a search by name alone is told from
    // one that reads contents.
    QVERIFY(!CContentScanner(QString()).IsActive());
    // A whole search with a text over a folder holding the FIFO ends, and finds only the file.
    WriteFile(dir.path() + QStringLiteral("/pipe.txt"), "x");
    SearchCriteria c;
    // Without wildcards this means "*pipe*", so the name test accepts both the FIFO and the text
    // file; only the content step tells them apart.
    c.namePatterns = QStringLiteral("pipe");
    c.containedText = QStringLiteral("x");
    c.locations = {dir.path()};
    QCOMPARE(RunSearch(c), QStringList{dir.path() + QStringLiteral("/pipe.txt")});
}

void TestSearch::walkerSymlinkLoopEndsWithoutDuplicates() {
    QTemporaryDir tmp;
    const QString root = tmp.path();
    MakeDir(root + "/a");
    MakeDir(root + "/a/b");
    WriteFile(root + "/a/b/f.txt", "x");
    // A relative target is resolved from the folder of the link, so "up" leads back to /a, and
    // "top" below leads to the root. A walker that entered either would come round to the same
    // folders again.
    QCOMPARE(::symlink("..", PathCodec::Encode(root + "/a/b/up").constData()), 0);
    QCOMPARE(::symlink(PathCodec::Encode(root).constData(), PathCodec::Encode(root + "/a/top").constData()),
             0);
    QCOMPARE(::symlink("nowhere", PathCodec::Encode(root + "/dangling").constData()), 0);

    // A multiset keeps repeated paths, so an entry visited twice makes the comparison fail; a
    // plain set would hide it.
    std::multiset<QString> seen;
    std::map<QString, fs::Kind> kinds;
    CDirWalker walker;
    // The trailing slash on the root must not show in the entry paths: the expected ones have a
    // single slash after the root.
    const int rc = walker.Walk(root + "/", {}, [&](const WalkEntry& e) {
        seen.insert(e.Path());
        kinds[e.Path()] = e.kind;
        return true;
    });
    QCOMPARE(rc, 0);
    const std::multiset<QString> expected{root + "/a",      root + "/a/b",   root + "/a/b/f.txt",
                                          root + "/a/b/up", root + "/a/top", root + "/dangling"};
    QCOMPARE(seen, expected);
    // A link is reported as a link even when it points to a folder, and that is also what keeps
    // the walk from entering it.
    QCOMPARE(kinds[root + "/a/b/up"], fs::Kind::Symlink);
    QCOMPARE(kinds[root + "/a/b"], fs::Kind::Dir);

    // Non-recursive: the root's entries only. Ending from the visitor ends the walk.
    CDirWalker::Options flat;
    flat.recursive = false;
    int n = 0;
    QCOMPARE(CDirWalker(flat).Walk(root, {}, [&](const WalkEntry&) { return ++n, true; }), 0);
    // The two entries are "a" and the dangling link, which is listed although its target does not
    // exist.
    QCOMPARE(n, 2);
    // Walk returns 0 or an errno value. A visitor that returns false ends it with ECANCELED, so
    // callers can tell a stop from a root that is missing or is not a folder.
    QCOMPARE(walker.Walk(root, {}, [](const WalkEntry&) { return false; }), ECANCELED);
    QCOMPARE(walker.Walk(root + "/missing", {}, [](const WalkEntry&) { return true; }), ENOENT);
    QCOMPARE(walker.Walk(root + "/a/b/f.txt", {}, [](const WalkEntry&) { return true; }), ENOTDIR);
}

void TestSearch::walkerPrunesPseudoFileSystems() {
    struct statfs sfs {};
    // Without a real proc mount, as in some containers, the checks below would prove nothing, so
    // the test is skipped rather than failed.
    if (::statfs("/proc", &sfs) != 0 || !CDirWalker::IsVirtualFileSystemMagic(long(sfs.f_type)))
        QSKIP("no proc file system mounted at /proc");
    QVERIFY(CDirWalker::IsVirtualFileSystemType("devtmpfs"));
    QVERIFY(!CDirWalker::IsVirtualFileSystemType("ext4"));
    CDirWalker::Options opt;
    // Entries of the root have depth 0 and those inside its folders depth 1. That is just deep
    // enough to show whether /proc was entered, without walking the whole machine.
    opt.maxDepth = 1;
    bool sawProcItself = false;
    QStringList inside;
    CDirWalker(opt).Walk(QStringLiteral("/"), {}, [&](const WalkEntry& e) {
        if (e.depth == 0 && e.name == QLatin1String("proc"))
            sawProcItself = true;
        if (e.folder == QLatin1String("/proc") || e.folder == QLatin1String("/sys"))
            inside.append(e.Path());
        return true;
    });
    QVERIFY(sawProcItself); // the mount point is an entry like any other...
    // The message shows at most five paths, since a walk that did enter /proc could list very
    // many.
    QVERIFY2(inside.isEmpty(), qPrintable(inside.mid(0, 5).join(u' '))); // ...but is not entered
}

void TestSearch::nonUtf8NamesFoundLosslessly() {
    QTemporaryDir tmp;
    const QByteArray root = PathCodec::Encode(tmp.path());
    // 0xB0 cannot start a UTF-8 sequence, so an ordinary conversion to QString would lose the
    // name. PathCodec has to turn such bytes into escapes that Encode reverses exactly.
    const QByteArray folder = root + "/\xb0\xa1\xb3\xaa"; // CP949 "가나", not UTF-8
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    const QByteArray file = folder + "/\xc7\xd1 report.txt";
    WriteBytes(file, "budget 2024");
    SearchCriteria c;
    c.namePatterns = QStringLiteral("report");
    c.containedText = QStringLiteral("BUDGET");
    c.locations = {tmp.path()};
    const QStringList hits = RunSearch(c);
    QCOMPARE(hits.size(), 1);
    QVERIFY(PathCodec::HasEscapes(hits[0]));
    // The hit must lead back to the exact bytes on disk; otherwise the path shown in the results
    // could not be used to open the file.
    QCOMPARE(PathCodec::Encode(hits[0]), file);
    // The folder itself matches a pattern on its escaped name as well.
    c.namePatterns = PathCodec::Decode(QByteArray("\xb0\xa1*"));
    // A search with a contained text finds files only, so the text has to be cleared for the
    // folder to be a hit. The file stays out because its name starts with other bytes and the
    // pattern has no star in front.
    c.containedText.clear();
    QCOMPARE(RunSearch(c), QStringList{PathCodec::Decode(folder)});
    // QTemporaryDir cannot remove names that are not UTF-8.
    QCOMPARE(::unlink(file.constData()), 0);
    // The file is removed first because rmdir works only on an empty folder.
    QCOMPARE(::rmdir(folder.constData()), 0);
}

// The rows all run against the small tree that searchCriteria builds. Expected paths are sorted by
// character code, which puts "." before capitals and capitals before small letters, so a new row
// must list them in that order.
void TestSearch::searchCriteria_data() {
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("caseSensitive");
    // 0 takes files and folders, 1 folders only and 2 files only.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("subfolders");
    QTest::addColumn<QStringList>("expected"); // relative paths, in walk order sorted for comparison
    QTest::newRow("contains, folded")
        << "TXT"
        << "" << false << false << 0 << true << QStringList{"Notes.TXT", "sub/txt", "sub/x.txt"};
    QTest::newRow("case sensitive") << "TXT"
                                    << "" << false << true << 0 << true << QStringList{"Notes.TXT"};
    // "txt" must be the whole name here, so x.txt and Notes.TXT drop out and only the folder of
    // that name is left.
    QTest::newRow("exact name") << "txt"
                                << "" << true << false << 0 << true << QStringList{"sub/txt"};
    // The link counts as a folder because its target is one, but it is not entered: no path below
    // "link" appears.
    QTest::newRow("folders only") << ""
                                  << "" << false << false << 1 << true
                                  << QStringList{"link", "sub", "sub/txt"};
    QTest::newRow("files only") << ""
                                << "" << false << false << 2 << true
                                << QStringList{"Notes.TXT", "sub/x.txt", "sub/y.dat"};
    QTest::newRow("no subfolders") << ""
                                   << "" << false << false << 0 << false
                                   << QStringList{"Notes.TXT", "link", "sub"};
    // A written dot at the start satisfies the period rule, and "*" may then take the other two
    // dots of "...".
    QTest::newRow("dot names need a dot")
        << ".*"
        << "" << false << false << 0 << true << QStringList{"...", ".hidden"};
    QTest::newRow("written wildcards keep the dot rule")
        << "*hidden*"
        << "" << false << false << 0 << true << QStringList{};
    // A typed text finds every name that contains it, a name that starts with "." too.
    QTest::newRow("typed text finds a dot name")
        << "HIDDEN"
        << "" << false << false << 0 << true << QStringList{".hidden"};
    QTest::newRow("a dot name by its own text")
        << ".hidden"
        << "" << false << false << 0 << true << QStringList{".hidden"};
    QTest::newRow("dots by their own text") << "..."
                                            << "" << false << false << 0 << true << QStringList{"..."};
    QTest::newRow("a dot") << "."
                           << "" << false << false << 2 << true
                           << QStringList{"...", ".hidden", "Notes.TXT", "sub/x.txt", "sub/y.dat"};
    // The file .hidden contains "alpha" as well, but the empty pattern becomes "**", which does
    // not match a leading dot.
    QTest::newRow("text, empty pattern: files only")
        << ""
        << "alpha" << false << false << 0 << true << QStringList{"Notes.TXT", "sub/y.dat"};
    QTest::newRow("text ignores case even when names do not")
        << ""
        << "ALPHA" << false << true << 0 << true << QStringList{"Notes.TXT", "sub/y.dat"};
    // sub/x.txt passes the name test and is dropped for its content, "gamma"; both conditions must
    // hold.
    QTest::newRow("text and pattern")
        << "*.dat;*.txt"
        << "ALPHA" << false << false << 0 << true << QStringList{"Notes.TXT", "sub/y.dat"};
    // x.txt fits both patterns and must still be listed only once.
    QTest::newRow("list, first match wins")
        << "x.*;*.txt"
        << "" << false << false << 2 << true << QStringList{"Notes.TXT", "sub/x.txt"};
}

void TestSearch::searchCriteria() {
    QFETCH(QString, patterns);
    QFETCH(QString, text);
    QFETCH(bool, exact);
    QFETCH(bool, caseSensitive);
    QFETCH(int, kind);
    QFETCH(bool, subfolders);
    QFETCH(QStringList, expected);
    QTemporaryDir tmp;
    const QString root = tmp.path();
    WriteFile(root + "/Notes.TXT", "Alpha beta");
    WriteFile(root + "/.hidden", "alpha");
    WriteFile(root + "/...", "omega");
    MakeDir(root + "/sub");
    MakeDir(root + "/sub/txt");
    WriteFile(root + "/sub/x.txt", "gamma");
    WriteFile(root + "/sub/y.dat", "xxalphaxx");
    QCOMPARE(::symlink("sub", PathCodec::Encode(root + "/link").constData()), 0); // a folder by its target
    SearchCriteria c;
    c.namePatterns = patterns;
    c.containedText = text;
    c.exactNames = exact;
    c.caseSensitive = caseSensitive;
    c.kind = kind;
    c.includeSubfolders = subfolders;
    c.locations = {root};
    QStringList got;
    // Cuts off the root and the slash after it, because the temporary folder has a different name
    // on each run.
    for (const QString& p : RunSearch(c))
        got.append(p.mid(root.size() + 1));
    // The order in which a folder lists its entries depends on the file system, so both sides are
    // compared sorted.
    got.sort();
    QCOMPARE(got, expected);
}

void TestSearch::contentHitsKeepWalkOrder() {
    // Enough files in one folder to be scanned in several parts, on both cores.
    QTemporaryDir tmp;
    MakeDir(tmp.path() + "/a");
    MakeDir(tmp.path() + "/b");
    // Odd numbers go to /a and even ones to /b, 650 files in each. Every seventh file holds the
    // key, so hits are spread over both folders and lie between files without one.
    for (int i = 0; i < 1300; ++i) {
        const QString folder = tmp.path() + (i % 2 ? "/a" : "/b");
        WriteFile(folder + QStringLiteral("/f%1").arg(i),
                  i % 7 ? QByteArray("plain") : QByteArray("has KEY inside"));
    }
    // A search by name alone reports files in walk order. Its result, reduced to the files with
    // the key, serves as the expected order for the content search.
    SearchCriteria names;
    names.locations = {tmp.path()};
    names.kind = 2;
    QStringList expected;
    for (const QString& p : RunSearch(names)) {
        // The file name is "f" and digits, so the last "f" in the path is always the one before
        // the number.
        if (p.mid(p.lastIndexOf(u'f') + 1).toInt() % 7 == 0)
            expected.append(p);
    }
    // The multiples of 7 below 1300 run from 0 to 1295 = 7 * 185, which makes 186. The check
    // guards against comparing two lists that are both too short.
    QCOMPARE(expected.size(), 186);
    SearchCriteria content = names;
    content.kind = 0;
    content.containedText = QStringLiteral("key");
    // Compared without sorting: parts of the scan may finish in any order, but the hits must be
    // delivered in the order of the walk.
    QCOMPARE(RunSearch(content), expected);
}

void TestSearch::stoppedSearchEndsEarly() {
    QTemporaryDir tmp;
    for (int i = 0; i < 600; ++i)
        WriteFile(tmp.path() + QStringLiteral("/f%1").arg(i), "");
    SearchCriteria c;
    // Naming the folder twice gives up to 2 * 600 = 1200 hits, so a stop must also keep the second
    // location from being searched in full.
    c.locations = {tmp.path(), tmp.path()};
    std::stop_source source;
    qint64 delivered = 0;
    CFileSearch search(c);
    const qint64 count = search.Run(source.get_token(), [&](std::vector<SearchHit>&& batch) {
        delivered += qint64(batch.size());
        // The request comes from inside the callback, while Run is still on the stack, so Run has
        // to look at the token again after delivering a batch.
        source.request_stop(); // the pane's stop button, pressed after the first batch
    });
    QVERIFY(search.WasStopped());
    // The returned count must equal the hits handed over: any found but not delivered because of
    // the stop may not be counted.
    QCOMPARE(delivered, count);
    QVERIFY(count >= 1 && count < 1200);
    QVERIFY(count <= 257); // ends after the entry in progress
}

// Minutes appear only from 60 seconds on, and seconds keep two decimals: 75500 ms is 60000 +
// 15500, so 1 minute and 15.50 seconds. There is no hour part, so an hour reads as 60 minutes.
void TestSearch::timeTexts_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0.00초 걸렸습니다.");
    QTest::newRow("59.99") << qint64(59990) << QStringLiteral("59.99초 걸렸습니다.");
    QTest::newRow("75.5") << qint64(75500) << QStringLiteral("1분 15.50초 걸렸습니다.");
    QTest::newRow("hour") << qint64(3600000) << QStringLiteral("60분 0.00초 걸렸습니다.");
}

void TestSearch::timeTexts() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(SearchTimeText(ms), text);
    QCOMPARE(SearchCountText(12), QStringLiteral("총 12개 검색되었습니다."));
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
