// The program's own files: atomic writes and backups, the profile, and where things are kept.
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Profile.h"
#include "util/CFailingDevice.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Slurp(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool Spit(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

std::uint32_t ModeOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

class TestAppFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void writeFileReplacesWhole();
    void writeToReportsFailure_data();
    void writeToReportsFailure();
    void keepAsBackup();

    void profileSectionsAreNestedGroups();
    void profileBinaryAndDefaults();
    void profileDamagedFileIsKeptAndReplaced();

    void orvaneHomeHoldsEverything();
    void runtimeDirMustBePrivate_data();
    void runtimeDirMustBePrivate();
    void dataDirFoundInBuildTreeAndPrefix_data();
    void dataDirFoundInBuildTreeAndPrefix();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString P(const QString& name) const { return m_tmp->path() + u'/' + name; }
    QByteArray m_savedRuntime, m_savedTmp;
};

void TestAppFiles::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_savedTmp = qgetenv("TMPDIR");
}

void TestAppFiles::cleanup() {
    qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    if (m_savedTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_savedTmp);
    AppPaths::Reset();
}

void TestAppFiles::writeFileReplacesWhole() {
    const QString path = P("config.qvc");
    QVERIFY(atomicfile::WriteFile(path, QByteArray(100000, 'x')));
    QVERIFY(atomicfile::WriteFile(path, "short"));
    QCOMPARE(Slurp(path), QByteArray("short"));
    // Nothing is left beside it (no temporary file).
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"config.qvc"});

    QVERIFY(!atomicfile::WriteFile(P("missing/config.qvc"), "x"));
    QVERIFY(!atomicfile::WriteFile(m_tmp->path(), "x")); // a folder is not replaced by a file
    QVERIFY(QFileInfo(m_tmp->path()).isDir());
}

void TestAppFiles::writeToReportsFailure_data() {
    QTest::addColumn<qint64>("room");
    QTest::addColumn<bool>("stuck");
    QTest::addColumn<bool>("expected");
    QTest::newRow("enough room") << qint64(1000) << false << true;
    QTest::newRow("fails part-way") << qint64(10) << false << false;
    QTest::newRow("fails at once") << qint64(0) << false << false;
    QTest::newRow("stops accepting") << qint64(10) << true << false;
}

void TestAppFiles::writeToReportsFailure() {
    QFETCH(qint64, room);
    QFETCH(bool, stuck);
    QFETCH(bool, expected);
    CFailingDevice device(room, stuck);
    const QByteArray data(100, 'd');
    QCOMPARE(atomicfile::WriteTo(device, data), expected);
    QCOMPARE(device.written, data.left(int(room)));
}

void TestAppFiles::keepAsBackup() {
    const QString path = P("filter.qvf");
    QVERIFY(!atomicfile::KeepAsBackup(path)); // nothing to keep
    QVERIFY(!QFile::exists(path + ".bak"));
    QVERIFY(Spit(path, ""));
    QVERIFY(!atomicfile::KeepAsBackup(path)); // an empty file neither
    QVERIFY(!QFile::exists(path + ".bak"));

    QVERIFY(Spit(path + ".bak", "an older backup that is much longer"));
    QVERIFY(Spit(path, "damaged"));
    QVERIFY(atomicfile::KeepAsBackup(path));
    QCOMPARE(Slurp(path + ".bak"), QByteArray("damaged"));
    QCOMPARE(Slurp(path), QByteArray("damaged")); // the original stays until it is replaced
}

void TestAppFiles::profileSectionsAreNestedGroups() {
    const QString path = P("Orvane.conf");
    {
        Profile p(path);
        QVERIFY(p.SetInt("Settings\\Rename", "Width", 640));
        QVERIFY(p.SetString("FrameWnd", "Position", "10,20,810,620"));
    } // written at destruction

    QSettings raw(path, QSettings::IniFormat);
    QCOMPARE(raw.value("Settings/Rename/Width").toInt(), 640);
    QCOMPARE(raw.value("FrameWnd/Position").toString(), QString("10,20,810,620"));
    raw.beginGroup("Settings");
    QCOMPARE(raw.childGroups(), QStringList{"Rename"});
    raw.endGroup();

    Profile again(path);
    QCOMPARE(again.GetInt("Settings\\Rename", "Width", 0), 640);
    QCOMPARE(again.GetInt("Settings/Rename", "Width", 0), 640); // both spellings name one group
    QVERIFY(again.Contains("Settings\\Rename", "Width"));
    again.Remove("Settings\\Rename");
    QVERIFY(!again.Contains("Settings\\Rename", "Width"));
    QCOMPARE(again.GetString("FrameWnd", "Position"), QString("10,20,810,620"));
}

