// The option record and its files: "config.qvc" byte for byte, value clamps, the legacy key,
// start-up with missing or unreadable files, links and filters, and the folder verb.
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/IPrompt.h"
#include "settings/CIniFile.h"
#include "settings/COption.h"
#include "settings/CSetting.h"
#include "util/ChildProcess.h"
#include "util/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

using testutil::ReadAll;

// The result begins with the marker, so callers that compare a piece from the middle of a file cut
// it off with mid(2).
QByteArray U16(const QString& text) {
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

// Gives the names in file order, which is what the tests on section order compare. Load's result
// is not passed on: a file without usable sections simply gives an empty list.
QStringList SectionNames(const QString& path) {
    CIniFile ini(path);
    ini.Load();
    QStringList names;
    for (int i = 0; i < ini.GetSectionCount(); ++i)
        names << ini.GetSectionName(i);
    return names;
}

// The value of one field of the record, found by its section and key, in the file's text form.
QString FieldText(const CSetting& s, const QString& section, const QString& key) {
// The included list is expanded into a chain of if-and-return statements, one for each option
// entry. The section is a bare word in the list and is turned into a string by #sec; the key is
// already a string literal. A new kind of entry in the list needs a macro here as well.
#define OPT_MATCH(sec, k) if (section == QLatin1String(#sec) && key == QLatin1String(k))
#define OPT_BOOL(sec, k, field, def) OPT_MATCH(sec, k) return QString::number(s.field);
#define OPT_INT(sec, k, field, def, lo, hi) OPT_MATCH(sec, k) return QString::number(s.field);
// QString::number gives the short form, so expected ratios are written "0.25" and not "0.250000"
// as in the file.
#define OPT_RATIO(sec, k, field, def) OPT_MATCH(sec, k) return QString::number(s.field);
#define OPT_COLOR(sec, k, field, def) OPT_MATCH(sec, k) return CIniFile::FormatColor(s.field);
#define OPT_TEXT(sec, k, field, def, maxLen) OPT_MATCH(sec, k) return s.field;
#include "settings/OptionKeys.def"
#undef OPT_BOOL
#undef OPT_INT
#undef OPT_RATIO
#undef OPT_COLOR
#undef OPT_TEXT
#undef OPT_MATCH
    // Reached when no entry matches. No test row expects this text, so a misspelt section or key
    // in a row fails instead of passing by accident.
    return QStringLiteral("<no such key>");
}

// Has no byte-order mark; U16 adds it. The empty line belongs to the comment block, so what
// follows these characters is the first section.
const QString Header = QStringLiteral(";Orvane Configuration File\r\n\r\n");
const QString FixedIconPath = QStringLiteral("/usr/share/orvane/custom_image_list.bmp");

} // namespace

// Qt Test calls init before every test function and every data row, so nothing on disk is carried
// over between them. The environment variables and the state behind AppPaths belong to the whole
// process, which is why init sets them afresh.
class TestOption : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // A file directly in the case's folder, for tests that hand a path to CSetting or CIniFile.
    // Settings gives the place where the program itself looks, which is what COption uses.
    QString Path(const QString& name) const { return m_dir->filePath(name); }
    QString Settings(const QString& name) const { return AppPaths::SettingsFile(name); }

private slots:
    void initTestCase();
    void init();
    void defaultsGolden();
    void layoutKeepsOptionSections();
    void clamps_data();
    void clamps();
    void customIconPath();
    void legacyFolderViewStyle_data();
    void legacyFolderViewStyle();
    void resetToDefaults();
    void firstRun();
    void unreadableFileKeptAsBackup_data();
    void unreadableFileKeptAsBackup();
    void settingsThatAreNotFilesAreLeftAlone();
    void fullDiskKeepsEverySettingsFile();
    void linksAndFiltersRoundTrip();
    void shellVerb();
    void applyGroups();
};

// Runs once, before the first init. The clamps row for "Back Color #2" relies on the first colour,
// and the golden file on both staying the same.
void TestOption::initTestCase() {
    // Fixed stand-ins for the desktop's window colours, so that written defaults are stable.
    CSetting::SetSystemColors(QColor(240, 240, 240), QColor(16, 16, 16));
}

