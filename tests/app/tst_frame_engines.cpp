// The engines under the main frame and its panes: the navigation history, the up menu, the
// first-folder rules, the cross-pane plans, the direct file-operation sink and the information
// panel texts.
#include "app/CrossPanePlan.h"
#include "app/FirstFolder.h"
#include "app/InfoPanelText.h"
#include "app/SystemFolders.h"
#include "fileops/IFileOperationSink.h"
#include "navigation/CNavigationHistory.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/namespace/NsItem.h"
#include "util/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using ns::ItemIdList;

namespace {

// Puts a bare name directly below the root, so step "A" stands for the path "/A" and a row can be
// written in single letters.
ItemIdList F(const QString& name) {
    return ItemIdList::FromPath(QStringLiteral("/") + name);
}

// Reduces a history list to its last path components joined by spaces, keeping the list's order.
// An empty list gives an empty string, which history() relies on when it derives the expected
// CanGoBack() and CanGoForward() from the columns.
QString Names(const std::vector<ItemIdList>& list) {
    QStringList out;
    for (const ItemIdList& id : list)
        out << fs::FileName(id.path());
    return out.join(u' ');
}

// QVERIFY returns from the function it stands in, so this helper must return void. A failed write
// marks the test as failed but ends just this helper, and the caller carries on.
void WriteFile(const QString& path, const QByteArray& data) {
    QVERIFY(testutil::Write(path, data));
}

using testutil::Read;

} // namespace

// Qt Test runs the slots in declaration order and pairs each "_data" slot with the slot of the
// same name, running that one once per row. Column names and types must match the QFETCH calls on
// the other side. No fields are shared, so each test builds its own state.
class TestFrameEngines : public QObject {
    Q_OBJECT
private slots:
    void history_data();
    void history();
    void historyMenusShowTenMostRecent();
    void upMenu_data();
    void upMenu();
    void firstFolder_data();
    void firstFolder();
    void crossPanePlan();
    void sinkNeverReplaces();
    void infoPanel_data();
    void infoPanel();
    void systemFolders();
};

// Steps: a letter enters that folder (recorded); "<k" is back-menu entry k, ">k" forward-menu
// entry k ("<0" is the plain back command); "~" refreshes (enters the current folder unrecorded).
void TestFrameEngines::history_data() {
    // The four result columns are the names that Names() yields, separated by one space. A row has
    // to begin with a letter, because history() dereferences Current() for "~" and again after the
    // last step.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("back");    // oldest first
    QTest::addColumn<QString>("forward"); // oldest first (the end is what "앞으로" opens next)
    QTest::addColumn<QString>("left");

    QTest::newRow("plain navigation") << "A B C"
                                      << "C"
                                      << "A B"
                                      << ""
                                      << "A B";
    QTest::newRow("back once") << "A B C <0"
                               << "B"
                               << "A"
                               << "C"
                               << "A B";
    // After three steps back the current folder is B, with A behind it and E D C ahead. Entering F
    // pushes B onto the back list and drops all three forward entries. The second B in "left"
    // comes from B to F; E is missing because it was left by a history move.
    QTest::newRow("back x3 then a new folder empties forward") << "A B C D E <0 <0 <0 F"
                                                               << "F"
                                                               << "A B"
                                                               << ""
                                                               << "A B C D B";
    QTest::newRow("back and forward") << "A B C <0 <0 >0"
                                      << "B"
                                      << "A"
                                      << "C"
                                      << "A B";
    // Menu entries count from the newest, so with A B C D behind E, entry 0 is D, 1 is C and 2 is
    // B. The folders jumped over join E on the forward side, C last, since it is the next one to
    // open.
    QTest::newRow("back menu entry 2 moves 3 to forward") << "A B C D E <2"
                                                          << "B"
                                                          << "A"
                                                          << "E D C"
                                                          << "A B C D";
    // Continues from the row above: forward is E D C, entry 0 is C and entry 1 is D. Going to D
    // moves both B and C to the back list and leaves E ahead.
    QTest::newRow("forward menu entry 1") << "A B C D E <2 >1"
                                          << "D"
                                          << "A B C"
                                          << "E"
                                          << "A B C D";
    QTest::newRow("forward menu entry 0 is forward") << "A B C <1 >0"
                                                     << "B"
                                                     << "A"
                                                     << "C"
                                                     << "A B";
    // Three moves between A and B still leave a single A, the one recorded when B was first
    // entered from it.
    QTest::newRow("history moves add nothing to folders left") << "A B <0 >0 <0"
                                                               << "A"
                                                               << ""
                                                               << "B"
                                                               << "A";
    QTest::newRow("refresh records nothing") << "A B ~ ~"
                                             << "B"
                                             << "A"
                                             << ""
                                             << "A";
    // The back list holds just A, which is entry 0, so entry 1 does not exist and every list stays
    // as it was.
    QTest::newRow("back beyond the list does nothing") << "A B <1"
                                                       << "B"
                                                       << "A"
                                                       << ""
                                                       << "A";
}

