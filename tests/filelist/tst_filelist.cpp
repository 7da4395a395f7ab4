// The file list engine on real folders: listing (files, folders, symlinks, a dot-file, a name
// that is not UTF-8, a 5 GB sparse file), the model under QAbstractItemModelTester, sort
// invariants, status texts, navigation with its fall-backs, exact look-up by path, activation
// through a recording launcher, worker results that survive a sort, column states per folder,
// and the trash as a folder.
#include "filelist/CExplorerCtrl.h"
#include "filelist/CIconWorker.h"
#include "platform/ExecLine.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Launcher.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"
#include "settings/COption.h"
#include "util/TestFiles.h"
#include "util/TestReset.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

using testutil::RemoveTree;
using testutil::Write;
using testutil::WriteRaw;

// C7 opens a two-byte UTF-8 sequence but D1 is not a continuation byte, so these bytes cannot be
// read as UTF-8. Kept as a QByteArray for that reason; tests that need a QString go through
// PathCodec::Decode.
const QByteArray Cp949Name("\xC7\xD1\xB1\xDB.txt");
// 5,368,709,120 bytes, more than 32 bits hold. The cast comes before the shift because 5 << 30
// does not fit an int.
constexpr quint64 FiveGB = quint64(5) << 30;

// Hands out a reference, so tests assign fields in place. What a test sets here lasts until init()
// resets the options before the next test or data row.
CSetting& Options() {
    return COption::Current().Setting();
}

// Looks a row up by the exact, case-sensitive SortName, not by the displayed text, and skips rows
// for which GetItem gives null. The number holds only until the next sort, refresh or navigation,
// so callers ask again after those; -1 means no such row.
int RowOf(const CExplorerCtrl& list, const QString& name) {
    for (int r = 0; r < list.Model()->Count(); ++r)
        if (list.GetItem(r) && list.GetItem(r)->SortName() == name)
            return r;
    return -1;
}

// A folder that binds but refuses to be listed (CI runs as root, where permissions deny nothing).
class DenyingFolder : public ns::NsFolder {
public:
    explicit DenyingFolder(ns::ItemIdList id) : m_id(std::move(id)) {}
    ns::ItemIdList Id() const override { return m_id; }
    std::uint32_t Attributes() const override { return ns::attr::Folder | ns::attr::FileSystem; }
    QString FsPath() const override { return m_id.path(); }
    // Fails without ever calling the sink. Binding therefore succeeds and the refusal shows up
    // only when the list tries to read the folder, which is the case deniedFolderLandsInParent()
    // needs.
    int Enumerate(unsigned, const Sink&) const override { return EACCES; }
    QString DisplayName() const override { return fs::FileName(m_id.path()); }

private:
    ns::ItemIdList m_id;
};

} // namespace

// Qt Test calls the private slots in declaration order: initTestCase() once, init() before each
// test and each data row, cleanupTestCase() at the end. Several tests rely on the fixture's exact
// counts (3 folders, 9 files), so a test that needs other files on disk makes them in a folder of
// its own, not in m_dir.
class TestFileList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void listsFixture();
    void modelTester();
    void hiddenAndListType();
    void sortInvariants_data();
    void sortInvariants();
    void noSortKeepsOrder();
    void statusTexts();
    void fallbackWhenRemoved();
    void deniedFolderLandsInParent();
    void missingPathStays();
    void goUpSelectsFolderLeft();
    void desktopHasNoParentRow();
    void findRowByPathIsExact();
    void activation();
    void desktopEntriesRunOnlyWhenTheyMay();
    void openWithCommandLine_data();
    void openWithCommandLine();
    void workerResultsFollowTheirRow();
    void columnStatesPerFolder();
    void insertAndRemoveInBatches();
    void trashColumns();
    void namesShowEveryByteAndNeverHideIntoDots_data();
    void namesShowEveryByteAndNeverHideIntoDots();

private:
    // Holds the fixture and, beside it, the folders single tests make: only-folders, gone, entries
    // and shown.
    QTemporaryDir m_tmp;
    QString m_dir; // the fixture folder
    // Owned here through a raw pointer: created in initTestCase(), deleted in cleanupTestCase()
    // after it has been uninstalled.
    launcher::CRecordingLauncher* m_launcher = nullptr;
    // Installed by address for the whole run. Its list of asked messages lets a test prove that
    // the user was told something, or that nothing was shown.
    CScriptedPrompt m_prompt;
};

void TestFileList::initTestCase() {
    QVERIFY(m_tmp.isValid());
    m_dir = m_tmp.path() + "/fixture";
    QCOMPARE(fs::MakeDir(m_dir), 0);
    QVERIFY(Write(m_dir + "/b.txt", "12345"));
    QVERIFY(Write(m_dir + "/a.txt", "12345"));   // same size as b.txt: ties go by name
    QVERIFY(Write(m_dir + "/A.txt", "1234567")); // exact names: both exist
    QVERIFY(Write(m_dir + "/.dot", "x"));
    QVERIFY(Write(m_dir + "/script", "#!/bin/sh\necho hi\n"));
    QVERIFY(Write(m_dir + "/site.url", "[InternetShortcut]\nURL=https://example.org/\n"));
    // Empty content with an explicit length: the file reports 5 GB without that much data being
    // written.
    QVERIFY(WriteRaw(PathCodec::Encode(m_dir + "/big.iso"), "", 0644, qint64(FiveGB)));
    // The folder part is encoded and the name appended as raw bytes, so the undecodable name
    // reaches the disk unchanged.
    QVERIFY(WriteRaw(PathCodec::Encode(m_dir) + "/" + Cp949Name, "cp949"));
    QCOMPARE(fs::MakeDir(m_dir + "/folder"), 0);
    QCOMPARE(fs::MakeDir(m_dir + "/zfolder"), 0);
    // The target is relative, so it resolves against the folder that holds the link, not the
    // working directory of the test.
    QCOMPARE(fs::MakeSymlink(QStringLiteral("folder"), m_dir + "/link-dir"), 0);
    QCOMPARE(fs::MakeSymlink(QStringLiteral("a.txt"), m_dir + "/link-file"), 0);
    m_launcher = new launcher::CRecordingLauncher;
    launcher::ILauncher::Install(m_launcher);
    IPrompt::Install(&m_prompt);
}

