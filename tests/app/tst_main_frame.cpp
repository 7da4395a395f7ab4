// The main frame and its panes on the offscreen platform: split modes and their ratios, pane
// addressing, swap and "same path", the cross-pane copy, drive switching, the pane's fall-back
// when its folder goes, the first folder and the key and mouse pre-translation.
#include "app/CommandIds.h"
#include "app/SystemFolders.h"
#include "app/ui/CCrossPaneCommands.h"
#include "app/ui/CExplorerView.h"
#include "app/ui/CInfoPanel.h"
#include "app/ui/CMainFrame.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/ui/CExplorerListView.h"
#include "fileops/CFileOpThread.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "navigation/ui/CAddressBar.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Volumes.h"
#include "settings/COption.h"
#include "util/TestReset.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using ns::ItemIdList;

class TestMainFrame : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void modeChanges();
    void storedModeOutOfRangeOpensSingle();
    void ratio_data();
    void ratio();
    void ratioDragToEdgeAndResize();
    void paneAddressing();
    void swapAndSamePath();
    void copyToOtherPaneRefusesOwnSubfolder();
    void mutualCopyTakesBothSelectionsFirst();
    void fallBackWhenFolderRemoved();
    void firstFolderAndSavedState();
    void historyThroughThePane();
    void keysAndMouseButtons();
    void tabCyclesThroughThePanes();
    void switchDrive();
    void oneFolderBarAndCommanderStyle();
    void panelMargins_data();
    void panelMargins();
    void statusBarShowsThePaneTextAgain();
    void goUpMakesTheFolderLeftCurrent_data();
    void goUpMakesTheFolderLeftCurrent();
    void folderTreeKeepsTheCurrentFolderInView();
    void splitOrientationKeepsPaneTwoFolder();
    void commandLabelsNameWhatLinuxHas();
    void toolBarIconsShowTheirCommands();

private:
    CMainFrame* MakeFrame();
    static void Select(CExplorerView* pane, const QStringList& paths);
    CScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    std::unique_ptr<CMainFrame> m_frame;
};

void TestMainFrame::init() {
    testutil::InstallPrompt(m_prompt);
    CSetting& s = testutil::ResetOptions();
    s.initFolder1 = s.initFolder2 = 1;
    s.initFolderPath1 = m_dir.path();
    s.initFolderPath2 = m_dir.path();
    s.contents = 0;
    for (const char* d : {"A", "B", "A/sub", "A/sub/deep"})
        QDir(m_dir.path()).mkpath(QLatin1String(d));
}

void TestMainFrame::cleanup() {
    m_frame.reset();
    IPrompt::Install(nullptr);
    vol::CVolumeTable::Instance().Reload();
    for (const QString& e :
         QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QFileInfo fi(m_dir.filePath(e));
        if (fi.isDir() && !fi.isSymLink())
            QDir(fi.filePath()).removeRecursively();
        else
            QFile::remove(fi.filePath());
    }
}

CMainFrame* TestMainFrame::MakeFrame() {
    m_frame = std::make_unique<CMainFrame>();
    m_frame->resize(1200, 800);
    m_frame->InitialUpdate();
    m_frame->show();
    QApplication::setActiveWindow(m_frame.get());
    [[maybe_unused]] bool active = QTest::qWaitForWindowActive(m_frame.get());
    return m_frame.get();
}