void TestFrameEngines::history() {
    QFETCH(QString, steps);
    QFETCH(QString, current);
    QFETCH(QString, back);
    QFETCH(QString, forward);
    QFETCH(QString, left);
    CNavigationHistory h;
    for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts)) {
        if (step.startsWith(u'<') || step.startsWith(u'>')) {
            const int k = step.mid(1).toInt();
            // A history move takes two calls: Back() or Forward() yields the folder to open, then
            // Entered() with false reports the arrival without recording it as a new navigation.
            // An entry number out of range yields no target, and Entered() is then skipped.
            const auto target = step.startsWith(u'<') ? h.Back(k) : h.Forward(k);
            if (target)
                h.Entered(*target, false);
        } else if (step == QLatin1String("~")) {
            // A refresh reports the current folder again, also unrecorded, so it must not add B to
            // its own back list.
            h.Entered(*h.Current(), false);
        } else {
            h.Entered(F(step), true);
        }
    }
    QCOMPARE(fs::FileName(h.Current()->path()), current);
    QCOMPARE(Names(h.BackList()), back);
    QCOMPARE(Names(h.ForwardList()), forward);
    QCOMPARE(Names(h.FoldersLeft()), left);
    // The two flags must agree with the lists: they are expected to be true exactly when the
    // matching column is not empty.
    QCOMPARE(h.CanGoBack(), !back.isEmpty());
    QCOMPARE(h.CanGoForward(), !forward.isEmpty());
}

void TestFrameEngines::historyMenusShowTenMostRecent() {
    CNavigationHistory h;
    for (char c = 'A'; c <= 'M'; ++c) // 13 folders: 12 back entries
        h.Entered(F(QString(QChar(c))), true);
    // The menu runs newest first, the reverse of BackList(), and stops at ten. Of the twelve
    // entries A to L it shows L down to C, leaving out A and B.
    QCOMPARE(Names(h.BackMenu()), QStringLiteral("L K J I H G F E D C"));
    // Back-menu entry k leads to the k-th entry of that menu.
    const auto target = h.Back(3);
    QVERIFY(target);
    QCOMPARE(*target, F("I"));
    h.Entered(*target, false);
    QCOMPARE(Names(h.ForwardMenu()), QStringLiteral("J K L M"));
    const auto again = h.Forward(2);
    QCOMPARE(*again, F("L"));
}

// The depth equals the number of ancestors: the desktop, the computer, the root, then each folder
// above the item. "/x/y/z" has five of them. The menu lists ancestors from the outermost inwards,
// never the item itself, and keeps the ten nearest when there are more.
void TestFrameEngines::upMenu_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QStringList>("entries"); // parsing names, outermost first ("" desktop)
    const QString computer = QString::fromLatin1(ns::kComputerGuid);
    // Twelve folders deep gives 14 ancestors. Ten are kept, so the first four (desktop, computer,
    // "/" and "/d1") fall away and the menu begins at "/d1/d2".
    QTest::newRow("depth 14: ten entries from the fourth level")
        << "/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/d11/d12" << 14
        << QStringList{"/d1/d2",
                       "/d1/d2/d3",
                       "/d1/d2/d3/d4",
                       "/d1/d2/d3/d4/d5",
                       "/d1/d2/d3/d4/d5/d6",
                       "/d1/d2/d3/d4/d5/d6/d7",
                       "/d1/d2/d3/d4/d5/d6/d7/d8",
                       "/d1/d2/d3/d4/d5/d6/d7/d8/d9",
                       "/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10",
                       "/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/d11"};
    QTest::newRow("depth 5: from the desktop")
        << "/x/y/z" << 5 << QStringList{"", computer, "/", "/x", "/x/y"};
    // The boundary case: exactly ten ancestors, so nothing is cut off and the desktop is still the
    // first entry.
    QTest::newRow("depth 10: still from the desktop")
        << "/a/b/c/d/e/f/g/h" << 10
        << QStringList{"",       computer,   "/",          "/a",           "/a/b",
                       "/a/b/c", "/a/b/c/d", "/a/b/c/d/e", "/a/b/c/d/e/f", "/a/b/c/d/e/f/g"};
    QTest::newRow("the root") << "/" << 2 << QStringList{"", computer};
}