// The launcher is uninstalled before it is deleted, so the global hook never points at a freed
// object. The prompt is uninstalled too, as it dies with this test object.
void TestFileList::cleanupTestCase() {
    launcher::ILauncher::Install(nullptr);
    delete m_launcher;
    IPrompt::Install(nullptr);
    RemoveTree(m_tmp.path());
}

// Extensions are switched on after the reset, because most expected names below include them. The
// launcher and prompt are put back here and not only at the end of a test: a failed check returns
// from the test at once, and activation() could otherwise leave "succeed" false for the tests
// after it.
void TestFileList::init() {
    testutil::ResetOptions();
    testutil::ResetColumnStates();
    Options().extension = 1;
    m_launcher->calls.clear();
    m_launcher->succeed = true;
    m_prompt.asked.clear();
}

// Checks one plain listing end to end: row order, cell texts, roles, then the status texts for one
// and for two selected files.
void TestFileList::listsFixture() {
    CExplorerCtrl list;
    QSignalSpy navigated(&list, &CExplorerCtrl::navigated);
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    QCOMPARE(navigated.count(), 1);
    QCOMPARE(list.GetCurrentPath(), m_dir);
    QCOMPARE(list.GetFolderKind(), int(CExplorerCtrl::Ordinary));
    const CFileListModel* m = list.Model();
    QCOMPARE(m->Count(), 12);
    QCOMPARE(m->columnCount(), 5);
    QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("수정한 날짜"));

    // Folders first, by name; then files by name.
    QStringList names;
    for (int r = 0; r < m->Count(); ++r)
        names.append(m->CellText(r, 0));
    const QString cp949 = PathCodec::Decode(Cp949Name);
    // link-dir sorts among the folders because its target is one, while link-file stays with the
    // files. A.txt comes before a.txt, so names that differ only in case still have a fixed order.
    QCOMPARE(names, (QStringList{"folder", "link-dir", "zfolder", ".dot", "A.txt", "a.txt", "b.txt",
                                 "big.iso", "link-file", "script", "site.url", cp949}));

    // The name that is not UTF-8 is shown, and its parsing path opens the same file.
    const int raw = RowOf(list, cp949);
    QVERIFY(PathCodec::HasEscapes(m->CellText(raw, 0)));
    QByteArray data;
    QCOMPARE(fs::ReadFile(list.ParsingPathOf(raw), data), 0);
    QCOMPARE(data, QByteArray("cp949"));

    const int big = RowOf(list, "big.iso");
    // 5,368,709,120 / 1024 = 5,242,880: the column stays in KB even for large files, while the
    // status size below switches to GB.
    QCOMPARE(m->CellText(big, 1), QStringLiteral("5,242,880 KB"));
    QVERIFY(!m->CellText(big, 3).isEmpty());
    QCOMPARE(m->CellText(RowOf(list, "folder"), 1), QString()); // folders have no size
    QCOMPARE(m->CellText(RowOf(list, "folder"), 2), QStringLiteral("파일 폴더"));
    QCOMPARE(m->CellText(RowOf(list, "a.txt"), 2), QStringLiteral("일반 텍스트 문서"));
    // A leading dot is enough to count as hidden: it sets the H in the attribute column and the
    // ghosted role.
    QCOMPARE(m->CellText(RowOf(list, ".dot"), 4), QStringLiteral("__H_"));
    QVERIFY(m->data(m->index(RowOf(list, ".dot"), 0), CFileListModel::GhostedRole).toBool());
    QVERIFY(m->data(m->index(RowOf(list, "link-dir"), 0), CFileListModel::FolderRole).toBool());
    QVERIFY(!m->data(m->index(RowOf(list, "link-file"), 0), CFileListModel::FolderRole).toBool());

    // The 5 GB file: the exact 64-bit size in the status texts.
    const quint64 total = FiveGB + 5 + 5 + 7 + 1 + 19 + 45 + 5 + 5 /* link-file's own size */;
    Q_UNUSED(total);
    // The status normally follows the selection after a quiet moment, so UpdateStatus() is called
    // directly to read the new texts at once.
    list.SelectRow(big);
    list.Status()->UpdateStatus();
    QCOMPARE(list.Status()->SelectedTotal(), FiveGB);
    QCOMPARE(list.Status()->StatusSize(), QStringLiteral("5.00 GB"));
    QVERIFY(list.Status()->StatusText().startsWith(QStringLiteral("종류: ")));
    // Select without Clear adds a.txt to the selection and leaves big.iso selected; Rows extends
    // it over the whole row.
    list.SelectionModel()->select(m->index(RowOf(list, "a.txt"), 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.Status()->UpdateStatus();
    // 5,368,709,120 + 5: the total is a sum of exact bytes, not of the rounded sizes shown in the
    // cells.
    QCOMPARE(list.Status()->SelectedTotal(), FiveGB + 5);
    QCOMPARE(list.Status()->StatusText(), QStringLiteral("2 개체가 선택됨"));
    // Paths come back in row order, not in the order of selecting: big.iso was selected first but
    // stands below a.txt.
    QCOMPARE(list.GetSelectedPaths(), (QStringList{m_dir + "/a.txt", m_dir + "/big.iso"}));
    // The argument filters by attribute; neither selected entry is a folder, so the result is
    // empty.
    QCOMPARE(list.GetSelectedPaths(ns::attr::Folder), QStringList());
}

// Runs the model through resets, sorts in both directions and removals while Qt's tester watches
// its signals. The parent and drive options are on so that the special rows are covered as well.
void TestFileList::modelTester() {
    Options().parentFolder = 1;
    Options().showDriveItem = 1;
    CExplorerCtrl list;
    // Attached while the list is still empty, so the first fill is checked too. Declared after the
    // list, so it is destroyed before the model it watches.
    QAbstractItemModelTester tester(list.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    list.SelectRow(3);
    for (int c = 0; c < 5; ++c) {
        list.Columns()->SortBy(c, false);
        list.Columns()->SortBy(c, true);
    }
    QVERIFY(list.Refresh());
    QVERIFY(list.Navigate(ns::ItemIdList::Virtual(ns::Root::Computer)));
    QVERIFY(list.Navigate(ns::ItemIdList::Desktop()));
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    // Two neighbouring rows and a separate one: the removal has to be split into runs, and
    // removing one run must not shift the row numbers of the other.
    list.Model()->RemoveRowsAt({1, 2, 5});
}

void TestFileList::hiddenAndListType() {
    CExplorerCtrl list;
    // The option reads as "hide": 1 leaves dot-files out, 0 lists them.
    Options().hidden = 1;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    QCOMPARE(RowOf(list, ".dot"), -1);
    Options().hidden = 0;
    // 1 lists only folders, 2 only files. Changed options take effect when the folder is read
    // again, hence the Refresh() after each change.
    Options().listType = 1;
    QVERIFY(list.Refresh());
    // folder, zfolder and link-dir; the status text then names only the kind that is listed.
    QCOMPARE(list.Model()->Count(), 3);
    QCOMPARE(list.Status()->StatusText(), QStringLiteral("3 개체(폴더 3)"));
    Options().listType = 2;
    QVERIFY(list.Refresh());
    QCOMPARE(list.Status()->StatusText(), QStringLiteral("9 개체(파일 9)"));
    // A folder holding only files shows no rows with "List Type" 1.
    Options().listType = 1;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir + "/folder")));
    QCOMPARE(list.Status()->StatusText(), QStringLiteral("0 개체(폴더 0)"));
}

