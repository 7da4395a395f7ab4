// The Orvane program itself, run as a user would: the self-test and screenshot modes, the files a
// first run leaves behind, single instance with simultaneous starts, and a clean end on SIGTERM.
#include "platform/PathCodec.h"
#include "settings/CIniFile.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

class TestOrvaneProgram : public QObject {
    Q_OBJECT
private slots:
    void selfTestLeavesSettingsFiles();
    void fifosInPlaceOfSettingsHoldNothing();
    void screenshotWritesPng();
    void singleInstanceSimultaneousStarts();
    void sigtermSavesLayout();
    void commandLineFolderKeepsItsBytes_data();
    void commandLineFolderKeepsItsBytes();

private:
    static QProcessEnvironment Env(const QString& home);
    static void WriteSingleInstanceConfig(const QString& home);
};

// Starts from the parent's environment so that the child keeps paths and locale; insert replaces a
// value already set there. The offscreen platform lets the program run without a display.
QProcessEnvironment TestOrvaneProgram::Env(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

void TestOrvaneProgram::selfTestLeavesSettingsFiles() {
    QTemporaryDir home;
    QProcess p;
    p.setProcessEnvironment(Env(home.path()));
    p.start(QStringLiteral(ORVANE_BIN), {QStringLiteral("--self-test")});
    QVERIFY(p.waitForFinished(60000));
    // Checked before the exit code, which has meaning only after a normal exit.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);

    QFile f(home.filePath(QStringLiteral("config.qvc")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("\xFF\xFE"));
    // Skips the two bytes of the byte order mark and counts in 16-bit units: the 28-character
    // first line takes 56 bytes, so a file of just that line has 58 bytes and gives (58 - 2) / 2 =
    // 28.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    QVERIFY(text.startsWith(QStringLiteral(";Orvane Configuration File\r\n")));
    qsizetype at = 0;
    for (const char* section :
         {"[General]", "[Contents]", "[Explorer]", "[Thumbnail]", "[Style]", "[Advanced]"}) {
        const qsizetype next = text.indexOf(QString::fromLatin1(section) + "\r\n", at);
        // Each search starts at the previous section, so this checks order as well as presence. A
        // missing or misplaced section gives -1, which is never greater than at.
        QVERIFY2(next > at, section);
        at = next;
    }
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("link.qvl"))));
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("filter.qvf"))));
}

// A FIFO in place of every settings and cache file: the program starts, builds its window and
// ends as usual (nothing waits for a writer), says once which files it could not save, and leaves
// every FIFO where it was.
void TestOrvaneProgram::fifosInPlaceOfSettingsHoldNothing() {
    QTemporaryDir home;
    const QStringList names{"config.qvc", "Orvane.conf",  "link.qvl",      "filter.qvf",
                            "accel.qac",  "columns.conf", "Thumbnail.idx", "Thumbnail.dat"};
    for (const QString& name : names)
        QCOMPARE(::mkfifo(QFile::encodeName(home.filePath(name)).constData(), 0600), 0);
    QProcess p;
    p.setProcessEnvironment(Env(home.path()));
    p.start(QStringLiteral(ORVANE_BIN), {QStringLiteral("--self-test")});
    const bool ended = p.waitForFinished(60000);
    if (!ended)
        p.kill();
    QVERIFY2(ended, "Orvane waited on a FIFO");
    QCOMPARE(p.exitCode(), 0);
    for (const QString& name : names) {
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(home.filePath(name)).constData(), &st) == 0 &&
                S_ISFIFO(st.st_mode));
    }
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(err.count(QStringLiteral("설정 파일을 저장하지 못했습니다")), 1);
    QVERIFY2(err.contains(QStringLiteral("config.qvc")) && err.contains(QStringLiteral("Orvane.conf")),
             qPrintable(err));
}

void TestOrvaneProgram::screenshotWritesPng() {
    QTemporaryDir home;
    const QString shot = home.filePath(QStringLiteral("out.png"));
    QProcess p;
    p.setProcessEnvironment(Env(home.path()));
    p.start(QStringLiteral(ORVANE_BIN), {QStringLiteral("--screenshot"), shot, home.path()});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QImage image(shot);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 320 && image.height() >= 200);
}

void TestOrvaneProgram::WriteSingleInstanceConfig(const QString& home) {
    CIniFile ini(home + QStringLiteral("/config.qvc"));
    ini.AddComment(QStringLiteral("Orvane Configuration File"));
    ini.SetInt(QStringLiteral("Advanced"), QStringLiteral("Single Instance"), 1);
    QVERIFY(ini.Save());
}

