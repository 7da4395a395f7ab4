// The freedesktop trash: moving in (record first, then the rename), listing, restoring without
// replacing, erasing, counting, emptying, planted symlinks, volume trashes, the trash index that
// the undo of a delete uses, and the interplay with gio and trash-cli. The home trash lives in the
// private XDG_DATA_HOME every test gets.
#include "FileOpTestUtil.h"

#include "fileops/CFileOpThread.h"
#include "fileops/CFileOpUndo.h"
#include "fileops/CTrashIndex.h"
#include "fileops/TrashCommands.h"
#include "platform/CSHChangeNotify.h"
#include "platform/IPrompt.h"
#include "platform/Trash.h"

#include <QStandardPaths>

#include <thread>

using namespace fileop;
using testutil::TempDir;

namespace {

// The folders announced to the change hub, as they are delivered.
QMetaObject::Connection ListenToAnnouncements(QStringList& announced) {
    // The lambda appends through the caller's reference and there is no receiver object to end the
    // connection, so the caller keeps the returned handle and disconnects before its list goes out
    // of scope. Events of other kinds in a batch are dropped.
    return QObject::connect(&CSHChangeNotify::Instance(), &CSHChangeNotify::changed,
                            [&announced](const std::vector<change::Event>& batch) {
                                for (const change::Event& e : batch)
                                    if (e.kind == change::Kind::FolderUpdated)
                                        announced.append(e.path);
                            });
}

QByteArray InfoOf(const trash::Entry& e) {
    return testutil::Read(e.infoPath);
}

bool HaveTool(const char* name) {
    return testutil::HasTool(QString::fromLatin1(name));
}

// What a tool prints on its standard output.
QString RunTool(const QString& program, const QStringList& args) {
    // Only the output is handed back. A tool that fails is noticed by what it left undone or did
    // not print, not by an exit code.
    return QString::fromUtf8(testutil::RunTool(program, args, {}, false).out);
}

// The stamp is the item's own modification time, read without following a symlink and converted to
// the unit that undo records and the trash index compare. The path must exist, because the result
// of LStat is dereferenced unchecked, so take the stamp before the item goes into the trash. A
// rename leaves the modification time alone, which is why the stamp still matches afterwards.
std::int64_t StampOf(const QString& path) {
    return ToFileTime(fs::LStat(path)->mtime);
}

} // namespace

// Qt Test runs the slots in the order declared, calls init before each one and before each row of
// a _data slot, and feeds the rows to the slot of the same name. Three tests need a volume of
// their own: as root they start themselves again through RunChild with a mount point, and the
// child finds its path in ORVANE_FILEOP_MNT. In those tests the code after the ChildRole block
// runs only in the child.
class TestTrash : public QObject {
    Q_OBJECT
private slots:
    void init();
    void moveInWritesThePercentEncodedPath_data();
    void moveInWritesThePercentEncodedPath();
    void equalNamesGetTheirOwnEntries();
    void failedRenameLeavesNoRecord();
    void listRestoreEraseCountEmpty();
    void plantedSymlinksAreNeverFollowed();
    void volumeTrashes();
    void parseInfo_data();
    void parseInfo();
    void restoreKeepsBothUnderTheUniqueName_data();
    void restoreKeepsBothUnderTheUniqueName();
    void restoreStaysOnTheItemsVolumeAndMakesNoFolderFirst();
    void emptyingStopsBetweenWholeEntries();
    void emptyTrashCommandCountsAsksAndEmpties();
    void restoreCommandAnnouncesAndReports();
    void indexFindsByPathAndStamp();
    void engineDeleteToTrashAndUndo();
    void trashCliListsOurItems();
    void gioTrashedItemIsRestoredByUndo();
};

// Removing the whole home trash gives each test and each data row a start at zero items, which the
// exact counts below depend on. The first MoveToTrash of a test therefore also has to create the
// trash folders again.
void TestTrash::init() {
    fileop::RemoveTree(trash::HomeTrashDir());
}

// The encoded column holds the file name alone; the test encodes the folder part separately, since
// the temporary path differs from run to run.
void TestTrash::moveInWritesThePercentEncodedPath_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("plain") << "a.txt" << QByteArray("a.txt");
    QTest::newRow("space and percent") << "50% off.txt" << QByteArray("50%25%20off.txt");
    // A raw newline would end the Path line after "two" and leave "lines" as a line of its own, so
    // it has to be escaped.
    QTest::newRow("newline") << "two\nlines" << QByteArray("two%0Alines");
    // Each syllable is three UTF-8 bytes, ED 95 9C and EA B8 80, and every byte gets its own
    // escape, so two characters become six escapes.
    QTest::newRow("hangul") << "한글" << QByteArray("%ED%95%9C%EA%B8%80");
    // The bytes C7 D1 are not valid UTF-8. The name still has to survive the way through QString
    // and come out as the same two bytes, or the restored file would get a different name.
    QTest::newRow("invalid byte") << PathCodec::Decode(QByteArray("cp\xC7\xD1")) << QByteArray("cp%C7%D1");
}

