// The folder tree on the offscreen platform: finding nodes by exact path, the list and tree
// driving each other, lazy filling, expand all over a symlink loop, renaming in place, hidden
// folders and the change entry points.
#include "filelist/CExplorerCtrl.h"
#include "fileops/CFileOpThread.h"
#include "fileops/CFileOpUndo.h"
#include "fileops/FileCommands.h"
#include "foldertree/FolderNodes.h"
#include "foldertree/ui/CFolderCtrl.h"
#include "foldertree/ui/CFolderTreeCommands.h"
#include "platform/CSHChangeNotify.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "settings/COption.h"
#include "util/TestFiles.h"
#include "util/TestReset.h"

#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QDragMoveEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <condition_variable>
#include <mutex>

using ns::ItemIdList;

class TestFolderTree : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void findByPathIsExact();
    void folderThatDoesNotAnswerIsNotWaitedFor();
    void treeAndListDriveEachOther();
    void folderWithOnlyFilesLosesItsButton();
    void expandAllOverSymlinkLoopEnds();
    void escapeStopsExpandAll();
    void renameNeverReplaces();
    void renameExpandedNodeReloadsChildren();
    void renameIsUndone();
    void hiddenFolders();
    void changeEntryPointsAndRemovedSelection();
    void followsOutsideChangesUnderLoadedNodesOnly();
    void siblings();
    void folderBarCommands();
    void copiedNameIsTheRealNameNotItsDisplayForm();
    void dropsOntoFolderNodes();
    void selectedNodeIsNeverUnderTheScrollBar();
    void outsideChangesDoNotMoveTheRowUnderTheMouse();
    void unreadNodeGetsItsButtonWhenSubFoldersAppear();

private:
    ItemIdList Id(const QString& rel) const { return ItemIdList::FromPath(m_dir.filePath(rel)); }
    CScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
};

void TestFolderTree::init() {
    testutil::InstallPrompt(m_prompt);
    testutil::ResetOptions();
    QVERIFY(QDir(m_dir.path()).removeRecursively());
    QVERIFY(QDir().mkpath(m_dir.path()));
}

void TestFolderTree::cleanup() {
    IPrompt::Install(nullptr);
}

void TestFolderTree::findByPathIsExact() {
    for (const char* d : {"Foo/inner", "foo/other", "FOO"})
        QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(d)));
    CFolderCtrl tree;
    tree.Build();
    for (const char* d : {"foo", "Foo", "FOO", "foo/other", "Foo/inner"}) {
        QTreeWidgetItem* node = tree.SelectId(Id(QLatin1String(d)));
        QVERIFY2(node, d);
        QCOMPARE(tree.SelectedId(), Id(QLatin1String(d)));
    }
    // A name that differs only in case from an existing one is not found.
    QVERIFY(!tree.FindNode(Id("fOO"), true));
    QVERIFY(!tree.FindNode(Id("foo/inner"), true));
    // Not exact: the deepest shown ancestor.
    QCOMPARE(tree.IdOf(tree.FindNode(Id("foo/inner"), true, false)), Id("foo"));
}

void TestFolderTree::treeAndListDriveEachOther() {
    for (const char* d : {"Foo", "foo"})
        QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(d)));
    CExplorerCtrl list(0);
    CFolderCtrl tree;
    tree.SetTargetList([&] { return &list; });
    QSignalSpy navigated(&list, &CExplorerCtrl::navigated);
    QObject::connect(&list, &CExplorerCtrl::navigated, &tree,
                     [&](const ItemIdList& id) { tree.SelectId(id); });
    tree.Build(Id("foo"));
    QCOMPARE(navigated.count(), 0); // the list is not sent anywhere by the tree's own selection
    tree.setCurrentItem(tree.FindNode(Id("Foo"), true));
    QCOMPARE(list.GetCurrentPath(), m_dir.filePath("Foo"));
    QCOMPARE(navigated.count(), 1);
    list.Navigate(Id("foo"));
    QCOMPARE(tree.SelectedId(), Id("foo"));
    QCOMPARE(navigated.count(), 2); // once: the tree followed without navigating back
    // A node whose folder cannot be entered leads to its nearest ancestor.
    QVERIFY(QDir(m_dir.filePath("Foo")).removeRecursively());
    tree.setCurrentItem(tree.FindNode(Id("Foo"), false));
    QCOMPARE(list.GetCurrentPath(), m_dir.path());
}

