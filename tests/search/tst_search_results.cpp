// The search results without a window: the order of the rows (a table), the model under
// QAbstractItemModelTester, file data read once and again on a change, rows following outside
// deletes and renames on real inotify, a stopped search keeping what it found, and the pane's
// fields mapped onto the engine's criteria (a table).
#include "platform/CSHChangeNotify.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "search/CSearchResultModel.h"
#include "search/CSearchWorker.h"
#include "search/SearchLocations.h"
#include "search/WildcardMatch.h"

#include "util/TestFiles.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <set>

namespace {

// A row built by hand for the comparison tests. The defaults (size 0, file, time 0) tie with each
// other, so a table line spells out only the values that decide its case.
SearchResultItem Item(const QString& folder, const QString& name, std::uint64_t size = 0,
                      bool isFolder = false, std::int64_t mtime = 0) {
    SearchResultItem r;
    r.folder = folder;
    r.name = name;
    r.size = size;
    r.isFolder = isFolder;
    r.modified = FileTime{mtime, 0};
    return r;
}

// The engine-side counterpart of Item: the folder flag travels as the kind in the stat data. A hit
// built this way already carries its size and time, so made-up paths work without touching the
// disk.
SearchHit Hit(const QString& folder, const QString& name, std::uint64_t size = 0, bool isFolder = false,
              std::int64_t mtime = 0) {
    SearchHit h;
    h.folder = folder;
    h.name = name;
    h.st.kind = isFolder ? fs::Kind::Dir : fs::Kind::File;
    h.st.size = size;
    h.st.mtime = FileTime{mtime, 0};
    return h;
}

// The names in the current row order, so a test can compare a whole sort in one step.
QStringList Names(const CSearchResultModel& model) {
    QStringList out;
    for (const SearchResultItem& r : model.Rows())
        out << r.name;
    return out;
}

// The hits of a real search of folder, as the pane asks for them (file data left to the list).
std::vector<SearchHit> Search(const QString& folder, const QString& patterns = QStringLiteral("*")) {
    // With statHits off the hits come without sizes or dates, which is why rows made from them
    // count as unread. The batches are joined in the order they arrive.
    SearchCriteria c;
    c.namePatterns = patterns;
    c.locations = {folder};
    c.statHits = false;
    std::vector<SearchHit> hits;
    CFileSearch(c).Run({}, [&](std::vector<SearchHit>&& batch) {
        for (SearchHit& h : batch)
            hits.push_back(std::move(h));
    });
    return hits;
}

// A comparison result matters only by its sign, so it is reduced before the check: 5 gives 1 - 0 =
// 1, -3 gives 0 - 1 = -1, and 0 stays 0.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

// Lets the test table hold SearchResultItem as a column type and QFETCH take it out again. It has
// to stand at global scope, outside the anonymous namespace above.
Q_DECLARE_METATYPE(SearchResultItem)

class TestSearchResults : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    // Qt Test runs this after every test function and every table line. The hub is one shared
    // instance, so stopping it keeps the watches of one test from reaching the next.
    void cleanup() { CSHChangeNotify::Instance().Stop(); }

