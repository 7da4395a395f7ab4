// What the engine leaves behind when things go wrong part-way: a full disk, a cancel, a denied
// permission, a file vanishing, a name appearing, a kill. Each case checks one invariant: every
// byte of the source is at its source or in a complete destination file, no temporary file is
// left (except after a kill), and the undo record lists only what was done.
//
// Cases that need a second device or a full disk run in a child process inside a private mount
// namespace with a small tmpfs (root only); permission cases run a child as nobody (root only).
#include "FileOpTestUtil.h"

#include "fileops/CFileOpUndo.h"
#include "platform/namespace/FsFolder.h"

#include <QRandomGenerator>

#include <csignal>
#include <cstdio>

using namespace fileop;
using testutil::TempDir;

namespace {

QByteArray Noise(qsizetype n, quint32 seed) {
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator g(seed);
    for (qsizetype i = 0; i + 4 <= n; i += 4) {
        const quint32 v = g.generate();
        std::memcpy(b.data() + i, &v, 4);
    }
    return b;
}

// Every file of the source tree as it was (before, relative to the item's parent srcParent) is
// whole at its source or whole under destParent; every file under destParent that stands for a
// source file is whole; no temporary file remains.
bool CheckInvariant(const QMap<QString, QString>& before, const QString& srcParent,
                    const QString& destParent) {
    const auto src = testutil::Snapshot(srcParent);
    const auto dst = testutil::Snapshot(destParent);
    bool ok = true;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!it.value().startsWith(u"f:"))
            continue;
        if (src.value(it.key()) != it.value() && dst.value(it.key()) != it.value()) {
            qWarning() << "lost:" << it.key();
            ok = false;
        }
    }
    for (auto it = dst.cbegin(); it != dst.cend(); ++it) {
        if (fs::FileName(it.key()).startsWith(QStringLiteral(".orvane-part-"))) {
            qWarning() << "temporary file left:" << it.key();
            ok = false;
        } else if (it.value().startsWith(u"f:") && before.contains(it.key()) &&
                   before.value(it.key()) != it.value()) {
            qWarning() << "incomplete file under its final name:" << it.key();
            ok = false;
        }
    }
    return ok;
}

// The undo record of the operation lists only things that are there as the operation left them.
bool JournalListsOnlyWhatWasDone(const FileOpRequest& req, const FileOpResult& r) {
    CFileOpUndo::SideInfo side;
    const auto rec = CFileOpUndo::RecordFor(req, r, &side);
    if (!rec)
        return true;
    for (qsizetype i = 0; i < rec->listA.size(); ++i) {
        const QString now = req.kind == FO_MOVE ? side.places.at(i) : rec->listA.at(i);
        const auto st = fs::LStat(now);
        if (!st || st->ino != side.ids[std::size_t(i)].ino) {
            qWarning() << "journal lists what is not there:" << now;
            return false;
        }
        bool done = false;
        for (const ItemResult& item : r.items)
            done = done || ((item.outcome == Outcome::Created || item.outcome == Outcome::Replaced) &&
                            (item.target == now));
        if (!done) {
            qWarning() << "journal lists what was not done:" << now;
            return false;
        }
    }
    return true;
}

#define RUN_IN_CHILD(setup)                                                                                  \
    do {                                                                                                     \
        if (!testutil::IsRoot())                                                                             \
            QSKIP("needs root (a private mount namespace or dropping privileges)");                          \
        QString out;                                                                                         \
        const bool passed =                                                                                  \
            testutil::RunChild(QString::fromLatin1(QTest::currentTestFunction()), setup, &out);              \
        if (!passed)                                                                                         \
            qWarning().noquote() << out;                                                                     \
        QVERIFY(passed);                                                                                     \
        return;                                                                                              \
    } while (0)

} // namespace