void TestTrash::moveInWritesThePercentEncodedPath() {
    QFETCH(QString, name);
    QFETCH(QByteArray, encoded);
    TempDir t;
    testutil::Write(t(name), "x");
    trash::Entry e;
    QCOMPARE(trash::MoveToTrash(t(name), &e), trash::Result::Ok);
    QVERIFY(!fs::Exists(t(name)));
    QCOMPARE(e.trashDir, trash::HomeTrashDir());
    QCOMPARE(testutil::Read(e.filesPath), QByteArray("x"));
    const QByteArray info = InfoOf(e);
    // The prefix check fixes the order of the lines as well as the encoding: group header, Path,
    // then DeletionDate. The date itself varies and is only checked for being valid after parsing.
    QVERIFY2(info.startsWith("[Trash Info]\nPath=" + trash::EncodeInfoPath(t.path()) + "/" + encoded +
                             "\nDeletionDate="),
             info.constData());
    // An empty top folder stands for the home trash, whose records hold absolute paths. Reading
    // the record back has to give exactly the name that went in, including the newline and invalid
    // byte rows.
    const auto parsed = trash::ParseInfo(info, QString());
    QVERIFY(parsed);
    QCOMPARE(parsed->originalPath, t(name));
    QVERIFY(parsed->deletionDate.isValid());
}

// All items share the leaf name x.txt and differ only in their folder, a0 to a39 and b0 to b39, so
// 80 items compete for one name in the trash.
void TestTrash::equalNamesGetTheirOwnEntries() {
    TempDir t;
    constexpr int kRounds = 40;
    for (int i = 0; i < kRounds; ++i) {
        testutil::Write(t(QStringLiteral("a%1/x.txt").arg(i)), QByteArray::number(i));
        testutil::Write(t(QStringLiteral("b%1/x.txt").arg(i)), QByteArray::number(i));
    }
    // Two threads trash equal names at once: every item gets its own file and record.
    auto worker = [&](char side) {
        // A failed QCOMPARE returns from this lambda only, not from the test. That thread then
        // trashes no more items, and the count of entries after the joins falls short.
        for (int i = 0; i < kRounds; ++i)
            QCOMPARE(trash::MoveToTrash(t(QStringLiteral("%1%2/x.txt").arg(side).arg(i))), trash::Result::Ok);
    };
    std::thread a(worker, 'a'), b(worker, 'b');
    // Both threads use the temporary folder by reference, so they have to end before the trash is
    // inspected and before the folder is removed.
    a.join();
    b.join();
    const auto entries = trash::List(trash::HomeTrashDir());
    QCOMPARE(entries.size(), 2 * kRounds);
    QSet<QString> originals;
    for (const trash::Entry& e : entries) {
        QVERIFY(!e.originalPath.isEmpty()); // every file has its record
        originals.insert(e.originalPath);
    }
    // The set drops duplicates, so reaching 80 proves that no record was overwritten by the other
    // thread's: a lost or shared record would leave two entries with the same origin.
    QCOMPARE(originals.size(), 2 * kRounds);
    QCOMPARE(testutil::Snapshot(fs::Join(trash::HomeTrashDir(), "info")).size(),
             2 * kRounds); // no stray record
    // One item may keep the plain name and the others get something between "x." and the rest, so
    // the test accepts either form without fixing the numbering.
    QVERIFY(entries.front().name == "x.txt" || entries.front().name.startsWith("x."));
}

void TestTrash::failedRenameLeavesNoRecord() {
    const QString mnt = qEnvironmentVariable("ORVANE_FILEOP_MNT");
    // In the parent process the role does not match, so it starts the child, prints the child's
    // output if that failed, and returns. The child skips this block and does the real work.
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        if (!testutil::IsRoot())
            QSKIP("needs root (a private mount namespace)");
        TempDir mountPoint; // on the home trash's volume
        QString out;
        const bool ok = testutil::RunChild(
            QTest::currentTestFunction(),
            {mountPoint.path(), "1m", false, {"ORVANE_FILEOP_MNT=" + mountPoint.path()}}, &out);
        if (!ok)
            qWarning().noquote() << out;
        QVERIFY(ok);
        return;
    }
    // A mount point cannot be renamed (EBUSY): the record made first goes again.
    int err = 0;
    // The mount point's parent folder lies on the home trash's volume, so a plain rename into the
    // home trash is attempted and the kernel refuses it. The third argument receives the errno of
    // that rename.
    QCOMPARE(trash::MoveToTrash(mnt, nullptr, &err), trash::Result::Failed);
    QCOMPARE(err, EBUSY);
    // A record left behind would show up as a ghost, an entry in info with nothing under files.
    // The item itself also has to stay where it was.
    QCOMPARE(testutil::Snapshot(fs::Join(trash::HomeTrashDir(), "info")), (QMap<QString, QString>{}));
    QVERIFY(fs::IsDir(mnt));
}