void TestFolderTree::folderWithOnlyFilesLosesItsButton() {
    QVERIFY(QDir(m_dir.path()).mkpath("files"));
    QFile f(m_dir.filePath("files/a.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(fs::MakeSymlink(m_dir.filePath("files/a.txt"), m_dir.filePath("files/link-to-file")) == 0);
    CFolderCtrl tree;
    tree.Build(ItemIdList::FromPath(m_dir.path()));
    QTreeWidgetItem* node = tree.FindNode(Id("files"), true);
    QVERIFY(node);
    node->setExpanded(true);
    QCOMPARE(node->childCount(), 0);
    QVERIFY(!node->isExpanded());
    QCOMPARE(node->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    // The virtual folders under the desktop.
    QTreeWidgetItem* root = tree.topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("바탕 화면"));
    QCOMPARE(root->child(0)->text(0), QStringLiteral("내 문서"));
    QCOMPARE(root->child(1)->text(0), QStringLiteral("내 컴퓨터"));
}

void TestFolderTree::expandAllOverSymlinkLoopEnds() {
    QVERIFY(QDir(m_dir.path()).mkpath("top/a/b/c"));
    QVERIFY(QDir(m_dir.path()).mkpath("top/d"));
    QVERIFY(fs::MakeSymlink(QStringLiteral(".."), m_dir.filePath("top/a/loop")) == 0);
    QVERIFY(fs::MakeSymlink(m_dir.filePath("top"), m_dir.filePath("top/a/b/c/up")) == 0);
    CFolderCtrl tree;
    tree.Build(Id("top"));
    QTreeWidgetItem* top = tree.FindNode(Id("top"), true);
    // The question answered No: nothing happens.
    m_prompt.answers = {IPrompt::AnswerNo};
    QVERIFY(!tree.ExpandAll(top));
    QVERIFY(!tree.IsLoaded(tree.FindNode(Id("top/a"), false)));
    QCOMPARE(m_prompt.asked.size(), 1);
    QVERIFY(m_prompt.asked.first().startsWith(QStringLiteral("정말로 모두 확장하겠습니까?")));

    m_prompt.answers = {IPrompt::AnswerYes};
    QVERIFY(tree.ExpandAll(top));
    for (const char* d : {"top/a", "top/a/b", "top/a/b/c"}) {
        QTreeWidgetItem* n = tree.FindNode(Id(QLatin1String(d)), false);
        QVERIFY2(n && n->isExpanded(), d);
    }
    // The links are shown but never entered.
    QTreeWidgetItem* loop = tree.FindNode(Id("top/a/loop"), false);
    QVERIFY(loop);
    QVERIFY(!tree.IsLoaded(loop));
    QVERIFY(!tree.IsLoaded(tree.FindNode(Id("top/a/b/c/up"), false)));
    tree.CollapseAll(top);
    QVERIFY(!top->isExpanded());
    QVERIFY(!tree.FindNode(Id("top/a"), false)->isExpanded());
}

void TestFolderTree::escapeStopsExpandAll() {
    // A chain forty folders deep: the walk is stopped a few levels down.
    QString chain = QStringLiteral("deep");
    for (int i = 0; i < 40; ++i)
        chain += QStringLiteral("/d%1").arg(i);
    QVERIFY(QDir(m_dir.path()).mkpath(chain));
    CFolderCtrl tree;
    tree.Build(Id("deep"));
    tree.show();
    QTreeWidgetItem* top = tree.FindNode(Id("deep"), true);
    QCOMPARE(tree.currentItem(), top);
    tree.SetExpandPollMs(0); // look at the queue after every node, so the script below is met at once

    int expanded = 0;
    bool createdAtOnce = true;
    QObject::connect(&tree, &QTreeWidget::itemExpanded, &tree, [&] {
        if (++expanded != 5)
            return;
        QTimer::singleShot(0, &tree, [&] {
            // Other keys are dropped while expanding: no other command starts.
            QTest::keyClick(&tree, Qt::Key_Home);
            QTest::keyClick(&tree, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
            // A change notice waits until the walk has ended.
            QVERIFY(QDir(m_dir.path()).mkpath("deep/d0/new"));
            tree.OnFolderCreated(m_dir.filePath("deep/d0/new"));
            createdAtOnce = tree.FindNode(Id("deep/d0/new"), false) != nullptr;
            QTest::keyClick(&tree, Qt::Key_Escape);
        });
    });
    QVERIFY(!tree.ExpandAll(top, false));
    QVERIFY(!tree.IsExpandingAll());
    QVERIFY(expanded >= 5);
    QVERIFY(expanded < 20);
    QVERIFY(tree.FindNode(Id("deep/d0/d1/d2"), false)->isExpanded()); // what was done stays
    QVERIFY(!tree.FindNode(ItemIdList::FromPath(m_dir.filePath(chain)), false));
    QCOMPARE(tree.currentItem(), top);
    QVERIFY(top->isExpanded());
    QVERIFY(!createdAtOnce);
    QVERIFY(tree.FindNode(Id("deep/d0/new"), false));
    // Keys reach the tree again: the next expand all asks its question.
    m_prompt.answers = {IPrompt::AnswerNo};
    QTest::keyClick(&tree, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(m_prompt.asked.size(), 1);
}

void TestFolderTree::renameNeverReplaces() {
    QVERIFY(QDir(m_dir.path()).mkpath("one/keep"));
    QVERIFY(QDir(m_dir.path()).mkpath("two/mine"));
    CFolderCtrl tree;
    tree.Build(Id("one"));
    QTreeWidgetItem* one = tree.FindNode(Id("one"), true);
    QCOMPARE(tree.Commands()->RenameNode(one, QStringLiteral("two")), EEXIST);
    QVERIFY(fs::IsDir(m_dir.filePath("one/keep")));
    QVERIFY(fs::IsDir(m_dir.filePath("two/mine")));
    QCOMPARE(tree.IdOf(one), Id("one"));
    QCOMPARE(tree.Commands()->RenameNode(one, QStringLiteral("a/b")), EINVAL);
    QCOMPARE(tree.Commands()->RenameNode(one, QStringLiteral("..")), EINVAL);
    // "/" and mount points are refused, and so are virtual folders.
    QVERIFY(!foldertree::CanRename(ItemIdList::FromPath(QStringLiteral("/"))));
    QVERIFY(!foldertree::CanRename(ItemIdList::Virtual(ns::Root::Computer)));
    QCOMPARE(tree.Commands()->RenameNode(tree.FindNode(ItemIdList::FromPath(QStringLiteral("/")), true),
                                         QStringLiteral("x")),
             EPERM);
    QVERIFY(!(tree.FindNode(ItemIdList::FromPath(QStringLiteral("/")), true)->flags() & Qt::ItemIsEditable));
    QVERIFY(one->flags() & Qt::ItemIsEditable);
}

void TestFolderTree::renameExpandedNodeReloadsChildren() {
    QVERIFY(QDir(m_dir.path()).mkpath("old/child"));
    QVERIFY(QDir(m_dir.path()).mkpath("zzz"));
    CExplorerCtrl list(0);
    CFolderCtrl tree;
    tree.SetTargetList([&] { return &list; });
    tree.Build(Id("old/child"));
    list.Navigate(Id("old/child"));
    QTreeWidgetItem* old = tree.FindNode(Id("old"), false);
    QVERIFY(old->isExpanded());
    QCOMPARE(tree.Commands()->RenameNode(old, QStringLiteral("new")), 0);
    QVERIFY(fs::IsDir(m_dir.filePath("new/child")));
    QCOMPARE(tree.IdOf(old), Id("new"));
    QCOMPARE(old->text(0), QStringLiteral("new"));
    QVERIFY(!old->isExpanded());
    QVERIFY(!tree.IsLoaded(old));
    // The selection was below the renamed node: the list enters the renamed folder.
    QCOMPARE(tree.SelectedId(), Id("new"));
    QCOMPARE(list.GetCurrentPath(), m_dir.filePath("new"));
    old->setExpanded(true);
    QCOMPARE(tree.IdOf(old->child(0)), Id("new/child"));
    // Siblings stay in name order.
    QTreeWidgetItem* parent = old->parent();
    QCOMPARE(tree.IdOf(parent->child(0)), Id("new"));
    QCOMPARE(tree.Commands()->RenameNode(old, QStringLiteral("zzzz")), 0);
    QCOMPARE(tree.IdOf(parent->child(parent->childCount() - 1)), Id("zzzz"));
}

void TestFolderTree::renameIsUndone() {
    CFileOpUndo& undo = CFileOpUndo::Instance();
    undo.ResetForTesting();
    QVERIFY(QDir(m_dir.path()).mkpath("before/inside"));
    QVERIFY(QDir(m_dir.path()).mkpath("taken"));
    CFolderCtrl tree;
    tree.Build(Id("before"));
    QTreeWidgetItem* node = tree.FindNode(Id("before"), true);
    // Renames that change nothing leave nothing to undo.
    QCOMPARE(tree.Commands()->RenameNode(node, QStringLiteral("before")), 0);
    QCOMPARE(tree.Commands()->RenameNode(node, QStringLiteral("taken")), EEXIST);
    QVERIFY(!undo.CanUndo());

    QCOMPARE(tree.Commands()->RenameNode(node, QStringLiteral("after")), 0);
    QCOMPARE(undo.MenuLabel(), QStringLiteral("이름 바꾸기 취소(&U)"));
    CFileOpThread* op = undo.Undo();
    QVERIFY(op);
    QSignalSpy done(op, &CFileOpThread::finished);
    QVERIFY(done.wait(30000));
    QVERIFY(fs::IsDir(m_dir.filePath("before/inside")));
    QVERIFY(!fs::Exists(m_dir.filePath("after")));
    QVERIFY(!undo.CanUndo());
}

void TestFolderTree::hiddenFolders() {
    QVERIFY(QDir(m_dir.path()).mkpath(".hiddenfolder"));
    QVERIFY(QDir(m_dir.path()).mkpath("shown"));
    CFolderCtrl tree;
    tree.Build(ItemIdList::FromPath(m_dir.path()));
    QVERIFY(tree.FindNode(Id(".hiddenfolder"), true));
    CSetting& s = COption::Current().Setting();
    s.hidden = 1; // hide hidden items
    tree.ApplyOptions();
    QVERIFY(!tree.FindNode(Id(".hiddenfolder"), false));
    QVERIFY(tree.FindNode(Id("shown"), false));
    CFolderCtrl fresh;
    fresh.Build(ItemIdList::FromPath(m_dir.path()));
    QVERIFY(!fresh.FindNode(Id(".hiddenfolder"), true));
    s.hidden = 0;
    tree.ApplyOptions();
    QVERIFY(tree.FindNode(Id(".hiddenfolder"), false));
}

void TestFolderTree::changeEntryPointsAndRemovedSelection() {
    QVERIFY(QDir(m_dir.path()).mkpath("p/a"));
    QVERIFY(QDir(m_dir.path()).mkpath("p/b"));
    QVERIFY(QDir(m_dir.path()).mkpath("q"));
    CExplorerCtrl list(0);
    CFolderCtrl tree;
    tree.SetTargetList([&] { return &list; });
    tree.Build(Id("p/a"));
    list.Navigate(Id("p/a"));
    // A folder created under a loaded node appears; under a node never expanded nothing is read.
    QVERIFY(QDir(m_dir.path()).mkpath("p/c"));
    QVERIFY(QDir(m_dir.path()).mkpath("q/new"));
    tree.OnFolderCreated(m_dir.filePath("p/c"));
    tree.OnFolderCreated(m_dir.filePath("q/new"));
    QVERIFY(tree.FindNode(Id("p/c"), false));
    QVERIFY(!tree.IsLoaded(tree.FindNode(Id("q"), false)));
    // The selected folder is removed: the selection moves to the next sibling first.
    QVERIFY(QDir(m_dir.filePath("p/a")).removeRecursively());
    tree.OnFolderRemoved(m_dir.filePath("p/a"));
    QVERIFY(!tree.FindNode(Id("p/a"), false));
    QCOMPARE(tree.SelectedId(), Id("p/b"));
    QCOMPARE(list.GetCurrentPath(), m_dir.filePath("p/b"));
    // Renamed from outside.
    QCOMPARE(fs::RenameNoReplace(m_dir.filePath("p/c"), m_dir.filePath("q/c2")), 0);
    tree.OnFolderRenamed(m_dir.filePath("p/c"), m_dir.filePath("q/c2"));
    QVERIFY(!tree.FindNode(Id("p/c"), false));
}

void TestFolderTree::followsOutsideChangesUnderLoadedNodesOnly() {
    QVERIFY(QDir(m_dir.path()).mkpath("p/a"));
    QVERIFY(QDir(m_dir.path()).mkpath("q"));
    CFolderCtrl tree;
    tree.Build(Id("p/a"));
    CSHChangeNotify& hub = CSHChangeNotify::Instance();
    QVERIFY(tree.IsLoaded(tree.FindNode(Id("p"), false)));
    QVERIFY(hub.IsWatched(m_dir.filePath("p")));
    QVERIFY(!hub.IsWatched(m_dir.filePath("q"))); // never expanded
    // Another program makes and removes folders: the loaded node follows.
    QCOMPARE(fs::MakeDir(m_dir.filePath("p/new")), 0);
    QCOMPARE(fs::MakeDir(m_dir.filePath("q/inner")), 0);
    QCOMPARE(fs::CreateFileExclusive(m_dir.filePath("p/file.txt")), 0); // files are not nodes
    QTRY_VERIFY(tree.FindNode(Id("p/new"), false));
    QTRY_COMPARE(hub.Pending(), 0);
    QVERIFY(!tree.FindNode(Id("p/file.txt"), false));
    QVERIFY(!tree.IsLoaded(tree.FindNode(Id("q"), false)));
    QCOMPARE(fs::RenameNoReplace(m_dir.filePath("p/new"), m_dir.filePath("p/renamed")), 0);
    QTRY_VERIFY(tree.FindNode(Id("p/renamed"), false));
    QVERIFY(!tree.FindNode(Id("p/new"), false));
    QCOMPARE(fs::RemoveDir(m_dir.filePath("p/renamed")), 0);
    QTRY_VERIFY(!tree.FindNode(Id("p/renamed"), false));
    // Nodes gone, watches gone.
    tree.clear();
    QVERIFY(!hub.IsWatched(m_dir.filePath("p")));
}

void TestFolderTree::siblings() {
    for (const char* d : {"s/a", "s/b", "s/c"})
        QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(d)));
    CExplorerCtrl list(0);
    CFolderCtrl tree;
    tree.SetTargetList([&] { return &list; });
    tree.Build(Id("s/b"));
    QVERIFY(tree.SelectSibling(true));
    QCOMPARE(list.GetCurrentPath(), m_dir.filePath("s/c"));
    QVERIFY(!tree.SelectSibling(true));
    QVERIFY(tree.SelectSibling(false));
    QCOMPARE(list.GetCurrentPath(), m_dir.filePath("s/b"));
}

// The folder-bar commands act on the selected folder as the list's commands do: copy (with the
// tree's own effect), paste into the selected folder, duplicate, delete to the trash, and the
// refusals on a mount point.
void TestFolderTree::folderBarCommands() {
    QVERIFY(QDir(m_dir.path()).mkpath("src/inner"));
    QVERIFY(QDir(m_dir.path()).mkpath("dst"));
    CFolderCtrl tree;
    tree.Build(Id("src"));
    auto waitIdle = [] { return QTest::qWaitFor([] { return CFileOpThread::RunningCount() == 0; }, 20000); };

    QVERIFY(tree.Commands()->HasCommand(ListCommand::Copy));
    QVERIFY(!tree.Commands()->HasCommand(ListCommand::SelectAll)); // the list's, not the tree's
    QVERIFY(tree.Commands()->Execute(ListCommand::Copy));
    const filecmd::FileData data = filecmd::ClipboardFiles();
    QCOMPARE(data.paths, QStringList{m_dir.filePath("src")});
    QCOMPARE(data.effect, filecmd::Effect::CopyFromTree);

    tree.SelectId(Id("dst"));
    QVERIFY(tree.Commands()->Execute(ListCommand::Paste));
    QVERIFY(waitIdle());
    QVERIFY(fs::IsDir(m_dir.filePath("dst/src/inner")));

    tree.SelectId(Id("src"));
    QVERIFY(tree.Commands()->Execute(ListCommand::Duplicate));
    QVERIFY(waitIdle());
    QVERIFY(fs::IsDir(m_dir.filePath("src (2)/inner")));

    QVERIFY(tree.Commands()->Execute(ListCommand::Delete)); // to the trash (no confirmation UI here)
    QVERIFY(waitIdle());
    QVERIFY(!fs::Exists(m_dir.filePath("src")));

    // "/" is a mount point: never deleted, moved or renamed from the tree.
    tree.SelectId(ItemIdList::FromPath("/"));
    QVERIFY(!tree.Commands()->CanExecute(ListCommand::Delete));
    QVERIFY(!tree.Commands()->CanExecute(ListCommand::Cut));
    QVERIFY(tree.Commands()->CanExecute(ListCommand::CopyPath));
}

// Items dropped onto a node go into its folder with the key rules; a folder dropped onto itself or
// a folder below it is refused.
void TestFolderTree::copiedNameIsTheRealNameNotItsDisplayForm() {
    // A folder whose name holds a byte that is not UTF-8 shows "\\xE9" in the tree; its copied
    // name and path are shell-quoted bytes, so that pasting them into a shell finds this folder.
    const QString odd = PathCodec::Decode(QByteArray("caf\xe9"));
    QVERIFY(fs::MakeDir(m_dir.filePath(odd)) == 0);
    QVERIFY(QDir(m_dir.path()).mkpath("plain"));
    CFolderCtrl tree;
    tree.Build(Id(odd));
    QCOMPARE(tree.currentItem()->text(0), QStringLiteral("caf\\xE9"));
    QVERIFY(tree.Commands()->Execute(ListCommand::CopyName));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("'caf'$'\\351'"));
    QVERIFY(tree.Commands()->Execute(ListCommand::CopyPath));
    QCOMPARE(QGuiApplication::clipboard()->text(), PathCodec::ShellQuoted(m_dir.filePath(odd)));
    tree.SelectId(Id("plain"));
    QVERIFY(tree.Commands()->Execute(ListCommand::CopyName));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("plain"));
    QCOMPARE(fs::RemoveDir(m_dir.filePath(odd)), 0); // QDir cannot remove a name it cannot decode
}