void TestFrameEngines::upMenu() {
    QFETCH(QString, path);
    QFETCH(int, depth);
    QFETCH(QStringList, entries);
    const ItemIdList id = ItemIdList::FromPath(path);
    QCOMPARE(CNavigationHistory::Depth(id), depth);
    QStringList got;
    for (const ItemIdList& a : CNavigationHistory::UpMenu(id))
        got << a.ParsingName();
    QCOMPARE(got, entries);
    // The desktop is the top of the tree and has no ancestors, so its menu is empty. This does not
    // depend on the row.
    QVERIFY(CNavigationHistory::UpMenu(ItemIdList::Desktop()).empty());
}

void TestFrameEngines::firstFolder_data() {
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<int>("init");
    QTest::addColumn<QString>("initPath");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("noNetwork");
    QTest::addColumn<QString>("expected"); // "@" the temporary folder, "docs" the documents folder
    QTest::addColumn<int>("rule");
    // The rules are stored as int because the "rule" column is an int. The rule is checked as well
    // as the folder since two rules can lead to one folder: Documents may be the configured start
    // folder or the last resort.
    const int cmdLine = int(FirstFolderRule::CommandLine), initPath = int(FirstFolderRule::InitPath),
              last = int(FirstFolderRule::LastFolder), docs = int(FirstFolderRule::Documents);
    QTest::newRow("command line wins") << "@/a" << 2 << ""
                                       << "@/b" << false << "@/a" << cmdLine;
    // The file does exist, since firstFolder() writes it. It is passed over for not being a
    // folder, and the choice moves on to what init 2 asks for.
    QTest::newRow("a file on the command line is ignored") << "@/file.txt" << 2 << ""
                                                           << "@/b" << false << "@/b" << last;
    QTest::newRow("init 1 with the documents name") << "" << 1 << "::{450d8fba-ad25-11d0-98a8-0800361b1103}"
                                                    << "" << false << "docs" << initPath;
    QTest::newRow("init 1 with a path") << "" << 1 << "@/a"
                                        << "@/b" << false << "@/a" << initPath;
    // A configured path that does not exist goes straight to Documents. The last folder "@/b"
    // exists but is not tried, because init 1 does not consult it.
    QTest::newRow("init 1 with a missing path") << "" << 1 << "@/gone"
                                                << "@/b" << false << "docs" << docs;
    QTest::newRow("init 2 last folder") << "" << 2 << "@/a"
                                        << "@/b" << false << "@/b" << last;
    QTest::newRow("init 2 missing last folder") << "" << 2 << ""
                                                << "@/gone" << false << "docs" << docs;
    // This row and the next differ just in noNetwork. The folder exists in both, so it is the flag
    // together with the isNetwork callback that turns it down here.
    QTest::newRow("init 2 network last folder, no network") << "" << 2 << ""
                                                            << "@/net" << true << "docs" << docs;
    QTest::newRow("init 2 network last folder allowed") << "" << 2 << ""
                                                        << "@/net" << false << "@/net" << last;
    // The command line names a missing folder, so it is ignored. Init 0 then uses neither the
    // configured path nor the last folder, though both exist.
    QTest::newRow("init 0") << "@/nothing" << 0 << "@/a"
                            << "@/b" << false << "docs" << docs;
}