void TestTrash::listRestoreEraseCountEmpty() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"a.txt", "0123456789"}, {"d/x", "12345"}, {"d/y", "67890"}});
    trash::Entry a, d;
    QCOMPARE(trash::MoveToTrash(t("a.txt"), &a), trash::Result::Ok);
    QCOMPARE(trash::MoveToTrash(t("d"), &d), trash::Result::Ok);
    const trash::Totals totals = trash::Count();
    // Items are counted at the top level only: the folder d with its two files is one item.
    QCOMPARE(totals.items, 2);
    // The file contents are 10 + 5 + 5 = 20 bytes. Folder sizes depend on the file system, so only
    // a lower bound can be checked.
    QVERIFY(totals.bytes >= 20); // the files, plus what folders take on this file system
    QCOMPARE(trash::TrashDirs().first(), trash::HomeTrashDir());
    const auto listed = trash::ListAll();
    QCOMPARE(listed.size(), 2);
    for (const trash::Entry& e : listed)
        QVERIFY(e.originalPath == t("a.txt") || e.originalPath == t("d"));

    // Restoring never replaces: a new a.txt stays, and so does the trashed one.
    testutil::Write(t("a.txt"), "new");
    // The refused restore must leave both halves in the trash, the file and its record, because
    // the same entry is restored again below once the name is free.
    QCOMPARE(trash::Restore(a), trash::Result::Exists);
    QCOMPARE(testutil::Read(t("a.txt")), QByteArray("new"));
    QVERIFY(fs::Exists(a.filesPath) && fs::Exists(a.infoPath));
    fs::Unlink(t("a.txt"));
    QCOMPARE(trash::Restore(a), trash::Result::Ok);
    QCOMPARE(testutil::Read(t("a.txt")), QByteArray("0123456789"));
    QVERIFY(!fs::Exists(a.infoPath)); // no ghost entry left

    // Erase deletes one entry for good, here a folder with content, and has to take the record
    // along with the tree.
    QCOMPARE(trash::Erase(d), trash::Result::Ok);
    QVERIFY(!fs::Exists(d.filesPath) && !fs::Exists(d.infoPath));
    QCOMPARE(trash::Count().items, 0);

    QCOMPARE(trash::MoveToTrash(t("a.txt")), trash::Result::Ok);
    QCOMPARE(trash::EmptyAll(), trash::Result::Ok);
    QCOMPARE(trash::Count().items, 0);
    QCOMPARE(testutil::Snapshot(fs::Join(trash::HomeTrashDir(), "info")), (QMap<QString, QString>{}));
}

void TestTrash::plantedSymlinksAreNeverFollowed() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"outside/keep.txt", QByteArray(5000, 'k')}});
    const QString home = trash::HomeTrashDir();
    // A name ending in @ makes a symlink to the given target. One link is a trash entry itself,
    // the other sits inside a trashed folder, so both the top level and the recursive walk are
    // covered.
    testutil::MakeTree(home, {{"files/evil@", t("outside").toUtf8()},
                              {"info/evil.trashinfo", "[Trash Info]\nPath=/somewhere/evil\n"},
                              {"files/dir/inner@", t("outside").toUtf8()}});
    // Following either link would add the 5000 bytes of keep.txt to the sum.
    QVERIFY(trash::Count().bytes < 5000); // the link's own size, not what it points to
    const auto entries = trash::List(home);
    // The entry dir has no record and is listed all the same, so that items without a record can
    // still be seen and removed.
    QCOMPARE(entries.size(), 2);
    for (const trash::Entry& e : entries)
        if (e.name == "evil")
            QCOMPARE(trash::Erase(e), trash::Result::Ok);
    // What remains is dir with its inner link. Emptying has to remove the link itself and not walk
    // through it, which the next check proves by reading keep.txt outside.
    QCOMPARE(trash::EmptyAll(), trash::Result::Ok);
    QCOMPARE(testutil::Read(t("outside/keep.txt")), QByteArray(5000, 'k'));
    QCOMPARE(testutil::Snapshot(fs::Join(home, "files")), (QMap<QString, QString>{}));
}

// The steps build on each other: each one changes what stands at .Trash or .Trash-UID on the
// volume and checks which folder is chosen next, so their order matters.
void TestTrash::volumeTrashes() {
    const QString mnt = qEnvironmentVariable("ORVANE_FILEOP_MNT");
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        if (!testutil::IsRoot())
            QSKIP("needs root (a private mount namespace)");
        TempDir mountPoint;
        QString out;
        const bool ok = testutil::RunChild(
            QTest::currentTestFunction(),
            {mountPoint.path(), "4m", false, {"ORVANE_FILEOP_MNT=" + mountPoint.path()}}, &out);
        if (!ok)
            qWarning().noquote() << out;
        QVERIFY(ok);
        return;
    }
    const QString uid = QString::number(::geteuid());
    // A .Trash that is not sticky is not used: the item goes to .Trash-UID, with a relative Path.
    testutil::MakeTree(mnt, {{".Trash/", ""}, {"sub/a.txt", "a"}});
    trash::Entry e;
    QCOMPARE(trash::MoveToTrash(fs::Join(mnt, "sub/a.txt"), &e), trash::Result::Ok);
    QCOMPARE(e.trashDir, fs::Join(mnt, ".Trash-" + uid));
    // The path is stored relative to the top of the volume, mnt/sub/a.txt as sub/a.txt, so the
    // record stays right when the volume is mounted somewhere else. List puts the mount point in
    // front again.
    QVERIFY(InfoOf(e).contains("\nPath=sub/a.txt\n"));
    // The folder sits at the top of a volume other users may reach, so only its owner gets any
    // access.
    QCOMPARE(fs::LStat(e.trashDir)->mode & 0777, 0700u);
    QCOMPARE(trash::List(e.trashDir).first().originalPath, fs::Join(mnt, "sub/a.txt"));
    QVERIFY(trash::TrashDirs().contains(e.trashDir));
    QCOMPARE(trash::Restore(trash::List(e.trashDir).first()), trash::Result::Ok);
    QCOMPARE(testutil::Read(fs::Join(mnt, "sub/a.txt")), QByteArray("a"));
    // A sticky .Trash is used, through its UID folder.
    fs::SetMode(fs::Join(mnt, ".Trash"), 01777);
    QCOMPARE(trash::MoveToTrash(fs::Join(mnt, "sub/a.txt"), &e), trash::Result::Ok);
    QCOMPARE(e.trashDir, fs::Join(mnt, ".Trash/" + uid));
    // A .Trash that is a symlink is never used.
    QCOMPARE(RemoveTree(fs::Join(mnt, ".Trash")), 0);
    fs::MakeDirs(fs::Join(mnt, "elsewhere"));
    // The target gets the sticky mode on purpose: it would pass every other check, so only the
    // fact that .Trash is a link can rule it out.
    fs::SetMode(fs::Join(mnt, "elsewhere"), 01777);
    fs::MakeSymlink("elsewhere", fs::Join(mnt, ".Trash"));
    testutil::Write(fs::Join(mnt, "b.txt"), "b");
    QCOMPARE(trash::MoveToTrash(fs::Join(mnt, "b.txt"), &e), trash::Result::Ok);
    QCOMPARE(e.trashDir, fs::Join(mnt, ".Trash-" + uid));
    // An empty target shows that not even a UID folder was made through the link.
    QCOMPARE(testutil::Snapshot(fs::Join(mnt, "elsewhere")), (QMap<QString, QString>{}));
    // Through the engine, a volume whose trash cannot be made asks before deleting for good.
    fileop::RemoveTree(fs::Join(mnt, ".Trash-" + uid));
    // .Trash is still a symlink and .Trash-UID is now a regular file, so neither place can hold a
    // trash on this volume.
    testutil::Write(fs::Join(mnt, ".Trash-" + uid), "a file in the way");
    testutil::Write(fs::Join(mnt, "c.txt"), "c");
    fotest::Run run;
    // The answers are used in order: the first confirms the delete, the second is for the question
    // whether to delete permanently. With No the item is skipped with ErrNoTrash and the file
    // stays.
    run.ui.answers = {FileOpAnswer::Yes, FileOpAnswer::No};
    FileOpResult r = run(FileOpRequest::Delete({fs::Join(mnt, "c.txt")}, true));
    QCOMPARE(run.ui.asked.size(), 2);
    QCOMPARE(run.ui.asked[1].kind, FileOpQuestion::DeletePermanently);
    QCOMPARE(r.items[0].outcome, Outcome::Skipped);
    QCOMPARE(r.items[0].error, int(ErrNoTrash));
    QVERIFY(fs::Exists(fs::Join(mnt, "c.txt")));
    run.ui.answers = {FileOpAnswer::Yes, FileOpAnswer::Yes};
    r = run(FileOpRequest::Delete({fs::Join(mnt, "c.txt")}, true));
    QCOMPARE(r.items[0].outcome, Outcome::Deleted);
    QVERIFY(!fs::Exists(fs::Join(mnt, "c.txt")));
    // A permanent delete yields no undo record, since nothing is left to put back.
    QVERIFY(!CFileOpUndo::RecordFor(FileOpRequest::Delete({fs::Join(mnt, "c.txt")}, true), r, nullptr));
}