class TestFileOpReliability : public QObject {
    Q_OBJECT
private slots:
    void diskFullPartWay();
    void cancelPartWayThroughCopy();
    void cancelPartWayThroughCrossDeviceMove();
    void crossDeviceMoveOfLoopsAndFifos();
    void permissionDenied();
    void crossDeviceMoveWithReadOnlySource();
    void fileVanishesBetweenScanAndCopy();
    void nameAppearsBetweenCheckAndCreate_data();
    void nameAppearsBetweenCheckAndCreate();
    void killedMidCopyLeavesOnlyTemporaryFiles();
    void partFileOfKilledCopyGoesWhenItsFolderIsListedOrCopiedInto();
    void crossDeviceMoveKeepsHoles();

private:
    QString m_mount;
};

void TestFileOpReliability::diskFullPartWay() {
    const QString mnt = qEnvironmentVariable("ORVANE_FILEOP_MNT");
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        TempDir mountPoint;
        RUN_IN_CHILD((testutil::ChildSetup{
            mountPoint.path(), "1m", false, {"ORVANE_FILEOP_MNT=" + mountPoint.path()}}));
    }
    TempDir t;
    QStringList files;
    for (int i = 1; i <= 5; ++i) {
        files.append(t(QStringLiteral("s/f%1").arg(i)));
        testutil::Write(files.last(),
                        Noise(300 * 1024, quint32(i))); // three fit into 1 MiB, the fourth does not
    }
    const auto before = testutil::Snapshot(t("s"));
    fotest::Run run;
    FileOpRequest copy = FileOpRequest::Copy(files, fs::Join(mnt, "c"), FOF_NOERRORUI);
    FileOpResult r = run(copy);
    QCOMPARE(fotest::Lines(r, mnt),
             (QStringList{"created " + t("s/f1") + " -> c/f1", "created " + t("s/f2") + " -> c/f2",
                          "created " + t("s/f3") + " -> c/f3", "failed " + t("s/f4") + " -> c/f4",
                          "failed " + t("s/f5") + " -> c/f5"}));
    QCOMPARE(r.items[3].error, ENOSPC);
    QVERIFY(r.AnyFailed());
    QVERIFY(CheckInvariant(before, t("s"), fs::Join(mnt, "c")));
    QVERIFY(!fs::Exists(fs::Join(mnt, "c/f4")));
    QVERIFY(JournalListsOnlyWhatWasDone(copy, r));
    QCOMPARE(testutil::Snapshot(t("s")), before);

    // The same files moved across: the first three go, the fourth and fifth stay where they are.
    QCOMPARE(RemoveTree(fs::Join(mnt, "c")), 0);
    FileOpRequest move = FileOpRequest::Move(files, fs::Join(mnt, "m"), FOF_NOERRORUI);
    r = run(move);
    QCOMPARE(r.Count(Outcome::Created), 3);
    QCOMPARE(r.Count(Outcome::Failed), 2);
    QVERIFY(CheckInvariant(before, t("s"), fs::Join(mnt, "m")));
    QCOMPARE(testutil::Read(files[3]), before.value("f4").mid(2).toLatin1());
    QVERIFY(!fs::Exists(files[0]));
    QVERIFY(JournalListsOnlyWhatWasDone(move, r));
    const auto rec = CFileOpUndo::RecordFor(move, r, nullptr);
    QCOMPARE(rec->listA, files.mid(0, 3));
}

