// "폴더 비교하기" from the main frame over real temporary folders: what a finished, stopped or
// empty comparison leads to, the selections and focus it leaves in both panes, the message for
// identical folders, when the command is offered, and stopping it.
#include "app/CommandIds.h"
#include "app/FolderCompareMarks.h"
#include "app/ui/CExplorerView.h"
#include "app/ui/CMainFrame.h"
#include "compare/CSyncDirs.h"
#include "compare/ui/CFolderCompareRunner.h"
#include "filelist/CExplorerCtrl.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "settings/COption.h"
#include "util/TestReset.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <stop_token>
#include <sys/stat.h>

using foldercompare::Outcome;
using ns::ItemIdList;

namespace {

// Writes folder/name with contents, modified at hour:00 of one fixed day.
void Put(const QString& folder, const QString& name, const QByteArray& contents, int hour) {
    QVERIFY(QDir().mkpath(folder));
    QFile f(folder + u'/' + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contents);
    f.close();
    const std::int64_t sec = QDateTime(QDate(2024, 1, 1), QTime(hour, 0)).toSecsSinceEpoch();
    QCOMPARE(fs::SetTimes(f.fileName(), -1, sec * 1000000000), 0);
}

// "name,name" of a pane's selected rows in row order; "*" marks the focused row.
QString Marked(CExplorerView* pane) {
    CExplorerCtrl* list = pane->List();
    QStringList out;
    const int current = list->SelectionModel()->currentIndex().row();
    for (int row : list->GetSelectedRows())
        out << fs::FileName(list->ParsingPathOf(row)) + (row == current ? QStringLiteral("*") : QString());
    return out.join(u',');
}

} // namespace

class TestFolderCompare : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void outcome_data();
    void outcome();
    void marksBothPanes();
    void identicalFoldersSaySo();
    void identicalCopiesWithSpecialFilesSaySo();
    void whenOffered();
    void stoppedMarksNothing();
    void progressWindowCancels();
    void paneMovedOnMarksNothing();

private:
    CMainFrame* MakeSplitFrame(const QString& left, const QString& right);
    // Runs the command and waits for its end; returns the outcome.
    Outcome RunCommand();
    QString Dir(const QString& rel) const { return m_dir.filePath(rel); }
    CScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    std::unique_ptr<CMainFrame> m_frame;
};

void TestFolderCompare::init() {
    testutil::InstallPrompt(m_prompt);
    CSetting& s = testutil::ResetOptions();
    s.initFolder1 = s.initFolder2 = 1;
    s.initFolderPath1 = s.initFolderPath2 = m_dir.path();
    s.contents = 0;
    QVERIFY(QDir(m_dir.path()).removeRecursively());
    QVERIFY(QDir().mkpath(m_dir.path()));
}

void TestFolderCompare::cleanup() {
    m_frame.reset();
    IPrompt::Install(nullptr);
}

CMainFrame* TestFolderCompare::MakeSplitFrame(const QString& left, const QString& right) {
    m_frame = std::make_unique<CMainFrame>();
    m_frame->resize(1200, 800);
    m_frame->InitialUpdate();
    m_frame->show();
    m_frame->SetSplitMode(1);
    m_frame->GetPane(0)->Navigate(ItemIdList::FromPath(left));
    m_frame->GetPane(1)->Navigate(ItemIdList::FromPath(right));
    return m_frame.get();
}

Outcome TestFolderCompare::RunCommand() {
    m_frame->ExecuteCommand(cmd::CompareFolders);
    CFolderCompareRunner* runner = CFolderCompareRunner::Running(*m_frame);
    if (!runner)
        return Outcome::Stopped;
    QSignalSpy done(runner, &CFolderCompareRunner::finished);
    if (!done.wait(30000))
        return Outcome::Stopped;
    return done.first().first().value<Outcome>();
}

