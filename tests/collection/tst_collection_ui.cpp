// The collection in the program: collecting from a pane and the tree, the operations on the
// file-operation engine (copy keeps, move and delete take exactly what they did), the delete
// question, the clipboard, the manager dialog, groups and the drop window.
#include "app/CommandIds.h"
#include "app/ui/CExplorerView.h"
#include "app/ui/CMainFrame.h"
#include "collection/ui/CCollectionService.h"
#include "collection/ui/CFileCltDlg.h"
#include "collection/ui/CFileCltDropDlg.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/CListCommands.h"
#include "fileops/CFileOpThread.h"
#include "fileops/FileCommands.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "foldertree/ui/CFolderTreeCommands.h"
#include "platform/Profile.h"
#include "platform/Trash.h"
#include "platform/namespace/ItemIdList.h"
#include "util/TestFiles.h"
#include "util/TestReset.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <atomic>
#include <thread>

using testutil::TempDir;

// Runs the collection's service, dialogs and main window commands against real files in a
// temporary folder. Qt Test calls init before each test and cleanup after it, so each one gets a
// new folder and parent window. Questions go to a scripted prompt: a test fills its answers
// beforehand and reads the texts from its asked list afterwards. File operations finish later than
// the call that starts them, so tests wait for operationFinished or poll with the QTRY macros
// before they look at the disk.
class TestCollectionUi : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void collectingKeepsOrderAndRepeats();
    void copyKeepsMoveEmpties();
    void cancelledMoveKeepsWhatWasNotMoved();
    void deleteQuestionAnswers_data();
    void deleteQuestionAnswers();
    void nestedAndRepeatedItemsGoOnce();
    void cutPastedInOrvaneMoves();
    void managerValidity();
    void managerFirstListAndCancel();
    void managerGroupColumn();
    void groupCommandsRefuse();
    void dropWindowKeepsItsPlace();
    void dropWindowOpacity();
    void dropAddsFilesOnly();

private:
    bool WaitFor(CCollectionService& s, CFileOpThread* op);
    QStringList Files(const QStringList& names);
    // Installed by pointer in init and taken out in cleanup. It is a member so that it is still
    // alive whenever the program asks something during a test.
    CScriptedPrompt m_prompt;
    std::unique_ptr<TempDir> m_dir;
    // Handed to the services and dialogs as their parent window. Those are locals of the tests, so
    // they are gone before cleanup deletes it.
    std::unique_ptr<QWidget> m_window;
};

void TestCollectionUi::init() {
    testutil::InstallPrompt(m_prompt);
    // Tests change options and do not put them back, such as fileCltGroup in managerGroupColumn,
    // so the reset has to come before each one.
    testutil::ResetOptions().contents = 0;
    m_dir = std::make_unique<TempDir>();
    m_window = std::make_unique<QWidget>();
}

void TestCollectionUi::cleanup() {
    m_window.reset();
    m_dir.reset();
    // The prompt goes last, so it is still in place while the window is torn down.
    IPrompt::Install(nullptr);
}

// Creates src/name for each name, with the name as content, and returns the full paths in the same
// order. A name may hold a folder, as "dir/inner" does.
QStringList TestCollectionUi::Files(const QStringList& names) {
    QStringList out;
    for (const QString& n : names) {
        const QString p = (*m_dir)(QStringLiteral("src/") + n);
        testutil::Write(p, n.toUtf8());
        out << p;
    }
    return out;
}

bool TestCollectionUi::WaitFor(CCollectionService& s, CFileOpThread* op) {
    // Run returns null when it starts nothing. No signal would follow, so waiting would just use
    // up the time limit.
    if (!op)
        return false;
    // The spy is made after Run has returned. That works as long as the signal arrives through
    // this thread's event loop and not from inside Run.
    QSignalSpy done(&s, &CCollectionService::operationFinished);
    return done.wait(10000);
}