void TestAppFiles::profileBinaryAndDefaults() {
    const QString path = P("Orvane.conf");
    QByteArray every(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        every[i] = char(i);
    {
        Profile p(path);
        QVERIFY(p.SetBinary("FrameWnd", "Tip", every));
        QVERIFY(p.SetBinary("FrameWnd", "Empty", QByteArray()));
        QVERIFY(p.SetString("Settings", "NotANumber", "abc"));
    }
    Profile p(path);
    bool found = false;
    QCOMPARE(p.GetBinary("FrameWnd", "Tip", &found), every);
    QVERIFY(found);
    QVERIFY(p.GetBinary("FrameWnd", "Missing", &found).isEmpty());
    QVERIFY(!found);

    QCOMPARE(p.GetInt("FrameWnd", "Status", -1), -1);   // absent
    QCOMPARE(p.GetInt("Settings", "NotANumber", 7), 7); // not a number
    QCOMPARE(p.GetString("FrameWnd", "Missing", "def"), QString("def"));

    QCOMPARE(Profile::Instance().FilePath(), AppPaths::SettingsDir() + "/Orvane.conf");
}

void TestAppFiles::profileDamagedFileIsKeptAndReplaced() {
    const QString path = P("Orvane.conf");
    // The broken section header is dropped when the file is written again: the original must be
    // kept, while what could be read stays in use.
    const QByteArray damaged("[Settings]\nPreviewPages=2\n[FrameWnd\nStatus=1\n");
    QVERIFY(Spit(path, damaged));
    {
        Profile p(path);
        QCOMPARE(p.GetInt("Settings", "PreviewPages", 0), 2);
        QVERIFY(p.SetInt("FrameWnd", "Tip, Startup", 1));
    }
    QCOMPARE(Slurp(path + ".bak"), damaged);
    Profile again(path);
    QCOMPARE(again.GetInt("FrameWnd", "Tip, Startup", 0), 1);
    QCOMPARE(again.GetInt("Settings", "PreviewPages", 0), 2);
}

void TestAppFiles::orvaneHomeHoldsEverything() {
    const QString home = QDir::cleanPath(qEnvironmentVariable("ORVANE_HOME"));
    if (home.isEmpty())
        QSKIP("runs under tests/run-isolated.sh");
    AppPaths::Reset();
    QVERIFY(AppPaths::IsPortable());
    QCOMPARE(AppPaths::SettingsDir(), home);
    QCOMPARE(AppPaths::CacheDir(), home);
    QCOMPARE(AppPaths::DataHomeDir(), home);
    QCOMPARE(AppPaths::SettingsFile("config.qvc"), home + "/config.qvc");
}

void TestAppFiles::runtimeDirMustBePrivate_data() {
    QTest::addColumn<QString>("xdg");      // "private", "open" (0755) or "" (unset)
    QTest::addColumn<QString>("fallback"); // state of the fallback folder before the call
    QTest::addColumn<QString>("expected"); // "xdg", "fallback" or "" (refused)

    QTest::newRow("private XDG_RUNTIME_DIR") << "private"
                                             << ""
                                             << "xdg";
    QTest::newRow("XDG_RUNTIME_DIR open to others") << "open"
                                                    << ""
                                                    << "fallback";
    QTest::newRow("fallback made") << ""
                                   << ""
                                   << "fallback";
    QTest::newRow("fallback already private") << ""
                                              << "private"
                                              << "fallback";
    QTest::newRow("fallback open to others") << ""
                                             << "open"
                                             << "";
    QTest::newRow("fallback a symlink") << ""
                                        << "symlink"
                                        << "";
    QTest::newRow("fallback a file") << ""
                                     << "file"
                                     << "";
    QTest::newRow("fallback of another user") << ""
                                              << "foreign"
                                              << "";
}

void TestAppFiles::runtimeDirMustBePrivate() {
    QFETCH(QString, xdg);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);

    const QString xdgDir = P("xdg");
    const QString tmp = P("tmp");
    const QString fallbackDir = tmp + QStringLiteral("/orvane-runtime-%1").arg(::geteuid());
    QVERIFY(QDir().mkpath(xdgDir) && QDir().mkpath(tmp));
    QCOMPARE(::chmod(QFile::encodeName(xdgDir).constData(), xdg == "open" ? 0755 : 0700), 0);
    if (xdg.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(xdgDir));
    qputenv("TMPDIR", QFile::encodeName(tmp));

    const QByteArray fb = QFile::encodeName(fallbackDir);
    if (fallback == "private" || fallback == "open" || fallback == "foreign") {
        QCOMPARE(::mkdir(fb.constData(), 0700), 0);
        QCOMPARE(::chmod(fb.constData(), fallback == "open" ? 0755 : 0700), 0);
        if (fallback == "foreign") {
            if (::geteuid() != 0)
                QSKIP("handing a folder to another user needs root");
            QCOMPARE(::chown(fb.constData(), 65534, 65534), 0);
        }
    } else if (fallback == "symlink") {
        QCOMPARE(::symlink(QFile::encodeName(xdgDir).constData(), fb.constData()), 0);
    } else if (fallback == "file") {
        QVERIFY(Spit(fallbackDir, "x"));
    }

    AppPaths::Reset();
    const QString got = AppPaths::RuntimeDir();
    if (expected == "xdg") {
        QCOMPARE(got, xdgDir);
    } else if (expected == "fallback") {
        QCOMPARE(got, fallbackDir);
        QCOMPARE(ModeOf(fallbackDir), 0700u);
    } else {
        QCOMPARE(got, QString());
        if (fallback == "open")
            QCOMPARE(ModeOf(fallbackDir), 0755u); // left alone, not taken over
    }
}