// Five columns in two directions give ten runs, tagged for example "column 1 descending".
void TestFileList::sortInvariants_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ascending");
    for (int c = 0; c < 5; ++c)
        for (bool asc : {true, false})
            QTest::addRow("column %d %s", c, asc ? "ascending" : "descending") << c << asc;
}

// Sorting may move only the ordinary items. The three options add the special rows around them:
// the parent row on top, drive rows after the items and the Drives row at the bottom, and these
// must stay put in both directions.
void TestFileList::sortInvariants() {
    QFETCH(int, column);
    QFETCH(bool, ascending);
    Options().parentFolder = 1;
    Options().showDrive = 1;
    Options().showDriveItem = 1;
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    list.Columns()->SortBy(column, ascending);
    QCOMPARE(list.Columns()->SortColumn(), column);
    QCOMPARE(list.Columns()->SortAscending(), ascending);
    const CFileListModel* m = list.Model();
    QCOMPARE(m->Row(0).kind, int(rowkind::ParentFolder));
    QCOMPARE(m->Row(m->Count() - 1).kind, int(rowkind::Drives));
    // Starts below any drive kind, so the first drive row passes; after that each kind must be
    // greater than the one before.
    int lastDrive = -1;
    bool seenSpecialEnd = false;
    // Leaves out the first and last row, which were checked above. Once a drive row has been seen,
    // an ordinary item after it is an error.
    for (int r = 1; r < m->Count() - 1; ++r) {
        const FileItem& row = m->Row(r);
        if (row.IsDrive()) {
            QVERIFY(row.kind > lastDrive); // drive rows in slot order
            lastDrive = row.kind;
            seenSpecialEnd = true;
        } else {
            QVERIFY2(!seenSpecialEnd, "an item after the drive rows");
            QCOMPARE(row.kind, int(rowkind::Item));
        }
    }
    // Folders first ascending, last descending (in every column).
    const int firstFile = RowOf(list, "a.txt");
    const int folder = RowOf(list, "folder");
    // Descending order turns the whole block of items round, so the folders end up below the
    // files.
    QVERIFY(ascending ? folder < firstFile : folder > firstFile);
    // Ties by name: a.txt and b.txt have the same size, type, attributes.
    const int a = RowOf(list, "a.txt"), b = RowOf(list, "b.txt");
    // The tie-break by name flips with the direction too: descending puts b.txt above a.txt. The
    // date column is left out because the two files may carry different times.
    if (column == 1 || column == 2 || column == 4)
        QVERIFY(ascending ? a < b : a > b);
    if (column == 1) {
        const int big = RowOf(list, "big.iso");
        QVERIFY(ascending ? big > b : big < b);
    }
}

