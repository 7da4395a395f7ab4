// The attribute and date changer's engine on real files: the three states of each attribute,
// hiding through ".hidden", the walk (depth and kind), symlinks changed themselves and never
// followed (not even when a name is swapped for one while the change runs), times set with
// utimensat and read back to the nanosecond.
#include "util/ChildProcess.h"
#include "util/TestFiles.h"

#include "tools/CAttrTimeChanger.h"

#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

using testutil::TempDir;
using C = CAttrTimeChanger;

namespace {

QString Attrs(const QString& path) {
    C fresh; // no cached ".hidden" lists
    return C::AttributeText(fresh.ReadAttributes(path));
}

QByteArray HiddenFile(const QString& folder) {
    QByteArray data;
    return fs::ReadFile(fs::Join(folder, QStringLiteral(".hidden")), data) == 0 ? data : QByteArray("<none>");
}

bool Writable(const QString& path) {
    return fs::LStat(path)->mode & S_IWUSR;
}

C::Params AttributesOnly(int readOnly, int hidden) {
    C::Params p;
    p.changeAttributes = true;
    p.readOnly = readOnly;
    p.hidden = hidden;
    return p;
}

} // namespace

class TestAttrTime : public QObject {
    Q_OBJECT
private slots:
    void attributeTable_data();
    void attributeTable();
    void hiddenStatesKeptWhileReadOnlyCleared();
    void dotNamesCannotBeShown();
    void walkDepthAndKind_data();
    void walkDepthAndKind();
    void depthIsLimited();
    void symlinksChangedThemselves();
    void timesReadBackExactly();
    void readOnlyFileGetsItsTime();
    void stopBeforeTheFirstItem();
    void someoneElsesFileFails();
    void namesSwappedForLinksWhileRunning();
};

// Every attribute in each of its three states, from both starting points.
void TestAttrTime::attributeTable_data() {
    QTest::addColumn<QChar>("attribute");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("startsSet");
    QTest::addColumn<QString>("after");
    const struct {
        char attr;
        int pos;
    } attrs[] = {{'A', 0}, {'R', 1}, {'H', 2}, {'S', 3}};
    for (const auto& a : attrs) {
        for (int state : {C::Clear, C::Set, C::Leave}) {
            for (bool startsSet : {false, true}) {
                if ((a.attr == 'A' || a.attr == 'S') && startsSet)
                    continue; // Linux has neither: nothing ever starts with one
                bool set = state == C::Set || (state == C::Leave && startsSet);
                if (a.attr == 'A' || a.attr == 'S')
                    set = false; // and nothing gets one
                QString after(4, u'_');
                if (set)
                    after[a.pos] = QChar(a.attr);
                QTest::addRow("%c %s from %s", a.attr,
                              state == 0   ? "clear"
                              : state == 1 ? "set"
                                           : "leave",
                              startsSet ? "set" : "unset")
                    << QChar(a.attr) << state << startsSet << after;
            }
        }
    }
}

void TestAttrTime::attributeTable() {
    QFETCH(QChar, attribute);
    QFETCH(int, state);
    QFETCH(bool, startsSet);
    QFETCH(QString, after);
    TempDir t;
    QVERIFY(testutil::Write(t("other"), "x"));
    QVERIFY(testutil::Write(t("f"), "x"));
    QVERIFY(testutil::Write(t(".hidden"), "other\n"));
    if (startsSet && attribute == u'R')
        fs::SetMode(t("f"), 0444);
    if (startsSet && attribute == u'H')
        QVERIFY(testutil::Write(t(".hidden"), "other\nf\n"));
    C::Params p;
    p.changeAttributes = true;
    int* box = attribute == u'A'   ? &p.archive
               : attribute == u'R' ? &p.readOnly
               : attribute == u'H' ? &p.hidden
                                   : &p.system;
    *box = state;
    C changer;
    const C::Result r = changer.Apply({t("f")}, p, {});
    QCOMPARE(r.total, 1);
    QCOMPARE(r.succeeded, 1);
    QCOMPARE(Attrs(t("f")), after);
    QCOMPARE(Attrs(t("other")), QStringLiteral("__H_")); // the rest of the list is kept
}