void TestOrvaneProgram::singleInstanceSimultaneousStarts() {
    // The outcome depends on timing, so one round proves little; each round has its own home
    // folder.
    for (int round = 0; round < 20; ++round) {
        QTemporaryDir home;
        WriteSingleInstanceConfig(home.path());
        QProcess a, b;
        a.setProcessEnvironment(Env(home.path()));
        b.setProcessEnvironment(Env(home.path()));
        a.start(QStringLiteral(ORVANE_BIN), {});
        b.start(QStringLiteral(ORVANE_BIN), {});
        QVERIFY(a.waitForStarted() && b.waitForStarted());
        // One of them ends by itself (the second start); the other keeps running.
        QTRY_VERIFY_WITH_TIMEOUT(a.state() == QProcess::NotRunning || b.state() == QProcess::NotRunning,
                                 30000);
        QProcess& ended = a.state() == QProcess::NotRunning ? a : b;
        QProcess& running = &ended == &a ? b : a;
        QCOMPARE(ended.exitCode(), 0);
        QVERIFY2(!running.waitForFinished(500), "both instances ended");
        ::kill(pid_t(running.processId()), SIGTERM);
        QVERIFY(running.waitForFinished(30000));
        QCOMPARE(running.exitCode(), 0);
    }
}

void TestOrvaneProgram::sigtermSavesLayout() {
    QTemporaryDir home;
    QProcess p;
    p.setProcessEnvironment(Env(home.path()));
    p.start(QStringLiteral(ORVANE_BIN), {});
    // Needed before the kill below: processId() is 0 for a process that is not running, and kill
    // with 0 signals the test's own process group.
    QVERIFY(p.waitForStarted());
    // The first run writes the option sections at once; wait for them, then end the session.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.filePath(QStringLiteral("filter.qvf"))), 30000);
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(30000));
    // A SIGTERM left to its default action would show up here as CrashExit.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    CIniFile ini(home.filePath(QStringLiteral("config.qvc")));
    QVERIFY(ini.Load());
    QCOMPARE(ini.GetString(QStringLiteral("Main"), QStringLiteral("version")), QStringLiteral("1.70"));
    // size() is 0 for a missing file, so this covers both existence and content.
    QVERIFY(QFile(home.filePath(QStringLiteral("Orvane.conf"))).size() > 0);
}

// A folder named on the command line opens as the bytes given, also when they are not UTF-8 (a
// CP949 name from an old archive). The pane's folder is what the exit path saves as "Last Folder #1"
// when "Init Folder #1" is 2 (a line break cannot be saved there; file URLs with every kind of name
// are tried in tst_explorer_app).
void TestOrvaneProgram::commandLineFolderKeepsItsBytes_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("CP949") << QByteArray("\xC7\xD1\xB1\xDB");
    QTest::newRow("stray byte") << QByteArray("photos\xFF");
    QTest::newRow("NFD twin") << QByteArray("e\xCC\x81"); // beside its NFC twin
}

void TestOrvaneProgram::commandLineFolderKeepsItsBytes() {
    QFETCH(QByteArray, name);
    QTemporaryDir home;
    const QByteArray base = QFile::encodeName(home.path());
    const QByteArray folder = base + '/' + name;
    const QByteArray twin = base + "/\xC3\xA9";
    const auto removeFolders = qScopeGuard([&] {
        ::rmdir(folder.constData());
        ::rmdir(twin.constData());
    });
    QVERIFY(::mkdir(folder.constData(), 0700) == 0);
    QVERIFY(::mkdir(twin.constData(), 0700) == 0);
    CIniFile ini(home.filePath(QStringLiteral("config.qvc")));
    ini.AddComment(QStringLiteral("Orvane Configuration File"));
    ini.SetInt(QStringLiteral("Explorer"), QStringLiteral("Init Folder #1"), 2);
    QVERIFY(ini.Save());

    // QProcess would pass the argument as UTF-8 text; the bytes go as they are.
    QByteArray homeVar = "ORVANE_HOME=" + base;
    QByteArray platformVar = "QT_QPA_PLATFORM=offscreen";
    std::vector<char*> env = {homeVar.data(), platformVar.data()};
    for (char** e = environ; *e; ++e)
        if (qstrncmp(*e, "ORVANE_HOME=", 12) != 0 && qstrncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.push_back(*e);
    env.push_back(nullptr);
    QByteArray program = ORVANE_BIN;
    QByteArray selfTest = "--self-test";
    QByteArray argument = folder;
    char* argv[] = {program.data(), selfTest.data(), argument.data(), nullptr};
    pid_t pid = 0;
    QCOMPARE(::posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, env.data()), 0);
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    CIniFile saved(home.filePath(QStringLiteral("config.qvc")));
    QVERIFY(saved.Load());
    QCOMPARE(PathCodec::Encode(saved.GetString(QStringLiteral("Main"), QStringLiteral("Last Folder #1"))),
             folder);
}

QTEST_GUILESS_MAIN(TestOrvaneProgram)
#include "tst_orvane_program.moc"
