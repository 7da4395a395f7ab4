// The picture viewer offscreen: its loader decodes only the newest request, the size it shows a
// picture at, following a list's selection (one item shown, several ignored, a non-picture hiding
// it with "자동 숨김"), docking and its refusals, the commands that do nothing while docked, the
// saved rectangle, and the wallpaper commands of each desktop.
#include "filelist/CExplorerCtrl.h"
#include "pictures/ui/CPicViewer.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Profile.h"
#include "settings/COption.h"
#include "util/TestReset.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <mutex>

namespace {
// The format index is looked up by its short name, since saving takes an index and the order of
// the formats is not assumed. The result is true only when Save returns 0.
bool SavePicture(const QString& path, int w, int h, QRgb c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    int png = -1;
    for (int i = 0; i < CImageLib::FormatCount(); ++i)
        if (CImageLib::FormatShortName(i) == QLatin1String("png"))
            png = i;
    return CImageLib::Save(path, ImageBitmap::FromImage(img), CImageLib::DefaultSaveParams(png)) == 0;
}
} // namespace

// The pictures are made once in initTestCase(), while init() resets options, saved settings and
// the scripted answers before each test. The viewer sees its surroundings only through the Host
// from HostFor(), whose callbacks read this object's fields when called.
class TestPicViewer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void newestRequestWins();
    void displayBox();
    void windowText();
    void followsTheSelection();
    void dockingAndItsRefusals();
    void wallpaperCommands();

private:
    CPicViewer::Host HostFor(CExplorerCtrl* list, QWidget* main, QWidget* pane);
    QTemporaryDir m_tmp;
    QString m_dir;
    CScriptedPrompt m_prompt;
    // Read through a callback of the Host, so a test can change it after the viewer has been
    // built.
    bool m_single = true;
    // With 1 docking is allowed; with 0 it is refused with a message.
    int m_contents = 1;
};

// The sizes matter later: a.png is 4:3 and b.png is 3:4, and notes.txt is the one item that is not
// a picture.
void TestPicViewer::initTestCase() {
    QVERIFY(CImageLib::Init("tst_picviewer"));
    IPrompt::Install(&m_prompt);
    m_dir = m_tmp.path() + "/pics";
    QCOMPARE(fs::MakeDir(m_dir), 0);
    QVERIFY(SavePicture(m_dir + "/a.png", 400, 300, qRgb(255, 0, 0)));
    QVERIFY(SavePicture(m_dir + "/b.png", 300, 400, qRgb(0, 0, 255)));
    QCOMPARE(fs::CreateFileExclusive(m_dir + "/notes.txt", "text"), 0);
}

// followsTheSelection() leaves a saved rectangle and options behind, so the section is removed
// before each test; the default position could not be checked otherwise.
void TestPicViewer::init() {
    testutil::ResetOptions();
    Profile::Instance().Remove(QStringLiteral("Settings\\PicViewer"));
    m_prompt.asked.clear();
    m_single = true;
    m_contents = 1;
}

// The pointers are captured by value, so the list and both widgets must outlive the viewer built
// on this Host.
CPicViewer::Host TestPicViewer::HostFor(CExplorerCtrl* list, QWidget* main, QWidget* pane) {
    CPicViewer::Host h;
    h.mainWindow = main;
    h.activeList = [list] { return list; };
    h.activePane = [pane] { return pane; };
    h.singlePane = [this] { return m_single; };
    h.contents = [this] { return m_contents; };
    return h;
}

