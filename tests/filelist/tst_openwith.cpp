// "연결 프로그램": a picture with no viewer installed still offers every installed application
// and a command line of one's own; "항상 이 프로그램으로 열기" makes the choice the type's default,
// after which the file opens directly. Applications come from fixtures in the private XDG folders.
#include "filelist/ui/COpenWithDlg.h"
#include "platform/ApplicationDatabase.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/Launcher.h"
#include "platform/PathCodec.h"
#include "util/TestFiles.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using launcher::CRecordingLauncher;

namespace {

// A file made anew (what stood at its name goes first).
void Write(const QString& path, const QByteArray& data) {
    fs::Unlink(path);
    QVERIFY(testutil::Write(path, data));
}

QString AppsDir() {
    return fs::Join(qEnvironmentVariable("XDG_DATA_HOME"), "applications");
}

QStringList Names(const QList<launcher::Application>& apps) {
    QStringList out;
    for (const launcher::Application& a : apps)
        out.append(a.name);
    return out;
}

} // namespace

class TestOpenWith : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pictureWithoutViewerOffersAllAndACommandLine();
    void alwaysOpenWithACommandLineMakesItTheDefault();
    void alwaysOpenWithAListedApplication();
    void badChoicesSayWhyAndStayOpen();

private:
    QTemporaryDir m_dirs, m_files;
    CRecordingLauncher m_rec;
    CScriptedPrompt m_prompt;
    QString m_picture;
};

void TestOpenWith::initTestCase() {
    QVERIFY(!qEnvironmentVariable("XDG_DATA_HOME").isEmpty());
    QCOMPARE(fs::MakeSymlink("/usr/share/mime", fs::Join(m_dirs.path(), "mime")), 0);
    qputenv("XDG_DATA_DIRS", PathCodec::Encode(m_dirs.path()));
    qputenv("XDG_CONFIG_DIRS", PathCodec::Encode(m_dirs.path()));
    m_picture = fs::Join(m_files.path(), "photo.png");
    Write(m_picture, "\x89PNG\r\n\x1a\n");
}

void TestOpenWith::init() {
    std::vector<fs::DirEntry> entries;
    fs::ListDir(AppsDir(), entries);
    for (const fs::DirEntry& e : entries)
        fs::Unlink(fs::Join(AppsDir(), e.name));
    fs::Unlink(fs::Join(qEnvironmentVariable("XDG_CONFIG_HOME"), "mimeapps.list"));
    Write(fs::Join(AppsDir(), "editor.desktop"),
          "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %f\nMimeType=text/plain;\n");
    Write(fs::Join(AppsDir(), "browser.desktop"),
          "[Desktop Entry]\nType=Application\nName=Browser\nExec=browser %u\n");
    m_rec.calls.clear();
    m_prompt.asked.clear();
    launcher::ILauncher::Install(&m_rec);
    IPrompt::Install(&m_prompt);
}

void TestOpenWith::cleanup() {
    launcher::ILauncher::Install(nullptr);
    IPrompt::Install(nullptr);
}

void TestOpenWith::pictureWithoutViewerOffersAllAndACommandLine() {
    // Nothing declares pictures: opening does not pretend, and the dialog is no dead end.
    QVERIFY(!launcher::OpenItem(m_picture));
    QVERIFY(m_rec.calls.isEmpty());
    COpenWithDlg dlg(m_picture);
    QCOMPARE(dlg.MimeType(), QString("image/png"));
    QCOMPARE(dlg.RegisteredCount(), 0);
    QCOMPARE(Names(dlg.Applications()), (QStringList{"Browser", "Editor"}));
    QVERIFY(dlg.List()->count() >= 4); // headings, the note and the applications
    QVERIFY(dlg.CommandEdit()->isEnabled());
    // Choosing a listed application runs it on the file, by argument list.
    dlg.List()->setCurrentRow(dlg.List()->count() - 1);
    QVERIFY(dlg.Apply());
    QCOMPARE(m_rec.calls.size(), 1);
    QCOMPARE(m_rec.calls[0].target, QString("editor"));
    QCOMPARE(m_rec.calls[0].args, QStringList{m_picture});
    QVERIFY(!fs::Exists(fs::Join(qEnvironmentVariable("XDG_CONFIG_HOME"), "mimeapps.list"))); // not asked to
}

void TestOpenWith::alwaysOpenWithACommandLineMakesItTheDefault() {
    {
        COpenWithDlg dlg(m_picture);
        QTest::keyClicks(dlg.CommandEdit(), "gm display -title '$(touch pwned)'");
        QCOMPARE(dlg.List()->currentRow(), -1);
        dlg.AlwaysBox()->setChecked(true);
        QVERIFY(dlg.Apply());
        QCOMPARE(m_rec.calls.size(), 1);
        QCOMPARE(m_rec.calls[0].target, QString("gm"));
        QCOMPARE(m_rec.calls[0].args, (QStringList{"display", "-title", "$(touch pwned)", m_picture}));
        QVERIFY(m_prompt.asked.isEmpty());
    }
    // From now on the picture opens directly in that command.
    m_rec.calls.clear();
    QVERIFY(launcher::OpenItem(m_picture));
    QCOMPARE(m_rec.calls.size(), 1);
    QCOMPARE(m_rec.calls[0].target, QString("gm"));
    QCOMPARE(m_rec.calls[0].args, (QStringList{"display", "-title", "$(touch pwned)", m_picture}));
    // And the dialog shows it first, as the registered choice.
    COpenWithDlg again(m_picture);
    QCOMPARE(again.RegisteredCount(), 1);
    QCOMPARE(again.Applications().first().name, QString("gm"));
}

void TestOpenWith::alwaysOpenWithAListedApplication() {
    COpenWithDlg dlg(m_picture);
    dlg.List()->setCurrentRow(dlg.List()->count() - 2); // Browser
    dlg.AlwaysBox()->setChecked(true);
    QVERIFY(dlg.Apply());
    QCOMPARE(launcher::DefaultApplicationForFile(m_picture)->id, QString("browser.desktop"));
    QVERIFY(fs::Exists(fs::Join(qEnvironmentVariable("XDG_CONFIG_HOME"), "mimeapps.list")));
}

void TestOpenWith::badChoicesSayWhyAndStayOpen() {
    COpenWithDlg dlg(m_picture);
    QTest::keyClicks(dlg.CommandEdit(), "viewer 'unclosed");
    QVERIFY(!dlg.Apply());
    QCOMPARE(m_prompt.asked.size(), 1);
    m_rec.succeed = false;
    dlg.CommandEdit()->setText("no-such-viewer");
    QVERIFY(!dlg.Apply());
    QCOMPARE(m_prompt.asked.size(), 2);
    QVERIFY(m_prompt.asked[1].contains("no-such-viewer"));
    m_rec.succeed = true;
    // An application whose Exec= line would hand the name to a shell is refused with a message.
    Write(fs::Join(AppsDir(), "shelly.desktop"),
          "[Desktop Entry]\nType=Application\nName=Shelly\nExec=sh -c \"view %f\"\nMimeType=image/png;\n");
    COpenWithDlg withShelly(m_picture);
    QCOMPARE(withShelly.RegisteredCount(), 1);
    QCOMPARE(withShelly.List()->currentRow(), 1); // the registered one is chosen
    m_rec.calls.clear();
    QVERIFY(!withShelly.Apply());
    QVERIFY(m_rec.calls.isEmpty());
    QVERIFY(m_prompt.asked.last().contains("Shelly"));
}

QTEST_MAIN(TestOpenWith)
#include "tst_openwith.moc"
