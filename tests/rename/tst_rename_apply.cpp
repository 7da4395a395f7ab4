// The batch rename's worker on real files: the check before anything is renamed, renaming that
// never replaces (swaps, cycles, items in the way kept under the backup name), stopping, names
// that are bytes, and one undo for the whole batch.
#include "../fileops/FileOpTestUtil.h"

#include "fileops/CFileOpUndo.h"
#include "fileops/CRenameJournal.h"
#include "platform/fileop/RenameSet.h"
#include "rename/CRenameApply.h"
#include "rename/RenameFormat.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstdio>

using testutil::TempDir;

namespace {

#define RUN_AS_NOBODY(fixtureEnv)                                                                            \
    do {                                                                                                     \
        if (!testutil::IsRoot())                                                                             \
            QSKIP("needs root to drop privileges");                                                          \
        QString out;                                                                                         \
        const bool passed =                                                                                  \
            testutil::RunChild(QString::fromLatin1(QTest::currentTestFunction()),                            \
                               testutil::ChildSetup{QString(), QString(), true, {fixtureEnv}}, &out);        \
        if (!passed)                                                                                         \
            qWarning().noquote() << out;                                                                     \
        QVERIFY(passed);                                                                                     \
        return;                                                                                              \
    } while (0)

// A job over files of one folder: each "old>new" renames old to new.
RenameJob JobFor(const TempDir& t, const QStringList& renames) {
    RenameJob job;
    for (const QString& r : renames) {
        job.sources.append(t(r.section(u'>', 0, 0)));
        job.newNames.append(r.section(u'>', 1));
    }
    return job;
}

// "name:content" for every file of the folder, sorted.
QStringList Contents(const QString& folder) {
    QStringList out;
    for (const QString& name : testutil::Names(folder))
        out.append(name + u':' + QString::fromUtf8(testutil::Read(fs::Join(folder, name))));
    return out;
}

void Files(const TempDir& t, const QStringList& names) {
    for (const QString& n : names)
        QVERIFY(testutil::Write(t(n), PathCodec::Encode(n)));
}

} // namespace

class TestRenameApply : public QObject {
    Q_OBJECT
private slots:
    void init() { CFileOpUndo::Instance().ResetForTesting(); }

    void validation_data();
    void validation();
    void invalidRenamesNothing();
    void renames_data();
    void renames();
    void outsiderKeptOrRefused();
    void asideNameTooLongRefusesOnlyThatRow();
    void caseOnlyRenameIsOneMove();
    void stopPartWay();
    void namesAreBytes();
    void undoRestoresEveryName_data();
    void undoRestoresEveryName();
    void undoNeverReplacesWhatAppeared();
    void readOnlyFolderTerminates();
    void killedBatchIsFinishedOrRolledBack_data();
    void killedBatchIsFinishedOrRolledBack();
    void journalOfACutRunReadsWhatIsThere();
};

// A batch killed (kill -9) part-way, in another process, with items moved aside under "[원본] ...":
// at the next start its journal folder is found among those of ended runs (never that of a run
// still going), and the batch is finished or rolled back from its journal.
void TestRenameApply::killedBatchIsFinishedOrRolledBack_data() {
    QTest::addColumn<bool>("finish");
    QTest::addColumn<int>("killAt"); // the rename tried when the run is killed (1 = the first)
    QTest::addColumn<QStringList>("after");
    const QStringList finished{"[원본] x:x", "a:c", "b:a", "c:b", "f:e", "x:d"};
    const QStringList original{"a:a", "b:b", "c:c", "d:d", "e:e", "x:x"};
    // The renames tried: 1 a>b (b is in the way), 2 b aside, 3 a>b, 4 "[원본] b">c, 5 c aside,
    // 6 "[원본] b">c, 7 "[원본] c">a, 8 d>x (x is in the way), 9 x aside, 10 d>x, 11 e>f.
    QTest::newRow("finished after the first aside") << true << 3 << finished;
    QTest::newRow("finished in the middle of the cycle") << true << 6 << finished;
    QTest::newRow("finished with an outsider aside") << true << 10 << finished;
    QTest::newRow("rolled back after the first aside") << false << 3 << original;
    QTest::newRow("rolled back in the middle of the cycle") << false << 6 << original;
    QTest::newRow("rolled back with an outsider aside") << false << 10 << original;
}

