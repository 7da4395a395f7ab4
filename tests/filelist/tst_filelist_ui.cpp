// The file list view: one model in the detail table and the icon views, header clicks and the
// sort mark, keys, columns shown and hidden, and the display options (font, grid, row height).
#include "filelist/ui/CExplorerListView.h"
#include "filelist/ui/CFlatHeaderView.h"
#include "platform/Fs.h"
#include "settings/COption.h"
#include "util/TestReset.h"

#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// Drives a real CExplorerListView over folders in one temporary directory and checks what the user
// would see: which inner view is shown, the sort order, the current folder, the scroll position.
// Commands go in through the view's control and its column object, through header signals or
// through simulated keys, and the results are read back from the Qt widgets. The directory is
// filled once and kept between tests, while the options are reset before each test. A test builds
// its own view, so a sort or a view style does not carry over to the next one.
class TestFileListUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void viewStyles();
    void headerSortsAndMarks();
    void enterOpensFolderBackspaceGoesUp();
    void hiddenColumnHidesSection();
    void displayOptions();
    void homeAndEndMoveToFirstAndLastRow_data();
    void homeAndEndMoveToFirstAndLastRow();
    void endShowsTheLastThumbnailWhole();

private:
    // Shared by the tests and deleted with the test object. Folders added by one test stay for the
    // later ones, so rows are looked up by path and not by a fixed number.
    QTemporaryDir m_tmp;
};

void TestFileListUi::initTestCase() {
    QVERIFY(m_tmp.isValid());
    QCOMPARE(fs::MakeDir(m_tmp.path() + "/sub"), 0);
    // The two files differ in size on purpose, 2 bytes against 1: the sort test tells them apart
    // by that.
    QCOMPARE(fs::CreateFileExclusive(m_tmp.path() + "/b.txt", "bb"), 0);
    QCOMPARE(fs::CreateFileExclusive(m_tmp.path() + "/a.txt", "a"), 0);
}

// Qt Test calls this before each test function and each of its data rows, so option changes such
// as those in displayOptions() do not leak.
void TestFileListUi::init() {
    testutil::ResetOptions();
    COption::Current().Setting().extension = 1;
}

void TestFileListUi::viewStyles() {
    CExplorerListView view;
    view.resize(600, 400);
    QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(m_tmp.path())));
    QCOMPARE(view.CurrentView(), static_cast<QAbstractItemView*>(view.DetailView()));
    QCOMPARE(view.DetailView()->selectionModel(), view.IconView()->selectionModel()); // one selection
    // The style is set on the column object, not on the widget. The view has to notice the change
    // and switch between its table and its icon view by itself.
    view.Ctrl()->Columns()->SetViewStyle(viewstyle::LargeIcons);
    QCOMPARE(view.CurrentView(), static_cast<QAbstractItemView*>(view.IconView()));
    QCOMPARE(view.IconView()->viewMode(), QListView::IconMode);
    QCOMPARE(view.IconView()->gridSize(), QSize(78, 75));
    view.Ctrl()->Columns()->SetViewStyle(viewstyle::List);
    QCOMPARE(view.IconView()->viewMode(), QListView::ListMode);
    QCOMPARE(view.IconView()->flow(), QListView::TopToBottom);
    view.Ctrl()->Columns()->SetViewStyle(viewstyle::SmallIcons);
    // Both List and SmallIcons use the icon view; what separates them here is the flow, down the
    // columns for List and along the rows for SmallIcons.
    QCOMPARE(view.IconView()->flow(), QListView::LeftToRight);
    view.Ctrl()->Columns()->SetViewStyle(viewstyle::Thumbnails);
    QCOMPARE(view.IconView()->gridSize(), QSize(100 + 18, 100 + 40));
    view.Ctrl()->Columns()->SetViewStyle(viewstyle::Details);
    QCOMPARE(view.CurrentView(), static_cast<QAbstractItemView*>(view.DetailView()));
}