// Every case gets its own settings folder and data home.
void TestOption::init() {
    // The new folder is made before the old object is destroyed, and destroying that one removes
    // the previous case's files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("ORVANE_HOME", QFile::encodeName(Path("home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
    // Comes after both variables are set, so that paths asked for from here on belong to this
    // case's folder.
    AppPaths::Reset();
}

void TestOption::defaultsGolden() {
    CSetting s;
    QCOMPARE(s.customIconPath, AppPaths::DataDir() + "/custom_image_list.bmp");
    s.customIconPath = FixedIconPath; // the real default depends on where the program lives
    const QString path = Path("config.qvc");
    // False writes the six option sections; true writes the window layout, which is the "Main"
    // section.
    QVERIFY(s.Write(path, false));

    const QByteArray bytes = ReadAll(path);
    QVERIFY(bytes.startsWith(U16(Header)));
    QCOMPARE(SectionNames(path),
             (QStringList{"General", "Contents", "Explorer", "Thumbnail", "Style", "Advanced"}));
    const QByteArray golden = ReadAll(QStringLiteral(ORVANE_TEST_DATA "/settings/config-defaults.qvc"));
    if (bytes != golden) { // leave the written bytes where a maintainer can compare them
        const QString actual = QDir::tempPath() + "/config-defaults.qvc.actual";
        testutil::Write(actual, bytes);
        qWarning("written file differs from the fixture; see %s", qPrintable(actual));
    }
    QCOMPARE(bytes, golden);

    // Reading back checks the other direction: each field must survive its text form, or the
    // records would differ.
    CSetting back;
    QVERIFY(back.Read(path));
    QCOMPARE(back.customIconPath, FixedIconPath);
    QVERIFY(back == s);
}

// Saving the layout appends "Main" and leaves the option sections' bytes alone; saving the options
// afterwards moves them behind "Main", again unchanged.
void TestOption::layoutKeepsOptionSections() {
    // One changed field of several kinds: a number, a colour, a ratio, a path with non-ASCII
    // letters and a layout switch.
    CSetting s;
    s.dragDistance = 20;
    s.linkColor = QColor(1, 2, 3);
    s.splitViewHorzRatio = 0.25f;
    s.lastFolder1 = QStringLiteral("/home/사용자/문서");
    s.folderBar1 = 0;
    const QString path = Path("config.qvc");
    QVERIFY(s.Write(path, false));
    // The header takes 62 bytes, two for the marker and two for each of its 30 characters. The
    // rest is the option half, kept as raw bytes for the comparisons below.
    const QByteArray options = ReadAll(path).mid(U16(Header).size());

    QVERIFY(s.Write(path, true));
    const QByteArray afterLayout = ReadAll(path);
    QVERIFY(afterLayout.startsWith(U16(Header) + options));
    const QByteArray main = afterLayout.mid(U16(Header).size() + options.size());
    // mid(2) removes the marker that U16 puts in front, because this text stands in the middle of
    // the file.
    QVERIFY(main.startsWith(U16("[Main]\r\nversion=1.70\r\nFolderBar #1=0\r\nFolderBar #2=1\r\n").mid(2)));
    QVERIFY(main.contains(U16("SplitView Horz Ratio=0.250000\r\n").mid(2)));
    QVERIFY(main.endsWith(U16("No Network Last Folder #2=0\r\n\r\n").mid(2)));

    QVERIFY(s.Write(path, false));
    // The same two blocks in the opposite order. Options and layout can thus be saved separately,
    // in either order, without one losing the other.
    QCOMPARE(ReadAll(path), U16(Header) + main + options);

    CSetting back;
    QVERIFY(back.Read(path));
    QVERIFY(back == s);
}

