// The bars on a real X server (a private Xvfb, driven with xdotool as a user would): a folder
// dragged from the list onto the link bar becomes a link, Ctrl+1 opens it, the drive band and the
// drive box (F8 and a typed "/") switch drives, and the path bar walks up.
#include "app/CommandIds.h"
#include "app/ui/CExplorerView.h"
#include "app/ui/CFrameBars.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/CPaneBars.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/CFileListModel.h"
#include "filelist/ui/CExplorerListView.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "navigation/ui/CDriveToolBar.h"
#include "navigation/ui/CLinkCommands.h"
#include "navigation/ui/CLinkToolBar.h"
#include "navigation/ui/CPathBar.h"
#include "platform/IPrompt.h"
#include "platform/Volumes.h"
#include "settings/COption.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using ns::ItemIdList;

// The tests run in declaration order on one shared frame and one temporary folder tree, both made
// in initTestCase. Input comes from a separate xdotool process, so each result is awaited with the
// QTRY macros while the event loop keeps running.
class TestBarsX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void dragAFolderOntoTheLinkBarThenCtrl1();
    void switchDrivesFromTheBandAndTheDriveBox();
    void walkUpWithThePathBar();

private:
    // Runs xdotool with args without blocking the event loop (a drag runs a loop of its own).
    void Xdotool(const QStringList& args);
    // Returns the start of an xdotool command line, to which callers append further commands with
    // <<. The point (40, 12) gives "mousemove 40 12", in screen coordinates.
    static QStringList At(const QPoint& global) {
        return {"mousemove", QString::number(global.x()), QString::number(global.y())};
    }
    QString P(const QString& rel) const { return m_dir.filePath(rel); }
    QTemporaryDir m_dir;
    CScriptedPrompt m_prompt;
    std::unique_ptr<CMainFrame> m_frame;
    // Processes started by Xdotool, owned here and deleted in cleanupTestCase.
    QList<QProcess*> m_running;
};

void TestBarsX11::initTestCase() {
    // QSKIP in initTestCase skips all the tests of the class, not just this method.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run under xvfb-run)");
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed");
    IPrompt::Install(&m_prompt);
    CSetting& s = COption::Current().Setting();
    // The settings must be in place before the frame is built: the first test looks for the row of
    // "A" without navigating there first.
    s.initFolder1 = 1;
    s.initFolderPath1 = m_dir.path();
    s.contents = 0;
    s.folderBar1 = 0;
    for (const char* d : {"A", "B", "A/sub", "A/sub/deep"})
        QVERIFY(QDir(m_dir.path()).mkpath(d));
    // Starting from no links lets the drag test expect exactly one link and one button.
    COption::Current().Links().clear();
    m_frame = std::make_unique<CMainFrame>();
    m_frame->resize(1100, 700);
    m_frame->InitialUpdate();
    m_frame->move(0, 0);
    m_frame->show();
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    // xdotool's key presses go to the window that has the focus, so the frame must be active, not
    // merely visible.
    QTRY_VERIFY(QApplication::activeWindow() == m_frame.get());
}

void TestBarsX11::cleanupTestCase() {
    for (QProcess* p : m_running) {
        // Deleting a QProcess that still runs would kill it, so each gets up to ten seconds to
        // end.
        p->waitForFinished(10000);
        delete p;
    }
    // The frame goes first, while the prompt it may ask is still installed.
    m_frame.reset();
    IPrompt::Install(nullptr);
}

void TestBarsX11::Xdotool(const QStringList& args) {
    auto* p = new QProcess;
    p->start("xdotool", args);
    QVERIFY(p->waitForStarted());
    m_running.append(p);
}

