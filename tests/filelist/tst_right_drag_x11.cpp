// Dragging with the right mouse button on a real X server (a private Xvfb, driven with xdotool as
// a user would): a row dragged from pane #1 to pane #2 or onto a folder of the tree asks what to do
// with the menu of the drop, and the chosen entry is what happens; a right click without moving
// still opens the row's menu.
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
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using ns::ItemIdList;

class TestRightDragX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void rightDragToTheOtherPaneAsks();
    void rightDragOntoATreeFolderAsks();
    void rightClickWithoutMovingShowsTheRowMenu();

private:
    // Runs xdotool with args without blocking the event loop (a drag runs a loop of its own).
    void Xdotool(const QStringList& args);
    static QStringList At(const QPoint& global) {
        return {"mousemove", QString::number(global.x()), QString::number(global.y())};
    }
    // Presses the right button over from, moves to to in steps and lets go there.
    void RightDrag(const QPoint& from, const std::function<QPoint()>& to);
    // When a popup menu shows, its name and entries are noted and keys are typed into it.
    void WhenPopup(const QStringList& keys);
    QPoint RowCentre(CExplorerView* pane, const QString& path) const;
    QString P(const QString& rel) const { return m_dir.filePath(rel); }
    QTemporaryDir m_dir;
    CScriptedPrompt m_prompt;
    std::unique_ptr<CMainFrame> m_frame;
    QList<QProcess*> m_running;
    QString m_popupName;
    QStringList m_popupEntries;
};