void TestFileOpReliability::cancelPartWayThroughCopy() {
    TempDir t;
    // Half-way through one big file: nothing under its name, no temporary file.
    testutil::Write(t("s/big"), Noise(24 << 20, 7));
    const auto beforeBig = testutil::Snapshot(t("s"));
    fotest::Run run;
    run.hooks.afterChunk = [&](const QString&, std::int64_t done) {
        if (done >= (8 << 20))
            run.stop.request_stop();
    };
    FileOpResult r = run(FileOpRequest::Copy({t("s/big")}, t("d")));
    QVERIFY(r.cancelled);
    QCOMPARE(fotest::Lines(r, t.path()), QStringList{"skipped s/big -> d/big"});
    QVERIFY(!fs::Exists(t("d/big")));
    QVERIFY(fotest::PartFiles(t("d")).isEmpty());
    QCOMPARE(testutil::Snapshot(t("s")), beforeBig);

    // Between the files of a tree: what was copied is whole, the folder is reported as incomplete
    // (and is what an undo would remove: the copy made it).
    testutil::MakeTree(t("tree"),
                       {{"T/1", "one"}, {"T/2", "two"}, {"T/3", "three"}, {"T/4", "four"}, {"T/5", "five"}});
    const auto before = testutil::Snapshot(t("tree"));
    fotest::Run run2;
    int seen = 0;
    run2.hooks.beforeEntry = [&](const QString& p) {
        if (p.startsWith(t("tree/T/")) && ++seen == 3)
            run2.stop.request_stop();
    };
    const FileOpRequest req = FileOpRequest::Copy({t("tree/T")}, t("out"));
    r = run2(req);
    QVERIFY(r.cancelled);
    QCOMPARE(r.items.front().outcome, Outcome::Created);
    QVERIFY(r.items.front().incomplete);
    QVERIFY(CheckInvariant(before, t("tree"), t("out")));
    QCOMPARE(testutil::Snapshot(t("out/T")).size(), 2);
    QVERIFY(JournalListsOnlyWhatWasDone(req, r));
}

void TestFileOpReliability::cancelPartWayThroughCrossDeviceMove() {
    const QString mnt = qEnvironmentVariable("ORVANE_FILEOP_MNT");
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        TempDir mountPoint;
        RUN_IN_CHILD((testutil::ChildSetup{
            mountPoint.path(), "128m", false, {"ORVANE_FILEOP_MNT=" + mountPoint.path()}}));
    }
    TempDir t;
    QVERIFY(fs::LStat(t.path())->dev != fs::LStat(mnt)->dev);
    // A tree: cancelled between its files. Its source stays whole; the partial copy is reported.
    QList<QPair<QString, QByteArray>> tree;
    for (int i = 0; i < 8; ++i)
        tree.append(qMakePair(QStringLiteral("T/f%1").arg(i), Noise(64 * 1024, quint32(i))));
    tree.append(qMakePair(QStringLiteral("T/sub/g"), QByteArray("g")));
    testutil::MakeTree(t("s"), tree);
    const auto before = testutil::Snapshot(t("s"));
    fotest::Run run;
    int seen = 0;
    run.hooks.beforeEntry = [&](const QString& p) {
        if (p.startsWith(t("s/T/")) && ++seen == 5)
            run.stop.request_stop();
    };
    FileOpRequest move = FileOpRequest::Move({t("s/T")}, mnt);
    FileOpResult r = run(move);
    QVERIFY(r.cancelled);
    QCOMPARE(r.items.front().outcome, Outcome::Failed);
    QVERIFY(r.items.front().incomplete);
    QCOMPARE(testutil::Snapshot(t("s")), before); // nothing left its place
    QVERIFY(CheckInvariant(before, t("s"), mnt));
    QVERIFY(!CFileOpUndo::RecordFor(move, r, nullptr)); // nothing was moved
    QCOMPARE(RemoveTree(fs::Join(mnt, "T")), 0);

    // One big file, cancelled half-way: it stays, nothing under its name over there.
    testutil::Write(t("s/big"), Noise(24 << 20, 3));
    const auto beforeBig = testutil::Snapshot(t("s"));
    fotest::Run run2;
    run2.hooks.afterChunk = [&](const QString&, std::int64_t done) {
        if (done >= (8 << 20))
            run2.stop.request_stop();
    };
    r = run2(FileOpRequest::Move({t("s/big")}, mnt));
    QVERIFY(r.cancelled);
    QCOMPARE(testutil::Snapshot(t("s")), beforeBig);
    QCOMPARE(testutil::Snapshot(mnt), (QMap<QString, QString>{}));
}