    // ---- order ---------------------------------------------------------------------------
    void compare_data() {
        // Each line holds two rows, the column and the sign expected in ascending order. compare()
        // also checks the swapped pair, so no line is needed for the mirror case.
        QTest::addColumn<SearchResultItem>("a");
        QTest::addColumn<SearchResultItem>("b");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("expected"); // sign, ascending
        using namespace resultcol;
        // The kind outranks the name: "zeta" would follow "alpha", but it is a folder.
        QTest::newRow("name: folder before file")
            << Item("/a", "zeta", 0, true) << Item("/a", "alpha") << Name << -1;
        QTest::newRow("name: names decide first") << Item("/z", "a") << Item("/a", "b") << Name << -1;
        // The two names tie once case is ignored, so the location decides, and "/b" follows "/a".
        QTest::newRow("name: case ignored, location decides")
            << Item("/b", "Read.me") << Item("/a", "read.me") << Name << 1;
        // A full tie gives 0 although the spelling differs. Such rows have no order of their own.
        QTest::newRow("name: same name and location") << Item("/a", "x") << Item("/a", "X") << Name << 0;
        QTest::newRow("location: location decides first")
            << Item("/a", "z") << Item("/b", "a") << Location << -1;
        // "/A" and "/a" count as the same location here, so the names decide, and "y" follows "x".
        QTest::newRow("location: case ignored") << Item("/A", "y") << Item("/a", "x") << Location << 1;
        QTest::newRow("location: same folder, folder first")
            << Item("/a", "z", 0, true) << Item("/a", "a") << Location << -1;
        QTest::newRow("location: same folder, names") << Item("/a", "b") << Item("/a", "A") << Location << 1;
        QTest::newRow("location: root before its subfolder")
            << Item("/", "x") << Item("/a", "x") << Location << -1;
        // Ascending by size means the largest first: 10 against 5 gives -1. The other columns run
        // from low to high.
        QTest::newRow("size: larger first") << Item("/a", "x", 10) << Item("/a", "y", 5) << Size << -1;
        QTest::newRow("size: folder before a bigger file")
            << Item("/a", "d", 0, true) << Item("/a", "f", 1000) << Size << -1;
        QTest::newRow("size: past 4 GB")
            << Item("/a", "x", 5ull << 32) << Item("/a", "y", 1ull << 32) << Size << -1;
        QTest::newRow("size: equal, name") << Item("/a", "b", 5) << Item("/a", "a", 5) << Size << 1;
        // The tie-breaks for size run in the order name, then location: 5 equals 5, "a" equals "A"
        // without case, and "/b" follows "/a".
        QTest::newRow("size: equal, same name, location")
            << Item("/b", "a", 5) << Item("/a", "A", 5) << Size << 1;
        QTest::newRow("type: no extension first")
            << Item("/a", "README") << Item("/a", "a.txt") << Type << -1;
        // Neither name nor location breaks this tie, unlike two files that share an extension. The
        // sort must therefore keep the order such files had, which sortByClicks checks.
        QTest::newRow("type: two without extension equal") << Item("/a", "b") << Item("/b", "a") << Type << 0;
        QTest::newRow("type: by extension") << Item("/a", "z.doc") << Item("/a", "a.txt") << Type << -1;
        QTest::newRow("type: extension case ignored, then name")
            << Item("/a", "b.TXT") << Item("/a", "a.txt") << Type << 1;
        QTest::newRow("type: the last dot counts")
            << Item("/a", "a.tar.gz") << Item("/a", "b.txt") << Type << -1;
        // ".bashrc" counts as having the extension "bashrc", so it sorts after "a", which has
        // none.
        QTest::newRow("type: a leading dot starts an extension")
            << Item("/a", ".bashrc") << Item("/a", "a") << Type << 1;
        // Folders have no extension to compare, yet they do not tie as files without one do: their
        // names decide.
        QTest::newRow("type: folders by name")
            << Item("/a", "b", 0, true) << Item("/a", "a", 0, true) << Type << 1;
        QTest::newRow("type: folder before file")
            << Item("/a", "z", 0, true) << Item("/a", "a") << Type << -1;
        QTest::newRow("modified: older first")
            << Item("/a", "x", 0, false, 1) << Item("/a", "y", 0, false, 2) << Modified << -1;
        QTest::newRow("modified: equal, name")
            << Item("/a", "y", 0, false, 7) << Item("/a", "x", 0, false, 7) << Modified << 1;
        // The folder has the later time (9 against 1) and still comes first, because the kind is
        // compared before the time.
        QTest::newRow("modified: folder first")
            << Item("/a", "d", 0, true, 9) << Item("/a", "f", 0, false, 1) << Modified << -1;
    }
    void compare() {
        QFETCH(SearchResultItem, a);
        QFETCH(SearchResultItem, b);
        QFETCH(int, column);
        QFETCH(int, expected);
        QCOMPARE(Sign(CompareResults(a, b, column)), expected);
        // Swapping the arguments must flip the sign, and a tie must stay 0. A comparison that
        // breaks this rule gives a sort no consistent order.
        QCOMPARE(Sign(CompareResults(b, a, column)), -expected);
    }

