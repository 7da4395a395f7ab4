// The undo journal and the operation wrapper: record bytes (golden files), the checks on records
// read from disk, the journal folder, labels, and undo run end to end through CFileOpThread on
// real files: what it reverses, and what it must never touch.
#include "FileOpTestUtil.h"

#include "fileops/AskOnUiThread.h"
#include "fileops/CFileOpThread.h"
#include "fileops/CFileOpUndo.h"
#include "platform/AppPaths.h"
#include "platform/Trash.h"

#include <QFile>
#include <QSignalSpy>
#include <QtEndian>

#include <condition_variable>
#include <thread>

using namespace fileop;
using testutil::TempDir;

// Qt Test suite that checks the undo journal at two levels: records as bytes, encoded and decoded
// without any operation, and records written by real operations on temporary trees. In the
// end-to-end cases an operation runs, Finish waits for its signal, and the journal's Undo starts a
// new operation that the test waits for in the same way. The journal, the user-interface factory
// and the hooks are process-wide, so init and cleanup reset them around each case. Questions an
// operation would put to the user are answered by a scripted object, so nothing waits for a
// person.
Q_DECLARE_METATYPE(UndoRecord)

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so goldenRecords
// first checks that the golden is not empty.
QByteArray Golden(const QString& name) {
    QFile f(QStringLiteral(ORVANE_TEST_DATA "/fileops/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a record directly from its fields with no checks, which lets the tests also make records
// that Decode must refuse.
UndoRecord Make(int kind, const QStringList& a, const QStringList& b, std::vector<std::int64_t> times = {}) {
    UndoRecord r;
    r.kind = kind;
    r.listA = a;
    r.listB = b;
    r.times = std::move(times);
    return r;
}

// Waits until the operation has completed (its finished signal, on this thread).
bool Finish(CFileOpThread* op, FileOpResult* result = nullptr) {
    // Undo() may hand back no operation; treating null as a failure lets callers wrap the call in
    // QVERIFY without a separate check.
    if (!op)
        return false;
    // The spy sees just what is emitted after it is built. Tests may start the operation first
    // because the signal arrives through this thread's event loop, so no events may be processed
    // between starting the operation and calling this.
    QSignalSpy spy(op, &CFileOpThread::finished);
    if (!spy.wait(60000))
        return false;
    // The spy holds a list of emissions, each a list of arguments: this is the first argument of
    // the first emission.
    if (result)
        *result = spy.first().first().value<FileOpResult>();
    return true;
}

// Sets the answer for operations from here on, until the next call or cleanup. The answer is
// captured by value because the factory outlives this call, and each call of the factory makes a
// fresh scripted object.
void AnswerEverything(FileOpAnswer a) {
    CFileOpThread::SetUiFactory([a](CFileOpThread&) { return std::make_unique<CScriptedFileOpUi>(a); });
}

} // namespace

// Lets the result travel inside a QVariant, which is how QSignalSpy stores it and how Finish gets
// it back out.
Q_DECLARE_METATYPE(FileOpResult)

class TestFileOpUndo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void goldenRecords_data();
    void goldenRecords();
    void recordsFromDiskAreChecked_data();
    void recordsFromDiskAreChecked();
    void journalFolder();
    void removeFolderNeverFollowsASymlink();
    void labels();
    void copyIntoSameFolderThenUndoRemovesOnlyTheCopy();
    void undoOfCopyLeavesWhatChanged();
    void moveFromTwoFoldersThenUndo();
    void replacedFilesComeBackByUndo_data();
    void replacedFilesComeBackByUndo();
    void twoDeletesOfTheSamePathUndoneNewestFirst();
    void undoNeverOverwritesANameThatAppeared_data();
    void undoNeverOverwritesANameThatAppeared();
    void permanentDeleteWritesNoRecord();
    void missingOrBrokenRecordsDoNotJam();
    void concurrentRecordsGetTheirOwnNumbers();
    void runningCountAndGuardedNotice();
    void cancelAllAndWaitLeavesNothingHalfDone();
    void askOnUiThreadIsWokenByStop();
};

// Registers the type at run time before any test spies on the finished signal, whose argument is a
// FileOpResult.
void TestFileOpUndo::initTestCase() {
    qRegisterMetaType<FileOpResult>();
}

// Runs before each test, and before each data row. The journal and the home trash would otherwise
// carry over, and tests rely on both being empty: one expects the first record to be number 0,
// another counts the items left in the trash.
void TestFileOpUndo::init() {
    AppPaths::Reset();
    CFileOpUndo::Instance().ResetForTesting();
    AnswerEverything(FileOpAnswer::Yes);
    RemoveTree(trash::HomeTrashDir());
}

// Hooks are local variables of the tests that set them, so the static pointer to them is cleared
// before the next test. The final wait also handles events, which lets operations still running
// finish and keeps them out of the next test.
void TestFileOpUndo::cleanup() {
    CFileOpThread::SetUiFactory({});
    CFileOpThread::SetHooksForTesting(nullptr);
    QTRY_COMPARE(CFileOpThread::RunningCount(), 0);
}

// One row for each kind, 0 to 3. A copy and a move have one destination folder in list B, a rename
// has a new path for each old one, and a delete has no list B but one time for each path.
void TestFileOpUndo::goldenRecords_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<UndoRecord>("record");
    QTest::newRow("copy") << "undo_copy.dat" << Make(0, {"/t/x (2).txt", "/t/sub (2)"}, {"/t"});
    QTest::newRow("move") << "undo_move.dat" << Make(1, {"/a/1.txt", "/b/2.txt"}, {"/d"});
    QTest::newRow("rename") << "undo_rename.dat" << Make(2, {"/t/a.txt"}, {"/t/b.txt"});
    // The names cover a character outside the Basic Multilingual Plane, which takes two UTF-16
    // units, and Hangul. The first time does not fit in 32 bits, so a narrower field would show up
    // in the comparison.
    QTest::newRow("delete") << "undo_delete.dat"
                            << Make(3, {QString::fromUtf8("/t/\U0001F600.txt"), QString::fromUtf8("/t/한글")},
                                    {}, {133000000000000000LL, 1});
}