void TestOption::clamps_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");
    // A number out of range is replaced by the default, not by the nearest bound: 150 gives 8, not
    // 100.
    QTest::newRow("distance above range") << "Advanced"
                                          << "Drag Distance"
                                          << "150"
                                          << "8";
    QTest::newRow("distance below range") << "Advanced"
                                          << "Drag Distance"
                                          << "7"
                                          << "8";
    QTest::newRow("distance at the bound") << "Advanced"
                                           << "Drag Distance"
                                           << "100"
                                           << "100";
    QTest::newRow("expand time below range") << "Advanced"
                                             << "Drag Expand Folder"
                                             << "300"
                                             << "1000";
    // The text first saturates to INT_MAX when it is read as a number, which is then out of range
    // and gives the default 200.
    QTest::newRow("scroll time saturated") << "Advanced"
                                           << "Drag Scroll Time"
                                           << "99999999999"
                                           << "200";
    QTest::newRow("thumbnail width 0") << "Thumbnail"
                                       << "Width"
                                       << "0"
                                       << "100";
    QTest::newRow("size unit 9") << "Explorer"
                                 << "Size Unit"
                                 << "9"
                                 << "0";
    // The highest value accepted is 2, as the next row shows, and the default is -1.
    QTest::newRow("split view 3") << "Main"
                                  << "SplitView"
                                  << "3"
                                  << "-1";
    QTest::newRow("split view 2 kept") << "Main"
                                       << "SplitView"
                                       << "2"
                                       << "2";
    // "nan" is read as 0.0 by the store, and 0 is no valid ratio, so the default 0.5 comes out.
    QTest::newRow("ratio nan") << "Main"
                               << "SplitView Horz Ratio"
                               << "nan"
                               << "0.5";
    QTest::newRow("ratio 1.5") << "Main"
                               << "SplitView Horz Ratio"
                               << "1.5"
                               << "0.5";
    // Both ends are excluded: 0 and 1 each give 0.5, while 0.25 is kept.
    QTest::newRow("ratio 0") << "Main"
                             << "SplitView Vert Ratio"
                             << "0"
                             << "0.5";
    QTest::newRow("ratio 1") << "Main"
                             << "SplitView Vert Ratio"
                             << "1.000000"
                             << "0.5";
    QTest::newRow("ratio kept") << "Main"
                                << "SplitView Vert Ratio"
                                << "0.25"
                                << "0.25";
    // A stored 7 does not count as true. Anything but 0 and 1 gives the field's own default, which
    // is 0 here and 1 in the next row.
    QTest::newRow("bool 7, default 0") << "General"
                                       << "Hidden"
                                       << "7"
                                       << "0";
    QTest::newRow("bool -1, default 1") << "Advanced"
                                        << "Recent File"
                                        << "-1"
                                        << "1";
    // "yes" has no digits and reads as 0, which is a valid value, so the default 1 does not apply.
    QTest::newRow("bool garbage reads 0") << "Advanced"
                                          << "Recent File"
                                          << "yes"
                                          << "0";
    QTest::newRow("unbounded int") << "Advanced"
                                   << "Folder"
                                   << "-12345"
                                   << "-12345";
    QTest::newRow("separator cut to 30") << "Advanced"
                                         << "Div Clipboard Text" << QString(40, u'-') << QString(30, u'-');
    // A null string means that the key is not written at all. The default is four characters, a
    // backslash and "r" and a backslash and "n", not a line break.
    QTest::newRow("separator default") << "Advanced"
                                       << "Div Clipboard Text" << QString() << "\\r\\n";
    QTest::newRow("colour with two parts") << "Contents"
                                           << "Link Color"
                                           << "1,2"
                                           << "1,2,0";
    QTest::newRow("system colour default") << "Explorer"
                                           << "Back Color #2" << QString() << "240,240,240";
}

void TestOption::clamps() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, read);
    // The store starts empty and is not loaded, so the file holds just the neighbour and the key
    // under test.
    const QString path = Path("config.qvc");
    CIniFile ini(path);
    ini.SetString("General", "Mouse", "0"); // a neighbour that must still be read
    if (!stored.isNull())
        QCOMPARE(ini.SetString(section, key, stored), 1);
    QVERIFY(ini.Save());

    CSetting s;
    s.dragDistance = 55; // Read replaces every field, not only those present
    QVERIFY(s.Read(path));
    QCOMPARE(FieldText(s, section, key), read);
    QCOMPARE(s.mouse, 0);
    // Fifty-five was set before Read, so finding 8 shows that a key absent from the file resets
    // its field. The rows for the distance itself are checked above.
    if (key != "Drag Distance")
        QCOMPARE(s.dragDistance, 8);
}

