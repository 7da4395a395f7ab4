// The windows of file operations (offscreen): the question dialogs and their answers, a question
// carried from the worker to the UI thread, the progress window that appears for a long operation
// and cancels it, and the delete confirmation through the program's prompt.
#include "FileOpTestUtil.h"

#include "app/CrossPanePlan.h"
#include "filelist/CExplorerCtrl.h"
#include "fileops/CFileOpSink.h"
#include "fileops/CFileOpThread.h"
#include "fileops/CFileOpUndo.h"
#include "fileops/FileCommands.h"
#include "fileops/ui/CFileOpProgressDlg.h"
#include "fileops/ui/CFileOpQuestionDlg.h"
#include "fileops/ui/CFileOpWindows.h"
#include "navigation/ui/CAddressBar.h"
#include "platform/IPrompt.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

#include <condition_variable>

using namespace fileop;
using testutil::TempDir;

// QSignalSpy keeps signal arguments as QVariants, so the result type must be known to the
// meta-type system before value<FileOpResult>() can take a result back out of a recorded finished
// signal.
Q_DECLARE_METATYPE(FileOpResult)

class TestFileOpUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void questionButtons_data();
    void questionButtons();
    void questionFromTheWorkerIsAnsweredHere();
    void progressWindowShowsAndCancels();
    void deleteConfirmationGoesThroughThePrompt();
    void undoOfACopySaysItsTheCopies();
    void progressWindowWaitsWhileAQuestionIsOpen();
    void everyItemArrivesWhateverItsName_data();
    void everyItemArrivesWhateverItsName();
    void itemsThatNoLongerExistAreTold_data();
    void itemsThatNoLongerExistAreTold();
    void typedPathsReachNamesWithBackslash_data();
    void typedPathsReachNamesWithBackslash();
    void progressWindowShowsDestinationSpeedAndTimeLeft();
    void progressWindowStaysAwayOnceItsOperationEnded();
    void transferRate_data();
    void transferRate();
    void rateTexts_data();
    void rateTexts();

private:
    // Handed to CFileOpWindows::Install as the main window. The tests find progress windows among
    // its children, and as all tests share it, a window left by one would be found by the next.
    QWidget m_main;
};

// Runs once, before the first test. The type is registered so that a queued signal can carry a
// result between threads, and the windows are installed before any operation starts.
void TestFileOpUi::initTestCase() {
    qRegisterMetaType<FileOpResult>();
    CFileOpWindows::Install(&m_main);
}

// Runs after each test and each data row, also when a check failed and returned early. Hooks and
// prompts are locals of the test functions, so the pointers to them are cleared here before the
// next row.
void TestFileOpUi::cleanup() {
    CFileOpThread::SetHooksForTesting(nullptr);
    IPrompt::Install(nullptr);
    // Waits for running operations to end, so that none carries over into the next row's count of
    // running operations or its search for a progress window.
    QTRY_COMPARE(CFileOpThread::RunningCount(), 0);
}

// The expected buttons, in order. With more items to come, the answers for all of them are offered
// too: a replace then has five buttons, and three on the last item. An error offers a retry in
// place of yes, and has no "all" form of it.
void TestFileOpUi::questionButtons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("more");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("replace, more to come")
        << int(FileOpQuestion::Replace) << true
        << QStringList{"바꾸기(&Y)", "모두 바꾸기(&A)", "건너뛰기(&N)", "모두 건너뛰기(&S)", "취소"};
    QTest::newRow("replace, last item")
        << int(FileOpQuestion::Replace) << false << QStringList{"바꾸기(&Y)", "건너뛰기(&N)", "취소"};
    QTest::newRow("merge") << int(FileOpQuestion::Merge) << true
                           << QStringList{"합치기(&Y)", "모두 합치기(&A)", "건너뛰기(&N)",
                                          "모두 건너뛰기(&S)", "취소"};
    QTest::newRow("no trash here") << int(FileOpQuestion::DeletePermanently) << false
                                   << QStringList{"삭제(&Y)", "건너뛰기(&N)", "취소"};
    QTest::newRow("error") << int(FileOpQuestion::Error) << true
                           << QStringList{"다시 시도(&R)", "건너뛰기(&N)", "모두 건너뛰기(&S)", "취소"};
}