// A file from a pane, a folder from the tree and two paths of search results come in that
// order; the same file again is listed again.
void TestCollectionUi::collectingKeepsOrderAndRepeats() {
    const QStringList files = Files({"a.txt", "b.txt", "c.txt"});
    fs::MakeDirs((*m_dir)("src/sub"));
    CSetting& s = COption::Current().Setting();
    // These options make the first pane open in "src", so they have to be set before the frame is
    // built and updated.
    s.initFolder1 = 1;
    s.initFolderPath1 = (*m_dir)("src");
    auto frame = std::make_unique<CMainFrame>();
    frame->resize(1000, 700);
    frame->InitialUpdate();
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    // The frame makes its own service, so the test looks it up by object name instead of creating
    // a second one.
    auto* service = frame->findChild<CCollectionService*>(QStringLiteral("CollectionService"));
    QVERIFY(service);
    QVERIFY(!frame->IsCommandEnabled(cmd::CollectionDelete)); // nothing collected yet
    QVERIFY(!frame->IsCommandEnabled(cmd::CollectionCopyHere));

    CExplorerCtrl* list = frame->GetPaneList(0);
    // The list may fill some time after the window is shown, so the row is waited for before it is
    // selected.
    QTRY_VERIFY(list->FindRowByPath(files[0]) >= 0);
    list->SelectRow(list->FindRowByPath(files[0]));
    QVERIFY(frame->IsCommandEnabled(cmd::Collect));
    frame->ExecuteCommand(cmd::Collect);
    CFolderCtrl* tree = frame->GetPane(0)->FolderCtrl();
    QVERIFY(tree);
    QVERIFY(tree->SelectId(ns::ItemIdList::FromPath((*m_dir)("src/sub"))));
    QVERIFY(tree->Commands()->Execute(ListCommand::Collect));
    // The call names no service; the request has to reach the frame's own, as the next check
    // shows.
    collection::Collect({files[1], files[2]}, collection::RequestType::AddPaths); // the results' request
    QCOMPARE(service->Items().Paths(), (QStringList{files[0], (*m_dir)("src/sub"), files[1], files[2]}));
    // Selecting "sub" in the tree can take the pane there, so it is brought back to "src" before
    // the row is selected again.
    QVERIFY(frame->GetPane(0)->Navigate(ns::ItemIdList::FromPath((*m_dir)("src"))));
    QTRY_VERIFY(list->FindRowByPath(files[0]) >= 0);
    list->SelectRow(list->FindRowByPath(files[0]));
    frame->ExecuteCommand(cmd::Collect);
    QCOMPARE(service->Count(), 5);
    // "a.txt" is now at index 0 and at index 4: a repeat is added at the end, not merged with the
    // first.
    QCOMPARE(service->Items().GetPath(4), files[0]);
    QVERIFY(frame->IsCommandEnabled(cmd::CollectionDelete));
    QVERIFY(frame->IsCommandEnabled(cmd::CollectionCopyHere));
    frame->ExecuteCommand(cmd::CollectionClear);
    QCOMPARE(service->Count(), 0);
}

void TestCollectionUi::copyKeepsMoveEmpties() {
    CCollectionService service(m_window.get());
    const QStringList files = Files({"a", "b", "c"});
    fs::MakeDirs((*m_dir)("x"));
    fs::MakeDirs((*m_dir)("y"));
    for (const QString& f : files)
        service.Items().Add(f);
    // The parameter op is ready before WaitFor begins, because Run is evaluated as its argument.
    QVERIFY(WaitFor(service,
                    service.Run(CCollectionService::Kind::Copy, service.Items().Paths(), (*m_dir)("x"))));
    QCOMPARE(testutil::Names((*m_dir)("x")), (QStringList{"a", "b", "c"}));
    QCOMPARE(service.Count(), 3);
    // The copy left the originals in "src", so the same three paths can now be moved.
    QVERIFY(WaitFor(service,
                    service.Run(CCollectionService::Kind::Move, service.Items().Paths(), (*m_dir)("y"))));
    QCOMPARE(testutil::Names((*m_dir)("y")), (QStringList{"a", "b", "c"}));
    QCOMPARE(service.Count(), 0);
}