void TestFrameEngines::firstFolder() {
    QFETCH(QString, commandLine);
    QFETCH(int, init);
    QFETCH(QString, initPath);
    QFETCH(QString, last);
    QFETCH(bool, noNetwork);
    QFETCH(QString, expected);
    QFETCH(int, rule);
    QTemporaryDir dir;
    // Just these folders are created. "gone" and "nothing" from the rows must stay absent, as
    // those rows test missing paths.
    for (const char* d : {"a", "b", "net"})
        QDir(dir.path()).mkdir(QLatin1String(d));
    WriteFile(dir.filePath(QStringLiteral("file.txt")), "x");
    // Takes its argument by value, so the fetched column stays unchanged. A string without "@",
    // such as an empty one or the documents name, passes through as it is.
    auto at = [&](QString s) { return s.replace(u'@', dir.path()); };
    FirstFolderInput in;
    in.commandLine = at(commandLine);
    in.initFolder = init;
    in.initFolderPath = at(initPath);
    in.lastFolder = at(last);
    in.noNetworkLastFolder = noNetwork;
    // Stands in for a real network check: whatever lies at or below "net" counts as a network
    // folder. It captures the temporary directory by reference, so it may be called only while
    // that directory object lives.
    in.isNetwork = [&](const QString& p) {
        return fs::IsSameOrBelow(p, dir.filePath(QStringLiteral("net")));
    };
    const FirstFolderChoice c = ChooseFirstFolder(in);
    QCOMPARE(int(c.rule), rule);
    if (expected == QLatin1String("docs"))
        QCOMPARE(c.folder, ItemIdList::Virtual(ns::Root::Documents));
    else
        QCOMPARE(c.folder, ItemIdList::FromPath(at(expected)));
}

// The plans are computed from path strings alone; none of these folders is created. Paths are
// compared by component, so "/p/ab" is not below "/p/a", and the trailing slash in "/s/" still
// means the folder "/s". Refused items are reported separately, while items already in their
// destination simply drop out.
void TestFrameEngines::crossPanePlan() {
    using namespace crosspane;
    // Copying a folder into its own subfolder is refused; the other items still go.
    Plan p = PlanTransfer({"/p/a", "/p/f.txt", "/p/ab"}, "/p/a/sub");
    QCOMPARE(p.refused, QStringList{"/p/a"});
    QCOMPARE(p.transfers.size(), size_t(1));
    QCOMPARE(p.transfers[0].sources, (QStringList{"/p/f.txt", "/p/ab"}));
    // Into itself, and an item already in the destination.
    p = PlanTransfer({"/p/a", "/q/x"}, "/p/a");
    QCOMPARE(p.refused, QStringList{"/p/a"});
    QCOMPARE(p.transfers[0].sources, QStringList{"/q/x"});
    p = PlanTransfer({"/q/x"}, "/q");
    // "/q/x" already lies in "/q", which leaves nothing to do, and a transfer without sources is
    // not planned at all.
    QVERIFY(p.transfers.empty());
    // Mutual copy with a selection only in pane #2 runs that direction only.
    p = PlanMutual({}, "/one", {"/two/x", "/two/y"}, "/two");
    // The empty selection in pane #1 produces no transfer. What is selected in pane #2 goes to the
    // folder of pane #1, hence the destination "/one".
    QCOMPARE(p.transfers.size(), size_t(1));
    QCOMPARE(p.transfers[0].destFolder, QStringLiteral("/one"));
    // Both directions, pane #1 first.
    p = PlanMutual({"/one/a"}, "/one", {"/two/b"}, "/two");
    QCOMPARE(p.transfers.size(), size_t(2));
    QCOMPARE(p.transfers[0].destFolder, QStringLiteral("/two"));
    QCOMPARE(p.transfers[1].sources, QStringList{"/two/b"});
    // Both panes on one folder: nothing to copy or move.
    QVERIFY(PlanMutual({"/s/a"}, "/s", {"/s/a", "/s/b"}, "/s/").transfers.empty());
    // Mutual delete: each item once, and nothing below an item deleted anyway.
    QCOMPARE(PlanMutualDelete({"/s/a", "/s/b"}, {"/s/b", "/s/a/inner", "/t/c"}),
             (QStringList{"/s/a", "/s/b", "/t/c"}));
}