// Checks both directions against the stored bytes. A round trip alone would still pass if Encode
// and Decode changed together, and records in the old layout would no longer match.
void TestFileOpUndo::goldenRecords() {
    QFETCH(QString, file);
    QFETCH(UndoRecord, record);
    const QByteArray golden = Golden(file);
    QVERIFY(!golden.isEmpty());
    QCOMPARE(record.Encode(), golden);
    const auto back = UndoRecord::Decode(golden);
    QVERIFY(back);
    QCOMPARE(back->kind, record.kind);
    QCOMPARE(back->listA, record.listA);
    QCOMPARE(back->listB, record.listB);
    QCOMPARE(back->times, record.times);
    // The size adds up by hand: 4 bytes of kind, then for each of the two lists a 4-byte count, a
    // 4-byte length and one path of 8 characters plus terminator at 2 bytes each, 18 bytes. That
    // is 4 + 2 * (4 + 4 + 18) = 56.
    if (file == u"undo_rename.dat")
        QCOMPARE(golden.size(), 56);
}

// Each row breaks one rule of the format. The kind sits at offset 0, the count of list A at 4 and
// its length at 8, all as little-endian 32-bit numbers.
void TestFileOpUndo::recordsFromDiskAreChecked_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray rename = Golden("undo_rename.dat");
    const QByteArray del = Golden("undo_delete.dat");
    // Takes the array by value, and data() detaches the copy before the write, so the golden bytes
    // stay intact for the following rows.
    auto patched = [](QByteArray b, int offset, qint32 v) {
        qToLittleEndian(v, b.data() + offset);
        return b;
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("kind only") << rename.left(4);
    // The golden rows use kinds 0 to 3, so 7 lies outside the known range.
    QTest::newRow("unknown kind") << patched(rename, 0, 7);
    QTest::newRow("count zero") << patched(rename, 4, 0);
    QTest::newRow("count negative") << patched(rename, 4, -1);
    QTest::newRow("length beyond the file") << patched(rename, 8, 1000);
    // The count claims two paths while the text of list A holds a single terminated one, so count
    // and text must agree.
    QTest::newRow("too few terminators") << patched(rename, 4, 2);
    // Drops the last two bytes, which are the terminator of the last path.
    QTest::newRow("truncated list B") << rename.left(rename.size() - 2);
    // Bytes left over after a complete record make it invalid too; Decode has to consume the input
    // exactly.
    QTest::newRow("trailing bytes") << rename + QByteArray(2, '\0');
    // Cuts off one 64-bit time, leaving one time for two paths.
    QTest::newRow("times missing") << del.left(del.size() - 8);
    // From here on the bytes come from Encode, so the layout is the writer's own and the fault
    // lies in the content.
    QTest::newRow("relative path") << Make(2, {"t/a.txt"}, {"/t/b"}).Encode();
    QTest::newRow("empty string") << Make(1, {"/a", ""}, {"/d"}).Encode();
    // A rename pairs the lists by position, so two old paths with one new path leave the second
    // without a partner. The same shape is valid for a move, where list B is the shared
    // destination.
    QTest::newRow("rename: more old paths than new") << Make(2, {"/a", "/b"}, {"/c"}).Encode();
}

