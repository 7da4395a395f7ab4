// The program's own files: atomic writes and backups, the profile, and where things are kept.
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Profile.h"
#include "util/CFailingDevice.h"
#include "util/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives a marker instead of empty bytes, so a missing file is not
// mistaken for an empty one.
QByteArray Slurp(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes directly through QFile, so that setting up a case does not depend on the atomic writer
// under test.
bool Spit(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Looks at the name itself without following a link. The zeroed structure makes a missing name
// give mode 0.
std::uint32_t ModeOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// What stands at a name: "file:<bytes>", "link:<target>", "fifo", "chardev", "dir" or "missing".
QString WhatIs(const QString& path) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return "missing";
    // Qt gives the link's target as an absolute path; only its last part is kept, so the expected
    // values need not know the temporary folder.
    if (S_ISLNK(st.st_mode))
        return "link:" + QFile::symLinkTarget(path).section(u'/', -1);
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    if (S_ISCHR(st.st_mode))
        return "chardev";
    if (S_ISDIR(st.st_mode))
        return "dir";
    // FIFOs and devices have been answered above, so reading here does not wait for a writer or
    // run on without end.
    return "file:" + QString::fromLatin1(Slurp(path));
}

// Everything in a folder, hidden names included.
QStringList Entries(const QString& folder) {
    // QDir lists FIFOs, devices and broken links only when System is asked for. The order by name
    // lets callers compare whole lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Writes until the disk takes no more.
void FillDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const QByteArray block(4096, 'f');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    // A block of 4096 may be refused while some bytes are still free, so the rest is filled one
    // byte at a time, for at most one block's worth.
    for (int i = 0; i < 4096 && ::write(fd, "f", 1) > 0; ++i) { // the last partial block
    }
    ::close(fd);
}

} // namespace

// Each test works in a temporary folder of its own, made by init(). Tests that change the
// environment rely on cleanup() to restore it and on AppPaths::Reset() to have the folders worked
// out again.
class TestAppFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void writeFileReplacesWhole();
    void writeToReportsFailure_data();
    void writeToReportsFailure();
    void fullDiskKeepsOldFiles();
    void onlyRegularFilesAreReplaced_data();
    void onlyRegularFilesAreReplaced();
    void readsTakeOnlyBoundedRegularFiles();
    void keepAsBackup();

    void profileSectionsAreNestedGroups();
    void profileBinaryAndDefaults();
    void profileDamagedFileIsKeptAndReplaced();
    void profileUnusableFileIsKeptAside_data();
    void profileUnusableFileIsKeptAside();
    void profileNeverReplacesWhatIsNotAFile();
    void profileKeepsWhatAnotherProcessSaved();

    void orvaneHomeHoldsEverything();
    void runtimeDirMustBePrivate_data();
    void runtimeDirMustBePrivate();
    void dataDirFoundInBuildTreeAndPrefix_data();
    void dataDirFoundInBuildTreeAndPrefix();

private:
    // Held by pointer so that init() can replace it, which also deletes the previous test's folder
    // with its contents.
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString P(const QString& name) const { return m_tmp->path() + u'/' + name; }
    // The two variables that decide the runtime folder, as they were before the test.
    QByteArray m_savedRuntime, m_savedTmp;
};

void TestAppFiles::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_savedTmp = qgetenv("TMPDIR");
}

// Qt Test calls this after a failed or skipped test too, so the variables are restored even when a
// test stops half-way.
void TestAppFiles::cleanup() {
    qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    if (m_savedTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_savedTmp);
    // Comes after the variables are back, so that folders found under a test's values do not reach
    // the next test.
    AppPaths::Reset();
}

void TestAppFiles::writeFileReplacesWhole() {
    const QString path = P("config.qvc");
    QVERIFY(atomicfile::WriteFile(path, QByteArray(100000, 'x')));
    // Five bytes over 100000: a writer that did not replace the whole file would leave a tail of
    // x.
    QVERIFY(atomicfile::WriteFile(path, "short"));
    QCOMPARE(Slurp(path), QByteArray("short"));
    // Nothing is left beside it (no temporary file).
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"config.qvc"});

    // The parent folder is not created on demand, so a write below a missing one fails.
    QVERIFY(!atomicfile::WriteFile(P("missing/config.qvc"), "x"));
    QVERIFY(!atomicfile::WriteFile(m_tmp->path(), "x")); // a folder is not replaced by a file
    QVERIFY(QFileInfo(m_tmp->path()).isDir());
}

