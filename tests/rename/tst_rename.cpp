// The rename rules: the format codes, the five rule kinds, the batch format (writer, parser,
// replay) and the names Linux refuses. Clock, locale and file times are fixed by the tests.
#include "RenameCases.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "rename/CRenameEngine.h"
#include "rename/RenameBatch.h"
#include "rename/RenameFormat.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixed so that the am/pm words and date forms do not depend on the machine's locale.
const QLocale kKorean(QLocale::Korean, QLocale::SouthKorea);
// The two times differ in every field. One is in the afternoon (14 is 02 on a 12-hour clock), the
// other just after midnight (00 is 12), and both have one-digit parts that show the padding.
const QDateTime kCreated(QDate(2023, 11, 2), QTime(14, 7, 9));
const QDateTime kModified(QDate(2024, 1, 9), QTime(0, 5, 3));

// readTimes ignores the path, so rows may name files that do not exist.
RenameFormatEnv FixedEnv() {
    RenameFormatEnv env;
    env.locale = kKorean;
    env.readTimes = [](const QString&) { return RenameFileTimes{kCreated, kModified}; };
    return env;
}

// Builds an engine ready to replay: rows, folder mode, fixed file times and a fixed clock are all
// set before a rule runs. The /data/ paths are only text here, as no file is opened.
CRenameEngine EngineFor(const QStringList& names, bool foldersOnly = false) {
    CRenameEngine e;
    for (const QString& n : names)
        e.AddRow(QStringLiteral("/data/") + n);
    e.SetFoldersOnly(foldersOnly);
    e.SetFormatEnv(FixedEnv());
    e.SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(13, 0, 0)); });
    return e;
}

// Creates an empty file with a known modification time. The path goes through PathCodec rather
// than QFile, so that a name holding escaped raw bytes reaches the disk as exactly those bytes.
void MakeFile(const QString& path, qint64 mtimeSec) {
    const QByteArray p = PathCodec::Encode(path);
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    // The first entry is the access time, the second the modification time. The call has no slot
    // for the creation time.
    const struct timespec times[2] = {{mtimeSec, 0}, {mtimeSec, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, p.constData(), times, 0), 0);
}

} // namespace

// Most tests work on text alone, with clock, locale and file times handed in. Only
// fileTimesFromEachRowsOwnPath and rulesCountWholeCharactersAndApplyWhatTheyShow touch the disk,
// each in its own temporary folder.
class TestRename : public QObject {
    Q_OBJECT
private slots:
    void expand_data();
    void expand();
    void rules_data();
    void rules();
    void batchSyntaxErrorsRestoreNames_data();
    void batchSyntaxErrorsRestoreNames();
    void batchModesStartOff();
    void tagsRoundTrip();
    void ruleTextsAndMessages();
    void fileTimesFromEachRowsOwnPath();
    void rulesCountWholeCharactersAndApplyWhatTheyShow_data();
    void rulesCountWholeCharactersAndApplyWhatTheyShow();
};

