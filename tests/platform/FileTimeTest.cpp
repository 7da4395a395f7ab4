// File times beyond April 2262, where nanoseconds in 64 bits end: the time value itself, and every
// place that reads, shows or compares a file's time (listing, sorting, properties, search, folder
// comparison, copying and its undo record, the rename codes) on real files dated 2300.
#include "platform/FileTime.h"
#include "compare/CSyncDirs.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/DisplayFormats.h"
#include "fileops/ItemProperties.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "platform/fileop/CFileOperation.h"
#include "rename/RenameFormat.h"
#include "search/CFileSearch.h"
#include "settings/COption.h"
#include "util/TestReset.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Must stay above kLate. Objects at namespace scope in one file are initialised from top to
// bottom, and kLate calls SecondsAt, which uses this zone.
const QTimeZone kSeoul("Asia/Seoul");

// Seconds since the epoch of a local (Seoul) date and time.
qint64 SecondsAt(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), kSeoul).toSecsSinceEpoch();
}

// The late file's time: 2300-06-01 12:34:56.789 in Seoul.
const struct timespec kLate = {time_t(SecondsAt(2300, 6, 1, 12, 34, 56)), 789000000};

// A failed check in here records the failure and leaves this helper, but does not stop the
// function that called it.
void MakeFile(const QString& path, struct timespec mtime) {
    const QByteArray p = PathCodec::Encode(path);
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "data", 4), ssize_t(4));
    ::close(fd);
    // Access time first, then modification time, as utimensat expects. They are set after the
    // write and close, because writing would replace the modification time with the present.
    const struct timespec times[2] = {mtime, mtime};
    QCOMPARE(::utimensat(AT_FDCWD, p.constData(), times, 0), 0);
}

// Shared by the properties, search and copy checks, so a difference between those rows comes from
// the time each place delivers and not from its formatting.
QString Shown(const FileTime& t) {
    return fmt::CDateFormatter(false, true).Text(t);
}

} // namespace

class TestFileTime : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void values_data();
    void values();
    void order();
    void placesSeeDatesPast2262_data();
    void placesSeeDatesPast2262();

private:
    QTemporaryDir m_tmp;
    QString m_dir; // old (2024), y2261, late (2300), later (2301)
};

// Runs once before the other tests and creates the four dated files they read. The tests leave
// these files unchanged and put their own copies in sibling folders.
void TestFileTime::initTestCase() {
    // A system without time zone data yields an invalid zone, and then the dates computed from it
    // would mean nothing.
    QVERIFY(kSeoul.isValid());
    testutil::ResetOptions();
    m_dir = m_tmp.path() + QStringLiteral("/times");
    QVERIFY(QDir().mkpath(m_dir));
    MakeFile(m_dir + QStringLiteral("/old"), {time_t(SecondsAt(2024, 1, 1, 0, 0, 0)), 0});
    MakeFile(m_dir + QStringLiteral("/y2261"), {time_t(SecondsAt(2261, 12, 31, 23, 0, 0)), 0});
    MakeFile(m_dir + QStringLiteral("/late"), kLate);
    MakeFile(m_dir + QStringLiteral("/later"), {time_t(SecondsAt(2301, 1, 1, 0, 0, 0)), 0});
    // The time is read back because a file system may clamp a date it cannot hold while the call
    // that set it still succeeds. Skipping from here skips the whole class, including the tests
    // that touch no files.
    struct stat st {};
    QCOMPARE(::stat(PathCodec::Encode(m_dir + QStringLiteral("/late")).constData(), &st), 0);
    if (st.st_mtim.tv_sec != kLate.tv_sec)
        QSKIP("this file system cannot store the year 2300");
}

