// The launcher without a display: the hook's counting rule, the profile value, which Orvane is
// started and how, and the one-launcher-per-user lock.
#include "CLauncherInstance.h"
#include "IniValue.h"
#include "LauncherTestUtil.h"
#include "OrvaneStarter.h"
#include "hook/HotKeyCounter.h"
#include "platform/base/RuntimeFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace launchertest;

// Runs the launcher's pieces one at a time, from pure functions up to real processes and sockets.
// The counting and profile-value tests feed tables of input to one function and compare the
// result. The planning test builds a tree of fake programs and checks which one would be chosen,
// while the startDetached tests really start a file and learn from a marker file what ran. The
// lock tests put owner and client in this one process, so the owner answers only while a QTRY
// macro runs the event loop. Qt Test calls init before and cleanup after each table row, so no row
// sees another's files.
class tst_launcher : public QObject {
    Q_OBJECT

private slots:
    void hookCountingRule_data();
    void hookCountingRule();

    void iniString_data();
    void iniString();
    void iniStringReadsWhatQSettingsWrites_data();
    void iniStringReadsWhatQSettingsWrites();

    void init();
    void cleanup();
    void planOrvaneStart_data();
    void planOrvaneStart();
    void startDetachedRunsTheFileItselfAlone();
    void startDetachedReportsAFileThatCannotRun();

    void secondLauncherIsToldTheFirstRuns();
    void ownersReadNoMoreThanTheirToken_data();
    void ownersReadNoMoreThanTheirToken();
    void sharedRuntimeFolderIsNotUsed();

private:
    QByteArray m_root; // a fresh folder per test
};

// Events: 'L' the Q key with the left Super key down, 'R' with only the right one, 'N' with no
// Super, 'X' another key with the left Super down. Expected strings hold one digit per event.
void tst_launcher::hookCountingRule_data() {
    QTest::addColumn<int>("startCount");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("posts");
    QTest::addColumn<QString>("swallows");
    QTest::addColumn<int>("endCount");

    // An event counts when it is Q with the left Super down, and it posts when the count before it
    // was odd. Here the first L finds 0, posts nothing and makes it 1; the second finds 1, posts
    // and makes it 2. Both are swallowed, whether they post or not.
    QTest::newRow("press and release: one start, on the release") << 0 << "LL"
                                                                  << "01"
                                                                  << "11" << 2;
    QTest::newRow("two presses") << 0 << "LLLL"
                                 << "0101"
                                 << "1111" << 4;
    QTest::newRow("held: presses only, then the release") << 0 << "LLLLLL"
                                                          << "010101"
                                                          << "111111" << 6;
    QTest::newRow("right Super passes through") << 0 << "RR"
                                                << "00"
                                                << "00" << 0;
    QTest::newRow("Q alone passes through") << 0 << "NN"
                                            << "00"
                                            << "00" << 0;
    // Neither swallowed nor counted, so other Super shortcuts still reach their windows and cannot
    // shift the parity.
    QTest::newRow("another key with Super") << 0 << "XX"
                                            << "00"
                                            << "00" << 0;
    // Super let go before Q: the release is not counted, so the next press starts at once.
    QTest::newRow("Super released before Q") << 0 << "LNLL"
                                             << "0010"
                                             << "1011" << 3;
    // The count need not start at 0. With 7 the press itself posts (7 is odd), the release finds 8
    // and does not, and the count ends at 9.
    QTest::newRow("odd count left by another process") << 7 << "LL"
                                                       << "10"
                                                       << "11" << 9;
    // INT_MAX is odd, so the first event posts; the count then wraps to INT_MIN, which is even,
    // and the third event finds INT_MIN + 1, odd again, and posts. The step has to wrap without
    // signed overflow, which C++ leaves undefined.
    QTest::newRow("count wraps without losing its parity") << INT_MAX << "LLL"
                                                           << "101"
                                                           << "111" << INT_MIN + 2;
}