// An empty topDir means the home trash, a given one the mount point that relative paths are joined
// to.
void TestTrash::parseInfo_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("topDir");
    QTest::addColumn<QString>("path"); // "" = rejected
    QTest::newRow("plain") << QByteArray("[Trash Info]\nPath=/a/b.txt\nDeletionDate=2024-01-02T03:04:05\n")
                           << ""
                           << "/a/b.txt";
    QTest::newRow("escapes") << QByteArray("[Trash Info]\nPath=/a/x%20y%25%0A%ED%95%9C\n") << ""
                             << "/a/x y%\n한";
    QTest::newRow("relative in a volume trash") << QByteArray("[Trash Info]\nPath=sub/f\n") << "/media/usb"
                                                << "/media/usb/sub/f";
    // The home trash has no top folder to join a relative path to, so such a record is rejected
    // and not resolved against the current folder.
    QTest::newRow("relative in the home trash") << QByteArray("[Trash Info]\nPath=sub/f\n") << ""
                                                << "";
    QTest::newRow("no group") << QByteArray("Path=/a\n") << ""
                              << "";
    QTest::newRow("other group") << QByteArray("[Other]\nPath=/a\n") << ""
                                 << "";
    QTest::newRow("bad escape") << QByteArray("[Trash Info]\nPath=/a%zz\n") << ""
                                << "";
    // Only one hex digit follows the percent sign before the line ends. The escape must not take
    // the newline as its second digit.
    QTest::newRow("cut escape") << QByteArray("[Trash Info]\nPath=/a%2\n") << ""
                                << "";
    // A NUL would cut the path short at the system call, /a instead of the whole name, so it is
    // rejected.
    QTest::newRow("nul") << QByteArray("[Trash Info]\nPath=/a%00b\n") << ""
                         << "";
    QTest::newRow("no path") << QByteArray("[Trash Info]\nDeletionDate=2024-01-02T03:04:05\n") << ""
                             << "";
    QTest::newRow("crlf and comment") << QByteArray("# note\r\n[Trash Info]\r\nPath=/c\r\n") << ""
                                      << "/c";
    // Joined to /media/usb, the two ".." lead up to the root and the result would be
    // /etc/cron.d/x, outside the volume the record lies on.
    QTest::newRow("relative climbing out")
        << QByteArray("[Trash Info]\nPath=../../etc/cron.d/x\n") << "/media/usb"
        << "";
    // Looking at the start of the path is not enough: sub goes one level down, the two ".." go two
    // up, and the path ends above the top.
    QTest::newRow("relative climbing out after a folder")
        << QByteArray("[Trash Info]\nPath=sub/../../x\n") << "/media/usb"
        << "";
    // %2E is a dot, so this decodes to sub/../../x. The check has to run on the decoded path, or
    // the escapes would hide the climb.
    QTest::newRow("relative climbing out, encoded")
        << QByteArray("[Trash Info]\nPath=sub/%2E%2E/%2E%2E/x\n") << "/media/usb"
        << "";
    // This does not leave the volume but resolves to the mount point itself, which cannot be a
    // trashed item.
    QTest::newRow("relative naming the top itself")
        << QByteArray("[Trash Info]\nPath=sub/..\n") << "/media/usb"
        << "";
    // The path never rises above the top, so it is accepted and cleaned: "." is dropped and b/..
    // cancels out, leaving a/c.
    QTest::newRow("relative with a harmless dot-dot")
        << QByteArray("[Trash Info]\nPath=a/./b/../c\n") << "/media/usb"
        << "/media/usb/a/c";
    // A backslash is an ordinary character in a name here, so this is one file name and its dots
    // are not steps upwards.
    QTest::newRow("relative with a backslash") << QByteArray("[Trash Info]\nPath=a\\..\\b\n") << "/media/usb"
                                               << "/media/usb/a\\..\\b";
    // An absolute path has no top to be measured against, so ".." is rejected here even though a
    // relative path may contain it.
    QTest::newRow("absolute with dot-dot") << QByteArray("[Trash Info]\nPath=/home/u/../../etc/x\n") << ""
                                           << "";
}