void TestFileOpUi::questionButtons() {
    QFETCH(int, kind);
    QFETCH(bool, more);
    QFETCH(QStringList, buttons);
    FileOpQuestion q;
    q.kind = FileOpQuestion::Kind(kind);
    q.path = "/s/report.txt";
    q.target = "/d/report.txt";
    q.error = EACCES;
    q.moreToCome = more;
    CFileOpQuestionDlg dlg(q);
    QStringList texts;
    // findChildren walks the object tree, so the order compared is that of the child lists, not of
    // positions on the screen. An extra or missing button fails the comparison as well.
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        texts.append(b->text());
    QCOMPARE(texts, buttons);
    QVERIFY(dlg.findChild<QLabel*>("questionText")->text().contains("report.txt"));
    // The last button but one is always a skip (or retry's neighbour); pressing it answers it.
    QPushButton* skip = dlg.ButtonFor(FileOpAnswer::No);
    QVERIFY(skip);
    // click() works synchronously and needs no visible dialog, so the answer can be read on the
    // next line.
    skip->click();
    QCOMPARE(dlg.Answer(), FileOpAnswer::No);
    // Even a skip closes the dialog as Accepted: result() does not tell the choices apart,
    // Answer() does.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestFileOpUi::questionFromTheWorkerIsAnsweredHere() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"s/a.txt", "new"}, {"d/a.txt", "old"}});
    // The question runs its own modal loop, so the answer is given from a timer inside it.
    QString title;
    // Polls every 20 ms, because the test cannot know when the worker will reach the existing
    // d/a.txt and ask.
    QTimer answerer;
    answerer.setInterval(20);
    connect(&answerer, &QTimer::timeout, this, [&] {
        // Until the question is open there is no active modal widget; the cast then gives null and
        // the next tick tries again.
        if (auto* dlg = qobject_cast<CFileOpQuestionDlg*>(QApplication::activeModalWidget())) {
            title = dlg->windowTitle();
            // Stopped before the click, so that no later tick answers a second question, should
            // one come up unexpectedly.
            answerer.stop();
            dlg->ButtonFor(FileOpAnswer::Yes)->click();
        }
    });
    answerer.start();
    auto* op = new CFileOpThread;
    // Connected before Start, so that even a quick end is recorded.
    QSignalSpy spy(op, &CFileOpThread::finished);
    op->SetRecordUndo(false);
    op->Start(FileOpRequest::Copy({t("s/a.txt")}, t("d")));
    // wait() runs an event loop in this thread. The question dialog and the timer that answers it
    // both run inside it; blocking here without events would leave the worker waiting for an
    // answer.
    QVERIFY(spy.wait());
    QCOMPARE(title, QStringLiteral("파일 바꾸기 확인"));
    // The new content shows that the Yes given here reached the worker; a skip would have left
    // "old".
    QCOMPARE(testutil::Read(t("d/a.txt")), QByteArray("new"));
}