void TestFileOpUndo::recordsFromDiskAreChecked() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!UndoRecord::Decode(bytes));
}

// Follows the folder through its life: choosing a free name, the first record, removal from
// outside, and the final clean-up.
void TestFileOpUndo::journalFolder() {
    const QString base = AppPaths::DataHomeDir();
    fs::MakeDir(fs::Join(base, "undo0000")); // left by a run that ended abnormally
    CFileOpUndo& j = CFileOpUndo::Instance();
    // The folder left by the other run must not count as history of this one.
    QVERIFY(!j.CanUndo());
    const QString folder = j.FolderPath();
    // The number 0000 is taken by the folder made above, so the journal moves on to 0001 instead
    // of adopting it.
    QCOMPARE(folder, fs::Join(base, "undo0001"));
    // Access is for the owner alone, since records contain the full paths of the user's files.
    QCOMPARE(fs::LStat(folder)->mode & 0777, 0700u);
    j.RecordRename("/t/a.txt", "/t/b.txt");
    QCOMPARE(testutil::Read(fs::Join(folder, "undo0000.dat")), Golden("undo_rename.dat"));
    // Removed by someone else: the next record starts a new folder and an empty journal.
    QCOMPARE(RemoveTree(folder), 0);
    QVERIFY(!j.CanUndo());
    j.RecordRename("/t/a.txt", "/t/c.txt");
    // Numbering starts over at 0 in the new folder; continuing at 1 would point to a record 0 that
    // went away with the old folder.
    QCOMPARE(j.TopNumber(), 0);
    QVERIFY(j.CanUndo());
    j.RemoveFolder();
    QVERIFY(!fs::Exists(folder));
    QVERIFY(fs::Exists(fs::Join(base, "undo0000"))); // not ours: left alone
}

// Swaps the journal folder for a symbolic link to a folder with a user file in it. A removal that
// went through the link would delete that file.
void TestFileOpUndo::removeFolderNeverFollowsASymlink() {
    TempDir t;
    testutil::Write(t("precious.txt"), "keep");
    CFileOpUndo& j = CFileOpUndo::Instance();
    const QString folder = j.FolderPath();
    // The lock has to go first because RemoveDir on the next line succeeds on an empty folder.
    QCOMPARE(fs::Unlink(fs::Join(folder, "lock")), 0); // the run's lock, the folder's only entry
    QCOMPARE(fs::RemoveDir(folder), 0);
    QCOMPARE(fs::MakeSymlink(t.path(), folder), 0);
    j.RemoveFolder();
    QCOMPARE(testutil::Read(t("precious.txt")), QByteArray("keep"));
    // Unlink acts on the link and not on its target. The result is not checked, because
    // RemoveFolder may already have taken the link away.
    fs::Unlink(folder);
}