// With noSort on, both ways of sorting are ignored and the reported column and direction stay as
// they were. The second half checks that a folder read with the option on keeps the order the file
// system gives.
void TestFileList::noSortKeepsOrder() {
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    Options().noSort = 1;
    QSignalSpy sorted(list.Columns(), &CListColumns::sortChanged);
    const QString first = list.Model()->CellText(0, 0);
    list.Columns()->SortByClick(0);
    list.Columns()->SortBy(1, false);
    QCOMPARE(sorted.count(), 0);
    QCOMPARE(list.Columns()->SortColumn(), 0);
    QCOMPARE(list.Columns()->SortAscending(), true);
    QCOMPARE(list.Model()->CellText(0, 0), first);
    Options().noSort = 0;
    list.Columns()->SortByClick(0); // the sorted column: flips the direction
    QCOMPARE(list.Columns()->SortAscending(), false);
    list.Columns()->SortByClick(3); // another column: ascending
    QCOMPARE(list.Columns()->SortColumn(), 3);
    QCOMPARE(list.Columns()->SortAscending(), true);

    // On before the folder is read: the rows come in the folder's own order, not sorted by name.
    QTemporaryDir elsewhere; // not in the fixture, whose counts other cases check
    const QString raw = elsewhere.path();
    for (const char* name : {"zeta", "yankee", "mike", "bravo", "alpha", "kilo", "echo"})
        QCOMPARE(fs::CreateFileExclusive(raw + "/" + name, "x"), 0);
    // The expected order is read from the disk rather than written down, since it depends on the
    // file system.
    std::vector<fs::DirEntry> entries;
    QCOMPARE(fs::ListDir(raw, entries), 0);
    QStringList order;
    for (const fs::DirEntry& e : entries)
        order << e.name;
    QStringList sortedOrder = order;
    sortedOrder.sort();
    // If the disk order happened to be alphabetical, a list that wrongly sorts would look right.
    // The test then fails with this message instead of passing without proving anything.
    QVERIFY2(order != sortedOrder, "the folder's own order happens to be sorted: pick other names");
    Options().noSort = 1;
    Options().parentFolder = 0;
    CExplorerCtrl unsorted;
    QVERIFY(unsorted.Navigate(ns::ItemIdList::FromPath(raw)));
    QTRY_COMPARE(unsorted.Model()->Count(), int(order.size()));
    QStringList shown;
    for (int r = 0; r < unsorted.Model()->Count(); ++r)
        shown << unsorted.GetItem(r)->SortName();
    QCOMPARE(shown, order);
}

void TestFileList::statusTexts() {
    CExplorerCtrl list;
    // Set up before the navigation, so the signal sent for the first listing is counted.
    QSignalSpy status(list.Status(), &CListStatus::statusChanged);
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    QCOMPARE(list.Status()->StatusText(), QStringLiteral("12 개체(폴더 3, 파일 9)"));
    // The total is exact: 5 GB plus the small files (the symlink counts with its own size).
    quint64 total = 0;
    for (int r = 0; r < list.Model()->Count(); ++r)
        if (!list.GetItem(r)->item.IsFolder())
            total += list.GetItem(r)->item.st.size;
    // The small files add well under 1000 bytes. A total cut to 32 bits would come out near 1 GB
    // and fall outside this range.
    QVERIFY(total > FiveGB && total < FiveGB + 1000);
    QCOMPARE(list.Status()->StatusSize(), fmt::StatusSizeText(total));
    QVERIFY(status.count() >= 1);
    // A selected folder; the status follows the selection once it has been quiet.
    list.SelectRow(RowOf(list, "folder"));
    // Polls, because the status is updated with a delay after the selection changes; an immediate
    // comparison could still see the old text.
    QTRY_COMPARE(list.Status()->StatusText(), QStringLiteral("1 개체가 선택됨"));
    QCOMPARE(list.Status()->StatusSize(), QString());
    // A folder holding only folders has no file size to show (not "0 바이트").
    const QString onlyFolders = m_tmp.path() + "/only-folders";
    QCOMPARE(fs::MakeDirs(onlyFolders + "/sub"), 0);
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(onlyFolders)));
    QCOMPARE(list.Status()->StatusText(), QStringLiteral("1 개체(폴더 1, 파일 0)"));
    QCOMPARE(list.Status()->StatusSize(), QString());
    // A virtual folder counts "기타" and shows no total.
    QVERIFY(list.Navigate(ns::ItemIdList::Virtual(ns::Root::Network)));
    QVERIFY(list.Status()->StatusText().contains(QStringLiteral("기타")));
    QCOMPARE(list.Status()->StatusSize(), QString());
}

// Removes the folder being shown together with its parent, so one step up is not enough: Refresh()
// has to climb from gone/b/c past the missing gone/b to gone. It reports success and asks nothing.
void TestFileList::fallbackWhenRemoved() {
    const QString deep = m_tmp.path() + "/gone/b/c";
    QCOMPARE(fs::MakeDirs(deep), 0);
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(deep)));
    QVERIFY(RemoveTree(m_tmp.path() + "/gone/b"));
    QVERIFY(list.Refresh());
    QCOMPARE(list.GetCurrentPath(), m_tmp.path() + "/gone");
    QVERIFY(m_prompt.asked.isEmpty());
    QVERIFY(RemoveTree(m_tmp.path() + "/gone"));
}

void TestFileList::deniedFolderLandsInParent() {
    CExplorerCtrl list;
    const QString denied = m_dir + "/folder";
    // Replaces how the list turns an id into a folder. Only the denied path gets the refusing
    // folder; the rest must go to ns::Bind, or the fall-back to the parent could not be listed
    // either.
    list.SetBinder([denied](const ns::ItemIdList& id) -> ns::NsFolderPtr {
        if (id.IsFs() && id.path() == denied)
            return std::make_shared<DenyingFolder>(id);
        return ns::Bind(id);
    });
    // Succeeds although the requested folder is never shown: landing in the parent counts as a
    // navigation.
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(denied)));
    QCOMPARE(list.GetCurrentPath(), m_dir);
    QVERIFY(m_prompt.asked.isEmpty());
}