void TestTrash::parseInfo() {
    QFETCH(QByteArray, text);
    QFETCH(QString, topDir);
    QFETCH(QString, path);
    const auto e = trash::ParseInfo(text, topDir);
    // An empty expected path means that parsing must give no entry at all, not an entry with an
    // empty path.
    QCOMPARE(e.has_value(), !path.isEmpty());
    if (e)
        QCOMPARE(e->originalPath, path);
}

void TestTrash::restoreKeepsBothUnderTheUniqueName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("second"); // the name the restored item gets beside the new one
    // For a file the number goes before the extension, so that the type is kept.
    QTest::newRow("file") << "a.txt" << false << "a (2).txt";
    // A folder has no extension: the dot belongs to the name and the number goes at the very end.
    QTest::newRow("folder with a dot") << "d.v1" << true << "d.v1 (2)";
    QTest::newRow("invalid byte") << PathCodec::Decode(QByteArray("cp\xC7\xD1.txt")) << false
                                  << PathCodec::Decode(QByteArray("cp\xC7\xD1 (2).txt"));
    QTest::newRow("backslash") << "a\\b.txt" << false << "a\\b (2).txt";
    QTest::newRow("newline") << "two\nlines" << false << "two\nlines (2)";
    // The name consists of three separate jamo that compose to the single syllable 한. Both forms
    // look alike but are different byte strings, so they can lie side by side in one folder.
    QTest::newRow("nfd twin of an nfc name")
        << QString::fromUtf8("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB") << false
        << QString::fromUtf8("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB (2)");
}

void TestTrash::restoreKeepsBothUnderTheUniqueName() {
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QString, second);
    TempDir t;
    if (folder)
        testutil::MakeTree(t.path(), {{name + "/inside", "old"}});
    else
        testutil::Write(t(name), "old");
    trash::Entry e;
    QCOMPARE(trash::MoveToTrash(t(name), &e), trash::Result::Ok);
    // A new item of the same name (and its NFC twin, a different name) appeared meanwhile.
    if (folder)
        testutil::MakeTree(t.path(), {{name + "/inside", "new"}});
    else
        testutil::Write(t(name), "new");
    // Only the row with the decomposed name gets this extra file. It shows that the restore does
    // not mix up the two forms, neither by overwriting the composed one nor by normalizing the
    // restored name.
    const QString nfc = name.normalized(QString::NormalizationForm_C);
    if (nfc != name)
        testutil::Write(t(nfc), "nfc");
    QString to;
    QCOMPARE(trash::RestoreKeepingBoth(e, &to), trash::Result::Ok);
    // The name actually used is reported through the second argument, which callers need because
    // it can differ from the original path.
    QCOMPARE(to, t(second));
    const QString inner = folder ? QStringLiteral("/inside") : QString();
    QCOMPARE(testutil::Read(t(name) + inner), QByteArray("new")); // never replaced
    QCOMPARE(testutil::Read(t(second) + inner), QByteArray("old"));
    QVERIFY(!fs::Exists(e.filesPath) && !fs::Exists(e.infoPath));
    if (nfc != name)
        QCOMPARE(testutil::Read(t(nfc)), QByteArray("nfc"));
    // With its name free, an item comes back under that name.
    QCOMPARE(trash::MoveToTrash(t(second), &e), trash::Result::Ok);
    QCOMPARE(trash::RestoreKeepingBoth(e, &to), trash::Result::Ok);
    QCOMPARE(to, t(second));
}

