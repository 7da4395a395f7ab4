// The open-handle finder on real processes: children that hold a file through one or two
// descriptors, through a symlinked folder, or only through a mapping; a child whose working
// folder is the file's folder; a file deleted and made again; and a scan without privileges, which
// cannot look at root's processes and says so.
#include "util/ChildProcess.h"
#include "util/TestFiles.h"

#include "tools/WhoUses.h"
#include "tools/ui/CWhoUsesDlg.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using testutil::TempDir;
using testutil::Write;

namespace {

// A child that runs a shell line and then sleeps, holding whatever the line opened.
std::unique_ptr<QProcess> Hold(const QString& shellLine, const QString& folder = QString(),
                               const QString& stdinFile = QString()) {
    auto p = std::make_unique<QProcess>();
    if (!folder.isEmpty())
        p->setWorkingDirectory(folder);
    if (!stdinFile.isEmpty())
        p->setStandardInputFile(stdinFile);
    p->start(QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"), shellLine + QStringLiteral("; exec sleep 30")});
    p->waitForStarted();
    return p;
}

// The rows for one pid: how many, and the program name of the first.
int RowsOf(const whouses::Scan& scan, qint64 pid, QString* name = nullptr, bool* mapped = nullptr) {
    int n = 0;
    for (const whouses::Holder& h : scan.holders)
        if (h.pid == pid) {
            if (n++ == 0) {
                if (name)
                    *name = h.name;
                if (mapped)
                    *mapped = h.mapped;
            }
        }
    return n;
}

// Waits until the child has become "sleep" with its descriptors in place.
bool Settled(qint64 pid) {
    for (int i = 0; i < 200; ++i) {
        QByteArray comm;
        if (fs::ReadFile(QStringLiteral("/proc/%1/comm").arg(pid), comm) == 0 && comm.trimmed() == "sleep")
            return true;
        QTest::qWait(10);
    }
    return false;
}

} // namespace

class TestWhoUses : public QObject {
    Q_OBJECT
private slots:
    void childHoldingTheFile();
    void workingFolderDoesNotCount();
    void fileMadeAgainIsNotTheOldOne();
    void mappedProgramFile();
    void othersProcessesAreCounted();
    void dialogShowsRowsAndStatus();
};

// Held once through standard input, then twice; found through a symlinked folder as well.
void TestWhoUses::childHoldingTheFile() {
    TempDir dir;
    const QString file = fs::Join(dir.path(), QStringLiteral("held.txt"));
    QVERIFY(Write(file, "data"));
    const QString link = fs::Join(dir.path(), QStringLiteral("via"));
    QCOMPARE(fs::MakeSymlink(dir.path(), link), 0);

    auto once = Hold(QStringLiteral(":"), QString(), file);
    auto twice = Hold(QStringLiteral("exec 3<held.txt"), dir.path(), file);
    QVERIFY(Settled(once->processId()));
    QVERIFY(Settled(twice->processId()));

    for (const QString& path : {file, fs::Join(link, QStringLiteral("held.txt"))}) {
        const whouses::Scan scan = whouses::FindHolders(path);
        QVERIFY(scan.fileFound);
        QString name;
        bool mapped = true;
        QCOMPARE(RowsOf(scan, once->processId(), &name, &mapped), 1);
        QCOMPARE(name, QStringLiteral("sleep"));
        QVERIFY(!mapped);
        QCOMPARE(RowsOf(scan, twice->processId()), 2);
    }
    once->kill();
    twice->kill();
    once->waitForFinished();
    twice->waitForFinished();
    QCOMPARE(int(whouses::FindHolders(file).holders.size()), 0);
    QVERIFY(!whouses::FindHolders(fs::Join(dir.path(), QStringLiteral("none"))).fileFound);
}

// A process sitting in the file's folder holds the folder, not the file.
void TestWhoUses::workingFolderDoesNotCount() {
    TempDir dir;
    const QString file = fs::Join(dir.path(), QStringLiteral("f.txt"));
    QVERIFY(Write(file, "x"));
    auto child = Hold(QStringLiteral(":"), dir.path());
    QVERIFY(Settled(child->processId()));
    QCOMPARE(RowsOf(whouses::FindHolders(file), child->processId()), 0);
    QCOMPARE(RowsOf(whouses::FindHolders(dir.path()), child->processId()), 0);
    child->kill();
    child->waitForFinished();
}

// The holder of a deleted file holds that file, not the new one made under its name.
void TestWhoUses::fileMadeAgainIsNotTheOldOne() {
    TempDir dir;
    const QString file = fs::Join(dir.path(), QStringLiteral("log.txt"));
    QVERIFY(Write(file, "old"));
    auto child = Hold(QStringLiteral(":"), QString(), file);
    QVERIFY(Settled(child->processId()));
    QCOMPARE(fs::Unlink(file), 0);
    QVERIFY(Write(file, "new"));
    QCOMPARE(RowsOf(whouses::FindHolders(file), child->processId()), 0);
    child->kill();
    child->waitForFinished();
}

// A running program maps its own file: it is listed once, as mapped.
void TestWhoUses::mappedProgramFile() {
    auto child = Hold(QStringLiteral(":"));
    QVERIFY(Settled(child->processId()));
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    bool mapped = false;
    QCOMPARE(RowsOf(whouses::FindHolders(sleep), child->processId(), nullptr, &mapped), 1);
    QVERIFY(mapped);
    child->kill();
    child->waitForFinished();
}

// Without privileges, root's processes cannot be looked at: they are counted, not listed, and the
// status line says so.
void TestWhoUses::othersProcessesAreCounted() {
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        if (!testutil::IsRoot())
            QSKIP("needs root (to run the scan as another user)");
        QString out;
        const bool ok =
            testutil::RunChild(QTest::currentTestFunction(), {QString(), QString(), true, {}}, &out);
        if (!ok)
            qWarning().noquote() << out;
        QVERIFY(ok);
        return;
    }
    const whouses::Scan scan = whouses::FindHolders(QStringLiteral("/proc/self/stat"));
    QVERIFY(scan.unreadable > 0); // init, at least, is root's
    QVERIFY(CWhoUsesDlg::StatusFor(scan).contains(QStringLiteral("살펴볼 수 없었습니다")));
}