void tst_launcher::hookCountingRule() {
    QFETCH(int, startCount);
    QFETCH(QString, events);
    QFETCH(QString, posts);
    QFETCH(QString, swallows);
    QFETCH(int, endCount);

    // HookStep updates this variable in place, so it carries the state from one event to the next
    // and its last value is checked against endCount.
    int32_t count = startCount;
    QString gotPosts, gotSwallows;
    for (QChar e : events) {
        // The flags are "left Super is down" and "the key is Q". L gives true and true, X gives
        // true and false, and both R and N give false and true, since the rule is told about the
        // left Super key only.
        const kelpwick::HookDecision d = kelpwick::HookStep(count, e == u'L' || e == u'X', e != u'X');
        gotPosts += d.post ? u'1' : u'0';
        gotSwallows += d.swallow ? u'1' : u'0';
    }
    QCOMPARE(gotPosts, posts);
    QCOMPARE(gotSwallows, swallows);
    QCOMPARE(count, endCount);
}

void tst_launcher::iniString_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("value");

    // Lines ahead of the first section header belong to the General group, so a profile without
    // any header works.
    QTest::newRow("plain, before any section")
        << QByteArray("path=/opt/orvane\n") << true << QByteArray("/opt/orvane");
    QTest::newRow("General section, blanks around")
        << QByteArray("[General]\r\n  path =  /opt/orvane  \r\n") << true << QByteArray("/opt/orvane");
    QTest::newRow("other section only") << QByteArray("[Other]\npath=/x\n") << false << QByteArray();
    QTest::newRow("absent") << QByteArray("[General]\nother=/x\n") << false << QByteArray();
    QTest::newRow("quoted keeps blanks and commas")
        << QByteArray("path=\" /a, b \"\n") << true << QByteArray(" /a, b ");
    // QSettings would read an unquoted comma as a list separator. Here the value is one folder
    // name, so the comma has to stay.
    QTest::newRow("unquoted comma is part of the name")
        << QByteArray("path=/a,b\n") << true << QByteArray("/a,b");
    // The C++ literal doubles the backslashes. The file holds /a\\b\nc\"d\te, which must become a
    // backslash, a line feed, a double quote and a tab at those places.
    QTest::newRow("escapes") << QByteArray("path=/a\\\\b\\nc\\\"d\\te\n") << true
                             << QByteArray("/a\\b\nc\"d\te");
    // The escape names the code point U+D55C, which comes back as its three UTF-8 bytes ED 95 9C.
    QTest::newRow("hex escape of Hangul")
        << QByteArray("path=/\\xd55c\n") << true << QByteArray("/\xED\x95\x9C");
    // 0xDCB0 is a lone low surrogate, which has no UTF-8 form. It stands for the raw byte B0, its
    // low eight bits, and the x after it is no hex digit and so remains part of the value.
    QTest::newRow("hex escape of a raw byte")
        << QByteArray("path=/\\xdcb0x\n") << true << QByteArray("/\xB0x");
    QTest::newRow("bytes that are not UTF-8 kept")
        << QByteArray("path=/\xC7\xD1\xB1\xDB\n") << true << QByteArray("/\xC7\xD1\xB1\xDB");
    // A backslash right before the line end joins the two lines, and neither character is kept.
    QTest::newRow("continued line") << QByteArray("path=/a\\\n/b\n") << true << QByteArray("/a/b");
    QTest::newRow("@String") << QByteArray("path=@String(/o)\n") << true << QByteArray("/o");
    QTest::newRow("@@ is a literal @") << QByteArray("path=@@/o\n") << true << QByteArray("@/o");
    // Reported as not found rather than as text, so the literal "@Invalid()" can never be taken
    // for a folder name.
    QTest::newRow("typed value is no string") << QByteArray("path=@Invalid()\n") << false << QByteArray();
    // An empty value is found, unlike an absent key. PlanOrvaneStart treats the two alike, as its
    // rows for a missing and an empty path show.
    QTest::newRow("empty value") << QByteArray("path=\n") << true << QByteArray();
    QTest::newRow("last line wins") << QByteArray("path=/a\npath=/b\n") << true << QByteArray("/b");
    // %61 is the letter a, so the key has to be decoded before it is compared with "path".
    QTest::newRow("percent-escaped key") << QByteArray("p%61th=/a\n") << true << QByteArray("/a");
    QTest::newRow("comment") << QByteArray(";path=/a\n") << false << QByteArray();
    QTest::newRow("no final line end") << QByteArray("path=/a") << true << QByteArray("/a");
}