void TestFileOpUi::progressWindowShowsAndCancels() {
    TempDir t;
    testutil::Write(t("s/big"), QByteArray(24 << 20, 'b'));
    // Declared ahead of the hook, which captures it by reference. It is set before Start, so the
    // worker never sees it null.
    CFileOpThread* op = nullptr;
    std::mutex m;
    // The _any variant is needed: std::condition_variable has no wait that takes a stop token.
    std::condition_variable_any cv;
    FileOpHooks hooks;
    hooks.afterChunk = [&](const QString&, std::int64_t) {
        std::unique_lock lock(m);
        // The predicate is never true, so a notification cannot end the wait; a stop request on
        // the operation's token does. The copy therefore stays unfinished for as long as the test
        // looks at the window.
        cv.wait(lock, op->StopToken(), [] { return false; }); // held mid-file until cancelled
    };
    CFileOpThread::SetHooksForTesting(&hooks);
    op = new CFileOpThread;
    QSignalSpy spy(op, &CFileOpThread::finished);
    op->SetRecordUndo(false);
    op->Start(FileOpRequest::Copy({t("s/big")}, t("d")));
    // The window exists as soon as Start returns, still hidden, so it can be looked up without
    // waiting.
    CFileOpProgressDlg* dlg = m_main.findChild<CFileOpProgressDlg*>();
    QVERIFY(dlg);
    QVERIFY(!dlg->isVisible()); // not for the first half second
    QTRY_VERIFY(dlg->isVisible());
    QCOMPARE(dlg->windowTitle(), QStringLiteral("복사 중..."));
    // Retried, since the label is filled from the worker's progress and may lag behind the
    // window's appearance. The bytes label is read only after this has succeeded.
    QTRY_COMPARE(dlg->findChild<QLabel*>("currentItem")->text(), t("s/big"));
    QVERIFY(dlg->findChild<QLabel*>("bytes")->text().contains("/"));
    // The button requests the stop that releases the hook; without that the worker would stay held
    // and the wait below would time out.
    dlg->findChild<QPushButton*>("cancel")->click();
    QVERIFY(spy.wait());
    QVERIFY(spy.first().first().value<FileOpResult>().cancelled);
    // Retried because the window may be deleted later, from the event loop, rather than at the
    // moment the operation finishes.
    QTRY_VERIFY(!m_main.findChild<CFileOpProgressDlg*>());
    // Neither the unfinished file nor a temporary one is left in the destination.
    QCOMPARE(testutil::Snapshot(t("d")), (QMap<QString, QString>{}));
}

void TestFileOpUi::deleteConfirmationGoesThroughThePrompt() {
    TempDir t;
    testutil::Write(t("a.txt"), "a");
    CScriptedPrompt prompt;
    // The scripted answer stands in for the user; no window opens, and the question's text is kept
    // in asked.
    prompt.answers = {IPrompt::AnswerNo};
    IPrompt::Install(&prompt);
    auto* op = new CFileOpThread;
    QSignalSpy spy(op, &CFileOpThread::finished);
    op->Start(FileOpRequest::Delete({t("a.txt")}, true));
    // A refused delete still ends with finished, so a caller waiting for that signal is not left
    // hanging.
    QVERIFY(spy.wait());
    QCOMPARE(prompt.asked, QStringList{"'a.txt'을(를) 휴지통으로 옮기시겠습니까?"});
    QVERIFY(fs::Exists(t("a.txt")));
}

// Undoing a copy asks about the copies by that name and says where they are, so that the
// originals of the same names (selected elsewhere) are not what the user thinks will go.
void TestFileOpUi::undoOfACopySaysItsTheCopies() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"s/a.pdf", "a"}, {"s/b.pdf", "b"}, {"s/c.pdf", "c"}});
    fs::MakeDir(t("d"));
    CScriptedPrompt prompt;
    IPrompt::Install(&prompt);
    // The undo record is a single shared instance, so what earlier tests left in it is dropped
    // first; otherwise Undo could take up one of their operations.
    CFileOpUndo::Instance().ResetForTesting();
    // Waits for an operation that its caller has already started, and gives false if it has not
    // finished within a minute.
    auto run = [](CFileOpThread* op) {
        QSignalSpy spy(op, &CFileOpThread::finished);
        return spy.wait(60000);
    };
    QVERIFY(run(CFileOpThread::CopyOrMove(true, {t("s/a.pdf"), t("s/b.pdf"), t("s/c.pdf")}, t("d"))));
    prompt.answers = {IPrompt::AnswerNo};
    QVERIFY(run(CFileOpUndo::Instance().Undo()));
    // Comparing the whole list also shows that the copy itself asked nothing: the one question
    // comes from the undo.
    QCOMPARE(prompt.asked,
             QStringList{QStringLiteral("복사를 취소합니다. 복사해서 만든 사본 3개를 휴지통으로 "
                                        "옮기시겠습니까?\n\n사본이 있는 곳: %1\n원본은 그대로 남습니다.")
                             .arg(t("d"))});
    // Refusing the undo removes none of the three copies.
    QCOMPARE(testutil::Names(t("d")).size(), 3);
    // One copy: named.
    QVERIFY(run(CFileOpThread::CopyOrMove(true, {t("s/a.pdf")}, t.path())));
    // Questions pile up in asked; without clearing, value(0) would still be the one about three
    // copies.
    prompt.asked.clear();
    prompt.answers = {IPrompt::AnswerYes};
    QVERIFY(run(CFileOpUndo::Instance().Undo()));
    // value(0) gives an empty string if nothing was asked, so the check fails cleanly instead of
    // reading past the end of the list.
    QVERIFY(prompt.asked.value(0).startsWith(
        QStringLiteral("복사를 취소합니다. 복사해서 만든 사본 'a.pdf'을(를)")));
    QVERIFY(!fs::Exists(t("a.pdf")));
    QVERIFY(fs::Exists(t("s/a.pdf")));
}