void TestRename::expand_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::addColumn<qint64>("counter");
    QTest::addColumn<QString>("fullPath");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");
    const QDateTime day(QDate(2024, 3, 5), QTime(13, 0, 0));
    const QDateTime night(QDate(2024, 3, 5), QTime(0, 5, 9));
    const QString path = QStringLiteral("/d/abcdef.txt");
    const QString bad = RenameInvalidCharErrorText();
    const QString mismatch = RenameFormatMismatchText();
    const QString tooLong = RenameLengthErrorText();
    // Adds a row with the common path and clock filled in. A default argument cannot use a local
    // variable, so the path is spelled out again and an invalid QDateTime stands for day.
    auto row = [&](const char* tag, const QString& name, const QString& format, qint64 counter,
                   const QString& expected, const QString& fullPath = QStringLiteral("/d/abcdef.txt"),
                   const QDateTime& now = QDateTime()) {
        QTest::newRow(tag) << name << format << counter << fullPath << (now.isValid() ? now : day)
                           << expected;
    };
    row("counter padded", "a.txt", "/n_/03", 1, "a_001");
    row("counter padded with ext", "a.txt", "/n_/03/e", 2, "a_002.txt");
    // The digit after /0 is a least width: 123 is not cut to one digit.
    row("pad narrower than number", "a", "/01", 123, "123");
    // The sign takes one of the three places, so -7 becomes -07.
    row("pad negative", "a", "/03", -7, "-07");
    row("digit read, not used", "a", "/7", 7, "7");
    // A digit without the 0 before it is no width: 12345 comes out whole, neither cut nor padded.
    row("digit 3 unpadded", "a", "/3", 12345, "12345");
    // After /0 a digit from 1 up is needed; the end of the format, a letter or another 0 is a
    // mismatch.
    row("/0 at end", "a", "/0", 1, mismatch);
    row("/0 then letter", "a", "/0x", 1, mismatch);
    row("/00", "a", "/00", 1, mismatch);
    row("whole name", "a.b.c", "[/*]", 1, "[a.b.c]");
    row("base and ext", "a.b.c", "/n|/e", 1, bad);
    // The split is at the last dot: a.b.c gives the base a.b and the extension .c, and the plus
    // goes between them.
    row("base, ext", "a.b.c", "/n+/e", 1, "a.b+.c");
    row("ext upper code", "a.txt", "x/E", 1, "x.txt");
    row("no ext", "README", "/n-/e", 1, "README-");
    // For this name /n and /e both give nothing, so the expansion is empty.
    row("dot file empty", ".profile", "/n/e", 1, "");
    // A slash with no code after it is treated as a plain slash, hence the character error and not
    // the mismatch.
    row("lone slash at end", "a", "abc/", 1, bad);
    row("unknown code", "a", "/x", 1, mismatch);
    // Linux itself would accept this character and those in the rows below; the rename rules
    // refuse them all the same.
    row("backslash", "a", "a\\b", 1, bad);
    row("colon", "a", "a:b", 1, bad);
    row("star", "a", "a*b", 1, bad);
    row("question", "a", "a?b", 1, bad);
    row("quote", "a", "a\"b", 1, bad);
    row("less", "a", "a<b", 1, bad);
    row("greater", "a", "a>b", 1, bad);
    row("bar", "a", "a|b", 1, bad);
    // /N reads the base name in fullPath, not the name column: characters 2 to 4 of abcdef,
    // counted from 1 with both ends included.
    row("N 2-4", "x", "/N(2-4)", 1, "bcd");
    // An end past the last character is cut to it, and a start past it gives empty text without an
    // error.
    row("N 4-9 limited", "x", "/N(4-9)", 1, "def");
    row("N 7-9 beyond", "x", "/N(7-9)", 1, "");
    row("N then text", "x", "/N(1-1)z", 1, "az");
    // The range must start at 1 or later and must not run backwards; otherwise the whole format is
    // a mismatch.
    row("N 0-2", "x", "/N(0-2)", 1, mismatch);
    row("N 3-2", "x", "/N(3-2)", 1, mismatch);
    row("N unclosed", "x", "/N(2-4", 1, mismatch);
    row("N letter", "x", "/N(a-4)", 1, mismatch);
    // /N and /A both depend on the file's path, so an empty one is a mismatch.
    row("N no path", "x", "/N(1-2)", 1, mismatch, QString());
    row("A no path", "x", "/A", 1, mismatch, QString());
    row("today", "x", "/D", 1, "2024년 3월 5일");
    row("y m d", "x", "/y-/m-/d", 1, "2024-3-5");
    // /T shows 13 as 1 with no am/pm word, and midnight as 0 in the next row; the file-time codes
    // below write midnight as 12 with the word.
    row("time afternoon", "x", "/T", 1, "1시 0분 0초");
    row("time after midnight", "x", "/T", 1, "0시 5분 9초", path, night);
    row("h i s unpadded", "x", "/h./i./s", 1, "0.5.9", path, night);
    // The file-time codes pad with zeros (02일), unlike /D, which takes today from now and writes
    // 5일.
    row("created date", "x", "/A", 1, "2023년 11월 02일");
    row("created parts", "x", "/a/b/c", 1, "20231102");
    row("created time", "x", "/F", 1, "오후 02시 07분");
    row("created f g k l r", "x", "/f,/g,/k,/l,/r", 1, "오후,02,14,07,09");
    row("modified date", "x", "/O", 1, "2024년 01월 09일");
    row("modified parts", "x", "/o/p/q", 1, "20240109");
    row("modified time midnight", "x", "/J", 1, "오전 12시 05분");
    row("modified j u w v z", "x", "/j,/u,/w,/v,/z", 1, "오전,12,00,05,03");
    // Each syllable is 3 bytes in UTF-8: 85 x 3 = 255, right at the limit. The limit counts bytes,
    // so one more ASCII letter makes 256 and fails.
    const QString hangul85(85, QChar(0xAC00)); // 255 bytes in UTF-8
    row("255 bytes fits", hangul85, "/*", 1, hangul85);
    row("256 bytes after last step", hangul85, "/*x", 1, tooLong);
    // Two copies of 200 already make 400 bytes before the x is reached.
    row("long before a step", QString(200, u'a'), "/*/*x", 1, tooLong);
    row("dot name", "a", ".", 1, bad);
    // The last dot splits this name into a single dot and .txt, so /n alone gives a dot, refused
    // like the row above. Three dots are an ordinary name.
    row("dot dot name", "..txt", "/n", 1, bad);
    row("three dots fine", "a", "...", 1, "...");
}