// Cancelled while the third item is being moved: the three moved items leave the collection,
// the fourth stays.
void TestCollectionUi::cancelledMoveKeepsWhatWasNotMoved() {
    CCollectionService service(m_window.get());
    const QStringList files = Files({"a", "b", "c", "d"});
    fs::MakeDirs((*m_dir)("y"));
    for (const QString& f : files)
        service.Items().Add(f);
    // Atomic because two threads use it: the test stores the operation here, and the hook reads it
    // from the thread doing the work.
    std::atomic<CFileOpThread*> running{nullptr};
    fileop::FileOpHooks hooks;
    // Called with the target path before it is created; targets other than "c" pass straight
    // through.
    hooks.beforeCreate = [&](const QString& target) {
        if (!target.endsWith(QLatin1String("/c")))
            return;
        // The work can reach "c" before Run's result is stored below, so the hook waits for the
        // pointer instead of calling through null.
        while (!running.load())
            std::this_thread::yield();
        // The cancel takes effect between items: "c" is already under way and is finished, while
        // "d" is not begun.
        running.load()->Cancel();
    };
    CFileOpThread::SetHooksForTesting(&hooks);
    // The spy exists before Run, so even a very early finish is recorded.
    QSignalSpy done(&service, &CCollectionService::operationFinished);
    running = service.Run(CCollectionService::Kind::Move, service.Items().Paths(), (*m_dir)("y"));
    QVERIFY(running.load());
    QVERIFY(done.wait(10000));
    // The hooks are locals of this test, so the pointer is withdrawn once the operation has ended
    // and before they go out of scope.
    CFileOpThread::SetHooksForTesting(nullptr);
    QCOMPARE(testutil::Names((*m_dir)("y")), (QStringList{"a", "b", "c"}));
    QCOMPARE(service.Items().Paths(), QStringList{files[3]});
    QVERIFY(fs::Exists(files[3]));
}

void TestCollectionUi::deleteQuestionAnswers_data() {
    // "gone" covers both the files leaving their folder and the collection becoming empty;
    // "inTrash" tells the two ways of deleting apart.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("gone");
    QTest::addColumn<bool>("inTrash");
    QTest::newRow("yes: for good") << int(IPrompt::AnswerYes) << true << false;
    QTest::newRow("no: to the trash") << int(IPrompt::AnswerNo) << true << true;
    QTest::newRow("cancel: nothing") << int(IPrompt::AnswerCancel) << false << false;
}

void TestCollectionUi::deleteQuestionAnswers() {
    QFETCH(int, answer);
    QFETCH(bool, gone);
    QFETCH(bool, inTrash);
    CCollectionService service(m_window.get());
    const QStringList files = Files({"del1", "del2"});
    for (const QString& f : files)
        service.Items().Add(f);
    m_prompt.answers = {IPrompt::Answer(answer)};
    QSignalSpy done(&service, &CCollectionService::operationFinished);
    // Send is true when an operation was started. With the cancel answer it is false, and there is
    // no signal to wait for.
    const bool started = collection::Send({collection::RequestType::Delete, {}, {}});
    QCOMPARE(m_prompt.asked, QStringList{CCollectionService::DeleteQuestion()}); // and no second one
    QCOMPARE(started, gone);
    if (started)
        QVERIFY(done.wait(10000));
    QCOMPARE(fs::Exists(files[0]), !gone);
    QCOMPARE(service.Count(), gone ? 0 : 2);
    // ListAll gives the whole trash, so the counts need it empty beforehand. The entries found are
    // erased below, which keeps this row's files out of the next row's count.
    const QList<trash::Entry> trashed = trash::ListAll();
    QCOMPARE(trashed.size(), inTrash ? 2 : 0);
    for (const trash::Entry& e : trashed)
        trash::Erase(e);
}