// The label follows the record on top of the journal: the general text when empty, then rename,
// then copy, and back again as records are taken off.
void TestFileOpUndo::labels() {
    CFileOpUndo& j = CFileOpUndo::Instance();
    QCOMPARE(j.MenuLabel(), QStringLiteral("실행 취소(&U)"));
    QCOMPARE(j.GetLastOpName(), QStringLiteral("실행"));
    j.RecordRename("/t/a.txt", "/t/b.txt");
    QCOMPARE(j.MenuLabel(), QStringLiteral("이름 바꾸기 취소(&U)"));
    // A result made by hand, with paths and an outcome but no details of the created file, for a
    // file that does not exist.
    FileOpResult copied;
    ItemResult made;
    made.source = "/s/x";
    made.target = "/t/x";
    made.outcome = Outcome::Created;
    copied.items.push_back(made);
    j.RecordOperation(FileOpRequest::Copy({"/s/x"}, "/t"), copied);
    QCOMPARE(j.MenuLabel(), QStringLiteral("복사 취소(&U)"));
    QVERIFY(!j.TakeUndoRequest()); // the copy: nothing in it can be verified, so nothing to delete; dropped
    QCOMPARE(j.MenuLabel(), QStringLiteral("이름 바꾸기 취소(&U)"));
    // Taking a request uses up its record whether or not the caller runs it, so the journal is
    // empty after this and the general label returns.
    j.TakeUndoRequest();
    QCOMPARE(j.MenuLabel(), QStringLiteral("실행 취소(&U)"));
}

void TestFileOpUndo::copyIntoSameFolderThenUndoRemovesOnlyTheCopy() {
    TempDir t;
    testutil::Write(t("a.txt"), "original");
    QObject list;
    QStringList selected;
    CFileOpThread* op =
        CFileOpThread::CopyOrMove(true, {t("a.txt")}, t.path(), false, &list,
                                  [&](const FileOpDoneInfo& info) { selected = info.SelectPaths(); });
    // Copying into the source's own folder always clashes with the source, so the operation is set
    // to pick a new name instead of asking. There is a single destination folder, hence no flag
    // for several targets.
    QCOMPARE(op->Request().flags & FOF_RENAMEONCOLLISION, int(FOF_RENAMEONCOLLISION));
    QCOMPARE(op->Request().flags & FOF_MULTIDESTFILES, 0);
    QVERIFY(Finish(op));
    // Relies on the callback having run by the time Finish returns.
    QCOMPARE(selected, QStringList{t("a (2).txt")}); // select-after-operation gets the real name
    QCOMPARE(testutil::Read(t("a (2).txt")), QByteArray("original"));
    QCOMPARE(CFileOpUndo::Instance().MenuLabel(), QStringLiteral("복사 취소(&U)"));
    FileOpResult undone;
    QVERIFY(Finish(CFileOpUndo::Instance().Undo(), &undone));
    // Undoing a copy moves the created file to the trash and does not delete it for good, so even
    // an undo can be recovered from.
    QCOMPARE(undone.Count(Outcome::Trashed), 1);
    QCOMPARE(testutil::Snapshot(t.path()), (QMap<QString, QString>{{"a.txt", "f:original"}}));
    QVERIFY(!CFileOpUndo::Instance().CanUndo()); // the undo itself is not recorded
}