void tst_launcher::iniString() {
    QFETCH(QByteArray, content);
    QFETCH(bool, found);
    QFETCH(QByteArray, value);
    const std::optional<QByteArray> got = kelpwick::ReadIniString(content, "path");
    // Checked before the value is read, because dereferencing an empty optional is undefined.
    QCOMPARE(got.has_value(), found);
    if (found)
        QCOMPARE(*got, value);
}

void tst_launcher::iniStringReadsWhatQSettingsWrites_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("Hangul") << QStringLiteral("/home/사용자/프로그램/Orvane");
    // The three code points must come back as three. Composing them into one syllable would name a
    // different file on Linux, where file names are plain bytes.
    QTest::newRow("NFD Hangul") << QString::fromUtf8("/opt/\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB");
    QTest::newRow("backslash") << QStringLiteral("/opt/a\\b");
    QTest::newRow("newline") << QStringLiteral("/opt/a\nb");
    // QSettings puts such a value in double quotes, which protects the outer blanks and keeps the
    // comma from making a list.
    QTest::newRow("comma and blanks") << QStringLiteral(" /opt/a, b ");
    QTest::newRow("quotes and semicolon") << QStringLiteral("/opt/\"a\";b");
    // QSettings doubles a leading @, so the file holds @@/opt and the reader has to drop one.
    QTest::newRow("leading @") << QStringLiteral("@/opt");
    QTest::newRow("equals and brackets") << QStringLiteral("/opt/[a]=b");
}

void tst_launcher::iniStringReadsWhatQSettingsWrites() {
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Orvane 2003.conf"));
    {
        // The inner block matters: the QSettings destructor writes the pending values to disk, so
        // the file is complete before it is opened below.
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("path"), value);
        // The same key in another section, which a reader that ignored section headers could
        // return by mistake.
        settings.setValue(QStringLiteral("Other/path"), QStringLiteral("/wrong"));
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const std::optional<QByteArray> got = kelpwick::ReadIniString(f.readAll(), "path");
    QVERIFY(got.has_value());
    QCOMPARE(*got, value.toUtf8());
}

void tst_launcher::init() {
    QByteArray base = qgetenv("ORVANE_TEST_ROOT");
    if (base.isEmpty())
        base = "/tmp";
    // mkdtemp replaces the six X characters in place, so it needs the array's own writable buffer.
    // It creates the folder with mode 0700.
    m_root = base + "/launcher-XXXXXX";
    QVERIFY(::mkdtemp(m_root.data()));
}

void tst_launcher::cleanup() {
    RemoveTree(m_root);
}