// Two files, one hidden: clearing read-only (hidden left) clears it on both and keeps each one's
// hidden state, by dot-name or by the list.
void TestAttrTime::hiddenStatesKeptWhileReadOnlyCleared() {
    TempDir t;
    QVERIFY(testutil::Write(t("shown"), "x", 0444));
    QVERIFY(testutil::Write(t("listed"), "x", 0444));
    QVERIFY(testutil::Write(t(".dot"), "x", 0444));
    QVERIFY(testutil::Write(t(".hidden"), "listed\n"));
    C changer;
    const C::Result r =
        changer.Apply({t("shown"), t("listed"), t(".dot")}, AttributesOnly(C::Clear, C::Leave), {});
    QCOMPARE(r.succeeded, 3);
    QCOMPARE(Attrs(t("shown")), QStringLiteral("____"));
    QCOMPARE(Attrs(t("listed")), QStringLiteral("__H_"));
    QCOMPARE(Attrs(t(".dot")), QStringLiteral("__H_"));
    QCOMPARE(HiddenFile(t.path()), QByteArray("listed\n"));
    // Hiding one more adds one line; showing one removes it; no name is ever changed.
    C again;
    QCOMPARE(again.Apply({t("shown")}, AttributesOnly(C::Leave, C::Set), {}).succeeded, 1);
    QCOMPARE(HiddenFile(t.path()), QByteArray("listed\nshown\n"));
    C third;
    QCOMPARE(third.Apply({t("listed")}, AttributesOnly(C::Leave, C::Clear), {}).succeeded, 1);
    QCOMPARE(HiddenFile(t.path()), QByteArray("shown\n"));
    QCOMPARE(testutil::Names(t.path()), (QStringList{".dot", ".hidden", "listed", "shown"}));
}

// A dot-name is hidden by its name: showing it would need a rename, which is never done.
void TestAttrTime::dotNamesCannotBeShown() {
    TempDir t;
    QVERIFY(testutil::Write(t(".dot"), "x"));
    QVERIFY(testutil::Write(t("plain"), "x"));
    C changer;
    const C::Result r = changer.Apply({t(".dot"), t("plain")}, AttributesOnly(C::Leave, C::Clear), {});
    QCOMPARE(r.total, 2);
    QCOMPARE(r.succeeded, 1);
    QCOMPARE(r.firstFailure, t(".dot"));
    QCOMPARE(testutil::Names(t.path()), (QStringList{".dot", "plain"}));
}

void TestAttrTime::walkDepthAndKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QStringList>("changed");
    const QStringList all{"top", "top/f1", "top/sub", "top/sub/f2", "top/sub/deep", "top/sub/deep/f3"};
    QTest::newRow("files, depth 0: the folder is passed over") << int(C::Files) << 0 << QStringList{};
    QTest::newRow("files, depth 2") << int(C::Files) << 2 << QStringList{"top/f1", "top/sub/f2"};
    QTest::newRow("folders, depth 1") << int(C::Folders) << 1 << QStringList{"top", "top/sub"};
    QTest::newRow("both, depth 0") << int(C::Both) << 0 << QStringList{"top"};
    QTest::newRow("both, depth 3") << int(C::Both) << 3 << all;
}

void TestAttrTime::walkDepthAndKind() {
    QFETCH(int, kind);
    QFETCH(int, depth);
    QFETCH(QStringList, changed);
    TempDir t;
    testutil::MakeTree(t.path(), {{"top/f1", "1"}, {"top/sub/f2", "2"}, {"top/sub/deep/f3", "3"}});
    C::Params p = AttributesOnly(C::Set, C::Leave);
    p.kind = kind;
    p.depth = depth;
    C changer;
    const C::Result r = changer.Apply({t("top")}, p, {});
    QCOMPARE(r.total, 1);
    QCOMPARE(r.succeeded, 1);
    for (const QString& rel :
         QStringList{"top", "top/f1", "top/sub", "top/sub/f2", "top/sub/deep", "top/sub/deep/f3"})
        QVERIFY2(Writable(t(rel)) != changed.contains(rel), qPrintable(rel));
}

void TestAttrTime::depthIsLimited() {
    TempDir t;
    QString rel = QStringLiteral("top");
    QStringList levels;
    for (int i = 1; i <= C::kMaxDepth + 1; ++i) {
        rel += QStringLiteral("/d");
        levels.append(rel);
    }
    QCOMPARE(fs::MakeDirs(t(rel)), 0);
    C::Params p = AttributesOnly(C::Set, C::Leave);
    p.kind = C::Folders;
    p.depth = 150;
    C changer;
    QCOMPARE(changer.Apply({t("top")}, p, {}).succeeded, 1);
    QVERIFY(!Writable(t(levels.at(C::kMaxDepth - 1)))); // the 100th level below
    QVERIFY(Writable(t(levels.at(C::kMaxDepth))));      // the 101st is not reached
}