// A folder and a file inside it, and one path twice: each goes to the engine once, and all of
// them leave the collection when the folder is deleted, without an error about the others.
void TestCollectionUi::nestedAndRepeatedItemsGoOnce() {
    const QStringList files = Files({"dir/inner", "other"});
    const QString dir = (*m_dir)("src/dir");
    // "inner" is dropped because its folder goes too, and the repeats of "dir" and "other" are
    // dropped. The first appearances keep their order.
    QCOMPARE(CCollectionService::OperationSources({dir, files[0], files[1], dir, files[1]}),
             (QStringList{dir, files[1]}));
    CCollectionService service(m_window.get());
    for (const QString& p : {dir, files[0], files[1], dir})
        service.Items().Add(p);
    // Run gets the unreduced list of four paths, so overlapping items have to be handled behind
    // this call.
    QVERIFY(WaitFor(service, service.Run(CCollectionService::Kind::DeleteForGood, service.Items().Paths())));
    QCOMPARE(service.Count(), 0);
    QVERIFY(!fs::Exists(dir));
    // Deleting for good through Run asks nothing itself, so an empty list also means that no error
    // was shown about "inner".
    QVERIFY(m_prompt.asked.isEmpty());
}

// "클립보드로 잘라내기" puts the formats of the list's own cut there; a paste moves the files.
void TestCollectionUi::cutPastedInOrvaneMoves() {
    CCollectionService service(m_window.get());
    const QStringList files = Files({"p1", "p2"});
    fs::MakeDirs((*m_dir)("into"));
    for (const QString& f : files)
        service.Items().Add(f);
    QVERIFY(collection::Send({collection::RequestType::CutToClipboard, {}, {}}));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    // This format is the word "cut" and then one encoded address a line, with no line feed after
    // the last. File managers of the GNOME family read it.
    QCOMPARE(data->data(QStringLiteral("x-special/gnome-copied-files")),
             QByteArray("cut\n") + QUrl::fromLocalFile(files[0]).toEncoded() + '\n' +
                 QUrl::fromLocalFile(files[1]).toEncoded());
    // KDE's file manager takes "1" here as a cut; without it the same addresses would be pasted as
    // a copy.
    QCOMPARE(data->data(QStringLiteral("application/x-kde-cutselection")), QByteArray("1"));
    // Reading back through the program's own clipboard code shows that it sees a move too, with
    // the paths in order.
    const filecmd::FileData read = filecmd::ClipboardFiles();
    QCOMPARE(read.paths, files);
    QCOMPARE(read.effect, filecmd::Effect::Move);
    QVERIFY(filecmd::Paste((*m_dir)("into"), filecmd::PasteMode::Normal).ok);
    // A good result from Paste does not mean that the files have arrived, so the target is polled.
    QTRY_COMPARE(testutil::Names((*m_dir)("into")), (QStringList{"p1", "p2"}));
    // Polled separately, as a source can still be there for a moment after its target appears.
    QTRY_VERIFY(!fs::Exists(files[0]));
}