void TestRename::expand() {
    QFETCH(QString, name);
    QFETCH(QString, format);
    QFETCH(qint64, counter);
    QFETCH(QString, fullPath);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    const RenameExpansion r = ExpandRenameFormat(name, format, counter, now, fullPath, FixedEnv());
    QCOMPARE(r.text, expected);
    // The flag and the text must agree: ok is false exactly when the expected text is one of the
    // error texts.
    QCOMPARE(r.ok, !IsRenameErrorText(expected));
}

void TestRename::rules_data() {
    AddRenameRuleCases();
}

void TestRename::rules() {
    QFETCH(QStringList, names);
    QFETCH(QString, batch);
    QFETCH(bool, foldersOnly);
    QFETCH(QStringList, expected);
    CRenameEngine e = EngineFor(names, foldersOnly);
    // The replay itself succeeds even for rows that end in an error text; only a batch that cannot
    // be parsed returns false.
    QVERIFY(e.ApplyBatchFormat(batch));
    QCOMPARE(e.NewNames(), expected);
}

void TestRename::batchSyntaxErrorsRestoreNames_data() {
    QTest::addColumn<QString>("batch");
    QTest::newRow("stray character") << "x";
    QTest::newRow("unknown kind") << "<9:1:1>";
    QTest::newRow("unknown mode") << "<q>";
    QTest::newRow("runs past the end") << "<1:1:1:/n";
    QTest::newRow("mode unclosed") << "<n";
    QTest::newRow("too few fields") << "<3:0:1>";
    QTest::newRow("too many fields") << "<5:1:2:3>";
    // The first tag is valid on its own. The names must still show no Z, so a failure late in the
    // text must leave no trace of the rules before it.
    QTest::newRow("good then bad") << "<3:0:0:Z> x";
}