// A missing key and an empty one are different cases: the first gives the default path, the second
// stays empty.
void TestOption::customIconPath() {
    const QString path = Path("config.qvc");
    CIniFile missing(path);
    missing.SetString("Explorer", "Custom Icon", "1");
    QVERIFY(missing.Save());
    CSetting s;
    // A value left from before, which Read has to replace although the file does not mention the
    // path.
    s.customIconPath = "stale";
    QVERIFY(s.Read(path));
    QCOMPARE(s.customIconPath, AppPaths::DataDir() + "/custom_image_list.bmp");

    CIniFile empty(path);
    empty.SetString("Explorer", "Custom Icon Path", "");
    QVERIFY(empty.Save());
    QVERIFY(s.Read(path));
    QCOMPARE(s.customIconPath, QString(""));

    // Nothing readable at all: every field has its default.
    QVERIFY(!s.Read(Path("absent.qvc")));
    QVERIFY(s == CSetting());
}

// The old key, if usable, has priority over the new one. A stored -1 counts as absent, so the new
// key decides. Another value out of range, such as 5, still hides the new key and gives the
// default 1, not the stored 0.
void TestOption::legacyFolderViewStyle_data() {
    QTest::addColumn<QString>("legacy"); // null: absent
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("read");
    QTest::newRow("old key only") << "0" << QString() << 0;
    QTest::newRow("old key wins") << "1"
                                  << "0" << 1;
    QTest::newRow("old key -1 is absent") << "-1"
                                          << "0" << 0;
    QTest::newRow("old key out of range") << "5"
                                          << "0" << 1;
    QTest::newRow("new key only") << QString() << "0" << 0;
}

void TestOption::legacyFolderViewStyle() {
    QFETCH(QString, legacy);
    QFETCH(QString, current);
    QFETCH(int, read);
    const QString path = Path("config.qvc");
    CIniFile old(path);
    old.SetString("General", "Mouse", "0");
    if (!legacy.isNull())
        old.SetString("General", "Folder View Style", legacy);
    // A section that the record does not know. Writing the options drops it, while "Main" is kept
    // because it belongs to the layout half.
    old.SetString("Internet", "Home Page", "about:blank");
    if (!current.isNull())
        old.SetString("Explorer", "Each Folder View Setup", current);
    old.SetString("Main", "FolderBar #1", "0");
    QVERIFY(old.Save());

    CSetting s;
    QVERIFY(s.Read(path));
    QCOMPARE(s.eachFolderViewSetup, read);
    QCOMPARE(s.folderBar1, 0);

    QVERIFY(s.Write(path, false));
    CIniFile written(path);
    QVERIFY(written.Load());
    QCOMPARE(written.FindKey(written.FindSection("General"), "Folder View Style"), -1);
    // The default -9 is no possible setting, so a missing key cannot be taken for the expected
    // value.
    QCOMPARE(written.GetInt("Explorer", "Each Folder View Setup", -9), read);
    QCOMPARE(written.FindSection("Internet"), -1);
    QCOMPARE(written.GetString("Main", "FolderBar #1"), QString("0")); // the layout half survives
    // The old file had no comment; writing adds the header line, and Comments returns it without
    // its ";".
    QCOMPARE(written.Comments(), QStringList{"Orvane Configuration File"});
}