void TestRenameApply::killedBatchIsFinishedOrRolledBack() {
    const QString role = qEnvironmentVariable("ORVANE_RENAME_ROLE");
    if (testutil::ChildRole() == QLatin1String(QTest::currentTestFunction())) {
        // A run of its own: its journal folder (locked while it lives), then the batch, stopping
        // before the rename the parent names and waiting there to be killed.
        const QString journal = CFileOpUndo::Instance().FolderPath();
        std::printf("folder %s\n", qPrintable(journal));
        std::fflush(stdout);
        if (role == QLatin1String("live")) {
            std::getchar();
            return;
        }
        const QString fix = qEnvironmentVariable("ORVANE_RENAME_FIXTURE");
        RenameJob job;
        for (const char* r : {"a>b", "b>c", "c>a", "d>x", "e>f"}) {
            job.sources.append(fs::Join(fix, QString::fromLatin1(r).section(u'>', 0, 0)));
            job.newNames.append(QString::fromLatin1(r).section(u'>', 1));
        }
        job.journalFolder = journal;
        const int killAt = qEnvironmentVariableIntValue("ORVANE_RENAME_KILL_AT");
        int tried = 0;
        RenameJobCallbacks cb;
        cb.beforeRename = [&](const QString&, const QString&) {
            if (++tried == killAt) {
                std::printf("rename %d\n", tried);
                std::fflush(stdout);
                std::getchar();
            }
        };
        RunRenameJob(job, {}, cb);
        return;
    }
    QFETCH(bool, finish);
    QFETCH(int, killAt);
    QFETCH(QStringList, after);
    TempDir t;
    Files(t, {"a", "b", "c", "d", "e", "x"});
    for (const std::unique_ptr<CEndedRun>& run : CFileOpUndo::Instance().TakeEndedRuns())
        run->Remove(); // what children of earlier rows left
    const auto start = [&](QProcess& child, const QString& childRole, const QByteArray& until) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVANE_TEST_CHILD", QTest::currentTestFunction());
        env.insert("ORVANE_RENAME_ROLE", childRole);
        env.insert("ORVANE_RENAME_FIXTURE", t.path());
        env.insert("ORVANE_RENAME_KILL_AT", QString::number(killAt));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("%1:%2").arg(QTest::currentTestFunction(), QTest::currentDataTag())});
        // Until a whole line starting with `until` has come (after QTest's own lines).
        QByteArray said;
        const QByteArray marker = QByteArray("\n") + until;
        const auto told = [&] {
            const qsizetype at = said.indexOf(marker);
            return at >= 0 && said.indexOf('\n', at + 1) > at;
        };
        while (child.waitForStarted() && !told() && child.waitForReadyRead(60000))
            said += child.readAllStandardOutput();
        const qsizetype at = said.indexOf("\nfolder ") + 8;
        return told() && at >= 8 ? PathCodec::Decode(said.mid(at, said.indexOf('\n', at) - at)) : QString();
    };
    QProcess live, killed;
    const auto ends = qScopeGuard([&] {
        for (QProcess* p : {&live, &killed}) {
            p->kill();
            p->waitForFinished();
        }
    });
    const QString liveFolder = start(live, "live", "folder ");
    const QString killedFolder = start(killed, "kill", "rename ");
    QVERIFY2(!liveFolder.isEmpty() && !killedFolder.isEmpty() && liveFolder != killedFolder,
             qPrintable(liveFolder + " / " + killedFolder));
    ::kill(pid_t(killed.processId()), SIGKILL);
    QVERIFY(killed.waitForFinished());
    QVERIFY2(Contents(t.path()).join(u' ').contains(QStringLiteral("[원본] ")),
             qPrintable(Contents(t.path()).join(u' ')));

    std::vector<std::unique_ptr<CEndedRun>> ended = CFileOpUndo::Instance().TakeEndedRuns();
    QCOMPARE(ended.size(), std::size_t(1));
    QCOMPARE(ended[0]->Folder(), killedFolder);
    QVERIFY(CFileOpUndo::Instance().TakeEndedRuns().empty()); // held while it is being handled
    const std::optional<CRenameJournal::Interrupted> batch = CRenameJournal::Read(killedFolder);
    QVERIFY(batch);
    QCOMPARE(batch->rows.size(), std::size_t(5));
    QCOMPARE(batch->Missing(), 0);
    QVERIFY(CRenameJournal::OfferText(*batch).contains(
        QStringLiteral("항목 5개 중 %1개는").arg(batch->Renamed())));
    const CRenameJournal::Recovery r =
        finish ? CRenameJournal::Finish(*batch) : CRenameJournal::RollBack(*batch);
    QVERIFY2(r.failed.isEmpty(), qPrintable(r.failed.join(u' ')));
    QCOMPARE(Contents(t.path()), after);
    ended[0]->Remove();
    QVERIFY(!fs::Exists(killedFolder));
    QVERIFY(fs::Exists(liveFolder));
    live.closeWriteChannel();
    QVERIFY(live.waitForFinished());
}

