// The bars on the offscreen platform: the link bar's drops (a folder adds a link, files dropped on
// a folder's link are copied there by the engine, on a program's link the program runs once per
// file), the 100-item limit, Ctrl+0 ... Ctrl+9, opening a link whose folder has gone, the list
// dialog, the status bar's drive panes, the path bar's clicks and menus, the drive bar rebuilt on
// a mount in a private mount namespace, the drive box, the chart, the frame's bar toggles, lock
// and customised buttons, the terminal and the keyboard-shortcut page.
#include "app/AccelTable.h"
#include "app/CommandIds.h"
#include "app/ui/CExplorerView.h"
#include "app/ui/CFrameBars.h"
#include "app/ui/CInfoPanel.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/CPaneBars.h"
#include "app/ui/CStatusPanes.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/ui/CExplorerListView.h"
#include "fileops/FileCommands.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "navigation/DriveTexts.h"
#include "navigation/ui/CAddressBar.h"
#include "navigation/ui/CDriveDlg.h"
#include "navigation/ui/CDriveInfo.h"
#include "navigation/ui/CDriveInfoDlg.h"
#include "navigation/ui/CDriveToolBar.h"
#include "navigation/ui/CLinkCommands.h"
#include "navigation/ui/CLinkListDlg.h"
#include "navigation/ui/CLinkToolBar.h"
#include "navigation/ui/CLinkWnd.h"
#include "navigation/ui/CPathBar.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Launcher.h"
#include "platform/PathCodec.h"
#include "platform/Profile.h"
#include "platform/Volumes.h"
#include "settings/COption.h"
#include "util/TestReset.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>

#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <sys/statvfs.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using ns::ItemIdList;

namespace {

LinkItem Item(const QString& name, const QString& path, int hotKey = -1) {
    LinkItem i;
    i.name = name;
    i.path = path;
    i.hotKey = hotKey;
    return i;
}

// Sends a drag of paths over pos and drops it there.
void DropOn(QWidget* target, const QPoint& pos, const QStringList& paths, Qt::KeyboardModifiers mods = {}) {
    std::unique_ptr<QMimeData> data(filecmd::MakeMimeData(paths, filecmd::Effect::Copy));
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(pos, actions, data.get(), Qt::LeftButton, mods);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, actions, data.get(), Qt::LeftButton, mods);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(pos), actions, data.get(), Qt::LeftButton, mods);
    QApplication::sendEvent(target, &drop);
}

QPoint CentreOf(CLinkToolBar* bar, int position) {
    QToolButton* b = bar->Button(position);
    return b->mapTo(bar, b->rect().center());
}

bool g_ownNamespace = false;

} // namespace

class TestBars : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dropFolderOnTheBarAddsALink();
    void dropFilesOnAFolderLinkCopiesThem();
    void dropOnAProgramRunsItOncePerFile();
    void limitOfOneHundred();
    void ctrlDigitOpensTheFirstItemWithIt();
    void openingAGoneFolderSaysSo();
    void listDialogEditsACopy();
    void statusPanesShowTheDrive();
    void pathBarClicksAndMenus();
    void driveBarRebuiltOnAMount();
    void driveBoxTyping();
    void chartHalves();
    void driveDetailsUseWhatIsInUse();
    void chartShowsKeptSpace();
    void barTogglesAndLock();
    void customisedButtonsAreKept();
    void terminalOpensInTheFolder();
    void shortcutPageFollowsTheTable();
    void hyperlinksInTheContentsArea();
    void customIconsComeFromAWorker();
    void addressBarTreeDownToTheFolder();
    void linkBarWrapsOntoRows();

private:
    CMainFrame* MakeFrame();
    QString P(const QString& rel) const { return m_dir.filePath(rel); }
    CScriptedPrompt m_prompt;
    launcher::CRecordingLauncher m_launcher;
    QTemporaryDir m_dir;
    std::unique_ptr<CMainFrame> m_frame;
};

void TestBars::initTestCase() {
    // A private mount namespace before the volume table first reads the mount table, so that the
    // mount test changes nothing outside this process.
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
        g_ownNamespace = true;
}

void TestBars::init() {
    testutil::InstallPrompt(m_prompt);
    m_launcher.calls.clear();
    m_launcher.succeed = true;
    launcher::ILauncher::Install(&m_launcher);
    CSetting& s = testutil::ResetOptions();
    s.initFolder1 = s.initFolder2 = 1;
    s.initFolderPath1 = s.initFolderPath2 = m_dir.path();
    s.contents = 0;
    COption::Current().Links().clear();
    for (const char* d : {"A", "B", "A/sub", "A/sub/deep", "-rf x"})
        QDir(m_dir.path()).mkpath(QLatin1String(d));
}