// The value: normalising, flooring before 1970, saturating at the ends, and its order.
void TestFileTime::values_data() {
    QTest::addColumn<qint64>("sec");
    QTest::addColumn<qint64>("nsec");
    QTest::addColumn<QString>("expected"); // "sec.nsec ms minutes ns"
    QTest::newRow("epoch") << qint64(0) << qint64(0) << "0.0 0 0 0";
    // 1,500,000,000 ns hold one whole second, so 1 s becomes 2 s with 500,000,000 ns left over.
    QTest::newRow("carry into seconds") << qint64(1) << qint64(1500000000) << "2.500000000 2500 0 2500000000";
    // The nanoseconds stay between 0 and 999,999,999 and count forward from the second. Half a
    // second before the epoch is therefore second -1 plus 500,000,000 ns, and the minute is -1,
    // not 0.
    QTest::newRow("half a second before 1970")
        << qint64(0) << qint64(-500000000) << "-1.500000000 -500 -1 -500000000";
    QTest::newRow("a minute before 1970") << qint64(-60) << qint64(0) << "-60.0 -60000 -1 -60000000000";
    // Minutes round down: -61 s is minute -2, where plain integer division would give -1. The row
    // before, exactly -60 s, stays at -1.
    QTest::newRow("one second more before 1970")
        << qint64(-61) << qint64(0) << "-61.0 -61000 -2 -61000000000";
    QTest::newRow("year 2300: no nanoseconds in 64 bits") << qint64(kLate.tv_sec) << qint64(kLate.tv_nsec)
                                                          << QStringLiteral("%1.789000000 %2 %3 none")
                                                                 .arg(kLate.tv_sec)
                                                                 .arg(kLate.tv_sec * 1000 + 789)
                                                                 .arg(kLate.tv_sec / 60);
    // The two parts together make 9223372036854775807, the largest signed 64-bit number. The next
    // row adds one nanosecond: the count no longer fits and Ns() is empty, while milliseconds and
    // minutes stay the same.
    QTest::newRow("last nanosecond of 64 bits") << qint64(9223372036) << qint64(854775807)
                                                << "9223372036.854775807 9223372036854 153722867 "
                                                   "9223372036854775807";
    QTest::newRow("one past it") << qint64(9223372036) << qint64(854775808)
                                 << "9223372036.854775808 9223372036854 153722867 none";
    // A thousand times this second does not fit in 64 bits, so the milliseconds stop at the
    // largest value, which is why %1 appears twice. Minutes come from a division and need no
    // limit.
    QTest::newRow("largest second saturates milliseconds")
        << std::numeric_limits<qint64>::max() << qint64(0)
        << QStringLiteral("%1.0 %1 %2 none")
               .arg(std::numeric_limits<qint64>::max())
               .arg(std::numeric_limits<qint64>::max() / 60);
    // The two seconds to carry do not fit, so the value stops at the largest second with
    // 999,999,999 ns instead of wrapping round to a negative time.
    QTest::newRow("carry past the largest second saturates")
        << std::numeric_limits<qint64>::max() << qint64(2000000000)
        << QStringLiteral("%1.999999999 %1 %2 none")
               .arg(std::numeric_limits<qint64>::max())
               .arg(std::numeric_limits<qint64>::max() / 60);
}

void TestFileTime::values() {
    QFETCH(qint64, sec);
    QFETCH(qint64, nsec);
    QFETCH(QString, expected);
    const FileTime t = FileTime::FromParts(sec, nsec);
    const std::optional<std::int64_t> ns = t.Ns();
    // The part after the dot is the plain nanosecond count without leading zeros, so 5 ns would
    // read as .5 and not as a decimal fraction.
    QCOMPARE(QStringLiteral("%1.%2 %3 %4 %5")
                 .arg(t.sec)
                 .arg(t.nsec)
                 .arg(t.MSecs())
                 .arg(t.Minutes())
                 .arg(ns ? QString::number(*ns) : QStringLiteral("none")),
             expected);
    // Where a count exists it must lead back to the same parts. For -500,000,000 that means second
    // -1 and 500,000,000 ns.
    if (ns)
        QVERIFY(FileTime::FromNs(*ns) == t);
}

