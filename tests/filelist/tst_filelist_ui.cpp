// The file list view: one model in the detail table and the icon views, header clicks and the
// sort mark, keys, columns shown and hidden, and the display options (font, grid, row height).
#include "filelist/ui/CExplorerListView.h"
#include "filelist/ui/CFlatHeaderView.h"
#include "platform/Fs.h"
#include "settings/COption.h"

#include <QHeaderView>
#include <QListView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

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

private:
    QTemporaryDir m_tmp;
};

void TestFileListUi::initTestCase() {
    QVERIFY(m_tmp.isValid());
    QCOMPARE(fs::MakeDir(m_tmp.path() + "/sub"), 0);
    QCOMPARE(fs::CreateFileExclusive(m_tmp.path() + "/b.txt", "bb"), 0);
    QCOMPARE(fs::CreateFileExclusive(m_tmp.path() + "/a.txt", "a"), 0);
}

void TestFileListUi::init() {
    COption::Current().Setting() = CSetting();
    COption::Current().Setting().extension = 1;
}

void TestFileListUi::viewStyles() {
    CExplorerListView view;
    view.resize(600, 400);
    QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(m_tmp.path())));
    QCOMPARE(view.CurrentView(), static_cast<QAbstractItemView*>(view.DetailView()));
    QCOMPARE(view.DetailView()->selectionModel(), view.IconView()->selectionModel()); // one selection
    view.Ctrl()->SetViewStyle(viewstyle::LargeIcons);
    QCOMPARE(view.CurrentView(), static_cast<QAbstractItemView*>(view.IconView()));
    QCOMPARE(view.IconView()->viewMode(), QListView::IconMode);
    QCOMPARE(view.IconView()->gridSize(), QSize(78, 75));
    view.Ctrl()->SetViewStyle(viewstyle::List);
    QCOMPARE(view.IconView()->viewMode(), QListView::ListMode);
    QCOMPARE(view.IconView()->flow(), QListView::TopToBottom);
    view.Ctrl()->SetViewStyle(viewstyle::SmallIcons);
    QCOMPARE(view.IconView()->flow(), QListView::LeftToRight);
    view.Ctrl()->SetViewStyle(viewstyle::Thumbnails);
    QCOMPARE(view.IconView()->gridSize(), QSize(100 + 18, 100 + 40));
    view.Ctrl()->SetViewStyle(viewstyle::Details);
    QCOMPARE(view.CurrentView(), static_cast<QAbstractItemView*>(view.DetailView()));
}

void TestFileListUi::headerSortsAndMarks() {
    CExplorerListView view;
    QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(m_tmp.path())));
    QCOMPARE(view.DetailView()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("이름"));
    emit view.Header()->sectionClicked(1);
    QCOMPARE(view.Ctrl()->SortColumn(), 1);
    QVERIFY(view.Ctrl()->SortAscending());
    emit view.Header()->sectionClicked(1);
    QVERIFY(!view.Ctrl()->SortAscending());
    const int b = view.Ctrl()->FindRowByPath(m_tmp.path() + "/b.txt");
    const int a = view.Ctrl()->FindRowByPath(m_tmp.path() + "/a.txt");
    QVERIFY(b < a); // larger first when descending
    // The mark is drawn: the header paints without trouble at its size.
    view.resize(600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(!view.Header()->grab().isNull());
}

void TestFileListUi::enterOpensFolderBackspaceGoesUp() {
    CExplorerListView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(m_tmp.path())));
    view.Ctrl()->SelectRow(view.Ctrl()->FindRowByPath(m_tmp.path() + "/sub"));
    QTest::keyClick(view.DetailView(), Qt::Key_Return);
    QCOMPARE(view.Ctrl()->GetCurrentPath(), m_tmp.path() + "/sub");
    QTest::keyClick(view.DetailView(), Qt::Key_Backspace);
    QCOMPARE(view.Ctrl()->GetCurrentPath(), m_tmp.path());
}

void TestFileListUi::hiddenColumnHidesSection() {
    CExplorerListView view;
    QVERIFY(view.Ctrl()->Navigate(ns::ItemIdList::FromPath(m_tmp.path())));
    QVERIFY(!view.Header()->isSectionHidden(4));
    view.Ctrl()->ToggleColumn(4);
    QVERIFY(view.Header()->isSectionHidden(4));
    view.Ctrl()->ToggleColumn(4);
    QVERIFY(!view.Header()->isSectionHidden(4));
    // A width the user drags is kept for the folder.
    view.Header()->resizeSection(2, 222);
    QCOMPARE(view.Ctrl()->ColumnWidth(2), 222);
}

void TestFileListUi::displayOptions() {
    CSetting& o = COption::Current().Setting();
    o.customFont = 1;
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
    QCOMPARE(view.DetailView()->verticalHeader()->defaultSectionSize(), 50);
    o.gridLines = 0;
    COption::Current().Apply(2);
    QVERIFY(!view.DetailView()->showGrid());
}

QTEST_MAIN(TestFileListUi)
#include "tst_filelist_ui.moc"
