// The options dialog: page tree, lazy pages, the apply button, storing and applying groups, the
// page rules, "기본값", and the helpers behind the font and icon-strip fields.
#include "filelist/ui/CExtFltDlg.h"
#include "platform/IPrompt.h"
#include "settings/COption.h"
#include "settings/CustomFont.h"
#include "settings/CustomIconStrip.h"
#include "settings/ui/CAdvancedPage.h"
#include "settings/ui/CColorButton.h"
#include "settings/ui/CConfigurationDlg.h"
#include "settings/ui/CDisplayPage.h"
#include "settings/ui/CFilterPage.h"
#include "settings/ui/CListDisplayPage.h"
#include "settings/ui/COptionPage.h"
#include "settings/ui/COptionsPanel.h"
#include "settings/ui/CThumbnailPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QtEndian>

using Dlg = CConfigurationDlg;
// Lets a page id travel in a QVariant, which the PageId columns of the test tables and QFETCH rely
// on. The macro has to be used at global scope, so it stands before the anonymous namespace opens.
Q_DECLARE_METATYPE(CConfigurationDlg::PageId)

namespace {

// The record fields the tests look at, by option key.
int CSetting::*FieldOf(const QString& key) {
    // Built once, on the first call, and then shared by the later ones. The values are pointers to
    // members, so a caller combines them with a record of its own:
    // m_option->Setting().*FieldOf(key).
    static const QHash<QString, int CSetting::*> fields = {
        {"GridLines", &CSetting::gridLines},
        {"Link Expand Folder", &CSetting::linkExpandFolder},
        {"GoUpSelSubFolder", &CSetting::goUpSelSubFolder},
        {"Custom Folder #1", &CSetting::customFolder1},
        {"Custom Folder #2", &CSetting::customFolder2},
        {"Parent Folder", &CSetting::parentFolder},
        {"Extension Color", &CSetting::extensionColor},
        {"Save Chache", &CSetting::thumbSaveCache},
        {"PathBar RealPath", &CSetting::pathBarRealPath},
        {"Drive Save Path", &CSetting::driveSavePath},
        {"No Refresh", &CSetting::noRefresh},
        {"Drag No Contents", &CSetting::dragNoContents},
        {"SplitWnd TabKey", &CSetting::splitWndTabKey},
        {"Save File Collection", &CSetting::saveFileCollection},
        {"One FolderBar Linkage", &CSetting::oneFolderBarLinkage},
    };
    // An unlisted key yields a null member pointer, and reading a record through it is undefined.
    // A key added to storingAPageAppliesItsGroup_data therefore needs an entry here as well.
    return fields.value(key);
}

// Finds a control by object name below the page. The type has to match too, so Control<QWidget>
// finds any widget of that name while Control<QCheckBox> finds only a check box.
template <class T> T* Control(QWidget* page, const QString& name) {
    T* control = page->findChild<T*>(name);
    // Aborts the whole test program instead of returning null, so callers can use the result
    // without a check.
    if (!control)
        qFatal("no control \"%s\"", qPrintable(name));
    return control;
}

// Puts a control into a state so that it really changes: first the other state, then the
// asked one. Check boxes take 0/1, combo boxes an index; "key=value" names a radio button.
void Drive(QWidget* page, const QString& name, int value) {
    if (auto* radio = page->findChild<QRadioButton*>(name)) {
        // Radio buttons of one option share the part before the "=": "Contents=1" gives the key
        // "Contents", which also matches "Contents=0" and "Contents=2".
        const QString key = name.section('=', 0, 0);
        // Selects the first other button of the same option. If the asked button were already on,
        // setChecked(true) would emit no signal and the rule under test would not run.
        for (QRadioButton* other : page->findChildren<QRadioButton*>()) {
            if (other != radio && other->objectName().section('=', 0, 0) == key) {
                other->setChecked(true);
                break;
            }
        }
        // The value argument plays no part for a radio button; its own name already says which
        // choice is meant. The tables simply pass 1 there.
        radio->setChecked(true);
    } else if (auto* check = page->findChild<QCheckBox*>(name)) {
        // Sets the opposite state first, so that the second call is a real change whatever the box
        // showed before. With value 1 the box goes off and then on.
        check->setChecked(!value);
        check->setChecked(value);
    } else if (auto* combo = page->findChild<QComboBox*>(name)) {
        // Passes through another index for the same reason: value 3 goes 0, then 3, and value 0
        // goes 1, then 0. The box needs at least two entries for the detour to 1 to work.
        combo->setCurrentIndex(value == 0 ? 1 : 0);
        combo->setCurrentIndex(value);
    } else {
        qFatal("no driver control \"%s\"", qPrintable(name));
    }
}

// A minimal bitmap header: file header, 40-byte info header, no pixels.
QByteArray Bitmap(int width, int height, int bitCount, int length = 54, const char* magic = "BM") {
    // The buffer holds at least the full 54 header bytes even when a shorter result is asked for,
    // because the writes below reach up to offset 29. For length 20 the complete header is built
    // first and cut at the end.
    QByteArray data(qMax(length, 54), '\0');
    data[0] = magic[0];
    data[1] = magic[1];
    // Bitmap fields are little-endian whatever the host is, hence the conversions. The size field
    // is taken before the cut, so a truncated header still states its full size.
    qToLittleEndian<quint32>(quint32(data.size()), data.data() + 2);
    // The pixels would start right behind both headers: 14 bytes of file header plus 40 bytes of
    // info header make 54.
    qToLittleEndian<quint32>(54, data.data() + 10);
    // This is the info header's own size field, by which the header variants are told apart.
    // iconStripHeader_data overwrites it at this offset to make an old core header.
    qToLittleEndian<quint32>(40, data.data() + 14);
    // Width and height are signed in this header, which is what makes the rows with width -64 and
    // height -48 possible.
    qToLittleEndian<qint32>(width, data.data() + 18);
    qToLittleEndian<qint32>(height, data.data() + 22);
    qToLittleEndian<quint16>(1, data.data() + 26);
    qToLittleEndian<quint16>(quint16(bitCount), data.data() + 28);
    // For a length of 54 or more the buffer already has that size and is returned whole. A shorter
    // length produces the truncated cases.
    return data.left(length);
}

} // namespace

// Drives the real dialog and its pages against a fresh option object, and checks the outcome
// through the record, the signals and the questions asked. Qt Test runs the private slots as
// tests; a slot ending in "_data" supplies the rows for the slot of the same name, which then runs
// once for each row.
class TestConfigurationDlg : public QObject {
    Q_OBJECT

private:
    // Owned by the fixture, created in init() and deleted in cleanup(). The dialogs are built on a
    // reference to it, and since they are locals of the test functions they are gone before it is
    // deleted.
    COption* m_option = nullptr;
    // Takes the place of message boxes: a test puts the coming replies into its answers and reads
    // the texts shown from its asked list.
    CScriptedPrompt* m_prompt = nullptr;

private slots:
    // Qt Test calls this before each test function and before each data row, so a setting changed
    // in one row cannot reach the next.
    void init() {
        m_option = new COption;
        m_prompt = new CScriptedPrompt;
        IPrompt::Install(m_prompt);
    }
    void cleanup() {
        // Uninstalls before deleting, so the installed pointer does not outlive the object it
        // points to.
        IPrompt::Install(nullptr);
        delete m_prompt;
        delete m_option;
    }