// Covers two ways a file in the destination can belong to the user: d/b, which the copy skipped,
// and d/a, which the copy created but the user edited afterwards.
void TestFileOpUndo::undoOfCopyLeavesWhatChanged() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"s/a", "a"}, {"s/b", "b"}, {"d/b", "mine"}});
    AnswerEverything(FileOpAnswer::No); // skip the clash with the user's own b
    QVERIFY(Finish(CFileOpThread::CopyOrMove(true, {t("s/a"), t("s/b")}, t("d"))));
    testutil::Write(t("d/a"), "edited since the copy");
    // With Yes to every question, the edited file can survive only because of the undo's own
    // check, not because a question was refused.
    AnswerEverything(FileOpAnswer::Yes);
    FileOpResult undone;
    QVERIFY(Finish(CFileOpUndo::Instance().Undo(), &undone));
    QCOMPARE(undone.items[0].error, int(ErrChanged));
    QCOMPARE(testutil::Snapshot(t("d")),
             (QMap<QString, QString>{{"a", "f:edited since the copy"}, {"b", "f:mine"}}));
}

// The sources lie in different folders, so the record must keep each full source path; one common
// source folder would send both files to the same place.
void TestFileOpUndo::moveFromTwoFoldersThenUndo() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"x/1.txt", "one"}, {"y/2.txt", "two"}, {"d/", ""}});
    QVERIFY(Finish(CFileOpThread::CopyOrMove(false, {t("x/1.txt"), t("y/2.txt")}, t("d"))));
    QCOMPARE(testutil::Snapshot(t("d")), (QMap<QString, QString>{{"1.txt", "f:one"}, {"2.txt", "f:two"}}));
    QCOMPARE(CFileOpUndo::Instance().MenuLabel(), QStringLiteral("이동 취소(&U)"));
    QVERIFY(Finish(CFileOpUndo::Instance().Undo()));
    QCOMPARE(testutil::Read(t("x/1.txt")), QByteArray("one"));
    QCOMPARE(testutil::Read(t("y/2.txt")), QByteArray("two"));
    QCOMPARE(testutil::Snapshot(t("d")), (QMap<QString, QString>{}));
}

void TestFileOpUndo::replacedFilesComeBackByUndo_data() {
    QTest::addColumn<bool>("copy");
    QTest::newRow("copy") << true;
    QTest::newRow("move") << false;
}

// Replacing files leaves two records: the delete of the replaced file below and the copy or move
// on top. The order matters, because the new r.txt must leave d before the old one can return to
// that name.
void TestFileOpUndo::replacedFilesComeBackByUndo() {
    QFETCH(bool, copy);
    TempDir t;
    testutil::MakeTree(t.path(), {{"s/r.txt", "new"}, {"s/n.txt", "n"}, {"d/r.txt", "old"}});
    AnswerEverything(FileOpAnswer::Yes); // replace
    FileOpResult result;
    QVERIFY(Finish(CFileOpThread::CopyOrMove(copy, {t("s/r.txt"), t("s/n.txt")}, t("d")), &result));
    QCOMPARE(testutil::Snapshot(t("d")), (QMap<QString, QString>{{"n.txt", "f:n"}, {"r.txt", "f:new"}}));
    // The replaced file is in the trash, not gone.
    QCOMPARE(int(result.replacedToTrash.size()), 1);
    QCOMPARE(testutil::Read(result.replacedToTrash.front().target), QByteArray("old"));
    // Undo the operation: what it put there goes (to the trash for a copy, back for a move)...
    QVERIFY(Finish(CFileOpUndo::Instance().Undo()));
    QCOMPARE(testutil::Snapshot(t("d")), (QMap<QString, QString>{}));
    // ...then the replaced file returns to its place.
    QCOMPARE(CFileOpUndo::Instance().MenuLabel(), QStringLiteral("삭제 취소(&U)"));
    QVERIFY(Finish(CFileOpUndo::Instance().Undo()));
    QCOMPARE(testutil::Snapshot(t("d")), (QMap<QString, QString>{{"r.txt", "f:old"}}));
    // Undoing the move has also put the new files back in s. The copy never took them away, so
    // there is nothing to check there.
    if (!copy)
        QCOMPARE(testutil::Snapshot(t("s")), (QMap<QString, QString>{{"n.txt", "f:n"}, {"r.txt", "f:new"}}));
    QVERIFY(!CFileOpUndo::Instance().CanUndo());
}