// The user takes a while over the delete confirmation: the progress window must not come up over
// the question meanwhile.
void TestFileOpUi::progressWindowWaitsWhileAQuestionIsOpen() {
    class SlowPrompt : public IPrompt {
    public:
        QWidget* main = nullptr;
        bool progressSeen = false;
        // Plays a user who takes three times the show delay to answer. qWait keeps events running,
        // so the timer that shows the window could fire; a plain sleep would block it and the test
        // would prove nothing.
        Answer Ask(const QString&, Buttons, Icon, bool) override {
            QTest::qWait(3 * CFileOpProgressDlg::kShowDelayMs);
            // Looked at before answering, while the question still counts as open. Once it is
            // answered, the window may rightly appear.
            for (auto* dlg : main->findChildren<CFileOpProgressDlg*>())
                progressSeen = progressSeen || dlg->isVisible();
            return AnswerYes;
        }
    } prompt;
    prompt.main = &m_main;
    IPrompt::Install(&prompt);
    TempDir t;
    testutil::Write(t("a.txt"), "a");
    auto* op = new CFileOpThread;
    QSignalSpy spy(op, &CFileOpThread::finished);
    op->SetRecordUndo(false);
    op->Start(FileOpRequest::Delete({t("a.txt")}, true));
    QVERIFY(spy.wait());
    QVERIFY(!prompt.progressSeen);
    QVERIFY(!fs::Exists(t("a.txt")));
}

namespace {

// The ways a user hands items to a copy or a move: the clipboard (copy or cut, then paste), the
// commands between the panes, and a drop.
enum class Route { PasteCopy, CutPaste, CrossPaneCopy, CrossPaneMove, DropCopy, DropMove };

bool IsMove(Route how) {
    return how == Route::CutPaste || how == Route::CrossPaneMove || how == Route::DropMove;
}

// Starts the operation the route makes of paths into dest, as the windows do.
void Carry(Route how, const QStringList& paths, const QString& dest) {
    // A failed QVERIFY in a helper returns from the helper alone. The failure is recorded, but the
    // calling test goes on to its own checks.
    switch (how) {
    case Route::PasteCopy:
    case Route::CutPaste:
        // Copy and cut differ only in the effect stored with the paths; Paste is called the same
        // way for both and has to read the effect back from the clipboard.
        filecmd::SetClipboardFiles(paths,
                                   how == Route::CutPaste ? filecmd::Effect::Move : filecmd::Effect::Copy);
        QVERIFY(filecmd::Paste(dest, filecmd::PasteMode::Normal).ok);
        break;
    case Route::CrossPaneCopy:
    case Route::CrossPaneMove: {
        // A plan may split the paths into several transfers, each with its own destination folder,
        // so each one is started. The operations may still be running when Carry returns; callers
        // wait for RunningCount to reach zero.
        const crosspane::Plan plan = crosspane::PlanTransfer(paths, dest);
        QVERIFY(plan.refused.isEmpty());
        CFileOpSink sink;
        for (const crosspane::Transfer& tr : plan.transfers)
            QVERIFY(how == Route::CrossPaneCopy ? sink.Copy(tr.sources, tr.destFolder)
                                                : sink.Move(tr.sources, tr.destFolder));
        break;
    }
    case Route::DropCopy:
    case Route::DropMove: {
        const filecmd::Effect effect = how == Route::DropMove ? filecmd::Effect::Move : filecmd::Effect::Copy;
        // No drag takes ownership of the data here, so the unique_ptr frees it. Writing the paths
        // and reading them back puts the names through the same encoding as a real drop.
        std::unique_ptr<QMimeData> dragged(filecmd::MakeMimeData(paths, effect));
        const filecmd::FileData dropped = filecmd::ReadMimeData(dragged.get());
        QVERIFY(filecmd::Transfer(dropped.paths, dest, effect, false).ok);
        break;
    }
    }
}

// The route travels as an int because the enum is not declared as a meta-type; the tests cast it
// back with Route(route).
void AddRoutes() {
    QTest::addColumn<int>("route");
    const std::pair<const char*, Route> routes[] = {
        {"paste a copy", Route::PasteCopy},
        {"cut and paste", Route::CutPaste},
        {"copy to the other pane", Route::CrossPaneCopy},
        {"move to the other pane", Route::CrossPaneMove},
        {"drop a copy", Route::DropCopy},
        {"drop a move", Route::DropMove},
    };
    for (const auto& [name, route] : routes)
        QTest::newRow(name) << int(route);
}

} // namespace