void TestBars::cleanup() {
    m_frame.reset();
    IPrompt::Install(nullptr);
    launcher::ILauncher::Install(nullptr);
    COption::Current().Links().clear();
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
}

CMainFrame* TestBars::MakeFrame() {
    m_frame = std::make_unique<CMainFrame>();
    m_frame->resize(1200, 800);
    m_frame->InitialUpdate();
    m_frame->show();
    QApplication::setActiveWindow(m_frame.get());
    [[maybe_unused]] bool active = QTest::qWaitForWindowActive(m_frame.get());
    return m_frame.get();
}

// Dropping a folder after the last button adds it as a link at the end; between two buttons at
// that place; the status bar says where while dragging.
void TestBars::dropFolderOnTheBarAddsALink() {
    COption::Current().Links() = {Item("A", P("A")), Item("B", P("B"))};
    CMainFrame* f = MakeFrame();
    CLinkToolBar* bar = f->Bars()->LinkBand();
    QCOMPARE(bar->ButtonCount(), 2);
    int edits = 0;
    f->Bars()->Links().editItem = [&](LinkItem&, QWidget*) {
        ++edits;
        return true;
    };
    const QPoint end(bar->width() - 20, bar->height() / 2);
    QCOMPARE(CLinkToolBar::HintFor(bar->TargetAt(end), false, COption::Current().Links()),
             QString("연결 항목을 맨 뒤에 추가합니다."));
    DropOn(bar, end, {P("A/sub")});
    QCOMPARE(edits, 1);
    QCOMPARE(COption::Current().Links().size(), 3);
    QCOMPARE(COption::Current().Links().last().path, P("A/sub"));
    QCOMPARE(COption::Current().Links().last().name, QString("sub"));
    QCOMPARE(bar->ButtonCount(), 3); // rebuilt
    // Saved at once.
    QList<LinkItem> saved;
    QVERIFY(links::Load(COption::Current().LinksPath(), saved));
    QCOMPARE(saved, COption::Current().Links());

    // The left edge of the second button: inserted before it.
    QToolButton* second = bar->Button(1);
    const QPoint between = second->mapTo(bar, QPoint(1, second->height() / 2));
    QCOMPARE(CLinkToolBar::HintFor(bar->TargetAt(between), false, COption::Current().Links()),
             QString("2번 째에 연결 항목을 삽입합니다."));
    DropOn(bar, between, {P("A/sub/deep")});
    QCOMPARE(COption::Current().Links().at(1).path, P("A/sub/deep"));
}

// Files dropped on a folder's link are copied there (Ctrl) by the file-operation engine; without
// Ctrl they are moved.
void TestBars::dropFilesOnAFolderLinkCopiesThem() {
    COption::Current().Links() = {Item("B", P("B"))};
    QCOMPARE(fs::CreateFileExclusive(P("A/one.txt"), "1"), 0);
    QCOMPARE(fs::CreateFileExclusive(P("A/two.txt"), "2"), 0);
    CMainFrame* f = MakeFrame();
    CLinkToolBar* bar = f->Bars()->LinkBand();
    const QPoint on = CentreOf(bar, 0);
    QCOMPARE(CLinkToolBar::HintFor(bar->TargetAt(on), true, COption::Current().Links()),
             QString("복사: '%1'").arg(P("B")));
    DropOn(bar, on, {P("A/one.txt")}, Qt::ControlModifier);
    QTRY_VERIFY(fs::Exists(P("B/one.txt")));
    QVERIFY(fs::Exists(P("A/one.txt")));
    DropOn(bar, on, {P("A/two.txt")});
    QTRY_VERIFY(fs::Exists(P("B/two.txt")));
    QTRY_VERIFY(!fs::Exists(P("A/two.txt")));
}

// A program's link runs the program once per dropped item, the item its one argument (a name with
// quotes and "$(...)" stays one word), in the item's folder; a dropped folder works in itself.
void TestBars::dropOnAProgramRunsItOncePerFile() {
    const QString prog = P("tool.sh");
    QVERIFY(fs::CreateFileExclusive(prog, "#!/bin/sh\n", 0755) == 0);
    const QString odd = P("A/a \"b\" $(c);d.txt");
    QCOMPARE(fs::CreateFileExclusive(odd, "x"), 0);
    COption::Current().Links() = {Item("tool", prog)};
    CMainFrame* f = MakeFrame();
    CLinkToolBar* bar = f->Bars()->LinkBand();
    const QPoint on = CentreOf(bar, 0);
    QCOMPARE(CLinkToolBar::HintFor(bar->TargetAt(on), false, COption::Current().Links()),
             QString("프로그램 연동: '%1'").arg(prog));
    DropOn(bar, on, {odd, P("A/sub")});
    QCOMPARE(m_launcher.calls.size(), 2);
    QCOMPARE(m_launcher.calls[0].kind, QString("run"));
    QCOMPARE(m_launcher.calls[0].target, prog);
    QCOMPARE(m_launcher.calls[0].args, QStringList{odd});
    QCOMPARE(m_launcher.calls[0].workingFolder, P("A"));
    QCOMPARE(m_launcher.calls[1].args, QStringList{P("A/sub")});
    QCOMPARE(m_launcher.calls[1].workingFolder, P("A/sub"));
}

