// The file list following the change hub on real inotify: rows created, removed and renamed in
// place by other programs, moves in and out, a file written after it was made, Orvane's own copy
// with the kernel's echo, the shown folder deleted or renamed, "List Type", "No Refresh",
// "Refresh Sort", a synthetic queue overflow, and a storm of 20,000 files made and removed by
// another process.
#include "filelist/CExplorerCtrl.h"
#include "fileops/CFileOpThread.h"
#include "platform/CSHChangeNotify.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"
#include "settings/COption.h"
#include "util/TestFiles.h"
#include "util/TestReset.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using testutil::Touch;

CSetting& Options() {
    return COption::Current().Setting();
}

// The names of the list's item rows, in row order.
QStringList RowNames(const CExplorerCtrl& list) {
    QStringList out;
    for (int r = 0; r < list.Model()->Count(); ++r)
        if (const FileItem* it = list.GetItem(r))
            out.append(it->item.name);
    return out;
}

// The folder's entries as readdir gives them, sorted (dot-names too: the default shows them).
QStringList DiskNames(const QString& folder) {
    std::vector<fs::DirEntry> entries;
    fs::ListDir(folder, entries);
    QStringList out;
    for (const fs::DirEntry& e : entries)
        out.append(e.name);
    out.sort();
    return out;
}

QStringList Sorted(QStringList names) {
    names.sort();
    return names;
}

int RowOf(const CExplorerCtrl& list, const QString& name) {
    return list.FindRowByPath(fs::Join(list.GetCurrentPath(), name));
}

} // namespace

class TestLiveList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void outsideCreateDeleteRenameTouchOneRowEach();
    void movesInAndOutOfTheFolder();
    void fileWrittenAfterCreationShowsItsFinalSize();
    void ownCopyAndItsEchoGiveOneRow();
    void shownFolderDeletedMovesToNearestAncestor();
    void shownFolderRenamedIsFollowed();
    void shownFolderRemovedAndMadeAgainIsWatchedAgain();
    void listTypeFoldersOnlyIgnoresFiles();
    void noRefreshDropsEverythingUntilRefresh();
    void refreshSortPlacesNewRows();
    void overflowReadsTheFolderAgain();
    void trashFollowsItemsDeletedElsewhere();
    void stormOfAnotherProcessEndsEqualToTheFolder();

private:
    QTemporaryDir m_tmp;
    QString m_dir;
    CScriptedPrompt m_prompt;
};

void TestLiveList::init() {
    testutil::ResetOptions();
    testutil::InstallPrompt(m_prompt);
    static int n = 0;
    m_dir = fs::Join(m_tmp.path(), QStringLiteral("case%1").arg(++n));
    QCOMPARE(fs::MakeDir(m_dir), 0);
}

void TestLiveList::cleanup() {
    IPrompt::Install(nullptr);
}

void TestLiveList::outsideCreateDeleteRenameTouchOneRowEach() {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        QVERIFY(Touch(fs::Join(m_dir, name)));
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    QVERIFY(CSHChangeNotify::Instance().IsWatched(m_dir));
    const int b = RowOf(list, "b.txt");
    list.SelectRow(b);

    // Names that are bytes: not UTF-8, a backslash, a newline, NFC and NFD twins.
    const QStringList made{PathCodec::Decode("\xC7\xD1.txt"), "back\\slash", "new\nline",
                           QString::fromUtf8("\xEA\xB0\x80"), QString::fromUtf8("\xE1\x84\x80\xE1\x85\xA1")};
    for (const QString& name : made)
        QVERIFY(Touch(fs::Join(m_dir, name)));
    QCOMPARE(fs::Unlink(fs::Join(m_dir, "c.txt")), 0);
    QCOMPARE(fs::RenameNoReplace(fs::Join(m_dir, "b.txt"), fs::Join(m_dir, "b2.txt")), 0);
    QTRY_COMPARE(Sorted(RowNames(list)), DiskNames(m_dir));

    // The renamed row kept its place, its selection and the focus.
    QCOMPARE(RowOf(list, "b2.txt"), b);
    QCOMPARE(list.GetSelectedPaths(), QStringList{fs::Join(m_dir, "b2.txt")});
    QCOMPARE(list.SelectionModel()->currentIndex().row(), b);
    // New rows come after the ordinary rows (no "Refresh Sort"): the old ones keep their order.
    QCOMPARE(RowNames(list).mid(0, 2), (QStringList{"a.txt", "b2.txt"}));
    QVERIFY(m_prompt.asked.isEmpty());
}