void TestOption::resetToDefaults() {
    COption opt;
    opt.LoadAll();
    opt.Setting().dragDistance = 50;
    opt.Setting().folderBar1 = 0;
    opt.Setting().customIconPath = "elsewhere.bmp";
    opt.Setting().divClipboardText = ";";
    // With the filters emptied and saved, the eleven keys found at the end can only come from the
    // reset.
    opt.Filters().clear();
    QVERIFY(opt.SaveAll());

    opt.ResetToDefaults();
    QVERIFY(opt.Reloaded());
    QVERIFY(opt.Setting() == CSetting());
    CSetting back;
    // Differs from both the default and the saved 50, so equality below shows that the field was
    // really read from the file.
    back.dragDistance = 77;
    QVERIFY(back.Read(opt.ConfigPath()));
    // folderBar1 was saved as 0 before. Equality of the whole record shows that the reset also
    // reaches the layout on disk, not only the option sections.
    QVERIFY(back == CSetting());

    CIniFile filters(opt.FiltersPath());
    QVERIFY(filters.Load());
    QCOMPARE(filters.GetKeyCount("Filter"), 11);
    QCOMPARE(filters.GetString("Filter", "폴더"), QString("*|255,0,0|6"));
    QCOMPARE(filters.GetString("Filter", "임시 파일"), QString("bak;tmp;~dfm;~pas;~dsk|102,102,102|16"));
}

void TestOption::firstRun() {
    COption opt;
    QVERIFY(!QFile::exists(opt.ConfigPath()));
    opt.LoadAll();
    QVERIFY(opt.Reloaded());
    // "Main" is not there yet: the first start writes the options alone.
    QCOMPARE(SectionNames(opt.ConfigPath()),
             (QStringList{"General", "Contents", "Explorer", "Thumbnail", "Style", "Advanced"}));
    QVERIFY(ReadAll(opt.ConfigPath()).startsWith(U16(Header)));
    // The built-in link items are written at once.
    QVERIFY(ReadAll(opt.LinksPath()).startsWith(U16(";Orvane Link Items File\r\n\r\n[Link01]\r\n")));
    QCOMPARE(opt.Links(), links::Defaults());
    QVERIFY(!opt.Links().isEmpty());
    QVERIFY(ReadAll(opt.FiltersPath())
                .startsWith(U16(";Orvane Filtering File\r\n\r\n[Filter]\r\n폴더=*|255,0,0|6\r\n")));
    QCOMPARE(opt.Filters().size(), 1);
    QCOMPARE(opt.Filters()[0].keys.size(), 11);

    // The layout joins at exit; the next start reads what was saved and backs nothing up.
    opt.Setting().viewStyle2 = 4;
    opt.Setting().thumbWidth = 250;
    // One field of each half was changed above, and each save writes its own half. Leaving out
    // either call would lose one of the two values at the next start.
    QVERIFY(opt.SaveLayout());
    QVERIFY(opt.SaveOptions());
    COption next;
    next.LoadAll();
    QCOMPARE(next.Setting().viewStyle2, 4);
    QCOMPARE(next.Setting().thumbWidth, 250);
    QCOMPARE(QDir(AppPaths::SettingsDir()).entryList({"*.bak"}, QDir::Files), QStringList());
}

void TestOption::unreadableFileKeptAsBackup_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("config as UTF-8") << "config.qvc" << QByteArray("[General]\r\nMouse=0\r\n");
    // Half of a byte-order mark, so the file cannot be recognised as UTF-16.
    QTest::newRow("config cut to one byte") << "config.qvc" << QByteArray("\xFF");
    // The length is given because of the zero bytes. The text is one comment, ";x", for which Load
    // returns false as there is no section.
    QTest::newRow("config with BOM but nothing in it")
        << "config.qvc" << QByteArray("\xFF\xFE;\0x\0\r\0\n\0", 10);
    QTest::newRow("links as UTF-8") << "link.qvl" << QByteArray("[Link01]\r\nName=a\r\n");
    QTest::newRow("filters as UTF-8") << "filter.qvf" << QByteArray("[Filter]\r\nx=y\r\n");
    QString many = QStringLiteral("[General]\r\n");
    // A character takes two bytes in the file, hence the factor 2. The loop ends with the first
    // text whose bytes exceed the limit, even before the marker is added.
    while (many.size() * 2 <= CIniFile::kMaxFileBytes)
        many += QStringLiteral("Mouse=0\r\n");
    QTest::newRow("config larger than any configuration") << "config.qvc" << U16(many);
    QByteArray random(65536, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The unsigned
    // 32-bit product wraps by definition, and bits 16 to 23 of the state are used.
    quint32 seed = 7;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    random[0] = 'R'; // no byte-order mark by chance
    QTest::newRow("filters of random bytes") << "filter.qvf" << random;
}