void TestRename::batchSyntaxErrorsRestoreNames() {
    QFETCH(QString, batch);
    CRenameEngine e = EngineFor({"a.txt", "b.txt"});
    // Gives the rows new names that differ from the old ones, so the test can tell a return to the
    // names before the replay from a return to the old names.
    e.ApplyInsertRule(1, 0, QStringLiteral("_1"), true, false);
    const QStringList before = e.NewNames();
    QCOMPARE(before, (QStringList{"a_1.txt", "b_1.txt"}));
    QVERIFY(!e.ApplyBatchFormat(batch));
    QCOMPARE(e.NewNames(), before);
    QCOMPARE(RenameBatchSyntaxMessage(),
             QStringLiteral("일괄적 포멧에 맞지 않는 부분이 있습니다.\n다시 입력해 주십시오."));
}

void TestRename::batchModesStartOff() {
    // Whatever the rows hold, a replay starts with both modes off; "<n><r>" turns both on.
    CRenameEngine e = EngineFor({"a.txt"});
    // Set by hand so that it differs from the old name a.txt. With both modes on, /n reads N1 from
    // the result and .dat is put back; with both off, /n reads a from the old name and no
    // extension follows.
    e.Rows()[0].newName = QStringLiteral("N1.dat");
    QVERIFY(e.ApplyBatchFormat(QStringLiteral("<n><r><1:1:1:/n>")));
    QCOMPARE(e.Rows()[0].newName, QStringLiteral("N1.dat"));
    e.Rows()[0].newName = QStringLiteral("N1.dat");
    QVERIFY(e.ApplyBatchFormat(QStringLiteral("<1:1:1:/n>")));
    QCOMPARE(e.Rows()[0].newName, QStringLiteral("a"));
}

void TestRename::tagsRoundTrip() {
    // Covers both modes switched each way and all five rule kinds. The empty replacement and the
    // blank at the end of the inserted text are the easy ones to lose on the way through the text.
    const std::vector<RenameBatchItem> items{ModeSwitch{ModeSwitch::KeepExtension, true},
                                             ModeSwitch{ModeSwitch::KeepExtension, false},
                                             ModeSwitch{ModeSwitch::FromResult, true},
                                             ModeSwitch{ModeSwitch::FromResult, false},
                                             FormatRule{1, 1, QStringLiteral("/n_/03")},
                                             ReplaceRule{-1, 1, QStringLiteral("a b"), QString()},
                                             InsertRule{3, 2, QStringLiteral("사진 ")},
                                             DeleteRule{2, 1, 4},
                                             CaseRule{1, 3}};
    QString text;
    for (const auto& item : items)
        text += RenameTag(item);
    QCOMPARE(text, QStringLiteral("<n><e><r><o><1:1:1:/n_/03><2:-1:1:a b:><3:3:2:사진 ><4:2:1:4><5:1:3>"));
    // Items are compared by writing them out again: equal text means that no field was lost or
    // moved in parsing.
    const auto parsed = ParseRenameBatch(text);
    QVERIFY(parsed.has_value());
    QString again;
    for (const auto& item : *parsed)
        again += RenameTag(item);
    QCOMPARE(again, text);
    // The writer takes a bare rule as well as a batch item.
    QCOMPARE(RenameTag(RenameRule(DeleteRule{0, 0, 3})), QStringLiteral("<4:0:0:3>"));
    // Numbers read like atoi.
    const auto loose = ParseRenameBatch(u"<4: 2:1x:+3>");
    QVERIFY(loose.has_value());
    // The blank before 2, the x after 1 and the plus before 3 are dropped, and the tag is written
    // back in plain form.
    QCOMPARE(RenameTag(loose->at(0)), QStringLiteral("<4:2:1:3>"));
}