void TestBars::limitOfOneHundred() {
    QList<LinkItem> full;
    for (int i = 0; i < links::kMaxItems; ++i)
        full.append(Item(QString::number(i), P("A")));
    COption::Current().Links() = full;
    CMainFrame* f = MakeFrame();
    CLinkToolBar* bar = f->Bars()->LinkBand();
    int edits = 0;
    f->Bars()->Links().editItem = [&](LinkItem&, QWidget*) {
        ++edits;
        return true;
    };
    // The drop between buttons and "연결 항목 추가": the limit message, nothing added.
    QToolButton* first = bar->Button(0);
    DropOn(bar, first->mapTo(bar, QPoint(1, first->height() / 2)), {P("B")});
    f->ExecuteCommand(cmd::LinkAdd);
    QCOMPARE(edits, 0);
    QCOMPARE(COption::Current().Links().size(), links::kMaxItems);
    QCOMPARE(m_prompt.asked, (QStringList{CLinkCommands::LimitText(), CLinkCommands::LimitText()}));
    QCOMPARE(CLinkCommands::LimitText(), QString("연결 항목의 제한은 100개 입니다."));
    // And "추가(&A)" of the list dialog.
    m_prompt.asked.clear();
    CLinkListDlg dlg(full);
    dlg.editItem = [&](LinkItem&, QWidget*) {
        ++edits;
        return true;
    };
    dlg.AddRow();
    QCOMPARE(edits, 0);
    QCOMPARE(m_prompt.asked, QStringList{CLinkCommands::LimitText()});
}

// Ctrl+1 opens the first of two items with Ctrl+1; Ctrl+0 its own; a digit no item has does
// nothing; typed into the address bar the key stays there.
void TestBars::ctrlDigitOpensTheFirstItemWithIt() {
    COption::Current().Links() = {Item("A", P("A"), 1), Item("B", P("B"), 1), Item("sub", P("A/sub"), 0)};
    CMainFrame* f = MakeFrame();
    CExplorerView* pane = f->GetPane(0);
    QWidget* list = pane->ListView()->CurrentView();
    pane->FocusList();
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_1, Qt::ControlModifier);
    QTRY_COMPARE(pane->CurrentPath(), P("A"));
    QTest::keyClick(pane->ListView()->CurrentView(), Qt::Key_0, Qt::ControlModifier);
    QTRY_COMPARE(pane->CurrentPath(), P("A/sub"));
    QTest::keyClick(pane->ListView()->CurrentView(), Qt::Key_7, Qt::ControlModifier);
    QCOMPARE(pane->CurrentPath(), P("A/sub"));
    QVERIFY(m_prompt.asked.isEmpty());
}

void TestBars::openingAGoneFolderSaysSo() {
    COption::Current().Links() = {Item("gone", P("gone")), Item("prog", P("tool.sh"))};
    QCOMPARE(fs::CreateFileExclusive(P("tool.sh"), "#!/bin/sh\n", 0755), 0);
    COption::Current().Links()[1].parameter = "--one 'two words'";
    COption::Current().Links()[1].startup = P("B");
    CMainFrame* f = MakeFrame();
    f->ExecuteCommand(cmd::LinkItemFirst);
    QCOMPARE(
        m_prompt.asked,
        QStringList{QString("{%1} 파일 및 폴더를 액세스할 수 없습니다.\n\n이 연결 항목의 경로가 옮겨졌거나 "
                            "삭제되었습니다.")
                        .arg(P("gone"))});
    // A program runs with its parameter split as written, in its startup folder.
    f->ExecuteCommand(cmd::LinkItemFirst + 1);
    QCOMPARE(m_launcher.calls.size(), 1);
    QCOMPARE(m_launcher.calls[0].target, P("tool.sh"));
    QCOMPARE(m_launcher.calls[0].args, (QStringList{"--one", "two words"}));
    QCOMPARE(m_launcher.calls[0].workingFolder, P("B"));
}