void TestOption::unreadableFileKeptAsBackup() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = Settings(name);
    QVERIFY(testutil::Write(path, bytes));
    COption opt;
    opt.LoadAll();
    // The backup must hold the rejected file byte for byte, so that nothing the user had is lost
    // when defaults are written in its place.
    QCOMPARE(ReadAll(path + ".bak"), bytes);
    CIniFile fresh(path);
    fresh.Load();
    QVERIFY(fresh.FileRead());
    // The UTF-8 and the oversized rows contain Mouse=0. The default 1 shows that nothing is taken
    // over from a rejected file.
    QCOMPARE(opt.Setting().mouse, 1);
    // The two other settings files were absent, and absent files leave no backup.
    QCOMPARE(QDir(AppPaths::SettingsDir()).entryList({"*.bak"}, QDir::Files), QStringList{name + ".bak"});
}

// A FIFO (or a link to one) in place of a settings file: start-up does not wait on it, the
// defaults are used, and no save replaces it; each file is named once as not saved.
void TestOption::settingsThatAreNotFilesAreLeftAlone() {
    ::alarm(60); // an open that waits for a writer would hang the test: end it instead
    // mkfifo and symlink do not create parent folders, so the settings folder must exist first.
    QVERIFY(QDir().mkpath(AppPaths::SettingsDir()));
    COption opt;
    const QString fifo = Path("fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(opt.ConfigPath()).constData(), 0600), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(opt.FiltersPath()).constData(), 0600), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link file is a link whose target FIFO lies outside the settings folder, so both the link
    // and its target have to survive.
    QCOMPARE(::symlink(QFile::encodeName(fifo).constData(), QFile::encodeName(opt.LinksPath()).constData()),
             0);
    // The result is thrown away: this empties the list of failures, so the report below covers
    // this test alone.
    atomicfile::TakeSaveFailures();

    opt.LoadAll();
    QCOMPARE(opt.Setting().mouse, 1);
    QCOMPARE(opt.Links(), links::Defaults());
    QCOMPARE(opt.Filters()[0].keys.size(), 11);
    opt.Setting().mouse = 0;
    QVERIFY(!opt.SaveAll());
    QVERIFY(!opt.SaveLayout());
    // LStat does not follow links, so it sees what stands at the path itself. The links file is
    // checked separately, as a link.
    for (const QString& path : {opt.ConfigPath(), opt.FiltersPath(), fifo})
        QVERIFY(fs::LStat(path) && S_ISFIFO(fs::LStat(path)->mode));
    QCOMPARE(fs::LStat(opt.LinksPath())->kind, fs::Kind::Symlink);
    QCOMPARE(QDir(AppPaths::SettingsDir()).entryList({"*.bak"}, QDir::Files), QStringList());

    CScriptedPrompt prompt;
    IPrompt::Install(&prompt);
    // The first report shows a message and returns true; the second has nothing left to show. The
    // three failed files share that one message.
    QVERIFY(atomicfile::ReportSaveFailures());
    QVERIFY(!atomicfile::ReportSaveFailures());
    IPrompt::Install(nullptr);
    QCOMPARE(prompt.asked.size(), 1);
    for (const char* name : {"config.qvc", "link.qvl", "filter.qvf"})
        QVERIFY2(prompt.asked[0].contains(name), qPrintable(prompt.asked[0]));
    QVERIFY(prompt.asked[0].contains(atomicfile::ErrorText(atomicfile::NotRegularFile)));
    ::alarm(0);
}

// Saving on a full disk fails for every settings file and leaves each as it was; one message
// names them all.
void TestOption::fullDiskKeepsEverySettingsFile() {
    // Set in the child process alone, where it names the mount point of the small disk.
    const QString home = qEnvironmentVariable("ORVANE_TEST_DISK");
    // This function runs twice. The parent checks the tools, starts itself again for this one test
    // with a 256k disk mounted, and returns with the child's result; the child skips this block
    // and does the real work below.
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        if (!testutil::IsRoot() || !testutil::HasTool(QStringLiteral("unshare")))
            QSKIP("needs root and unshare for a private tmpfs");
        const QString at = Path("disk");
        QVERIFY(QDir().mkpath(at));
        QString out;
        const bool passed =
            testutil::RunChild(QString::fromLatin1(QTest::currentTestFunction()),
                               {at, QStringLiteral("256k"), false, {"ORVANE_TEST_DISK=" + at}}, &out);
        if (!passed)
            qWarning().noquote() << out;
        QVERIFY(passed);
        return;
    }
    // Replaces the folder that init chose, so that the settings files lie on the small disk. Reset
    // has to follow the change here too.
    qputenv("ORVANE_HOME", QFile::encodeName(home));
    AppPaths::Reset();
    COption opt;
    opt.LoadAll();
    LinkItem tmp;
    tmp.name = "tmp";
    tmp.path = "/tmp";
    opt.Links().append(tmp);
    QVERIFY(opt.SaveAll());
    QVERIFY(opt.SaveLayout());
    const QStringList files{opt.ConfigPath(), opt.LinksPath(), opt.FiltersPath()};
    // The contents after a good save, against which the files are compared once the disk is full.
    QList<QByteArray> before;
    for (const QString& f : files)
        before << ReadAll(f);
    QVERIFY(before[0].size() > 4000);

    const int fd = ::open(QFile::encodeName(home + "/filler").constData(), O_WRONLY | O_CREAT, 0600);
    const QByteArray block(1024, 'f');
    // Fills the disk in blocks of 1,024 bytes until a write fails. The second loop goes on byte by
    // byte, to use up what is left when a whole block no longer fits.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    while (::write(fd, "f", 1) > 0) {
    }
    ::close(fd);

    // Options, layout and links get new contents, so these saves have something to write. The
    // filters stay as they are, and the check of the message names just the configuration and the
    // links.
    opt.Setting().mouse = 0;
    opt.Setting().viewStyle2 = 4;
    tmp.path = "/home";
    opt.Links().append(tmp);
    atomicfile::TakeSaveFailures();
    QVERIFY(!opt.SaveAll());
    QVERIFY(!opt.SaveLayout());
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(ReadAll(files[i]), before[i]);
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed. The
    // names come back sorted, which the fixed order of the list depends on.
    QCOMPARE(QDir(home).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"config.qvc", "filler", "filter.qvf", "link.qvl"}));

    CScriptedPrompt prompt;
    IPrompt::Install(&prompt);
    QVERIFY(atomicfile::ReportSaveFailures());
    QVERIFY(!opt.SaveLayout());
    QVERIFY(!atomicfile::ReportSaveFailures()); // each file is named once a run
    IPrompt::Install(nullptr);
    QCOMPARE(prompt.asked.size(), 1);
    QVERIFY2(prompt.asked[0].contains("config.qvc") && prompt.asked[0].contains("link.qvl") &&
                 prompt.asked[0].contains(fs::ErrorText(ENOSPC)),
             qPrintable(prompt.asked[0]));
}