void TestFileTime::order() {
    const FileTime late = FileTime::FromTimespec(kLate);
    // Each value must be strictly below the next. The largest 64-bit nanosecond count, in 2262,
    // sits just before the file time of 2300. The neighbours of late differ from it by one
    // nanosecond and by part of a second, so both fields are tested.
    const std::vector<FileTime> ascending = {FileTime::Min(),
                                             FileTime::FromParts(-1, 0),
                                             FileTime::FromParts(-1, 999999999),
                                             FileTime::FromNs(0),
                                             FileTime::FromNs(std::numeric_limits<std::int64_t>::max()),
                                             late,
                                             FileTime::FromParts(late.sec, late.nsec + 1),
                                             FileTime::FromParts(late.sec + 1, 0),
                                             FileTime::Max()};
    for (size_t i = 1; i < ascending.size(); ++i) {
        QVERIFY(ascending[i - 1] < ascending[i]);
        QVERIFY(ascending[i - 1] != ascending[i]);
    }
    // One millisecond before the epoch is second -1 plus 999 ms, again rounded down.
    QVERIFY(FileTime::FromMSecs(-1) == FileTime::FromParts(-1, 999000000));
    const struct timespec back = late.ToTimespec();
    QCOMPARE(back.tv_sec, kLate.tv_sec);
    QCOMPARE(back.tv_nsec, kLate.tv_nsec);
}

// What each place makes of the files dated 2024, 2261, 2300 and 2301.
void TestFileTime::placesSeeDatesPast2262_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("expected");
    // The expected record in units of 100 ns, worked out here without ToFileTime so that the copy
    // row tests that function. The 789,000,000 ns add 7,890,000 units.
    const qint64 fileTime = (qint64(kLate.tv_sec) + 11644473600LL) * 10000000LL + kLate.tv_nsec / 100;
    QTest::newRow("list cell") << "list cell"
                               << "2300-06-01 12:34";
    // By name the order would be late, later, old, y2261, so this result proves sorting by date. A
    // time that wrapped to a negative number would move late to the front.
    QTest::newRow("list sorted by date") << "list sort"
                                         << "old,y2261,late,later";
    QTest::newRow("properties") << "properties"
                                << "2300-06-01 12:34";
    QTest::newRow("search hit") << "search"
                                << "2300-06-01 12:34";
    // The numbers are the raw states of the left and right entries. In both unequal rows the 6
    // stands on the side with the older file.
    QTest::newRow("comparison 2024 with 2300") << "compare old"
                                               << "6|4";
    QTest::newRow("comparison 2301 with 2300") << "compare later"
                                               << "5|6";
    QTest::newRow("comparison 2300 with itself") << "compare same"
                                                 << "1|1";
    QTest::newRow("copy keeps the time, undo records it")
        << "copy" << QStringLiteral("2300-06-01 12:34 %1").arg(fileTime);
    QTest::newRow("rename codes") << "rename"
                                  << "2300-06-01 12.34";
}