// A journal cut anywhere by a kill reads up to its last whole record; a foreign or damaged one is
// refused (nullopt), and a batch without a journal file is no interrupted batch.
void TestRenameApply::journalOfACutRunReadsWhatIsThere() {
    TempDir t;
    Files(t, {"a", "b"});
    const QString folder = t("journal");
    QCOMPARE(fs::MakeDir(folder), 0);
    QVERIFY(!CRenameJournal::Read(folder));
    {
        CRenameJournal j;
        QVERIFY(j.Begin(folder, {t("a"), t("b")}, {t("b"), t("c")}, QStringLiteral("[원본] "), true));
        j.Before(t("b"), t("[원본] b"));
        j.Before(t("a"), t("b"));
    } // not ended: the file stays, as after a kill
    const QByteArray whole = testutil::Read(fs::Join(folder, CRenameJournal::kFileName));
    const std::optional<CRenameJournal::Parsed> all = CRenameJournal::Parse(whole);
    QVERIFY(all);
    QCOMPARE(all->rows.size(), std::size_t(2));
    QCOMPARE(all->steps.size(), std::size_t(2));
    QCOMPARE(all->asideText, QStringLiteral("[원본] "));
    QVERIFY(all->asideOutsiders);
    int headerEnd = 0;
    for (int cut = 0; cut < whole.size(); ++cut) {
        const std::optional<CRenameJournal::Parsed> part = CRenameJournal::Parse(whole.left(cut));
        if (!part) {
            QVERIFY2(headerEnd == 0, "a cut after the header always reads");
            continue;
        }
        if (headerEnd == 0)
            headerEnd = cut;
        QCOMPARE(part->rows.size(), std::size_t(2));
        QVERIFY(part->steps.size() <= 2);
    }
    QVERIFY(headerEnd > 0);
    QByteArray damaged = whole;
    damaged[headerEnd] = 'X'; // not a rename record
    QVERIFY(!CRenameJournal::Parse(damaged));
    QVERIFY(!CRenameJournal::Parse(QByteArray("ORVREN1\n") + QByteArray(12, '\xFF')));
    QVERIFY(!CRenameJournal::Parse("something else entirely"));
    CRenameJournal ended;
    QVERIFY(ended.Begin(folder, {t("a")}, {t("z")}, QStringLiteral("[원본] "), true));
    ended.End();
    QVERIFY(!CRenameJournal::Read(folder));
}