// A symlink gets its own time and keeps its target's; it is never gone into, and a loop of links
// ends the walk; it has no permissions of its own to make read-only.
void TestAttrTime::symlinksChangedThemselves() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"target.txt", "t"},
                                  {"top/link@", "../target.txt"},
                                  {"top/dirlink@", "../real"},
                                  {"real/inside", "i"},
                                  {"top/loop@", "."}});
    const auto targetBefore = fs::LStat(t("target.txt"));
    C::Params p;
    p.writeTime = FileTime{1000000000, 123000000};
    p.kind = C::Both;
    p.depth = 5;
    C changer;
    const C::Result r = changer.Apply({t("top")}, p, {});
    QCOMPARE(r.succeeded, 1);
    QCOMPARE(fs::LStat(t("top/link"))->mtime.sec, std::int64_t(1000000000));
    QCOMPARE(fs::LStat(t("top/dirlink"))->mtime.sec, std::int64_t(1000000000));
    QCOMPARE(fs::LStat(t("target.txt"))->mtime.sec, targetBefore->mtime.sec);
    QVERIFY(fs::LStat(t("real/inside"))->mtime.sec != 1000000000);
    // Read-only cannot be set on a symlink: that counts as a failure; clearing it is nothing to do.
    C second;
    QCOMPARE(second.Apply({t("top/link")}, AttributesOnly(C::Set, C::Leave), {}).succeeded, 0);
    QVERIFY(Writable(t("target.txt")));
    C third;
    QCOMPARE(third.Apply({t("top/link")}, AttributesOnly(C::Clear, C::Leave), {}).succeeded, 1);
}

void TestAttrTime::timesReadBackExactly() {
    TempDir t;
    QVERIFY(testutil::Write(t("f"), "x"));
    QCOMPARE(fs::SetTimes(t("f"), FileTime{1500000000, 1}, FileTime{1500000000, 2}), 0);
    C::Params p;
    p.writeTime = FileTime::FromMSecs(1577836800123LL); // 2020-01-01 00:00:00.123 UTC
    C changer;
    QCOMPARE(changer.Apply({t("f")}, p, {}).succeeded, 1);
    auto st = fs::LStat(t("f"));
    QCOMPARE(st->mtime.sec, std::int64_t(1577836800));
    QCOMPARE(st->mtime.nsec, 123000000);
    QCOMPARE(st->atime.sec, std::int64_t(1500000000)); // left as it was (UTIME_OMIT)
    QCOMPARE(st->atime.nsec, 1);
    p.writeTime.reset();
    p.accessTime = FileTime{-86400, 999000000}; // before 1970
    C second;
    QCOMPARE(second.Apply({t("f")}, p, {}).succeeded, 1);
    st = fs::LStat(t("f"));
    QCOMPARE(st->atime.sec, std::int64_t(-86400));
    QCOMPARE(st->atime.nsec, 999000000);
    QCOMPARE(st->mtime.sec, std::int64_t(1577836800));
}

void TestAttrTime::readOnlyFileGetsItsTime() {
    TempDir t;
    QVERIFY(testutil::Write(t("ro"), "x", 0444));
    C::Params p;
    p.writeTime = FileTime{1234567890, 0};
    C changer;
    QCOMPARE(changer.Apply({t("ro")}, p, {}).succeeded, 1);
    QCOMPARE(fs::LStat(t("ro"))->mtime.sec, std::int64_t(1234567890));
    QCOMPARE(Attrs(t("ro")), QStringLiteral("_R__"));
}

void TestAttrTime::stopBeforeTheFirstItem() {
    TempDir t;
    QVERIFY(testutil::Write(t("f"), "x"));
    std::stop_source stop;
    stop.request_stop();
    C changer;
    const C::Result r = changer.Apply({t("f")}, AttributesOnly(C::Set, C::Leave), stop.get_token());
    QVERIFY(r.stopped);
    QCOMPARE(r.total, 0);
    QVERIFY(Writable(t("f")));
}