void TestRename::ruleTextsAndMessages() {
    // The second argument says whether empty text is allowed. It does not loosen the check on
    // characters, as a:b is refused even with it set.
    QVERIFY(IsValidRuleText(QStringLiteral("abc"), false));
    QVERIFY(!IsValidRuleText(QString(), false));
    QVERIFY(IsValidRuleText(QString(), true));
    QVERIFY(!IsValidRuleText(QStringLiteral("a:b"), true));
    QCOMPARE(RenameInvalidTextMessage(),
             QStringLiteral("파일 이름에 다음 문자가 올 수 없습니다.\n\n\t\\ / : * ? \" < > |"));
    // Rows carry this text as their new name, so it is compared exactly, down to the two blanks
    // between ? and <.
    QCOMPARE(RenameInvalidCharErrorText(), QStringLiteral("<error> - 잘못된 문자(\\ / : * ?  < > |)"));
    QCOMPARE(RenameLengthErrorText(), QStringLiteral("<error> - 길이 초과 (255바이트)."));
    QCOMPARE(RenameFormatMismatchText(), QStringLiteral("<error> - 포멧이 맞지 않음"));
}

void TestRename::fileTimesFromEachRowsOwnPath() {
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkpath("one") && QDir(tmp.path()).mkpath("two"));
    // Both times are built as local time and printed as local time, so the expected names hold in
    // whatever zone the test runs.
    const qint64 t1 = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)).toSecsSinceEpoch();
    const qint64 t2 = QDateTime(QDate(2021, 6, 7), QTime(20, 9, 10)).toSecsSinceEpoch();
    MakeFile(tmp.path() + "/one/a.txt", t1);
    MakeFile(tmp.path() + "/two/b.txt", t2);
    CRenameEngine e;
    // readTimes is left as constructed, so here the times come from the files themselves.
    RenameFormatEnv env;
    env.locale = kKorean;
    e.SetFormatEnv(env);
    e.SetFolderPath(tmp.path() + "/one"); // the dialog's folder; rows from elsewhere use their own path
    e.AddRow(tmp.path() + "/one/a.txt");
    e.AddRow(tmp.path() + "/two/b.txt");
    // 20:09:10 reads as 오후 08시 09분 10. Each row must show its own file's time, though only the
    // first file lies in the folder set above.
    e.ApplyFormatRule(1, 1, QStringLiteral("/O /J /z"), false, false);
    QCOMPARE(e.NewNames(), (QStringList{QStringLiteral("2020년 01월 02일 오전 03시 04분 05"),
                                        QStringLiteral("2021년 06월 07일 오후 08시 09분 10")}));
    // The creation time cannot be set: compare with what the file system reports.
    const RenameFileTimes times = ReadRenameFileTimes(tmp.path() + "/two/b.txt");
    QCOMPARE(times.modified.toSecsSinceEpoch(), t2);
    QVERIFY(times.created.isValid());
    e.ApplyFormatRule(1, 1, QStringLiteral("/a/b/c/k/l/r"), false, false);
    // The six codes run together give the same 14 digits as yyyyMMddHHmmss.
    QCOMPARE(e.Rows()[1].newName, times.created.toString(QStringLiteral("yyyyMMddHHmmss")));
    // A file that cannot be read gives the zero time.
    QCOMPARE(ReadRenameFileTimes(tmp.path() + "/missing").modified.toSecsSinceEpoch(), 0);
    // Rows without a path of their own use the folder.
    CRenameEngine f;
    f.SetFolderPath(tmp.path() + "/two");
    // The third field is the row's path. Left empty, the file is looked up as two/b.txt, whose
    // year 2021 and second 10 make 202110.
    f.Rows().push_back(RenameRow{"b.txt", "b.txt", QString()});
    f.ApplyFormatRule(1, 1, QStringLiteral("/o/z"), false, false);
    QCOMPARE(f.Rows()[0].newName, QStringLiteral("202110"));
}