// Two files with the same original path lie in the trash at once, so the path alone cannot tell
// which one a record means.
void TestFileOpUndo::twoDeletesOfTheSamePathUndoneNewestFirst() {
    TempDir t;
    for (const char* text : {"first", "second"}) {
        testutil::Write(t("a.txt"), text);
        // Gives the two files different times. The int64_t cast makes the whole conditional 64
        // bits wide; as plain int the multiplication would overflow, while 1100000000 * 1000000000
        // = 1.1e18 fits.
        fs::SetTimes(t("a.txt"), -1, (text[0] == 'f' ? std::int64_t(1000000000) : 1100000000) * 1000000000);
        auto* op = new CFileOpThread;
        op->Start(FileOpRequest::Delete({t("a.txt")}, true));
        QVERIFY(Finish(op));
        QVERIFY(!fs::Exists(t("a.txt")));
    }
    QCOMPARE(CFileOpUndo::Instance().MenuLabel(), QStringLiteral("삭제 취소(&U)"));
    QVERIFY(Finish(CFileOpUndo::Instance().Undo()));
    QCOMPARE(testutil::Read(t("a.txt")), QByteArray("second"));
    // Frees the name a.txt, so that the second undo finds its place empty.
    QCOMPARE(fs::RenameNoReplace(t("a.txt"), t("second.txt")), 0);
    QVERIFY(Finish(CFileOpUndo::Instance().Undo()));
    QCOMPARE(testutil::Read(t("a.txt")), QByteArray("first"));
    // Both restores must take their entries out of the trash, not just copy the contents back.
    QCOMPARE(trash::Count().items, 0);
}

void TestFileOpUndo::undoNeverOverwritesANameThatAppeared_data() {
    QTest::addColumn<bool>("rename");
    QTest::newRow("move") << false;
    QTest::newRow("rename") << true;
}

void TestFileOpUndo::undoNeverOverwritesANameThatAppeared() {
    QFETCH(bool, rename);
    TempDir t;
    testutil::MakeTree(t.path(), {{"a.txt", "moved"}, {"d/", ""}});
    if (rename) {
        QCOMPARE(fs::RenameNoReplace(t("a.txt"), t("d/b.txt")), 0);
        // The rename was made directly on the file system, so it is recorded by hand; the move in
        // the other branch is recorded by its operation.
        CFileOpUndo::Instance().RecordRename(t("a.txt"), t("d/b.txt"));
    } else {
        QVERIFY(Finish(CFileOpThread::CopyOrMove(false, {t("a.txt")}, t("d"))));
    }
    testutil::Write(t("a.txt"), "new file under the old name");
    AnswerEverything(FileOpAnswer::No); // the replace question (move) is answered "skip"
    FileOpResult undone;
    QVERIFY(Finish(CFileOpUndo::Instance().Undo(), &undone));
    // The two kinds meet the occupied name differently: undoing a move asks and gets the answer
    // No, while undoing a rename fails without replacing anything.
    QCOMPARE(undone.items[0].outcome, rename ? Outcome::Failed : Outcome::Skipped);
    QCOMPARE(testutil::Read(t("a.txt")), QByteArray("new file under the old name"));
    QCOMPARE(testutil::Read(t(rename ? "d/b.txt" : "d/a.txt")), QByteArray("moved"));
    QVERIFY(!CFileOpUndo::Instance().CanUndo()); // undone at most once
}

// A permanent delete cannot be reversed. It must neither add a record nor disturb the earlier
// copy, which stays on top as number 0.
void TestFileOpUndo::permanentDeleteWritesNoRecord() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"a", "a"}, {"b", "b"}});
    QVERIFY(Finish(CFileOpThread::CopyOrMove(true, {t("a")}, t("c"))));
    auto* op = new CFileOpThread;
    op->Start(FileOpRequest::Delete({t("b")}, false));
    QVERIFY(Finish(op));
    QVERIFY(!fs::Exists(t("b")));
    QCOMPARE(CFileOpUndo::Instance().MenuLabel(),
             QStringLiteral("복사 취소(&U)")); // the copy is still on top
    QCOMPARE(CFileOpUndo::Instance().TopNumber(), 0);
}