// The panes' requests go to the file-operation engine; without a window to ask, an existing name
// is never replaced and a folder never goes into itself.
void TestFrameEngines::sinkNeverReplaces() {
    CScriptedPrompt prompt;
    IPrompt::Install(&prompt);
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src")), dst = dir.filePath(QStringLiteral("dst"));
    QVERIFY(QDir().mkpath(src + QStringLiteral("/folder/deep")));
    QVERIFY(QDir().mkpath(dst));
    WriteFile(src + QStringLiteral("/a.txt"), "new");
    WriteFile(src + QStringLiteral("/folder/deep/f"), "deep");
    // The link's target is relative. The copy is later expected to hold the same text "a.txt",
    // which shows that the link itself was copied and not the file it points to.
    QVERIFY(fs::MakeSymlink(QStringLiteral("a.txt"), src + QStringLiteral("/link")) == 0);
    WriteFile(dst + QStringLiteral("/a.txt"), "old");

    IFileOperationSink& sink = IFileOperationSink::Current();
    std::optional<IFileOperationSink::Outcome> got;
    auto done = [&](const IFileOperationSink::Outcome& o) { got = o; };
    // Runs the event loop until the callback has stored an outcome, for at most 20 seconds. It
    // also works if the callback has already run. Taking the outcome with std::exchange empties
    // "got", so the next wait cannot mistake an old result for its own.
    auto wait = [&] {
        // An operation that never ends shows as done == -1.
        [[maybe_unused]] const bool ended = QTest::qWaitFor([&] { return got.has_value(); }, 20000);
        return std::exchange(got, std::nullopt).value_or(IFileOperationSink::Outcome{-1, 0, false, {}});
    };
    QVERIFY(sink.Copy({src + "/a.txt", src + "/folder", src + "/link"}, dst, done));
    IFileOperationSink::Outcome o = wait();
    // Three items were asked for and two count as done: the folder, as one item whatever it holds,
    // and the link. "a.txt" is skipped because the name is taken in the destination.
    QCOMPARE(o.done, 2);
    QCOMPARE(Read(dst + "/a.txt"), QByteArray("old"));
    QCOMPARE(Read(dst + "/folder/deep/f"), QByteArray("deep"));
    QCOMPARE(fs::ReadLink(dst + "/link").value_or(QString()), QStringLiteral("a.txt"));
    QVERIFY(o.changedFolders.contains(dst));

    // A move onto an existing name leaves both; into itself is refused.
    QVERIFY(sink.Move({src + "/a.txt"}, dst, done));
    o = wait();
    QCOMPARE(o.done, 0);
    QCOMPARE(Read(src + "/a.txt"), QByteArray("new"));
    QCOMPARE(Read(dst + "/a.txt"), QByteArray("old"));
    QVERIFY(sink.Move({src + "/folder"}, src + "/folder/deep", done));
    o = wait();
    QCOMPARE(o.done, 0);
    QVERIFY(fs::IsDir(src + "/folder/deep"));
    QVERIFY(sink.Copy({src + "/folder"}, src + "/folder", done));
    o = wait();
    QCOMPARE(o.done, 0);
    QVERIFY(!fs::Exists(src + "/folder/folder"));
    // This move looks like the refused one but goes into the other "folder/deep", the copy made in
    // dst by the first operation. That is a separate tree, so the move is allowed, and it depends
    // on that first copy having succeeded.
    QVERIFY(sink.Move({src + "/folder"}, dst + "/folder/deep", done));
    o = wait();
    QCOMPARE(o.done, 1);
    QVERIFY(fs::IsDir(dst + "/folder/deep/folder/deep"));
    // The installed prompt is a local object, so its pointer is taken out before the function
    // returns and the object is destroyed.
    IPrompt::Install(nullptr);
}

// "mode" is 0 for no selection, 1 for one item and 2 for several. infoPanel() gives each item 1536
// bytes, so one shows 1536 / 1024 = 1.50 KB and three show 4608 / 1024 = 4.50 KB.
void TestFrameEngines::infoPanel_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("arhs");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("nothing selected")
        << 0 << false << 0 << QStringList{"아이콘을 선택하면 자세한 설명을 볼 수 있습니다."};
    QTest::newRow("one file, words") << 1 << false << 1
                                     << QStringList{"a.txt", "텍스트 문서",
                                                    "수정한 날짜: 2024-01-02 오후 03:04", "크기: 1.50 KB",
                                                    "특성: (일반)"};
    QTest::newRow("one file, ARHS letters")
        << 1 << true << 1
        << QStringList{"a.txt", "텍스트 문서", "수정한 날짜: 2024-01-02 오후 03:04", "크기: 1.50 KB",
                       "속성: ____"};
    QTest::newRow("three items") << 3 << false << 2
                                 << QStringList{"3 개 항목을 선택하였습니다.", "전체 파일 크기: 4.50 KB"};
    // The largest selection that still gets a total: 100 x 1536 = 153600 bytes, or 150 KB. One
    // more item, as in the next row, and the size line is left out altogether.
    QTest::newRow("100 items summed")
        << 100 << false << 2 << QStringList{"100 개 항목을 선택하였습니다.", "전체 파일 크기: 150 KB"};
    QTest::newRow("101 items, no total") << 101 << false << 2 << QStringList{"101 개 항목을 선택하였습니다."};
}