void TestLiveList::movesInAndOutOfTheFolder() {
    const QString other = fs::Join(m_tmp.path(), fs::FileName(m_dir) + "-other");
    QCOMPARE(fs::MakeDir(other), 0);
    QVERIFY(Touch(fs::Join(other, "in.txt")));
    QCOMPARE(fs::MakeDir(fs::Join(other, "in-folder")), 0);
    QVERIFY(Touch(fs::Join(m_dir, "out.txt")));
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    QCOMPARE(fs::RenameNoReplace(fs::Join(other, "in.txt"), fs::Join(m_dir, "in.txt")), 0);
    QCOMPARE(fs::RenameNoReplace(fs::Join(other, "in-folder"), fs::Join(m_dir, "in-folder")), 0);
    QCOMPARE(fs::RenameNoReplace(fs::Join(m_dir, "out.txt"), fs::Join(other, "out.txt")), 0);
    QTRY_COMPARE(Sorted(RowNames(list)), (QStringList{"in-folder", "in.txt"}));
    QVERIFY(list.GetItem(RowOf(list, "in-folder"))->item.IsFolder());
}

void TestLiveList::fileWrittenAfterCreationShowsItsFinalSize() {
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    // As a copying program does: the file is made empty, then written and closed.
    const QString path = fs::Join(m_dir, "copied.bin");
    const int fd = fs::Open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    QTRY_VERIFY(RowOf(list, "copied.bin") >= 0);
    const QByteArray data(70000, 'x');
    QCOMPARE(::write(fd, data.constData(), size_t(data.size())), ssize_t(data.size()));
    QCOMPARE(::close(fd), 0);
    QTRY_COMPARE(list.GetItem(RowOf(list, "copied.bin"))->item.st.size, std::uint64_t(70000));
    // A later change of its time alone is seen too.
    QCOMPARE(fs::SetTimes(path, 0, std::int64_t(1000000000) * 1000000000, true), 0);
    QTRY_COMPARE(list.GetItem(RowOf(list, "copied.bin"))->item.st.mtime.sec, std::int64_t(1000000000));
}

void TestLiveList::ownCopyAndItsEchoGiveOneRow() {
    const QString source = fs::Join(m_tmp.path(), fs::FileName(m_dir) + "-src");
    QCOMPARE(fs::MakeDir(source), 0);
    QVERIFY(Touch(fs::Join(source, "doc.txt"), "hello"));
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    CFileOpThread* op = CFileOpThread::CopyOrMove(true, {fs::Join(source, "doc.txt")}, m_dir);
    QSignalSpy done(op, &CFileOpThread::finished);
    QVERIFY(done.wait(10000));
    // The announcement and the kernel's events (the part file made, renamed into place) settle
    // to exactly one row.
    QTRY_COMPARE(RowNames(list), QStringList{"doc.txt"});
    QTest::qWait(100);
    QCOMPARE(RowNames(list), QStringList{"doc.txt"});
    QCOMPARE(list.GetItem(0)->item.st.size, std::uint64_t(5));
    // The same change told twice more changes nothing.
    CSHChangeNotify::Instance().Announce({change::Kind::Created, fs::Join(m_dir, "doc.txt"), {}, false});
    CSHChangeNotify::Instance().Announce({change::Kind::Created, fs::Join(m_dir, "doc.txt"), {}, false});
    QTRY_COMPARE(CSHChangeNotify::Instance().Pending(), 0);
    QCOMPARE(RowNames(list), QStringList{"doc.txt"});
}