void TestBars::listDialogEditsACopy() {
    const QList<LinkItem> items = {Item("a", "/a"), Item("b", "/b", 2), Item("c", "/c")};
    CLinkListDlg dlg(items);
    QCOMPARE(dlg.CountLabel()->text(), QString("총 3개 연결 항목을 설정하였습니다."));
    QCOMPARE(dlg.List()->topLevelItem(1)->text(2), QString("Ctrl+2"));
    dlg.List()->setCurrentItem(dlg.List()->topLevelItem(0));
    dlg.MoveRow(-1); // not past the top
    dlg.MoveRow(1);
    QCOMPARE(dlg.Rows().at(1).name, QString("a"));
    dlg.List()->setCurrentItem(dlg.List()->topLevelItem(2));
    dlg.DeleteRow();
    QCOMPARE(dlg.Rows().size(), 2);
    QCOMPARE(dlg.CountLabel()->text(), QString("총 2개 연결 항목을 설정하였습니다."));
    QCOMPARE(dlg.List()->currentItem(), dlg.List()->topLevelItem(1)); // the last row now
    QList<LinkItem> taken;
    dlg.accept = [&](const QList<LinkItem>& rows) {
        taken = rows;
        return true;
    };
    dlg.done(QDialog::Accepted);
    QCOMPARE(taken.size(), 2);
    QCOMPARE(taken[0].name, QString("b"));
}

// Pane 2 shows the drive of the active folder and its free space, the bar its usage, pane 4 the
// top-level location; the root volume for a virtual folder.
void TestBars::statusPanesShowTheDrive() {
    CMainFrame* f = MakeFrame();
    CStatusPanes* panes = f->Bars()->StatusPanes();
    vol::CVolumeTable& table = vol::CVolumeTable::Instance();
    const vol::Volume* v = table.VolumeOf(m_dir.path());
    QVERIFY(v);
    const drivetext::DriveStatus want = drivetext::StatusFor(v, table.SpaceOf(v->slot));
    QCOMPARE(panes->Status().mountPoint, v->mountPoint);
    QCOMPARE(panes->DrivePane()->text(), PathCodec::DisplayForm(want.text));
    QCOMPARE(panes->UsageBar()->value(), want.percent);
    QCOMPARE(panes->LocationText(), QString("내 컴퓨터"));
    f->GetPane(0)->Navigate(ItemIdList::Virtual(ns::Root::Trash));
    QTRY_COMPARE(panes->LocationText(), QString("휴지통"));
    QCOMPARE(panes->Status().mountPoint, QString("/"));
}

// On /A/sub/deep (real form) clicking "A" opens A; the separator after "A" offers A's sub-folders;
// the virtual form's first component is the desktop.
void TestBars::pathBarClicksAndMenus() {
    CPathBar bar;
    bar.resize(900, bar.sizeHint().height());
    bar.show();
    bar.SetRealPath(true);
    const QString deep = P("A/sub/deep");
    bar.SetLocation(ItemIdList::FromPath(deep));
    QCOMPARE(bar.Layout().text, deep);
    QSignalSpy chosen(&bar, &CPathBar::locationChosen);
    const int a = int(bar.Layout().components.size()) - 3;
    const QRect r = bar.ComponentRect(a);
    QTest::mouseMove(&bar, r.center());
    QCOMPARE(bar.Highlighted(), a);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, r.center());
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().value<ItemIdList>(), ItemIdList::FromPath(P("A")));
    const QRect root = bar.ComponentRect(0);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, root.center());
    QCOMPARE(chosen.last().first().value<ItemIdList>(), ItemIdList::FromPath("/"));
    const auto subs = bar.SubFolderEntries(a);
    QCOMPARE(subs.size(), 1);
    QCOMPARE(subs.first().second, ItemIdList::FromPath(P("A/sub")));
    // A hidden folder is offered as the lists show it: with "Hidden" 0 (the default), and not with 1.
    QCOMPARE(fs::MakeDir(P("A/.dot")), 0);
    COption::Current().Setting().hidden = 0;
    QCOMPARE(bar.SubFolderEntries(a).size(), 2);
    COption::Current().Setting().hidden = 1;
    QCOMPARE(bar.SubFolderEntries(a).size(), 1);
    COption::Current().Setting().hidden = 0;
    QCOMPARE(fs::RemoveDir(P("A/.dot")), 0);

    bar.SetRealPath(false);
    QVERIFY(bar.Layout().text.startsWith(QString("바탕 화면 › 내 컴퓨터 › /")));
    QVERIFY(!bar.Layout().text.contains(u'\\'));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.ComponentRect(0).center());
    QCOMPARE(chosen.last().first().value<ItemIdList>(), ItemIdList::Desktop());
}

