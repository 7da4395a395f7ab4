// Batch creation of new items: the plan of names (numbers, modes, the four messages, names that
// must stay names) and the creation on real folders, which never replaces and reports failures.
#include "util/ChildProcess.h"
#include "util/TestFiles.h"

#include "fileops/NewItemsPlan.h"

#include <QTest>

using testutil::TempDir;
using namespace newitems;

// Checks how a name format and its numbers become a list of names, and how those names become
// folders or files on disk. Table rows build a Params through Range or Count, and plan() hands it
// to PlanNewItems and compares the error and the names. The disk tests pass a plan's names on to
// CreateNewItems and check its tally of created, skipped and failed items. The last test runs
// itself again in a child process without root rights, because it needs a folder that refuses new
// entries.
Q_DECLARE_METATYPE(newitems::PlanError)

namespace {

// Fixed clock for every plan, so that the "/D" row can expect one known date whatever the day of
// the run.
const QDateTime kNow(QDate(2024, 3, 9), QTime(14, 5, 6));

Params Range(const QString& format, std::uint64_t start, std::uint64_t end, std::uint64_t increment = 1) {
    Params p;
    p.format = format;
    p.start = start;
    p.end = end;
    p.increment = increment;
    return p;
}

// End is set equal to start because PlanNewItems compares the two in count mode as well; a smaller
// end would give EndBeforeStart instead of the result a row is after.
Params Count(const QString& format, std::uint64_t start, std::uint64_t count, std::uint64_t increment = 1) {
    Params p = Range(format, start, start, increment);
    p.countMode = true;
    p.count = count;
    return p;
}

} // namespace

class TestNewItems : public QObject {
    Q_OBJECT
private slots:
    void plan_data();
    void plan();
    void numbersFromFields_data();
    void numbersFromFields();
    void thousandFoldersAndAnExistingOneSkipped();
    void filesAreEmptyAndNothingIsReplaced();
    void readOnlyFolderFailsVisibly();
};

void TestNewItems::plan_data() {
    QTest::addColumn<Params>("params");
    QTest::addColumn<int>("error");
    QTest::addColumn<QStringList>("names");
    const int ok = int(PlanError::None);
    QStringList odd;
    for (int i = 1; i <= 19; i += 2)
        odd.append(QStringLiteral("word %1").arg(i, 2, 10, QChar(u'0')));
    // The end sets how many items there are, not the highest number: 1 to 10 is ten items, and
    // with step 2 they run 01, 03 up to 19. That is why the loop above goes past 10.
    QTest::newRow("range 1-10 step 2") << Range("word /02", 1, 10, 2) << ok << odd;
    QTest::newRow("count 3 from 7") << Count("n/1", 7, 3) << ok << QStringList{"n7", "n8", "n9"};
    QTest::newRow("count 0") << Count("x/1", 1, 0) << int(PlanError::CountRange) << QStringList{};
    // Both ends count, so 0 to 1000 is 1001 items, one over the limit, while 1 to 1000 in the next
    // row just fits.
    QTest::newRow("1001 items") << Range("x/1", 0, 1000) << int(PlanError::CountRange) << QStringList{};
    QTest::newRow("1000 items") << Range("x", 1, 1000) << ok << QStringList(1000, "x");
    QTest::newRow("end before start, count mode too") << [] {
        Params p = Count("x/1", 5, 2);
        p.end = 3;
        return p;
    }() << int(PlanError::EndBeforeStart) << QStringList{};
    QTest::newRow("no number: one name five times") << Count("same", 1, 5) << ok << QStringList(5, "same");
    QTest::newRow("file time code") << Count("/a", 1, 1) << int(PlanError::BadFormat) << QStringList{};
    QTest::newRow("source name code is empty") << Count("x/n", 1, 1) << ok << QStringList{"x"};
    QTest::newRow("empty name") << Count("/*", 1, 1) << int(PlanError::BadFormat) << QStringList{};
    QTest::newRow("colon") << Count("a:b", 1, 1) << int(PlanError::BadFormat) << QStringList{};
    QTest::newRow("backslash") << Count("a\\b", 1, 1) << int(PlanError::BadFormat) << QStringList{};
    QTest::newRow("out of the folder") << Count("../x", 1, 1) << int(PlanError::BadFormat) << QStringList{};
    QTest::newRow("dot dot") << Count("..", 1, 1) << int(PlanError::BadFormat) << QStringList{};
    QTest::newRow("today") << Count("/D", 1, 1) << ok << QStringList{QStringLiteral("2024년 3월 9일")};
    // 255 letters and the one digit put in for "/1" make 256 bytes, so the length is judged on the
    // finished name, not on the format.
    QTest::newRow("256 bytes") << Count(QString(255, u'x') + "/1", 1, 1) << int(PlanError::NameTooLong)
                               << QStringList{};
    QTest::newRow("85 syllables fit")
        << Count(QString(85, QChar(0xD55C)), 1, 1) << ok << QStringList{QString(85, QChar(0xD55C))};
    QTest::newRow("86 syllables") << Count(QString(86, QChar(0xD55C)), 1, 1) << int(PlanError::NameTooLong)
                                  << QStringList{};
    // The third number, 2999999997, is beyond a signed 32-bit integer (2147483647), so the sum has
    // to be kept in a wider type.
    QTest::newRow("big numbers do not wrap")
        << Count("/1", 999999999, 3, 999999999) << ok << QStringList{"999999999", "1999999998", "2999999997"};
}