void TestRenameApply::validation_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("problems");
    using P = RenameProblem;
    const auto row = [](std::initializer_list<P> ps) {
        QList<int> out;
        for (P p : ps)
            out.append(int(p));
        return out;
    };
    QTest::newRow("fine") << QStringList{"x", "y"} << row({P::None, P::None});
    QTest::newRow("unchanged rows are fine") << QStringList{"a", "b"} << row({P::None, P::None});
    QTest::newRow("empty") << QStringList{"x", ""} << row({P::None, P::Empty});
    QTest::newRow("error text") << QStringList{RenameFormatMismatchText(), "y"}
                                << row({P::ErrorText, P::None});
    QTest::newRow("slash") << QStringList{"x/y", "y"} << row({P::BadName, P::None});
    QTest::newRow("NUL") << QStringList{QStringLiteral("x") + QChar(0), "y"} << row({P::BadName, P::None});
    QTest::newRow("dot") << QStringList{".", "y"} << row({P::BadName, P::None});
    QTest::newRow("dot dot") << QStringList{"..", "y"} << row({P::BadName, P::None});
    QTest::newRow("255 bytes fit") << QStringList{QString(255, u'x'), "y"} << row({P::None, P::None});
    QTest::newRow("256 bytes") << QStringList{QString(256, u'x'), "y"} << row({P::TooLong, P::None});
    QTest::newRow("86 syllables") << QStringList{QString(86, QChar(0xD55C)), "y"}
                                  << row({P::TooLong, P::None});
    QTest::newRow("85 syllables") << QStringList{QString(85, QChar(0xD55C)), "y"} << row({P::None, P::None});
    QTest::newRow("same name twice") << QStringList{"z", "z"} << row({P::Duplicate, P::Duplicate});
    QTest::newRow("the name another row keeps") << QStringList{"b", "b"} << row({P::Duplicate, P::Duplicate});
    QTest::newRow("case differs: two names on Linux") << QStringList{"Z", "z"} << row({P::None, P::None});
    QTest::newRow("backslash and colon are Linux names")
        << QStringList{"a\\b", "c:d"} << row({P::None, P::None});
}

void TestRenameApply::validation() {
    QFETCH(QStringList, names);
    QFETCH(QList<int>, problems);
    RenameJob job;
    job.sources = {"/t/a", "/t/b"};
    job.newNames = names;
    const std::vector<RenameProblem> got = ValidateRenameJob(job);
    QList<int> have;
    for (RenameProblem p : got)
        have.append(int(p));
    QCOMPARE(have, problems);
}

void TestRenameApply::invalidRenamesNothing() {
    TempDir t;
    Files(t, {"a", "b", "c"});
    const QStringList before = Contents(t.path());
    const RenameJobResult r = RunRenameJob(JobFor(t, {"a>x", "b>y", "c>x"}), {});
    QCOMPARE(r.status, RenameJobResult::Invalid);
    QCOMPARE(int(r.problems[0]), int(RenameProblem::Duplicate));
    QCOMPARE(int(r.problems[1]), int(RenameProblem::None));
    QCOMPARE(Contents(t.path()), before);
    QVERIFY(r.set.steps.empty());
}

void TestRenameApply::renames_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("renames");
    QTest::addColumn<QStringList>("after"); // name:content
    QTest::newRow("plain") << QStringList{"a", "b"} << QStringList{"a>x", "b>y"} << QStringList{"x:a", "y:b"};
    QTest::newRow("swap") << QStringList{"a.txt", "b.txt"} << QStringList{"a.txt>b.txt", "b.txt>a.txt"}
                          << QStringList{"a.txt:b.txt", "b.txt:a.txt"};
    QTest::newRow("three-way cycle") << QStringList{"a", "b", "c"} << QStringList{"a>b", "b>c", "c>a"}
                                     << QStringList{"a:c", "b:a", "c:b"};
    QTest::newRow("shift down a chain")
        << QStringList{"1", "2", "3"} << QStringList{"1>2", "2>3", "3>4"} << QStringList{"2:1", "3:2", "4:3"};
    QTest::newRow("unchanged rows stay")
        << QStringList{"a", "b"} << QStringList{"a>a", "b>c"} << QStringList{"a:a", "c:b"};
    QTest::newRow("swap beside a backup name in use")
        << QStringList{"a", "b", "[원본] b"} << QStringList{"a>b", "b>a"}
        << QStringList{"[원본] b:[원본] b", "a:b", "b:a"};
}