void TestFileList::missingPathStays() {
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    QVERIFY(!list.Navigate(ns::ItemIdList::FromPath(m_dir + "/missing")));
    QVERIFY(!list.NavigateToPath(m_dir + "/missing"));
    // Two failed attempts, one message: only one of the two calls tells the user. Both leave the
    // list where it was.
    QCOMPARE(m_prompt.asked.size(), 1);
    QCOMPARE(m_prompt.asked.first(),
             QStringLiteral("{%1} 폴더를 액세스할 수 없습니다.\n\n이 폴더가 옮겨졌거나 삭제되었습니다.")
                 .arg(m_dir + "/missing"));
    QCOMPARE(list.GetCurrentPath(), m_dir);
    QVERIFY(list.NavigateToPath(m_dir + "\\folder")); // a typed "\" is "/"
    QCOMPARE(list.GetCurrentPath(), m_dir + "/folder");
}

void TestFileList::goUpSelectsFolderLeft() {
    Options().goUpSelSubFolder = 1;
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir + "/zfolder")));
    // Created after the first navigation, so it counts only the scroll caused by GoUp().
    QSignalSpy scrolled(&list, &CExplorerCtrl::scrollToRow);
    QVERIFY(list.GoUp());
    QCOMPARE(list.GetCurrentPath(), m_dir);
    QCOMPARE(list.GetSelectedPaths(), QStringList{m_dir + "/zfolder"});
    QCOMPARE(scrolled.count(), 1);
    // From "/" up to 내 컴퓨터, then the desktop, then nothing.
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(QStringLiteral("/"))));
    QVERIFY(list.GoUp());
    QCOMPARE(list.GetFolderKind(), int(CExplorerCtrl::Computer));
    // The rule of selecting the folder just left holds for virtual parents as well: coming from
    // "/", the root's row is selected.
    QCOMPARE(list.GetSelectedPaths(), QStringList{QStringLiteral("/")});
    // Column titles depend on the kind of folder: index 3 is the modification date in an ordinary
    // folder and the free space here.
    QCOMPARE(list.Model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("사용 가능한 공간"));
    QCOMPARE(list.Model()->CellText(list.FindRowByPath(QStringLiteral("/")), 1).isEmpty(), false);
    QVERIFY(list.GoUp());
    QVERIFY(list.CurrentId().IsDesktop());
    // The desktop is the top of the tree, so there is nowhere to go and GoUp() returns false.
    QVERIFY(!list.GoUp());
}

void TestFileList::desktopHasNoParentRow() {
    Options().parentFolder = 1;
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::Desktop()));
    // The parent option is on, yet the first row is an ordinary item: the desktop has no parent to
    // offer.
    QCOMPARE(list.Model()->Row(0).kind, int(rowkind::Item));
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    QCOMPARE(list.Model()->Row(0).kind, int(rowkind::ParentFolder));
    QCOMPARE(list.Model()->CellText(0, 0), QStringLiteral("[..] 상위 폴더로"));
    QCOMPARE(list.GetSelectedRows().size(), size_t(0)); // the parent row is selected, not an item
    QVERIFY(list.SelectionModel()->isRowSelected(0, {}));
}

void TestFileList::findRowByPathIsExact() {
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    const int lower = list.FindRowByPath(m_dir + "/a.txt");
    const int upper = list.FindRowByPath(m_dir + "/A.txt");
    QVERIFY(lower >= 0 && upper >= 0 && lower != upper);
    // The sizes tell the twins apart: a.txt has 5 bytes and A.txt has 7, so a look-up that ignored
    // case would show up here.
    QCOMPARE(list.GetItem(lower)->item.st.size, 5u);
    QCOMPARE(list.GetItem(upper)->item.st.size, 7u);
    // Only b.txt exists; a path in another case must not match it.
    QCOMPARE(list.FindRowByPath(m_dir + "/B.TXT"), -1);
    QCOMPARE(list.FindRowByPath(m_dir + "/" + PathCodec::Decode(Cp949Name)),
             RowOf(list, PathCodec::Decode(Cp949Name)));
    list.Columns()->SortBy(1, false); // the index follows the rows
    QCOMPARE(list.GetItem(list.FindRowByPath(m_dir + "/A.txt"))->item.st.size, 7u);
}