void TestMainFrame::Select(CExplorerView* pane, const QStringList& paths) {
    CExplorerCtrl* list = pane->List();
    list->SelectionModel()->clear();
    for (const QString& p : paths) {
        const int row = list->FindRowByPath(p);
        QVERIFY2(row >= 0, qPrintable(p));
        list->SelectionModel()->select(list->Model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TestMainFrame::modeChanges() {
    CMainFrame* f = MakeFrame();
    CSetting& s = COption::Current().Setting();
    QCOMPARE(f->SplitMode(), 0);
    QVERIFY(!f->GetPane(1));
    QVERIFY(!f->GetPane(-2));

    f->SetSplitMode(1);
    QPointer<CExplorerView> first = f->GetPane(1);
    QVERIFY(first);
    QCOMPARE(f->Splitter()->orientation(), Qt::Horizontal);
    QCOMPARE(f->Splitter()->count(), 2);
    QVERIFY(f->FolderBar(1)->isVisible()); // "FolderBar #2" was 1
    QCOMPARE(first->CurrentPath(), m_dir.path());
    first->Navigate(ItemIdList::FromPath(m_dir.filePath("A")));
    QVERIFY(first->CanGoBack());
    f->FolderBar(1)->hide();

    f->SetSplitMode(2);
    QVERIFY(!first); // pane #2 of the side-by-side layout is gone
    QPointer<CExplorerView> second = f->GetPane(1);
    QVERIFY(second);
    QCOMPARE(f->Splitter()->orientation(), Qt::Vertical);
    QCOMPARE(s.folderBar2, 0); // stored on leaving
    QVERIFY(!f->FolderBar(1)->isVisible());
    QVERIFY(!second->CanGoBack());                        // a new pane: its history starts empty
    QCOMPARE(second->CurrentPath(), m_dir.filePath("A")); // turning the split keeps pane #2's folder
    f->FolderBar(1)->show();

    f->SetSplitMode(0);
    QVERIFY(!second);
    QVERIFY(!f->GetPane(1));
    QCOMPARE(f->Splitter()->count(), 1);
    QCOMPARE(s.folderBar2, 1);
    QVERIFY(!f->FolderBar(1)->isVisible());

    // The Window menu's commands do the same.
    f->ExecuteCommand(cmd::SplitVertical);
    QCOMPARE(f->SplitMode(), 1);
    QVERIFY(f->IsCommandChecked(cmd::SplitVertical));
    f->ExecuteCommand(cmd::SplitSingle);
    QCOMPARE(f->SplitMode(), 0);
}

void TestMainFrame::storedModeOutOfRangeOpensSingle() {
    COption::Current().Setting().splitView = 7;
    CMainFrame* f = MakeFrame();
    QCOMPARE(f->SplitMode(), 0);
    QVERIFY(!f->GetPane(1));
    f->SetSplitMode(3); // kept, but laid out as single
    QCOMPARE(f->SplitMode(), 3);
    QVERIFY(!f->GetPane(1));
    QVERIFY(!f->IsCommandEnabled(cmd::SamePath));
}

void TestMainFrame::ratio_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("tenths");
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("first");
    QTest::addColumn<double>("ratio");
    QTest::newRow("30/70 side by side") << 1 << 3 << 1000 << 300 << 0.3;
    QTest::newRow("50/50 side by side") << 1 << 5 << 1000 << 500 << 0.5;
    QTest::newRow("90/10 side by side") << 1 << 9 << 1000 << 900 << 0.9;
    QTest::newRow("10/90 stacked") << 2 << 1 << 600 << 60 << 0.1;
    QTest::newRow("70/30 stacked") << 2 << 7 << 600 << 420 << 0.7;
}

void TestMainFrame::ratio() {
    QFETCH(int, mode);
    QFETCH(int, tenths);
    QFETCH(int, extent);
    QFETCH(int, first);
    QFETCH(double, ratio);
    CMainFrame* f = MakeFrame();
    f->SetSplitMode(mode);
    QSplitter* sp = f->Splitter();
    // A splitter of a known extent.
    sp->setParent(nullptr);
    sp->resize(mode == 1 ? QSize(extent, 500) : QSize(800, extent));
    f->ExecuteCommand(cmd::SplitRatioFirst + tenths - 1);
    QCOMPARE(sp->sizes().value(0), first);
    const CSetting& s = COption::Settings();
    QVERIFY(qAbs((mode == 1 ? s.splitViewHorzRatio : s.splitViewVertRatio) - ratio) < 1e-6);
    QCOMPARE(mode == 1 ? s.splitViewHorzSize : s.splitViewVertSize, first);
    f->setCentralWidget(sp);
}

void TestMainFrame::ratioDragToEdgeAndResize() {
    CMainFrame* f = MakeFrame();
    CSetting& s = COption::Current().Setting();
    f->SetSplitMode(1);
    QSplitter* sp = f->Splitter();
    // A splitter of a known extent, in a shown holder so that resizes arrive at once.
    QWidget holder;
    holder.resize(2000, 1500);
    sp->setParent(&holder);
    holder.show();
    sp->resize(1000, 500);
    // Dragging the divider to the very edge keeps no ratio of 0 or 1.
    sp->setSizes({0, 1000});
    emit sp->splitterMoved(0, 1);
    QCOMPARE(s.splitViewHorzRatio, 0.5);
    QCOMPARE(s.splitViewHorzSize, 0);
    sp->setSizes({250, 746});
    emit sp->splitterMoved(250, 1);
    QVERIFY(qAbs(s.splitViewHorzRatio - 250.0 / 996.0) < 1e-6);

    // "Ratio Split View" on: a resize keeps the ratio; off: the first column keeps its width.
    f->Layout()->SplitByTenths(3);
    sp->resize(1200, 500);
    QCOMPARE(sp->sizes().value(0), 360);
    s.ratioSplitView = 0;
    sp->resize(1000, 500);
    QCOMPARE(sp->sizes().value(0), 360);
    f->Layout()->SplitByTenths(3);
    QCOMPARE(sp->sizes().value(0), 300);
    sp->resize(1400, 500);
    QCOMPARE(sp->sizes().value(0), 300);
    f->setCentralWidget(sp);
    QCOMPARE(f->Splitter(), sp);
}

void TestMainFrame::paneAddressing() {
    CMainFrame* f = MakeFrame();
    QCOMPARE(f->GetPane(-1), f->GetPane(0));
    f->SetSplitMode(2);
    QCOMPARE(f->GetPane(-2), f->GetPane(1));
    f->ActivatePane(1);
    QCOMPARE(f->ActivePane(), 1);
    QCOMPARE(f->GetPane(-1), f->GetPane(1));
    QCOMPARE(f->GetPane(-2), f->GetPane(0));
    QVERIFY(f->GetPane(1)->IsActive());
    QVERIFY(!f->GetPane(0)->IsActive());
    QCOMPARE(f->GetPaneList(-1), f->GetPane(1)->List());
    QCOMPARE(f->GetFolderPane(1)->BarIndex(), 1);
    // The next-pane command and focus both move the activation.
    f->ExecuteCommand(cmd::NextPane);
    QCOMPARE(f->ActivePane(), 0);
    f->GetPane(1)->FocusList();
    QTRY_COMPARE(f->ActivePane(), 1);
    // Leaving the split makes pane #1 active again.
    f->SetSplitMode(0);
    QCOMPARE(f->ActivePane(), 0);
    QVERIFY(!f->GetPane(-2));
}

void TestMainFrame::swapAndSamePath() {
    CMainFrame* f = MakeFrame();
    const ItemIdList a = ItemIdList::FromPath(m_dir.filePath("A")),
                     b = ItemIdList::FromPath(m_dir.filePath("B"));
    // Single mode explains why nothing happens.
    QVERIFY(!f->CrossPane()->Swap());
    QCOMPARE(m_prompt.asked, QStringList{"스왑 기능은 수직이나 수평으로 분할된 창에서만 지원합니다."});

    f->SetSplitMode(1);
    f->GetPane(0)->Navigate(a);
    f->GetPane(1)->Navigate(b);
    f->ExecuteCommand(cmd::Swap);
    QCOMPARE(f->GetPane(0)->CurrentId(), b);
    QCOMPARE(f->GetPane(1)->CurrentId(), a);
    QCOMPARE(f->GetFolderPane(0)->SelectedId(), b); // the trees follow their lists

    f->ActivatePane(1);
    f->ExecuteCommand(cmd::SamePath);
    QCOMPARE(f->GetPane(1)->CurrentId(), b);
    QCOMPARE(f->GetPane(0)->CurrentId(), b);
    QVERIFY(f->GetPane(1)->CanGoBack()); // an ordinary, recorded navigation
    QCOMPARE(f->windowTitle(), QStringLiteral("B - Orvane"));
    COption::Current().Setting().titleFullPath = 1;
    f->ActivatePane(0);
    QCOMPARE(f->windowTitle(), m_dir.filePath("B") + QStringLiteral(" - Orvane"));
}

void TestMainFrame::copyToOtherPaneRefusesOwnSubfolder() {
    CMainFrame* f = MakeFrame();
    QFile file(m_dir.filePath("A/file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    f->SetSplitMode(1);
    f->GetPane(0)->Navigate(ItemIdList::FromPath(m_dir.path()));
    f->GetPane(1)->Navigate(ItemIdList::FromPath(m_dir.filePath("A/sub")));
    f->ActivatePane(0);
    Select(f->GetPane(0), {m_dir.filePath("A"), m_dir.filePath("B")});
    QVERIFY(f->IsCommandEnabled(cmd::CopyToOther));
    f->ExecuteCommand(cmd::CopyToOther);
    QCOMPARE(m_prompt.asked.size(), 1);
    QVERIFY(m_prompt.asked.first().contains(m_dir.filePath("A")));
    QVERIFY(!fs::Exists(m_dir.filePath("A/sub/A")));
    QTRY_VERIFY(fs::IsDir(m_dir.filePath("A/sub/B"))); // the other item went
    // The pane showing the destination was refreshed.
    QTRY_VERIFY(f->GetPane(1)->List()->FindRowByPath(m_dir.filePath("A/sub/B")) >= 0);

    // Moving into the folder the item is in already does nothing; nothing selected disables.
    f->GetPane(1)->List()->SelectionModel()->clear();
    f->ActivatePane(1);
    QVERIFY(!f->IsCommandEnabled(cmd::MoveToOther));
}

void TestMainFrame::mutualCopyTakesBothSelectionsFirst() {
    CMainFrame* f = MakeFrame();
    for (const char* name : {"A/one.txt", "B/two.txt"}) {
        QFile file(m_dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    f->SetSplitMode(1);
    f->GetPane(0)->Navigate(ItemIdList::FromPath(m_dir.filePath("A")));
    f->GetPane(1)->Navigate(ItemIdList::FromPath(m_dir.filePath("B")));
    f->GetPane(0)->List()->SelectionModel()->clear();
    Select(f->GetPane(1), {m_dir.filePath("B/two.txt")});
    QVERIFY(f->IsCommandEnabled(cmd::MutualCopy));
    f->ExecuteCommand(cmd::MutualCopy);
    QTRY_VERIFY(fs::Exists(m_dir.filePath("A/two.txt")));
    QVERIFY(!fs::Exists(m_dir.filePath("B/one.txt")));

    // Mutual move: pane #1's item lands in B, and is not moved back by pane #2's selection.
    Select(f->GetPane(0), {m_dir.filePath("A/one.txt")});
    Select(f->GetPane(1), {m_dir.filePath("B/two.txt")});
    f->ExecuteCommand(cmd::MutualMove);
    QTRY_VERIFY(fs::Exists(m_dir.filePath("B/one.txt")));
    QTRY_VERIFY(!fs::Exists(m_dir.filePath("A/one.txt")));
    QVERIFY(!fs::Exists(m_dir.filePath("B/two.txt")) || fs::Exists(m_dir.filePath("A/two.txt")));
    QVERIFY(m_prompt.asked.size() <= 1); // only "two.txt" already existing in A can be reported

    QTRY_COMPARE(CFileOpThread::RunningCount(), 0); // the operations have ended
    // Pane #2 follows the move through a reading on a worker (or the change hub).
    QTRY_VERIFY(f->GetPane(1)->List()->FindRowByPath(m_dir.filePath("B/one.txt")) >= 0);

    // Both panes on one folder: mutual move has nothing to do.
    f->GetPane(0)->Navigate(ItemIdList::FromPath(m_dir.filePath("B")));
    Select(f->GetPane(0), {m_dir.filePath("B/one.txt")});
    Select(f->GetPane(1), {m_dir.filePath("B/one.txt")});
    QVERIFY(!f->CrossPane()->MutualTransfer(crosspane::Kind::Move));
    QVERIFY(fs::Exists(m_dir.filePath("B/one.txt")));
}

void TestMainFrame::fallBackWhenFolderRemoved() {
    CMainFrame* f = MakeFrame();
    CExplorerView* pane = f->GetPane(0);
    const QString deep = m_dir.filePath("A/sub/deep");
    QVERIFY(pane->Navigate(ItemIdList::FromPath(deep)));
    QCOMPARE(f->GetFolderPane(0)->SelectedId(), ItemIdList::FromPath(deep));
    QVERIFY(QDir(deep).removeRecursively());
    f->ExecuteCommand(cmd::ViewRefresh);
    QCOMPARE(pane->CurrentPath(), m_dir.filePath("A/sub"));
    QCOMPARE(f->GetFolderPane(0)->SelectedId(), ItemIdList::FromPath(m_dir.filePath("A/sub")));
    QVERIFY(!f->GetFolderPane(0)->FindNode(ItemIdList::FromPath(deep), false));
    // A chain of vanished ancestors ends at the nearest existing one.
    QVERIFY(pane->Navigate(ItemIdList::FromPath(m_dir.filePath("B"))));
    QVERIFY(QDir(m_dir.filePath("A")).removeRecursively());
    QVERIFY(pane->GoBack()); // back to A/sub, which is gone with A
    QCOMPARE(pane->CurrentPath(), m_dir.path());
}

void TestMainFrame::firstFolderAndSavedState() {
    CSetting& s = COption::Current().Setting();
    s.initFolder1 = 2;
    s.lastFolder1 = m_dir.filePath("B");
    s.initFolder2 = 1;
    s.initFolderPath2 = QString::fromLatin1(ns::kDocumentsGuid);
    s.splitView = 1;
    s.eachFolderViewSetup = 0;
    s.saveViewStyle = 1;
    s.viewStyle1 = 3;
    bool asked = false;
    m_frame = std::make_unique<CMainFrame>();
    m_frame->commandLineFolder = [&] {
        asked = true;
        return QString();
    };
    m_frame->InitialUpdate();
    CMainFrame* f = m_frame.get();
    QVERIFY(asked);
    QCOMPARE(f->SplitMode(), 1);
    QCOMPARE(f->PaneFolder(0), m_dir.filePath("B"));
    QCOMPARE(f->GetPane(1)->CurrentId(), ItemIdList::Virtual(ns::Root::Documents));
    QCOMPARE(f->GetPane(0)->List()->Columns()->ViewStyle(), 3);

    // At close: the last folder (with "Init Folder" 2) and the view style.
    f->GetPane(0)->Navigate(ItemIdList::FromPath(m_dir.filePath("A/sub")));
    f->GetPane(0)->List()->Columns()->SetViewStyle(0);
    f->SaveLayout();
    QCOMPARE(s.lastFolder1, m_dir.filePath("A/sub"));
    QCOMPARE(s.viewStyle1, 0);
    QCOMPARE(s.lastFolder2, QString()); // "Init Folder #2" is 1: nothing remembered

    // A folder whose name holds a line break is not remembered.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("line\nbreak")));
    f->GetPane(0)->Navigate(ItemIdList::FromPath(m_dir.filePath("line\nbreak")));
    f->SaveLayout();
    QCOMPARE(s.lastFolder1, m_dir.filePath("A/sub"));
    // Nor when the list leaves it for another folder.
    f->GetPane(0)->Navigate(ItemIdList::FromPath(m_dir.filePath("B")));
    QCOMPARE(s.lastFolder1, m_dir.filePath("A/sub"));

    // The command line wins for pane #1.
    m_frame = std::make_unique<CMainFrame>();
    m_frame->commandLineFolder = [&] { return m_dir.filePath("A"); };
    m_frame->InitialUpdate();
    QCOMPARE(m_frame->PaneFolder(0), m_dir.filePath("A"));
}

void TestMainFrame::historyThroughThePane() {
    CMainFrame* f = MakeFrame();
    CExplorerView* pane = f->GetPane(0);
    const QString a = m_dir.filePath("A"), sub = m_dir.filePath("A/sub"), deep = m_dir.filePath("A/sub/deep");
    pane->Navigate(ItemIdList::FromPath(a));
    pane->Navigate(ItemIdList::FromPath(sub));
    pane->Navigate(ItemIdList::FromPath(deep));
    QCOMPARE(pane->BackMenuTexts(), (QStringList{"sub", "A", fs::FileName(m_dir.path())}));
    f->ExecuteCommand(cmd::GoBackMenuFirst + 1); // to A
    QCOMPARE(pane->CurrentPath(), a);
    QCOMPARE(pane->ForwardMenuTexts(), (QStringList{"sub", "deep"}));
    f->ExecuteCommand(cmd::GoForward);
    QCOMPARE(pane->CurrentPath(), sub);
    f->ExecuteCommand(cmd::GoUp);
    QCOMPARE(pane->CurrentPath(), a);
    QVERIFY(!pane->CanGoForward()); // going up is an ordinary navigation
    // The tree drives the list: selecting a node enters it (recorded).
    CFolderCtrl* tree = f->GetFolderPane(0);
    tree->setCurrentItem(tree->FindNode(ItemIdList::FromPath(m_dir.filePath("B")), true));
    QCOMPARE(pane->CurrentPath(), m_dir.filePath("B"));
    QCOMPARE(pane->BackMenuTexts().value(0), QStringLiteral("A"));
    // Siblings in name order, the root, the up menu.
    f->ExecuteCommand(cmd::GoPrevSibling);
    QCOMPARE(pane->CurrentPath(), a);
    f->ExecuteCommand(cmd::GoNextSibling);
    QCOMPARE(pane->CurrentPath(), m_dir.filePath("B"));
    QCOMPARE(pane->UpMenuTexts().last(), fs::FileName(m_dir.path()));
    f->ExecuteCommand(cmd::GoRoot);
    QCOMPARE(pane->CurrentPath(), vol::CVolumeTable::Instance().RootOf(m_dir.path()));
    // The address bar shows the folder and takes a typed one.
    CAddressBar* bar = pane->AddressBar();
    QCOMPARE(bar->currentText(), pane->CurrentPath());
    bar->setEditText(sub);
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(pane->CurrentPath(), sub);
    bar->setEditText(m_dir.filePath("missing"));
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(pane->CurrentPath(), sub);
    QCOMPARE(m_prompt.asked.size(), 1);
    QVERIFY(
        m_prompt.asked.first().contains(QStringLiteral("찾을 수 없습니다. 경로가 올바른지 확인하십시오.")));
    QCOMPARE(bar->currentText(), sub);
}

void TestMainFrame::keysAndMouseButtons() {
    CMainFrame* f = MakeFrame();
    CExplorerView* pane = f->GetPane(0);
    const QString sub = m_dir.filePath("A/sub");
    pane->Navigate(ItemIdList::FromPath(sub));
    QAbstractItemView* list = pane->ListView()->CurrentView();
    pane->FocusList();
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(pane->CurrentPath(), m_dir.path());
    QTest::keyClick(list, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(pane->CurrentPath(), sub);
    QTest::keyClick(list, Qt::Key_Backspace);
    QCOMPARE(pane->CurrentPath(), m_dir.filePath("A"));
    QVERIFY(pane->CanGoBack());

    // Alt+D focuses the address bar; there Backspace and "\" are text.
    QTest::keyClick(list, Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(pane->AddressBar()->hasFocus());
    QLineEdit* edit = pane->AddressBar()->lineEdit();
    edit->setText(QStringLiteral("/x"));
    edit->end(false);
    QTest::keyClick(pane->AddressBar(), Qt::Key_Backspace);
    QTest::keyClicks(pane->AddressBar(), QStringLiteral("\\"));
    QCOMPARE(edit->text(), QStringLiteral("/\\"));
    QCOMPARE(pane->CurrentPath(), m_dir.filePath("A"));
    QTest::keyClick(pane->AddressBar(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(pane->CurrentPath(), m_dir.filePath("A"));

    // The back mouse button runs "뒤로" only with "Ohter Mouse Go Button".
    pane->FocusList();
    QTest::mouseClick(list->viewport(), Qt::BackButton, {}, QPoint(5, 5));
    QCOMPARE(pane->CurrentPath(), m_dir.filePath("A"));
    COption::Current().Setting().otherMouseGoButton = 1;
    QTest::mouseClick(list->viewport(), Qt::BackButton, {}, QPoint(5, 5));
    QCOMPARE(pane->CurrentPath(), sub);
    QTest::mouseClick(list->viewport(), Qt::ForwardButton, {}, QPoint(5, 5));
    QCOMPARE(pane->CurrentPath(), m_dir.filePath("A"));
}

void TestMainFrame::tabCyclesThroughThePanes() {
    CMainFrame* f = MakeFrame();
    f->SetSplitMode(1);
    f->ActivatePane(0);
    CExplorerView* p0 = f->GetPane(0);
    QAbstractItemView* list0 = p0->ListView()->CurrentView();
    QTRY_VERIFY(list0->hasFocus());
    // "SplitWnd TabKey" off: Tab walks list -> address bar -> folder pane -> the other pane.
    QTest::keyClick(list0, Qt::Key_Tab);
    QTRY_VERIFY(p0->AddressBar()->hasFocus());
    QTest::keyClick(p0->AddressBar(), Qt::Key_Tab);
    QTRY_VERIFY(f->GetFolderPane(0)->hasFocus());
    QTest::keyClick(f->GetFolderPane(0), Qt::Key_Tab);
    QTRY_COMPARE(f->ActivePane(), 1);
    QVERIFY(f->GetPane(1)->ListView()->CurrentView()->hasFocus());
    // Ctrl+Tab goes straight to the other pane; with the option on, Tab does.
    QTest::keyClick(f->GetPane(1)->ListView()->CurrentView(), Qt::Key_Tab, Qt::ControlModifier);
    QTRY_COMPARE(f->ActivePane(), 0);
    COption::Current().Setting().splitWndTabKey = 1;
    QTest::keyClick(list0, Qt::Key_Tab);
    QTRY_COMPARE(f->ActivePane(), 1);
}

void TestMainFrame::switchDrive() {
    const QString vol = m_dir.filePath("vol");
    QVERIFY(QDir().mkpath(vol + "/sub"));
    QByteArray mounts = "20 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
    mounts += "21 20 8:17 / " + vol.toUtf8() + " rw - ext4 /dev/sdb1 rw\n";
    vol::CVolumeTable::Instance().LoadFromText(mounts);
    const vol::Volume* v = vol::CVolumeTable::Instance().VolumeOf(vol + "/sub");
    QVERIFY(v && v->mountPoint == vol);
    const int volSlot = v->slot;
    const int rootSlot = vol::CVolumeTable::Instance().VolumeOf(QStringLiteral("/"))->slot;

    CMainFrame* f = MakeFrame();
    CExplorerView* pane = f->GetPane(0);
    CSetting& s = COption::Current().Setting();
    pane->Navigate(ItemIdList::FromPath(vol + "/sub"));
    QVERIFY(f->CrossPane()->SwitchDrive(rootSlot, false));
    QCOMPARE(pane->CurrentPath(), QStringLiteral("/"));
    QCOMPARE(f->CrossPane()->RememberedFolder(vol), vol + "/sub");
    // Without Ctrl and "Drive Save Path" the volume's root opens.
    f->CrossPane()->SwitchDrive(volSlot, false);
    QCOMPARE(pane->CurrentPath(), vol);
    pane->Navigate(ItemIdList::FromPath(vol + "/sub"));
    f->CrossPane()->SwitchDrive(rootSlot, false);
    // Ctrl held: the remembered folder.
    f->CrossPane()->SwitchDrive(volSlot, true);
    QCOMPARE(pane->CurrentPath(), vol + "/sub");
    f->CrossPane()->SwitchDrive(rootSlot, false);
    s.driveSavePath = 1;
    f->CrossPane()->SwitchDrive(volSlot, false);
    QCOMPARE(pane->CurrentPath(), vol + "/sub");
    // A remembered folder that has gone: the root.
    f->CrossPane()->SwitchDrive(rootSlot, false);
    QVERIFY(QDir(vol + "/sub").removeRecursively());
    f->CrossPane()->SwitchDrive(volSlot, true);
    QCOMPARE(pane->CurrentPath(), vol);
}

void TestMainFrame::oneFolderBarAndCommanderStyle() {
    CSetting& s = COption::Current().Setting();
    s.oneFolderBar = 1;
    s.commanderStyle = 1;
    CMainFrame* f = MakeFrame();
    f->SetSplitMode(1);
    // One tree for both panes; folder pane #2 stays hidden and the tree drives the active list.
    QCOMPARE(f->GetFolderPane(1), f->GetFolderPane(0));
    QVERIFY(!f->FolderBar(1)->isVisible());
    f->ActivatePane(1);
    CFolderCtrl* tree = f->GetFolderPane(-1);
    tree->setCurrentItem(tree->FindNode(ItemIdList::FromPath(m_dir.filePath("B")), true));
    QCOMPARE(f->GetPane(1)->CurrentPath(), m_dir.filePath("B"));
    QCOMPARE(f->GetPane(0)->CurrentPath(), m_dir.path());
    // Without "One FolderBar Linkage" the lists do not move the shared tree.
    f->GetPane(1)->Navigate(ItemIdList::FromPath(m_dir.filePath("A")));
    QCOMPARE(tree->SelectedId(), ItemIdList::FromPath(m_dir.filePath("B")));
    // A click on the selected node enters it in the active pane.
    f->ActivatePane(0);
    emit tree->itemClicked(tree->currentItem(), 0);
    QCOMPARE(f->GetPane(0)->CurrentPath(), m_dir.filePath("B"));
    // "Commander Style": hiding the folder pane gives up its tree; showing builds a new one.
    QPointer<CFolderCtrl> old = tree;
    f->ExecuteCommand(cmd::ViewFolderPane);
    QVERIFY(!f->FolderBar(0)->isVisible());
    QVERIFY(!old);
    QVERIFY(!f->GetFolderPane(0));
    f->ExecuteCommand(cmd::ViewFolderPane);
    QVERIFY(f->FolderBar(0)->isVisible());
    QVERIFY(f->GetFolderPane(0));
    QCOMPARE(f->GetFolderPane(0)->SelectedId(), f->GetPane(0)->CurrentId());
}

void TestMainFrame::panelMargins_data() {
    QTest::addColumn<int>("contents");
    QTest::addColumn<QRect>("panel"); // relative to the list area's top left
    QTest::addColumn<QMargins>("margins");
    QTest::newRow("none") << 0 << QRect() << QMargins(0, 0, 0, 0);
    QTest::newRow("standard") << 1 << QRect(0, 0, 200, -1) << QMargins(200, 0, 0, 0);
    QTest::newRow("basic") << 2 << QRect(0, 0, -1, 36) << QMargins(0, 36, 0, 0);
}

void TestMainFrame::panelMargins() {
    QFETCH(int, contents);
    QFETCH(QMargins, margins);
    COption::Current().Setting().contents = contents;
    CExplorerView view(0);
    view.resize(600, 400);
    view.InitialUpdate();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRect list = view.ListGeometry();
    const int top = view.ActivateBar()->geometry().bottom() + 1;
    QCOMPARE(view.AddressBar()->geometry().left(), -2);
    QCOMPARE(view.AddressBar()->geometry().width(), 604);
    QCOMPARE(view.ActivateBar()->height(), 5);
    QCOMPARE(list.left(), margins.left());
    QCOMPARE(list.top(), top + margins.top());
    QCOMPARE(list.right(), 599);
    QCOMPARE(list.bottom(), 399);
    QCOMPARE(view.InfoPanel()->isVisible(), contents != 0);
    if (contents == 1)
        QCOMPARE(view.InfoPanel()->Contents().lines.value(0),
                 QStringLiteral("아이콘을 선택하면 자세한 설명을 볼 수 있습니다."));
}

// The status bar keeps the active list's texts: a menu's passing hints cover them only while they
// are shown, and a copy into the other pane leaves them there.
void TestMainFrame::statusBarShowsThePaneTextAgain() {
    QFile file(m_dir.filePath("A/one.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    CMainFrame* f = MakeFrame();
    f->SetSplitMode(1);
    f->GetPane(0)->Navigate(ItemIdList::FromPath(m_dir.filePath("A")));
    f->GetPane(1)->Navigate(ItemIdList::FromPath(m_dir.filePath("B")));
    f->ActivatePane(0);
    const auto paneText = [f] { return f->GetPaneList(-1)->Status()->StatusText(); };
    QVERIFY(!paneText().isEmpty());
    QVERIFY(f->ShownStatusText().contains(paneText()));

    QStatusTipEvent hint(QStringLiteral("도움말"));
    QApplication::sendEvent(f, &hint);
    QCOMPARE(f->ShownStatusText(), QStringLiteral("도움말"));
    QStatusTipEvent none{QString()}; // what a menu sends as the pointer leaves an entry
    QApplication::sendEvent(f, &none);
    QVERIFY(f->ShownStatusText().contains(paneText()));

    // A real menu, opened, walked through and closed.
    QMenu* window = nullptr;
    for (QAction* a : f->menuBar()->actions())
        if (a->text() == QStringLiteral("창(&W)"))
            window = a->menu();
    QVERIFY(window);
    window->popup(QPoint(10, 10));
    QTRY_VERIFY(window->isVisible());
    for (QAction* a : window->actions())
        if (!a->isSeparator())
            window->setActiveAction(a);
    window->close();
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(f->ShownStatusText().contains(paneText()));

    Select(f->GetPane(0), {m_dir.filePath("A/one.txt")});
    f->ExecuteCommand(cmd::CopyToOther);
    QTRY_VERIFY(fs::Exists(m_dir.filePath("B/one.txt")));
    QTRY_VERIFY(f->GetPane(1)->List()->FindRowByPath(m_dir.filePath("B/one.txt")) >= 0);
    QVERIFY(!paneText().isEmpty());
    QVERIFY(f->ShownStatusText().contains(paneText()));
    f->ActivatePane(1);
    QVERIFY(f->ShownStatusText().contains(paneText()));
}

void TestMainFrame::goUpMakesTheFolderLeftCurrent_data() {
    QTest::addColumn<int>("selectLeft"); // "GoUpSelSubFolder"
    QTest::newRow("option off: current only") << 0;
    QTest::newRow("option on: current and selected") << 1;
}

// After "한 수준 위로" the folder just left is the current row, in view, so that the keys go on
// from there; "GoUpSelSubFolder" selects it as well.
void TestMainFrame::goUpMakesTheFolderLeftCurrent() {
    QFETCH(int, selectLeft);
    COption::Current().Setting().goUpSelSubFolder = selectLeft;
    for (int i = 0; i < 80; ++i)
        QVERIFY(QDir(m_dir.filePath("A")).mkdir(QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0'))));
    QVERIFY(QDir(m_dir.filePath("A")).mkdir(QStringLiteral("zz")));
    CMainFrame* f = MakeFrame();
    CExplorerView* pane = f->GetPane(0);
    QVERIFY(pane->Navigate(ItemIdList::FromPath(m_dir.filePath("A/zz"))));
    f->ExecuteCommand(cmd::GoUp);
    QCOMPARE(pane->CurrentPath(), m_dir.filePath("A"));
    CExplorerCtrl* list = pane->List();
    const int row = list->FindRowByPath(m_dir.filePath("A/zz"));
    QVERIFY(row > 60);
    QCOMPARE(list->SelectionModel()->currentIndex().row(), row);
    QCOMPARE(list->SelectionModel()->isRowSelected(row), selectLeft != 0);
    QCOMPARE(int(list->GetSelectedRows().size()), selectLeft);
    QAbstractItemView* view = pane->ListView()->CurrentView();
    QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0)).center()));
    // The keys go on from the current row.
    pane->FocusList();
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(list->SelectionModel()->currentIndex().row(), row - 1);
}

// The folder tree scrolls to keep the pane's folder in view, down a long list of siblings and
// into a deep branch.
void TestMainFrame::folderTreeKeepsTheCurrentFolderInView() {
    for (int i = 0; i < 120; ++i)
        QVERIFY(QDir(m_dir.filePath("B")).mkdir(QStringLiteral("folder %1").arg(i, 3, 10, QLatin1Char('0'))));
    QString deep = m_dir.filePath("B/folder 050");
    for (int i = 0; i < 12; ++i) {
        deep += QStringLiteral("/a rather long folder name at depth %1").arg(i);
        QVERIFY(QDir().mkpath(deep));
    }
    // The first folder of the run, placed before the window has its size.
    COption::Current().Setting().initFolderPath1 = m_dir.filePath("B/folder 110");
    CMainFrame* f = MakeFrame();
    CFolderCtrl* tree = f->GetFolderPane(0);
    QVERIFY(tree && tree->isVisible());
    CExplorerView* pane = f->GetPane(0);
    const auto inView = [&tree] {
        QTreeWidgetItem* item = tree->currentItem();
        const QRect r = item ? tree->visualItemRect(item) : QRect();
        const QRect shown = tree->viewport()->rect();
        // Its row is in view vertically, and its icon and the start of its name horizontally.
        return item && r.top() >= shown.top() && r.bottom() <= shown.bottom() && r.left() >= shown.left() &&
               r.left() + 40 <= shown.right();
    };
    QCOMPARE(tree->SelectedId(), ItemIdList::FromPath(m_dir.filePath("B/folder 110")));
    QTRY_VERIFY(inView());
    for (const QString& folder : {m_dir.filePath("B/folder 003"), deep, m_dir.filePath("B/folder 119")}) {
        QVERIFY(pane->Navigate(ItemIdList::FromPath(folder)));
        QCOMPARE(tree->SelectedId(), ItemIdList::FromPath(folder));
        QTRY_VERIFY2(inView(), qPrintable(folder));
    }
    // Shown again after being hidden, the tree shows the folder the pane went to meanwhile.
    f->ExecuteCommand(cmd::ViewFolderPane);
    QVERIFY(!f->FolderBar(0)->isVisible());
    QVERIFY(pane->Navigate(ItemIdList::FromPath(m_dir.filePath("B/folder 100"))));
    f->ExecuteCommand(cmd::ViewFolderPane);
    tree = f->GetFolderPane(0);
    QTRY_VERIFY(inView());
}

// Turning the split from side by side to stacked and back keeps pane #2's folder; leaving the
// split and entering it again starts pane #2 by its rules; with "Init Folder #2" = 2 its folder is
// kept across a restart.
void TestMainFrame::splitOrientationKeepsPaneTwoFolder() {
    CSetting& s = COption::Current().Setting();
    s.initFolder2 = 1; // m_dir
    const QString sub = m_dir.filePath("A/sub");
    CMainFrame* f = MakeFrame();
    f->SetSplitMode(1);
    QVERIFY(f->GetPane(1)->Navigate(ItemIdList::FromPath(sub)));
    f->SetSplitMode(2);
    QCOMPARE(f->PaneFolder(1), sub);
    f->SetSplitMode(1);
    QCOMPARE(f->PaneFolder(1), sub);
    QVERIFY(!f->GetPane(1)->CanGoBack()); // still a new pane
    f->SetSplitMode(0);
    f->SetSplitMode(2);
    QCOMPARE(f->PaneFolder(1), m_dir.path());

    s.initFolder2 = 2;
    QVERIFY(f->GetPane(1)->Navigate(ItemIdList::FromPath(sub)));
    f->SetSplitMode(1);
    f->SaveLayout();
    s.splitView = f->SplitMode();
    m_frame.reset();
    f = MakeFrame();
    QCOMPARE(f->SplitMode(), 1);
    QCOMPARE(f->PaneFolder(1), sub);
}

// No command names a Windows facility that the program does not use here, and the particles
// after the product's name read right.
void TestMainFrame::commandLabelsNameWhatLinuxHas() {
    CMainFrame* f = MakeFrame();
    QStringList labels;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            labels << a->text();
            if (a->menu())
                walk(a->menu());
        }
    };
    for (QAction* a : f->menuBar()->actions())
        walk(a->menu());
    for (int i = 0; i < sysfolder::kCount; ++i)
        labels << sysfolder::Label(i);
    const QString all = labels.join(u'\n');
    for (const char* windowsOnly :
         {"도스", "명령 프롬프트", "윈도우즈 탐색기", "제어판", "시작 메뉴", "Orvane로"})
        QVERIFY2(!all.contains(QString::fromUtf8(windowsOnly)), windowsOnly);
    // The terminal commands keep their mnemonics.
    QVERIFY(labels.contains(QStringLiteral("터미널 열기(&M)")));
    QVERIFY(labels.contains(QStringLiteral("터미널 명령 실행(&O)...")));
    QCOMPARE(sysfolder::Label(4), QStringLiteral("시스템 설정(&Y)"));
    QCOMPARE(sysfolder::Label(11), QStringLiteral("프로그램 메뉴(&A)"));
}

// The tool bar's rename and layout buttons show what they do: rename a text-editing symbol, the
// three layouts a window outline that is whole, split side by side, or split one above the other.
void TestMainFrame::toolBarIconsShowTheirCommands() {
    CMainFrame* f = MakeFrame();
    QToolBar* bar = f->findChild<QToolBar*>(QStringLiteral("MainToolBar"));
    QVERIFY(bar);
    const auto iconOf = [bar](int id) {
        for (QAction* a : bar->actions())
            if (a->data().toInt() == id)
                return a->icon();
        return QIcon();
    };
    const QIcon rename = iconOf(cmd::Rename);
    QVERIFY(!rename.isNull());
    const QStringList renameNames{"edit-rename", "edit-rename-symbolic", "insert-text",
                                  "insert-text-symbolic"};
    QVERIFY2(rename.name().isEmpty() || renameNames.contains(rename.name()), qPrintable(rename.name()));
    QVERIFY(rename.cacheKey() !=
            QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView).cacheKey());

    // Ink along the middle column and row of a 32-pixel picture: a divider across the window.
    const auto inkAcross = [](const QImage& img, bool vertical) {
        int inked = 0;
        for (int i = 8; i < 24; ++i)
            if (qAlpha(vertical ? img.pixel(16, i) : img.pixel(i, 16)) > 128)
                ++inked;
        return inked >= 14;
    };
    // The layout buttons are not on the band until the user adds them: their pictures are the rows'.
    const auto rowIcon = [f](int id) {
        const CommandRow* r = f->Commands().Find(id);
        return r && r->icon ? r->icon() : QIcon();
    };
    const QImage single = rowIcon(cmd::SplitSingle).pixmap(32, 32).toImage();
    const QImage sideBySide = rowIcon(cmd::SplitVertical).pixmap(32, 32).toImage();
    const QImage stacked = rowIcon(cmd::SplitHorizontal).pixmap(32, 32).toImage();
    QVERIFY(!single.isNull() && !sideBySide.isNull() && !stacked.isNull());
    QVERIFY(!inkAcross(single, true) && !inkAcross(single, false));
    QVERIFY(inkAcross(sideBySide, true) && !inkAcross(sideBySide, false));
    QVERIFY(!inkAcross(stacked, true) && inkAcross(stacked, false));
}

QTEST_MAIN(TestMainFrame)
#include "tst_main_frame.moc"