void TestFileOpUi::everyItemArrivesWhateverItsName_data() {
    AddRoutes();
}

// Names are bytes: a backslash, a line feed, bytes that are not UTF-8 and NFC/NFD twins are all
// items of their own, carried whole by every route, with nothing to tell.
void TestFileOpUi::everyItemArrivesWhateverItsName() {
    QFETCH(int, route);
    const QString nfc = QStringLiteral("\uD55C\uAE00.txt");                         // 한글.txt, composed
    const QString nfd = QStringLiteral("\u1112\u1161\u11AB\u1100\u1173\u11AF.txt"); // decomposed
    // Four names hold a backslash at different places, one holds a line feed, and the decoded
    // bytes are not valid UTF-8. The twins look alike but differ in bytes, so a step that
    // normalised names would merge them.
    const QStringList names = {
        "a\\b.txt",   "trailing\\", "\\lead",
        "line\nfeed", "plain.txt",  PathCodec::Decode(QByteArray("\xC7\xD1\xB1\xDB.txt")),
        nfc,          nfd,          "dir\\x"};
    TempDir t;
    QStringList paths;
    for (const QString& n : names) {
        // "dir\\x" is the one folder: its file lies inside it, while the path handed over is the
        // folder itself. Each file holds its item's name, so two swapped items would show up in
        // the snapshot.
        testutil::Write(n == "dir\\x" ? t("s/" + n + "/inside") : t("s/" + n), n.toUtf8());
        paths.append(t("s/" + n));
    }
    fs::MakeDir(t("d"));
    // Taken before the transfer, because a move empties s.
    const auto before = testutil::Snapshot(t("s"));
    CScriptedPrompt prompt;
    IPrompt::Install(&prompt);
    Carry(Route(route), paths, t("d"));
    QTRY_COMPARE(CFileOpThread::RunningCount(), 0);
    // Delivers what the ended operation may still have posted, so that a late message is caught by
    // the check below.
    QCoreApplication::processEvents();
    QCOMPARE(prompt.asked, QStringList());
    // Snapshots are keyed by relative path, so equality covers both names and contents, with
    // nothing missing and nothing extra.
    QCOMPARE(testutil::Snapshot(t("d")), before);
    if (IsMove(Route(route)))
        QCOMPARE(testutil::Names(t("s")), QStringList());
    else
        QCOMPARE(testutil::Snapshot(t("s")), before);
}

// Four routes, each with the missing item alone and beside one that exists: eight rows. The suffix
// keeps the row names distinct.
void TestFileOpUi::itemsThatNoLongerExistAreTold_data() {
    QTest::addColumn<int>("route");
    QTest::addColumn<bool>("alone");
    for (bool alone : {true, false}) {
        const std::pair<const char*, Route> routes[] = {
            {"paste", Route::PasteCopy},
            {"cut and paste", Route::CutPaste},
            {"to the other pane", Route::CrossPaneCopy},
            {"drop", Route::DropCopy},
        };
        for (const auto& [name, route] : routes)
            QTest::addRow("%s, %s", name, alone ? "a lone item" : "among others") << int(route) << alone;
    }
}