// Walks through what activating a row can do and checks both the returned kind and the recorded
// launcher call. The steps build on one another: later ones start in the folder that earlier ones
// entered.
void TestFileList::activation() {
    Options().parentFolder = 1;
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    QCOMPARE(list.ActivateItem(RowOf(list, "a.txt")), CExplorerCtrl::Activation::OpenedItem);
    QCOMPARE(m_launcher->calls.size(), 1);
    QCOMPARE(m_launcher->calls[0].kind, QStringLiteral("open"));
    QCOMPARE(m_launcher->calls[0].target, m_dir + "/a.txt");
    QCOMPARE(m_launcher->calls[0].workingFolder, m_dir);

    // The address is read out of the .url file and handed over as a URL; the file itself is not
    // opened.
    QCOMPARE(list.ActivateItem(RowOf(list, "site.url")), CExplorerCtrl::Activation::OpenedShortcut);
    QCOMPARE(m_launcher->calls.last().kind, QStringLiteral("url"));
    QCOMPARE(m_launcher->calls.last().target, QStringLiteral("https://example.org/"));

    // Reported as a shortcut, but the launcher receives the link's own path, not that of a.txt.
    QCOMPARE(list.ActivateItem(RowOf(list, "link-file")), CExplorerCtrl::Activation::OpenedShortcut);
    QCOMPARE(m_launcher->calls.last().target, m_dir + "/link-file");

    // A failed open asks "Open with".
    m_launcher->succeed = false;
    QStringList askedFor;
    list.SetOpenWithHandler([&](const QString& path) {
        askedFor.append(path);
        return true;
    });
    // The result is still OpenedItem although the launcher failed, since the "Open with" handler
    // returned true.
    QCOMPARE(list.ActivateItem(RowOf(list, "b.txt")), CExplorerCtrl::Activation::OpenedItem);
    QCOMPARE(askedFor, QStringList{m_dir + "/b.txt"});
    m_launcher->succeed = true;

    QCOMPARE(list.ActivateItem(RowOf(list, "link-dir")), CExplorerCtrl::Activation::EnteredFolder);
    QCOMPARE(list.GetCurrentPath(), m_dir + "/link-dir"); // entered as a folder, by its own path
    // Row 0 is the parent row, because the parentFolder option is on.
    QCOMPARE(list.ActivateItem(0), CExplorerCtrl::Activation::WentUp);
    QCOMPARE(list.GetCurrentPath(), m_dir);
    QCOMPARE(list.ActivateItem(RowOf(list, "folder")), CExplorerCtrl::Activation::EnteredFolder);
    // -1 is also what RowOf() returns for an unknown name; activating it does nothing.
    QCOMPARE(list.ActivateItem(-1), CExplorerCtrl::Activation::Nothing);

    Options().showDrive = 1;
    QVERIFY(list.Refresh());
    // Read before the activation, which replaces the rows. With showDrive on and showDriveItem
    // off, the last row is a drive and not the Drives row.
    const int lastSlot = list.Model()->Row(list.Model()->Count() - 1).DriveSlot();
    QVERIFY(lastSlot >= 0);
    QCOMPARE(list.ActivateItem(list.Model()->Count() - 1), CExplorerCtrl::Activation::EnteredDrive);
    QCOMPARE(list.GetCurrentPath(), vol::CVolumeTable::Instance().InSlot(lastSlot)->mountPoint);
}

// Decides between opening and running a .desktop file. download.desktop lacks the execute
// permission that the other two get through mode 0755.
void TestFileList::desktopEntriesRunOnlyWhenTheyMay() {
    const QString dir = m_tmp.path() + "/entries";
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=X\n";
    // There is no MakeDir before it: the test relies on Write creating the missing folder.
    QVERIFY(Write(dir + "/download.desktop", head + "Exec=touch pwned\n"));
    QVERIFY(WriteRaw(PathCodec::Encode(dir + "/tool.desktop"), head + "Exec=tool --go\n", 0755));
    QVERIFY(WriteRaw(PathCodec::Encode(dir + "/shell.desktop"), head + "Exec=/bin/sh -c %f\n", 0755));
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(dir)));
    // Not executable (a downloaded file): opened as a document, its Exec= never runs.
    QCOMPARE(list.ActivateItem(RowOf(list, "download.desktop")), CExplorerCtrl::Activation::OpenedItem);
    QCOMPARE(m_launcher->calls.size(), 1);
    QCOMPARE(m_launcher->calls[0].kind, QStringLiteral("open"));
    QCOMPARE(m_launcher->calls[0].target, dir + "/download.desktop");
    // Executable: its program runs, in the list's folder.
    QCOMPARE(list.ActivateItem(RowOf(list, "tool.desktop")), CExplorerCtrl::Activation::OpenedShortcut);
    QCOMPARE(m_launcher->calls.size(), 2);
    QCOMPARE(m_launcher->calls[1].kind, QStringLiteral("run"));
    QCOMPARE(m_launcher->calls[1].target, QStringLiteral("tool"));
    QCOMPARE(m_launcher->calls[1].args, QStringList{"--go"});
    QCOMPARE(m_launcher->calls[1].workingFolder, dir);
    // A shell given the file code as its script is refused, and says why.
    QVERIFY(m_prompt.asked.isEmpty());
    QCOMPARE(list.ActivateItem(RowOf(list, "shell.desktop")), CExplorerCtrl::Activation::Nothing);
    // Still the two calls from above: the refused entry reached the launcher in no form.
    QCOMPARE(m_launcher->calls.size(), 2);
    QCOMPARE(m_prompt.asked.size(), 1);
    QVERIFY(m_prompt.asked[0].contains("셸"));
}

// Each row gives an Exec line, a file path and the exact argument list expected. The first
// argument is the program, and an empty list means the line is not usable.
void TestFileList::openWithCommandLine_data() {
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("args");
    // Spaces, quotes, a semicolon and $( ) in one name: if a shell or a second round of splitting
    // were involved, this would not survive as a single argument.
    const QString odd = QStringLiteral("/tmp/a b;$(rm -rf ~)'\".txt");
    QTest::newRow("%f stays one argument, no shell") << "gedit %f" << odd << QStringList{"gedit", odd};
    // The path becomes a URL with its UTF-8 bytes percent-encoded: the space turns into %20 and
    // the first syllable into %ED%95%9C, while the slashes stay.
    QTest::newRow("%U as a file URL")
        << "app --new %U"
        << "/tmp/한 글.txt" << QStringList{"app", "--new", "file:///tmp/%ED%95%9C%20%EA%B8%80.txt"};
    QTest::newRow("no code: file appended") << "viewer"
                                            << "/x" << QStringList{"viewer", "/x"};
    QTest::newRow("quoted program") << "\"/opt/My App/run\" %F"
                                    << "/x" << QStringList{"/opt/My App/run", "/x"};
    // A doubled percent sign becomes one, and %d disappears without leaving an empty argument
    // behind.
    QTest::newRow("%% and dropped codes") << "tool --p=100%% %d %f"
                                          << "/x" << QStringList{"tool", "--p=100%", "/x"};
    QTest::newRow("no file: codes vanish") << "app %U --x"
                                           << "" << QStringList{"app", "--x"};
    // A line that cannot be parsed gives no arguments at all rather than a guess at the program.
    QTest::newRow("unterminated quote") << "app \"x"
                                        << "/x" << QStringList{};
}