void TestFileOpReliability::crossDeviceMoveOfLoopsAndFifos() {
    const QString mnt = qEnvironmentVariable("ORVANE_FILEOP_MNT");
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        TempDir mountPoint;
        RUN_IN_CHILD((testutil::ChildSetup{
            mountPoint.path(), "16m", false, {"ORVANE_FILEOP_MNT=" + mountPoint.path()}}));
    }
    TempDir t;
    testutil::MakeTree(t("s"), {{"T/f", "f"},
                                {"T/loop@", "."},
                                {"T/a@", "b"},
                                {"T/b@", "a"},
                                {"T/up@", ".."},
                                {"T/fifo|", ""},
                                {"T/sub/g", "g"}});
    const auto before = testutil::Snapshot(t("s"));
    fotest::Run run;
    const FileOpRequest move = FileOpRequest::Move({t("s/T")}, mnt);
    const FileOpResult r = run(move);
    QCOMPARE(fotest::Lines(r, t.path()), QStringList{"created s/T -> " + fs::Join(mnt, "T")});
    QCOMPARE(testutil::Snapshot(mnt), before);
    QVERIFY(!fs::Exists(t("s/T")));
    QVERIFY(JournalListsOnlyWhatWasDone(move, r));
}

void TestFileOpReliability::permissionDenied() {
    const QString fix = qEnvironmentVariable("ORVANE_FILEOP_FIXTURE");
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        if (!testutil::IsRoot())
            QSKIP("needs root to drop privileges");
        TempDir f(QString(), 0755);
        testutil::MakeTree(
            f.path(),
            {{"src/readable.txt", "open"}, {"src/secret.txt", "closed"}, {"dst/", ""}, {"ro/", ""}});
        fs::SetMode(f("src/secret.txt"), 0600); // root's, unreadable for nobody
        QCOMPARE(::chown(PathCodec::Encode(f("dst")).constData(), 65534, 65534), 0);
        RUN_IN_CHILD(
            (testutil::ChildSetup{QString(), QString(), true, {"ORVANE_FILEOP_FIXTURE=" + f.path()}}));
    }
    QVERIFY(::geteuid() != 0);
    const auto before = testutil::Snapshot(fs::Join(fix, "src"));
    fotest::Run run;
    FileOpRequest copy =
        FileOpRequest::Copy({fs::Join(fix, "src/readable.txt"), fs::Join(fix, "src/secret.txt")},
                            fs::Join(fix, "dst"), FOF_NOERRORUI);
    FileOpResult r = run(copy);
    QCOMPARE(fotest::Lines(r, fix), (QStringList{"created src/readable.txt -> dst/readable.txt",
                                                 "failed src/secret.txt -> dst/secret.txt"}));
    QCOMPARE(r.items[1].error, EACCES);
    QVERIFY(CheckInvariant(before, fs::Join(fix, "src"), fs::Join(fix, "dst")));
    QVERIFY(JournalListsOnlyWhatWasDone(copy, r));
    // A read-only destination: nothing is created there.
    r = run(FileOpRequest::Copy({fs::Join(fix, "src/readable.txt")}, fs::Join(fix, "ro"), FOF_NOERRORUI));
    QCOMPARE(r.items[0].outcome, Outcome::Failed);
    QCOMPARE(r.items[0].error, EACCES);
    QCOMPARE(testutil::Snapshot(fs::Join(fix, "ro")), (QMap<QString, QString>{}));
    // The error question offers retry, skip, skip all and cancel.
    fotest::Run asking;
    asking.ui.answers = {FileOpAnswer::Retry, FileOpAnswer::No};
    r = asking(FileOpRequest::Copy({fs::Join(fix, "src/secret.txt")}, fs::Join(fix, "dst")));
    QCOMPARE(asking.ui.asked.size(), 2);
    QCOMPARE(asking.ui.asked[0].kind, FileOpQuestion::Error);
    QCOMPARE(asking.ui.asked[0].error, EACCES);
    QCOMPARE(r.items[0].outcome, Outcome::Failed);
}