void TestFileOpUi::itemsThatNoLongerExistAreTold() {
    QFETCH(int, route);
    QFETCH(bool, alone);
    TempDir t;
    testutil::MakeTree(t.path(), {{"s/here.txt", "here"}, {"s/gone.txt", "soon gone"}, {"d/", ""}});
    const QStringList paths =
        alone ? QStringList{t("s/gone.txt")} : QStringList{t("s/here.txt"), t("s/gone.txt")};
    // Deleted after it was copied to the clipboard or dragged, before the paste or the drop.
    fs::Unlink(t("s/gone.txt"));
    CScriptedPrompt prompt;
    IPrompt::Install(&prompt);
    // The routes must still report success for a missing path, as Carry checks. The loss is told
    // by a message afterwards, not by a refusal to start.
    Carry(Route(route), paths, t("d"));
    QTRY_COMPARE(CFileOpThread::RunningCount(), 0);
    // Retried, since the message may come after the count of running operations has dropped to
    // zero. Exactly one message is expected, also when another item did arrive.
    QTRY_COMPARE(prompt.asked.size(), 1);
    const QString text = prompt.asked.first();
    // Of these routes only cut and paste is a move, so that row alone expects the wording for
    // items not moved.
    QVERIFY2(text.startsWith(IsMove(Route(route)) ? "다음 항목을 옮기지 못했습니다."
                                                  : "다음 항목을 복사하지 못했습니다."),
             qPrintable(text));
    QVERIFY(text.contains(t("s/gone.txt")));
    QVERIFY(text.contains("파일이나 폴더가 없습니다."));
    // The item that was carried must not be listed among the failures.
    QVERIFY(!text.contains("here.txt"));
    QCOMPARE(testutil::Names(t("d")), alone ? QStringList() : QStringList{"here.txt"});
}

void TestFileOpUi::typedPathsReachNamesWithBackslash_data() {
    QTest::addColumn<QString>("typed"); // below the temporary folder
    QTest::addColumn<QString>("reached");
    // The typed text follows the temporary folder's path directly, so its first backslash touches
    // that folder's name. No item has such a joined name, so both backslashes are read as
    // separators.
    QTest::newRow("a backslash as a separator") << "\\plain\\sub"
                                                << "/plain/sub";
    // There is a folder with this very name and no folder "back", so the backslash has to stay
    // part of the name.
    QTest::newRow("a folder whose name holds one") << "/back\\slash"
                                                   << "/back\\slash";
}

// Typed, "\\" may stand for "/" (an old habit), but never hides a real name that holds one.
void TestFileOpUi::typedPathsReachNamesWithBackslash() {
    QFETCH(QString, typed);
    QFETCH(QString, reached);
    TempDir t;
    testutil::MakeTree(t.path(), {{"plain/sub/", ""}, {"back\\slash/", ""}});
    // The address bar and the list are checked with the same text, since both must resolve it to
    // the same folder.
    const std::optional<ns::ItemIdList> id = CAddressBar::Parse(t.path() + typed, ns::ItemIdList::Desktop());
    QVERIFY(id);
    QCOMPARE(id->path(), t.path() + reached);
    CScriptedPrompt prompt;
    IPrompt::Install(&prompt);
    CExplorerCtrl list;
    QVERIFY(list.NavigateToPath(t.path() + typed));
    QCOMPARE(list.GetCurrentPath(), t.path() + reached);
}