// The read-only data folder is found from the program's own folder: the configured installed
// layout first, then the build tree's share/orvane beside bin/.
void TestAppFiles::dataDirFoundInBuildTreeAndPrefix_data() {
    QTest::addColumn<QStringList>("folders"); // made below the temporary folder
    QTest::addColumn<QString>("program");     // the program's folder
    QTest::addColumn<QString>("fromBin");     // the installed layout, relative to bin
    QTest::addColumn<QString>("expected");
    QTest::newRow("build tree") << QStringList{"build/bin", "build/share/orvane"} << "build/bin"
                                << "../share/orvane"
                                << "build/share/orvane";
    QTest::newRow("prefix with a blank")
        << QStringList{"opt/Orvane 1/bin", "opt/Orvane 1/share/orvane"} << "opt/Orvane 1/bin"
        << "../share/orvane"
        << "opt/Orvane 1/share/orvane";
    QTest::newRow("own data folder") << QStringList{"usr/games", "usr/share/games/orvane", "usr/share/orvane"}
                                     << "usr/games"
                                     << "../share/games/orvane"
                                     << "usr/share/games/orvane";
    QTest::newRow("own layout missing, build tree") << QStringList{"b/bin", "b/share/orvane"} << "b/bin"
                                                    << "../data/orvane"
                                                    << "b/share/orvane";
    QTest::newRow("neither") << QStringList{"x/bin"} << "x/bin"
                             << "../share/orvane"
                             << "x/share/orvane";
}

void TestAppFiles::dataDirFoundInBuildTreeAndPrefix() {
    QFETCH(QStringList, folders);
    QFETCH(QString, program);
    QFETCH(QString, fromBin);
    QFETCH(QString, expected);
    for (const QString& folder : folders)
        QVERIFY(QDir().mkpath(P(folder)));
    QCOMPARE(AppPaths::FindDataDir(P(program), fromBin), P(expected));
}

QTEST_GUILESS_MAIN(TestAppFiles)
#include "AppFilesTest.moc"