void TestBarsX11::dragAFolderOntoTheLinkBarThenCtrl1() {
    CMainFrame* f = m_frame.get();
    CExplorerView* pane = f->GetPane(0);
    CLinkToolBar* bar = f->Bars()->LinkBand();
    int edits = 0;
    // Takes the place of the item editor: counts the call, gives the new link the digit 1 that
    // Ctrl+1 uses below, and accepts by returning true.
    f->Bars()->Links().editItem = [&](LinkItem& item, QWidget*) {
        ++edits;
        item.hotKey = 1;
        return true;
    };
    m_prompt.answers << IPrompt::AnswerYes; // the folder by its path, not its tree path
    QAbstractItemView* view = pane->ListView()->CurrentView();
    CExplorerCtrl* list = pane->List();
    QTRY_VERIFY(list->FindRowByPath(P("A")) >= 0);
    const QModelIndex index = list->Model()->index(list->FindRowByPath(P("A")), 0);
    // The row must be inside the viewport before its rectangle is turned into a screen point.
    view->scrollTo(index);
    const QPoint from = view->viewport()->mapToGlobal(view->visualRect(index).center());
    const QPoint to = bar->mapToGlobal(QPoint(bar->width() - 30, bar->height() / 2));
    QStringList args = At(from);
    args << "mousedown"
         << "1";
    // Ten small moves with the button held, since a drag begins only after some movement. From
    // (100, 300) to (600, 50), step 1 is (150, 275) and step 10 is the target itself.
    for (int step = 1; step <= 10; ++step)
        args << At(from + (to - from) * step / 10) << "sleep"
             << "0.05";
    args << "sleep"
         << "0.3"
         << "mouseup"
         << "1";
    Xdotool(args);
    QTRY_COMPARE_WITH_TIMEOUT(COption::Current().Links().size(), 1, 20000);
    QCOMPARE(edits, 1);
    QCOMPARE(COption::Current().Links().first().path, P("A"));
    QTRY_COMPARE(bar->ButtonCount(), 1);

    // Leaving for "B" first makes the arrival in "A" proof that the shortcut worked.
    pane->Navigate(ItemIdList::FromPath(P("B")));
    QTRY_COMPARE(pane->CurrentPath(), P("B"));
    pane->FocusList();
    QTRY_VERIFY(pane->ListView()->CurrentView()->hasFocus());
    Xdotool({"key", "ctrl+1"});
    QTRY_COMPARE_WITH_TIMEOUT(pane->CurrentPath(), P("A"), 10000);
}

void TestBarsX11::switchDrivesFromTheBandAndTheDriveBox() {
    CMainFrame* f = m_frame.get();
    CExplorerView* pane = f->GetPane(0);
    CDriveToolBar* band = f->Bars()->DriveBand();
    QAction* root = band->ActionOfSlot(vol::CVolumeTable::Instance().VolumeOf("/")->slot);
    QVERIFY(root);
    QWidget* button = band->widgetForAction(root);
    QVERIFY(button && button->isVisible());
    Xdotool(At(button->mapToGlobal(button->rect().center())) << "click"
                                                             << "1");
    QTRY_COMPARE_WITH_TIMEOUT(pane->CurrentPath(), QString("/"), 10000);

    // The pane stands at "/" after the click; without moving away the last wait would pass at
    // once.
    pane->Navigate(ItemIdList::FromPath(P("A/sub")));
    QTRY_COMPARE(pane->CurrentPath(), P("A/sub"));
    pane->FocusList();
    QTRY_VERIFY(pane->ListView()->CurrentView()->hasFocus());
    // F8 opens the drive box; "/" chooses the root and closes it.
    Xdotool({"key", "F8", "sleep", "1", "type", "/"});
    QTRY_COMPARE_WITH_TIMEOUT(pane->CurrentPath(), QString("/"), 15000);
}

void TestBarsX11::walkUpWithThePathBar() {
    CMainFrame* f = m_frame.get();
    CExplorerView* pane = f->GetPane(0);
    if (!pane->IsBarVisible(CExplorerView::PathBarId))
        f->ExecuteCommand(cmd::ViewPathBar);
    CPathBar* bar = pane->PaneBars()->PathBar();
    bar->SetRealPath(true);
    pane->Navigate(ItemIdList::FromPath(P("A/sub/deep")));
    QTRY_COMPARE(bar->Location(), ItemIdList::FromPath(P("A/sub/deep")));
    QTRY_VERIFY(bar->isVisible());
    // The path ends in A, sub, deep, so "A" is third from the end: with components "/", tmp, x, A,
    // sub, deep it is 6 - 3 = 3.
    const int a = int(bar->Layout().components.size()) - 3;
    const QRect r = bar->ComponentRect(a);
    // A component cut off by the bar's right edge could not be clicked at its centre.
    QVERIFY(r.right() < bar->width());
    Xdotool(At(bar->mapToGlobal(r.center())) << "sleep"
                                             << "0.2"
                                             << "click"
                                             << "1");
    QTRY_COMPARE_WITH_TIMEOUT(pane->CurrentPath(), P("A"), 10000);
}

QTEST_MAIN(TestBarsX11)
#include "tst_bars_x11.moc"