// A tmpfs mounted under /mnt in this process's own mount namespace gets a button on the drive
// band and on the panes' bars; unmounted, it goes.
void TestBars::driveBarRebuiltOnAMount() {
    if (!g_ownNamespace)
        QSKIP("mounting needs root and a private mount namespace (CI runs as root)");
    const QString mp = P("mnt-test");
    QVERIFY(QDir().mkpath(mp));
    COption::Current().Setting().driveBarShortText = 1;
    CMainFrame* f = MakeFrame();
    CDriveToolBar* band = f->Bars()->DriveBand();
    QVERIFY(!band->isHidden());
    auto slotOf = [&](const QString& text) {
        for (QAction* a : band->actions())
            if (a->text() == text)
                return a->data().toInt();
        return -1;
    };
    // "/mnt" itself is a user place; the test mounts there (an empty tmpfs over whatever it held).
    QCOMPARE(::mount("orvane-test", "/mnt", "tmpfs", 0, "size=1m"), 0);
    QTRY_VERIFY(slotOf("mnt") >= 0);
    const int slot = slotOf("mnt");
    QVERIFY(slot > 0);
    // The button switches the active pane there, by its slot.
    band->ActionOfSlot(slot)->trigger();
    QTRY_COMPARE(f->GetPane(0)->CurrentPath(), QString("/mnt"));
    QVERIFY(CDriveToolBar::ToolTipFor(slot).contains(QString("사용 가능한 용량: ")));
    f->GetPane(0)->Navigate(ItemIdList::FromPath(m_dir.path()));
    QCOMPARE(::umount("/mnt"), 0);
    QTRY_COMPARE(slotOf("mnt"), -1);
}

