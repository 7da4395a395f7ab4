// A folder read on a worker, as the window reads it: a huge folder shows its first rows at once
// and the rest in batches, sorted as they come, with the selection kept and no row twice; a
// folder that does not answer (a fake whose listing blocks, as on a hung mount) leaves the event
// loop running, and navigating elsewhere or Esc ends the wait.
#include "filelist/CExplorerCtrl.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "settings/COption.h"
#include "util/TestFiles.h"
#include "util/TestReset.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

// A folder whose listing blocks until it is released, as readdir does on a mount that no longer
// answers; then it hands out a few items.
class BlockingFolder : public ns::NsFolder {
public:
    struct Gate {
        std::mutex lock;
        std::condition_variable open;
        bool released = false;
        bool entered = false;
        void Release() {
            std::lock_guard<std::mutex> l(lock);
            released = true;
            open.notify_all();
        }
    };
    BlockingFolder(ns::ItemIdList id, std::shared_ptr<Gate> gate)
        : m_id(std::move(id)), m_gate(std::move(gate)) {}
    ns::ItemIdList Id() const override { return m_id; }
    std::uint32_t Attributes() const override { return ns::attr::Folder | ns::attr::FileSystem; }
    QString FsPath() const override { return m_id.path(); }
    QString DisplayName() const override { return fs::FileName(m_id.path()); }
    int Enumerate(unsigned, const Sink& sink) const override {
        std::unique_lock<std::mutex> l(m_gate->lock);
        m_gate->entered = true;
        m_gate->open.wait(l, [&] { return m_gate->released; });
        l.unlock();
        for (int i = 0; i < 3; ++i) {
            ns::NsItem item;
            item.name = QStringLiteral("late %1").arg(i);
            if (!sink(std::move(item)))
                break;
        }
        return 0;
    }

private:
    ns::ItemIdList m_id;
    std::shared_ptr<Gate> m_gate;
};

// Makes the folder hung of list one whose listing blocks until its gate is released.
std::shared_ptr<BlockingFolder::Gate> BindHung(CExplorerCtrl& list, const QString& hung) {
    auto gate = std::make_shared<BlockingFolder::Gate>();
    list.SetBinder([gate, hung](const ns::ItemIdList& id) -> ns::NsFolderPtr {
        if (id.IsFs() && id.path() == hung)
            return std::make_shared<BlockingFolder>(id, gate);
        return ns::Bind(id);
    });
    return gate;
}

QStringList Names(const CExplorerCtrl& list) {
    QStringList out;
    for (int r = 0; r < list.Model()->Count(); ++r)
        if (const FileItem* it = list.GetItem(r))
            out.append(it->SortName());
    return out;
}

} // namespace

class TestFolderReading : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void hugeFolderComesInBatches();
    void ownRowsWhileReadingAreNotDoubled();
    void blockedFolderLeavesLoopRunning();
    void navigatingAwayEndsTheWait();
    void stopKeepsTheFolderShown();
    void goUpInHugeParentFindsFolderLeft();
    void rowsOfLaterBatchesGetTheirTypes();

private:
    QTemporaryDir m_tmp;
    QString m_huge;  // 20,000 files and one folder
    QString m_small; // two files
};

void TestFolderReading::initTestCase() {
    QVERIFY(m_tmp.isValid());
    m_huge = m_tmp.path() + "/huge";
    m_small = m_tmp.path() + "/small";
    QCOMPARE(fs::MakeDir(m_huge), 0);
    QCOMPARE(fs::MakeDir(m_small), 0);
    for (int i = 0; i < 20000; ++i) {
        const QByteArray p =
            PathCodec::Encode(m_huge + QStringLiteral("/파일 %1.txt").arg(i, 5, 10, QChar('0')));
        const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    QCOMPARE(fs::MakeDir(m_huge + "/폴더"), 0);
    QCOMPARE(fs::CreateFileExclusive(m_small + "/a.txt"), 0);
    QCOMPARE(fs::CreateFileExclusive(m_small + "/b.txt"), 0);
}

void TestFolderReading::init() {
    testutil::ResetOptions();
    COption::Current().Setting().parentFolder = 0;
    COption::Current().Setting().showDriveItem = 0;
    COption::Current().Setting().showDrive = 0;
    // The window's own wait: a moment for the first rows, never for the whole folder.
    CExplorerCtrl::SetListingWait({std::chrono::milliseconds(2000), false});
}

void TestFolderReading::cleanup() {
    CExplorerCtrl::SetListingWait({std::chrono::milliseconds(0), true});
}

void TestFolderReading::hugeFolderComesInBatches() {
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_huge)));
    QCOMPARE(list.GetCurrentPath(), m_huge);
    const int first = list.Model()->Count();
    QVERIFY2(first >= 1 && first <= 20001, qPrintable(QString::number(first)));
    // A row chosen among the first ones keeps its selection while the rest arrives.
    const QString chosen = list.ParsingPathOf(0);
    list.SelectRow(0);
    if (first < 20001)
        QVERIFY(list.IsReading());
    QTRY_VERIFY_WITH_TIMEOUT(!list.IsReading(), 30000);
    const QStringList names = Names(list);
    QCOMPARE(names.size(), 20001);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 20001);
    // Sorted as a whole: the folder first, then the files by name.
    QCOMPARE(names.first(), QStringLiteral("폴더"));
    QCOMPARE(names.at(1), QStringLiteral("파일 00000.txt"));
    QCOMPARE(names.last(), QStringLiteral("파일 19999.txt"));
    QCOMPARE(list.GetSelectedPaths(), QStringList{chosen});
    list.Commands()->SelectNone();
    list.Status()->UpdateStatus();
    QVERIFY(list.Status()->StatusText().startsWith(QStringLiteral("20001 개체")));
    QVERIFY(!list.Status()->StatusText().contains(QStringLiteral("읽는 중")));
}

