// The windows of file operations (offscreen): the question dialogs and their answers, a question
// carried from the worker to the UI thread, the progress window that appears for a long operation
// and cancels it, and the delete confirmation through the program's prompt.
#include "FileOpTestUtil.h"

#include "fileops/CFileOpThread.h"
#include "fileops/ui/CFileOpProgressDlg.h"
#include "fileops/ui/CFileOpQuestionDlg.h"
#include "fileops/ui/CFileOpWindows.h"
#include "platform/IPrompt.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <condition_variable>

using namespace fileop;
using fotest::TempDir;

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
    void progressWindowWaitsWhileAQuestionIsOpen();

private:
    QWidget m_main;
};

void TestFileOpUi::initTestCase() {
    qRegisterMetaType<FileOpResult>();
    CFileOpWindows::Install(&m_main);
}

void TestFileOpUi::cleanup() {
    CFileOpThread::SetHooksForTesting(nullptr);
    IPrompt::Install(nullptr);
    QTRY_COMPARE(CFileOpThread::RunningCount(), 0);
}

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
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        texts.append(b->text());
    QCOMPARE(texts, buttons);
    QVERIFY(dlg.findChild<QLabel*>("questionText")->text().contains("report.txt"));
    // The last button but one is always a skip (or retry's neighbour); pressing it answers it.
    QPushButton* skip = dlg.ButtonFor(FileOpAnswer::No);
    QVERIFY(skip);
    skip->click();
    QCOMPARE(dlg.Answer(), FileOpAnswer::No);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestFileOpUi::questionFromTheWorkerIsAnsweredHere() {
    TempDir t;
    fotest::MakeTree(t.path(), {{"s/a.txt", "new"}, {"d/a.txt", "old"}});
    // The question runs its own modal loop, so the answer is given from a timer inside it.
    QString title;
    QTimer answerer;
    answerer.setInterval(20);
    connect(&answerer, &QTimer::timeout, this, [&] {
        if (auto* dlg = qobject_cast<CFileOpQuestionDlg*>(QApplication::activeModalWidget())) {
            title = dlg->windowTitle();
            answerer.stop();
            dlg->ButtonFor(FileOpAnswer::Yes)->click();
        }
    });
    answerer.start();
    auto* op = new CFileOpThread;
    QSignalSpy spy(op, &CFileOpThread::finished);
    op->SetRecordUndo(false);
    op->Start(FileOpRequest::Copy({t("s/a.txt")}, t("d")));
    QVERIFY(spy.wait());
    QCOMPARE(title, QStringLiteral("파일 바꾸기 확인"));
    QCOMPARE(fotest::Read(t("d/a.txt")), QByteArray("new"));
}

void TestFileOpUi::progressWindowShowsAndCancels() {
    TempDir t;
    fotest::Write(t("s/big"), QByteArray(24 << 20, 'b'));
    CFileOpThread* op = nullptr;
    std::mutex m;
    std::condition_variable_any cv;
    FileOpHooks hooks;
    hooks.afterChunk = [&](const QString&, std::int64_t) {
        std::unique_lock lock(m);
        cv.wait(lock, op->StopToken(), [] { return false; }); // held mid-file until cancelled
    };
    CFileOpThread::SetHooksForTesting(&hooks);
    op = new CFileOpThread;
    QSignalSpy spy(op, &CFileOpThread::finished);
    op->SetRecordUndo(false);
    op->Start(FileOpRequest::Copy({t("s/big")}, t("d")));
    CFileOpProgressDlg* dlg = m_main.findChild<CFileOpProgressDlg*>();
    QVERIFY(dlg);
    QVERIFY(!dlg->isVisible()); // not for the first half second
    QTRY_VERIFY(dlg->isVisible());
    QCOMPARE(dlg->windowTitle(), QStringLiteral("복사 중..."));
    QTRY_COMPARE(dlg->findChild<QLabel*>("currentItem")->text(), t("s/big"));
    QVERIFY(dlg->findChild<QLabel*>("bytes")->text().contains("/"));
    dlg->findChild<QPushButton*>("cancel")->click();
    QVERIFY(spy.wait());
    QVERIFY(spy.first().first().value<FileOpResult>().cancelled);
    QTRY_VERIFY(!m_main.findChild<CFileOpProgressDlg*>());
    QCOMPARE(fotest::Snapshot(t("d")), (QMap<QString, QString>{}));
}

void TestFileOpUi::deleteConfirmationGoesThroughThePrompt() {
    TempDir t;
    fotest::Write(t("a.txt"), "a");
    CScriptedPrompt prompt;
    prompt.answers = {IPrompt::AnswerNo};
    IPrompt::Install(&prompt);
    auto* op = new CFileOpThread;
    QSignalSpy spy(op, &CFileOpThread::finished);
    op->Start(FileOpRequest::Delete({t("a.txt")}, true));
    QVERIFY(spy.wait());
    QCOMPARE(prompt.asked, QStringList{"'a.txt'을(를) 휴지통으로 옮기시겠습니까?"});
    QVERIFY(fs::Exists(t("a.txt")));
}

// The user takes a while over the delete confirmation: the progress window must not come up over
// the question meanwhile.
void TestFileOpUi::progressWindowWaitsWhileAQuestionIsOpen() {
    class SlowPrompt : public IPrompt {
    public:
        QWidget* main = nullptr;
        bool progressSeen = false;
        Answer Ask(const QString&, Buttons, Icon, bool) override {
            QTest::qWait(3 * CFileOpProgressDlg::kShowDelayMs);
            for (auto* dlg : main->findChildren<CFileOpProgressDlg*>())
                progressSeen = progressSeen || dlg->isVisible();
            return AnswerYes;
        }
    } prompt;
    prompt.main = &m_main;
    IPrompt::Install(&prompt);
    TempDir t;
    fotest::Write(t("a.txt"), "a");
    auto* op = new CFileOpThread;
    QSignalSpy spy(op, &CFileOpThread::finished);
    op->SetRecordUndo(false);
    op->Start(FileOpRequest::Delete({t("a.txt")}, true));
    QVERIFY(spy.wait());
    QVERIFY(!prompt.progressSeen);
    QVERIFY(!fs::Exists(t("a.txt")));
}

QTEST_MAIN(TestFileOpUi)
#include "tst_fileop_ui.moc"