void TestOption::linksAndFiltersRoundTrip() {
    COption opt;
    LinkItem docs;
    docs.name = "문서";
    docs.path = "/home/사용자/문서 함";
    LinkItem tmp;
    // Link names are stored as values, so "=" is allowed in them, and the outer spaces must come
    // back untrimmed.
    tmp.name = " a = b ";
    tmp.path = "/tmp";
    tmp.hotKey = 3;
    opt.Links() = {docs, tmp};
    // Keys and values are parallel lists: "폴더" belongs to "*|1,2,3|6", and so on. The colour in
    // the last entry is written in another way and must return as the same text.
    opt.Filters() = {
        {"Filter", {"폴더", "일반 파일", "mine"}, {"*|1,2,3|6", "*.*|0,0,0|7", "abc|#ff0000|0"}}};
    QVERIFY(opt.SaveLinks());
    QVERIFY(opt.SaveFilters());

    COption back;
    QVERIFY(back.LoadLinks());
    QVERIFY(back.LoadFilters());
    QCOMPARE(back.Links(), opt.Links());
    QCOMPARE(back.Filters(), opt.Filters());

    // A filter file whose "Filter" section holds nothing gets the built-in groups.
    CIniFile empty(opt.FiltersPath());
    empty.AddSection("Filter");
    QVERIFY(empty.Save());
    // False reports that the file gave no filters, but the built-in groups are in place all the
    // same, so a caller can go on without a further step.
    QVERIFY(!back.LoadFilters());
    QCOMPARE(back.Filters()[0].keys.size(), 11);
}