void TestFolderTree::dropsOntoFolderNodes() {
    QVERIFY(QDir(m_dir.path()).mkpath("drop/target/below"));
    QFile f(m_dir.filePath("drop/file.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    CFolderCtrl tree;
    tree.resize(400, 600);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.Build(Id("drop/target/below"));
    QTreeWidgetItem* target = tree.FindNode(Id("drop/target"), true);
    QVERIFY(target);
    QVERIFY(target->flags() & Qt::ItemIsDragEnabled); // nodes can be dragged out
    QVERIFY(tree.dragEnabled());
    auto drop = [&](const QStringList& paths, Qt::KeyboardModifiers keys) {
        // Other programs (other tests) make folders beside ours meanwhile, and rows move: the
        // point is taken where the node is now (the tree also keeps its current node in view as
        // scroll bars come and go).
        QCoreApplication::processEvents();
        QTreeWidgetItem* node = tree.FindNode(Id("drop/target"), true);
        if (!node)
            return Qt::IgnoreAction;
        tree.scrollToItem(node);
        const QPoint at = tree.visualItemRect(node).center();
        std::unique_ptr<QMimeData> data(filecmd::MakeMimeData(paths, filecmd::Effect::Copy));
        const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, all, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(tree.viewport(), &enter);
        QDragMoveEvent move(at, all, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(tree.viewport(), &move);
        if (!move.isAccepted())
            return Qt::IgnoreAction;
        // As the window system delivers it: the drop's action is its default for the keys.
        QDropEvent dropped(QPointF(at), all, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(tree.viewport(), &dropped);
        return move.dropAction();
    };
    QCOMPARE(drop({m_dir.filePath("drop/file.txt")}, Qt::ControlModifier), Qt::CopyAction);
    // The operation may start after the drop has returned: wait for its outcome, not for an idle engine.
    QTRY_VERIFY_WITH_TIMEOUT(fs::Exists(m_dir.filePath("drop/target/file.txt")), 20000);
    QVERIFY(QTest::qWaitFor([] { return CFileOpThread::RunningCount() == 0; }, 20000));
    QVERIFY(fs::Exists(m_dir.filePath("drop/file.txt")));
    // Without keys, within one device: moved.
    QCOMPARE(fs::CreateFileExclusive(m_dir.filePath("drop/moved.txt"), "m"), 0);
    QCOMPARE(drop({m_dir.filePath("drop/moved.txt")}, {}), Qt::MoveAction);
    QTRY_VERIFY_WITH_TIMEOUT(fs::Exists(m_dir.filePath("drop/target/moved.txt")), 20000);
    QVERIFY(QTest::qWaitFor([] { return CFileOpThread::RunningCount() == 0; }, 20000));
    QVERIFY(!fs::Exists(m_dir.filePath("drop/moved.txt")));
    QCOMPARE(drop({m_dir.filePath("drop/target")}, Qt::ShiftModifier), Qt::IgnoreAction);
    QCOMPARE(drop({m_dir.filePath("drop")}, Qt::ControlModifier), Qt::IgnoreAction);
}

// A folder whose listing does not answer (as on a hung mount) is waited for only so long; the
// window goes on, and a listing that answers in time gives its nodes.
void TestFolderTree::folderThatDoesNotAnswerIsNotWaitedFor() {
    struct Gate {
        std::mutex lock;
        std::condition_variable open;
        bool released = false;
    };
    auto gate = std::make_shared<Gate>();
    std::vector<foldertree::Node> out(3);
    QElapsedTimer clock;
    clock.start();
    const int rc = foldertree::RunWithin(
        [gate](std::vector<foldertree::Node>& nodes) {
            std::unique_lock<std::mutex> l(gate->lock);
            gate->open.wait(l, [&] { return gate->released; });
            nodes.resize(1);
            return 0;
        },
        out, std::chrono::milliseconds(100));
    QCOMPARE(rc, ETIMEDOUT);
    QVERIFY(out.empty());
    QVERIFY(clock.elapsed() < 5000);
    {
        std::lock_guard<std::mutex> l(gate->lock);
        gate->released = true;
    }
    gate->open.notify_all();

    const int ok = foldertree::RunWithin(
        [](std::vector<foldertree::Node>& nodes) {
            nodes.resize(2);
            return 0;
        },
        out, std::chrono::milliseconds(5000));
    QCOMPARE(ok, 0);
    QCOMPARE(int(out.size()), 2);
    // A real folder through the same door.
    QCOMPARE(fs::MakeDirs(m_dir.path() + "/wait/a"), 0);
    QCOMPARE(foldertree::ListSubFoldersWithin(ns::ItemIdList::FromPath(m_dir.path() + "/wait"), true, out,
                                              foldertree::kListWait),
             0);
    QCOMPARE(int(out.size()), 1);
}

// A deep node of a long name at the bottom of a narrow tree: the horizontal scroll bar that its
// name brings must not cover it.
void TestFolderTree::selectedNodeIsNeverUnderTheScrollBar() {
    QString deep = QStringLiteral("p");
    for (int i = 0; i < 6; ++i)
        deep += QStringLiteral("/a-rather-long-folder-name-%1").arg(i);
    QVERIFY(QDir(m_dir.path()).mkpath(deep));
    for (int i = 0; i < 30; ++i)
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("p/sibling-%1").arg(i, 2, 10, QChar(u'0'))));
    const auto fullyShown = [](CFolderCtrl& t, QTreeWidgetItem* node) {
        const QRect row = t.visualItemRect(node);
        return t.horizontalScrollBar()->isVisible() && row.top() >= 0 &&
               row.bottom() < t.viewport()->height();
    };
    // Chosen before the tree is first shown, as at start-up, and while it is shown.
    {
        CFolderCtrl tree;
        tree.resize(180, 260);
        tree.Build(Id(deep));
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QTRY_VERIFY(fullyShown(tree, tree.currentItem()));
        tree.resize(170, 240); // the dock made smaller
        QTRY_VERIFY(fullyShown(tree, tree.currentItem()));
    }
    CFolderCtrl tree;
    tree.resize(180, 260);
    tree.Build(Id("p/sibling-29"));
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    for (const QString& rel : {deep, QStringLiteral("p/sibling-29"), deep}) {
        QTreeWidgetItem* node = tree.SelectId(Id(rel));
        QVERIFY(node);
        QTRY_VERIFY(fullyShown(tree, node));
    }
}

// Another program makes folders that sort before the row under the mouse: the row stays where it
// is, so that a double-click meant for it opens it.
void TestFolderTree::outsideChangesDoNotMoveTheRowUnderTheMouse() {
    for (int i = 0; i < 40; ++i)
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("p/m-%1").arg(i, 2, 10, QChar(u'0'))));
    CFolderCtrl tree;
    tree.resize(300, 300);
    tree.Build(Id("p/m-00"));
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.scrollToItem(tree.FindNode(Id("p/m-30"), false), QAbstractItemView::PositionAtTop);
    QTreeWidgetItem* aimed = tree.FindNode(Id("p/m-33"), false);
    const QPoint at(tree.visualItemRect(aimed).left() + 8, tree.visualItemRect(aimed).center().y());
    QVERIFY(tree.viewport()->rect().contains(at));
    QCursor::setPos(tree.viewport()->mapToGlobal(at));
    QCOMPARE(tree.itemAt(at), aimed);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(fs::MakeDir(m_dir.filePath(QStringLiteral("p/a-%1").arg(i))), 0);
        QCOMPARE(fs::MakeDir(m_dir.filePath(QStringLiteral("p/m-31-%1").arg(i))), 0);
    }
    QTRY_VERIFY(tree.FindNode(Id("p/a-4"), false) && tree.FindNode(Id("p/m-31-4"), false));
    QTRY_COMPARE(CSHChangeNotify::Instance().Pending(), 0);
    QCOMPARE(tree.itemAt(at), aimed);
    // Away from the tree, the first row shown stays.
    QCursor::setPos(tree.mapToGlobal(QPoint(-50, -50)));
    QTreeWidgetItem* top = tree.itemAt(QPoint(5, 2));
    QCOMPARE(fs::MakeDir(m_dir.filePath(QStringLiteral("p/b"))), 0);
    QTRY_VERIFY(tree.FindNode(Id("p/b"), false));
    QCOMPARE(tree.itemAt(QPoint(5, 2)), top);
}