void TestFileList::openWithCommandLine() {
    QFETCH(QString, exec);
    QFETCH(QString, path);
    QFETCH(QStringList, args);
    QCOMPARE(launcher::ExpandExec(exec, path), args);
}

// Type results arrive later than the listing, so they are keyed by list, generation and row serial
// instead of by row number, which a sort changes.
void TestFileList::workerResultsFollowTheirRow() {
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    // The worker judges "script" by its content; the result finds its row even after a sort.
    list.Columns()->SortBy(0, false);
    // The macro evaluates the whole expression again on each try, so the row is looked up afresh
    // while results come in.
    QTRY_COMPARE(list.Model()->TypeOf(RowOf(list, "script"))->mimeName,
                 QStringLiteral("application/x-shellscript"));

    // A late result for another generation, or for a serial that is gone, changes nothing.
    const int a = RowOf(list, "a.txt");
    // The serial belongs to the row's item and moves with it; the row number a is only good until
    // the next sort.
    const quint32 serial = list.Model()->Row(a).serial;
    ns::TypeInfo fake{QStringLiteral("가짜"), {}, {}, QStringLiteral("application/x-fake")};
    emit CIconWorker::Instance().resolved(0, list.Generation(), serial, fake); // another list
    emit CIconWorker::Instance().resolved(0, list.Generation() - 1, serial, fake);
    QCOMPARE(list.Model()->CellText(a, 2), QStringLiteral("일반 텍스트 문서"));
    // The right key after a re-sort lands on the row it was meant for.
    list.Model()->SetRowType(serial, fake);
    list.Columns()->SortBy(0, true);
    QCOMPARE(list.Model()->CellText(RowOf(list, "a.txt"), 2), QStringLiteral("가짜"));
    QCOMPARE(list.Model()->CellText(RowOf(list, "b.txt"), 2), QStringLiteral("일반 텍스트 문서"));
}

// First with one column state shared by the folders, then with a state for each folder.
// Visibility, view style, sort column and direction are what must come back.
void TestFileList::columnStatesPerFolder() {
    Options().eachFolderViewSetup = 0;
    {
        CExplorerCtrl list;
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
        QVERIFY(list.Columns()->IsColumnVisible(1));
        list.Columns()->ToggleColumn(1);
        QVERIFY(!list.Columns()->IsColumnVisible(1));
        list.Columns()->ToggleColumn(0); // the name column never hides
        QVERIFY(list.Columns()->IsColumnVisible(0));
        // One shared "Default" state: hidden in the next folder too.
        QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir + "/folder")));
        QVERIFY(!list.Columns()->IsColumnVisible(1));
        // Shows the column again, so the shared state is not left with a hidden column.
        list.Columns()->ToggleColumn(1);
    }
    Options().eachFolderViewSetup = 1;
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    list.Columns()->ToggleColumn(2);
    list.Columns()->SetViewStyle(viewstyle::List);
    list.Columns()->SortBy(3, false);
    // A folder without a state of its own starts from the defaults: the changes made in m_dir must
    // not carry over.
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir + "/folder")));
    QVERIFY(list.Columns()->IsColumnVisible(2));
    QCOMPARE(list.Columns()->ViewStyle(), viewstyle::Details);
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    QVERIFY(!list.Columns()->IsColumnVisible(2));
    QCOMPARE(list.Columns()->ViewStyle(), viewstyle::List);
    QCOMPARE(list.Columns()->SortColumn(), 3);
    QCOMPARE(list.Columns()->SortAscending(), false);
    list.Columns()->ToggleColumn(2);
}

// Inserting several items must give one rowsInserted signal and keep the Drives row at the bottom;
// removing neighbouring rows must likewise give one rowsRemoved.
void TestFileList::insertAndRemoveInBatches() {
    Options().showDriveItem = 1;
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    CFileListModel* m = list.Model();
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
    std::vector<FileItem> rows;
    for (int i = 0; i < 3; ++i) {
        FileItem r;
        r.folder = list.CurrentFolder();
        // The files exist only in the model; their stat is made up and nothing is written to the
        // fixture.
        r.item = ns::MakeFsItem(QStringLiteral("new%1.txt").arg(i), fs::Stat{fs::Kind::File}, true);
        rows.push_back(std::move(r));
    }
    const int before = m->Count();
    m->InsertItems(std::move(rows));
    QCOMPARE(inserted.count(), 1); // one batch
    QCOMPARE(m->Count(), before + 3);
    QCOMPARE(m->Row(m->Count() - 1).kind, int(rowkind::Drives)); // still last
    QVERIFY(list.FindRowByPath(m_dir + "/new1.txt") >= 0);
    QSignalSpy removed(m, &QAbstractItemModel::rowsRemoved);
    // The three row numbers are looked up before the removal starts, so they belong to the same
    // state of the model.
    m->RemoveRowsAt({list.FindRowByPath(m_dir + "/new0.txt"), list.FindRowByPath(m_dir + "/new1.txt"),
                     list.FindRowByPath(m_dir + "/new2.txt")});
    QCOMPARE(removed.count(), 1); // consecutive rows go in one call
    QCOMPARE(m->Count(), before);
}