// The progress window says where the items go, how fast they go and how long it will still take.
// The worker is held inside the copy; the test itself moves the progress on, so the figures
// depend on no machine's speed.
void TestFileOpUi::progressWindowShowsDestinationSpeedAndTimeLeft() {
    TempDir t;
    testutil::Write(t("s/big"), QByteArray(24 << 20, 'b'));
    fs::MakeDir(t("d"));
    CFileOpThread* op = nullptr;
    std::mutex m;
    std::condition_variable_any cv;
    FileOpHooks hooks;
    // Holds the worker after its first chunk until a stop is requested, so from then on only the
    // timer below adds bytes.
    hooks.afterChunk = [&](const QString&, std::int64_t) {
        std::unique_lock lock(m);
        cv.wait(lock, op->StopToken(), [] { return false; });
    };
    CFileOpThread::SetHooksForTesting(&hooks);
    op = new CFileOpThread;
    QSignalSpy spy(op, &CFileOpThread::finished);
    op->SetRecordUndo(false);
    op->Start(FileOpRequest::Copy({t("s/big")}, t("d")));
    CFileOpProgressDlg* dlg = m_main.findChild<CFileOpProgressDlg*>();
    QVERIFY(dlg);
    QTRY_VERIFY(dlg->isVisible());
    QCOMPARE(dlg->findChild<QLabel*>("destination")->text(), "대상: " + t("d"));
    // About 1 MiB every 100 ms against the 24 MiB to copy.
    QTimer feed;
    // Adds to the operation's own counter, so the window computes its figures from the same source
    // as in a real copy.
    connect(&feed, &QTimer::timeout, this, [&] { op->Progress().AddBytesDone(1 << 20); });
    feed.start(100);
    QLabel* speed = dlg->findChild<QLabel*>("speed");
    QLabel* left = dlg->findChild<QLabel*>("timeLeft");
    // The time left needs a speed, and a speed needs samples over some time, so this label is the
    // one to wait for, with more than the default timeout.
    QTRY_VERIFY_WITH_TIMEOUT(!left->text().isEmpty(), 10000);
    // Only the form is checked: timer ticks are not exact, so the figure itself varies.
    QVERIFY2(QRegularExpression("^[0-9.]+ (kB|MB)/초$").match(speed->text()).hasMatch(),
             qPrintable(speed->text()));
    // At about 10 MiB a second, 24 MiB take under three seconds, so a text in seconds alone is
    // expected, without minutes.
    QVERIFY2(QRegularExpression("^남은 시간: 약 [0-9]+초$").match(left->text()).hasMatch(),
             qPrintable(left->text()));
    // Stopped before the cancel, so that no tick touches op while it ends or afterwards.
    feed.stop();
    op->Cancel();
    QVERIFY(spy.wait());
}

// A quick copy that leaves an item undone ends with a message, whose event loop runs before the
// finished operation's window is deleted: that window must not come up behind the message.
void TestFileOpUi::progressWindowStaysAwayOnceItsOperationEnded() {
    class ModalPrompt : public IPrompt {
    public:
        QWidget* main = nullptr;
        bool progressSeen = false;
        QStringList asked;
        Answer Ask(const QString& text, Buttons, Icon, bool) override {
            asked.append(text);
            // The nested loop lets timers fire while the message is open; the window's show delay
            // passes three times over before it quits.
            QEventLoop loop; // as a message box's own loop
            QTimer::singleShot(3 * CFileOpProgressDlg::kShowDelayMs, &loop, &QEventLoop::quit);
            loop.exec();
            // Checked before returning, while the message would still be on screen.
            for (auto* dlg : main->findChildren<CFileOpProgressDlg*>())
                progressSeen = progressSeen || dlg->isVisible();
            return AnswerOk;
        }
    } prompt;
    prompt.main = &m_main;
    IPrompt::Install(&prompt);
    TempDir t;
    testutil::MakeTree(t.path(), {{"s/a.txt", "a"}, {"d/", ""}});
    // One source exists and the other never did, so the copy ends quickly with one item undone,
    // which brings up the message.
    CFileOpThread::CopyOrMove(true, {t("s/a.txt"), t("s/gone.txt")}, t("d"));
    // Ask runs inside the event processing of this retry and returns only after its own loop has
    // ended, so progressSeen is final once the size is seen to be 1.
    QTRY_COMPARE(prompt.asked.size(), 1);
    QVERIFY(!prompt.progressSeen);
}