void TestFileOpReliability::crossDeviceMoveWithReadOnlySource() {
    const QString fix = qEnvironmentVariable("ORVANE_FILEOP_FIXTURE");
    const QString mnt = qEnvironmentVariable("ORVANE_FILEOP_MNT");
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        if (!testutil::IsRoot())
            QSKIP("needs root (a private mount namespace and dropping privileges)");
        TempDir f(QString(), 0755);
        TempDir mountPoint;
        testutil::MakeTree(f.path(), {{"src/a.txt", "stays"}});
        RUN_IN_CHILD((testutil::ChildSetup{
            mountPoint.path(),
            "4m",
            true,
            {"ORVANE_FILEOP_FIXTURE=" + f.path(), "ORVANE_FILEOP_MNT=" + mountPoint.path()}}));
    }
    const auto before = testutil::Snapshot(fs::Join(fix, "src"));
    fotest::Run run;
    const FileOpRequest move = FileOpRequest::Move({fs::Join(fix, "src/a.txt")}, mnt, FOF_NOERRORUI);
    const FileOpResult r = run(move);
    // The copy is complete, the source could not be removed: both stay, nothing counts as moved.
    QCOMPARE(r.items[0].outcome, Outcome::Failed);
    QCOMPARE(r.items[0].error, EACCES);
    QCOMPARE(testutil::Snapshot(fs::Join(fix, "src")), before);
    QCOMPARE(testutil::Read(fs::Join(mnt, "a.txt")), QByteArray("stays"));
    QVERIFY(!CFileOpUndo::RecordFor(move, r, nullptr));
}

void TestFileOpReliability::fileVanishesBetweenScanAndCopy() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"s/T/a", "a"}, {"s/T/b", "b"}, {"s/T/c", "c"}});
    fotest::Run run;
    run.hooks.beforeEntry = [&](const QString& p) {
        if (p == t("s/T/b"))
            fs::Unlink(p);
    };
    const FileOpRequest req = FileOpRequest::Copy({t("s/T")}, t("d"));
    const FileOpResult r = run(req);
    QVERIFY(!r.cancelled);
    QVERIFY(run.ui.asked.isEmpty()); // a vanished file is skipped without a question
    QVERIFY(fotest::Lines(r, t.path()).contains(" skipped s/T/b -> d/T/b"));
    QCOMPARE(testutil::Snapshot(t("d/T")), (QMap<QString, QString>{{"a", "f:a"}, {"c", "f:c"}}));
    QVERIFY(JournalListsOnlyWhatWasDone(req, r));
}

void TestFileOpReliability::nameAppearsBetweenCheckAndCreate_data() {
    QTest::addColumn<bool>("renameOnCollision");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("ours");
    QTest::newRow("asks, then skip") << false << "s/a.txt" << QStringList{"skipped s/a.txt -> d/a.txt"}
                                     << QString();
    QTest::newRow("takes the next free name")
        << true << "s/a.txt" << QStringList{"created s/a.txt -> d/a (3).txt"} << "d/a (3).txt";
    QTest::newRow("a file where a folder goes")
        << false << "s/F" << QStringList{"failed s/F -> d/F"} << QString();
}

void TestFileOpReliability::nameAppearsBetweenCheckAndCreate() {
    QFETCH(bool, renameOnCollision);
    QFETCH(QString, source);
    QFETCH(QStringList, lines);
    QFETCH(QString, ours);
    TempDir t;
    testutil::MakeTree(t.path(), {{"s/a.txt", "ours"}, {"s/F/x", "x"}, {"d/", ""}});
    if (renameOnCollision)
        testutil::Write(t("d/a.txt"), "older");
    fotest::Run run;
    run.ui.answers = {FileOpAnswer::No};
    QString planted;
    run.hooks.beforeCreate = [&](const QString& target) {
        if (planted.isEmpty()) {
            planted = target;
            testutil::Write(target, "theirs"); // another program takes the name first
        }
    };
    const FileOpResult r =
        run(FileOpRequest::Copy({t(source)}, t("d"), renameOnCollision ? FOF_RENAMEONCOLLISION : 0));
    QCOMPARE(fotest::Lines(r, t.path()), lines);
    QCOMPARE(testutil::Read(planted), QByteArray("theirs"));
    if (!ours.isEmpty()) {
        QCOMPARE(testutil::Read(t(ours)), QByteArray("ours"));
        QCOMPARE(r.mappings.size(), size_t(1));
        QCOMPARE(r.mappings[0].newPath, t(ours));
    }
    QVERIFY(fotest::PartFiles(t("d")).isEmpty());
}

