// The drop window on a real X server (a private Xvfb, driven with xdotool as a user would):
// files dragged from another program land in the collection, a web address does not; the window
// follows a drag of its body, keeps that place, and a double-click opens the manager.
#include "collection/ui/CCollectionService.h"
#include "collection/ui/CFileCltDropDlg.h"
#include "platform/IPrompt.h"
#include "platform/Profile.h"
#include "util/TestFiles.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

class TestCollectionX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void dropFromAnotherProgram();
    void dragTheBodyAndDoubleClick();

private:
    bool Xdotool(const QStringList& args);
    static QStringList At(const QPoint& p) {
        return {"mousemove", QString::number(p.x()), QString::number(p.y())};
    }
    QStringList Drag(const QPoint& from, const QPoint& to) const;
    CScriptedPrompt m_prompt;
    std::unique_ptr<testutil::TempDir> m_dir;
    std::unique_ptr<QWidget> m_host;
    QProcess m_source;
};

void TestCollectionX11::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run under xvfb-run)");
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed");
    IPrompt::Install(&m_prompt);
    m_dir = std::make_unique<testutil::TempDir>();
    m_host = std::make_unique<QWidget>();
}

void TestCollectionX11::cleanup() {
    if (m_source.state() != QProcess::NotRunning) {
        m_source.kill();
        m_source.waitForFinished(5000);
    }
}

bool TestCollectionX11::Xdotool(const QStringList& args) {
    // Run without blocking the event loop: a drop is answered while xdotool moves the mouse.
    QProcess p;
    p.start("xdotool", args);
    if (!p.waitForStarted())
        return false;
    while (p.state() != QProcess::NotRunning)
        QTest::qWait(20);
    return p.exitCode() == 0;
}

QStringList TestCollectionX11::Drag(const QPoint& from, const QPoint& to) const {
    QStringList args = At(from);
    args << "mousedown"
         << "1";
    for (int step = 1; step <= 12; ++step)
        args << At(from + (to - from) * step / 12) << "sleep"
             << "0.05";
    args << "sleep"
         << "0.3"
         << "mouseup"
         << "1";
    return args;
}

void TestCollectionX11::dropFromAnotherProgram() {
    CCollectionService service(m_host.get());
    const QStringList files{(*m_dir)("one.txt"), (*m_dir)("두 번째.txt"), (*m_dir)("three")};
    for (const QString& f : files)
        QVERIFY(testutil::Write(f, "x"));
    CFileCltDropDlg w(service, {});
    w.move(400, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    m_source.start(QStringLiteral(ORVANE_DRAG_SOURCE),
                   files + QStringList{QStringLiteral("http://example.com/a")});
    QVERIFY(m_source.waitForStarted());
    QTest::qWait(800); // the source's window comes up at (0, 0)
    QVERIFY(Xdotool(Drag(QPoint(60, 30), w.mapToGlobal(w.rect().center()))));
    QTRY_COMPARE_WITH_TIMEOUT(service.Count(), 3, 10000);
    QCOMPARE(service.Items().Paths(), files);
    for (const QString& f : files)
        QVERIFY(fs::Exists(f)); // the sources are never moved
}

void TestCollectionX11::dragTheBodyAndDoubleClick() {
    CCollectionService service(m_host.get());
    auto* w = new CFileCltDropDlg(service, {});
    w->move(200, 200);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QPoint from = w->mapToGlobal(QPoint(20, 20));
    QVERIFY(Xdotool(Drag(from, from + QPoint(300, 150))));
    QTRY_VERIFY(w->pos().x() > 400);
    const QPoint parked = w->pos();
    // A double-click opens the manager (answered at once by closing it).
    bool opened = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->windowTitle() == QStringLiteral("수집함 관리");
            modal->close();
        }
    });
    closer.start(50);
    QVERIFY(Xdotool(At(w->mapToGlobal(QPoint(20, 20))) +
                    QStringList{"click", "--repeat", "2", "--delay", "60", "1"}));
    QTRY_VERIFY(opened);
    w->close();
    CFileCltDropDlg again(service, {});
    QCOMPARE(again.pos(), parked);
}

QTEST_MAIN(TestCollectionX11)
#include "tst_collection_x11.moc"