void TestNewItems::plan() {
    QFETCH(Params, params);
    QFETCH(int, error);
    QFETCH(QStringList, names);
    const Plan p = PlanNewItems(QStringLiteral("/tmp/x"), params, kNow);
    QCOMPARE(int(p.error), error);
    // Compared for the error rows too: a refused plan must carry no names at all, so a caller
    // cannot create part of it.
    QCOMPARE(p.names, names);
    if (error != int(PlanError::None))
        QVERIFY(!PlanErrorText(p.error).isEmpty());
    if (p.error == PlanError::NameTooLong)
        QCOMPARE(PlanErrorText(p.error),
                 QStringLiteral("새로 만들 항목을 255바이트 이하로 설정해 주시기 바랍니다."));
}

void TestNewItems::numbersFromFields_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("value");
    QTest::newRow("empty") << "" << quint64(0);
    QTest::newRow("digits") << "0042" << quint64(42);
    QTest::newRow("not a number") << "4x" << quint64(0);
    QTest::newRow("negative") << "-1" << quint64(0);
    // Too large a number is held at kMaxNumber, unlike text that is no number, which reads as 0.
    // The casts in these rows are needed because QtTest wants each value to have exactly the
    // column's type.
    QTest::newRow("too big") << "12345678901234567890" << quint64(kMaxNumber);
}

void TestNewItems::numbersFromFields() {
    QFETCH(QString, text);
    QFETCH(quint64, value);
    QCOMPARE(quint64(ParseNumber(text)), value);
}

void TestNewItems::thousandFoldersAndAnExistingOneSkipped() {
    TempDir t;
    QCOMPARE(fs::MakeDir(t("d0500")), 0);
    QVERIFY(testutil::Write(t("d0500/keep"), "k"));
    QCOMPARE(fs::MakeSymlink(QStringLiteral("nowhere"), t("d0007")), 0); // dangling: exists all the same
    const Plan plan = PlanNewItems(t.path(), Range("d/04", 1, 1000), kNow);
    QCOMPARE(plan.error, PlanError::None);
    const CreateResult r = CreateNewItems(t.path(), plan.names, true);
    // 1000 names less the two taken beforehand, d0007 and d0500. Both count as skipped, not
    // failed, and the names after them are still created.
    QCOMPARE(r.created, 998);
    QCOMPARE(r.skipped, 2);
    QCOMPARE(r.failed, 0);
    QCOMPARE(testutil::Names(t.path()).size(), 1000);
    QCOMPARE(testutil::Read(t("d0500/keep")), QByteArray("k"));
    // LStat looks at the link itself. Following it would lead to "nowhere" and could not show that
    // the link was left in place.
    QCOMPARE(fs::LStat(t("d0007"))->kind, fs::Kind::Symlink);
    QCOMPARE(fs::LStat(t("d1000"))->kind, fs::Kind::Dir);
}

void TestNewItems::filesAreEmptyAndNothingIsReplaced() {
    TempDir t;
    QVERIFY(testutil::Write(t("f2"), "mine"));
    const Plan plan = PlanNewItems(t.path(), Count("f/1", 1, 3), kNow);
    const CreateResult r = CreateNewItems(t.path(), plan.names, false);
    QCOMPARE(r.created, 2);
    QCOMPARE(r.skipped, 1);
    QCOMPARE(testutil::Read(t("f1")), QByteArray());
    QCOMPARE(testutil::Read(t("f2")), QByteArray("mine"));
    QCOMPARE(fs::LStat(t("f3"))->kind, fs::Kind::File);
    // The same plan again: everything exists, nothing changes.
    const CreateResult again = CreateNewItems(t.path(), plan.names, false);
    QCOMPARE(again.created, 0);
    QCOMPARE(again.skipped, 3);
}

void TestNewItems::readOnlyFolderFailsVisibly() {
    // Set only for the child, through the environment given to RunChild; the parent does not use
    // it.
    const QString fix = qEnvironmentVariable("ORVANE_NEWITEMS_FIXTURE");
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        if (!testutil::IsRoot())
            QSKIP("needs root to drop privileges");
        // Mode 0755 and root as owner let the child enter the folder but not add to it. The folder
        // has to live until RunChild returns, as the child works in it.
        TempDir f(QString(), 0755);
        QString out;
        const bool passed = testutil::RunChild(
            QString::fromLatin1(QTest::currentTestFunction()),
            testutil::ChildSetup{QString(), QString(), true, {"ORVANE_NEWITEMS_FIXTURE=" + f.path()}}, &out);
        if (!passed)
            qWarning().noquote() << out;
        QVERIFY(passed);
        // The parent stops here; the checks below are meant for the child, whose result it has
        // just verified.
        return;
    }
    QVERIFY(::geteuid() != 0);
    const CreateResult r = CreateNewItems(fix, {"a", "b"}, true);
    QCOMPARE(r.created, 0);
    // Both names are tried although the first one fails, while firstError and firstFailure keep to
    // the first, "a".
    QCOMPARE(r.failed, 2);
    QCOMPARE(r.firstError, EACCES);
    QCOMPARE(r.firstFailure, QStringLiteral("a"));
    QVERIFY(CreateFailureText(r).startsWith(QStringLiteral("항목 2개를 만들지 못했습니다.\na: ")));
}

QTEST_GUILESS_MAIN(TestNewItems)
#include "tst_new_items.moc"