// The decision taken from a finished comparison.
void TestFolderCompare::outcome_data() {
    QTest::addColumn<QString>("leftFiles"); // name=contents@hour, ';'-separated; "-" no folder
    QTest::addColumn<QString>("rightFiles");
    QTest::addColumn<bool>("stopFirst");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("selected"); // left names | right names
    const int ident = int(Outcome::Identical), diff = int(Outcome::Different), stop = int(Outcome::Stopped);
    QTest::newRow("same files") << "a=1@10;b=22@11"
                                << "a=1@10;b=22@11" << false << ident << "|";
    QTest::newRow("both empty") << ""
                                << "" << false << ident << "|";
    QTest::newRow("right folder missing") << "a=1@10"
                                          << "-" << false << ident << "|";
    QTest::newRow("only and newer") << "x=0123456789@10;y=1@10"
                                    << "x=0123456789@11;z=1@10" << false << diff << "y|x,z";
    QTest::newRow("newer on the left, older on the right") << "a=new@12"
                                                           << "a=old!!@9" << false << diff << "a|";
    // Differences that select nothing still replace the panes' selections (with nothing).
    QTest::newRow("same time, other contents") << "a=abc@10"
                                               << "a=abd@10" << false << diff << "|";
    QTest::newRow("stopped before it began") << "a=1@10"
                                             << "b=1@10" << true << stop << "|";
}

void TestFolderCompare::outcome() {
    QFETCH(QString, leftFiles);
    QFETCH(QString, rightFiles);
    QFETCH(bool, stopFirst);
    QFETCH(int, outcome);
    QFETCH(QString, selected);
    const QString side[2] = {Dir("L"), Dir("R")};
    const QString files[2] = {leftFiles, rightFiles};
    for (int i = 0; i < 2; ++i) {
        if (files[i] == QLatin1String("-"))
            continue;
        QVERIFY(QDir().mkpath(side[i]));
        for (const QString& entry : files[i].split(u';', Qt::SkipEmptyParts)) {
            const QString name = entry.section(u'=', 0, 0);
            const QString rest = entry.section(u'=', 1);
            Put(side[i], name, rest.section(u'@', 0, 0).toUtf8(), rest.section(u'@', 1).toInt());
        }
    }
    CSyncDirs sync(side[0], side[1]);
    sync.SetRecursive(false);
    std::stop_source source;
    if (stopFirst)
        source.request_stop();
    const foldercompare::Marks m = foldercompare::MarksOf(sync, sync.Compare(source.get_token()));
    QCOMPARE(int(m.outcome), outcome);
    QStringList names[2];
    for (int i = 0; i < 2; ++i)
        for (const QString& p : m.select[i]) {
            QCOMPARE(fs::Parent(p), side[i]);
            names[i] << fs::FileName(p);
        }
    QCOMPARE(names[0].join(u',') + u'|' + names[1].join(u','), selected);
}

void TestFolderCompare::marksBothPanes() {
    // Left: x (10 bytes, 10:00), y, and a subfolder; right: x (same bytes, 11:00), z, B.TXT
    // and a subfolder only there. Names are sorted and paired ignoring case: b.txt and B.TXT pair.
    Put(Dir("L"), "x.txt", "0123456789", 10);
    Put(Dir("L"), "y.txt", "y", 10);
    Put(Dir("L"), "b.txt", "bb", 13);
    QVERIFY(QDir().mkpath(Dir("L/onlyleft")));
    Put(Dir("R"), "x.txt", "0123456789", 11);
    Put(Dir("R"), "z.txt", "z", 10);
    Put(Dir("R"), "B.TXT", "b", 9);
    Put(Dir("R"), "a.txt", "a", 9);
    QVERIFY(QDir().mkpath(Dir("R/onlyright")));
    CMainFrame* f = MakeSplitFrame(Dir("L"), Dir("R"));
    // What was selected before is replaced.
    CExplorerCtrl* left = f->GetPane(0)->List();
    left->SelectRow(left->FindRowByPath(Dir("L/x.txt")));
    QCOMPARE(Marked(f->GetPane(0)), QStringLiteral("x.txt*"));
    QVERIFY(f->IsCommandEnabled(cmd::CompareFolders));

    QCOMPARE(RunCommand(), Outcome::Different);
    // Folders are not compared; the focus is on the first marked file in name order.
    QCOMPARE(Marked(f->GetPane(0)), QStringLiteral("b.txt*,y.txt"));
    QCOMPARE(Marked(f->GetPane(1)), QStringLiteral("a.txt*,x.txt,z.txt"));
    QVERIFY(m_prompt.asked.isEmpty());
    QVERIFY(!CFolderCompareRunner::Running(*f));
    QVERIFY(f->IsCommandEnabled(cmd::CompareFolders));
}