// Three records, of which number 0 is real and lies at the bottom. The broken number 2 is dropped
// by the first take; the second passes over the missing number 1 and reverses number 0.
void TestFileOpUndo::missingOrBrokenRecordsDoNotJam() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"a1", "1"}});
    CFileOpUndo& j = CFileOpUndo::Instance();
    QCOMPARE(fs::RenameNoReplace(t("a1"), t("a2")), 0);
    j.RecordRename(t("a1"), t("a2"));
    j.RecordRename(t("x"), t("y")); // number 1
    j.RecordRename(t("p"), t("q")); // number 2
    // Number 2 is garbage now, number 1 is gone: one undo drops both... and the record below is
    // reached by the next.
    QFile f(fs::Join(j.FolderPath(), "undo0002.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Make(7, {"/a"}, {"/b"}).Encode());
    f.close();
    QCOMPARE(fs::Unlink(fs::Join(j.FolderPath(), "undo0001.dat")), 0);
    // The file now holds kind 7, yet the name is still that of the rename, so it does not come
    // from reading the file again.
    QCOMPARE(j.GetLastOpName(), QStringLiteral("이름 바꾸기"));
    QVERIFY(!j.TakeUndoRequest()); // the broken one: dropped without effect
    QCOMPARE(j.TopNumber(), 1);
    QVERIFY(Finish(j.Undo())); // the missing one is skipped, the one below reversed
    QCOMPARE(testutil::Read(t("a1")), QByteArray("1"));
    // -1 means the journal is empty.
    QCOMPARE(j.TopNumber(), -1);
}

// Two threads write 50 records each. If both ever took the same number, the top would end below 99
// or a file would be missing or mixed up; decoding files 0 to 99 checks each one.
void TestFileOpUndo::concurrentRecordsGetTheirOwnNumbers() {
    CFileOpUndo& j = CFileOpUndo::Instance();
    auto worker = [&](char side) {
        for (int i = 0; i < 50; ++i)
            j.RecordRename(QStringLiteral("/%1/%2").arg(side).arg(i),
                           QStringLiteral("/%1/%2b").arg(side).arg(i));
    };
    std::thread a(worker, 'a'), b(worker, 'b');
    a.join();
    b.join();
    QCOMPARE(j.TopNumber(), 99);
    for (int i = 0; i < 100; ++i)
        QVERIFY(UndoRecord::Decode(
            testutil::Read(fs::Join(j.FolderPath(), QString::asprintf("undo%04d.dat", i)))));
}

// The hook holds all three operations before their first entry, which makes the count of 3 certain
// instead of a matter of timing.
void TestFileOpUndo::runningCountAndGuardedNotice() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"a", "a"}, {"b", "b"}, {"c", "c"}});
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    FileOpHooks hooks;
    hooks.beforeEntry = [&](const QString&) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return release; });
    };
    CFileOpThread::SetHooksForTesting(&hooks);
    auto* gone = new QObject;
    bool goneCalled = false, keptCalled = false;
    QObject kept;
    QList<CFileOpThread*> ops;
    ops << CFileOpThread::CopyOrMove(true, {t("a")}, t("d1"), false, gone,
                                     [&](const FileOpDoneInfo&) { goneCalled = true; });
    ops << CFileOpThread::CopyOrMove(true, {t("b")}, t("d2"), false, &kept,
                                     [&](const FileOpDoneInfo& i) { keptCalled = i.Folder() == t("d2"); });
    ops << CFileOpThread::CopyOrMove(true, {t("c")}, t("d3"));
    QCOMPARE(CFileOpThread::GetRunningCount(), 3);
    // This object was given with the first callback. Once it is deleted the callback must not run,
    // though the operation itself carries on.
    delete gone; // the pane that asked closes before its operation ends
    {
        // The flag is set under the mutex, so a worker cannot test it as false and then miss the
        // notification before it starts to wait.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    QTRY_COMPARE(CFileOpThread::RunningCount(), 0);
    QVERIFY(!goneCalled);
    QVERIFY(keptCalled);
    QCOMPARE(testutil::Read(t("d3/c")), QByteArray("c"));
}