// The place text picks the branch, and each branch leaves what it saw in seen for the one
// comparison at the end. A place that matches no branch leaves seen empty, so its row fails.
void TestFileTime::placesSeeDatesPast2262() {
    QFETCH(QString, place);
    QFETCH(QString, expected);
    const QString late = m_dir + QStringLiteral("/late");
    QString seen;
    if (place == QLatin1String("list cell") || place == QLatin1String("list sort")) {
        // This setting is shared by the whole process, so the branch sets it back to 0 once the
        // list has been read.
        COption::Current().Setting().hour24Time = 1;
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
        CFileListModel* m = list.Model();
        // Column 3 holds the date and column 0 the name, here sorted in ascending order.
        m->Sort(3, true);
        QStringList names;
        for (int r = 0; r < m->Count(); ++r) {
            names << m->CellText(r, 0);
            // The row is found by its name, since its position depends on the sort.
            if (m->CellText(r, 0) == QLatin1String("late") && place == QLatin1String("list cell"))
                seen = m->CellText(r, 3);
        }
        if (place == QLatin1String("list sort"))
            seen = names.join(u',');
        COption::Current().Setting().hour24Time = 0;
    } else if (place == QLatin1String("properties")) {
        props::ItemFacts facts;
        QCOMPARE(props::ReadItem(late, facts, false), 0);
        seen = Shown(facts.mtime);
    } else if (place == QLatin1String("search")) {
        SearchCriteria criteria;
        criteria.namePatterns = QStringLiteral("late");
        // Without an exact match the pattern could also find "later", and the check for a single
        // hit would fail.
        criteria.exactNames = true;
        criteria.locations = QStringList{m_dir};
        criteria.includeSubfolders = false;
        CFileSearch search(criteria);
        std::vector<SearchHit> hits;
        // Hits come in batches through the callback and are moved out into one list. Run has
        // finished when it returns, so the list can be read right after it.
        search.Run({}, [&](std::vector<SearchHit>&& batch) {
            for (SearchHit& h : batch)
                hits.push_back(std::move(h));
        });
        QCOMPARE(hits.size(), size_t(1));
        seen = Shown(hits[0].st.mtime);
    } else if (place.startsWith(QLatin1String("compare"))) {
        // The folder is named after the row, so the three comparison rows never share files.
        const QString other = m_tmp.path() + QStringLiteral("/") + place;
        QVERIFY(QDir().mkpath(other));
        const QString partner = place == QLatin1String("compare old")     ? QStringLiteral("old")
                                : place == QLatin1String("compare later") ? QStringLiteral("later")
                                                                          : QStringLiteral("late");
        // Left: a copy with the partner's time; right: a copy with the late file's time.
        QVERIFY(QDir().mkpath(other + QStringLiteral("/l")) && QDir().mkpath(other + QStringLiteral("/r")));
        // Both sides are copies of the same file under the same name, so the times set below are
        // the one intended difference.
        QVERIFY(QFile::copy(late, other + QStringLiteral("/l/late")));
        QVERIFY(QFile::copy(late, other + QStringLiteral("/r/late")));
        const FileTime left = fs::LStat(m_dir + u'/' + partner)->mtime;
        QCOMPARE(fs::SetTimes(other + QStringLiteral("/l/late"), std::nullopt, left), 0);
        QCOMPARE(fs::SetTimes(other + QStringLiteral("/r/late"), std::nullopt, fs::LStat(late)->mtime), 0);
        CSyncDirs sync(other + QStringLiteral("/l"), other + QStringLiteral("/r"));
        QCOMPARE(sync.Compare(), 1);
        // The first argument selects the side, 0 for left and 1 for right; the second selects the
        // entry.
        seen = QStringLiteral("%1|%2").arg(sync.GetEntry(0, 0).state).arg(sync.GetEntry(1, 0).state);
    } else if (place == QLatin1String("copy")) {
        const QString dest = m_tmp.path() + QStringLiteral("/copies");
        QVERIFY(QDir().mkpath(dest));
        fileop::FileOpContext context;
        const fileop::FileOpResult r =
            fileop::CFileOperation::Run(fileop::FileOpRequest::Copy({late}, dest), context);
        QCOMPARE(r.items.size(), size_t(1));
        const auto st = fs::LStat(dest + QStringLiteral("/late"));
        QVERIFY(st);
        // Compares the whole value down to the nanosecond. The text built next shows just minutes
        // and would hide a lost fraction.
        QVERIFY(st->mtime == fs::LStat(late)->mtime);
        seen = Shown(st->mtime) + u' ' + QString::number(fileop::ToFileTime(r.items[0].made.mtime));
    } else if (place == QLatin1String("rename")) {
        RenameFormatEnv env;
        // The current time is passed along with the file's path. The expected 2300 shows that
        // these codes take the file's own time, and the dot in 12.34 comes from the format text.
        seen = ExpandRenameFormat(QStringLiteral("late"), QStringLiteral("/o-/p-/q /w./v"), 1,
                                  QDateTime::currentDateTime(), late, env)
                   .text;
    }
    QCOMPARE(seen, expected);
}

QTEST_GUILESS_MAIN(TestFileTime)
#include "FileTimeTest.moc"