// Names are relative to the test's folder; "" is no profile file at all.
void tst_launcher::planOrvaneStart_data() {
    QTest::addColumn<QByteArray>("profile");      // the profile's text, or "-" for none
    QTest::addColumn<QByteArrayList>("pathList"); // PATH entries (relative ones stay relative)
    QTest::addColumn<int>("source");
    QTest::addColumn<QByteArray>("program"); // expected, relative to the test folder; "" for none

    // bin holds a runnable Orvane in each row that uses this list, so a wrong fall-back to PATH
    // shows up as a wrong source and program instead of passing as "nothing found".
    const QByteArrayList path{"bin"};
    const int Path = int(kelpwick::OrvaneSource::Path);
    const int Profile = int(kelpwick::OrvaneSource::Profile);
    const int Beside = int(kelpwick::OrvaneSource::BesideLauncher);

    QTest::newRow("no profile: PATH") << QByteArray("-") << path << Path << QByteArray("bin/Orvane");
    // The empty entry, "." and "rel" would each lead to a runnable Orvane from the current folder,
    // noexec holds a file without execute permission, and dironly holds a folder of that name.
    // Only bin is left.
    QTest::newRow("no profile: relative, empty and unusable PATH entries skipped")
        << QByteArray("-") << QByteArrayList{"", ".", "rel", "noexec", "dironly", "bin"} << Path
        << QByteArray("bin/Orvane");
    // The source still says Path although nothing was found; the empty program and the error text
    // carry the failure.
    QTest::newRow("no profile, nothing on PATH")
        << QByteArray("-") << QByteArrayList{"noexec"} << Path << QByteArray();
    QTest::newRow("path value") << QByteArray("path=@/app\n") << path << Profile << QByteArray("app/Orvane");
    QTest::newRow("path value with a trailing slash")
        << QByteArray("path=@/app/\n") << path << Profile << QByteArray("app/Orvane");
    QTest::newRow("path value not UTF-8") << QByteArray("path=@/\xC7\xD1\xB1\xDB\n") << path << Profile
                                          << QByteArray("\xC7\xD1\xB1\xDB/Orvane");
    QTest::newRow("path value with a backslash")
        << QByteArray("path=@/back\\\\slash\n") << path << Profile << QByteArray("back\\slash/Orvane");
    QTest::newRow("path value with a newline")
        << QByteArray("path=@/new\\nline\n") << path << Profile << QByteArray("new\nline/Orvane");
    // Both spellings exist; the one written is the one started.
    QTest::newRow("path value NFD, NFC twin beside")
        << QByteArray("path=@/\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB\n") << path << Profile
        << QByteArray("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB/Orvane");
    QTest::newRow("path value NFC, NFD twin beside")
        << QByteArray("path=@/\xED\x95\x9C\n") << path << Profile << QByteArray("\xED\x95\x9C/Orvane");
    // The planned program is the link's own path, not the app/Orvane it points to.
    QTest::newRow("path to a symbolic link to the program")
        << QByteArray("path=@/linked\n") << path << Profile << QByteArray("linked/Orvane");
    QTest::newRow("path whose Orvane is not executable: nothing, not PATH")
        << QByteArray("path=@/noexec\n") << path << Profile << QByteArray();
    // Folders normally carry execute permission too, so a check of that permission alone would
    // accept this one.
    QTest::newRow("path whose Orvane is a folder")
        << QByteArray("path=@/dironly\n") << path << Profile << QByteArray();
    QTest::newRow("path that does not exist")
        << QByteArray("path=@/missing\n") << path << Profile << QByteArray();
    // The test runs the plan from the root folder, where app/Orvane exists and can run. It must be
    // refused all the same, so that the result never depends on where the launcher was started.
    QTest::newRow("relative path value") << QByteArray("path=app\n") << path << Profile << QByteArray();
    QTest::newRow("profile without path: beside the launcher")
        << QByteArray("[General]\nother=1\n") << path << Beside << QByteArray("self/Orvane");
    QTest::newRow("empty path value: beside the launcher")
        << QByteArray("path=\n") << path << Beside << QByteArray("self/Orvane");
    // "dir" makes the test create a folder in place of the profile file, so reading it fails and
    // the search goes to PATH.
    QTest::newRow("unreadable profile counts as none")
        << QByteArray("dir") << path << Path << QByteArray("bin/Orvane");
}