void TestFileListUi::headerSortsAndMarks() {
    CExplorerListView view;
    QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(m_tmp.path())));
    QCOMPARE(view.DetailView()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("이름"));
    // Emitting the signal stands in for a mouse click, so the window need not be shown yet. The
    // first click on a new column sorts ascending, the second on the same column turns the order
    // round.
    emit view.Header()->sectionClicked(1);
    QCOMPARE(view.Ctrl()->Columns()->SortColumn(), 1);
    QVERIFY(view.Ctrl()->Columns()->SortAscending());
    emit view.Header()->sectionClicked(1);
    QVERIFY(!view.Ctrl()->Columns()->SortAscending());
    const int b = view.Ctrl()->FindRowByPath(m_tmp.path() + "/b.txt");
    const int a = view.Ctrl()->FindRowByPath(m_tmp.path() + "/a.txt");
    QVERIFY(b < a); // larger first when descending
    // The mark is drawn: the header paints without trouble at its size.
    view.resize(600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // grab() renders the header into a pixmap, which runs its painting code. Only a missing
    // picture fails here; the look of the mark is not compared.
    QVERIFY(!view.Header()->grab().isNull());
}

void TestFileListUi::enterOpensFolderBackspaceGoesUp() {
    CExplorerListView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(m_tmp.path())));
    view.Ctrl()->SelectRow(view.Ctrl()->FindRowByPath(m_tmp.path() + "/sub"));
    // The key goes to the table itself, so this also covers the way from the key event to the
    // control that changes the folder.
    QTest::keyClick(view.DetailView(), Qt::Key_Return);
    QCOMPARE(view.Ctrl()->GetCurrentPath(), m_tmp.path() + "/sub");
    QTest::keyClick(view.DetailView(), Qt::Key_Backspace);
    QCOMPARE(view.Ctrl()->GetCurrentPath(), m_tmp.path());
}

void TestFileListUi::hiddenColumnHidesSection() {
    CExplorerListView view;
    QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(m_tmp.path())));
    QVERIFY(!view.Header()->isSectionHidden(4));
    view.Ctrl()->Columns()->ToggleColumn(4);
    QVERIFY(view.Header()->isSectionHidden(4));
    view.Ctrl()->Columns()->ToggleColumn(4);
    QVERIFY(!view.Header()->isSectionHidden(4));
    // A width the user drags is kept for the folder.
    view.Header()->resizeSection(2, 222);
    // resizeSection() emits the same sectionResized signal as a drag, so the width has to travel
    // from the header to the column object.
    QCOMPARE(view.Ctrl()->Columns()->ColumnWidth(2), 222);
}

void TestFileListUi::displayOptions() {
    // A reference to the live settings: the fields are filled before the view exists, so the view
    // must pick them up while it is being built.
    CSetting& o = COption::Current().Setting();
    o.customFont = 1;
    // The checks below expect 13 as the point size, bold and italic from the two ones, and no
    // strike-out from the zeros.
    o.customFontName = QStringLiteral("Sans,13,1,1,0,0");
    o.gridLines = 1;
    o.itemHeight = 1;
    o.itemHeightSize = 60; // beyond the 10-50 range
    CExplorerListView view;
    QCOMPARE(view.DetailView()->font().pointSize(), 13);
    QVERIFY(view.DetailView()->font().bold());
    QVERIFY(view.DetailView()->font().italic());
    QVERIFY(!view.DetailView()->font().strikeOut());
    QVERIFY(view.DetailView()->showGrid());
    // The height is limited, not refused: 60 becomes the upper end, 50.
    QCOMPARE(view.DetailView()->verticalHeader()->defaultSectionSize(), 50);
    o.gridLines = 0;
    // The view already exists now and must follow the change after Apply() without being built
    // again.
    COption::Current().Apply(2);
    QVERIFY(!view.DetailView()->showGrid());
}

// Keys and modifiers travel as plain int columns and are cast back in the test. A stock QTableView
// moves along the row on Home and End without Ctrl, so the plain keys need checking as well as the
// Ctrl ones.
void TestFileListUi::homeAndEndMoveToFirstAndLastRow_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("toLast");
    QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier) << false;
    QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier) << true;
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << false;
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << true;
    QTest::newRow("Shift+Home") << int(Qt::Key_Home) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Shift+End") << int(Qt::Key_End) << int(Qt::ShiftModifier) << true;
}