void TestFrameEngines::infoPanel() {
    QFETCH(int, selected);
    QFETCH(bool, arhs);
    QFETCH(int, mode);
    QFETCH(QStringList, lines);
    infopanel::Input in;
    in.folderName = QStringLiteral("문서");
    in.arhsStyle = arhs;
    // The items are identical and their attributes are left at the default. That is why the
    // single-item rows expect the "(일반)" wording, or four underscores in the letter style.
    for (int i = 0; i < selected; ++i) {
        infopanel::Item it;
        it.name = QStringLiteral("a.txt");
        it.type = QStringLiteral("텍스트 문서");
        it.modified = QStringLiteral("2024-01-02 오후 03:04");
        it.size = 1536;
        it.fileSystem = true;
        in.selected.push_back(it);
    }
    const infopanel::Texts t = infopanel::Compose(in);
    QCOMPARE(int(t.mode), mode);
    QCOMPARE(t.title, QStringLiteral("문서"));
    QCOMPARE(t.lines, lines);
    QCOMPARE(infopanel::AttributeWords(ns::fattr::ReadOnly | ns::fattr::Hidden),
             QStringLiteral("읽기 전용, 숨김"));

    // A volume's root shows its space.
    infopanel::Input root;
    root.folderName = QStringLiteral("/");
    root.driveRoot = root.driveSpaceKnown = true;
    root.driveTotal = 2000;
    root.driveFree = 500;
    const QStringList rootLines = infopanel::Compose(root).lines;
    // QCOMPARE leaves the function when the count is wrong, so the indexing below stays in range.
    // The free space of 500 is under 1024 and is therefore written in bytes, not KB.
    QCOMPARE(rootLines.size(), 4);
    QVERIFY(rootLines[1].startsWith(QStringLiteral("용량: ")));
    QCOMPARE(rootLines[3], QStringLiteral("여유 공간: 500 바이트"));
}

void TestFrameEngines::systemFolders() {
    int disabled = 0;
    for (int i = 0; i < sysfolder::kCount; ++i) {
        // The command id and the index must convert back and forth without loss for every entry,
        // including those without a folder.
        QCOMPARE(sysfolder::IndexOfCommand(sysfolder::CommandId(i)), i);
        // An empty result marks an entry that has no folder here. These are counted so that the
        // test can require at least seven of them.
        if (!sysfolder::Folder(i))
            ++disabled;
    }
    QCOMPARE(sysfolder::CommandId(0), 34040);
    QCOMPARE(sysfolder::CommandId(8), 34104);
    QCOMPARE(*sysfolder::Folder(1), ItemIdList::Virtual(ns::Root::Documents));
    QCOMPARE(*sysfolder::Folder(12), ItemIdList::FromPath(QDir::tempPath()));
    QVERIFY(!sysfolder::Folder(4)); // 시스템 설정
    QVERIFY(disabled >= 7);
    // "폰트" is the user's own font folder, made when it is opened (a folder of the system would
    // be empty or not the user's to change).
    const QString fonts = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/fonts");
    // Must come before the recursive delete below: with the variable empty, the path would be
    // "/fonts" at the root of the file system. The delete removes whatever "fonts" folder the
    // variable leads to, so the test needs a data directory of its own.
    QVERIFY(!qEnvironmentVariable("XDG_DATA_HOME").isEmpty());
    QCOMPARE(sysfolder::UserFontsPath(), fonts);
    QDir(fonts).removeRecursively();
    // Asking for the folder works while it does not exist and yields just its location. Prepare()
    // is the step that creates it, and calling it again on an existing folder also succeeds.
    QCOMPARE(*sysfolder::Folder(10), ItemIdList::FromPath(fonts));
    QVERIFY(sysfolder::Prepare(10));
    QVERIFY(QFileInfo(fonts).isDir());
    QVERIFY(sysfolder::Prepare(10)); // already there
    QVERIFY(sysfolder::Prepare(1));
}

// No widgets are used, so a core application is enough and no display is needed. It still provides
// the event loop that the waiting in sinkNeverReplaces() runs on.
QTEST_GUILESS_MAIN(TestFrameEngines)
#include "tst_frame_engines.moc"