void TestFileList::trashColumns() {
    QVERIFY(trash::ParseInfo("[Trash Info]\nPath=/a\nDeletionDate=2020-01-01T00:00:00\n", ""));
    // XDG_DATA_HOME has to be set for the run, preferably to a scratch folder, since the entries
    // below are written there and are not removed by this test.
    const QString home = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
    QCOMPARE(fs::MakeDirs(home + "/files"), 0);
    QCOMPARE(fs::MakeDirs(home + "/info"), 0);
    // A trashed file and its record belong together by name: files/X goes with info/X.trashinfo.
    QVERIFY(Write(home + "/files/메모.txt", "memo"));
    QVERIFY(
        Write(home + "/info/메모.txt.trashinfo",
              "[Trash Info]\nPath=/home/user/%EB%A9%94%EB%AA%A8.txt\nDeletionDate=2021-03-04T15:06:00\n"));
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::Virtual(ns::Root::Trash)));
    QCOMPARE(list.GetFolderKind(), int(CExplorerCtrl::OtherVirtual));
    const CFileListModel* m = list.Model();
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("원래 위치"));
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("삭제한 날짜"));
    // The row is found by where the file lies now, inside the trash, not by its original path.
    const int row = list.FindRowByPath(home + "/files/메모.txt");
    QVERIFY(row >= 0);
    QCOMPARE(m->CellText(row, 0), QStringLiteral("메모.txt"));
    // The folder the file came from, without its name: the recorded path is percent-encoded and
    // ends in the file name, which column 0 already shows.
    QCOMPARE(m->CellText(row, 1), QStringLiteral("/home/user"));
    // 15:06 in the record is shown on a 12-hour clock, as 03:06 in the afternoon.
    QCOMPARE(m->CellText(row, 2), QStringLiteral("2021-03-04 오후 03:06"));
    // Four bytes are rounded up to 1 KB, so a small file does not read as empty.
    QCOMPARE(m->CellText(row, 3), QStringLiteral("1 KB"));
    // Its columns carry no modification date or attributes: the status names no empty fields.
    list.SelectRow(row);
    list.Status()->UpdateStatus();
    QCOMPARE(list.Status()->StatusText(), QStringLiteral("종류: 일반 텍스트 문서"));
}

// Each row holds the raw bytes of a name, the state of the "Extension" option and the text
// expected on screen.
void TestFileList::namesShowEveryByteAndNeverHideIntoDots_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("extension"); // the "Extension" option: 0 hides extensions
    QTest::addColumn<QString>("shown");
    QTest::newRow("byte E9") << QByteArray("caf\xE9.txt") << 1 << "caf\\xE9.txt";
    QTest::newRow("byte E8, not the same") << QByteArray("caf\xE8.txt") << 1 << "caf\\xE8.txt";
    QTest::newRow("byte E9, extension hidden") << QByteArray("caf\xE9.txt") << 0 << "caf\\xE9";
    QTest::newRow("newline") << QByteArray("line\nfeed") << 1 << "line\u21B5feed";
    QTest::newRow("tab") << QByteArray("tab\tstop") << 1 << "tab\\tstop";
    QTest::newRow("backslash stays itself") << QByteArray("back\\xE9") << 1 << "back\\xE9";
    // Cutting at the last dot would leave "..", which reads as the parent folder, so the name is
    // shown whole. In the same way "..x" would become "." and ".profile" would become nothing.
    QTest::newRow("three dots, extension hidden") << QByteArray("...") << 0 << "...";
    QTest::newRow("dots and a name, extension hidden") << QByteArray("..x") << 0 << "..x";
    QTest::newRow("dot file, extension hidden") << QByteArray(".profile") << 0 << ".profile";
    // Only the last extension is hidden.
    QTest::newRow("two extensions, one hidden") << QByteArray("a.tar.gz") << 0 << "a.tar";
    // The same letter as one code point here and as "e" plus a combining accent in the next row.
    // These are two different files, so neither form may be converted into the other.
    QTest::newRow("NFC") << QByteArray("\xC3\xA9.txt") << 1 << QString::fromUtf8("\xC3\xA9.txt");
    QTest::newRow("NFD twin") << QByteArray("e\xCC\x81.txt") << 1 << QString::fromUtf8("e\xCC\x81.txt");
}

// On screen every name reads as itself: a byte that is not UTF-8 and a control character show as
// marks, so different names never look alike, and no name is cut into "." or "..". The text
// behind the display (the edit role) stays the name itself.
void TestFileList::namesShowEveryByteAndNeverHideIntoDots() {
    QFETCH(QByteArray, name);
    QFETCH(int, extension);
    QFETCH(QString, shown);
    const QString folder = m_tmp.path() + "/shown";
    // The result is ignored on purpose: the folder already exists from the second data row on.
    fs::MakeDir(folder);
    const QString path = fs::Join(folder, PathCodec::Decode(name));
    // Files stay between data rows, and the E9 name comes up twice, with and without its extension
    // shown, so an existing file is reused.
    if (!fs::LStat(path))
        QVERIFY(Write(path, "x"));
    Options().extension = extension;
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(folder)));
    const int row = list.FindRowByPath(path);
    QVERIFY(row >= 0);
    const CFileListModel* m = list.Model();
    QCOMPARE(m->data(m->index(row, 0), Qt::DisplayRole).toString(), shown);
    QCOMPARE(m->data(m->index(row, 0), Qt::EditRole).toString(), m->CellText(row, 0));
    // With extensions shown, encoding the cell text must give back the exact bytes on disk. With
    // them hidden the text may be shortened, so the round trip is not asked for.
    if (extension)
        QCOMPARE(PathCodec::Encode(m->CellText(row, 0)), name);
}

// Runs on a QCoreApplication, so the engine has to work without widgets or a display.
QTEST_GUILESS_MAIN(TestFileList)
#include "tst_filelist.moc"
