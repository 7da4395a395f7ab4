// Dragging rows between the two panes on a real X server with a window manager (a private Xvfb
// and openbox, driven with xdotool as a user would): within one device a drag without keys
// moves, with Ctrl it copies.
#include "app/ui/CExplorerView.h"
#include "app/ui/CMainFrame.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/CFileListModel.h"
#include "filelist/ui/CExplorerListView.h"
#include "fileops/CFileOpThread.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "settings/COption.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestDragX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void dragBetweenPanes_data();
    void dragBetweenPanes();

private:
    // Runs xdotool with args without blocking the event loop (a drag runs a loop of its own).
    void Xdotool(const QStringList& args);
    static QStringList At(const QPoint& global) {
        return {"mousemove", QString::number(global.x()), QString::number(global.y())};
    }
    QString P(const QString& rel) const { return m_dir.filePath(rel); }
    QTemporaryDir m_dir;
    CScriptedPrompt m_prompt;
    QProcess m_wm;
    std::unique_ptr<CMainFrame> m_frame;
    QList<QProcess*> m_running;
};

void TestDragX11::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run under xvfb-run)");
    if (QStandardPaths::findExecutable("xdotool").isEmpty() ||
        QStandardPaths::findExecutable("openbox").isEmpty())
        QSKIP("xdotool and openbox are needed");
    // The window manager first, so that the frame is mapped, framed and focused by it.
    m_wm.start("openbox", {"--sm-disable", "--config-file", "/dev/null"});
    QVERIFY(m_wm.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            QProcess xprop;
            xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
            return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
        }(),
        20000);
    IPrompt::Install(&m_prompt);
    CSetting& s = COption::Current().Setting();
    s.initFolder1 = 1;
    s.initFolderPath1 = m_dir.path();
    s.contents = 0;
    s.folderBar1 = 0;
    s.folderBar2 = 0;
    s.dragDefaultOperation = 0;
    for (const char* d : {"A", "B"})
        QVERIFY(QDir(m_dir.path()).mkpath(d));
    m_frame = std::make_unique<CMainFrame>();
    m_frame->resize(1100, 700);
    m_frame->InitialUpdate();
    m_frame->SetSplitMode(1);
    m_frame->move(0, 0);
    m_frame->show();
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == m_frame.get(), 10000);
    QVERIFY(m_frame->GetPane(1));
}

void TestDragX11::cleanupTestCase() {
    for (QProcess* p : m_running) {
        p->waitForFinished(10000);
        delete p;
    }
    m_frame.reset();
    IPrompt::Install(nullptr);
    if (m_wm.state() != QProcess::NotRunning) {
        m_wm.terminate();
        m_wm.waitForFinished(5000);
    }
}

void TestDragX11::Xdotool(const QStringList& args) {
    auto* p = new QProcess;
    p->start("xdotool", args);
    QVERIFY(p->waitForStarted());
    m_running.append(p);
}

void TestDragX11::dragBetweenPanes_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("copies");
    QTest::newRow("no key: moves") << QString() << false;
    QTest::newRow("Ctrl: copies") << QStringLiteral("ctrl") << true;
    QTest::newRow("Shift: moves") << QStringLiteral("shift") << false;
}

void TestDragX11::dragBetweenPanes() {
    QFETCH(QString, key);
    QFETCH(bool, copies);
    const QString name = QStringLiteral("item-%1.txt").arg(QTest::currentDataTag()[0] == 'n' ? "plain" : key);
    QCOMPARE(fs::CreateFileExclusive(P("A/" + name), "data"), 0);
    CMainFrame* f = m_frame.get();
    CExplorerView* from = f->GetPane(0);
    CExplorerView* to = f->GetPane(1);
    from->Navigate(ns::ItemIdList::FromPath(P("A")));
    to->Navigate(ns::ItemIdList::FromPath(P("B")));
    QTRY_COMPARE(from->CurrentPath(), P("A"));
    QTRY_COMPARE(to->CurrentPath(), P("B"));
    CExplorerCtrl* list = from->List();
    QTRY_VERIFY(list->FindRowByPath(P("A/" + name)) >= 0);
    QAbstractItemView* source = from->ListView()->CurrentView();
    QAbstractItemView* target = to->ListView()->CurrentView();
    const QModelIndex index = list->Model()->index(list->FindRowByPath(P("A/" + name)), 0);
    source->scrollTo(index);
    const QPoint start = source->viewport()->mapToGlobal(source->visualRect(index).center());
    // Empty space low in the other pane: the folder shown there.
    const QPoint end = target->viewport()->mapToGlobal(
        QPoint(target->viewport()->width() / 2, target->viewport()->height() - 20));
    // The key goes down once the drag is under way, as a user presses it (a click with Shift or
    // Ctrl would change the selection first).
    QStringList args = At(start);
    args << "mousedown"
         << "1";
    for (int step = 1; step <= 12; ++step) {
        args << At(start + (end - start) * step / 12) << "sleep"
             << "0.05";
        if (step == 3 && !key.isEmpty())
            args << "keydown" << key;
    }
    args << "sleep"
         << "0.3"
         << "mouseup"
         << "1";
    if (!key.isEmpty())
        args << "keyup" << key;
    Xdotool(args);
    QTRY_VERIFY_WITH_TIMEOUT(fs::Exists(P("B/" + name)), 20000);
    QTRY_COMPARE(CFileOpThread::RunningCount(), 0);
    QCOMPARE(fs::Exists(P("A/" + name)), copies);
    QCOMPARE(m_prompt.asked.join("|"), QString());
}

QTEST_MAIN(TestDragX11)
#include "tst_drag_x11.moc"