// A node never opened that had no sub-folders gains some (the batch new items there, the list
// showing it): it gets its button, and opening it shows them.
void TestFolderTree::unreadNodeGetsItsButtonWhenSubFoldersAppear() {
    QVERIFY(QDir(m_dir.path()).mkpath("p/x"));
    QVERIFY(QDir(m_dir.path()).mkpath("p/y"));
    CFolderCtrl tree;
    tree.Build(Id("p/x"));
    for (const char* rel : {"p/x", "p/y"}) {
        QTreeWidgetItem* node = tree.FindNode(Id(QLatin1String(rel)), false);
        QVERIFY(node && !tree.IsLoaded(node));
        QCOMPARE(node->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    }
    // Made by the program, which says the folder changed.
    QCOMPARE(fs::MakeDir(m_dir.filePath("p/x/new")), 0);
    CFileOpThread::Announce(m_dir.filePath("p/x"));
    QTreeWidgetItem* x = tree.FindNode(Id("p/x"), false);
    QTRY_COMPARE(x->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    x->setExpanded(true);
    QVERIFY(tree.FindNode(Id("p/x/new"), false));
    // Made while a list watches it: the creation itself tells.
    CExplorerCtrl list;
    QVERIFY(list.Navigate(Id("p/y")));
    QCOMPARE(fs::MakeDir(m_dir.filePath("p/y/new")), 0);
    QTreeWidgetItem* y = tree.FindNode(Id("p/y"), false);
    QTRY_COMPARE(y->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    // A change that brings no sub-folder leaves a node without them as it is.
    QVERIFY(QDir(m_dir.path()).mkpath("p/z"));
    CFileOpThread::Announce(m_dir.filePath("p"));
    QTreeWidgetItem* z = nullptr;
    QTRY_VERIFY((z = tree.FindNode(Id("p/z"), false)));
    QVERIFY(testutil::Write(m_dir.filePath("p/z/file.txt"), "x") || true);
    CFileOpThread::Announce(m_dir.filePath("p/z"));
    QTRY_COMPARE(CSHChangeNotify::Instance().Pending(), 0);
    QCOMPARE(z->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
}

QTEST_MAIN(TestFolderTree)
#include "tst_foldertree.moc"