void TestRenameApply::renames() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, renames);
    QFETCH(QStringList, after);
    TempDir t;
    Files(t, files);
    std::vector<std::pair<int, QString>> moved;
    RenameJobCallbacks cb;
    cb.onSourceMoved = [&moved](int row, const QString& source) { moved.emplace_back(row, source); };
    const RenameJobResult r = RunRenameJob(JobFor(t, renames), {}, cb);
    QCOMPARE(r.status, RenameJobResult::Done);
    QCOMPARE(r.Failed(), 0);
    QCOMPARE(Contents(t.path()), after);
    // A row whose item had to make way is renamed from where it went, and the dialog hears of it.
    for (const auto& [row, source] : moved) {
        QCOMPARE(r.set.sources.at(row), source);
        QVERIFY(fs::FileName(source).startsWith(QStringLiteral("[원본] ")));
    }
    if (QTest::currentDataTag() == QLatin1String("swap")) {
        QCOMPARE(moved.size(), std::size_t(1));
        QCOMPARE(moved[0].first, 1);
        QCOMPARE(moved[0].second, t("[원본] b.txt"));
    }
}

// An item in the way that is not in the batch: the dialog keeps it under the backup name (twice
// the text when that name is taken too); without that choice its row is refused and the rest done.
void TestRenameApply::outsiderKeptOrRefused() {
    {
        TempDir t;
        Files(t, {"a.txt", "b.txt", "[원본] b.txt", "c"});
        const RenameJobResult r = RunRenameJob(JobFor(t, {"a.txt>b.txt", "c>d"}), {});
        QCOMPARE(r.status, RenameJobResult::Done);
        QCOMPARE(Contents(t.path()), (QStringList{"[원본] [원본] b.txt:b.txt", "[원본] b.txt:[원본] b.txt",
                                                  "b.txt:a.txt", "d:c"}));
    }
    {
        TempDir t;
        Files(t, {"a.txt", "b.txt", "c"});
        RenameJob job = JobFor(t, {"a.txt>b.txt", "c>d"});
        job.moveAsideOutsiders = false;
        const RenameJobResult r = RunRenameJob(job, {});
        QCOMPARE(r.status, RenameJobResult::Done);
        QCOMPARE(r.Succeeded(), 1);
        QCOMPARE(r.Failed(), 1);
        QCOMPARE(r.set.errors[0], EEXIST);
        QCOMPARE(Contents(t.path()), (QStringList{"a.txt:a.txt", "b.txt:b.txt", "d:c"}));
    }
}

// The backup name of the item in the way would pass 255 bytes: that row alone is refused, the item
// in the way and everything else kept; the loop ends.
void TestRenameApply::asideNameTooLongRefusesOnlyThatRow() {
    TempDir t;
    const QString longName = QString(250, u'L');
    Files(t, {"a", longName, "c"});
    const RenameJobResult r = RunRenameJob(JobFor(t, {"a>" + longName, "c>d"}), {});
    QCOMPARE(r.status, RenameJobResult::Done);
    QCOMPARE(r.set.errors[0], ENAMETOOLONG);
    QCOMPARE(int(r.set.outcomes[1]), int(fileop::RenamePairOutcome::Done));
    QCOMPARE(Contents(t.path()), (QStringList{longName + u':' + longName, "a:a", "d:c"}));
}