void TestFolderCompare::identicalFoldersSaySo() {
    for (const char* side : {"L", "R"}) {
        Put(Dir(side), "a.txt", "same", 10);
        Put(Dir(side), "b.bin", QByteArray(100000, 'q'), 11);
    }
    QVERIFY(QDir().mkpath(Dir("L/sub")));
    CMainFrame* f = MakeSplitFrame(Dir("L"), Dir("R"));
    CExplorerCtrl* right = f->GetPane(1)->List();
    right->SelectRow(right->FindRowByPath(Dir("R/b.bin")));
    QCOMPARE(RunCommand(), Outcome::Identical);
    QCOMPARE(m_prompt.asked, QStringList{QStringLiteral("원본과 대상이 동일합니다.")});
    QCOMPARE(Marked(f->GetPane(0)), QString());
    QCOMPARE(Marked(f->GetPane(1)), QStringLiteral("b.bin*")); // selections are left alone
}

// A folder and its copy that both hold a FIFO and a dangling link are identical too.
void TestFolderCompare::identicalCopiesWithSpecialFilesSaySo() {
    const FileTime at = FileTime::FromParts(QDateTime(QDate(2024, 1, 1), QTime(10, 0)).toSecsSinceEpoch(), 0);
    for (const char* side : {"L", "R"}) {
        Put(Dir(side), "a.txt", "same", 10);
        QCOMPARE(::mkfifo(QFile::encodeName(Dir(side) + "/pipe").constData(), 0644), 0);
        QCOMPARE(fs::MakeSymlink("nowhere", Dir(side) + "/dangling"), 0);
        QCOMPARE(fs::SetTimes(Dir(side) + "/pipe", std::nullopt, at), 0);
        QCOMPARE(fs::SetTimes(Dir(side) + "/dangling", std::nullopt, at, false), 0);
    }
    MakeSplitFrame(Dir("L"), Dir("R"));
    QCOMPARE(RunCommand(), Outcome::Identical);
    QCOMPARE(m_prompt.asked, QStringList{QStringLiteral("원본과 대상이 동일합니다.")});
}

void TestFolderCompare::whenOffered() {
    QVERIFY(QDir().mkpath(Dir("L")));
    QVERIFY(QDir().mkpath(Dir("R")));
    CMainFrame* f = MakeSplitFrame(Dir("L"), Dir("R"));
    QVERIFY(f->IsCommandEnabled(cmd::CompareFolders));
    // One comparison at a time: a second one is not offered until the first has ended.
    CFolderCompareRunner* runner = CFolderCompareRunner::Start(f);
    QVERIFY(runner);
    QVERIFY(!f->IsCommandEnabled(cmd::CompareFolders));
    QVERIFY(!CFolderCompareRunner::Start(f));
    QSignalSpy done(runner, &CFolderCompareRunner::finished);
    QVERIFY(done.wait(30000));
    QCOMPARE(m_prompt.asked.size(), 1); // two empty folders are the same
    QTRY_VERIFY(f->IsCommandEnabled(cmd::CompareFolders));
    // A virtual folder in either pane lists nothing: the command says there is no difference.
    f->GetPane(1)->Navigate(ItemIdList::Virtual(ns::Root::Computer));
    QVERIFY(f->IsCommandEnabled(cmd::CompareFolders));
    m_prompt.asked.clear();
    f->ExecuteCommand(cmd::CompareFolders);
    QVERIFY(!CFolderCompareRunner::Running(*f));
    QCOMPARE(m_prompt.asked, QStringList{QStringLiteral("원본과 대상이 동일합니다.")});
    f->GetPane(1)->Navigate(ItemIdList::FromPath(Dir("R")));
    QVERIFY(f->IsCommandEnabled(cmd::CompareFolders));
    // Single mode: nothing to compare with; the command says that two panes are needed.
    f->SetSplitMode(0);
    QVERIFY(f->IsCommandEnabled(cmd::CompareFolders));
    m_prompt.asked.clear();
    f->ExecuteCommand(cmd::CompareFolders);
    QVERIFY(!CFolderCompareRunner::Running(*f));
    QCOMPARE(m_prompt.asked,
             QStringList{QStringLiteral("폴더 비교 기능은 수직이나 수평으로 분할된 창에서만 지원합니다.")});
}