    // The header clicks: the first click on "크기" puts the folders first and then the largest
    // file, the second the smallest file first and the folders last. By type, files without an
    // extension come first, in the order they had.
    void sortByClicks() {
        // The folder "/t" is made up, so following changes is off and no watch is asked for.
        CSearchResultModel model;
        model.SetFollowChanges(false);
        model.AddHits({Hit("/t", "f1", 10), Hit("/t", "D1", 0, true), Hit("/t", "f2", 30),
                       Hit("/t", "f3", 20), Hit("/t", "D2", 0, true)});
        // The first click sorts ascending: the folders by name, then 30, 20, 10.
        model.SortByClick(resultcol::Size);
        QCOMPARE(Names(model), (QStringList{"D1", "D2", "f2", "f3", "f1"}));
        QVERIFY(model.SortAscending());
        // A second click on the same column flips the direction, and the whole list turns round,
        // the folders among themselves too: D2 now stands before D1.
        model.SortByClick(resultcol::Size);
        QCOMPARE(Names(model), (QStringList{"f1", "f3", "f2", "D2", "D1"}));
        QVERIFY(!model.SortAscending());

        CSearchResultModel types;
        types.SetFollowChanges(false);
        types.AddHits(
            {Hit("/t", "b"), Hit("/t", "x.txt"), Hit("/t", "a"), Hit("/t", "a.doc"), Hit("/t", "c")});
        // b, a and c compare equal, so they must keep the order in which they were added. An
        // unstable sort would be free to mix them.
        types.Sort(resultcol::Type, true);
        QCOMPARE(Names(types), (QStringList{"b", "a", "c", "a.doc", "x.txt"}));
        // A new search starts unsorted.
        types.ResetSort();
        // -1 means that no column is sorted.
        QCOMPARE(types.SortColumn(), -1);
    }

    // A hit in "/" shows "/" as its location and "/name" as its path.
    void hitInTheRoot() {
        CSearchResultModel model;
        model.SetFollowChanges(false);
        // The root is the one folder whose path already ends in a slash. Joining it with a name
        // must not double the slash, or the path lookup below would miss the row.
        model.AddHits({Hit("/", "vmlinuz", 2048), Hit("/usr", "bin", 0, true)});
        QCOMPARE(model.CellText(0, resultcol::Location), QStringLiteral("/"));
        QCOMPARE(model.PathOf(0), QStringLiteral("/vmlinuz"));
        // 2048 / 1024 = 2.
        QCOMPARE(model.CellText(0, resultcol::Size), QStringLiteral("2 KB"));
        QCOMPARE(model.PathOf(1), QStringLiteral("/usr/bin"));
        QCOMPARE(model.CellText(1, resultcol::Size), QString()); // folders show no size
        QCOMPARE(model.RowOfPath("/vmlinuz"), 0);
    }

    void modelTester() {
        CSearchResultModel model;
        model.SetFollowChanges(false);
        // The tester is attached while the model is still empty, so it sees every insert, sort,
        // removal and reset that follows. What it finds is reported as a failure of this test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Four batches of 300 give 1200 rows. The names are unique through batch and i, while
        // folders, extensions and sizes repeat, so the sorts meet many ties. Every eleventh hit is
        // a folder.
        for (int batch = 0; batch < 4; ++batch) {
            std::vector<SearchHit> hits;
            for (int i = 0; i < 300; ++i)
                hits.push_back(Hit(QStringLiteral("/d%1").arg(i % 7),
                                   QStringLiteral("n%1-%2.x%3").arg(batch).arg(i).arg(i % 3),
                                   std::uint64_t(i * 37 % 1000), i % 11 == 0, i));
            model.AddHits(std::move(hits));
        }
        QCOMPARE(model.Count(), 1200);
        // Row 17 is remembered both by a persistent index, which the model has to update when it
        // sorts, and by name, which shows whether it did.
        const QPersistentModelIndex kept = model.index(17, 0);
        const QString keptName = model.Row(17).name;
        // Two clicks on each column run every sort in both directions under the tester.
        for (int column = 0; column < resultcol::Count; ++column) {
            model.SortByClick(column);
            model.SortByClick(column);
        }
        QCOMPARE(model.Row(kept.row()).name, keptName); // persistent indexes follow the sort
        // The list is unsorted, names 6 twice and includes the first and the last row. The seven
        // entries stand for six rows: 1200 - 6 = 1194.
        model.RemoveRowsAt({5, 6, 7, 100, 1199, 0, 6});
        QCOMPARE(model.Count(), 1194);
        model.SetRowName(3, QStringLiteral("renamed"));
        QCOMPARE(model.data(model.index(3, 0), Qt::EditRole).toString(), QStringLiteral("renamed"));
        model.Clear();
        QCOMPARE(model.Count(), 0);
    }