void TestBars::driveBoxTyping() {
    CDriveDlg dlg;
    QTreeWidget* tree = dlg.Tree();
    QVERIFY(tree->topLevelItemCount() >= 1);
    // F5 keeps the selected place.
    tree->setCurrentItem(tree->topLevelItem(tree->topLevelItemCount() - 1));
    QTest::keyClick(tree, Qt::Key_F5);
    QCOMPARE(tree->indexOfTopLevelItem(tree->currentItem()), tree->topLevelItemCount() - 1);
    // A character no drive starts with does nothing; "/" chooses the root.
    QVERIFY(!dlg.ChooseByText(QString("\x01")));
    QVERIFY(dlg.ChooseByText("/"));
    QCOMPARE(dlg.Result(), vol::CVolumeTable::Instance().VolumeOf("/")->slot);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

// 3 GiB used of 4 GiB: three quarters of the pie blue from three o'clock counter-clockwise, the
// last quarter magenta, the legend's total 4.00 GB.
void TestBars::chartHalves() {
    CDriveInfo chart;
    chart.resize(400, 200);
    const quint64 gib = quint64(1) << 30;
    chart.SetSpace(4 * gib, gib);
    QImage image(chart.size(), QImage::Format_RGB32);
    chart.render(&image);
    const QRect pie = chart.PieRect();
    const QPointF c = QRectF(pie).center();
    const double r = pie.width() * 0.35;
    auto at = [&](double degrees) {
        const double rad = qDegreesToRadians(degrees);
        return image.pixelColor(int(c.x() + r * std::cos(rad)), int(c.y() - r * std::sin(rad)));
    };
    QCOMPARE(at(45), QColor(0, 0, 255));
    QCOMPARE(at(200), QColor(0, 0, 255));
    QCOMPARE(at(315), QColor(255, 0, 255));
    QCOMPARE(chart.LegendTexts().first(), QString("총 용량: 4.00 GB"));
    // A total of 0: white, no pie.
    chart.SetSpace(0, 0);
    chart.render(&image);
    QCOMPARE(image.pixelColor(c.toPoint()), QColor(Qt::white));
}

// "드라이브 상세 정보" of the root volume: used is what files take (total less the blocks not in
// use), not total less what the user may still take; the free figure is the latter. Compared
// with statvfs within a margin, as other programs write meanwhile.
void TestBars::driveDetailsUseWhatIsInUse() {
    const vol::Volume* root = vol::CVolumeTable::Instance().VolumeOf("/");
    QVERIFY(root);
    CDriveInfoDlg dlg(root->slot);
    const CDriveInfoDlg::Page* page = dlg.PageOf(root->slot);
    QVERIFY(page);
    struct statvfs sv {};
    QCOMPARE(::statvfs("/", &sv), 0);
    const double total = double(sv.f_blocks) * double(sv.f_frsize);
    const double used = double(sv.f_blocks - sv.f_bfree) * double(sv.f_frsize);
    const double available = double(sv.f_bavail) * double(sv.f_frsize);
    auto bytesOf = [](const QLabel* label) {
        QString digits = label->text();
        digits.remove(QStringLiteral(" 바이트")).remove(u',');
        return digits.toDouble();
    };
    const double margin = total / 100;
    QVERIFY2(std::abs(bytesOf(page->exact[1]) - used) < margin, qPrintable(page->exact[1]->text()));
    QVERIFY2(std::abs(bytesOf(page->exact[0]) - available) < margin, qPrintable(page->exact[0]->text()));
    QVERIFY(std::abs(page->usage->value() - 100 * used / total) <= 2);
    QVERIFY(std::abs(double(page->chart->Used()) - used) < margin);
}

// A volume with blocks kept for the superuser: used blue, free magenta, the kept rest grey, and
// the legend names all three.
void TestBars::chartShowsKeptSpace() {
    CDriveInfo chart;
    chart.resize(400, 200);
    const quint64 gib = quint64(1) << 30;
    chart.SetSpace(4 * gib, 2 * gib, gib);
    QImage image(chart.size(), QImage::Format_RGB32);
    chart.render(&image);
    const QPointF c = QRectF(chart.PieRect()).center();
    const double r = chart.PieRect().width() * 0.35;
    auto at = [&](double degrees) {
        const double rad = qDegreesToRadians(degrees);
        return image.pixelColor(int(c.x() + r * std::cos(rad)), int(c.y() - r * std::sin(rad)));
    };
    QCOMPARE(at(90), QColor(0, 0, 255));
    QCOMPARE(at(225), QColor(255, 0, 255));
    QCOMPARE(at(315), QColor(160, 160, 160));
    QCOMPARE(chart.LegendTexts().size(), 4);
    QVERIFY(chart.LegendTexts().last().startsWith(QString("예약 공간: ")));
}

// "주소 표시줄" with pane #2 active changes only "AddressBar #2"; with "DriveBar ViewSplit" the
// band is hidden and each pane has a bar, "드라이브 단추" then hides both and the band stays
// hidden; the lock freezes the bands and is kept.
void TestBars::barTogglesAndLock() {
    CMainFrame* f = MakeFrame();
    f->SetSplitMode(1);
    f->ActivatePane(1, true);
    CSetting& s = COption::Current().Setting();
    f->ExecuteCommand(cmd::ViewAddressBar);
    QCOMPARE(s.addressBar1, 1);
    QCOMPARE(s.addressBar2, 0);
    f->ExecuteCommand(cmd::ViewPathBar);
    QCOMPARE(s.pathBar2, 1);
    QVERIFY(f->GetPane(1)->PaneBars()->PathBar()->isVisible());
    QVERIFY(!f->GetPane(0)->PaneBars()->PathBar()->isVisible());

    CDriveToolBar* band = f->Bars()->DriveBand();
    f->ExecuteCommand(cmd::ViewDriveSplit);
    QVERIFY(band->isHidden());
    QVERIFY(f->GetPane(0)->PaneBars()->DriveBar()->isVisible());
    QVERIFY(f->GetPane(1)->PaneBars()->DriveBar()->isVisible());
    f->ExecuteCommand(cmd::ViewDriveButtons);
    QCOMPARE(s.driveBar, 0);
    QVERIFY(band->isHidden());
    QVERIFY(!f->GetPane(0)->PaneBars()->DriveBar()->isVisible());
    QVERIFY(!f->GetPane(1)->PaneBars()->DriveBar()->isVisible());
    f->ExecuteCommand(cmd::ViewDriveButtons);
    f->ExecuteCommand(cmd::ViewDriveSplit);
    QVERIFY(!band->isHidden());
    f->ExecuteCommand(cmd::ViewDriveShortText);
    QCOMPARE(band->actions().first()->text(), QString("/"));
    f->ExecuteCommand(cmd::ViewDriveLongText);
    QCOMPARE(band->actions().first()->text(),
             PathCodec::DisplayForm(vol::CVolumeTable::Instance().InSlot(0)->LongText()));

    QVERIFY(f->Bars()->LinkBand()->isMovable());
    f->ExecuteCommand(cmd::ViewLockBars);
    QVERIFY(f->IsCommandChecked(cmd::ViewLockBars));
    QVERIFY(!f->Bars()->LinkBand()->isMovable() && !f->Bars()->StandardBand()->isMovable());
    QCOMPARE(Profile::Instance().GetInt("FrameWnd", "MainCoolBar", 0), 1);
    f->ExecuteCommand(cmd::ViewLinkButtons);
    QVERIFY(f->Bars()->LinkBand()->isHidden());
    f->ExecuteCommand(cmd::ViewLockBars);
}

void TestBars::customisedButtonsAreKept() {
    CMainFrame* f = MakeFrame();
    auto shown = [&f] {
        QList<int> ids;
        for (QAction* a : f->Bars()->StandardBand()->actions())
            if (!a->isSeparator())
                ids << a->data().toInt();
        return ids;
    };
    QVERIFY(!shown().contains(cmd::SplitSingle));
    QVERIFY(shown().contains(cmd::LinkItems));
    f->Bars()->SetButtons({cmd::GoBack, 0, cmd::SplitSingle, cmd::Copy});
    QCOMPARE(shown(), (QList<int>{cmd::GoBack, cmd::SplitSingle, cmd::Copy}));
    QCOMPARE(Profile::Instance().GetString("FrameWnd", "MainToolBar"),
             QString("%1,0,%2,%3").arg(cmd::GoBack).arg(cmd::SplitSingle).arg(cmd::Copy));
    m_frame.reset();
    f = MakeFrame();
    QCOMPARE(shown(), (QList<int>{cmd::GoBack, cmd::SplitSingle, cmd::Copy}));
    // "인쇄", offered by the customisation, becomes a button that prints the active list (an empty
    // folder only says that there is nothing to print).
    f->Bars()->SetButtons({cmd::Print});
    QCOMPARE(shown(), QList<int>{cmd::Print});
    f->GetPane(0)->Navigate(ItemIdList::FromPath(P("A/sub/deep")));
    auto* print = qobject_cast<QToolButton*>(
        f->Bars()->StandardBand()->widgetForAction(f->Bars()->StandardBand()->actions().first()));
    QVERIFY(print && !print->icon().isNull());
    print->click();
    QCOMPARE(m_prompt.asked, QStringList{"인쇄할 항목이 없습니다."});
    f->Bars()->SetButtons(CFrameBars::DefaultButtons());
}

// The terminal starts in the active folder as its working folder (a name like an option is no
// argument at all), in the home folder from a virtual folder.
void TestBars::terminalOpensInTheFolder() {
    qputenv("TERMINAL", "my-term");
    CMainFrame* f = MakeFrame();
    CExplorerView* pane = f->GetPane(0);
    pane->Navigate(ItemIdList::FromPath(P("-rf x")));
    f->ExecuteCommand(cmd::OpenTerminal);
    pane->Navigate(ItemIdList::Virtual(ns::Root::Computer));
    f->ExecuteCommand(cmd::OpenTerminal);
    qunsetenv("TERMINAL");
    QCOMPARE(m_launcher.calls.size(), 2);
    QCOMPARE(m_launcher.calls[0].target, QString("my-term"));
    QCOMPARE(m_launcher.calls[0].args, QStringList());
    QCOMPARE(m_launcher.calls[0].workingFolder, P("-rf x"));
    QCOMPARE(m_launcher.calls[1].workingFolder, QDir::homePath());
}

// Every key of the shortcut table in use is on the page with its command's label.
void TestBars::shortcutPageFollowsTheTable() {
    CMainFrame* f = MakeFrame();
    f->ExecuteCommand(cmd::HelpShortcuts);
    QCOMPARE(m_launcher.calls.size(), 1);
    QCOMPARE(m_launcher.calls[0].kind, QString("url"));
    const QString path = QUrl(m_launcher.calls[0].target).toLocalFile();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    for (const AccelEntry& e : f->AccelTable()) {
        const CommandRow* row = f->Commands().Find(e.command);
        QVERIFY(row);
        if (row->label.isEmpty())
            continue;
        QVERIFY2(html.contains(accel::MenuText(e).toHtmlEscaped()), qPrintable(accel::MenuText(e)));
        QVERIFY2(html.contains(CCommandTable::PlainLabel(row->label).toHtmlEscaped()),
                 qPrintable(row->label));
    }
    QVERIFY(html.contains(QString("단축키 모음")));
    // Delete moves to the trash; Shift+Delete deletes for good, after a question.
    const auto line = [&](const QString& key) {
        const qsizetype at = html.indexOf(QStringLiteral("<kbd>%1</kbd>").arg(key));
        return at < 0 ? QString() : html.mid(at, html.indexOf(u'\n', at) - at);
    };
    QVERIFY2(line("Del").contains(QString("휴지통으로 옮깁니다")), qPrintable(line("Del")));
    QVERIFY2(line("Shift+Del").contains(QString("영구히 삭제합니다")) &&
                 !line("Shift+Del").contains(QString("옮깁니다.")),
             qPrintable(line("Shift+Del")));
    QVERIFY(line("Shift+F10").contains(QString("메뉴")));
}

// With the standard contents area and "Link" on, the items stand as hyperlinks; a click opens one.
void TestBars::hyperlinksInTheContentsArea() {
    COption::Current().Links() = {Item("A", P("A"), 4), Item("B", P("B"))};
    COption::Current().Setting().contents = 1;
    CMainFrame* f = MakeFrame();
    CExplorerView* pane = f->GetPane(0);
    const auto& windows = pane->InfoPanel()->LinkWindows();
    QCOMPARE(int(windows.size()), 2);
    QCOMPARE(windows[0]->Text(), QString("A"));
    QCOMPARE(windows[0]->toolTip(), QString("경로: \"%1\"\r\n단축키: Ctrl+4").arg(P("A")));
    QVERIFY(windows[1]->isVisible());
    QTest::mouseClick(windows[1], Qt::LeftButton, {}, windows[1]->rect().center());
    QTRY_COMPARE(pane->CurrentPath(), P("B"));
    // The list changes: the hyperlinks follow.
    COption::Current().Links().removeFirst();
    emit COption::Current().linksChanged();
    QCOMPARE(int(pane->InfoPanel()->LinkWindows().size()), 1);
}

// A custom icon file is read off the UI thread; an answer for a bar built again meanwhile is
// dropped, the newest one is shown.
void TestBars::customIconsComeFromAWorker() {
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(P("red.png")));
    LinkItem item = Item("A", P("A"));
    item.iconFile = P("red.png");
    item.iconIndex = 0;
    COption::Current().Links() = {item};
    CMainFrame* f = MakeFrame();
    CLinkToolBar* bar = f->Bars()->LinkBand();
    QSignalSpy loaded(bar, &CLinkToolBar::iconsLoaded);
    bar->Rebuild();
    bar->Rebuild();
    QTRY_VERIFY(!loaded.isEmpty() && loaded.last().first().toULongLong() == bar->Generation());
    QCOMPARE(bar->Button(0)->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

// The drop-down: the desktop, its children, the drives below 내 컴퓨터, then the folders from the
// drive holding the folder down to it, one level deeper each.
void TestBars::addressBarTreeDownToTheFolder() {
    CAddressBar bar;
    const QString deep = P("A/sub/deep");
    bar.SetFolder(ItemIdList::FromPath(deep), QString());
    const QList<CAddressBar::Entry> entries = bar.Entries();
    QCOMPARE(entries.first().indent, 0);
    QCOMPARE(entries.first().text, QString("바탕 화면"));
    auto find = [&](const QString& parsing) {
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].parsingName == parsing)
                return i;
        return -1;
    };
    const int computer = find(ns::kComputerGuid);
    QVERIFY(computer > 0);
    QCOMPARE(entries[computer].indent, 1);
    const vol::Volume* v = vol::CVolumeTable::Instance().VolumeOf(deep);
    const int drive = find(v->mountPoint);
    QVERIFY(drive > computer);
    QCOMPARE(entries[drive].indent, 2);
    const int last = find(deep);
    QVERIFY(last > drive);
    QCOMPARE(entries[last].text, QString("deep"));
    QCOMPARE(entries[last].indent - entries[find(P("A"))].indent, 2);
    QCOMPARE(bar.currentIndex(), last);
    QCOMPARE(bar.currentText(), deep);
    // Another folder: the chain of the previous one is gone.
    bar.SetFolder(ItemIdList::Virtual(ns::Root::Trash), QString("휴지통"));
    QCOMPARE(find(deep) >= 0, true); // entries is the old copy
    const QList<CAddressBar::Entry> now = bar.Entries();
    QVERIFY(std::none_of(now.begin(), now.end(),
                         [&](const CAddressBar::Entry& e) { return e.parsingName == deep; }));
    QCOMPARE(now[bar.currentIndex()].parsingName, QString(ns::kTrashGuid));
}