// Builds one tree that serves all rows, then asks only for the plan. No program is started, so the
// marker is not read here.
void tst_launcher::planOrvaneStart() {
    QFETCH(QByteArray, profile);
    QFETCH(QByteArrayList, pathList);
    QFETCH(int, source);
    QFETCH(QByteArray, program);

    const QByteArray root = m_root + '/';
    const QByteArray marker = root + "marker";
    for (const char* folder :
         {"bin", "app", "self", "noexec", "dironly", "rel", "settings", "\xC7\xD1\xB1\xDB", "back\\slash",
          "new\nline", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", "\xED\x95\x9C", "linked"})
        QVERIFY(MakeDir(root + folder));
    // rel gets a runnable program as well, so that it can be passed over only for being relative.
    for (const char* folder : {"bin", "app", "self", "rel", "\xC7\xD1\xB1\xDB", "back\\slash", "new\nline",
                               "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", "\xED\x95\x9C"})
        QVERIFY(WriteFakeOrvane(root + folder + "/Orvane", marker));
    QVERIFY(WriteFakeOrvane(root + "Orvane", marker)); // what "." on PATH would find
    QVERIFY(WriteFile(root + "noexec/Orvane", "#!/bin/sh\n", 0644));
    QVERIFY(MakeDir(root + "dironly/Orvane"));
    QVERIFY(::symlink((root + "app/Orvane").constData(), (root + "linked/Orvane").constData()) == 0);

    const QByteArray profileFile = root + "settings/Orvane 2003.conf";
    // root ends in a slash, so replacing "@/" turns path=@/app into path= followed by root and
    // app. Text without "@/", such as path=app, stays relative.
    if (profile == "dir")
        QVERIFY(MakeDir(profileFile));
    else if (profile != "-")
        QVERIFY(WriteFile(profileFile, QByteArray(profile).replace("@/", root)));

    kelpwick::LauncherContext context;
    context.profileFile = profileFile;
    context.launcherDir = root + "self";
    QByteArrayList entries;
    // The three relative forms go in as written and the rest become absolute. The mixed row thus
    // starts with ":.:rel:", its empty first entry being what stands before the first colon.
    for (const QByteArray& entry : pathList)
        entries.append(entry.isEmpty() || entry == "." || entry == "rel" ? entry : root + entry);
    context.pathList = entries.join(':');
    // The current folder belongs to the whole process. It is restored before the comparisons,
    // since a failed one returns at once and would leave later tests in a folder that cleanup
    // removes.
    const QByteArray cwd = QFile::encodeName(QDir::currentPath());
    QVERIFY(::chdir(root.constData()) == 0); // "." and "rel" would find an Orvane from here
    const kelpwick::OrvanePlan plan = kelpwick::PlanOrvaneStart(context);
    QVERIFY(::chdir(cwd.constData()) == 0);

    QCOMPARE(int(plan.source), source);
    QCOMPARE(plan.program, program.isEmpty() ? QByteArray() : root + program);
    // The error text is empty exactly when a program was found, so a caller can test either one.
    QCOMPARE(plan.error.isEmpty(), !program.isEmpty());
    if (!program.isEmpty())
        QVERIFY(plan.error.isEmpty());
    else
        QVERIFY2(plan.error.startsWith(QStringLiteral("Orvane을 시작할 수 없습니다.")),
                 qPrintable(plan.error));
}

// The program runs as itself, with no arguments, through no shell (a name full of shell syntax
// stays a name), detached from us, and without our open descriptors.
void tst_launcher::startDetachedRunsTheFileItselfAlone() {
    // The blank, semicolon and $() would split the path or run commands if a shell saw it, and the
    // last two bytes are not valid UTF-8, so a detour through QString could also spoil it.
    const QByteArray folder = m_root + "/a b;touch pwned $(touch pwned2) \xC7\xD1";
    const QByteArray marker = m_root + "/marker";
    QVERIFY(MakeDir(folder));
    // Opened before the script is written, because the script needs the number. It stays open
    // until StartDetached has returned, so the new program would inherit it unless the start
    // closes it.
    const int leaked = ::open("/dev/null", O_RDONLY); // without close-on-exec, as a library might
    QVERIFY(leaked >= 0);
    const QByteArray fd = QByteArray::number(leaked);
    // Writes three zero-ended fields, one more than the usual fake Orvane, so Starts() cannot read
    // this marker. The third tells whether the descriptor is open in the script's own process.
    QVERIFY(WriteFile(folder + "/Orvane",
                      "#!/bin/sh\nif [ -e /proc/$$/fd/" + fd + " ]; then f=leaked; else f=closed; fi\n" +
                          "printf '%s\\0%s\\0%s\\0' \"$0\" \"$#\" \"$f\" >> '" + marker + "'\n",
                      0755));
    QString error;
    const bool started = kelpwick::StartDetached(folder + "/Orvane", &error);
    ::close(leaked);
    QVERIFY2(started, qPrintable(error));

    QByteArray data;
    // The program is detached and cannot be waited for, so the marker is polled. Three zero bytes
    // mean that all the fields have arrived; a missing or half-written file just means another
    // try.
    QTRY_VERIFY_WITH_TIMEOUT((data =
                                  [&] {
                                      QFile f(QFile::decodeName(marker));
                                      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                                  }())
                                     .count('\0') == 3,
                             10000);
    const QList<QByteArray> fields = data.split('\0');
    QCOMPARE(fields[0], folder + "/Orvane");
    QCOMPARE(fields[1], QByteArray("0"));
    QCOMPARE(fields[2], QByteArray("closed"));
    QVERIFY(!QFileInfo::exists(QFile::decodeName(m_root + "/pwned")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("pwned2")));
}

void tst_launcher::startDetachedReportsAFileThatCannotRun() {
    const QByteArray program = m_root + "/Orvane";
    // The mode lets the file pass a permission check, so the failure appears only when the kernel
    // refuses to execute it. Passing it to a shell instead, as execvp does with an unknown format,
    // would count as a start and fail this test.
    QVERIFY(WriteFile(program, QByteArray("\x01\x02 not a program", 16), 0755)); // no "#!", not ELF
    QString error;
    QVERIFY(!kelpwick::StartDetached(program, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!kelpwick::StartDetached(m_root + "/missing", &error));
}

void tst_launcher::secondLauncherIsToldTheFirstRuns() {
    const QString runtime = QFile::decodeName(m_root);
    QVERIFY(::chmod(m_root.constData(), 0700) == 0);
    auto first = std::make_unique<CLauncherInstance>(runtime);
    // Lock and socket are taken in two steps here. TryAcquire does both, as the next test shows by
    // connecting right after it.
    QCOMPARE(first->TryLock(), CLauncherInstance::AcquireResult::Acquired);
    QVERIFY(first->Listen());
    QSignalSpy told(first.get(), &CLauncherInstance::wakeUpRequested);

    CLauncherInstance second(runtime);
    // Both objects live in one process, so the lock has to conflict between two holders in the
    // same process; POSIX fcntl record locks would not.
    QCOMPARE(second.TryAcquire(), CLauncherInstance::AcquireResult::HeldElsewhere);
    // The owner needs its event loop to answer; the second launcher writes from a thread.
    bool delivered = false;
    std::thread notifier([&] { delivered = second.NotifyOwner(5000); });
    QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, 10000);
    // The other thread writes delivered, so it may be read only after the join.
    notifier.join();
    QVERIFY(delivered);

    first.reset(); // the first ends: its socket goes, its lock is free
    QVERIFY(!QFileInfo::exists(runtime + QStringLiteral("/Kelpwick.sock")));
    QCOMPARE(second.TryAcquire(), CLauncherInstance::AcquireResult::Acquired);
}

// Kelpwick's owner and Orvane's are one implementation: each takes no more than one byte past its
// token off a client's socket (Kelpwick's own copy used to buffer whatever a client sent), turns a
// flood away without waking, and still hears its token afterwards.
void tst_launcher::ownersReadNoMoreThanTheirToken_data() {
    QTest::addColumn<bool>("kelpwick");
    QTest::newRow("Kelpwick") << true;
    QTest::newRow("Orvane") << false;
}

void tst_launcher::ownersReadNoMoreThanTheirToken() {
    QFETCH(bool, kelpwick);
    const QString folder = QFile::decodeName(m_root);
    QVERIFY(::chmod(m_root.constData(), 0700) == 0);
    // Makes a new instance of the kind under test on the same folder. It serves first as the owner
    // and later as the client that sends the token.
    auto make = [&]() -> std::unique_ptr<CSingleInstance> {
        if (kelpwick)
            return std::make_unique<CLauncherInstance>(folder);
        return std::make_unique<CSingleInstance>(QStringLiteral("orvane-single"),
                                                 QByteArray(CSingleInstance::WakeToken), folder);
    };
    const qsizetype tokenLength = qstrlen(kelpwick ? CLauncherInstance::Token : CSingleInstance::WakeToken);
    const std::unique_ptr<CSingleInstance> owner = make();
    QCOMPARE(owner->TryAcquire(), CSingleInstance::AcquireResult::Acquired);
    QSignalSpy woken(owner.get(), &CSingleInstance::wakeUpRequested);

    // A client that has said nothing yet is held with room for the token and one byte more.
    QLocalSocket idle;
    idle.connectToServer(owner->SocketPath());
    QVERIFY(idle.waitForConnected(5000));
    QList<QLocalSocket*> accepted;
    // The connection succeeds as soon as the kernel queues it, but the owner accepts it only when
    // its event loop runs, hence the wait. Accepted sockets are found as descendants of the owner.
    QTRY_VERIFY_WITH_TIMEOUT(!(accepted = owner->findChildren<QLocalSocket*>()).isEmpty(), 10000);
    QCOMPARE(accepted.size(), 1);
    // One byte past the token is enough to tell an exact token from a longer message, and it
    // bounds what a client can make the owner hold in memory.
    QCOMPARE(accepted.first()->readBufferSize(), tokenLength + 1);
    idle.abort();

    // The token and a flood behind it: dropped, not woken.
    QLocalSocket flood;
    flood.connectToServer(owner->SocketPath());
    QVERIFY(flood.waitForConnected(5000));
    // The message starts with a valid token, so an owner that compared only the beginning would
    // wake. The 8 MiB behind it (8 << 20 bytes) are sent while the wait below runs the event loop.
    flood.write(QByteArray(kelpwick ? CLauncherInstance::Token : CSingleInstance::WakeToken) +
                QByteArray(8 << 20, 'x'));
    QTRY_COMPARE_WITH_TIMEOUT(flood.state(), QLocalSocket::UnconnectedState, 10000);
    QCoreApplication::sendPostedEvents(); // a wake-up is posted: it would be here by now
    QCOMPARE(woken.count(), 0);
    // This instance has not tried for the lock and acts purely as a client. The count must reach
    // exactly 1: the flood added nothing, and the owner still listens after dropping it.
    QVERIFY(make()->NotifyOwner(5000));
    QTRY_COMPARE_WITH_TIMEOUT(woken.count(), 1, 10000);
}

// A runtime folder others may enter is not used for the lock and socket.
void tst_launcher::sharedRuntimeFolderIsNotUsed() {
    // init leaves the folder at 0700, so it has to be opened to others for this case.
    QVERIFY(::chmod(m_root.constData(), 0755) == 0);
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", m_root);
    const QString folder = RuntimeFolder();
    // Restored before the checks, since a failed check returns at once and would leave the changed
    // variable to later tests.
    qputenv("XDG_RUNTIME_DIR", saved);
    QVERIFY(folder != QFile::decodeName(m_root));
    // Rules out a subfolder too, since others could still enter the folder above it.
    QVERIFY(!folder.startsWith(QFile::decodeName(m_root)));
}

// Uses QCoreApplication, which provides the event loop the sockets need without requiring a
// display.
QTEST_GUILESS_MAIN(tst_launcher)
#include "tst_launcher.moc"