// The first decode is held inside the decoder while three more requests arrive. Once it is
// released, only the last of the three may be decoded.
void TestPicViewer::newestRequestWins() {
    CPicLoader loader;
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, release = false;
    QStringList decoded;
    loader.SetDecoder([&](const QString& path, QSize box, bool, QImage& out, QSize& full) {
        std::unique_lock lock(m);
        decoded << path;
        entered = true;
        cv.notify_all();
        // Waiting gives up the mutex, which lets the test thread set release. The flag stays true,
        // so the second decode passes straight through.
        cv.wait(lock, [&] { return release; });
        out = QImage(box, QImage::Format_RGB32);
        full = box;
        return int(CImageLib::Ok);
    });
    QSignalSpy spy(&loader, &CPicLoader::loaded);
    loader.Show("/first", QSize(10, 10), false);
    {
        std::unique_lock lock(m);
        // The first request must be inside the decoder before the others are made; otherwise they
        // could replace it while it still waited, and "/first" would be missing from the list.
        QVERIFY(cv.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
    }
    loader.Show("/second", QSize(10, 10), false);
    loader.Show("/third", QSize(10, 10), false);
    const int last = loader.Show("/fourth", QSize(10, 10), false);
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    // Two results come for four requests: the decode already running is finished and reported,
    // then the newest. The macro runs the event loop while it waits.
    QTRY_COMPARE(spy.size(), 2);
    QCOMPARE(decoded, (QStringList{"/first", "/fourth"}));
    // Show() returns the request's number, and the signal carries the same number as its first
    // argument, so a result can be matched to its request.
    QCOMPARE(spy.at(1).at(0).toInt(), last);
    QCOMPARE(loader.DecodeCount(), 2);
}

// The first or the fourth flag gives the 65535 square. The second keeps the previous 120 x 90 box,
// unless the third is set or there is no previous size; what remains is the client area.
void TestPicViewer::displayBox() {
    const QSize client(300, 200), previous(120, 90);
    const QSize real(65535, 65535);
    QCOMPARE(ChooseDisplayBox(true, false, false, false, previous, client), real);
    QCOMPARE(ChooseDisplayBox(false, false, false, true, previous, client), real);
    QCOMPARE(ChooseDisplayBox(false, true, false, false, previous, client), previous);
    QCOMPARE(ChooseDisplayBox(false, true, true, false, previous, client), client); // docked: the window
    QCOMPARE(ChooseDisplayBox(false, true, false, false, QSize(), client), client); // nothing shown yet
    QCOMPARE(ChooseDisplayBox(false, false, false, false, previous, client), client);
}

void TestPicViewer::windowText() {
    // The text holds left, top, right and bottom, not a width and height: 10 + 200 = 210 and 20 +
    // 190 = 210.
    QCOMPARE(CPicViewer::ParseWindow("10,20,210,210"), QRect(10, 20, 200, 190));
    QCOMPARE(CPicViewer::FormatWindow(QRect(10, 20, 200, 190)), QString("10,20,210,210"));
    QVERIFY(!CPicViewer::ParseWindow("").isValid());
    QVERIFY(!CPicViewer::ParseWindow("1,2,3").isValid());
    QVERIFY(!CPicViewer::ParseWindow("0,0,10,10").isValid()); // smaller than the minimum
    // A damaged profile: differences beyond the int range are not computed.
    QVERIFY(!CPicViewer::ParseWindow("-2147483647,-2147483647,2147483647,2147483647").isValid());
    // Right lies far to the left of left: the difference is -4294967294, which would wrap to a
    // width of 2 in 32 bits.
    QVERIFY(!CPicViewer::ParseWindow("2147483647,0,-2147483647,100").isValid());
    // The corner is the main window's plus 20 each way, and the size stays 200 x 190 however large
    // that window is.
    QCOMPARE(CPicViewer::DefaultRect(QRect(100, 50, 800, 600)), QRect(120, 70, 200, 190));
    QCOMPARE(CPicViewer::MinimumFor(false, QSize(1, 1000), QSize(1280, 800)), QSize(70, 70));
    // A picture of 1 x 1000 with the size locked: never taller than the screen.
    QCOMPARE(CPicViewer::MinimumFor(true, QSize(1, 1000), QSize(1280, 800)), QSize(70, 800));
    // The shorter side is held at 70 and the longer follows the picture: 70 * 200 / 100 = 140. By
    // the same rule 1 x 1000 would need a height of 70000, which is why the screen's 800 limits it
    // above.
    QCOMPARE(CPicViewer::MinimumFor(true, QSize(200, 100), QSize(1280, 800)), QSize(140, 70));
}

// One viewer is taken through a picture, a selection of two, a text file and another picture, so
// each step relies on the state the previous one left.
void TestPicViewer::followsTheSelection() {
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    QWidget main, pane;
    main.setGeometry(100, 100, 800, 600);
    // No saved rectangle: 200 x 190 at the main window's corner plus 20.
    auto* viewer = new CPicViewer(HostFor(&list, &main, &pane));
    QCOMPARE(viewer->geometry(), QRect(120, 120, 200, 190));
    viewer->WatchList(&list);
    QSignalSpy shown(viewer, &CPicViewer::pictureShown);
    const int a = list.FindRowByPath(m_dir + "/a.png"), b = list.FindRowByPath(m_dir + "/b.png");
    const int txt = list.FindRowByPath(m_dir + "/notes.txt");
    list.SelectRow(a);
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).at(0).toString(), m_dir + "/a.png");
    QVERIFY(shown.at(0).at(1).toBool());
    QCOMPARE(viewer->Title(), "그림 보기 - " + m_dir + "/a.png");
    // Fitted with its aspect kept: 400 x 300 in the client area.
    QVERIFY(viewer->DisplayedSize().width() <= 200 && viewer->DisplayedSize().height() <= 190);
    // Multiplying crosswise compares the 4:3 ratio without rounding; 200 x 150, for example, gives
    // 600 on both sides.
    QCOMPARE(viewer->DisplayedSize().width() * 3, viewer->DisplayedSize().height() * 4);
    QCOMPARE(viewer->ImageSize(), QSize(400, 300));
    // Several selected: no request.
    const int decodes = viewer->Loader()->DecodeCount();
    // Select without a clear adds row b to row a, so two rows are selected.
    list.SelectionModel()->select(list.Model()->index(b, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A request that is not made gives no signal to wait for, so a wrong one gets 50 ms to show up
    // in the decode count.
    QTest::qWait(50);
    QCOMPARE(viewer->Loader()->DecodeCount(), decodes);
    QCOMPARE(viewer->CurrentPath(), m_dir + "/a.png");
    // A non-picture with "자동 숨김": hidden, then shown again by a picture.
    viewer->show();
    // The show() before this is needed: a widget that was never shown already counts as hidden,
    // and the check below would prove nothing.
    viewer->ToggleAutoHide();
    list.SelectRow(txt);
    QTRY_VERIFY(viewer->isHidden());
    // The old picture is dropped as well, not merely covered by hiding the window.
    QVERIFY(!viewer->Loaded());
    list.SelectRow(b);
    QTRY_VERIFY(viewer->isVisible());
    QCOMPARE(viewer->CurrentPath(), m_dir + "/b.png");
    viewer->ToggleShowFileName();
    QCOMPARE(viewer->Title(), QString("그림 보기 - b.png"));
    // Options and the rectangle are saved when it closes.
    viewer->setGeometry(130, 140, 200, 190);
    // The viewer is on the heap so that its destructor, which does the saving, runs before the
    // checks.
    delete viewer;
    QCOMPARE(Profile::Instance().GetInt("Settings\\PicViewer", "Auto Hide", 0), 1);
    QCOMPARE(Profile::Instance().GetInt("Settings\\PicViewer", "Show File Name", 0), 1);
    // Saved as edges again: 130 + 200 = 330 and 140 + 190 = 330.
    QCOMPARE(Profile::Instance().GetString("Settings\\PicViewer", "Window"), QString("130,140,330,330"));
}

// Both refusals are tried first, each with its message, then docking, the commands it blocks, and
// the way back to a floating window.
void TestPicViewer::dockingAndItsRefusals() {
    CExplorerCtrl list;
    QVERIFY(list.Navigate(ns::ItemIdList::FromPath(m_dir)));
    QWidget main, pane;
    main.setGeometry(0, 0, 800, 600);
    pane.resize(600, 500);
    CPicViewer viewer(HostFor(&list, &main, &pane));
    m_single = false;
    QVERIFY(!viewer.ToggleDock());
    QCOMPARE(m_prompt.asked.last(), QString("단일 분할창에서만 도킹이 가능합니다."));
    m_single = true;
    m_contents = 0;
    QVERIFY(!viewer.ToggleDock());
    QVERIFY(m_prompt.asked.last().startsWith(
        "컨텐츠 모드가 표준으로 설정되어 있을 경우에만 도킹을 지원합니다.\t\t\t\n"));
    QVERIFY(!viewer.IsDocked());
    m_contents = 1;
    // Kept to compare with after undocking; docking gives the viewer another parent and another
    // geometry.
    const QRect floating = viewer.geometry();
    list.SelectRow(list.FindRowByPath(m_dir + "/a.png"));
    QVERIFY(viewer.ToggleDock());
    QVERIFY(viewer.IsDocked());
    QCOMPARE(viewer.parentWidget(), &pane);
    // As a child of the pane the viewer now has its position in the pane's coordinates, not the
    // screen's.
    QCOMPARE(viewer.geometry(), QRect(5, 250, 190, 170));
    // The zoom and lock commands do nothing while docked.
    viewer.ZoomIn();
    viewer.LockSize();
    viewer.LockRealSize();
    QCOMPARE(viewer.geometry(), QRect(5, 250, 190, 170));
    QVERIFY(!viewer.Lock());
    QVERIFY(!viewer.LockRealSizeOn());
    QVERIFY(!viewer.CanZoom());
    // Several rows selected while docked: it hides.
    QTRY_VERIFY(viewer.Loaded());
    // All three items become selected. A floating viewer ignores that and keeps its picture, but a
    // docked one hides. The load is awaited first so that there is a picture to hide.
    list.Commands()->SelectAll();
    QTRY_VERIFY(viewer.isHidden());
    // Undocked: back where it floated.
    QVERIFY(viewer.ToggleDock());
    QVERIFY(!viewer.IsDocked());
    QCOMPARE(viewer.geometry(), floating);
    // The same command that did nothing while docked enlarges the window now.
    viewer.ZoomIn();
    QVERIFY(viewer.width() > floating.width());
}

// The commands are only built and compared, not run. The blanks, quote and backslash in the name
// exercise the different quoting each desktop needs.
void TestPicViewer::wallpaperCommands() {
    using wallpaper::Command;
    const QString pic = "/home/u/it's a \\ test.png";
    const auto gnome = wallpaper::CommandsFor("ubuntu:GNOME", pic, wallpaper::Tiled, {});
    QCOMPARE(gnome.size(), size_t(3));
    QCOMPARE(gnome[0].program, QString("gsettings"));
    // Two layers of quoting: the URI turns blanks into %20 and the backslash into %5C, then the
    // whole becomes a single-quoted string in which the quote is escaped by a backslash.
    QCOMPARE(gnome[0].arguments, (QStringList{"set", "org.gnome.desktop.background", "picture-uri",
                                              "'file:///home/u/it\\'s%20a%20%5C%20test.png'"}));
    QCOMPARE(gnome[1].arguments[2], QString("picture-uri-dark"));
    QCOMPARE(gnome[2].arguments,
             (QStringList{"set", "org.gnome.desktop.background", "picture-options", "wallpaper"}));
    QCOMPARE(wallpaper::CommandsFor("MATE", pic, wallpaper::Stretched, {})[1].arguments.last(),
             QString("stretched"));
    // MATE takes a plain path instead of a URI, so blanks stay as they are and the backslash is
    // doubled by the string quoting.
    QCOMPARE(wallpaper::CommandsFor("MATE", pic, wallpaper::Centred, {})[0].arguments.last(),
             QString("'/home/u/it\\'s a \\\\ test.png'"));
    const auto xfce = wallpaper::CommandsFor("XFCE", pic, wallpaper::Tiled, {},
                                             {"/backdrop/screen0/monitor0/workspace0/last-image"});
    QCOMPARE(xfce.size(), size_t(2));
    QCOMPARE(xfce[0].arguments.last(), pic); // an argument, not a shell word
    // The style property is the given picture property with last-image replaced by image-style;
    // tiled is 2 here.
    QCOMPARE(xfce[1].arguments,
             (QStringList{"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitor0/workspace0/image-style",
                          "-s", "2"}));
    // Without a known desktop the choice falls to a tool reported as present, and the path is
    // passed unquoted as its own argument.
    QCOMPARE(wallpaper::CommandsFor("", pic, wallpaper::Centred, {.feh = true}),
             (std::vector<Command>{{"feh", {"--bg-center", pic}}}));
    QVERIFY(wallpaper::CommandsFor("", pic, wallpaper::Centred, {}).empty());
    QCOMPARE(wallpaper::CommandsFor("", pic, wallpaper::Stretched, {.nitrogen = true}),
             (std::vector<Command>{{"nitrogen", {"--set-scaled", "--save", pic}}}));
    // KDE: the Plasma shell's script, the picture's URI a quoted string of it.
    const auto kde = wallpaper::CommandsFor("KDE", "/p/a\",b.png", wallpaper::Tiled, {.dbusSend = true});
    QCOMPARE(kde.size(), size_t(1));
    QCOMPARE(kde[0].program, QString("dbus-send"));
    QCOMPARE(kde[0].arguments.mid(0, 5),
             (QStringList{"--session", "--type=method_call", "--dest=org.kde.plasmashell", "/PlasmaShell",
                          "org.kde.PlasmaShell.evaluateScript"}));
    QVERIFY(kde[0].arguments[5].startsWith("string:var all = desktops();"));
    QVERIFY(kde[0].arguments[5].contains("d.writeConfig(\"Image\", \"file:///p/a%22,b.png\");"));
    QVERIFY(kde[0].arguments[5].contains("d.writeConfig(\"FillMode\", 3);"));
    QCOMPARE(wallpaper::JsString("a\"b\\c\n\u2028"), QString("\"a\\\"b\\\\c\\u000a\\u2028\""));
    QVERIFY(wallpaper::CommandsFor("KDE", pic, wallpaper::Tiled, {}).empty()); // no way to reach it
    // An empty text means the wallpaper can be set. GNOME needs no extra tool for that, while KDE
    // depends on dbus-send.
    QVERIFY(wallpaper::Unavailable("", {}).startsWith("바탕 화면의 배경을 설정할 수 없습니다."));
    QVERIFY(wallpaper::Unavailable("GNOME", {}).isEmpty());
    QVERIFY(wallpaper::Unavailable("KDE", {.dbusSend = true}).isEmpty());
}

QTEST_MAIN(TestPicViewer)
#include "tst_picviewer.moc"