void TestFileOpReliability::killedMidCopyLeavesOnlyTemporaryFiles() {
    const QString fix = qEnvironmentVariable("ORVANE_FILEOP_FIXTURE");
    if (testutil::ChildRole() == QLatin1String(QTest::currentTestFunction())) {
        // The child: copies, says when the first chunk is written, and waits to be killed.
        fotest::Run run;
        run.hooks.afterChunk = [](const QString&, std::int64_t) {
            std::printf("chunk\n");
            std::fflush(stdout);
            std::getchar();
        };
        run(FileOpRequest::Copy({fs::Join(fix, "s/big")}, fs::Join(fix, "d")));
        return;
    }
    TempDir t;
    testutil::Write(t("s/big"), Noise(24 << 20, 11));
    const auto before = testutil::Snapshot(t("s"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVANE_TEST_CHILD", QTest::currentTestFunction());
    env.insert("ORVANE_FILEOP_FIXTURE", t.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QTest::currentTestFunction()});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    while (!said.contains("chunk") && child.waitForReadyRead(60000))
        said += child.readAllStandardOutput();
    QVERIFY(said.contains("chunk"));
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    QCOMPARE(testutil::Snapshot(t("s")), before);
    const auto left = testutil::Snapshot(t("d"));
    QCOMPARE(left.size(), 1); // only the temporary file, never "big"
    QVERIFY(left.firstKey().startsWith(".orvane-part-"));
}

// Copies in other processes: one killed (kill -9) mid-file, one still writing. Listing their folder
// (as the file list does) removes the dead one's temporary file and leaves the live one's alone; a
// copy of that folder carries neither; the next copy into it removes what a crash left; the live
// copy then completes as if nothing had happened.
void TestFileOpReliability::partFileOfKilledCopyGoesWhenItsFolderIsListedOrCopiedInto() {
    const QString fix = qEnvironmentVariable("ORVANE_FILEOP_FIXTURE");
    if (testutil::ChildRole() == QLatin1String(QTest::currentTestFunction())) {
        // The child: copies the file named by the fixture, says when the first chunk is written,
        // and goes on at each line it reads (at once when its input is closed).
        fotest::Run run;
        run.hooks.afterChunk = [](const QString&, std::int64_t) {
            std::printf("chunk\n");
            std::fflush(stdout);
            std::getchar();
        };
        const FileOpResult r = run(FileOpRequest::Copy({fix}, fs::Join(fs::Parent(fs::Parent(fix)), "d")));
        std::printf("%s\n", r.Count(Outcome::Created) == 1 ? "copied" : "failed");
        return;
    }
    TempDir t;
    testutil::Write(t("s/dead.bin"), Noise(24 << 20, 21));
    testutil::Write(t("s/live.bin"), Noise(24 << 20, 22));
    testutil::Write(t("s/small.txt"), "small");
    testutil::MakeTree(t.path(), {{"d/mine.txt", "mine"}});
    auto startCopy = [&](QProcess& child, const QString& file) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVANE_TEST_CHILD", QTest::currentTestFunction());
        env.insert("ORVANE_FILEOP_FIXTURE", file);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QTest::currentTestFunction()});
        QByteArray said;
        while (child.waitForStarted() && !said.contains("chunk") && child.waitForReadyRead(60000))
            said += child.readAllStandardOutput();
        return said.contains("chunk");
    };
    // The live one first: a copy starting into the folder would sweep the dead one's file itself.
    QProcess dead, live;
    QVERIFY(startCopy(live, t("s/live.bin")));
    const QStringList liveParts = fotest::PartFiles(t("d"));
    QCOMPARE(liveParts.size(), 1);
    QVERIFY(startCopy(dead, t("s/dead.bin")));
    ::kill(pid_t(dead.processId()), SIGKILL);
    QVERIFY(dead.waitForFinished());
    QCOMPARE(fotest::PartFiles(t("d")).size(), 2);

    // Listing the folder: the dead copy's file goes, the live one's stays, neither is an item.
    std::vector<QString> listed;
    QCOMPARE(ns::FsFolder(t("d")).Enumerate(ns::enumflags::Folders | ns::enumflags::NonFolders |
                                                ns::enumflags::IncludeHidden,
                                            [&](ns::NsItem&& item) {
                                                listed.push_back(item.name);
                                                return true;
                                            }),
             0);
    QCOMPARE(listed, std::vector<QString>{"mine.txt"});
    QCOMPARE(fotest::PartFiles(t("d")), liveParts);

    // A copy of that folder elsewhere carries only the user's items.
    fotest::Run run;
    FileOpResult r = run(FileOpRequest::Copy({t("d")}, t("elsewhere")));
    QCOMPARE(r.Count(Outcome::Created), 1);
    QCOMPARE(testutil::Names(t("elsewhere/d")), QStringList{"mine.txt"});

    // The next copy into the folder: a dead copy's file goes (here one left without a lock), the
    // live one's stays.
    testutil::Write(t("d/.orvane-part-Dead42"), "left by a crash");
    r = run(FileOpRequest::Copy({t("s/small.txt")}, t("d")));
    QCOMPARE(r.Count(Outcome::Created), 1);
    QCOMPARE(fotest::PartFiles(t("d")), liveParts);
    QCOMPARE(testutil::Read(t("d/small.txt")), QByteArray("small"));

    // The live copy completes.
    live.closeWriteChannel();
    QVERIFY(live.waitForFinished(120000));
    QVERIFY(live.readAllStandardOutput().contains("copied"));
    QCOMPARE(testutil::Read(t("d/live.bin")), testutil::Read(t("s/live.bin")));
    QVERIFY(fotest::PartFiles(t("d")).isEmpty());
    QCOMPARE(testutil::Names(t("d")), (QStringList{"live.bin", "mine.txt", "small.txt"}));
}

