// The Orvane program itself, run as a user would: the self-test and screenshot modes, the files a
// first run leaves behind, single instance with simultaneous starts, and a clean end on SIGTERM.
#include "settings/CIniFile.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// Each test launches the built binary as a child process and judges it from outside, by how it
// exits and by what it leaves on disk. A new temporary folder per run, passed through ORVANE_HOME,
// is where the tests place settings beforehand and look for results afterwards, so runs share no
// state. Modes that finish on their own are simply waited for, while ordinary runs are ended with
// SIGTERM. Files are inspected after the process has exited.
class TestOrvaneProgram : public QObject {
    Q_OBJECT
private slots:
    void selfTestLeavesSettingsFiles();
    void screenshotWritesPng();
    void singleInstanceSimultaneousStarts();
    void sigtermSavesLayout();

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

QTEST_GUILESS_MAIN(TestOrvaneProgram)
#include "tst_orvane_program.moc"