void TestWhoUses::dialogShowsRowsAndStatus() {
    TempDir dir;
    const QString file = fs::Join(dir.path(), QStringLiteral("open.txt"));
    const QString idle = fs::Join(dir.path(), QStringLiteral("idle.txt"));
    QVERIFY(Write(file, "x"));
    QVERIFY(Write(idle, "y"));
    auto child = Hold(QStringLiteral("exec 4<open.txt"), dir.path(), file);
    QVERIFY(Settled(child->processId()));
    {
        CWhoUsesDlg dlg(file);
        QSignalSpy done(&dlg, &CWhoUsesDlg::searched);
        QVERIFY(done.wait(5000));
        QCOMPARE(dlg.StatusText(), QStringLiteral("총 2개 프로세스가 사용 중입니다."));
        QCOMPARE(dlg.List()->topLevelItemCount(), 2);
        const QTreeWidgetItem* row = dlg.List()->topLevelItem(1);
        QCOMPARE(row->text(0), QStringLiteral("2"));
        QCOMPARE(row->text(1), QString::number(child->processId()));
        QCOMPARE(row->text(2), QStringLiteral("sleep"));
    }
    {
        CWhoUsesDlg dlg(idle);
        QSignalSpy done(&dlg, &CWhoUsesDlg::searched);
        QVERIFY(done.wait(5000));
        QCOMPARE(dlg.StatusText(), QStringLiteral("사용 중인 프로세스가 없습니다."));
    }
    child->kill();
    child->waitForFinished();
}

QTEST_MAIN(TestWhoUses)
#include "tst_who_uses.moc"