// As nobody, root's file cannot get a time or a mode: it counts as failed; the user's own does not.
void TestAttrTime::someoneElsesFileFails() {
    const QString fix = qEnvironmentVariable("ORVANE_ATTR_FIXTURE");
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        if (!testutil::IsRoot())
            QSKIP("needs root to drop privileges");
        TempDir f(QString(), 0777);
        QVERIFY(testutil::Write(f("roots"), "x", 0644));
        QString out;
        const bool passed = testutil::RunChild(
            QString::fromLatin1(QTest::currentTestFunction()),
            testutil::ChildSetup{QString(), QString(), true, {"ORVANE_ATTR_FIXTURE=" + f.path()}}, &out);
        if (!passed)
            qWarning().noquote() << out;
        QVERIFY(passed);
        return;
    }
    QVERIFY(::geteuid() != 0);
    QVERIFY(testutil::Write(fs::Join(fix, "mine"), "x"));
    C::Params p;
    p.writeTime = FileTime{1000, 0};
    C changer;
    const C::Result r = changer.Apply({fs::Join(fix, "roots"), fs::Join(fix, "mine")}, p, {});
    QCOMPARE(r.total, 2);
    QCOMPARE(r.succeeded, 1);
    QCOMPARE(r.firstError, EPERM);
    QCOMPARE(fs::LStat(fs::Join(fix, "mine"))->mtime.sec, std::int64_t(1000));
}

// In a folder others can write, a probe keeps swapping names for symbolic links to the user's
// private folder (a file, a folder and the ".hidden" list, each exchanged atomically with a link)
// while the changer runs over and over: whatever it meets, nothing private changes, is walked into
// or has its lines copied.
void TestAttrTime::namesSwappedForLinksWhileRunning() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"private/secret", "s"},
                                  {"private/notes", "SECRET-LINE\n"},
                                  {"shared/f", "f"},
                                  {"shared/d/inside", "i"},
                                  {"shared/.hidden", "f\n"},
                                  {"shared/f-link@", "../private/secret"},
                                  {"shared/d-link@", "../private"},
                                  {"shared/.hidden-link@", "../private/notes"}});
    QCOMPARE(fs::SetMode(t("private/secret"), 0600), 0);
    QCOMPARE(fs::SetMode(t("private"), 0700), 0);
    QCOMPARE(fs::SetTimes(t("private/secret"), FileTime{1000, 0}, FileTime{1000, 0}), 0);
    const auto secretBefore = fs::LStat(t("private/secret"));
    const auto folderBefore = fs::LStat(t("private"));

    const int shared = ::open(PathCodec::Encode(t("shared")).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(shared >= 0);
    std::atomic<bool> done{false};
    std::atomic<long> swaps{0};
    std::thread probe([&] {
        const char* pairs[][2] = {{"f", "f-link"}, {"d", "d-link"}, {".hidden", ".hidden-link"}};
        while (!done.load()) {
            for (const auto& pair : pairs)
                if (::syscall(SYS_renameat2, shared, pair[0], shared, pair[1], RENAME_EXCHANGE) == 0)
                    ++swaps;
        }
    });
    C::Params p;
    p.changeAttributes = true;
    p.hidden = C::Set;
    p.writeTime = FileTime{2000000000, 0};
    p.accessTime = FileTime{2000000000, 0};
    p.kind = C::Both;
    p.depth = 3;
    const QStringList items{t("shared/f"), t("shared/d"), t("shared/f-link"), t("shared/d-link")};
    p.readOnly = C::Set;
    for (int round = 0; round < 300; ++round) {
        C changer;
        changer.Apply(items, p, {});
    }
    done = true;
    probe.join();
    ::close(shared);
    QVERIFY(swaps.load() > 0);
    const auto secretAfter = fs::LStat(t("private/secret"));
    QCOMPARE(secretAfter->mode & 07777, 0600u);
    QCOMPARE(secretAfter->mtime.sec, secretBefore->mtime.sec);
    QCOMPARE(secretAfter->atime.sec, secretBefore->atime.sec);
    QCOMPARE(fs::LStat(t("private"))->mode & 07777, 0700u);
    QCOMPARE(fs::LStat(t("private"))->mtime.sec, folderBefore->mtime.sec);
    QCOMPARE(testutil::Names(t("private")), (QStringList{"notes", "secret"}));
    QCOMPARE(HiddenFile(t("private")), QByteArray("<none>"));
    for (const QString& name : testutil::Names(t("shared"))) {
        QByteArray data;
        const auto st = fs::LStat(t("shared/" + name));
        if (st && st->kind == fs::Kind::File && fs::ReadFile(t("shared/" + name), data) == 0)
            QVERIFY2(!data.contains("SECRET-LINE"), qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestAttrTime)
#include "tst_attr_time.moc"