void TestLiveList::shownFolderDeletedMovesToNearestAncestor() {
    const QString deep = fs::Join(m_dir, "a/b");
    QCOMPARE(fs::MakeDirs(deep), 0);
    QVERIFY(Touch(fs::Join(deep, "f")));
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(deep)));
    QCOMPARE(fs::Unlink(fs::Join(deep, "f")), 0);
    QCOMPARE(fs::RemoveDir(deep), 0);
    QCOMPARE(fs::RemoveDir(fs::Join(m_dir, "a")), 0);
    QTRY_COMPARE(list.GetCurrentPath(), m_dir);
    QVERIFY(m_prompt.asked.isEmpty()); // no message, let alone one per event
    QVERIFY(!CSHChangeNotify::Instance().IsWatched(deep));
    QVERIFY(CSHChangeNotify::Instance().IsWatched(m_dir));
    QCOMPARE(RowNames(list), QStringList{});
}

void TestLiveList::shownFolderRenamedIsFollowed() {
    const QString sub = fs::Join(m_dir, "old");
    QCOMPARE(fs::MakeDir(sub), 0);
    QVERIFY(Touch(fs::Join(sub, "inside")));
    CExplorerCtrl list;
    CExplorerCtrl parent; // shows the parent, so that the rename is seen as a pair
    QVERIFY(parent.Navigate(ns::ItemIdList::FromPath(m_dir)));
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(sub)));
    QCOMPARE(fs::RenameNoReplace(sub, fs::Join(m_dir, "new")), 0);
    QTRY_COMPARE(list.GetCurrentPath(), fs::Join(m_dir, "new"));
    QCOMPARE(RowNames(list), QStringList{"inside"});
    QTRY_COMPARE(RowNames(parent), QStringList{"new"});
}

void TestLiveList::shownFolderRemovedAndMadeAgainIsWatchedAgain() {
    const QString out = fs::Join(m_dir, "out");
    QCOMPARE(fs::MakeDir(out), 0);
    QVERIFY(Touch(fs::Join(out, "old")));
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(out)));
    // As a build script does it: the folder goes and comes back before the list hears of it.
    QCOMPARE(QProcess::execute("sh", {"-c", "rm -rf \"$1\" && mkdir \"$1\"", "sh", out}), 0);
    QTRY_COMPARE(RowNames(list), QStringList{});
    QCOMPARE(list.GetCurrentPath(), out);
    QTRY_VERIFY(CSHChangeNotify::Instance().IsWatched(out));
    QVERIFY(Touch(fs::Join(out, "new")));
    QTRY_COMPARE(RowNames(list), QStringList{"new"});

    // Refresh renews a watch the kernel dropped as well (here with "No Refresh" on, so that the
    // list itself does not react to the folder going).
    Options().noRefresh = 1;
    QCOMPARE(QProcess::execute("sh", {"-c", "rm -rf \"$1\" && mkdir \"$1\"", "sh", out}), 0);
    QTRY_VERIFY(!CSHChangeNotify::Instance().IsWatched(out));
    QVERIFY(list.Refresh());
    QTRY_COMPARE(RowNames(list), QStringList{});
    QVERIFY(CSHChangeNotify::Instance().IsWatched(out));
    Options().noRefresh = 0;
    QVERIFY(Touch(fs::Join(out, "again")));
    QTRY_COMPARE(RowNames(list), QStringList{"again"});
}

void TestLiveList::listTypeFoldersOnlyIgnoresFiles() {
    Options().listType = 1;
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    QVERIFY(Touch(fs::Join(m_dir, "file.txt")));
    QCOMPARE(fs::MakeDir(fs::Join(m_dir, "folder")), 0);
    QTRY_COMPARE(RowNames(list), QStringList{"folder"});
    QTest::qWait(50);
    QCOMPARE(RowNames(list), QStringList{"folder"});
}

void TestLiveList::noRefreshDropsEverythingUntilRefresh() {
    Options().noRefresh = 1;
    QVERIFY(Touch(fs::Join(m_dir, "old")));
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    QVERIFY(Touch(fs::Join(m_dir, "new")));
    QCOMPARE(fs::Unlink(fs::Join(m_dir, "old")), 0);
    CFileOpThread::Announce(m_dir);
    QTRY_COMPARE(CSHChangeNotify::Instance().Pending(), 0);
    QTest::qWait(100);
    QTRY_COMPARE(CSHChangeNotify::Instance().Pending(), 0);
    QCOMPARE(RowNames(list), QStringList{"old"});
    QVERIFY(list.Refresh());
    QCOMPARE(RowNames(list), QStringList{"new"});
}