// Two of five items deleted meanwhile: 2 reported, three rows numbered 1 to 3 after "예", and
// "확인" writes them back.
void TestCollectionUi::managerValidity() {
    CCollectionService service(m_window.get());
    const QStringList files = Files({"1", "2", "3", "4", "5"});
    for (const QString& f : files)
        service.Items().Add(f);
    // The files are removed directly on disk, so the service knows nothing of it and still lists
    // five.
    fs::Unlink(files[1]);
    fs::Unlink(files[3]);
    CFileCltDlg dlg(service, m_window.get());
    QCOMPARE(dlg.CountText(), QStringLiteral("총 5개를 수집되었습니다."));
    // Answers are used in the order of the questions: Yes to removing the missing items, then OK
    // to the report that follows.
    m_prompt.answers = {IPrompt::AnswerYes, IPrompt::AnswerOk};
    dlg.CheckValidity();
    // value() gives an empty text when nothing was asked, so the comparison fails where an index
    // would go out of range.
    QCOMPARE(m_prompt.asked.value(0),
             QStringLiteral("수집된 파일들 중에 2개 파일이 존재하지 않습니다.\n존재하지 않은 "
                            "파일을 목록에서 제거하시겠습니까?"));
    QCOMPARE(m_prompt.asked.value(1), QStringLiteral("존재하지 않은 모든 파일을 목록에서 제거하였습니다."));
    QAbstractItemModel* model = dlg.View()->model();
    QCOMPARE(model->rowCount(), 3);
    // Column 0 is the row's number from 1 and is counted anew after a removal, so it shows 1, 2, 3
    // and not 1, 3, 5.
    for (int r = 0; r < 3; ++r)
        QCOMPARE(model->data(model->index(r, 0)).toInt(), r + 1);
    // Column 2 holds the path. With the second file gone, the third has moved up to row 1.
    QCOMPARE(model->data(model->index(1, 2)).toString(), files[2]);
    QCOMPARE(dlg.CountText(), QStringLiteral("총 3개를 수집되었습니다."));
    // The dialog works on a list of its own, and accept is what hands it to the service.
    QCOMPARE(service.Count(), 5); // not yet
    dlg.accept();
    QCOMPARE(service.Items().Paths(), (QStringList{files[0], files[2], files[4]}));
}

void TestCollectionUi::managerFirstListAndCancel() {
    CCollectionService service(m_window.get());
    for (const char* p : {"/a", "/b", "/c"})
        service.Items().Add(QString::fromLatin1(p));
    {
        CFileCltDlg dlg(service, m_window.get());
        dlg.View()->selectRow(1);
        dlg.RemoveSelected();
        QCOMPARE(dlg.List().Paths(), (QStringList{"/a", "/c"}));
        QVERIFY(dlg.Changed());
        // Brings back the list as it was when the dialog opened, and with it the unchanged state.
        dlg.FirstList();
        QCOMPARE(dlg.List().Paths(), (QStringList{"/a", "/b", "/c"}));
        QVERIFY(!dlg.Changed());
        // Removing everything and then rejecting shows that even an emptied list is thrown away
        // with the dialog.
        dlg.RemoveAll();
        QCOMPARE(dlg.CountText(), QStringLiteral("총 0개를 수집되었습니다."));
        dlg.reject();
    }
    QCOMPARE(service.Count(), 3);
    // An empty list says so for every action.
    CFileCltManager().CopyTo(service.Items());
    // An empty list has just been copied over the service's items, so this dialog opens with
    // nothing in it.
    CFileCltDlg dlg(service, m_window.get());
    m_prompt.answers.clear();
    m_prompt.asked.clear();
    dlg.CopyToFolder();
    dlg.DeleteItems();
    dlg.CheckValidity();
    // The three actions give the same message once each, and no folder or delete question comes
    // before it.
    QCOMPARE(m_prompt.asked, QStringList(3, QStringLiteral("수집된 파일이 없습니다.")));
}