// The keys go to the first or last row in the detail view and leave the sideways scroll alone.
void TestFileListUi::homeAndEndMoveToFirstAndLastRow() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, toLast);
    const QString folder = m_tmp.path() + "/many";
    // The data rows share the directory. The first one to run creates f00.txt to f39.txt, and the
    // others find the folder and skip this.
    if (!fs::LStat(folder)) {
        QCOMPARE(fs::MakeDir(folder), 0);
        for (int i = 0; i < 40; ++i)
            QCOMPARE(fs::CreateFileExclusive(folder + QStringLiteral("/f%1.txt").arg(i, 2, 10, QChar(u'0'))),
                     0);
    }
    CExplorerListView view;
    view.resize(260, 200); // narrower than the columns: the table scrolls sideways
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(folder)));
    QTableView* table = view.DetailView();
    const int rows = table->model()->rowCount();
    QVERIFY(rows >= 40);
    // Without a sideways range the scroll value could only be 0, and the comparison after the key
    // press would prove nothing.
    QVERIFY(table->horizontalScrollBar()->maximum() > 0);

    // The current cell is in the date column of a middle row, scrolled into sight.
    const int middle = rows / 2;
    const QModelIndex start = table->model()->index(middle, 3);
    // Selecting the whole row also fixes the point from which Shift extends the selection.
    table->selectionModel()->setCurrentIndex(start,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(start);
    // Read after scrollTo(), which may itself have moved the table sideways.
    const int sideways = table->horizontalScrollBar()->value();

    QTest::keyClick(table, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const int expected = toLast ? rows - 1 : 0;
    QCOMPARE(table->currentIndex().row(), expected);
    QCOMPARE(table->horizontalScrollBar()->value(), sideways);
    QVERIFY(table->visualRect(table->currentIndex()).intersects(table->viewport()->rect()));
    // selectedRows() counts only rows selected across all columns. With exactly 40 rows the middle
    // is 20, so Shift+End gives 39 - 20 + 1 = 20 rows and Shift+Home gives 21. For the Ctrl keys
    // the count is not checked.
    const int selected = int(table->selectionModel()->selectedRows().size());
    if (modifiers == Qt::ShiftModifier)
        QCOMPARE(selected, std::abs(expected - middle) + 1); // extended from the middle row
    else if (modifiers == Qt::NoModifier)
        QCOMPARE(selected, 1);
}

// In the thumbnail view (and the large icons) End goes to the last picture and shows its whole
// cell, Home the first one's.
void TestFileListUi::endShowsTheLastThumbnailWhole() {
    const QString folder = m_tmp.path() + "/pictures";
    QCOMPARE(fs::MakeDir(folder), 0);
    // Enough files to need scrolling in both styles. At most three thumbnail cells of 118 pixels
    // fit across 420, so 23 files take at least eight rows of 140 pixels. Large icons, 78 by 75,
    // fit at most five across, and five rows take 375 pixels, more than the 330 of the view.
    for (int i = 0; i < 23; ++i)
        QCOMPARE(fs::CreateFileExclusive(folder + QStringLiteral("/p%1.png").arg(i, 2, 10, QChar(u'0'))), 0);
    for (int style : {int(viewstyle::Thumbnails), int(viewstyle::LargeIcons)}) {
        CExplorerListView view;
        view.resize(420, 330);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(folder)));
        view.Ctrl()->Columns()->SetViewStyle(style);
        QListView* icons = view.IconView();
        QTRY_COMPARE(view.CurrentView(), static_cast<QAbstractItemView*>(icons));
        icons->setFocus();
        // The item's own rectangle can be lower than its grid cell, so the height is taken from
        // the grid. A cell cut off at the bottom then fails even if the item's rectangle is
        // inside.
        const auto wholeCell = [&](const QModelIndex& i) {
            const QRect own = icons->visualRect(i);
            const QRect cell(own.left(), own.top(), own.width(), icons->gridSize().height());
            return icons->viewport()->rect().contains(cell);
        };
        // No row is current yet, as after opening the folder.
        icons->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        // With no current index the key has no starting point, and End must still find the last
        // row.
        QTest::keyClick(icons, Qt::Key_End);
        const QModelIndex last = icons->model()->index(icons->model()->rowCount() - 1, 0);
        QCOMPARE(icons->currentIndex().row(), last.row());
        // Layout and scrolling may finish only in the event loop, so the check is repeated until
        // it holds or times out. On failure the message gives the style and both rectangles.
        QTRY_VERIFY2(wholeCell(last), qPrintable(QStringLiteral("style %1: %2 in %3")
                                                     .arg(style)
                                                     .arg(QVariant(icons->visualRect(last)).toString())
                                                     .arg(QVariant(icons->viewport()->rect()).toString())));
        QTest::keyClick(icons, Qt::Key_Home);
        QTRY_VERIFY(wholeCell(icons->model()->index(0, 0)));
    }
}

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestFileListUi)
#include "tst_filelist_ui.moc"