// readme.txt -> README.txt is one rename on Linux; with both names there they are two files and
// the other one is kept, never replaced.
void TestRenameApply::caseOnlyRenameIsOneMove() {
    {
        TempDir t;
        Files(t, {"readme.txt"});
        const RenameJobResult r = RunRenameJob(JobFor(t, {"readme.txt>README.txt"}), {});
        QCOMPARE(r.set.steps.size(), std::size_t(1));
        QCOMPARE(Contents(t.path()), QStringList{"README.txt:readme.txt"});
    }
    {
        TempDir t;
        Files(t, {"readme.txt", "README.txt"});
        const RenameJobResult r = RunRenameJob(JobFor(t, {"readme.txt>README.txt"}), {});
        QCOMPARE(r.Failed(), 0);
        QCOMPARE(Contents(t.path()), (QStringList{"README.txt:readme.txt", "[원본] README.txt:README.txt"}));
    }
}

void TestRenameApply::stopPartWay() {
    TempDir t;
    QStringList renames;
    for (int i = 0; i < 10; ++i) {
        Files(t, {QString::number(i)});
        renames.append(QStringLiteral("%1>n%1").arg(i));
    }
    std::stop_source stop;
    RenameJobCallbacks cb;
    cb.onRow = [&stop](bool checking, int row) {
        if (!checking && row == 4)
            stop.request_stop(); // seen before row 5
    };
    const RenameJobResult r = RunRenameJob(JobFor(t, renames), stop.get_token(), cb);
    QCOMPARE(r.status, RenameJobResult::Stopped);
    QCOMPARE(r.set.reached, 5);
    QCOMPARE(r.Succeeded(), 5);
    QCOMPARE(testutil::Names(t.path()), (QStringList{"5", "6", "7", "8", "9", "n0", "n1", "n2", "n3", "n4"}));
    // Stopped while checking: nothing is renamed.
    std::stop_source early;
    early.request_stop();
    const RenameJobResult r2 = RunRenameJob(JobFor(t, {"5>x"}), early.get_token());
    QCOMPARE(r2.status, RenameJobResult::Stopped);
    QVERIFY(fs::Exists(t("5")));
}

// Names that are not UTF-8, with a backslash or a line break, and NFC/NFD twins go through unharmed.
void TestRenameApply::namesAreBytes() {
    TempDir t;
    const QString latin1 = PathCodec::Decode(QByteArray("caf\xe9"));
    const QString nfc = QString::fromUtf8("\xed\x95\x9c"); // 한, one code point
    const QString nfd = nfc.normalized(QString::NormalizationForm_D);
    QVERIFY(nfc != nfd);
    Files(t, {latin1, "back\\slash", "line\nbreak", nfc, nfd});
    const RenameJobResult r = RunRenameJob(
        JobFor(t, {latin1 + u'>' + nfd, nfd + u'>' + latin1, "back\\slash>x\\y", "line\nbreak>two\nlines"}),
        {});
    QCOMPARE(r.status, RenameJobResult::Done);
    QCOMPARE(r.Failed(), 0);
    QCOMPARE(testutil::Read(t(nfd)), QByteArray("caf\xe9"));
    QCOMPARE(testutil::Read(t(latin1)), PathCodec::Encode(nfd));
    QCOMPARE(testutil::Read(t(nfc)), PathCodec::Encode(nfc)); // the twin is another file
    QCOMPARE(testutil::Read(t("x\\y")), QByteArray("back\\slash"));
    QCOMPARE(testutil::Read(t("two\nlines")), QByteArray("line\nbreak"));
}

void TestRenameApply::undoRestoresEveryName_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("renames");
    QTest::newRow("numbering") << QStringList{"a", "b", "c"} << QStringList{"a>1", "b>2", "c>3"};
    QTest::newRow("swap") << QStringList{"a", "b"} << QStringList{"a>b", "b>a"};
    QTest::newRow("cycle") << QStringList{"a", "b", "c"} << QStringList{"a>b", "b>c", "c>a"};
    QTest::newRow("item in the way kept") << QStringList{"a", "b"} << QStringList{"a>b"};
}