// The data is 100 bytes: room for 1000 takes it whole, 10 cuts it after ten bytes and 0 refuses it
// at once. The last row has a device that stops accepting, where the writer must give up instead
// of trying for ever.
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
    // What did arrive is the unbroken start of the data. With room for 1000, left() gives all 100
    // bytes.
    QCOMPARE(device.written, data.left(int(room)));

    // A file written through such a device: what failed part-way is never committed.
    const QString path = P("accel.qac");
    QVERIFY(atomicfile::WriteFile(path, "old"));
    // The callback form: the writer commits the file only if the callback returns true.
    const bool written = atomicfile::WriteFile(path, [&](QIODevice& file) {
        CFailingDevice through(room, stuck);
        const bool ok = atomicfile::WriteTo(through, data);
        // The partial bytes are written to the file before the failure is returned, so with room
        // for 10 there really are ten bytes to throw away.
        return atomicfile::WriteTo(file, through.written) && ok;
    });
    QCOMPARE(written, expected);
    QCOMPARE(Slurp(path), expected ? data : QByteArray("old"));
    // The file stands alone in the folder after success and failure alike, so no temporary file is
    // left in either case.
    QCOMPARE(Entries(m_tmp->path()), QStringList{"accel.qac"});
}

// On a full disk every writer fails and leaves the old file as it was, byte for byte: the shared
// writer, and the profile (whose QSettings copy, on the same disk here, is cut short without
// QSettings noticing). Each file is reported once; once there is room again it is written whole.
void TestAppFiles::fullDiskKeepsOldFiles() {
    // Set only for the child process started below; the outer run does not use it.
    const QString disk = qEnvironmentVariable("ORVANE_TEST_DISK");
    // The function runs twice. The outer run has no child role, so it starts this same test in a
    // child with a 512k disk mounted at the given folder; the child skips this block and does the
    // real work.
    if (testutil::ChildRole() != QLatin1String(QTest::currentTestFunction())) {
        if (!testutil::IsRoot() || !testutil::HasTool(QStringLiteral("unshare")))
            QSKIP("needs root and unshare for a private tmpfs");
        const QString at = P("disk");
        QVERIFY(QDir().mkpath(at));
        QString out;
        const bool passed =
            testutil::RunChild(QString::fromLatin1(QTest::currentTestFunction()),
                               {at, QStringLiteral("512k"), false, {"ORVANE_TEST_DISK=" + at}}, &out);
        if (!passed)
            qWarning().noquote() << out;
        QVERIFY(passed);
        // The outer run must stop here: its disk path is empty, so the steps below would write at
        // the root and fill the real disk.
        return;
    }
    const QString config = disk + "/config.qvc";
    const QByteArray old(4902, 'o');
    QVERIFY(atomicfile::WriteFile(config, old));
    const QString run = disk + "/run";
    // The runtime folder is accepted only when it is private, hence 0700. It lies on the small
    // disk so that the copy made there runs out of room too.
    QVERIFY(::mkdir(QFile::encodeName(run).constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    AppPaths::Reset();
    const QString profilePath = disk + "/Orvane.conf";
    {
        Profile p(profilePath);
        p.SetString("FrameWnd", "Position", "1,2,3,4");
        QVERIFY(p.Sync());
    }
    // Taken after the first profile is destroyed, since its destructor writes as well.
    const QByteArray oldProfile = Slurp(profilePath);
    // Opened before the disk is filled, so it has read the old values and only its saving is
    // affected.
    Profile profile(profilePath);
    FillDisk(disk + "/filler");

    int error = 0;
    QVERIFY(!atomicfile::WriteFile(config, QByteArray(8000, 'n'), &error));
    QCOMPARE(error, ENOSPC);
    QVERIFY(!atomicfile::WriteFile(config, "x", &error)); // not even a byte: the sync cannot be had
    QCOMPARE(Slurp(config), old);

    // Three hundred values of 40 characters make at least 12000 bytes, far more than the full disk
    // can take.
    for (int i = 0; i < 300; ++i)
        profile.SetString("Settings", QStringLiteral("Key%1").arg(i), QString(40, u'v'));
    QVERIFY(!profile.Sync());
    QVERIFY(!profile.Sync());
    QCOMPARE(Slurp(profilePath), oldProfile);
    // Four writes have failed but one entry is listed: the direct calls handed their error back
    // through the pointer and add none, and the two failed syncs of the profile count once.
    QCOMPARE(atomicfile::TakeSaveFailures().size(), 1);
    // Taking the list does not make the same file reportable again while it keeps failing.
    QVERIFY(!profile.Sync());
    QVERIFY(atomicfile::TakeSaveFailures().isEmpty()); // told once
    QCOMPARE(Entries(disk), (QStringList{"Orvane.conf", "config.qvc", "filler", "run"}));

    QVERIFY(::unlink(QFile::encodeName(disk + "/filler").constData()) == 0);
    // The failed syncs did not discard the changes: the same object still holds them and writes
    // them now.
    QVERIFY(profile.Sync());
    Profile again(profilePath);
    QCOMPARE(again.GetString("Settings", "Key299"), QString(40, u'v'));
    QCOMPARE(again.GetString("FrameWnd", "Position"), QString("1,2,3,4"));
}

// Links are kept as links: where one leads to a regular file or to a missing one, the write
// changes "t", not the name. The rows that are refused leave both the name and "t" as they stood.
void TestAppFiles::onlyRegularFilesAreReplaced_data() {
    // What stands at the name before the write; "t" is a regular file "old" beside it.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("after");  // what stands at the name afterwards
    QTest::addColumn<QString>("target"); // what "t" holds afterwards
    QTest::newRow("regular file") << "file" << true << "file:new"
                                  << "file:old";
    QTest::newRow("link to a regular file") << "link" << true << "link:t"
                                            << "file:new";
    QTest::newRow("chain of links") << "chain" << true << "link:mid"
                                    << "file:new";
    QTest::newRow("link to a missing file") << "dangling" << true << "link:t"
                                            << "file:new";
    QTest::newRow("FIFO") << "fifo" << false << "fifo"
                          << "file:old";
    QTest::newRow("link to a FIFO") << "linkfifo" << false << "link:t"
                                    << "fifo";
    QTest::newRow("link to a device") << "linkdev" << false << "link:t"
                                      << "chardev";
    QTest::newRow("folder") << "dir" << false << "dir"
                            << "file:old";
    QTest::newRow("link loop") << "loop" << false << "link:name"
                               << "file:old";
}

// A settings file that is a link is written through to the regular file it names; a device, a
// FIFO or a folder (or a link to one) is never replaced, and nothing is left beside it.
void TestAppFiles::onlyRegularFilesAreReplaced() {
    QFETCH(QString, setup);
    QFETCH(bool, written);
    QFETCH(QString, after);
    QFETCH(QString, target);
    const QString name = P("name"), t = P("t");
    const QByteArray n = QFile::encodeName(name), tn = QFile::encodeName(t);
    // Made for all rows; those that need something else at "t", or nothing, remove it again.
    QVERIFY(Spit(t, "old"));
    if (setup == "file") {
        QVERIFY(Spit(name, "x"));
    } else if (setup == "link") {
        QCOMPARE(::symlink("t", n.constData()), 0);
    } else if (setup == "chain") {
        QCOMPARE(::symlink("t", QFile::encodeName(P("mid")).constData()), 0);
        // This link holds an absolute path while the one to "t" is relative, so both kinds are
        // followed in one chain.
        QCOMPARE(::symlink(QFile::encodeName(P("mid")).constData(), n.constData()), 0);
    } else if (setup == "dangling") {
        // With its target gone the link dangles, and the write is expected to create "t" behind
        // it.
        QVERIFY(QFile::remove(t));
        QCOMPARE(::symlink("t", n.constData()), 0);
    } else if (setup == "fifo") {
        QCOMPARE(::mkfifo(n.constData(), 0600), 0);
    } else if (setup == "linkfifo" || setup == "linkdev") {
        QVERIFY(QFile::remove(t));
        if (setup == "linkfifo") {
            QCOMPARE(::mkfifo(tn.constData(), 0600), 0);
        } else {
            if (!testutil::IsRoot())
                QSKIP("making a device node needs root");
            // Device 1,3 is the null device on Linux. Writing into it would succeed and lose the
            // data, so it has to be refused by its type.
            QCOMPARE(::mknod(tn.constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
        }
        QCOMPARE(::symlink("t", n.constData()), 0);
    } else if (setup == "dir") {
        QVERIFY(QDir().mkdir(name));
    } else if (setup == "loop") {
        // The link names itself, so following it has no end.
        QCOMPARE(::symlink("name", n.constData()), 0);
    }
    int error = 0;
    QCOMPARE(atomicfile::WriteFile(name, "new", &error), written);
    // For the loop only the failure counts, not which error is given.
    if (!written && setup != "loop")
        QCOMPARE(error, atomicfile::NotRegularFile);
    QCOMPARE(WhatIs(name).replace("file:x", "file:new"), after);
    QCOMPARE(WhatIs(t), target);
    // Reads as: where the write was refused, the backup must be refused too. Where it was written,
    // either result will do.
    QVERIFY(!atomicfile::KeepAsBackup(name) || written); // a backup never moves a device or FIFO
    QCOMPARE(WhatIs(name).replace("file:x", "file:new"), after);
    // A backup may now stand beside the file, so only names with .tmp are looked for instead of
    // comparing the whole folder.
    const QStringList left = Entries(m_tmp->path()).filter(".tmp");
    QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
}

// A FIFO in place of a settings file is not waited on, a link to an endless device is not read,
// and no more than the bound is ever read.
void TestAppFiles::readsTakeOnlyBoundedRegularFiles() {
    ::alarm(60); // a read that waits for a writer would hang the test: end it instead
    const QString fifo = P("fifo"), zero = P("zero"), big = P("big"), missing = P("missing");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    // One byte more than the bound of 1000 used below.
    QVERIFY(Spit(big, QByteArray(1001, 'b')));
    // Starts with old content, so the empty check further down shows that a refused read does not
    // hand back stale bytes.
    QByteArray data("stale");
    QCOMPARE(atomicfile::ReadFile(fifo, data, 1000), atomicfile::ReadResult::NotRegular);
    QCOMPARE(atomicfile::ReadFile(zero, data, 1000), atomicfile::ReadResult::NotRegular);
    QCOMPARE(atomicfile::ReadFile(big, data, 1000), atomicfile::ReadResult::TooLarge);
    QVERIFY(data.isEmpty());
    QCOMPARE(atomicfile::ReadFile(missing, data, 1000), atomicfile::ReadResult::Missing);
    // The same file passes once the bound equals its size: the limit is inclusive.
    QCOMPARE(atomicfile::ReadFile(big, data, 1001), atomicfile::ReadResult::Ok);
    QCOMPARE(data.size(), 1001);
    ::alarm(0);
}

// A missing or empty file makes no backup, so an existing good backup would not be replaced by
// nothing. A file with content replaces the older backup whole.
void TestAppFiles::keepAsBackup() {
    const QString path = P("filter.qvf");
    QVERIFY(!atomicfile::KeepAsBackup(path)); // nothing to keep
    QVERIFY(!QFile::exists(path + ".bak"));
    QVERIFY(Spit(path, ""));
    QVERIFY(!atomicfile::KeepAsBackup(path)); // an empty file neither
    QVERIFY(!QFile::exists(path + ".bak"));

    // Longer than the new content, so copying over it without truncating would leave a visible
    // tail.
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

    // Read with plain QSettings to check the layout on disk, which a second Profile could not
    // show. The backslash in a section name becomes a nested group.
    QSettings raw(path, QSettings::IniFormat);
    QCOMPARE(raw.value("Settings/Rename/Width").toInt(), 640);
    // The commas must be quoted in the file; otherwise QSettings would read a list of strings and
    // toString() would give nothing.
    QCOMPARE(raw.value("FrameWnd/Position").toString(), QString("10,20,810,620"));
    raw.beginGroup("Settings");
    QCOMPARE(raw.childGroups(), QStringList{"Rename"});
    raw.endGroup();

    Profile again(path);
    QCOMPARE(again.GetInt("Settings\\Rename", "Width", 0), 640);
    QCOMPARE(again.GetInt("Settings/Rename", "Width", 0), 640); // both spellings name one group
    QVERIFY(again.Contains("Settings\\Rename", "Width"));
    // Without a key the whole section goes, while other sections stay.
    again.Remove("Settings\\Rename");
    QVERIFY(!again.Contains("Settings\\Rename", "Width"));
    QCOMPARE(again.GetString("FrameWnd", "Position"), QString("10,20,810,620"));
}

void TestAppFiles::profileBinaryAndDefaults() {
    const QString path = P("Orvane.conf");
    // All 256 byte values, among them zero, line breaks and quotes, which have to survive a text
    // format.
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
    // The flag was true from the read before, so this shows that a missing key sets it to false.
    // An empty result alone would not tell a missing value from an empty one.
    QVERIFY(!found);

    // The caller's default comes back both when the key is absent and when its text is not a
    // number.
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
    // The second header lacks its closing bracket, while the section before it can still be read.
    QVERIFY(Spit(path, damaged));
    {
        Profile p(path);
        QCOMPARE(p.GetInt("Settings", "PreviewPages", 0), 2);
        // A key with a comma and a blank, which must come back under the same name after the
        // rewrite.
        QVERIFY(p.SetInt("FrameWnd", "Tip, Startup", 1));
    }
    // The backup is the damaged text byte for byte, not what could be parsed from it.
    QCOMPARE(Slurp(path + ".bak"), damaged);
    Profile again(path);
    QCOMPARE(again.GetInt("FrameWnd", "Tip, Startup", 0), 1);
    QCOMPARE(again.GetInt("Settings", "PreviewPages", 0), 2);
}

void TestAppFiles::profileUnusableFileIsKeptAside_data() {
    QTest::addColumn<QByteArray>("content");
    QByteArray large;
    // Grows in valid syntax until it first exceeds the bound, so the size alone is the reason to
    // reject it. The first key is Key0, because the text is still empty when its number is taken.
    while (large.size() <= Profile::kDefaultMaxBytes)
        large += "[Column]\nKey" + QByteArray::number(large.size()) + "=@ByteArray(0123456789abcdef)\n";
    QByteArray random(65536, Qt::Uninitialized);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition, and the bytes come from bits 16 to 23.
    quint32 seed = 12345;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    QTest::newRow("larger than the bound") << large;
    QTest::newRow("random bytes") << random;
    QTest::newRow("text of another program") << QByteArray("Orvane\n\nA two-pane file manager.\n");
}

// A profile too large or not in the INI syntax is not parsed: it is kept as "NAME.bak" and the
// defaults are used; the next save writes a profile of this run's values.
void TestAppFiles::profileUnusableFileIsKeptAside() {
    QFETCH(QByteArray, content);
    const QString path = P("columns.conf");
    QVERIFY(Spit(path, content));
    {
        Profile p(path);
        // Key0 is at the very start of the oversized file, so an empty value shows that not even
        // its beginning was used.
        QVERIFY(p.GetString("Column", "Key0").isEmpty());
        QVERIFY(p.SetInt("Column", "Width", 5));
    }
    QCOMPARE(Slurp(path + ".bak"), content);
    Profile again(path);
    QCOMPARE(again.GetInt("Column", "Width", 0), 5);
    // The new file holds this run's value alone; content carried over from the old one would
    // exceed 100 bytes.
    QVERIFY(QFileInfo(path).size() < 100);
}

// A FIFO in place of the profile, or a link to a device: read as empty at once, never replaced.
void TestAppFiles::profileNeverReplacesWhatIsNotAFile() {
    ::alarm(60);
    const QString fifo = P("Orvane.conf"), link = P("columns.conf"), dev = P("dev");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Only root can make a device node. Otherwise a FIFO takes its place, so the link still leads
    // to something that is not a regular file.
    const bool device =
        testutil::IsRoot() && ::mknod(QFile::encodeName(dev).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    if (!device)
        QCOMPARE(::mkfifo(QFile::encodeName(dev).constData(), 0600), 0);
    QCOMPARE(::symlink("dev", QFile::encodeName(link).constData()), 0);
    // Empties the list of failures from earlier tests, so the count at the end belongs to these
    // two profiles.
    atomicfile::TakeSaveFailures();
    for (const QString& path : {fifo, link}) {
        Profile p(path);
        // Setting a value works although it cannot be saved; only Sync() reports the failure.
        QVERIFY(p.SetString("FrameWnd", "Position", "1,2,3,4"));
        QCOMPARE(p.GetString("FrameWnd", "Position"), QString("1,2,3,4")); // in force for the run
        QVERIFY(!p.Sync());
    }
    QCOMPARE(WhatIs(fifo), QString("fifo"));
    QCOMPARE(WhatIs(link), QString("link:dev"));
    QCOMPARE(WhatIs(dev), QString(device ? "chardev" : "fifo"));
    const QList<atomicfile::SaveFailure> failures = atomicfile::TakeSaveFailures();
    // One entry for each path, although the destructor comes after the failed Sync() as well.
    QCOMPARE(failures.size(), 2);
    QCOMPARE(failures[0].error, atomicfile::NotRegularFile);
    ::alarm(0);
}

// Two processes on one profile (two windows without "Single Instance"): what the other saved
// stays, under this one's changes and removals.
void TestAppFiles::profileKeepsWhatAnotherProcessSaved() {
    const QString path = P("Orvane.conf");
    {
        Profile seed(path);
        seed.SetInt("Settings", "Shared", 1);
        seed.SetInt("Settings\\Rename", "Width", 10);
        seed.SetInt("Settings", "Gone", 1);
    }
    // Both profiles are opened before either saves, so this one still knows Shared as 1 and has
    // not seen Theirs.
    Profile mine(path);
    Profile theirs(path);
    theirs.SetInt("Settings", "Theirs", 2);
    theirs.SetInt("Settings", "Shared", 2);
    QVERIFY(theirs.Sync());
    mine.SetInt("Settings", "Mine", 3);
    mine.Remove("Settings", "Gone");
    mine.Remove("Settings\\Rename");
    // Only this profile's own changes and removals are applied to what is on disk now. Shared was
    // not changed here, so the other's 2 stays instead of going back to 1.
    QVERIFY(mine.Sync());
    Profile after(path);
    QCOMPARE(after.GetInt("Settings", "Theirs", 0), 2);
    QCOMPARE(after.GetInt("Settings", "Shared", 0), 2);
    QCOMPARE(after.GetInt("Settings", "Mine", 0), 3);
    QVERIFY(!after.Contains("Settings", "Gone"));
    QVERIFY(!after.Contains("Settings\\Rename", "Width"));
}

// With ORVANE_HOME set, the settings, cache and data folders are all that one folder.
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

// The folder from XDG_RUNTIME_DIR is used when it is private. Otherwise the fallback below TMPDIR
// is made or accepted, and if that is not a private folder of this user the answer is an empty
// path.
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
    // The name contains the effective user id, so users who share a temporary folder do not meet
    // at one name.
    const QString fallbackDir = tmp + QStringLiteral("/orvane-runtime-%1").arg(::geteuid());
    QVERIFY(QDir().mkpath(xdgDir) && QDir().mkpath(tmp));
    // mkpath() leaves the mode to the umask, so it is set explicitly here.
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
            // The mode stays 0700, so the owner is the only reason left to refuse the folder.
            QCOMPARE(::chown(fb.constData(), 65534, 65534), 0);
        }
    } else if (fallback == "symlink") {
        // The target is a private folder of this user, so the row fails only if being a link is
        // itself enough to be refused.
        QCOMPARE(::symlink(QFile::encodeName(xdgDir).constData(), fb.constData()), 0);
    } else if (fallback == "file") {
        QVERIFY(Spit(fallbackDir, "x"));
    }

    // Has to follow the changes to the environment, so that RuntimeDir() decides by the new
    // values.
    AppPaths::Reset();
    const QString got = AppPaths::RuntimeDir();
    if (expected == "xdg") {
        QCOMPARE(got, xdgDir);
    } else if (expected == "fallback") {
        QCOMPARE(got, fallbackDir);
        // Holds both for a fallback that was just made and for one found already private.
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
    // Both candidate folders exist here, which shows that the configured layout is preferred to
    // share/orvane.
    QTest::newRow("own data folder") << QStringList{"usr/games", "usr/share/games/orvane", "usr/share/orvane"}
                                     << "usr/games"
                                     << "../share/games/orvane"
                                     << "usr/share/games/orvane";
    // The configured folder is not made, so the search goes on to share/orvane beside the
    // program's folder.
    QTest::newRow("own layout missing, build tree") << QStringList{"b/bin", "b/share/orvane"} << "b/bin"
                                                    << "../data/orvane"
                                                    << "b/share/orvane";
    // When nothing is found a path is still returned, not an empty string, so a caller cannot take
    // the result as proof that the folder exists.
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
    // The result is compared as a clean path: x/bin with ../share/orvane gives x/share/orvane,
    // with no dots left in it.
    QCOMPARE(AppPaths::FindDataDir(P(program), fromBin), P(expected));
}

// Nothing here needs a window, so the tests run with a core application and without a display.
QTEST_GUILESS_MAIN(TestAppFiles)
#include "AppFilesTest.moc"