void TestLiveList::refreshSortPlacesNewRows() {
    for (const char* name : {"b", "d"})
        QVERIFY(Touch(fs::Join(m_dir, name)));
    for (int sortAgain : {0, 1}) {
        Options().refreshSort = sortAgain;
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
        const QString name = sortAgain ? "a" : "c";
        QVERIFY(Touch(fs::Join(m_dir, name)));
        QTRY_VERIFY(RowOf(list, name) >= 0);
        QCOMPARE(RowNames(list),
                 sortAgain ? QStringList({"a", "b", "c", "d"}) : QStringList({"b", "d", "c"}));
    }
}

void TestLiveList::overflowReadsTheFolderAgain() {
    for (const char* name : {"stays", "goes", "grows"})
        QVERIFY(Touch(fs::Join(m_dir, name)));
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    // Changes whose events are lost: the list does not hear of them...
    Options().noRefresh = 1;
    QVERIFY(Touch(fs::Join(m_dir, "came")));
    QCOMPARE(fs::Unlink(fs::Join(m_dir, "goes")), 0);
    {
        const int fd = fs::Open(fs::Join(m_dir, "grows"), O_WRONLY);
        QCOMPARE(::write(fd, "123", 3), ssize_t(3));
        ::close(fd);
    }
    QTest::qWait(50);
    QTRY_COMPARE(CSHChangeNotify::Instance().Pending(), 0);
    Options().noRefresh = 0;
    QCOMPARE(Sorted(RowNames(list)), (QStringList{"goes", "grows", "stays"}));
    // ...until the kernel says that its queue overflowed.
    inotify_event overflow{};
    overflow.wd = -1;
    overflow.mask = IN_Q_OVERFLOW;
    CSHChangeNotify::Instance().InjectRaw(
        QByteArray(reinterpret_cast<const char*>(&overflow), sizeof overflow));
    QTRY_COMPARE(Sorted(RowNames(list)), (QStringList{"came", "grows", "stays"}));
    QCOMPARE(list.GetItem(RowOf(list, "grows"))->item.st.size, std::uint64_t(3));
}

void TestLiveList::trashFollowsItemsDeletedElsewhere() {
    QVERIFY(Touch(fs::Join(m_dir, "first.txt")));
    QVERIFY(Touch(fs::Join(m_dir, "second.txt")));
    QCOMPARE(trash::MoveToTrash(fs::Join(m_dir, "first.txt")), trash::Result::Ok);
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::Virtual(ns::Root::Trash)));
    const int before = list.Model()->Count();
    // Deleted to the trash without a word to the hub, as another program does.
    QCOMPARE(trash::MoveToTrash(fs::Join(m_dir, "second.txt")), trash::Result::Ok);
    QTRY_COMPARE(list.Model()->Count(), before + 1);
}

void TestLiveList::stormOfAnotherProcessEndsEqualToTheFolder() {
    QVERIFY(Touch(fs::Join(m_dir, "keep")));
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    auto run = [&](const QString& script) {
        QProcess p;
        p.setWorkingDirectory(m_dir);
        p.start("/bin/sh", {"-c", script});
        return p.waitForFinished(120000) && p.exitCode() == 0;
    };
    QVERIFY(run("seq -f 'f%05g' 1 20000 | xargs touch"));
    QTRY_COMPARE_WITH_TIMEOUT(list.Model()->Count(), 20001, 60000);
    QCOMPARE(Sorted(RowNames(list)), DiskNames(m_dir));
    QVERIFY(run("seq -f 'f%05g' 1 20000 | xargs rm -f"));
    QTRY_COMPARE_WITH_TIMEOUT(list.Model()->Count(), 1, 60000);
    QTest::qWait(100);
    QTRY_COMPARE(CSHChangeNotify::Instance().Pending(), 0);
    QCOMPARE(RowNames(list), QStringList{"keep"});
}

QTEST_GUILESS_MAIN(TestLiveList)
#include "tst_live_list.moc"