    // Sizes and dates are read once per row and read again on a change event, never on drawing:
    // the walk's data stays until the hub says the file changed. A row the walk did not read is
    // read once it is shown.
    void fileDataReadOnceAndOnChange() {
        const QString dir = fs::Join(m_tmp.path(), "once");
        QVERIFY(testutil::Write(fs::Join(dir, "grow.txt"), QByteArray(100, 'x')));
        CSearchResultModel model;
        model.SetFollowChanges(false);
        model.AddHits(Search(dir));
        QCOMPARE(model.Count(), 1);
        QCOMPARE(model.UnreadCount(), 1);
        QCOMPARE(model.CellText(0, resultcol::Size), QString()); // not read yet
        // Asking for the cell through data() is what starts the read; CellText in the line above
        // left the row unread. The result comes later, so the next check has to retry.
        model.data(model.index(0, resultcol::Size));             // a view shows it
        // The text rounds down but shows at least 1 KB: 100 bytes give "1 KB", and 9000 bytes give
        // "8 KB" further down (9000 / 1024 = 8.79).
        QTRY_COMPARE(model.CellText(0, resultcol::Size), QStringLiteral("1 KB"));
        QCOMPARE(model.UnreadCount(), 0);

        // The file grows on disk, but no event has been delivered, so repeated drawing must go on
        // showing the old size.
        QVERIFY(testutil::Write(fs::Join(dir, "grow.txt"), QByteArray(9000, 'x')));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(model.data(model.index(0, resultcol::Size)).toString(), QStringLiteral("1 KB"));
        // With following switched off, the event is handed to the model directly. The new size is
        // there as soon as the call returns, so no retry is needed.
        model.OnChanges({{change::Kind::ItemUpdated, fs::Join(dir, "grow.txt"), {}, false}});
        QCOMPARE(model.CellText(0, resultcol::Size), QStringLiteral("8 KB"));
        // The same event twice is the same as once.
        model.OnChanges({{change::Kind::ItemUpdated, fs::Join(dir, "grow.txt"), {}, false}});
        QCOMPARE(model.Count(), 1);

        // Sorting by size reads what is still unread first.
        QVERIFY(testutil::Write(fs::Join(dir, "big.bin"), QByteArray(50000, 'b')));
        CSearchResultModel fresh;
        fresh.SetFollowChanges(false);
        // With background work off, nothing but the sort itself can read these two rows, so the
        // zero unread count below shows that Sort did it before comparing.
        fresh.SetBackgroundWork(false);
        fresh.AddHits(Search(dir));
        QCOMPARE(fresh.UnreadCount(), 2);
        fresh.Sort(resultcol::Size, true);
        QCOMPARE(Names(fresh), (QStringList{"big.bin", "grow.txt"}));
        QCOMPARE(fresh.UnreadCount(), 0);
    }