void TestCollectionUi::managerGroupColumn() {
    CCollectionService service(m_window.get());
    service.Groups().AddGroup(QStringLiteral("사진"), QStringLiteral("/photos/"));
    service.Items().Add(QStringLiteral("/photos/a.jpg"));
    service.Items().Add(QStringLiteral("/photos/2004/b.jpg"));
    // While the option is off, the group column stays empty and the full path is shown, even for
    // an item that lies in a group's folder.
    CFileCltDlg off(service, m_window.get());
    QAbstractItemModel* m = off.View()->model();
    QCOMPARE(m->data(m->index(0, 1)).toString(), QString());
    QCOMPARE(m->data(m->index(0, 2)).toString(), QStringLiteral("/photos/a.jpg"));
    // Set before the second dialog is made, so that its table is built with the option on.
    COption::Current().Setting().fileCltGroup = 1;
    CFileCltDlg on(service, m_window.get());
    m = on.View()->model();
    QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("사진"));
    QCOMPARE(m->data(m->index(0, 2)).toString(), QStringLiteral("a.jpg"));
    // "/photos/2004/b.jpg" is not directly in "/photos", so it has no group and keeps its full
    // path.
    QCOMPARE(m->data(m->index(1, 1)).toString(), QString());
    QCOMPARE(m->data(m->index(1, 2)).toString(), QStringLiteral("/photos/2004/b.jpg"));
}

// "현재 폴더 수집 그룹 추가": a folder that is a group already and the limit of 20 are said and
// open no dialog; otherwise the dialog gets the folder and its name.
void TestCollectionUi::groupCommandsRefuse() {
    CCollectionService service(m_window.get());
    int opened = 0;
    QString offeredName, offeredFolder;
    // Stands in for the dialog: it counts the calls, notes what was offered and returns true as if
    // the user had agreed.
    service.SetGroupEditor([&](QString* name, QString* folder) {
        ++opened;
        offeredName = *name;
        offeredFolder = *folder;
        return true;
    });
    // The trailing slash is dropped before the name is taken from the last part of the path;
    // otherwise the name would be empty.
    service.AddCurrentFolderGroup(QStringLiteral("/data/사진/"));
    QCOMPARE(opened, 1);
    QCOMPARE(offeredName, QStringLiteral("사진"));
    QCOMPARE(offeredFolder, QStringLiteral("/data/사진"));
    QCOMPARE(service.Groups().GetGroupCount(), 1);
    // The same folder without the slash counts as the same group, so the editor is not opened
    // again.
    service.AddCurrentFolderGroup(QStringLiteral("/data/사진"));
    QCOMPARE(opened, 1);
    QCOMPARE(m_prompt.asked.value(0),
             QStringLiteral("다음의 폴더는 이미 수집 그룹에 있습니다.\n\n'/data/사진'"));
    // Nineteen more join the one already there, which makes exactly 20.
    for (int i = 1; i < 20; ++i)
        service.Groups().AddGroup(QStringLiteral("g%1").arg(i), QStringLiteral("/g%1").arg(i));
    service.AddCurrentFolderGroup(QStringLiteral("/new"));
    QCOMPARE(opened, 1);
    QCOMPARE(m_prompt.asked.value(1), QStringLiteral("수집 그룹의 제한은 20개 입니다."));
}

// Closing writes the place and the flags; reopening brings the window back there. A place off
// every screen (a monitor removed) comes back on the nearest one.
void TestCollectionUi::dropWindowKeepsItsPlace() {
    CCollectionService service(m_window.get());
    // The available area leaves out panels and docks, so a window manager has less reason to shift
    // a window placed in it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint at = screen.topLeft() + QPoint(100, 120);
    {
        auto* w = new CFileCltDropDlg(service, {});
        w->show();
        w->move(at);
        w->SetAlwaysOnTop(true);
        // Changing the flags of a shown window can make Qt hide it and create it again, so the
        // place is checked after the switch.
        QCOMPARE(w->pos(), at);
        w->close(); // deletes itself
    }
    const QString section = CFileCltDropDlg::Section();
    // The default -1 stands for a missing key, so a value that was not written cannot pass for a
    // saved one.
    QCOMPARE(Profile::Instance().GetInt(section, QStringLiteral("left"), -1), at.x());
    QCOMPARE(Profile::Instance().GetInt(section, QStringLiteral("Always Top Most"), -1), 1);
    {
        // On the stack and therefore not closed here, since closing deletes the window.
        CFileCltDropDlg w(service, {});
        QCOMPARE(w.pos(), at);
        QVERIFY(w.AlwaysOnTop());
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    }
    // Put straight into the profile, this place lies far to the left of and below any usual
    // screen.
    Profile::Instance().SetInt(section, QStringLiteral("left"), -50000);
    Profile::Instance().SetInt(section, QStringLiteral("top"), 90000);
    CFileCltDropDlg w(service, {});
    // The whole rectangle has to be inside, not just a corner, so that the window can be seen and
    // grabbed.
    QVERIFY(screen.contains(QRect(w.pos(), w.size())));
}