void TestRightDragX11::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run under xvfb-run)");
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed");
    IPrompt::Install(&m_prompt);
    for (const char* d : {"from", "to", "tree/inside"})
        QVERIFY(QDir(m_dir.path()).mkpath(d));
    for (const char* name : {"from/one.txt", "from/two.txt", "from/three.txt"}) {
        QFile f(P(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    CSetting& s = COption::Current().Setting();
    s.initFolder1 = s.initFolder2 = 1;
    s.initFolderPath1 = P("from");
    s.initFolderPath2 = P("to");
    s.contents = 0;
    s.folderBar1 = 1;
    s.folderBar2 = 0;
    s.splitView = 1;
    s.extension = 1;
    m_frame = std::make_unique<CMainFrame>();
    m_frame->resize(1100, 700);
    m_frame->InitialUpdate();
    m_frame->move(0, 0);
    m_frame->show();
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    QTRY_VERIFY(QApplication::activeWindow() == m_frame.get());
    QTRY_VERIFY(m_frame->GetPane(1) && m_frame->GetPane(1)->CurrentPath() == P("to"));
}

void TestRightDragX11::cleanupTestCase() {
    for (QProcess* p : m_running) {
        p->waitForFinished(10000);
        delete p;
    }
    m_frame.reset();
    IPrompt::Install(nullptr);
}

void TestRightDragX11::Xdotool(const QStringList& args) {
    auto* p = new QProcess;
    p->start("xdotool", args);
    QVERIFY(p->waitForStarted());
    m_running.append(p);
}

void TestRightDragX11::RightDrag(const QPoint& from, const std::function<QPoint()>& to) {
    const QPoint near = to();
    QStringList args = At(from);
    args << "sleep"
         << "0.2"
         << "mousedown"
         << "3";
    for (int step = 1; step <= 10; ++step)
        args << At(from + (near - from) * step / 10) << "sleep"
             << "0.05";
    // The place to let go is read again once the pointer is there: other programs' folders may
    // come and go in the tree meanwhile, moving its rows. (The drag runs a loop of its own, in which
    // the process's end is heard.)
    auto* p = new QProcess;
    connect(p, &QProcess::finished, this, [this, to] {
        Xdotool(At(to()) << "sleep"
                         << "0.3"
                         << "mouseup"
                         << "3");
    });
    p->start("xdotool", args);
    QVERIFY(p->waitForStarted());
    m_running.append(p);
}

void TestRightDragX11::WhenPopup(const QStringList& keys) {
    // The drag and the menu of its drop run event loops of their own, inside the one that waits:
    // a timer (which fires in any loop) looks for the menu, notes it and answers it.
    m_popupName.clear();
    m_popupEntries.clear();
    auto* timer = new QTimer(this);
    timer->setInterval(50);
    connect(timer, &QTimer::timeout, this, [this, timer, keys] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup || !popup->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        m_popupName = popup->objectName();
        QStringList entries;
        for (QAction* a : popup->actions())
            if (!a->isSeparator())
                entries << a->text() + (a->isEnabled() ? "" : " (x)");
        m_popupEntries = entries;
        // A moment for the menu to take the keyboard.
        QTimer::singleShot(300, this, [this, keys] { Xdotool(QStringList{"key"} + keys); });
    });
    timer->start();
}

QPoint TestRightDragX11::RowCentre(CExplorerView* pane, const QString& path) const {
    QAbstractItemView* view = pane->ListView()->CurrentView();
    const QModelIndex index = pane->List()->Model()->index(pane->List()->FindRowByPath(path), 0);
    view->scrollTo(index);
    return view->viewport()->mapToGlobal(view->visualRect(index).center());
}

// Pane #1's row dropped onto pane #2's empty space with the right button: the drop's menu (the
// row's own menu never opened on the way), and "여기에 복사" copies.
void TestRightDragX11::rightDragToTheOtherPaneAsks() {
    CExplorerView* source = m_frame->GetPane(0);
    CExplorerView* target = m_frame->GetPane(1);
    QTRY_VERIFY(source->List()->FindRowByPath(P("from/one.txt")) >= 0);
    QWidget* empty = target->ListView()->CurrentView()->viewport();
    WhenPopup({"c"});
    RightDrag(RowCentre(source, P("from/one.txt")),
              [empty] { return empty->mapToGlobal(QPoint(empty->width() / 2, empty->height() - 20)); });
    QTRY_VERIFY_WITH_TIMEOUT(fs::Exists(P("to/one.txt")), 15000);
    QCOMPARE(m_popupName, QStringLiteral("dropMenu"));
    QCOMPARE(m_popupEntries,
             (QStringList{"여기에 복사(&C)", "여기로 이동(&M)", "여기에 바로 가기 만들기(&S)", "취소"}));
    QTRY_COMPARE(CFileOpThread::RunningCount(), 0);
    QVERIFY(fs::Exists(P("from/one.txt"))); // copied, not moved
}

// A row dropped with the right button onto a folder of the tree: the same menu; "여기로 이동" moves
// it into that folder.
void TestRightDragX11::rightDragOntoATreeFolderAsks() {
    CExplorerView* source = m_frame->GetPane(0);
    CFolderCtrl* tree = m_frame->GetFolderPane(0);
    QVERIFY(tree && tree->isVisible());
    QTreeWidgetItem* node = tree->FindNode(ItemIdList::FromPath(P("tree/inside")), true);
    QVERIFY(node);
    tree->scrollToItem(node);
    // The node's row in the middle of the tree (a deep node's text runs on beyond its right edge,
    // and near an edge the tree would scroll).
    auto onNode = [tree, node] {
        return tree->viewport()->mapToGlobal(
            QPoint(tree->viewport()->width() / 2, tree->visualItemRect(node).center().y()));
    };
    QTRY_VERIFY(source->List()->FindRowByPath(P("from/two.txt")) >= 0);
    WhenPopup({"m"});
    RightDrag(RowCentre(source, P("from/two.txt")), onNode);
    QTRY_VERIFY_WITH_TIMEOUT(!m_popupName.isEmpty(), 15000);
    QCOMPARE(m_popupName, QStringLiteral("dropMenu"));
    QVERIFY2(!m_popupEntries.contains("여기로 이동(&M) (x)"), qPrintable(m_popupEntries.join('|')));
    const bool moved = QTest::qWaitFor([&] { return fs::Exists(P("tree/inside/two.txt")); }, 15000);
    QStringList where;
    for (QDirIterator it(m_dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        where << it.next();
    QVERIFY2(moved, qPrintable(where.join(' ') + " menu: " + m_popupEntries.join('|')));
    QTRY_VERIFY(!fs::Exists(P("from/two.txt")));
}

// Pressing and releasing the right button over a row without moving opens that row's menu.
void TestRightDragX11::rightClickWithoutMovingShowsTheRowMenu() {
    CExplorerView* source = m_frame->GetPane(0);
    QTRY_VERIFY(source->List()->FindRowByPath(P("from/three.txt")) >= 0);
    WhenPopup({"Escape"});
    Xdotool(At(RowCentre(source, P("from/three.txt"))) << "sleep"
                                                       << "0.2"
                                                       << "click"
                                                       << "3");
    QTRY_VERIFY_WITH_TIMEOUT(!m_popupEntries.isEmpty(), 15000);
    QVERIFY(m_popupName != QStringLiteral("dropMenu"));
    QVERIFY2(m_popupEntries.contains("열기(&O)"), qPrintable(m_popupEntries.join('|')));
    QCOMPARE(source->List()->GetSelectedPaths(), QStringList{P("from/three.txt")});
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

QTEST_MAIN(TestRightDragX11)
#include "tst_right_drag_x11.moc"