void TestFolderReading::ownRowsWhileReadingAreNotDoubled() {
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_huge)));
    const QString made = list.Commands()->NewFolder(); // possibly before the reader has passed its name
    QVERIFY(!made.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!list.IsReading(), 30000);
    const QStringList names = Names(list);
    QCOMPARE(names.count(fs::FileName(made)), 1);
    QCOMPARE(names.size(), 20002);
    QCOMPARE(fs::RemoveDir(made), 0);
}

void TestFolderReading::blockedFolderLeavesLoopRunning() {
    CExplorerCtrl::SetListingWait({std::chrono::milliseconds(50), false});
    const QString hung = m_tmp.path() + "/hung";
    CExplorerCtrl list;
    const auto gate = BindHung(list, hung);
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_small)));
    QCOMPARE(list.Model()->Count(), 2);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(hung)));
    QVERIFY2(clock.elapsed() < 5000, "Navigate waited for a folder that does not answer");
    QVERIFY(list.IsReading());
    // The list stays where it was and says what it is reading.
    QCOMPARE(list.GetCurrentPath(), m_small);
    QVERIFY(list.Status()->StatusText().contains(QStringLiteral("읽는 중")));
    // The event loop goes on: timers fire.
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    QTRY_VERIFY(ticks >= 5);
    QVERIFY(list.IsReading());

    // Once it answers, it is shown.
    gate->Release();
    QTRY_VERIFY(!list.IsReading());
    QCOMPARE(list.GetCurrentPath(), hung);
    QCOMPARE(list.Model()->Count(), 3);
}

void TestFolderReading::navigatingAwayEndsTheWait() {
    CExplorerCtrl::SetListingWait({std::chrono::milliseconds(50), false});
    const QString hung = m_tmp.path() + "/hung";
    CExplorerCtrl list;
    const auto gate = BindHung(list, hung);
    QSignalSpy navigated(&list, &CExplorerCtrl::navigated);
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(hung)));
    QVERIFY(list.IsReading());
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_small)));
    QVERIFY(!list.IsReading());
    QCOMPARE(list.GetCurrentPath(), m_small);
    QCOMPARE(navigated.count(), 1);
    // The abandoned read ends later; nothing of it reaches the list.
    gate->Release();
    QTest::qWait(100);
    QCOMPARE(list.GetCurrentPath(), m_small);
    QCOMPARE(list.Model()->Count(), 2);
    QCOMPARE(navigated.count(), 1);
}

void TestFolderReading::stopKeepsTheFolderShown() {
    CExplorerCtrl::SetListingWait({std::chrono::milliseconds(50), false});
    const QString hung = m_tmp.path() + "/hung";
    CExplorerCtrl list;
    const auto gate = BindHung(list, hung);
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_small)));
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(hung)));
    QVERIFY(list.IsReading());
    list.StopReading(); // Esc
    QVERIFY(!list.IsReading());
    QCOMPARE(list.GetCurrentPath(), m_small);
    QVERIFY(!list.Status()->StatusText().contains(QStringLiteral("읽는 중")));
    gate->Release();
    QTest::qWait(100);
    QCOMPARE(list.GetCurrentPath(), m_small);
}

void TestFolderReading::goUpInHugeParentFindsFolderLeft() {
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_huge + "/폴더")));
    QTRY_VERIFY(!list.IsReading());
    QVERIFY(list.GoUp());
    QTRY_VERIFY_WITH_TIMEOUT(!list.IsReading(), 30000);
    const QModelIndex current = list.SelectionModel()->currentIndex();
    QVERIFY(current.isValid());
    QCOMPARE(list.ParsingPathOf(current.row()), m_huge + "/폴더");
}

// Files whose type only their content tells (no extension) are judged by the icon worker also
// when they come in a later batch and the sort moves them away from where they were put.
void TestFolderReading::rowsOfLaterBatchesGetTheirTypes() {
    const QString dir = m_tmp.path() + "/scripts";
    QCOMPARE(fs::MakeDir(dir), 0);
    for (int i = 0; i < 8000; ++i)
        QVERIFY(testutil::Write(dir + QStringLiteral("/파일 %1.txt").arg(i, 5, 10, QChar('0'))));
    for (int i = 0; i < 40; ++i)
        QVERIFY(
            testutil::Write(dir + QStringLiteral("/run %1").arg(i, 2, 10, QChar('0')), "#!/bin/sh\necho\n"));
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(dir)));
    QTRY_VERIFY_WITH_TIMEOUT(!list.IsReading(), 30000);
    QCOMPARE(list.Model()->Count(), 8040);
    auto judged = [&] {
        int n = 0;
        for (int r = 0; r < list.Model()->Count(); ++r)
            if (const FileItem* it = list.GetItem(r);
                it && it->SortName().startsWith(u'r') && list.Model()->TypeOf(r) &&
                list.Model()->TypeOf(r)->mimeName == QLatin1String("application/x-shellscript"))
                ++n;
        return n;
    };
    QTRY_COMPARE_WITH_TIMEOUT(judged(), 40, 30000);
}

QTEST_GUILESS_MAIN(TestFolderReading)
#include "tst_folder_reading.moc"