void TestCollectionUi::dropWindowOpacity() {
    CCollectionService service(m_window.get());
    const QString section = CFileCltDropDlg::Section();
    {
        CFileCltDropDlg w(service, {});
        QCOMPARE(w.windowOpacity(), 1.0);
        w.SetTranslucency(true, 20);
        // 20 percent of 255 is 51, and opacity is this step divided by 255, which gives 0.2.
        QCOMPARE(w.windowOpacity(), 51 / 255.0);
        // Switching off makes the window opaque and ignores the 0 passed along, so the stored 20
        // is not overwritten.
        w.SetTranslucency(false, 0);
        QCOMPARE(w.windowOpacity(), 1.0);
        QCOMPARE(w.Percent(), 20); // kept for the next time
    }
    Profile::Instance().SetInt(section, QStringLiteral("Transparent"), 1);
    // 5 lies below the lowest percentage allowed. It is raised to 10 on reading, so a changed
    // profile cannot make the window all but invisible.
    Profile::Instance().SetInt(section, QStringLiteral("Transparent Percent"), 5);
    CFileCltDropDlg w(service, {});
    QCOMPARE(w.Percent(), 10);
    // Integer division first: 10 * 255 / 100 is 25, so the opacity is 25 / 255, a little under
    // 0.1.
    QCOMPARE(w.windowOpacity(), (10 * 255 / 100) / 255.0);
}

// Files from another program (a uri-list) are added; a web address is not a file.
void TestCollectionUi::dropAddsFilesOnly() {
    CCollectionService service(m_window.get());
    // The space in "d 3" becomes %20 in the address, so the drop has to decode it to get the real
    // path back.
    const QStringList files = Files({"d1", "d2", "d 3"});
    CFileCltDropDlg w(service, {});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Plays the source's part: an enter event, then the drop. It returns the action the window
    // chose, or IgnoreAction when it refused the drag.
    auto drop = [&](const QList<QUrl>& urls, Qt::DropActions offered) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&w, &enter);
        // A real drag sends no drop to a window that refused the enter event, so the helper stops
        // here too.
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent event(QPointF(5, 5), offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&w, &event);
        return event.dropAction();
    };
    // All three actions are offered and link is chosen. A source told "move" may delete its files
    // afterwards, while the collection just notes their paths.
    QCOMPARE(
        drop({QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1]), QUrl::fromLocalFile(files[2])},
             Qt::CopyAction | Qt::MoveAction | Qt::LinkAction),
        Qt::LinkAction);
    QCOMPARE(service.Items().Paths(), files);
    QCOMPARE(drop({QUrl(QStringLiteral("http://example.com/a.txt"))}, Qt::CopyAction), Qt::IgnoreAction);
    QCOMPARE(drop({QUrl::fromLocalFile(files[0])}, Qt::CopyAction), Qt::CopyAction); // a source without link
    // Three items from the first drop and a repeat of "d1" from the last; the web address added
    // nothing.
    QCOMPARE(service.Count(), 4);
    QVERIFY(fs::Exists(files[0])); // never moved
}

// A full QApplication is needed, as the tests use widgets, the clipboard and the screen.
QTEST_MAIN(TestCollectionUi)
#include "tst_collection_ui.moc"