// A move to another device copies first: a sparse file keeps its holes there too (here it could
// not even fit with its holes filled in).
void TestFileOpReliability::crossDeviceMoveKeepsHoles() {
    const QString mnt = qEnvironmentVariable("ORVANE_FILEOP_MNT");
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        TempDir mountPoint;
        RUN_IN_CHILD((testutil::ChildSetup{
            mountPoint.path(), "32m", false, {"ORVANE_FILEOP_MNT=" + mountPoint.path()}}));
    }
    TempDir t;
    QVERIFY(fs::LStat(t.path())->dev != fs::LStat(mnt)->dev);
    constexpr off_t MiB = 1 << 20;
    const QByteArray head = Noise(MiB, 31), tail = Noise(MiB, 32);
    QVERIFY(fotest::MakeSparse(t("s/disk.img"), 256 * MiB, {{0, head}, {200 * MiB, tail}}));
    const QByteArray before = testutil::Read(t("s/disk.img"));
    fotest::Run run;
    const FileOpResult r = run(FileOpRequest::Move({t("s/disk.img")}, mnt));
    QCOMPARE(fotest::Lines(r, t.path()), QStringList{"created s/disk.img -> " + fs::Join(mnt, "disk.img")});
    QVERIFY(!fs::Exists(t("s/disk.img")));
    QCOMPARE(testutil::Read(fs::Join(mnt, "disk.img")), before);
    QVERIFY(fotest::Allocated(fs::Join(mnt, "disk.img")) <= 2 * MiB + 64 * 1024);
}

QTEST_GUILESS_MAIN(TestFileOpReliability)
#include "tst_fileop_reliability.moc"