// Names as bytes on disk; each row's rule runs over a real file of that name, which is then renamed
// to the new name the rule shows: the name read back from the folder must be exactly that name.
void TestRename::rulesCountWholeCharactersAndApplyWhatTheyShow_data() {
    // Bytes and not QString, because some of the old names are not valid UTF-8.
    QTest::addColumn<QByteArray>("oldName");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("expected");
    const auto nfd = [](const QString& s) { return s.normalized(QString::NormalizationForm_D); };
    const QByteArray hangul = QStringLiteral("가나다.txt").toUtf8();
    // "차가.txt" in CP949: C2 F7 B0 A1, four escaped raw bytes when read as a name.
    const QByteArray cp949("\xC2\xF7\xB0\xA1.txt");
    QTest::newRow("Hangul: delete one") << hangul << "<n><4:2:1:1>" << QStringLiteral("가다.txt");
    // Every code point is a character of its own, as the list draws it: a Hangul syllable in NFD
    // is three jamo, a combining mark or a skin tone stands apart from what it follows.
    const QString nfdHangul = nfd(QStringLiteral("가나다.txt"));
    // Each of these syllables is two jamo, so position 1 is the vowel of the first: the result
    // keeps the jamo at 0 and goes on from 2.
    QTest::newRow("Hangul NFD twin: jamo count one each")
        << nfdHangul.toUtf8() << "<n><4:2:1:1>" << nfdHangul.left(1) + nfdHangul.mid(2);
    QTest::newRow("Hangul NFD twin: insert at 2 is after the first syllable")
        << nfdHangul.toUtf8() << "<n><3:2:2:_>" << nfd(QStringLiteral("가_나다.txt"));
    QTest::newRow("Hangul: insert at 2") << hangul << "<n><3:2:2:_>" << QStringLiteral("가나_다.txt");
    // Two from the end of the base 가나다 is 나; the extension is not counted because of <n>.
    QTest::newRow("Hangul: last 2 from end") << hangul << "<n><4:3:2:1>" << QStringLiteral("가다.txt");
    // The emoji takes two UTF-16 units. Deleting a single unit would leave half a pair, which is
    // no character.
    QTest::newRow("emoji: delete the first")
        << QStringLiteral("😀a.txt").toUtf8() << "<n><4:0:0:1>" << QStringLiteral("a.txt");
    // U+1F480 is held as D83D DC80. The pair must be read as one character before its second half
    // is taken for an escaped byte.
    QTest::newRow("emoji whose low half looks like a raw byte")
        << QStringLiteral("💀b").toUtf8() << "<4:0:0:1>" << QStringLiteral("b");
    QTest::newRow("emoji: delete the last")
        << QStringLiteral("a💀").toUtf8() << "<4:1:0:1>" << QStringLiteral("a");
    QTest::newRow("emoji: insert between two")
        << QStringLiteral("😀😀").toUtf8() << "<3:2:1:->" << QStringLiteral("😀-😀");
    // One from the end lands between x and the emoji, not between the two halves of the emoji.
    QTest::newRow("emoji: insert 1 from end")
        << QStringLiteral("x😀").toUtf8() << "<3:3:1:->" << QStringLiteral("x-😀");
    QTest::newRow("skin tone is a character of its own")
        << QStringLiteral("👍🏽x").toUtf8() << "<4:0:0:1>" << QStringLiteral("🏽x");
    QTest::newRow("emoji: /N(2-2)") << QStringLiteral("a😀b.txt").toUtf8() << "<1:1:1:/N(2-2)>"
                                    << QStringLiteral("😀");
    // In NFD the é is an e followed by U+0301, so deleting one character removes the accent and
    // leaves the e.
    QTest::newRow("combining accent is a character")
        << nfd(QStringLiteral("café")).toUtf8() << "<4:1:0:1>" << QStringLiteral("cafe");
    QTest::newRow("sound mark is a character")
        << QStringLiteral("ｶﾟ.txt").toUtf8() << "<n><3:2:1:_>" << QStringLiteral("ｶ_ﾟ.txt");
    // Inserting two at the start and deleting the first two gives the name back, whatever
    // follows the inserted text (a mark would join the last inserted character if counted so).
    QTest::newRow("insert then delete before a sound mark")
        << QStringLiteral("ﾟx.txt").toUtf8() << "<n><r><3:0:0:__><4:0:0:2>" << QStringLiteral("ﾟx.txt");
    // <r> makes the delete work on the name with the two underscores. Without it the delete would
    // start again from the old name and take the accent and the x.
    QTest::newRow("insert then delete before an accent")
        << QStringLiteral("\u0301x").toUtf8() << "<r><3:0:0:__><4:0:0:2>" << QStringLiteral("\u0301x");
    // The same round trip through the position forms of both rules, at position 0.
    QTest::newRow("insert then delete before a skin tone")
        << QStringLiteral("🏽x").toUtf8() << "<r><3:2:0:ab><4:2:0:2>" << QStringLiteral("🏽x");
    // Each raw byte counts as one character: only A1 goes, although it is the second half of a
    // two-byte CP949 character.
    QTest::newRow("CP949: delete the last byte")
        << cp949 << "<n><4:1:0:1>" << PathCodec::Decode(QByteArray("\xC2\xF7\xB0.txt"));
    QTest::newRow("CP949: insert between bytes")
        << cp949 << "<n><3:2:2:_>" << PathCodec::Decode(QByteArray("\xC2\xF7_\xB0\xA1.txt"));
    QTest::newRow("CP949: /N(1-2) takes two bytes")
        << cp949 << "<1:1:1:/N(1-2)/e>" << PathCodec::Decode(QByteArray("\xC2\xF7.txt"));
    // Deleting the middle bytes brings C2 and A1 together: on disk they spell U+00A1.
    QTest::newRow("CP949: bytes that join into UTF-8")
        << cp949 << "<n><4:2:1:2>" << QStringLiteral("\u00A1.txt");
    // A backslash may stand in the old name. Only the new name is checked, and here it no longer
    // has one.
    QTest::newRow("backslash in the name")
        << QByteArray("a\\b.txt") << "<n><4:2:1:1>" << QStringLiteral("ab.txt");
    QTest::newRow("newline in the name") << QByteArray("a\nb") << "<4:2:1:1>" << QStringLiteral("ab");
}