using Samples = QList<QPair<qint64, qint64>>; // (ms, bytes done)

// Samples go in as time and running total, not as amounts per step. A speed or time of -1 stands
// for an empty optional.
void TestFileOpUi::transferRate_data() {
    QTest::addColumn<Samples>("samples");
    QTest::addColumn<double>("speed"); // bytes a second, -1: none yet
    QTest::addColumn<qint64>("remaining");
    QTest::addColumn<qint64>("secondsLeft"); // -1: none
    using S = Samples;
    QTest::newRow("nothing yet") << S{} << -1.0 << qint64(100) << qint64(-1);
    // Half a second of samples is too short for a speed, and without a speed there is no time left
    // either.
    QTest::newRow("under a second") << S{{0, 0}, {500, 5000}} << -1.0 << qint64(100) << qint64(-1);
    // 20000 bytes in 2 s give 10000 a second; the remaining 25000 would take 2.5 s, which is told
    // as 3.
    QTest::newRow("steady") << S{{0, 0}, {1000, 10000}, {2000, 20000}} << 10000.0 << qint64(25000)
                            << qint64(3);
    // From 2000 ms to 5000 ms the total grows by 3000 bytes, so 1000 a second and 10 s for 10000
    // bytes. Counting from the start would give 200800 a second because of the early burst.
    QTest::newRow("only the last three seconds count")
        << S{{0, 0}, {1000, 1000000}, {2000, 1001000}, {3000, 1002000}, {4000, 1003000}, {5000, 1004000}}
        << 1000.0 << qint64(10000) << qint64(10);
    // No growth is a known speed of zero, unlike no speed yet; but no time can be worked out from
    // it.
    QTest::newRow("stalled") << S{{0, 500}, {1000, 500}, {2000, 500}} << 0.0 << qint64(100) << qint64(-1);
}

void TestFileOpUi::transferRate() {
    QFETCH(Samples, samples);
    QFETCH(double, speed);
    QFETCH(qint64, remaining);
    QFETCH(qint64, secondsLeft);
    CTransferRate rate;
    for (const auto& [ms, bytes] : samples)
        rate.Add(ms, bytes);
    const std::optional<double> got = rate.BytesPerSecond();
    // A stalled transfer's 0.0 takes the second branch, so it must yield a value and not an empty
    // optional.
    if (speed < 0)
        QVERIFY(!got);
    else
        QCOMPARE(*got, speed);
    const std::optional<std::int64_t> left = rate.SecondsLeft(remaining);
    QCOMPARE(left ? qint64(*left) : qint64(-1), secondsLeft);
}

void TestFileOpUi::rateTexts_data() {
    QTest::addColumn<double>("bytesPerSecond");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("left");
    // Units step by 1024, and the speed is given with one decimal.
    QTest::newRow("megabytes, seconds") << 12.3 * 1024 * 1024 << qint64(42) << "12.3 MB/초"
                                        << "남은 시간: 약 42초";
    // 512 kB stays below the step to MB. 65 s are split into 1 minute and 5 seconds.
    QTest::newRow("kilobytes, minutes") << 512.0 * 1024 << qint64(65) << "512.0 kB/초"
                                        << "남은 시간: 약 1분 5초";
    // 3720 s are 3600 + 120, so 1 hour and 2 minutes.
    QTest::newRow("gigabytes, hours") << 1.5 * 1024 * 1024 * 1024 << qint64(3720) << "1.5 GB/초"
                                      << "남은 시간: 약 1시간 2분";
}

void TestFileOpUi::rateTexts() {
    QFETCH(double, bytesPerSecond);
    QFETCH(qint64, seconds);
    QFETCH(QString, speed);
    QFETCH(QString, left);
    // Both texts come from static functions, so they are checked without a window or a running
    // operation.
    QCOMPARE(CFileOpProgressDlg::SpeedText(bytesPerSecond), speed);
    QCOMPARE(CFileOpProgressDlg::TimeLeftText(seconds), left);
}

// Creates a QApplication, which the widgets here need; a guiless main would not do.
QTEST_MAIN(TestFileOpUi)
#include "tst_fileop_ui.moc"