void TestTrash::restoreStaysOnTheItemsVolumeAndMakesNoFolderFirst() {
    const QString mnt = qEnvironmentVariable("ORVANE_FILEOP_MNT");
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        if (!testutil::IsRoot())
            QSKIP("needs root (a private mount namespace)");
        // The mount point is a subfolder, so its parent is a private folder on the other device.
        // Anything that escapes the volume would land there and can be looked for.
        TempDir outer;
        fs::MakeDir(outer("mnt"));
        QString out;
        const bool ok =
            testutil::RunChild(QTest::currentTestFunction(),
                               {outer("mnt"), "1m", false, {"ORVANE_FILEOP_MNT=" + outer("mnt")}}, &out);
        if (!ok)
            qWarning().noquote() << out;
        QVERIFY(ok);
        return;
    }
    const QString outside = fs::Parent(mnt); // on another device than the volume at mnt
    const QString trashDir = fs::Join(mnt, ".Trash-" + QString::number(::geteuid()));
    // A planted record whose relative path climbs out of the volume.
    testutil::MakeTree(trashDir, {{"files/evil", "payload"},
                                  {"info/evil.trashinfo", "[Trash Info]\nPath=../escaped/cron.d/evil\n"},
                                  {"files/fine", "fine"},
                                  {"info/fine.trashinfo", "[Trash Info]\nPath=sub/../kept/fine\n"}});
    QMap<QString, trash::Entry> byName;
    for (const trash::Entry& e : trash::List(trashDir))
        byName.insert(e.name, e);
    QCOMPARE(byName.size(), 2);
    // The planted path resolves to the folder beside the mount point. Parsing rejects it, but the
    // file is still listed, with an empty origin, so the user can see and erase it.
    QVERIFY(byName["evil"].originalPath.isEmpty()); // the record is not believed
    QVERIFY(trash::Restore(byName["evil"]) != trash::Result::Ok);
    QCOMPARE(trash::RestoreKeepingBoth(byName["evil"]), trash::Result::Refused);
    // The same place handed in directly (an entry made by hand): refused before any folder exists.
    trash::Entry forged = byName["evil"];
    forged.originalPath = fs::Join(outside, "escaped/cron.d/evil");
    QCOMPARE(trash::Restore(forged), trash::Result::Refused);
    forged.originalPath = fs::Join(mnt, "a/../../escaped/evil");
    QCOMPARE(trash::Restore(forged), trash::Result::Refused);
    // A rename across devices would fail in any case, but only after the missing parent folders
    // were made. Their absence proves that the refusal comes first.
    QVERIFY(!fs::Exists(fs::Join(outside, "escaped")));
    QCOMPARE(testutil::Read(byName["evil"].filesPath), QByteArray("payload"));
    // A home-trash item whose record names a folder on this other device: refused, nothing made.
    TempDir home;
    testutil::Write(home("x"), "x");
    trash::Entry h;
    QCOMPARE(trash::MoveToTrash(home("x"), &h), trash::Result::Ok);
    // The same rule the other way round: the item lies in the home trash and its target is on the
    // mounted volume, with two missing folders that must not be created.
    h.originalPath = fs::Join(mnt, "new/deeper/x");
    QCOMPARE(trash::Restore(h), trash::Result::Refused);
    QVERIFY(!fs::Exists(fs::Join(mnt, "new")));
    // A harmless ".." stays inside and comes back, its folder made.
    QCOMPARE(byName["fine"].originalPath, fs::Join(mnt, "kept/fine"));
    QCOMPARE(trash::Restore(byName["fine"]), trash::Result::Ok);
    QCOMPARE(testutil::Read(fs::Join(mnt, "kept/fine")), QByteArray("fine"));
}

void TestTrash::emptyingStopsBetweenWholeEntries() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"a", "a"}, {"b", "b"}, {"c/x", "c"}});
    for (const char* n : {"a", "b", "c"})
        QCOMPARE(trash::MoveToTrash(t(n)), trash::Result::Ok);
    // A record without a file is not an item, so it must not count in the progress below, yet it
    // has to be gone once the trash is emptied.
    testutil::Write(fs::Join(trash::HomeTrashDir(), "info/stray.trashinfo"), "[Trash Info]\nPath=/x\n");
    // The callback gets the number of entries finished and returns whether to go on. It says yes
    // at 0, one entry is erased, and it says no at 1. Stopping this way is not an error, so the
    // result is still Ok.
    QCOMPARE(trash::EmptyAll([](qint64 done) { return done < 1; }), trash::Result::Ok);
    // One item went with its record; the others are whole.
    const auto left = trash::List(trash::HomeTrashDir());
    QCOMPARE(left.size(), 2);
    for (const trash::Entry& e : left)
        QVERIFY(!e.originalPath.isEmpty());
    QList<qint64> seen;
    QCOMPARE(trash::EmptyAll([&seen](qint64 done) {
                 seen.append(done);
                 return true;
             }),
             trash::Result::Ok);
    // With two entries left the callback sees 0 before the first, 1 between them and 2 after the
    // last, so a progress display can reach the end.
    QCOMPARE(seen, (QList<qint64>{0, 1, 2}));
    QCOMPARE(trash::Count().items, 0);
    QCOMPARE(testutil::Snapshot(fs::Join(trash::HomeTrashDir(), "info")), (QMap<QString, QString>{}));
}