    // Deleted, renamed and changed by another program: the rows follow through the change hub.
    // Names are bytes: one not UTF-8, one with a backslash, one with a line feed.
    void rowsFollowOutsideChanges() {
        const QString dir = fs::Join(m_tmp.path(), "live");
        // The byte E9 on its own is not valid UTF-8. The decoded name has to lead back to the same
        // bytes, or the file could neither be written nor deleted under it.
        const QString latin = PathCodec::Decode(QByteArray("caf\xE9.txt"));
        const QStringList names = {"keep.txt", "gone.txt",        "old.txt",
                                   latin,      "back\\slash.txt", "line\nfeed.txt"};
        for (const QString& n : names)
            QVERIFY(testutil::Write(fs::Join(dir, n), "data"));
        QVERIFY(testutil::Write(fs::Join(dir, "sub/inner.txt"), "data"));
        CSearchResultModel model;
        // Holds back the watches while hits are still being added. Switching it on again further
        // down stands for the end of the search.
        model.SetBackgroundWork(false);
        model.AddHits(Search(dir, "*.txt"));
        // The six names plus sub/inner.txt make seven rows.
        QCOMPARE(model.Count(), names.size() + 1);
        QCOMPARE(model.WatchedFolderCount(), 0); // watches wait for the end of the search
        model.SetBackgroundWork(true);
        // Watches are counted per folder, not per row: seven rows lie in two folders, dir and sub.
        QTRY_COMPARE(model.WatchedFolderCount(), 2);
        QVERIFY(CSHChangeNotify::Instance().IsWatched(dir));

        // The deletes go straight to the file system, behind the model's back. The news comes back
        // through inotify some time later, so the checks on the rows retry until it has arrived.
        QCOMPARE(fs::Unlink(fs::Join(dir, "gone.txt")), 0);
        QCOMPARE(fs::Unlink(fs::Join(dir, latin)), 0);
        QCOMPARE(fs::Unlink(fs::Join(dir, "line\nfeed.txt")), 0);
        QTRY_COMPARE(model.RowOfPath(fs::Join(dir, "gone.txt")), -1);
        QTRY_COMPARE(model.RowOfPath(fs::Join(dir, latin)), -1);
        QTRY_COMPARE(model.RowOfPath(fs::Join(dir, "line\nfeed.txt")), -1);

        QCOMPARE(fs::RenameNoReplace(fs::Join(dir, "old.txt"), fs::Join(dir, "new.txt")), 0);
        QTRY_VERIFY(model.RowOfPath(fs::Join(dir, "new.txt")) >= 0);
        // No retry here: once the new path is found, the old one must already be gone, because the
        // same row took the new name.
        QCOMPARE(model.RowOfPath(fs::Join(dir, "old.txt")), -1);

        const int keep = model.RowOfPath(fs::Join(dir, "back\\slash.txt"));
        QVERIFY(keep >= 0);
        // Loads the current size (4 bytes) first, so the size expected below can only come from a
        // second read caused by the change.
        model.ReadAll();
        QVERIFY(testutil::Write(fs::Join(dir, "back\\slash.txt"), QByteArray(5000, 'z')));
        // The row is looked up by path on each try, since a row number can shift when other rows
        // go. 5000 / 1024 = 4.88, shown as "4 KB".
        QTRY_COMPARE(model.CellText(model.RowOfPath(fs::Join(dir, "back\\slash.txt")), resultcol::Size),
                     QStringLiteral("4 KB"));

        // A folder removed takes its hits along.
        QCOMPARE(fs::Unlink(fs::Join(dir, "sub/inner.txt")), 0);
        QCOMPARE(fs::RemoveDir(fs::Join(dir, "sub")), 0);
        QTRY_COMPARE(model.RowOfPath(fs::Join(dir, "sub/inner.txt")), -1);
        // Seven rows less three deleted files and inner.txt leave three: keep.txt, new.txt and
        // back\slash.txt. The rename changed a row without adding one.
        QCOMPARE(Names(model).size(), 3);

        // Clearing gives every watch back.
        model.Clear();
        QVERIFY(!CSHChangeNotify::Instance().IsWatched(dir));
    }

    // "새로 고침" drops the rows of items gone, whether or not their folder was watched.
    void refreshDropsVanishedRows() {
        const QString dir = fs::Join(m_tmp.path(), "refresh");
        QVERIFY(testutil::Write(fs::Join(dir, "a"), "a"));
        QVERIFY(testutil::Write(fs::Join(dir, "b"), "b"));
        CSearchResultModel model;
        // With following off the model hears nothing of the delete, so Refresh has to find the
        // missing file by itself. It returns the number of rows it dropped.
        model.SetFollowChanges(false);
        model.AddHits(Search(dir));
        QCOMPARE(fs::Unlink(fs::Join(dir, "a")), 0);
        QCOMPARE(model.Refresh(), 1);
        QCOMPARE(Names(model), QStringList{"b"});
    }