void TestFolderCompare::stoppedMarksNothing() {
    Put(Dir("L"), "a.txt", "a", 10);
    Put(Dir("R"), "b.txt", "b", 10);
    CMainFrame* f = MakeSplitFrame(Dir("L"), Dir("R"));
    CExplorerCtrl* left = f->GetPane(0)->List();
    left->SelectRow(left->FindRowByPath(Dir("L/a.txt")));
    CFolderCompareRunner* runner = CFolderCompareRunner::Start(f);
    QVERIFY(runner);
    QSignalSpy done(runner, &CFolderCompareRunner::finished);
    runner->Stop(); // what the progress window's "취소" does
    QVERIFY(done.wait(30000));
    QCOMPARE(done.first().first().value<Outcome>(), Outcome::Stopped);
    QCOMPARE(Marked(f->GetPane(0)), QStringLiteral("a.txt*")); // left as it was
    QCOMPARE(Marked(f->GetPane(1)), QString());
    QVERIFY(m_prompt.asked.isEmpty());
}

void TestFolderCompare::progressWindowCancels() {
    // Two equal 8 GiB files (sparse, so they cost no disk) are read in full: far longer than the
    // half second before the progress window appears.
    for (const char* side : {"L", "R"}) {
        Put(Dir(side), "big.img", "", 10);
        QFile big(Dir(side) + QStringLiteral("/big.img"));
        QVERIFY(big.resize(qint64(8) << 30));
        QCOMPARE(fs::SetTimes(big.fileName(), -1, std::int64_t(1700000000) * 1000000000), 0);
    }
    Put(Dir("L"), "only.txt", "x", 10);
    CMainFrame* f = MakeSplitFrame(Dir("L"), Dir("R"));
    CFolderCompareRunner* runner = CFolderCompareRunner::Start(f);
    QVERIFY(runner);
    QSignalSpy shown(runner, &CFolderCompareRunner::progressShown);
    QSignalSpy done(runner, &CFolderCompareRunner::finished);
    QVERIFY(shown.wait(30000));
    QProgressDialog* dlg = runner->ProgressDialog();
    QVERIFY(dlg);
    QCOMPARE(dlg->labelText(), QStringLiteral("폴더 비교 중..."));
    QPushButton* cancel = nullptr;
    for (QPushButton* b : dlg->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("취소"))
            cancel = b;
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(done.wait(30000));
    QCOMPARE(done.first().first().value<Outcome>(), Outcome::Stopped);
    QCOMPARE(Marked(f->GetPane(0)), QString()); // only.txt is not marked
    QVERIFY(m_prompt.asked.isEmpty());
}

void TestFolderCompare::paneMovedOnMarksNothing() {
    Put(Dir("L"), "a.txt", "a", 10);
    Put(Dir("R"), "b.txt", "b", 10);
    Put(Dir("elsewhere"), "a.txt", "a", 10);
    CMainFrame* f = MakeSplitFrame(Dir("L"), Dir("R"));
    CFolderCompareRunner* runner = CFolderCompareRunner::Start(f);
    QVERIFY(runner);
    QSignalSpy done(runner, &CFolderCompareRunner::finished);
    // The window stays usable while comparing: pane #1 goes to a folder with a file of the same
    // name, which must not be marked with L's result.
    f->GetPane(0)->Navigate(ItemIdList::FromPath(Dir("elsewhere")));
    QVERIFY(done.wait(30000));
    QCOMPARE(done.first().first().value<Outcome>(), Outcome::Stopped);
    QCOMPARE(Marked(f->GetPane(0)), QString());
    QCOMPARE(Marked(f->GetPane(1)), QString());
}

QTEST_MAIN(TestFolderCompare)
#include "tst_folder_compare.moc"