void TestTrash::emptyTrashCommandCountsAsksAndEmpties() {
    QStringList announced;
    const QMetaObject::Connection listening = ListenToAnnouncements(announced);
    // The prompt stores every text it is asked to show in asked and takes its replies from
    // answers, so the test checks the wording and the order of the messages.
    CScriptedPrompt prompt;
    // Nothing in the trash: only the information.
    QCOMPARE(trashcmd::EmptyTrash(prompt), trashcmd::EmptyOutcome::WasEmpty);
    QCOMPARE(prompt.asked, QStringList{"휴지통이 비워져 있습니다."});
    TempDir t;
    testutil::MakeTree(t.path(), {{"big", QByteArray(1234, 'b')}, {"d/x", "12"}});
    QCOMPARE(trash::MoveToTrash(t("big")), trash::Result::Ok);
    QCOMPARE(trash::MoveToTrash(t("d")), trash::Result::Ok);
    const trash::Totals totals = trash::Count();
    // The byte count comes from Count and not from a constant, because the folder d adds a size
    // that depends on the file system.
    const QString question = "현재 휴지통에 총 " + trashcmd::GroupDigits(totals.bytes) +
                             " 바이트, 2 개가 있습니다.\n\n" + "휴지통을 모두 비우시겠습니까?";
    QCOMPARE(trashcmd::GroupDigits(1234567), QString("1,234,567"));
    // The files alone have 1234 + 2 = 1236 bytes, so the number always needs a separator and the
    // grouping is really tested.
    QVERIFY(trashcmd::GroupDigits(totals.bytes).contains(u','));
    // No keeps everything.
    prompt.asked.clear();
    prompt.answers = {IPrompt::AnswerNo};
    QCOMPARE(trashcmd::EmptyTrash(prompt), trashcmd::EmptyOutcome::Declined);
    QCOMPARE(prompt.asked, QStringList{question});
    QCOMPARE(trash::Count().items, 2);
    // Yes empties every trash and tells the panes showing it.
    prompt.asked.clear();
    // Two answers are needed: one for the question and one for the closing message that the trash
    // was emptied.
    prompt.answers = {IPrompt::AnswerYes, IPrompt::AnswerOk};
    QCOMPARE(trashcmd::EmptyTrash(prompt), trashcmd::EmptyOutcome::Emptied);
    QCOMPARE(prompt.asked, (QStringList{question, "휴지통을 모두 비웠습니다."}));
    QCOMPARE(trash::Count().items, 0);
    // The hub delivers its events later, through the event loop, so the test waits here. The
    // folder announced is files, the one a pane shows.
    QTRY_VERIFY(announced.contains(fs::Join(trash::HomeTrashDir(), "files")));
    for (const QString& f : announced)
        QVERIFY(trash::IsInTrash(f));
    QVERIFY(!trash::IsInTrash(t.path()));
    // A stop while counting asks nothing.
    testutil::Write(t("again"), "x");
    QCOMPARE(trash::MoveToTrash(t("again")), trash::Result::Ok);
    prompt.asked.clear();
    // The second argument runs the work and can wrap it in a progress display. This one hands the
    // work a callback that says stop at once, so the counting ends before there is a number to ask
    // about.
    QCOMPARE(
        trashcmd::EmptyTrash(prompt, [](const QString&, qint64,
                                        const trashcmd::Work& work) { work([](qint64) { return false; }); }),
        trashcmd::EmptyOutcome::Stopped);
    QVERIFY(prompt.asked.isEmpty());
    QCOMPARE(trash::Count().items, 1);
    QObject::disconnect(listening);
}

void TestTrash::restoreCommandAnnouncesAndReports() {
    QStringList announced;
    const QMetaObject::Connection listening = ListenToAnnouncements(announced);
    TempDir t;
    testutil::MakeTree(t.path(), {{"sub/a.txt", "a"}, {"b.txt", "b"}});
    trash::Entry a, b;
    QCOMPARE(trash::MoveToTrash(t("sub/a.txt"), &a), trash::Result::Ok);
    QCOMPARE(trash::MoveToTrash(t("b.txt"), &b), trash::Result::Ok);
    // Only a.txt was trashed, so its empty folder is still there. Without it the restore has to
    // create the parent before the rename.
    fileop::RemoveTree(t("sub")); // its folder is made again
    testutil::Write(t("b.txt"), "new b");
    // The copy keeps the entry's name but loses its origin, so the command has no place to restore
    // it to and must refuse it.
    trash::Entry unknown = b;
    unknown.originalPath.clear(); // an item without a usable record
    const trashcmd::RestoreOutcome out = trashcmd::Restore({a, b});
    // The list holds the paths actually used, in the order of the entries given: a.txt under its
    // old name, and b under a numbered one because b.txt is taken.
    QCOMPARE(out.restored, (QStringList{t("sub/a.txt"), t("b (2).txt")}));
    QCOMPARE(testutil::Read(t("b.txt")), QByteArray("new b"));
    QTRY_VERIFY(announced.contains(t("sub")) && announced.contains(t.path()));
    // A plain check is enough here, since the wait above has already let the announcements arrive.
    QVERIFY(announced.contains(fs::Join(trash::HomeTrashDir(), "files")));
    // An empty report means there is nothing to tell the user; the text appears only when
    // something could not be restored.
    QVERIFY(trashcmd::RestoreReport(out).isEmpty());
    const trashcmd::RestoreOutcome bad = trashcmd::Restore({unknown});
    // With no original path to show, the item is reported by its name in the trash.
    QCOMPARE(bad.refused, QStringList{"b.txt"});
    QVERIFY(trashcmd::RestoreReport(bad).contains("b.txt"));
    QObject::disconnect(listening);
}