void TestFileOpUndo::cancelAllAndWaitLeavesNothingHalfDone() {
    TempDir t;
    testutil::Write(t("s/big"), QByteArray(24 << 20, 'b'));
    CFileOpThread* op = nullptr;
    std::mutex m;
    std::condition_variable_any cv;
    FileOpHooks hooks;
    // Captures op by reference, which is still null here; it is assigned before Start, so the hook
    // sees the real operation.
    hooks.afterChunk = [&](const QString&, std::int64_t) {
        // Holds the copy mid-file until the operation is told to stop.
        std::unique_lock lock(m);
        // The predicate is never true, so the stop token alone ends the wait. Waiting on a token
        // needs condition_variable_any; the plain condition_variable has no such overload.
        cv.wait(lock, op->StopToken(), [] { return false; });
    };
    CFileOpThread::SetHooksForTesting(&hooks);
    op = new CFileOpThread;
    // Built before Start because CancelAllAndWait delivers the finished signal itself before it
    // returns, and a later spy would miss it.
    QSignalSpy spy(op, &CFileOpThread::finished);
    op->Start(FileOpRequest::Copy({t("s/big")}, t("d")));
    CFileOpThread::CancelAllAndWait();
    QCOMPARE(CFileOpThread::RunningCount(), 0);
    QCOMPARE(spy.size(), 1);
    QVERIFY(spy.first().first().value<FileOpResult>().cancelled);
    QCOMPARE(testutil::Snapshot(t("d")), (QMap<QString, QString>{})); // no file, no temporary file
    QVERIFY(!CFileOpUndo::Instance().CanUndo());
}

// The worker asks while this thread does not handle events, so the question stays queued and the
// stop has to release the worker. Otherwise join would wait forever.
void TestFileOpUndo::askOnUiThreadIsWokenByStop() {
    std::stop_source stop;
    int asked = 0;
    FileOpAnswer answer = FileOpAnswer::Yes;
    std::thread worker([&] {
        answer = AskOnUiThread<FileOpAnswer>(
            [&] {
                ++asked;
                return FileOpAnswer::No;
            },
            stop.get_token(), FileOpAnswer::Cancel);
    });
    // The UI thread is busy (not handling events); a stop ends the wait.
    stop.request_stop();
    worker.join();
    QCOMPARE(answer, FileOpAnswer::Cancel);
    // Handles whatever the worker queued; the question must notice by now that nobody is waiting
    // for it.
    QCoreApplication::processEvents();
    QCOMPARE(asked, 0); // the abandoned question is never shown
    // Normally the question runs on this thread and its answer goes back.
    std::stop_source live;
    // Atomic because this thread polls it while the worker writes. The start value Yes and the
    // fallback Cancel both differ from NoToAll, so a match proves that the answer came from the
    // question.
    std::atomic<FileOpAnswer> got{FileOpAnswer::Yes};
    std::thread second([&] {
        got = AskOnUiThread<FileOpAnswer>([&] { return FileOpAnswer::NoToAll; }, live.get_token(),
                                          FileOpAnswer::Cancel);
    });
    // The polling handles events between checks, which is what lets the question run on this
    // thread.
    QTRY_COMPARE(got.load(), FileOpAnswer::NoToAll);
    second.join();
}

// Creates a QCoreApplication, so the tests have the event loop they need without a display.
QTEST_GUILESS_MAIN(TestFileOpUndo)
#include "tst_fileop_undo.moc"