// "LinkBar Multi Line": the buttons wrap onto more rows instead of being cut at the bar's end;
// "LinkBar Text" off: icons only, and the tooltip starts with the name.
void TestBars::linkBarWrapsOntoRows() {
    QList<LinkItem> many;
    for (int i = 0; i < 40; ++i)
        many.append(Item(QString("연결 항목 %1").arg(i), P("A")));
    COption::Current().Links() = many;
    CMainFrame* f = MakeFrame();
    f->resize(700, 600);
    CLinkToolBar* bar = f->Bars()->LinkBand();
    QTRY_VERIFY(!bar->Button(39)->isVisible());
    const int oneRow = bar->height();
    f->ExecuteCommand(cmd::ViewLinkMultiLine);
    QVERIFY(bar->MultiLine());
    QTRY_VERIFY(bar->Button(39)->isVisible());
    QTRY_VERIFY2(bar->height() > 2 * oneRow, qPrintable(QString("%1 %2").arg(bar->height()).arg(oneRow)));
    QVERIFY(bar->Button(39)->geometry().top() > bar->Button(0)->geometry().top());
    f->ExecuteCommand(cmd::ViewLinkNoText);
    QCOMPARE(bar->Button(0)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QVERIFY(bar->Button(0)->toolTip().startsWith(QString("이름: \"연결 항목 0\"\n경로: ")));
}

QTEST_MAIN(TestBars)
#include "tst_bars.moc"