void TestRename::rulesCountWholeCharactersAndApplyWhatTheyShow() {
    QFETCH(QByteArray, oldName);
    QFETCH(QString, batch);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    // QDir cannot remove names that are not UTF-8: the folder is emptied byte-exactly first.
    const auto empty = qScopeGuard([&] {
        // The guard is declared after tmp, so it runs before tmp is destroyed, also when a failed
        // check leaves the test early. The names are collected first and unlinked afterwards.
        std::vector<fs::DirEntry> left;
        fs::ListDir(tmp.path(), left);
        for (const fs::DirEntry& e : left)
            fs::Unlink(tmp.path() + u'/' + e.name);
    });
    // Decoding gives the text the engine works on, and MakeFile encodes it back, so the file on
    // disk carries the bytes of oldName.
    const QString oldPath = tmp.path() + u'/' + PathCodec::Decode(oldName);
    MakeFile(oldPath, 0);
    CRenameEngine e;
    e.SetFormatEnv(FixedEnv());
    e.AddRow(oldPath);
    QVERIFY(e.ApplyBatchFormat(batch));
    const QString shown = e.Rows()[0].newName;
    QCOMPARE(shown, expected);
    // The insert-then-delete rows end with the old name. They skip the rename, since its target
    // would already exist.
    if (shown != PathCodec::Decode(oldName))
        QCOMPARE(fs::RenameNoReplace(oldPath, tmp.path() + u'/' + shown), 0);
    std::vector<fs::DirEntry> entries;
    QCOMPARE(fs::ListDir(tmp.path(), entries), 0);
    // One entry means that the file was moved, with nothing left under the old name.
    QCOMPARE(entries.size(), size_t(1));
    // The name is read back from the disk bytes, so a shown name that encodes to bytes with
    // another reading fails here, as C2 and A1 would if shown as two raw bytes.
    QCOMPARE(entries[0].name, shown);
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestRename)
#include "tst_rename.moc"