    void pageTreeOrderAndLazyPages() {
        Dlg dlg(*m_option);
        // The tree is flattened into one list, with two leading spaces marking a child, so a
        // single comparison covers titles, order and nesting.
        QStringList shown;
        QTreeWidget* tree = dlg.PageTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = tree->topLevelItem(i);
            shown << top->text(0);
            for (int j = 0; j < top->childCount(); ++j)
                shown << "  " + top->child(j)->text(0);
        }
        // "표시" occurs twice, once as a child of "탐색창" and once at the top level. Only the
        // indentation tells the two entries apart in this list.
        const QStringList expected = {"일반",      "컨텐츠",      "탐색창",      "  창 #1",
                                      "  창 #2",   "  표시",      "  필터링",    "  썸네일",
                                      "표시",      "기능",        "  자동 갱신", "  드래그 드롭",
                                      "  분할 창", "  파일 수집", "창 스타일",   "고급"};
        QCOMPARE(shown, expected);

        // Only the first page exists until another is chosen, through the tree or directly.
        QVERIFY(dlg.Page(Dlg::GeneralPage));
        // Counts from 1 because the general page has the id 0 and exists from the start. For the
        // ids up to PageCount, Page() has to return null rather than build the page.
        for (int id = 1; id < Dlg::PageCount; ++id)
            QVERIFY2(!dlg.Page(Dlg::PageId(id)), qPrintable(Dlg::PageTitle(Dlg::PageId(id))));
        tree->setCurrentItem(tree->topLevelItem(2)->child(2)); // 탐색창 / 표시
        QCOMPARE(dlg.CurrentPage(), Dlg::ListDisplayPage);
        QVERIFY(dlg.Page(Dlg::ListDisplayPage));
        // The top-level page has the same title as the child just chosen, so this makes sure that
        // the right one of the two was built.
        QVERIFY(!dlg.Page(Dlg::DisplayPage));
        // Kept to compare after the page has been left and entered again: the same address means
        // that the widget, with any edits not yet applied, was reused.
        COptionPage* listPage = dlg.Page(Dlg::ListDisplayPage);
        dlg.ShowPage(Dlg::AdvancedPage);
        // The link works both ways. Choosing a tree item switches the page above, and here
        // ShowPage() has to move the tree's selection.
        QCOMPARE(tree->currentItem()->text(0), QString("고급"));
        dlg.ShowPage(Dlg::ListDisplayPage);
        QCOMPARE(dlg.Page(Dlg::ListDisplayPage), listPage); // built once
    }

    void applyButtonFollowsChanges() {
        Dlg dlg(*m_option);
        QSignalSpy applied(m_option, &COption::optionsApplied);
        QVERIFY(!dlg.ApplyButton()->isEnabled());
        dlg.ShowPage(Dlg::ExplorerPage); // building and loading a page is no change
        QVERIFY(!dlg.ApplyButton()->isEnabled());
        // With nothing changed ApplyChanges() returns false and emits nothing, so its result tells
        // whether there was anything to store.
        QVERIFY(!dlg.ApplyChanges());
        QCOMPARE(applied.count(), 0);

        Control<QCheckBox>(dlg.Page(Dlg::GeneralPage), "GridLines")->toggle();
        QVERIFY(dlg.ApplyButton()->isEnabled());
        dlg.ApplyButton()->click();
        QVERIFY(!dlg.ApplyButton()->isEnabled());
        // Grid lines are off in a new record, so a single toggle has to store 1.
        QCOMPARE(m_option->Setting().gridLines, 1);
        QCOMPARE(applied.count(), 1);

        // Changing a control back still counts as a change of the page.
        auto* grid = Control<QCheckBox>(dlg.Page(Dlg::GeneralPage), "GridLines");
        grid->toggle();
        grid->toggle();
        QVERIFY(dlg.ApplyButton()->isEnabled());
    }

    // Each row names a page, a check box on it and the group number that optionsApplied has to
    // carry once that page is stored. Several pages share a group. The advanced page has no row
    // because the test uses it as the page to switch to; advancedPanel() checks its group.
    void storingAPageAppliesItsGroup_data() {
        QTest::addColumn<Dlg::PageId>("page");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("group");
        QTest::newRow("일반") << Dlg::GeneralPage << "GridLines" << 0;
        QTest::newRow("컨텐츠") << Dlg::ContentsPage << "Link Expand Folder" << 1;
        QTest::newRow("탐색창") << Dlg::ExplorerPage << "GoUpSelSubFolder" << 2;
        QTest::newRow("창 #1") << Dlg::Pane1Page << "Custom Folder #1" << 2;
        QTest::newRow("창 #2") << Dlg::Pane2Page << "Custom Folder #2" << 2;
        QTest::newRow("탐색창/표시") << Dlg::ListDisplayPage << "Parent Folder" << 2;
        QTest::newRow("필터링") << Dlg::FilterPage << "Extension Color" << 2;
        // The key is spelled this way on purpose of matching: it has to equal both the control's
        // object name and the key in FieldOf(), letter for letter.
        QTest::newRow("썸네일") << Dlg::ThumbnailPage << "Save Chache" << 5;
        QTest::newRow("표시") << Dlg::DisplayPage << "PathBar RealPath" << 2;
        QTest::newRow("기능") << Dlg::FeaturePage << "Drive Save Path" << 3;
        QTest::newRow("자동 갱신") << Dlg::AutoRefreshPage << "No Refresh" << 3;
        QTest::newRow("드래그 드롭") << Dlg::DragDropPage << "Drag No Contents" << 3;
        QTest::newRow("분할 창") << Dlg::SplitViewPage << "SplitWnd TabKey" << 3;
        QTest::newRow("파일 수집") << Dlg::FileCollectionPage << "Save File Collection" << 3;
        QTest::newRow("창 스타일") << Dlg::WindowStylePage << "One FolderBar Linkage" << 3;
    }
    void storingAPageAppliesItsGroup() {
        QFETCH(Dlg::PageId, page);
        QFETCH(QString, key);
        QFETCH(int, group);
        Dlg dlg(*m_option);
        dlg.ShowPage(page);
        // The advanced page belongs to group 3, so in the rows of other groups, applying it by
        // mistake would show up below as a second signal.
        dlg.ShowPage(Dlg::AdvancedPage); // an unchanged page is not stored nor applied
        QSignalSpy applied(m_option, &COption::optionsApplied);
        QSignalSpy advanced(m_option, &COption::advancedApplied);
        // Read from the record instead of assumed, since some options may start at 1. The expected
        // result is then simply the opposite value.
        const int before = m_option->Setting().*FieldOf(key);
        Control<QCheckBox>(dlg.Page(page), key)->toggle();
        QCOMPARE(m_option->Setting().*FieldOf(key), before); // nothing stored before "적용"

        QVERIFY(dlg.ApplyChanges());
        QCOMPARE(m_option->Setting().*FieldOf(key), before ? 0 : 1);
        QCOMPARE(applied.count(), 1);
        // A signal spy keeps one argument list for each emission: the first index picks the
        // emission, the second the argument, which is the group number.
        QCOMPARE(applied[0][0].toInt(), group);
        // Group 3 sends advancedApplied as well, once; storing any of the other groups listed in
        // the table must leave that signal silent.
        QCOMPARE(advanced.count(), group == 3 ? 1 : 0);
    }

    void severalPagesApplyEachGroupOnce() {
        Dlg dlg(*m_option);
        // Only the first element spells out std::pair. The list's element type is deduced from it,
        // and the elements written with bare braces are converted to that type.
        for (auto [page, key] : {std::pair{Dlg::Pane1Page, "Custom Folder #1"},
                                 {Dlg::Pane2Page, "Custom Folder #2"},
                                 {Dlg::ThumbnailPage, "Save Chache"},
                                 {Dlg::GeneralPage, "GridLines"}}) {
            dlg.ShowPage(page);
            Control<QCheckBox>(dlg.Page(page), key)->toggle();
        }
        QSignalSpy applied(m_option, &COption::optionsApplied);
        // OK is tested through accept(), which has to store the changed pages just as the apply
        // button does and then close the dialog.
        dlg.accept();
        QList<int> groups;
        for (const QList<QVariant>& call : applied)
            groups << call[0].toInt();
        // The pages were changed in the group order 2, 2, 5, 0. The expected signals come in
        // ascending order, and the two pane pages share a single signal for group 2.
        QCOMPARE(groups, (QList<int>{0, 2, 5}));
        QCOMPARE(m_option->Setting().customFolder1, 1);
        QCOMPARE(m_option->Setting().customFolder2, 1);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void cancelKeepsWhatApplyStored() {
        Dlg dlg(*m_option);
        auto* grid = Control<QCheckBox>(dlg.Page(Dlg::GeneralPage), "GridLines");
        grid->setChecked(true);
        dlg.ApplyChanges();
        // This second change comes after the apply, so it exists only in the control. Rejecting
        // the dialog drops it and leaves the grid lines stored before.
        auto* fullRow = Control<QCheckBox>(dlg.Page(Dlg::GeneralPage), "FullRowSelect");
        fullRow->setChecked(true);
        dlg.reject();
        QCOMPARE(m_option->Setting().gridLines, 1);
        QCOMPARE(m_option->Setting().fullRowSelect, 0);
    }

    void controlsShowTheRecord() {
        // The record has to be filled before the dialog is constructed, because the general page
        // is built and loaded in the constructor.
        CSetting& s = m_option->Setting();
        s.hidden = 1;
        s.mouse = 0;
        s.itemHeightSize = 33;
        // The stored number is the index in the combo box; 3 has to show as "수정된 날짜".
        s.defaultSort = 3;
        s.initFolder2 = 2;
        s.initFolderPath2 = "/data/photos";
        s.backColor2 = QColor(10, 20, 30);
        Dlg dlg(*m_option);
        COptionPage* general = dlg.Page(Dlg::GeneralPage);
        QVERIFY(!Control<QCheckBox>(general, "Hidden")->isChecked()); // the box shows hidden files shown
        // A radio button is named by its option key and the value it stands for, so a record value
        // of 0 has to check the button "Mouse=0".
        QVERIFY(Control<QRadioButton>(general, "Mouse=0")->isChecked());
        QCOMPARE(Control<QSpinBox>(general, "Item Height Size")->value(), 33);
        dlg.ShowPage(Dlg::ExplorerPage);
        QCOMPARE(Control<QComboBox>(dlg.Page(Dlg::ExplorerPage), "Default Sort")->currentText(),
                 QString("수정된 날짜"));
        dlg.ShowPage(Dlg::Pane2Page);
        COptionPage* pane = dlg.Page(Dlg::Pane2Page);
        QVERIFY(Control<QRadioButton>(pane, "Init Folder #2=2")->isChecked());
        QCOMPARE(Control<QLineEdit>(pane, "Init Folder Path #2")->text(), QString("/data/photos"));
    }

    // Each row drives one control into a state and lists the controls on the same page that must
    // then be enabled or disabled. Most rules have a row for both directions. For a radio button
    // the value column is ignored by Drive(); for a check box it is the state and for a combo box
    // the index.
    void enableRules_data() {
        QTest::addColumn<Dlg::PageId>("page");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("enabled");  // controls enabled after the change
        QTest::addColumn<QStringList>("disabled"); // controls disabled after the change
        QTest::newRow("standard panel")
            << Dlg::ContentsPage << "Contents=1" << 1 << QStringList{"Link", "Popup"} << QStringList{};
        QTest::newRow("no panel") << Dlg::ContentsPage << "Contents=0" << 1 << QStringList{}
                                  << QStringList{"Link", "Popup"};
        QTest::newRow("basic panel") << Dlg::ContentsPage << "Contents=2" << 1 << QStringList{}
                                     << QStringList{"Link", "Popup"};
        // This box works in opposite directions on its dependants: switching it on enables the
        // three defaults and disables "Save View Style", and the next row expects the reverse.
        QTest::newRow("per-folder view on")
            << Dlg::ExplorerPage << "Each Folder View Setup" << 1
            << QStringList{"Default View Style", "Default Sort", "Default Sort Order"}
            << QStringList{"Save View Style"};
        QTest::newRow("per-folder view off")
            << Dlg::ExplorerPage << "Each Folder View Setup" << 0 << QStringList{"Save View Style"}
            << QStringList{"Default View Style", "Default Sort", "Default Sort Order"};
        // The option names carry the pane number but "browsePicture" does not. That causes no
        // mix-up, because the lookup searches only within the one page.
        QTest::newRow("pane 1 custom")
            << Dlg::Pane1Page << "Custom Folder #1" << 1
            << QStringList{"Background #1", "browsePicture", "Back Color #1", "Text Color #1"}
            << QStringList{};
        QTest::newRow("pane 1 plain")
            << Dlg::Pane1Page << "Custom Folder #1" << 0 << QStringList{}
            << QStringList{"Background #1", "browsePicture", "Back Color #1", "Text Color #1"};
        QTest::newRow("pane 2 custom")
            << Dlg::Pane2Page << "Custom Folder #2" << 1
            << QStringList{"Background #2", "Back Color #2", "Text Color #2"} << QStringList{};
        QTest::newRow("pane 2 plain") << Dlg::Pane2Page << "Custom Folder #2" << 0 << QStringList{}
                                      << QStringList{"Background #2", "Back Color #2", "Text Color #2"};
        QTest::newRow("start folder path")
            << Dlg::Pane1Page << "Init Folder #1=1" << 1 << QStringList{"Init Folder Path #1", "browseFolder"}
            << QStringList{};
        QTest::newRow("last folder") << Dlg::Pane1Page << "Init Folder #1=2" << 1 << QStringList{}
                                     << QStringList{"Init Folder Path #1", "browseFolder"};
        // Here the value is a combo box index. Index 3 enables the distance, while the two rows
        // that follow expect indexes 1 and 2 to disable it.
        QTest::newRow("drag by distance")
            << Dlg::DragDropPage << "Drag Type" << 3 << QStringList{"Drag Distance"} << QStringList{};
        QTest::newRow("drag normal") << Dlg::DragDropPage << "Drag Type" << 1 << QStringList{}
                                     << QStringList{"Drag Distance"};
        QTest::newRow("drag with Ctrl")
            << Dlg::DragDropPage << "Drag Type" << 2 << QStringList{} << QStringList{"Drag Distance"};
        QTest::newRow("advanced style")
            << Dlg::WindowStylePage << "Style=1" << 1
            << QStringList{"Commander Style", "One FolderBar", "One FolderBar Linkage"} << QStringList{};
        QTest::newRow("ordinary style")
            << Dlg::WindowStylePage << "Style=0" << 1 << QStringList{}
            << QStringList{"Commander Style", "One FolderBar", "One FolderBar Linkage"};
        // The driver is the check box "Extension Color", whose name is also the key of the two
        // radio buttons. Drive() looks for a radio button by the full name first, finds none
        // called that, and goes on to the check box.
        QTest::newRow("colours by filter")
            << Dlg::FilterPage << "Extension Color" << 1
            << QStringList{"Extension Color=1", "Extension Color=2"} << QStringList{};
        QTest::newRow("no colours by filter") << Dlg::FilterPage << "Extension Color" << 0 << QStringList{}
                                              << QStringList{"Extension Color=1", "Extension Color=2"};
        QTest::newRow("tree item height")
            << Dlg::GeneralPage << "Item Height" << 1 << QStringList{"Item Height Size"} << QStringList{};
        QTest::newRow("no pop-ups") << Dlg::GeneralPage << "ToolTip" << 0 << QStringList{}
                                    << QStringList{"ToolTip File Name"};
        QTest::newRow("custom font") << Dlg::DisplayPage << "Custom Font" << 1 << QStringList{"chooseFont"}
                                     << QStringList{};
        QTest::newRow("no custom font")
            << Dlg::DisplayPage << "Custom Font" << 0 << QStringList{} << QStringList{"chooseFont"};
        QTest::newRow("custom icons") << Dlg::ListDisplayPage << "Custom Icon" << 1
                                      << QStringList{"Custom Icon Path", "browseIconStrip"} << QStringList{};
    }
    // Runs one row of the table. The dialog need not be shown for this, since isEnabled() does not
    // depend on visibility; it does report false when a parent widget is disabled.
    void enableRules() {
        QFETCH(Dlg::PageId, page);
        QFETCH(QString, driver);
        QFETCH(int, value);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        Dlg dlg(*m_option);
        dlg.ShowPage(page);
        COptionPage* p = dlg.Page(page);
        Drive(p, driver, value);
        for (const QString& name : enabled)
            QVERIFY2(Control<QWidget>(p, name)->isEnabled(), qPrintable(name));
        for (const QString& name : disabled)
            QVERIFY2(!Control<QWidget>(p, name)->isEnabled(), qPrintable(name));
    }

    // The rules must also hold right after a page is loaded, without any click. Nothing is driven
    // here: drag type 3 alone has to enable the distance, and per-folder view 0 has to enable
    // "Save View Style" and disable "Default Sort".
    void enableRulesHoldAfterLoading() {
        m_option->Setting().dragType = 3;
        m_option->Setting().eachFolderViewSetup = 0;
        Dlg dlg(*m_option);
        dlg.ShowPage(Dlg::DragDropPage);
        dlg.ShowPage(Dlg::ExplorerPage);
        QVERIFY(Control<QWidget>(dlg.Page(Dlg::DragDropPage), "Drag Distance")->isEnabled());
        QVERIFY(Control<QWidget>(dlg.Page(Dlg::ExplorerPage), "Save View Style")->isEnabled());
        QVERIFY(!Control<QWidget>(dlg.Page(Dlg::ExplorerPage), "Default Sort")->isEnabled());
    }

    void windowStyleOrdinaryClearsTheAdvancedChoices() {
        // Only these two fields are set, and the page is expected to show "Style=1" because of
        // them.
        m_option->Setting().commanderStyle = 1;
        m_option->Setting().oneFolderBar = 1;
        Dlg dlg(*m_option);
        dlg.ShowPage(Dlg::WindowStylePage);
        COptionPage* page = dlg.Page(Dlg::WindowStylePage);
        QVERIFY(Control<QRadioButton>(page, "Style=1")->isChecked());
        // Switching to the ordinary style has to do more than disable the dependent boxes: after
        // the apply both fields must read 0, though neither box was touched by the test.
        Control<QRadioButton>(page, "Style=0")->setChecked(true);
        dlg.ApplyChanges();
        QCOMPARE(m_option->Setting().commanderStyle, 0);
        QCOMPARE(m_option->Setting().oneFolderBar, 0);
    }

    void startFolderRadiosStoreTheirValue_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("stored");
        QTest::newRow("none") << "Init Folder #1=0" << 0;
        QTest::newRow("start folder") << "Init Folder #1=1" << 1;
        QTest::newRow("last folder") << "Init Folder #1=2" << 2;
    }
    void startFolderRadiosStoreTheirValue() {
        QFETCH(QString, radio);
        QFETCH(int, stored);
        // Starts from a different value than the one to be stored: 2 for the row "none", 0 for the
        // other two. Otherwise the button would already be checked, the page would count as
        // unchanged, and the final comparison would hold without anything being stored.
        m_option->Setting().initFolder1 = stored == 0 ? 2 : 0;
        Dlg dlg(*m_option);
        dlg.ShowPage(Dlg::Pane1Page);
        Control<QRadioButton>(dlg.Page(Dlg::Pane1Page), radio)->setChecked(true);
        dlg.ApplyChanges();
        QCOMPARE(m_option->Setting().initFolder1, stored);
    }

    void generalPageRestoresItsValues() {
        // A reference into the option object, not a copy, so the comparisons after ApplyChanges()
        // see the newly stored values.
        CSetting& s = m_option->Setting();
        s.mouse = 0;
        s.hidden = 1;
        // Each field is set to something other than the value expected after the restore, so a
        // field that the button forgets shows up as a failure.
        s.titleFullPath = s.addressFullPath = s.toolTipFileName = s.fullRowSelect = s.gridLines = 1;
        s.renameKeepExt = s.newItemDlg = s.itemHeight = 1;
        s.toolTip = s.extension = 0;
        s.itemHeightSize = 40;
        Dlg dlg(*m_option);
        // The page's own restore button only changes the controls. The record follows with
        // ApplyChanges(), which is why the apply button has to become enabled first.
        Control<QPushButton>(dlg.Page(Dlg::GeneralPage), "restorePageDefaults")->click();
        QVERIFY(dlg.ApplyButton()->isEnabled());
        dlg.ApplyChanges();
        QCOMPARE(s.mouse, 1);
        QCOMPARE(s.hidden, 0);
        for (int v : {s.titleFullPath, s.addressFullPath, s.toolTipFileName, s.fullRowSelect, s.gridLines,
                      s.renameKeepExt, s.newItemDlg, s.itemHeight})
            QCOMPARE(v, 0);
        QCOMPARE(s.toolTip, 1);
        QCOMPARE(s.extension, 1);
        QCOMPARE(s.itemHeightSize, 17);
    }

    void advancedPanel() {
        CSetting& s = m_option->Setting();
        // As on the general page, the values are the opposite of the expected defaults: these four
        // on, the recent files off, and the tray with its dependent option on.
        s.singleInstance = s.confirmExit = s.otherMouseGoButton = s.regShellContextMenu = 1;
        s.recentFile = 0;
        s.tray = 1;
        s.closeToTray = 1;
        Dlg dlg(*m_option);
        QSignalSpy clearRecent(&dlg, &Dlg::clearRecentFilesRequested);
        dlg.ShowPage(Dlg::AdvancedPage);
        // The page ids fix the concrete page class, so the cast needs no run-time check. It gives
        // access to the panel and its items, which are tree items and cannot be found by object
        // name.
        auto* page = static_cast<CAdvancedPage*>(dlg.Page(Dlg::AdvancedPage));
        COptionsPanel* panel = page->Panel();
        QVERIFY(COptionsPanel::IsChecked(page->TrayItem()));
        QVERIFY(!COptionsPanel::IsChecked(page->NoTrayItem()));
        QVERIFY(COptionsPanel::IsItemEnabled(page->CloseToTrayItem()));
        QCOMPARE(page->CloseToTrayItem()->text(0), QString("닫기 했을 때, 종료하지 않고 숨기기"));
        QVERIFY(!dlg.ApplyButton()->isEnabled());

        // As the user does it: the item's own check state. Choosing the other radio clears the
        // first and disables the dependent box; unchecking the chosen radio is refused.
        page->NoTrayItem()->setCheckState(0, Qt::Checked);
        QVERIFY(!COptionsPanel::IsChecked(page->TrayItem()));
        QVERIFY(!COptionsPanel::IsItemEnabled(page->CloseToTrayItem()));
        // At least one radio item has to stay chosen, so the attempt to clear the chosen one
        // leaves it checked.
        page->NoTrayItem()->setCheckState(0, Qt::Unchecked);
        QVERIFY(COptionsPanel::IsChecked(page->NoTrayItem()));
        QVERIFY(dlg.ApplyButton()->isEnabled());
        // The same change made through the panel's own setter must follow the same rule: the tray
        // is chosen again and its dependent box becomes usable.
        panel->SetChecked(page->TrayItem(), true);
        QVERIFY(COptionsPanel::IsItemEnabled(page->CloseToTrayItem()));

        Control<QPushButton>(page, "restorePageDefaults")->click();
        for (QTreeWidgetItem* item :
             {page->SingleInstanceItem(), page->ConfirmExitItem(), page->MouseButtonsItem(),
              page->ShellVerbItem(), page->TrayItem(), page->CloseToTrayItem()})
            QVERIFY2(!COptionsPanel::IsChecked(item), qPrintable(item->text(0)));
        QVERIFY(COptionsPanel::IsChecked(page->RecentFileItem()));
        QVERIFY(COptionsPanel::IsChecked(page->NoTrayItem()));
        QVERIFY(!COptionsPanel::IsItemEnabled(page->CloseToTrayItem()));
        // Created only now, so the count covers nothing but the apply that follows: one signal,
        // for group 3.
        QSignalSpy applied(m_option, &COption::optionsApplied);
        dlg.ApplyChanges();
        QCOMPARE(applied.count(), 1);
        QCOMPARE(applied[0][0].toInt(), 3);
        // The six fields were 1 before and have to be 0 now; adding them up checks them in one
        // comparison.
        QCOMPARE(s.singleInstance + s.confirmExit + s.otherMouseGoButton + s.regShellContextMenu + s.tray +
                     s.closeToTray,
                 0);
        QCOMPARE(s.recentFile, 1);

        Control<QPushButton>(page, "clearRecentFiles")->click();
        QCOMPARE(clearRecent.count(), 1);
        QVERIFY(!dlg.ApplyButton()->isEnabled()); // an action, not an option
    }

    // Two ways lead to a value out of range: it is typed into the box, or it is already in the
    // record when the page is loaded. An empty "typed" column selects the second way. In both
    // cases the nearest limit is what must be stored.
    void valuesArePulledIntoRange_data() {
        QTest::addColumn<Dlg::PageId>("page");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed"); // typed over the box's text; empty: only the stored value
        QTest::addColumn<int>("stored");    // value in the record before
        QTest::addColumn<int>("expected");
        QTest::newRow("distance typed short") << Dlg::DragDropPage << "Drag Distance"
                                              << "3" << 8 << 8;
        QTest::newRow("distance stored high") << Dlg::DragDropPage << "Drag Distance"
                                              << "" << 150 << 100;
        QTest::newRow("distance in range") << Dlg::DragDropPage << "Drag Distance"
                                           << "42" << 8 << 42;
        // 20 typed over a stored 1000 has to give 500, the lower limit, and not fall back to the
        // earlier 1000.
        QTest::newRow("expand typed short") << Dlg::DragDropPage << "Drag Expand Folder"
                                            << "20" << 1000 << 500;
        // The record holds 20000 before the page is loaded. The box can show at most 10000, and
        // storing the page writes that value back.
        QTest::newRow("expand stored high") << Dlg::DragDropPage << "Drag Expand Folder"
                                            << "" << 20000 << 10000;
        QTest::newRow("scroll typed short") << Dlg::DragDropPage << "Drag Scroll Time"
                                            << "6" << 200 << 100;
        QTest::newRow("scroll stored high") << Dlg::DragDropPage << "Drag Scroll Time"
                                            << "" << 9000 << 5000;
        QTest::newRow("thumbnail width short") << Dlg::ThumbnailPage << "Width"
                                               << "4" << 100 << 50;
        QTest::newRow("thumbnail height high") << Dlg::ThumbnailPage << "Height"
                                               << "" << 999 << 300;
        QTest::newRow("tree item height short") << Dlg::GeneralPage << "Item Height Size"
                                                << "2" << 16 << 10;
    }
    void valuesArePulledIntoRange() {
        QFETCH(Dlg::PageId, page);
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(int, expected);
        static const QHash<QString, int CSetting::*> fields = {
            {"Drag Distance", &CSetting::dragDistance},
            {"Drag Expand Folder", &CSetting::dragExpandFolder},
            {"Drag Scroll Time", &CSetting::dragScrollTime},
            {"Width", &CSetting::thumbWidth},
            {"Height", &CSetting::thumbHeight},
            {"Item Height Size", &CSetting::itemHeightSize}};
        // Points to the field that belongs to the key, so one test body can serve the boxes of
        // three different pages.
        int CSetting::*field = fields.value(key);
        m_option->Setting().*field = stored;
        m_option->Setting().dragType = 3;   // the distance box is enabled
        m_option->Setting().itemHeight = 1; // the tree item height too
        Dlg dlg(*m_option);
        dlg.ShowPage(page);
        // Shown and waited for, unlike in the other tests, because this one sets the focus and
        // sends key events to the spin box.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* spin = Control<QSpinBox>(dlg.Page(page), key);
        if (!typed.isEmpty()) {
            QVERIFY(spin->isEnabled());
            spin->setFocus();
            // Selected so that the keys replace the old text: with 8 in the box, typing 42 gives
            // 42 and not a number that contains the 8 as well.
            spin->selectAll();
            // Neither Enter nor a change of focus follows, so ApplyChanges() has to take over text
            // that the box is still editing, such as a "3" below the minimum.
            QTest::keyClicks(spin, typed);
        } else {
            // An untouched box: the page is stored because another control changed.
            for (QCheckBox* box : dlg.Page(page)->findChildren<QCheckBox*>()) {
                // Toggles just the first check box found. Without some change the page would not
                // be stored at all, and the value out of range would stay in the record.
                box->toggle();
                break;
            }
        }
        QVERIFY(dlg.ApplyChanges());
        // The record and the box must agree after the apply, so the user sees the value that was
        // really stored.
        QCOMPARE(m_option->Setting().*field, expected);
        QCOMPARE(spin->value(), expected);
    }

    void emptiedSeparatorIsTheEscapedLineEnd_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The expected text is four characters long, a backslash, "r", a backslash and "n", not a
        // real line end. The option is kept in this escaped form, as the tab row shows too.
        QTest::newRow("emptied") << "" << QString("\\r\\n");
        QTest::newRow("tab") << "\\t" << QString("\\t");
        QTest::newRow("comma and space") << ", " << QString(", ");
        // 40 characters go in and the first 30 are kept, both in the record and in the edit field.
        QTest::newRow("cut at 30") << QString(40, 'x') << QString(30, 'x');
    }
    void emptiedSeparatorIsTheEscapedLineEnd() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // A value that differs from each row's input, so that setting the text, even to nothing,
        // is a real change of the page.
        m_option->Setting().divClipboardText = "|";
        Dlg dlg(*m_option);
        dlg.ShowPage(Dlg::FeaturePage);
        auto* edit = Control<QLineEdit>(dlg.Page(Dlg::FeaturePage), "Div Clipboard Text");
        QCOMPARE(edit->text(), QString("|"));
        edit->setText(typed);
        QVERIFY(dlg.ApplyChanges());
        QCOMPARE(m_option->Setting().divClipboardText, stored);
        QCOMPARE(m_option->Setting().divClipboardText.size(), stored.size());
        // The field has to show what was stored. After being emptied it therefore reads \r\n in
        // its escaped form instead of staying blank.
        QCOMPARE(edit->text(), stored);
    }

    // The text form is a face name, a point size and four style flags, separated by commas. The
    // rows cover valid texts and those that Parse() has to refuse; for the refused ones the face
    // and size columns are not looked at.
    void fontSpec_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("size");
        QTest::newRow("plain") << "NanumGothic,10,0,0,0,0" << true << "NanumGothic" << 10;
        QTest::newRow("all styles") << "DejaVu Sans,12,1,1,1,1" << true << "DejaVu Sans" << 12;
        // The face may contain commas itself, so the numbers have to be counted from the end: the
        // last five parts are 9, 1, 0, 0, 1, and all that stands before them is the face "Foundry,
        // Sans, Wide".
        QTest::newRow("comma in face")
            << "Foundry, Sans, Wide,9,1,0,0,1" << true << "Foundry, Sans, Wide" << 9;
        QTest::newRow("empty") << "" << false << "" << 0;
        // One number is missing. Counted from the end, the five parts are "Arial", 10, 1, 0 and 0,
        // which leaves no face and puts a word in the place of the size.
        QTest::newRow("four numbers") << "Arial,10,1,0,0" << false << "" << 0;
        QTest::newRow("no face") << ",10,0,0,0,0" << false << "" << 0;
        QTest::newRow("size not a number") << "Arial,x,0,0,0,0" << false << "" << 0;
        QTest::newRow("size zero") << "Arial,0,0,0,0,0" << false << "" << 0;
    }
    void fontSpec() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, face);
        QFETCH(int, size);
        const std::optional<CustomFont> chosen = CustomFont::Parse(text);
        QCOMPARE(chosen.has_value(), valid);
        // A refused text has no value to look into; dereferencing the empty optional below would
        // be undefined.
        if (!valid)
            return;
        QCOMPARE(chosen->face, face);
        QCOMPARE(chosen->pointSize, size);
        // Writing the parsed font out again must give the very same text, so loading and storing
        // an option does not alter it.
        QCOMPARE(chosen->ToString(), text);
        QCOMPARE(CustomFont::FromFont(chosen->ToFont()), *chosen); // through the font dialog's QFont
    }

    void fontIsWrittenBackFromTheDialog() {
        m_option->Setting().customFontName = "Old, Face,11,0,0,0,0";
        Dlg dlg(*m_option);
        dlg.ShowPage(Dlg::DisplayPage);
        auto* page = static_cast<CDisplayPage*>(dlg.Page(Dlg::DisplayPage));
        QCOMPARE(page->FontName(), QString("Old, Face,11,0,0,0,0"));
        QFont chosen;
        // Passed as a list of one, so the comma belongs to a single family name. The "%2" checks
        // that the name is not treated as a format string: with chained QString::arg() calls, a
        // "%2" inside the face would be replaced by a later argument.
        chosen.setFamilies({"New, Face %2"});
        chosen.setPointSize(14);
        chosen.setItalic(true);
        chosen.setUnderline(true);
        page->SetChosenFont(chosen);
        QVERIFY(dlg.ApplyButton()->isEnabled());
        dlg.ApplyChanges();
        // 14 is the point size. The two styles set above appear as 1 in the second and fourth
        // flag, and the styles left alone stay 0.
        QCOMPARE(m_option->Setting().customFontName, QString("New, Face %2,14,0,1,0,1"));
    }

    void restoreDefaultsAnsweredYes() {
        // Whether the record itself returns to its defaults is the option object's work; with
        // an option object that cannot reset, the dialog must still show what the record holds.
        COption probe;
        // Sets a field to a value other than its default on a separate object, so it can be seen
        // whether a reset changes it. The result decides below whether the default values
        // themselves are checked.
        probe.Setting().gridLines = 1;
        probe.ResetToDefaults();
        const bool resets = probe.Setting().gridLines == 0;

        m_option->Setting().gridLines = 1;
        m_option->Setting().dragType = 3;
        Dlg dlg(*m_option);
        dlg.ShowPage(Dlg::DragDropPage);
        // Both pointers are used again after the restore, so the dialog has to reload its existing
        // pages in place; rebuilding them would leave these pointers dangling.
        auto* grid = Control<QCheckBox>(dlg.Page(Dlg::GeneralPage), "GridLines");
        auto* fullRow = Control<QCheckBox>(dlg.Page(Dlg::GeneralPage), "FullRowSelect");
        fullRow->toggle(); // an unapplied change is dropped
        QSignalSpy applied(m_option, &COption::optionsApplied);
        // Two answers are needed, in this order: Yes to the question and OK to the message that
        // reports the finished reset.
        m_prompt->answers = {IPrompt::AnswerYes, IPrompt::AnswerOk};
        QVERIFY(dlg.RestoreDefaults());

        QCOMPARE(m_prompt->asked,
                 (QStringList{"지금 기본값으로 설정하면, 이전 설정값으로 되돌릴 수 없습니다.\n"
                              "그래도 환경 설정을 기본값으로 설정하시겠습니까?",
                              "환경 설정의 모든 내용을 초기화하였습니다."}));
        QList<int> groups;
        for (const QList<QVariant>& call : applied)
            groups << call[0].toInt();
        // Each of the five groups is announced once, in ascending order, although only two pages
        // have been built. A reset touches the whole record, not just the pages that were visited.
        QCOMPARE(groups, (QList<int>{0, 1, 2, 3, 5}));
        if (resets) {
            QCOMPARE(m_option->Setting().gridLines, 0);
            QCOMPARE(m_option->Setting().dragType, CSetting().dragType);
        }
        // Compared with the record rather than with a fixed value, so the check holds whether or
        // not the option object was able to reset.
        QCOMPARE(grid->isChecked(), m_option->Setting().gridLines != 0);
        QCOMPARE(fullRow->isChecked(), m_option->Setting().fullRowSelect != 0);
        QCOMPARE(Control<QComboBox>(dlg.Page(Dlg::DragDropPage), "Drag Type")->currentIndex(),
                 m_option->Setting().dragType);
        // Reloading the controls changes them, but that must not count as an edit by the user; the
        // page with the dropped change is unmarked as well.
        QVERIFY(!dlg.HasUnsavedChanges());
        QVERIFY(!dlg.ApplyButton()->isEnabled());
    }

    // With "No" the dialog stops after the first question: no second message, no signal, an
    // untouched record, and the change not yet applied still waiting in its control.
    void restoreDefaultsAnsweredNo() {
        m_option->Setting().gridLines = 1;
        Dlg dlg(*m_option);
        auto* fullRow = Control<QCheckBox>(dlg.Page(Dlg::GeneralPage), "FullRowSelect");
        fullRow->setChecked(true);
        QSignalSpy applied(m_option, &COption::optionsApplied);
        m_prompt->answers = {IPrompt::AnswerNo};
        QVERIFY(!dlg.RestoreDefaults());
        QCOMPARE(m_prompt->asked.size(), 1);
        QCOMPARE(applied.count(), 0);
        QCOMPARE(m_option->Setting().gridLines, 1);
        QVERIFY(fullRow->isChecked());
        QVERIFY(dlg.ApplyButton()->isEnabled());
    }

    // The rows change one property at a time from an accepted header: 16 bits per pixel, a height
    // of 48 or -48, and a width such as 32 or 64.
    void iconStripHeader_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("valid");
        // No pixels follow this header and it still passes, so the check covers the header alone
        // and not the length of the pixel data.
        QTest::newRow("16-bit 64x48") << Bitmap(64, 48, 16) << true;
        QTest::newRow("16-bit 32x48 with pixels") << Bitmap(32, 48, 16, 54 + 32 * 48 * 2) << true;
        // In a bitmap a negative height means that the rows are stored from the top down, so -48
        // is as good as 48. The negative width further down has no such meaning and is refused.
        QTest::newRow("top-down 64x-48") << Bitmap(64, -48, 16) << true;
        QTest::newRow("24-bit") << Bitmap(64, 48, 24) << false;
        QTest::newRow("8-bit") << Bitmap(64, 48, 8) << false;
        QTest::newRow("width 33") << Bitmap(33, 48, 16) << false;
        QTest::newRow("width 0") << Bitmap(0, 48, 16) << false;
        QTest::newRow("width -64") << Bitmap(-64, 48, 16) << false;
        QTest::newRow("height 47") << Bitmap(64, 47, 16) << false;
        QTest::newRow("height 96") << Bitmap(64, 96, 16) << false;
        // Cut at 20 bytes, the data ends in the middle of the width field, which occupies bytes 18
        // to 21.
        QTest::newRow("truncated 20 bytes") << Bitmap(64, 48, 16, 20) << false;
        // At 30 bytes the size, planes and bit count are all present and correct, yet the header
        // is incomplete. It has to be refused for its length alone.
        QTest::newRow("truncated 30 bytes") << Bitmap(64, 48, 16, 30) << false;
        QTest::newRow("truncated 53 bytes") << Bitmap(64, 48, 16, 53) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("not BM") << Bitmap(64, 48, 16, 54, "MB") << false;
        QByteArray core = Bitmap(64, 48, 16);
        qToLittleEndian<quint32>(12, core.data() + 14); // the old core header has other offsets
        QTest::newRow("core header") << core << false;
    }
    void iconStripHeader() {
        QFETCH(QByteArray, data);
        QFETCH(bool, valid);
        QCOMPARE(CustomIconStrip::IsValidHeader(data), valid);
    }

    void iconStripFileIsCheckedBeforeTaken() {
        QTemporaryDir dir;
        const auto write = [&](const QString& name, const QByteArray& data) {
            // The file is local to the lambda, so it is closed and its data written out before the
            // page opens it by name.
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(data);
        };
        // A complete file: the 54 header bytes plus 96 * 48 pixels of two bytes each, 9270 bytes
        // in total.
        write("good.bmp", Bitmap(96, 48, 16, 54 + 96 * 48 * 2));
        write("deep.bmp", Bitmap(96, 48, 24));
        m_option->Setting().customIcon = 1;
        m_option->Setting().customIconPath = "/old/icons.bmp";
        Dlg dlg(*m_option);
        dlg.ShowPage(Dlg::ListDisplayPage);
        auto* page = static_cast<CListDisplayPage*>(dlg.Page(Dlg::ListDisplayPage));
        auto* path = Control<QLineEdit>(page, "Custom Icon Path");

        // A file of the wrong depth and one that does not exist get the same message, and both
        // leave the path field as it was.
        for (const QString& bad : {dir.filePath("deep.bmp"), dir.filePath("missing.bmp")}) {
            QVERIFY(!page->AcceptIconStrip(bad));
            QCOMPARE(m_prompt->asked.last(),
                     QString("다음의 파일은 비트맵 파일이 아니거나 16비트 비트맵 파일이 아닙니다.\n"
                             "좀 더 자세한 설명은 동움말을 참고하세요.\n\n'%1'")
                         .arg(bad));
            QCOMPARE(path->text(), QString("/old/icons.bmp"));
        }
        // A refused file must not mark the page as changed, otherwise the dialog would offer to
        // store a path nobody altered.
        QVERIFY(!dlg.HasUnsavedChanges());
        // Remembered so that accepting the good file can be shown to ask nothing: the number of
        // messages has to stay the same.
        const int asked = m_prompt->asked.size();
        QVERIFY(page->AcceptIconStrip(dir.filePath("good.bmp")));
        QCOMPARE(m_prompt->asked.size(), asked);
        QCOMPARE(path->text(), dir.filePath("good.bmp"));
        // Accepting the file only fills the edit field. The path reaches the record with the
        // apply, like other edits.
        dlg.ApplyChanges();
        QCOMPARE(m_option->Setting().customIconPath, dir.filePath("good.bmp"));
        QCOMPARE(CListDisplayPage::IconStripFilter(), QString("16비트 Bitmap 파일 (*.bmp)"));
    }

    void thumbnailFormatList() {
        Dlg dlg(*m_option);
        dlg.ShowPage(Dlg::ThumbnailPage);
        auto* page = static_cast<CThumbnailPage*>(dlg.Page(Dlg::ThumbnailPage));
        QListWidget* list = page->FormatList();
        // The label is compared with the list's own length, so the test does not depend on which
        // formats are available.
        QCOMPARE(page->FormatCountLabel()->text(), QString("%1 여종").arg(list->count()));
        // An entry is a name, a space and exactly one pattern in brackets, for instance "Bitmap
        // (*.bmp)". The extension may contain neither a space nor a closing bracket, so an entry
        // listing two patterns does not match.
        const QRegularExpression entry("^.+ \\(\\*\\.[^ )]+\\)$");
        for (int i = 0; i < list->count(); ++i)
            QVERIFY2(entry.match(list->item(i)->text()).hasMatch(), qPrintable(list->item(i)->text()));
    }

    void filterPageListsTheGroups() {
        // Names and values are parallel lists within one section. A value consists of extensions,
        // colour and icon number separated by "|", and the colour may be written as three decimal
        // numbers or as a hex code.
        m_option->Filters() = {{"Filter",
                                {"폴더", "일반 파일", "압축 파일"},
                                {"*|255,0,0|6", "*.*|0,0,0|7", "zip;rar;7z|#FF00FF|9"}}};
        // One field feeds several controls: 2 has to check the box as well as the second radio
        // button. Choosing the first radio button below then stores 1.
        m_option->Setting().extensionColor = 2;
        Dlg dlg(*m_option);
        dlg.ShowPage(Dlg::FilterPage);
        COptionPage* page = dlg.Page(Dlg::FilterPage);
        auto* list = Control<QTreeWidget>(page, "filterList");
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(2)->text(0), QString("압축 파일"));
        // The second column shows only the extensions, so the value has been split at "|" and the
        // colour and icon number left out.
        QCOMPARE(list->topLevelItem(2)->text(1), QString("zip;rar;7z"));
        QVERIFY(Control<QCheckBox>(page, "Extension Color")->isChecked());
        QVERIFY(Control<QRadioButton>(page, "Extension Color=2")->isChecked());
        Control<QRadioButton>(page, "Extension Color=1")->setChecked(true);
        dlg.ApplyChanges();
        QCOMPARE(m_option->Setting().extensionColor, 1);
    }
    void filterPageEditsTheTable() {
        Dlg dlg(*m_option);
        dlg.ShowPage(Dlg::FilterPage);
        auto* page = static_cast<CFilterPage*>(dlg.Page(Dlg::FilterPage));
        QTreeWidget* list = page->FilterList();
        QCOMPARE(list->topLevelItemCount(), 11); // the default groups
        // The group dialog is answered here: it counts its calls and returns a new group.
        int asked = 0;
        // Replaces the modal group dialog with a function. A negative place means a new group,
        // which gets a name and an extension made from the call counter, so the groups added below
        // all differ; otherwise the existing entry is returned with a "*" behind its name.
        page->SetEditor(
            [&](const FilterEntry& e, const QList<FilterEntry>&, int place) -> std::optional<FilterEntry> {
                ++asked;
                FilterEntry out = e;
                out.name = place < 0 ? QStringLiteral("새 그룹 %1").arg(asked) : e.name + "*";
                out.extensions = place < 0 ? QStringLiteral("n%1").arg(asked) : e.extensions;
                return out;
            });
        // The fixed two: editable, neither deletable nor movable; nothing moves above them.
        for (int place : {0, 1}) {
            list->setCurrentItem(list->topLevelItem(place));
            QVERIFY(page->EditButton()->isEnabled());
            QVERIFY(!page->DeleteButton()->isEnabled());
            QVERIFY(!page->UpButton()->isEnabled());
            QVERIFY(!page->DownButton()->isEnabled());
            QVERIFY(!page->DeleteGroup());
        }
        // Row 2 is the first movable one. It can go down but not up, since that would put it above
        // the fixed two.
        list->setCurrentItem(list->topLevelItem(2));
        QVERIFY(!page->UpButton()->isEnabled());
        QVERIFY(page->DownButton()->isEnabled());
        // Swaps rows 2 and 3: "실행 파일" moves from 2 to 3 and "압축 파일" takes its place at 2.
        QVERIFY(page->MoveGroup(1));
        QCOMPARE(page->Rows()[3].name, QString("실행 파일"));
        QCOMPARE(list->currentItem(), list->topLevelItem(3)); // the moved row stays selected
        // Delete asks first; "No" keeps the row.
        m_prompt->answers = {IPrompt::AnswerNo};
        QVERIFY(!page->DeleteGroup());
        QCOMPARE(page->Rows().size(), 11);
        m_prompt->answers = {IPrompt::AnswerYes};
        QVERIFY(page->DeleteGroup());
        QCOMPARE(m_prompt->asked.last(), QString("정말로 삭제하겠습니까?"));
        QCOMPARE(page->Rows().size(), 10);
        // The deleted row was number 3, so the selection now rests on the group that moved up into
        // its place.
        QCOMPARE(list->currentItem(), list->topLevelItem(3)); // the same place
        // Up to 20 groups, then the message with the limit.
        while (page->Rows().size() < 20)
            QVERIFY(page->AddGroup());
        QCOMPARE(list->currentItem(), list->topLevelItem(19)); // appended and selected
        QVERIFY(!page->DownButton()->isEnabled());             // the last row
        // The counter must not move in the refused call: the limit has to be checked before the
        // group dialog is opened, so the user does not fill in a group that cannot be added.
        const int before = asked;
        QVERIFY(!page->AddGroup());
        QCOMPARE(asked, before);
        QCOMPARE(m_prompt->asked.last(), QString("필터링의 제한 개수는 20개입니다."));
        // Stored into the option object when applied.
        QVERIFY(dlg.ApplyChanges());
        // Reads the stored sections back into rows, which checks that the table survives being
        // written in its text form.
        const QList<FilterEntry> stored = CFilterTable::FromSections(m_option->FiltersConst());
        QCOMPARE(stored.size(), 20);
        // Follows from the steps above: the move put "압축 파일" at 2, and deleting "실행 파일" at 3 let
        // "문서 파일" move up to 3. The last row came from the tenth AddGroup(), hence "n10".
        QCOMPARE(stored[2].name, QString("압축 파일"));
        QCOMPARE(stored[3].name, QString("문서 파일"));
        QCOMPARE(stored[19].extensions, QString("n10"));
    }

    void groupDialogRefusesBadNames() {
        const QList<FilterEntry> rows = CFilterTable::Defaults();
        // The place -1 means that the entry is new and not yet one of the rows, so its name has to
        // differ from the names of all of them.
        CExtFltDlg dlg(FilterEntry{"", "x", QColor(1, 2, 3), 0}, rows, -1);
        dlg.NameEdit()->setText("압축 파일"); // another group's
        dlg.accept();
        // Rejected is also the result of a dialog that has not been closed yet, so this only shows
        // that it was not accepted. The message count on the next line shows that the name was
        // actually refused.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(m_prompt->asked.size(), 1);
        dlg.NameEdit()->setText("a=b");
        dlg.accept();
        QCOMPARE(m_prompt->asked.size(), 2);
        // An extension list the file cannot hold: "|" ends it there, a line break ends the line.
        dlg.NameEdit()->setText("문서2");
        for (const char* list : {"doc|txt", "doc\ntxt", "doc\ttxt"}) {
            dlg.ExtensionsEdit()->setText(QString::fromUtf8(list));
            dlg.accept();
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        }
        // Two messages for the names and one for each of the three extension lists make five.
        QCOMPARE(m_prompt->asked.size(), 5);
        QVERIFY(m_prompt->asked.last().contains(u'|'));
        // "%1" and "%2" have to come back unchanged, which they would not if the text went through
        // QString::arg() as part of a format.
        dlg.ExtensionsEdit()->setText("doc;%1;%2");
        dlg.TypedColourEdit()->setText("#FF8000");
        QVERIFY(dlg.ApplyTypedColour());
        QCOMPARE(dlg.ColourButton()->Color(), QColor(255, 128, 0));
        dlg.TypedColourEdit()->setText("300,0,0");
        // 300 is above the 255 a colour part can have, so the text is refused. The button keeps
        // the earlier colour, as the entry's colour shows after the dialog is accepted.
        QVERIFY(!dlg.ApplyTypedColour());
        dlg.NameEdit()->setText("문서2");
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.Entry().name, QString("문서2"));
        QCOMPARE(dlg.Entry().extensions, QString("doc;%1;%2"));
        QCOMPARE(dlg.Entry().color, QColor(255, 128, 0));
        QCOMPARE(dlg.Entry().iconIndex, 0); // no icon chosen: none (never the optical drive's)
        // The fixed groups' extensions cannot be changed.
        CExtFltDlg folder(rows[0], rows, 0);
        // Place 0 is one of the two fixed groups. Its dialog still opens, in line with the enabled
        // edit button on the filter page, but the extensions field is locked.
        QVERIFY(!folder.ExtensionsEdit()->isEnabled());
    }
};

// Supplies main() with an application object and runs the test class. The .moc include after it is
// needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestConfigurationDlg)
#include "tst_configurationdlg.moc"