    // A search stopped part-way keeps and shows what it found so far, then says it was stopped.
    void stopKeepsTheHitsSoFar() {
        const QString dir = fs::Join(m_tmp.path(), "stop");
        // 20 folders of 100 files give 2000 possible hits.
        for (int d = 0; d < 20; ++d)
            for (int f = 0; f < 100; ++f)
                QVERIFY(testutil::Write(fs::Join(dir, QStringLiteral("d%1/f%2").arg(d).arg(f)), {}));
        // The model is declared before the worker and so is destroyed after it. The sink holds a
        // reference to the model and needs it alive as long as the worker may deliver.
        CSearchResultModel model;
        CSearchWorker worker;
        worker.SetHitSink([&](std::vector<SearchHit>&& hits) { model.AddHits(std::move(hits)); });
        // Atomic because the hook runs on the worker's thread. Only the first batch triggers the
        // stop.
        std::atomic<int> batches{0};
        worker.SetBatchHookForTesting([&] {
            if (++batches == 1)
                worker.Stop(); // from the worker's thread, right after its first batch
        });
        // The spy has to be connected before Start, or the signal of a fast search could be
        // missed.
        QSignalSpy finished(&worker, &CSearchWorker::finished);
        SearchCriteria c;
        c.namePatterns = QStringLiteral("f*");
        c.locations = {dir};
        c.statHits = false;
        QVERIFY(worker.Start(c));
        QVERIFY(!worker.Start(c)); // one at a time
        QVERIFY(finished.wait(10000));
        // Of the signal's arguments, the first is the number of hits and the third tells whether
        // the search was stopped.
        QCOMPARE(finished.first().at(2).toBool(), true);
        const qint64 found = finished.first().at(0).toLongLong();
        // When finished arrives, every hit it counts must already be in the model, so nothing is
        // lost between the last batch and the signal.
        QCOMPARE(qint64(model.Count()), found);
        // Fewer than 2000 shows that the stop really cut the search short.
        QVERIFY2(found >= 256 && found < 2000, qPrintable(QString::number(found)));
        // A set drops duplicates, so an equal size means that no path was delivered twice.
        std::set<QString> distinct;
        for (int i = 0; i < model.Count(); ++i) {
            QVERIFY(fs::Exists(model.PathOf(i)));
            distinct.insert(model.PathOf(i));
        }
        QCOMPARE(int(distinct.size()), model.Count());
        QVERIFY(!worker.IsRunning());

        // The next search runs in full.
        model.Clear();
        worker.SetBatchHookForTesting({});
        // Empties the spy so that first() below reads the signal of the second search and not the
        // old one.
        finished.clear();
        // The same worker is used again: the earlier stop must not carry over, so all 2000 files
        // are found and the stopped flag is false.
        QVERIFY(worker.Start(c));
        QVERIFY(finished.wait(10000));
        QCOMPARE(model.Count(), 2000);
        QCOMPARE(finished.first().at(2).toBool(), false);
    }

    // ---- the pane's fields and the engine ------------------------------------------------
    void locationEntries() {
        // Two volumes keep the default type and count as local hard drives; the third is
        // removable. The order of the entries is fixed: desktop, documents, computer, local
        // drives, one line per volume, browse.
        std::vector<vol::Volume> volumes(3);
        volumes[0].mountPoint = "/";
        volumes[1].mountPoint = "/home";
        volumes[2].mountPoint = "/media/usb";
        volumes[2].type = vol::Removable;
        const auto entries = searchloc::InitialEntries(volumes, "/desk", "/docs");
        QStringList texts;
        for (const auto& e : entries)
            texts << e.text;
        QCOMPARE(texts[0], QStringLiteral("바탕 화면"));
        QCOMPARE(texts[1], QStringLiteral("내 문서"));
        QCOMPARE(texts[2], QStringLiteral("내 컴퓨터"));
        // The local drives entry leaves out the removable volume and lists its mount points in its
        // text. The computer entry at index 2 covers all three.
        QCOMPARE(texts[searchloc::kLocalDrivesIndex], QStringLiteral("로컬 하드 드라이브 (/;/home)"));
        QCOMPARE(entries[searchloc::kLocalDrivesIndex].mounts, (QStringList{"/", "/home"}));
        QCOMPARE(entries[2].mounts, (QStringList{"/", "/home", "/media/usb"}));
        // Four fixed entries, three volumes and the browse entry make eight, so the volumes take
        // the indexes 4 to 6.
        QCOMPARE(entries.size(), size_t(4 + 3 + 1));
        QCOMPARE(entries.back().text, QStringLiteral("찾아보기..."));
        QCOMPARE(entries[6].path, QStringLiteral("/media/usb"));
        QCOMPARE(entries[6].indent, 1);
        // "/home" is the second volume: 4 + 1 = 5.
        QCOMPARE(searchloc::FindFolder(entries, "/home"), 5);
        QCOMPARE(searchloc::FindFolder(entries, "/nowhere"), -1);
        QCOMPARE(searchloc::FindFolder(entries, "/desk"), 0);
        QCOMPARE(searchloc::FindFolder(entries, "/docs"), 1);
        // A desktop and documents that stand in for the home folder are not that folder's entries.
        const auto standIns = searchloc::InitialEntries(volumes, "/home", "/home", "/home");
        QVERIFY(standIns[0].standIn && standIns[1].standIn);
        QCOMPARE(searchloc::FindFolder(standIns, "/home"), 5);
        QCOMPARE(searchloc::FindFolder(standIns, "/home/"), 5);
    }