void TestRenameApply::undoRestoresEveryName() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, renames);
    TempDir t;
    Files(t, files);
    const QStringList before = Contents(t.path());
    const RenameJobResult r = RunRenameJob(JobFor(t, renames), {});
    QCOMPARE(r.Failed(), 0);
    QVERIFY(Contents(t.path()) != before);
    QStringList oldPaths, newPaths;
    std::vector<fileop::ItemIdentity> ids;
    for (const fileop::RenameStep& s : r.moved) {
        oldPaths.append(s.from);
        newPaths.append(s.to);
        ids.push_back(s.id);
    }
    CFileOpUndo& journal = CFileOpUndo::Instance();
    journal.RecordRenames(oldPaths, newPaths, ids);
    QCOMPARE(journal.TopNumber(), 0); // one entry for the whole batch
    QCOMPARE(journal.GetLastOpName(), QStringLiteral("이름 바꾸기"));
    const auto undo = journal.TakeUndoRequest();
    QVERIFY(undo);
    fotest::Run run;
    const fileop::FileOpResult done = run(*undo);
    QVERIFY(!done.AnyFailed());
    QCOMPARE(Contents(t.path()), before);
    QVERIFY(!journal.CanUndo());
}

// An undo gives names back only to the items the batch renamed, and never takes a name that has
// appeared since.
void TestRenameApply::undoNeverReplacesWhatAppeared() {
    TempDir t;
    Files(t, {"a", "b"});
    const RenameJobResult r = RunRenameJob(JobFor(t, {"a>x", "b>y"}), {});
    QStringList oldPaths, newPaths;
    std::vector<fileop::ItemIdentity> ids;
    for (const fileop::RenameStep& s : r.moved) {
        oldPaths.append(s.from);
        newPaths.append(s.to);
        ids.push_back(s.id);
    }
    CFileOpUndo::Instance().RecordRenames(oldPaths, newPaths, ids);
    QVERIFY(testutil::Write(t("a"), "new a"));    // a new file took the old name
    QVERIFY(testutil::Write(t("y2"), "other y")); // and y was replaced by another file
    QCOMPARE(fs::Unlink(t("y")), 0);
    QCOMPARE(fs::RenameNoReplace(t("y2"), t("y")), 0);
    const auto undo = CFileOpUndo::Instance().TakeUndoRequest();
    QVERIFY(undo);
    fotest::Run run;
    const fileop::FileOpResult done = run(*undo);
    QCOMPARE(done.Count(fileop::Outcome::Created), 0);
    QCOMPARE(Contents(t.path()), (QStringList{"a:new a", "x:a", "y:other y"}));
}

// A folder the user may not write to: every rename fails, the run ends, nothing changes.
void TestRenameApply::readOnlyFolderTerminates() {
    const QString fix = qEnvironmentVariable("ORVANE_RENAME_FIXTURE");
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        TempDir f(QString(), 0755);
        testutil::MakeTree(f.path(), {{"ro/a", "a"}, {"ro/b", "b"}, {"ro/c", "c"}});
        fs::SetMode(f("ro"), 0755); // root's: not writable for nobody
        RUN_AS_NOBODY("ORVANE_RENAME_FIXTURE=" + f.path());
    }
    QVERIFY(::geteuid() != 0);
    const QString ro = fs::Join(fix, "ro");
    RenameJob job;
    job.sources = {fs::Join(ro, "a"), fs::Join(ro, "b"), fs::Join(ro, "c")};
    job.newNames = {"b", "c", "a"}; // a cycle: the moves aside fail too
    const RenameJobResult r = RunRenameJob(job, {});
    QCOMPARE(r.status, RenameJobResult::Done);
    QCOMPARE(r.Failed(), 3);
    QCOMPARE(r.set.errors[0], EACCES);
    QCOMPARE(Contents(ro), (QStringList{"a:a", "b:b", "c:c"}));
}

QTEST_GUILESS_MAIN(TestRenameApply)
#include "tst_rename_apply.moc"