void TestTrash::indexFindsByPathAndStamp() {
    TempDir t;
    const QString p = t("report.txt");
    // The same path deleted twice, with different modification times.
    testutil::Write(p, "first");
    // The time is in nanoseconds: 1000000000 seconds make 10^18, which fits into 64 bits. The cast
    // comes before the multiplication, because the product would overflow an int.
    fs::SetTimes(p, -1, std::int64_t(1000000000) * 1000000000);
    // The stamp is read back from the file and not computed, so it has whatever precision the file
    // system kept.
    const std::int64_t first = StampOf(p);
    trash::Entry e1, e2;
    QCOMPARE(trash::MoveToTrash(p, &e1), trash::Result::Ok);
    testutil::Write(p, "second");
    fs::SetTimes(p, -1, std::int64_t(1100000000) * 1000000000);
    const std::int64_t second = StampOf(p);
    QCOMPARE(trash::MoveToTrash(p, &e2), trash::Result::Ok);
    // Noise: a record without its file, a file without a record, a different path.
    const QString home = trash::HomeTrashDir();
    // The orphan names the very path searched for, so an index that trusted records alone could
    // return a file that does not exist.
    testutil::Write(fs::Join(home, "info/orphan.trashinfo"),
                    "[Trash Info]\nPath=" + PathCodec::Encode(p) + "\n");
    testutil::Write(fs::Join(home, "files/loose"), "loose");
    testutil::Write(fs::Join(home, "info/bad.trashinfo"), "garbage");

    // Open takes the path whose trash is to be searched and has to succeed before FindEntry is
    // used.
    CTrashIndex index;
    QVERIFY(index.Open(p));
    QString found;
    QVERIFY(index.FindEntry(p, first, &found));
    QCOMPARE(testutil::Read(found), QByteArray("first"));
    QVERIFY(index.FindEntry(p, second, &found));
    QCOMPARE(testutil::Read(found), QByteArray("second"));
    // The last argument is a hint where the item should be. It is only accepted if path and stamp
    // fit, so a stale hint costs time but never gives the wrong file.
    QVERIFY(index.FindEntry(p, second, &found, e2.filesPath)); // the fast path
    QCOMPARE(found, e2.filesPath);
    QVERIFY(index.FindEntry(p, second, &found, e1.filesPath)); // a wrong hint falls back to the scan
    QCOMPARE(found, e2.filesPath);
    // The stamp has to match exactly: one unit off and nothing is found, rather than the nearest
    // deletion of the same path.
    QVERIFY(!index.FindEntry(p, first + 1, &found));
    QVERIFY(!index.FindEntry(t("REPORT.txt"), first, &found)); // exact, case-sensitive
}

void TestTrash::engineDeleteToTrashAndUndo() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"a.txt", "a"}, {"d/x", "x"}, {"gone", ""}});
    // The file is made and removed again, so the request names an item that is missing. It must
    // fail alone, without stopping the other two.
    fs::Unlink(t("gone"));
    fotest::Run run;
    run.ui.answers = {FileOpAnswer::Yes};
    const FileOpRequest req = FileOpRequest::Delete({t("a.txt"), t("d"), t("gone")}, true);
    const FileOpResult r = run(req);
    QCOMPARE(run.ui.asked[0].kind, FileOpQuestion::ConfirmDelete);
    QVERIFY(!run.ui.asked[0].permanent);
    QCOMPARE(r.Count(Outcome::Trashed), 2);
    QCOMPARE(r.items[2].outcome, Outcome::Failed);
    // RecordFor fills the side information and ReverseOf reads it, so both calls have to get the
    // same object.
    CFileOpUndo::SideInfo side;
    const auto rec = CFileOpUndo::RecordFor(req, r, &side);
    QVERIFY(rec);
    QCOMPARE(rec->listA, (QStringList{t("a.txt"), t("d")})); // only what went into the trash
    // The reverse finds both in the trash and puts them back, removing their records.
    const auto back = CFileOpUndo::ReverseOf(*rec, &side);
    QVERIFY(back);
    QCOMPARE(back->dests, rec->listA);
    const FileOpResult restored = run(*back);
    QCOMPARE(restored.Count(Outcome::Created), 2);
    QCOMPARE(testutil::Read(t("d/x")), QByteArray("x"));
    QCOMPARE(trash::Count().items, 0);
    QCOMPARE(testutil::Snapshot(fs::Join(trash::HomeTrashDir(), "info")), (QMap<QString, QString>{}));
}

void TestTrash::trashCliListsOurItems() {
    if (!HaveTool("trash-list"))
        QSKIP("trash-cli is not installed");
    TempDir t;
    testutil::Write(t("listed by trash-cli.txt"), "x");
    QCOMPARE(trash::MoveToTrash(t("listed by trash-cli.txt")), trash::Result::Ok);
    QVERIFY(RunTool("trash-list", {}).contains(t("listed by trash-cli.txt")));
    // And after our restore it is gone from its list.
    QCOMPARE(trash::Restore(trash::List(trash::HomeTrashDir()).first()), trash::Result::Ok);
    QVERIFY(!RunTool("trash-list", {}).contains(t("listed by trash-cli.txt")));
}

void TestTrash::gioTrashedItemIsRestoredByUndo() {
    if (!HaveTool("gio"))
        QSKIP("gio is not installed");
    TempDir t;
    testutil::Write(t("by gio.txt"), "gio");
    // The stamp has to be taken now, because afterwards the file is no longer at this path and the
    // undo needs it to recognise the item.
    const std::int64_t stamp = StampOf(t("by gio.txt"));
    RunTool("gio", {"trash", t("by gio.txt")});
    if (fs::Exists(t("by gio.txt")))
        QSKIP("gio could not trash here");
    // A delete record as the journal keeps it, without side information (as after gio).
    UndoRecord rec;
    rec.kind = UndoRecord::Delete;
    rec.listA = {t("by gio.txt")};
    rec.times = {stamp};
    // Without side information there is no hint where the item lies, so it is found by path and
    // stamp alone, in a record that another program wrote.
    const auto back = CFileOpUndo::ReverseOf(rec, nullptr);
    QVERIFY(back);
    fotest::Run run;
    const FileOpResult r = run(*back);
    QCOMPARE(r.Count(Outcome::Created), 1);
    QCOMPARE(testutil::Read(t("by gio.txt")), QByteArray("gio"));
    // The item has to leave the trash completely, the file and also the record gio made.
    QCOMPARE(trash::List(trash::HomeTrashDir()).size(), 0);
    QCOMPARE(testutil::Snapshot(fs::Join(trash::HomeTrashDir(), "info")), (QMap<QString, QString>{}));
}

// No GUI is needed, but the main function still sets up an application object with an event loop,
// which the waits for announcements rely on. The moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTrash)
#include "tst_trash.moc"