void TestOption::shellVerb() {
    const QString dir = Path("data/applications");
    const QString desktop = COption::ShellVerbDesktopPath();
    // The path follows XDG_DATA_HOME, which init points into the case's folder, so the user's own
    // entries are not touched.
    QCOMPARE(desktop, dir + "/orvane-open-folder.desktop");
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(testutil::Write(dir + "/other.desktop", "keep me"));

    // Exec quoting doubles as \" \$ \` \\ ; the string escaping then doubles every backslash.
    const QString program = QStringLiteral("/opt/my dir/Or\"vane$`\\x%");
    QVERIFY(COption::RegisterShellVerb(true, program));
    // For example, the quote in the path first becomes \" and then \\" in the file, and the single
    // backslash grows to four. "%" is doubled because it starts a field code; the closing %f stays
    // single and outside the quotes, to be replaced by the folder.
    const QByteArray expected = QStringLiteral("[Desktop Entry]\n"
                                               "Type=Application\n"
                                               "Name=Orvane으로 열기\n"
                                               "NoDisplay=true\n"
                                               "MimeType=inode/directory;\n"
                                               "Exec=\"/opt/my dir/Or\\\\\"vane\\\\$\\\\`\\\\\\\\x%%\" %f\n")
                                    .toUtf8();
    QCOMPARE(ReadAll(desktop), expected);

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    // The tool is optional. Its output is searched for "error" in addition to the exit code, and
    // both streams are joined so that the failure message shows everything it said.
    if (!validator.isEmpty()) {
        QProcess p;
        p.start(validator, {desktop});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput() + p.readAllStandardError();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !out.contains("error"),
                 out.constData());
    }

    QVERIFY(COption::RegisterShellVerb(false, program));
    QVERIFY(!QFile::exists(desktop));
    QCOMPARE(ReadAll(dir + "/other.desktop"), QByteArray("keep me"));
    // Removing an entry that is already gone counts as success, so the call can be repeated.
    QVERIFY(COption::RegisterShellVerb(false, program));
    // Placed last, so the checks above have run by then; a missing tool shows up as a skip and not
    // as a full pass.
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed: the entry was not validated");
}

void TestOption::applyGroups() {
    COption opt;
    QSignalSpy applied(&opt, &COption::optionsApplied);
    QSignalSpy advanced(&opt, &COption::advancedApplied);

    // Group 0 sends optionsApplied alone, with the group number as its first argument.
    opt.Apply(0);
    QCOMPARE(applied.count(), 1);
    QCOMPARE(applied.at(0).at(0).toInt(), 0);
    QCOMPARE(advanced.count(), 0);

    opt.Setting().regShellContextMenu = 1;
    // Group 3 also sends advancedApplied and brings the folder verb in line with the setting: it
    // is registered here for the running program. The second argument of Apply is passed on as the
    // second argument of the signal.
    opt.Apply(3, true);
    QCOMPARE(applied.count(), 2);
    QCOMPARE(applied.at(1).at(1).toBool(), true);
    QCOMPARE(advanced.count(), 1);
    QVERIFY(ReadAll(COption::ShellVerbDesktopPath())
                .contains(QFile::encodeName(QCoreApplication::applicationFilePath())));

    opt.Setting().regShellContextMenu = 0;
    // The same call with the setting off removes the desktop entry again, so the file follows the
    // option in both directions.
    opt.Apply(3);
    QCOMPARE(advanced.count(), 2);
    QVERIFY(!QFile::exists(COption::ShellVerbDesktopPath()));
}

QTEST_GUILESS_MAIN(TestOption)
#include "tst_COption.moc"