    // A line with an error text expects no criteria at all; its empty locations and patterns and
    // its zero flags are never compared.
    void criteria_data() {
        QTest::addColumn<QString>("names");
        QTest::addColumn<int>("entry"); // index into the entries; -1: typed
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("subfolders");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("locations"); // "@" stands for the temporary folder
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<QString>("error"); // "" none; "@" stands for the text
        const QStringList none;
        // Match case takes away only the case folding; the leading-period flag is set in every
        // successful line.
        const unsigned fold = WILDCARD_CASEFOLD | WILDCARD_LEADING_PERIOD;
        // A bare word is searched as part of a name, so it is wrapped in stars: "txt" becomes
        // "*txt*".
        QTest::newRow("typed folder") << "txt" << -1 << "@" << true << false << false << 0 << QStringList{"@"}
                                      << QStringList{"*txt*"} << fold << "";
        QTest::newRow("typed with a trailing slash")
            << "txt" << -1 << "@/" << true << false << false << 0 << QStringList{"@"} << QStringList{"*txt*"}
            << fold << "";
        // "~" stands for the home folder given to CriteriaOf, which is the temporary folder in
        // this test.
        QTest::newRow("typed home") << "a" << -1 << "~" << true << false << false << 0 << QStringList{"@"}
                                    << QStringList{"*a*"} << fold << "";
        // A relative path is not resolved against the current folder but refused, and the message
        // quotes it as typed.
        QTest::newRow("typed relative")
            << "a" << -1 << "sub" << true << false << false << 0 << none << none << 0u << "sub";
        QTest::newRow("typed missing")
            << "a" << -1 << "@/missing" << true << false << false << 0 << none << none << 0u << "@/missing";
        // Index 7 is the browse entry (4 + 3 volumes). It names no folder, so searching with it
        // selected ends in the same error.
        QTest::newRow("browse entry") << "a" << 7 << "찾아보기..." << true << false << false << 0 << none
                                      << none << 0u << "찾아보기...";
        // The empty piece after the last semicolon is dropped. Of the two local drives only "/"
        // remains, because with sub-folders it already covers the temporary folder; searching both
        // would find files twice.
        QTest::newRow("local drives with sub-folders")
            << "a;b;" << 3 << "" << true << false << false << 0 << QStringList{"/"}
            << QStringList{"*a*", "*b*"} << fold << "";
        // Without sub-folders "/" no longer reaches into the temporary folder, so both drives
        // stay. The blank after the semicolon is not part of the pattern.
        QTest::newRow("local drives without sub-folders")
            << "a; b" << 3 << "" << false << false << false << 0 << QStringList{"/", "@"}
            << QStringList{"*a*", "*b*"} << fold << "";
        // No names at all still gives one pattern: the empty text wrapped in stars, "**", which
        // matches every name. A lone semicolon in the next line ends up the same.
        QTest::newRow("computer with sub-folders") << "" << 2 << "" << true << false << false << 0
                                                   << QStringList{"/"} << QStringList{"**"} << fold << "";
        QTest::newRow("computer without sub-folders")
            << ";" << 2 << "" << false << false << false << 0 << QStringList{"/", "@", "@/vol"}
            << QStringList{"**"} << fold << "";
        // A name that already contains a wildcard is taken as it is and gets no stars around it.
        QTest::newRow("a drive") << "*.log" << 6 << "" << true << false << false << 0 << QStringList{"@/vol"}
                                 << QStringList{"*.log"} << fold << "";
        // Exact names leave out the stars, and match case leaves out the folding flag. Kind 2
        // means files only, kind 1 in the next line folders only.
        QTest::newRow("exact names, match case, files only")
            << "txt" << 0 << "" << true << true << true << 2 << QStringList{"@"} << QStringList{"txt"}
            << unsigned(WILDCARD_LEADING_PERIOD) << "";
        // The quotes keep the blank inside one pattern and also prevent the stars; they are not
        // part of the pattern themselves.
        QTest::newRow("quoted, folders only") << "\"read me.txt\"" << 1 << "" << true << false << false << 1
                                              << QStringList{"@"} << QStringList{"read me.txt"} << fold << "";
    }
    void criteria() {
        QFETCH(QString, names);
        QFETCH(int, entry);
        QFETCH(QString, typed);
        QFETCH(bool, subfolders);
        QFETCH(bool, matchCase);
        QFETCH(bool, exact);
        QFETCH(int, kind);
        QFETCH(QStringList, locations);
        QFETCH(QStringList, patterns);
        QFETCH(unsigned, flags);
        QFETCH(QString, error);
        // Cleaned once here, because the paths are later compared as text with those the engine's
        // criteria hold.
        const QString tmp = fs::Clean(m_tmp.path());
        fs::MakeDirs(fs::Join(tmp, "vol"));
        // "/" and the temporary folder are fixed drives, "@/vol" a removable one.
        std::vector<vol::Volume> volumes(3);
        volumes[0].mountPoint = "/";
        volumes[1].mountPoint = tmp;
        volumes[2].mountPoint = fs::Join(tmp, "vol");
        volumes[2].type = vol::Removable;
        const auto entries = searchloc::InitialEntries(volumes, tmp, tmp);
        // Takes its argument by value because replace() edits the string in place; the table's own
        // text stays as it was.
        const auto at = [&](QString s) { return s.replace(u'@', tmp); };

        searchloc::PaneInput in;
        in.names = names;
        in.containedText = QStringLiteral("needle");
        // Points into entries, which must stay unchanged while the pane input is in use. A null
        // pointer means that the typed text counts.
        in.selected = entry >= 0 ? &entries[size_t(entry)] : nullptr;
        in.typedLocation = at(typed);
        in.includeSubfolders = subfolders;
        in.caseSensitive = matchCase;
        in.exactNames = exact;
        in.kind = kind;
        const searchloc::PaneCriteria out = searchloc::CriteriaOf(in, tmp);
        // In the error case there are no criteria to look into, so the test ends here, before the
        // lines that dereference them.
        if (!error.isEmpty()) {
            QVERIFY(!out.criteria);
            QCOMPARE(out.error, searchloc::NoSuchFolderText(at(error)));
            QVERIFY(out.error.endsWith(
                QStringLiteral("' 폴더가 존재하지 않습니다.\n정확한 위치를 입력하여 주십시오.")));
            return;
        }
        QVERIFY2(out.criteria, qPrintable(out.error));
        QStringList expected;
        for (const QString& l : locations)
            expected << at(l);
        QCOMPARE(out.criteria->locations, expected);
        QCOMPARE(out.criteria->includeSubfolders, subfolders);
        QCOMPARE(out.criteria->kind, kind);
        QCOMPARE(out.criteria->containedText, QStringLiteral("needle"));
        QVERIFY(!out.criteria->statHits);
        // The engine is only built, never run: its constructor already turns the names and options
        // into the patterns and flags compared here.
        const CFileSearch engine(*out.criteria);
        QCOMPARE(engine.Patterns(), patterns);
        QCOMPARE(engine.MatchFlags(), flags);
        // For typed input the folder comes back in its resolved form: "@/" loses its slash and "~"
        // becomes the home folder.
        if (entry < 0)
            QCOMPARE(out.typedFolder, expected.value(0));
    }

    void dropNested() {
        // "/" contains every absolute path, so it alone remains.
        QCOMPARE(searchloc::DropNested({"/", "/home", "/home/u"}), QStringList{"/"});
        // "/data/x" lies inside "/data", and the second "/home" is a duplicate. What is left keeps
        // its original order.
        QCOMPARE(searchloc::DropNested({"/data", "/home", "/data/x", "/home"}),
                 (QStringList{"/data", "/home"}));
        // "/ab" begins with the text "/a" but is not inside that folder, so a plain prefix test
        // would wrongly drop it. Only a match up to a slash counts as nested.
        QCOMPARE(searchloc::DropNested({"/ab", "/a"}), (QStringList{"/ab", "/a"}));
    }
};

// Runs the tests on a core application: they need an event loop for signals and retries, but no
// display.
QTEST_GUILESS_MAIN(TestSearchResults)
#include "tst_search_results.moc"
