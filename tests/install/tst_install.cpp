// Orvane installed as a user or a distribution installs it: `cmake --install` of this build into a
// staging folder (DESTDIR) under a prefix with a blank in it, then the installed tree is checked,
// its programs are run from there, and its desktop entries, metadata, manual pages and completion
// are put to the tools that desktops and distributions use on them.
#include "InstallTestUtil.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

using namespace installtest;

namespace {

// Installs the finished build once, then tests the resulting tree from outside, as a user's system
// would meet it. initTestCase has to succeed first: it fills m_stage and sets m_root, and the test
// slots reach the tree through Installed(). Some slots read the files, some run the programs, and
// others hand files to readelf, ldd, desktop-file-validate, appstreamcli, man or bash. The command
// list parsed from the tool's own --help is the reference that both the manual and the completion
// are compared with. autostartEntryQuotesAnyPrefix stands apart: it writes its entries into
// temporary folders of its own.
const QString Prefix = QStringLiteral("/opt/Orvane " ORVANE_VERSION);
const QString AppId = QStringLiteral(ORVANE_APP_ID);
// In milliseconds, as QTRY_VERIFY_WITH_TIMEOUT and waitForFinished take it: 60000 is one minute,
// and the install gets five of them.
const int Slow = 60000;

} // namespace

// QtTest runs the private slots in the order declared, initTestCase before the others, and skips
// the rest if that one fails. A slot named with _data fills the table for its namesake, which then
// runs once per row.
class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installsTheTree_data();
    void installsTheTree();
    void iconSizesAreTheirSize();
    void nothingPointsIntoTheBuildTree();
    void kelpwickFindsItsLibraryBesideIt();
    void kelpwickIsNotStartedForEveryone();
    void programsRunFromThePrefix();
    void kelpwickRefusesASecondInstance();
    void desktopEntriesValidate_data();
    void desktopEntriesValidate();
    void desktopEntryOpensFolders();
    void autostartEntryStartsTheInstalledKelpwick();
    void autostartEntryQuotesAnyPrefix_data();
    void autostartEntryQuotesAnyPrefix();
    void metainfoValidates();
    void manPagesRenderWithoutWarnings_data();
    void manPagesRenderWithoutWarnings();
    void toolHelpAndManualTellTheSameFacts();
    void bashCompletionOffersWhatTheToolTakes();

private:
    // The argument has no leading slash: "bin/Orvane" becomes m_root + "/bin/Orvane".
    QString Installed(const QString& relative) const { return m_root + u'/' + relative; }
    // Wants the path of the page file, as its callers pass it, not the bare name of the page.
    QString ManText(const QString& page) const;
    QStringList ToolCommands() const;
    QStringList Complete(const QStringList& words) const;

    // Removes the folder when the test object goes, so the installed tree lasts exactly as long as
    // the slots that use it.
    QTemporaryDir m_stage;
    QString m_root; // the staging folder + the prefix: where the tree is
};

void TestInstall::initTestCase() {
    QVERIFY(m_stage.isValid());
    // Plain concatenation works because Prefix begins with a slash.
    m_root = m_stage.path() + Prefix;
    QProcessEnvironment env = CleanEnvironment();
    // CMake puts DESTDIR in front of the places it copies to, while the prefix itself stays
    // "/opt/...". Files written during the install can therefore name their final place, and no
    // rights to /opt are needed.
    env.insert(QStringLiteral("DESTDIR"), m_stage.path());
    const Result r = Run(
        QStringLiteral(CMAKE_COMMAND),
        {QStringLiteral("--install"), QStringLiteral(ORVANE_BUILD_DIR), QStringLiteral("--prefix"), Prefix},
        env, 5 * Slow);
    QVERIFY2(r.code == 0, r.Both().constData());
    // An exit code of 0 does not say where the files went; this makes sure they landed where
    // Installed() will look.
    QVERIFY(QFileInfo(m_root).isDir());
}

void TestInstall::installsTheTree_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    // A row with one argument expects a plain file without the execute bit; only the three
    // programs pass true. The path doubles as the row's name, so a failure shows which file it is
    // about.
    const auto row = [](const QString& path, bool executable = false) {
        QTest::newRow(qPrintable(path)) << path << executable;
    };
    row(QStringLiteral("bin/Orvane"), true);
    row(QStringLiteral("bin/orvane-tool"), true);
    row(QStringLiteral("bin/Kelpwick"), true);
    // Expected without the execute bit, as Debian's policy asks: a shared library is loaded, not
    // run.
    row(QStringLiteral(ORVANE_PRIVATE_LIBDIR "/libKelpwick.so"));
    row(QStringLiteral("share/orvane/help/index.html"));
    row(QStringLiteral("share/orvane/autostart/Kelpwick.desktop"));
    row(QStringLiteral("share/applications/") + AppId + QStringLiteral(".desktop"));
    row(QStringLiteral("share/metainfo/") + AppId + QStringLiteral(".metainfo.xml"));
    row(QStringLiteral("share/icons/hicolor/scalable/apps/") + AppId + QStringLiteral(".svg"));
    row(QStringLiteral("share/man/man1/Orvane.1.gz"));
    row(QStringLiteral("share/man/man1/orvane-tool.1.gz"));
    row(QStringLiteral("share/man/man1/Kelpwick.1.gz"));
    row(QStringLiteral("share/bash-completion/completions/orvane-tool"));
    row(QStringLiteral("share/doc/orvane/copyright"));
    row(QStringLiteral("share/doc/orvane/changelog.gz"));
}

void TestInstall::installsTheTree() {
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo info(Installed(path));
    QVERIFY2(info.isFile(), qPrintable(path));
    // Compared in both directions: a help page with an execute bit fails just as a program without
    // one does.
    QCOMPARE(info.isExecutable(), executable);
}

void TestInstall::iconSizesAreTheirSize() {
    // The pattern takes folders such as "48x48" and leaves out "scalable", which holds the SVG.
    const QStringList sizes = QDir(Installed(QStringLiteral("share/icons/hicolor")))
                                  .entryList({QStringLiteral("*x*")}, QDir::Dirs, QDir::Name);
    QStringList expected;
    // Both places of %1 are filled by the one arg(): 16 gives "16x16".
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        expected << QStringLiteral("%1x%1").arg(size);
    // The sizes are compared as text, where "128x128" comes before "16x16" and "256x256" before
    // "32x32"; the list written in numeric order has to be sorted the same way to match.
    expected.sort();
    QStringList got = sizes;
    got.sort();
    QCOMPARE(got, expected);
    // The folder name is only a promise. Loading each PNG and comparing its real width and height
    // catches an icon put into the wrong folder or scaled wrongly.
    for (const QString& size : sizes) {
        const QImage image(Installed(QStringLiteral("share/icons/hicolor/%1/apps/%2.png").arg(size, AppId)));
        QVERIFY2(!image.isNull(), qPrintable(size));
        QCOMPARE(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()), size);
    }
}

// An installed tree must work once the build folder is gone: no file may name it (a run path, a
// path in a desktop entry or a page), nor the staging folder it was installed through.
void TestInstall::nothingPointsIntoTheBuildTree() {
    const QByteArray build = QByteArrayLiteral(ORVANE_BUILD_DIR);
    // The path is turned into the bytes the file system uses, since it is searched for in raw file
    // contents.
    const QByteArray stage = QFile::encodeName(m_stage.path());
    for (const QString& relative : FilesBelow(m_root)) {
        // Compressed contents would not show a path as plain bytes, so a search in them would tell
        // nothing.
        if (relative.endsWith(QLatin1String(".gz")) || relative.endsWith(QLatin1String(".png")))
            continue;
        QFile f(Installed(relative));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Takes whatever lies below bin/ and lib/ for an ELF binary. A shell script installed
        // there would need a branch of its own, because readelf cannot read it.
        if (relative.startsWith(QLatin1String("bin/")) || relative.startsWith(QLatin1String("lib/"))) {
            // Programs carry their source paths as debugging information; only the dynamic
            // section decides what is loaded from where.
            const Result r = Run(QStringLiteral("readelf"), {QStringLiteral("-d"), f.fileName()});
            QVERIFY2(r.code == 0, r.Both().constData());
            QVERIFY2(!r.out.contains(build), qPrintable(relative + ":\n" + r.out));
            QVERIFY2(!r.out.contains(stage), qPrintable(relative));
            // Goes on before the byte search below, which the debugging information would make
            // fail.
            continue;
        }
        QVERIFY2(!bytes.contains(build), qPrintable(relative));
        QVERIFY2(!bytes.contains(stage), qPrintable(relative));
    }
}

// Follows the link from both ends: the run path and the needed name in the program, the soname in
// the library, and at last the file that the loader really picks.
void TestInstall::kelpwickFindsItsLibraryBesideIt() {
    const Result r =
        Run(QStringLiteral("readelf"), {QStringLiteral("-d"), Installed(QStringLiteral("bin/Kelpwick"))});
    QVERIFY2(r.code == 0, r.Both().constData());
    // The loader replaces $ORIGIN with the folder of the program, so the tree can stand under any
    // prefix. The brackets are readelf's own and make this a match of the whole value: a second
    // folder added to the run path, as in "[$ORIGIN/../x:/y]", would fail.
    QVERIFY2(r.out.contains("[$ORIGIN/../" ORVANE_PRIVATE_LIBDIR "]"), r.out.constData());
    QVERIFY(r.out.contains("[libKelpwick.so]"));
    const Result lib =
        Run(QStringLiteral("readelf"),
            {QStringLiteral("-d"), Installed(QStringLiteral(ORVANE_PRIVATE_LIBDIR "/libKelpwick.so"))});
    // The linker copies the soname into the programs that use the library, and the loader looks
    // for a file of that name. It must equal the needed entry checked above.
    QVERIFY2(lib.out.contains("Library soname: [libKelpwick.so]"), lib.out.constData());
    // The system's loader agrees: "libKelpwick.so => PATH (ADDRESS)".
    const Result ldd =
        Run(QStringLiteral("ldd"), {Installed(QStringLiteral("bin/Kelpwick"))}, CleanEnvironment());
    // The path is captured up to " (0x" and not up to the first blank, since the prefix has a
    // blank in it. A library that was not found is printed as "not found" without an address and
    // gives no match.
    static const QRegularExpression line(QStringLiteral("libKelpwick\\.so => (.*) \\(0x"));
    const QRegularExpressionMatch found = line.match(QString::fromUtf8(ldd.out));
    QVERIFY2(found.hasMatch(), ldd.Both().constData());
    // The loader reports the path with "bin/.." still in it, so both sides are resolved before
    // they are compared.
    QCOMPARE(
        QFileInfo(found.captured(1)).canonicalFilePath(),
        QFileInfo(Installed(QStringLiteral(ORVANE_PRIVATE_LIBDIR "/libKelpwick.so"))).canonicalFilePath());
}

// The autostart entry is for the user to enable: nothing is placed where every session starts it.
void TestInstall::kelpwickIsNotStartedForEveryone() {
    // Walks the whole staging folder rather than m_root: a system-wide entry would go to
    // /etc/xdg/autostart, outside the prefix.
    for (const QString& relative : FilesBelow(m_stage.path()))
        QVERIFY2(!relative.contains(QLatin1String("xdg/autostart")), qPrintable(relative));
}

void TestInstall::programsRunFromThePrefix() {
    QTemporaryDir home;
    QProcessEnvironment env = CleanEnvironment();
    // A fresh, empty folder serves as the home, so the user's own settings neither influence the
    // run nor get changed by it.
    env.insert(QStringLiteral("ORVANE_HOME"), home.path());
    // Qt's offscreen platform needs no display, so this also runs on a build machine without one.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const Result self =
        Run(Installed(QStringLiteral("bin/Orvane")), {QStringLiteral("--self-test")}, env, Slow);
    QVERIFY2(self.code == 0, self.Both().constData());
    // The folder was empty before, so this file shows that the program took the home given to it
    // and could write there.
    QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("config.qvc"))));

    const Result help = Run(Installed(QStringLiteral("bin/orvane-tool")), {QStringLiteral("--help")}, env);
    QCOMPARE(help.code, 0);
    QVERIFY2(help.out.startsWith("usage: orvane-tool COMMAND"), help.Both().constData());
    const Result version =
        Run(Installed(QStringLiteral("bin/orvane-tool")), {QStringLiteral("--version")}, env);
    // Compares the whole output including the line end, so any extra line fails too.
    QCOMPARE(version.out, QByteArray("orvane-tool " ORVANE_VERSION "\n"));
}

// The installed Kelpwick on a display of the test's own: it loads its hook library from the tree,
// takes its key, and a second one started meanwhile hands over and ends at once.
void TestInstall::kelpwickRefusesASecondInstance() {
    const QString xvfbProgram = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    QVERIFY2(!xvfbProgram.isEmpty(), "Xvfb is needed (scripts/deps.txt)");
    QProcess xvfb;
    xvfb.setProgram(xvfbProgram);
    // With -displayfd 1 the server picks a free display number itself and writes it to its
    // standard output once it is ready. That avoids clashes with other servers and makes the line
    // a signal that clients may connect.
    xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
    xvfb.start();
    QVERIFY(xvfb.waitForStarted());
    // Also ends when the server has died, so that a failed start is reported at once and not after
    // the full minute.
    QTRY_VERIFY_WITH_TIMEOUT(xvfb.canReadLine() || xvfb.state() == QProcess::NotRunning, Slow);
    // A line "99" becomes ":99". If the server ended without writing one, only ":" is left, which
    // the size check below catches.
    const QString display = u':' + QString::fromLatin1(xvfb.readLine().trimmed());
    QVERIFY2(display.size() > 1, xvfb.readAllStandardError().constData());

    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("runtime")));
    // The XDG base directory specification wants the runtime folder open to its owner alone.
    QVERIFY(::chmod(QFile::encodeName(work.filePath(QStringLiteral("runtime"))).constData(), 0700) == 0);
    QProcessEnvironment env = CleanEnvironment();
    // Left set, these could lead the program away from the test's display: another Qt platform, a
    // running Wayland session, or the access cookies of a different X server.
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XAUTHORITY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.filePath(QStringLiteral("runtime")));
    // Both instances are started with this same environment. The shared runtime folder and display
    // are what let the second one notice the first.
    env.insert(QStringLiteral("ORVANE_HOME"), work.path());

    // Declared after xvfb and work on purpose. If a check below returns early, the destructors run
    // in reverse order, so this process is killed before its folder is removed and its display
    // goes away.
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(Installed(QStringLiteral("bin/Kelpwick")), {});
    QVERIFY(first.waitForStarted());
    // It listens for a second launcher once its key is taken.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(work.filePath(QStringLiteral("runtime/Kelpwick.sock"))) ||
                                 first.state() == QProcess::NotRunning,
                             Slow);
    // Tells apart the two ways the wait can end: socket present, or program gone.
    QVERIFY2(first.state() == QProcess::Running, first.readAllStandardError().constData());

    // Run comes back when the program ends, so a second instance that stayed alive would use up
    // the time given here instead of returning 0.
    const Result second = Run(Installed(QStringLiteral("bin/Kelpwick")), {}, env, Slow);
    QVERIFY2(second.code == 0, second.Both().constData());
    // The hand-over must not end or replace the instance that was there first.
    QCOMPARE(first.state(), QProcess::Running);

    ::kill(pid_t(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(Slow));
    // A process that leaves SIGTERM to its default action is killed by it and reported as
    // CrashExit. NormalExit with code 0 shows that the program catches the signal and shuts down
    // by itself.
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    // The server goes last: a client whose X connection breaks would not end in the orderly way
    // checked above.
    xvfb.terminate();
    QVERIFY(xvfb.waitForFinished(Slow));
}

void TestInstall::desktopEntriesValidate_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("application") << QStringLiteral("share/applications/") + AppId +
                                        QStringLiteral(".desktop");
    QTest::newRow("Kelpwick autostart") << QStringLiteral("share/orvane/autostart/Kelpwick.desktop");
}

void TestInstall::desktopEntriesValidate() {
    QFETCH(QString, path);
    const Result r = Run(QStringLiteral("desktop-file-validate"), {Installed(path)});
    // Checked before the result, so that a missing tool is reported as such and not as a bad
    // entry.
    QVERIFY2(r.started, "desktop-file-validate is needed (scripts/deps.txt)");
    // Silent: no error, and no warning or hint either.
    QVERIFY2(r.code == 0 && r.out.isEmpty() && r.err.isEmpty(), r.Both().constData());
}

void TestInstall::desktopEntryOpensFolders() {
    const QString text =
        ReadText(Installed(QStringLiteral("share/applications/") + AppId + QStringLiteral(".desktop")));
    // No folder before the name, so the program is looked up in PATH; %U lets a desktop pass
    // several locations to one start.
    QCOMPARE(DesktopValue(text, QStringLiteral("Exec")), QStringLiteral("Orvane %U"));
    QCOMPARE(DesktopValue(text, QStringLiteral("MimeType")), QStringLiteral("inode/directory;"));
    QCOMPARE(DesktopValue(text, QStringLiteral("Icon")), AppId);
    QCOMPARE(DesktopValue(text, QStringLiteral("Categories")),
             QStringLiteral("System;FileTools;FileManager;"));
    QVERIFY(!DesktopValue(text, QStringLiteral("Name[ko]")).isEmpty());
    // Offered for folders, never made their default handler.
    for (const QString& relative : FilesBelow(m_stage.path()))
        QVERIFY2(!relative.endsWith(QLatin1String("mimeapps.list")), qPrintable(relative));
}

// The entry names the Kelpwick of the prefix installed to, quoted (the prefix has a blank).
void TestInstall::autostartEntryStartsTheInstalledKelpwick() {
    const QString text = ReadText(Installed(QStringLiteral("share/orvane/autostart/Kelpwick.desktop")));
    // Prefix and not m_root: the entry must name the place the tree has in use, without the
    // staging folder in front. The quotes are part of the expected value, since without them the
    // blank would split the path into two arguments.
    QCOMPARE(DesktopValue(text, QStringLiteral("Exec")), u'"' + Prefix + QStringLiteral("/bin/Kelpwick\""));
    QCOMPARE(DesktopValue(text, QStringLiteral("Icon")), AppId);
}

// The entry is written at install time for whatever prefix is given; any character a folder name
// may have must reach the program as it was, through the Exec key's two levels of escapes. (CMake
// itself cannot install under a prefix with a backslash: it takes one for a separator.)
void TestInstall::autostartEntryQuotesAnyPrefix_data() {
    // Each row puts one kind of character at risk: blanks split arguments, the dollar sign, double
    // quote and backquote need a backslash inside quotes, and "%u" would be read as a field code
    // unless its percent sign is doubled.
    QTest::addColumn<QString>("prefix");
    QTest::newRow("blank") << QStringLiteral("/opt/Orvane 2");
    QTest::newRow("Hangul") << QStringLiteral("/opt/프로그램");
    QTest::newRow("dollar") << QStringLiteral("/opt/$HOME");
    QTest::newRow("double quote") << QStringLiteral("/opt/a\"b");
    QTest::newRow("backquote") << QStringLiteral("/opt/a`b");
    QTest::newRow("percent") << QStringLiteral("/opt/100%u");
}

void TestInstall::autostartEntryQuotesAnyPrefix() {
    QFETCH(QString, prefix);
    QTemporaryDir work;
    QProcessEnvironment env = CleanEnvironment();
    env.insert(QStringLiteral("DESTDIR"), work.filePath(QStringLiteral("stage")));
    // Runs only the script that writes the entry, without installing the whole tree for each row.
    // The -D definitions stand before -P because CMake sets only those in time for the script.
    const Result r =
        Run(QStringLiteral(CMAKE_COMMAND),
            {QStringLiteral("-DKELPWICK_TEMPLATE=" ORVANE_SOURCE_DIR "/src/launcher/Kelpwick.desktop.in"),
             QStringLiteral("-DKELPWICK_STAGING=") + work.filePath(QStringLiteral("staging")),
             QStringLiteral("-DKELPWICK_BINDIR=bin"),
             QStringLiteral("-DKELPWICK_DESTINATION=share/orvane/autostart"),
             QStringLiteral("-DORVANE_APP_ID=") + AppId, QStringLiteral("-DCMAKE_INSTALL_PREFIX=") + prefix,
             QStringLiteral("-P"), QStringLiteral(ORVANE_SOURCE_DIR "/cmake/DesktopExec.cmake")},
            env);
    QVERIFY2(r.code == 0, r.Both().constData());
    // The script honours DESTDIR as the real install does, so the prefix is repeated below the
    // stage folder, for example "stage/opt/$HOME/share/...".
    const QString file = work.filePath(QStringLiteral("stage")) + prefix +
                         QStringLiteral("/share/orvane/autostart/Kelpwick.desktop");
    const Result valid = Run(QStringLiteral("desktop-file-validate"), {file});
    QVERIFY2(valid.code == 0 && valid.out.isEmpty() && valid.err.isEmpty(), valid.Both().constData());

    // Undo the escapes as a desktop does: the string's own (\\ \s \n \t \r), then the quoting
    // inside the Exec value, whose quoted argument must be the program's path.
    QString exec, value = DesktopValue(ReadText(file), QStringLiteral("Exec"));
    // First level, the escapes of a desktop file string. For the prefix "/opt/$HOME" the file must
    // hold \\$HOME: the pair of backslashes becomes one here, leaving \$HOME for the quoting level
    // below. A single backslash in the file would vanish here and the bare dollar sign would then
    // fail.
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            // Steps over the escaped character as well, so that \\s gives a backslash and an s,
            // not a backslash and a blank. A lone backslash at the very end goes to the else
            // branch and is kept.
            const QChar next = value[++i];
            exec += next == u's'   ? u' '
                    : next == u'n' ? u'\n'
                    : next == u't' ? u'\t'
                    : next == u'r' ? u'\r'
                                   : next;
        } else {
            exec += value[i];
        }
    }
    // Quotes at both ends, with no bare quote allowed between them by the loop below, mean that
    // the value is a single argument with nothing after it.
    QVERIFY2(exec.startsWith(u'"') && exec.endsWith(u'"'), qPrintable(exec));
    QString argument;
    // Second level, the text between the outer quotes: it starts after the first character and
    // stops before the last.
    for (qsizetype i = 1; i + 1 < exec.size(); ++i) {
        // Only these four characters may be escaped inside quotes; the backslash is skipped and
        // the character after it is added below. The bound i + 2 keeps the closing quote from
        // being taken for an escaped one. A backslash before any other character is kept as it is.
        if (exec[i] == u'\\' && i + 2 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1]))
            ++i;
        else if (exec[i] == u'"' || exec[i] == u'`' || exec[i] == u'$')
            QFAIL(qPrintable(QStringLiteral("unescaped %1 in %2").arg(exec[i]).arg(exec)));
        else if (exec[i] == u'%' && (i + 2 >= exec.size() || exec[++i] != u'%'))
            QFAIL(qPrintable(QStringLiteral("a field code in %1").arg(exec)));
        argument += exec[i];
    }
    QCOMPARE(argument, prefix + QStringLiteral("/bin/Kelpwick"));
}

void TestInstall::metainfoValidates() {
    const QString file =
        Installed(QStringLiteral("share/metainfo/") + AppId + QStringLiteral(".metainfo.xml"));
    // The option --no-net keeps the check from fetching the addresses in the file, so the result
    // does not depend on a network.
    const Result r =
        Run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), file});
    QVERIFY2(r.started, "appstreamcli is needed (scripts/deps.txt: appstream)");
    QVERIFY2(r.code == 0, r.Both().constData());
    const QString text = ReadText(file);
    QVERIFY(text.contains(QStringLiteral("<launchable type=\"desktop-id\">") + AppId +
                          QStringLiteral(".desktop<")));
    // Ties the metadata to the build: raising the version without adding a release entry for it
    // fails here. The tag is left open so that further attributes may follow.
    QVERIFY(text.contains(QStringLiteral("<release version=\"" ORVANE_VERSION "\"")));
    QVERIFY(text.contains(QStringLiteral("<content_rating")));
    // The screenshot it names is the one kept with the sources (packaging/screenshots), at its size.
    static const QRegularExpression image(
        QStringLiteral("<image type=\"source\" width=\"(\\d+)\" height=\"(\\d+)\">[^<]*/([^/<]+)</image>"));
    // Only the first image of type "source" is looked at. Groups 1 and 2 are the stated width and
    // height; group 3 is what follows the last slash of its address, the file name.
    const QRegularExpressionMatch shot = image.match(text);
    QVERIFY2(shot.hasMatch(), qPrintable(text));
    const QImage picture(QStringLiteral(ORVANE_SOURCE_DIR "/packaging/screenshots/") + shot.captured(3));
    QVERIFY(!picture.isNull());
    QCOMPARE(QString::number(picture.width()), shot.captured(1));
    QCOMPARE(QString::number(picture.height()), shot.captured(2));
}

void TestInstall::manPagesRenderWithoutWarnings_data() {
    QTest::addColumn<QString>("page");
    for (const char* page : {"Orvane", "orvane-tool", "Kelpwick"})
        QTest::newRow(page) << QString::fromLatin1(page);
}

void TestInstall::manPagesRenderWithoutWarnings() {
    QFETCH(QString, page);
    const QString file = Installed(QStringLiteral("share/man/man1/%1.1.gz").arg(page));
    QProcessEnvironment env = CleanEnvironment();
    // Set but empty, so that man runs no preprocessor by default: a page that needs one must ask
    // for it itself.
    env.insert(QStringLiteral("MANROFFSEQ"), QString());
    // A fixed width keeps warnings about lines that do not fit from depending on the terminal the
    // test runs in.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    // As lintian checks a page: every groff warning on, output thrown away, only the complaints kept.
    const Result r = Run(QStringLiteral("man"),
                         {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                          QStringLiteral("-l"), QStringLiteral("-Tutf8"), QStringLiteral("-Z"), file},
                         env);
    QVERIFY2(r.started, "man is needed (scripts/deps.txt: man-db)");
    QVERIFY2(r.code == 0 && r.err.isEmpty(), r.Both().constData());
    // The page is rendered a second time because -Z leaves groff's intermediate output, which is
    // not readable text.
    const QString text = ManText(file);
    // The form "orvane-tool - ..." in the NAME section is what whatis and apropos index a page by.
    QVERIFY2(text.contains(QStringLiteral("NAME")) && text.contains(page + QStringLiteral(" - ")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Orvane " ORVANE_VERSION)));
}

// Uses a fixed width so that the line breaks and indents which the callers parse stay the same
// everywhere. The exit code is not looked at; a page that cannot be rendered shows up as missing
// text in the callers' own checks.
QString TestInstall::ManText(const QString& file) const {
    QProcessEnvironment env = CleanEnvironment();
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("100"));
    return QString::fromUtf8(Run(QStringLiteral("man"), {QStringLiteral("-l"), file}, env).out);
}

// Reads the commands from the --help of the installed tool, so that a new command is covered by
// the manual and completion tests without a list to keep here.
QStringList TestInstall::ToolCommands() const {
    const Result r =
        Run(Installed(QStringLiteral("bin/orvane-tool")), {QStringLiteral("--help")}, CleanEnvironment());
    QStringList commands;
    bool inList = false;
    for (const QString& line : QString::fromUtf8(r.out).split(u'\n')) {
        if (line == QLatin1String("Commands:"))
            inList = true;
        else if (inList && line.startsWith(QLatin1String("  ")))
            commands << line.simplified().section(u' ', 0, 0);
        else if (inList)
            break;
    }
    return commands;
}

// Every command has a part of the manual (a command may share one with its twin, as copy and
// move do), and its --help and that part name the same options and quote the same messages.
void TestInstall::toolHelpAndManualTellTheSameFacts() {
    const QStringList commands = ToolCommands();
    // Guards the parser: if the "Commands:" line were reworded, the list would be empty and the
    // comparisons would have nothing to compare.
    QVERIFY(commands.size() >= 10);
    const QString man = ManText(Installed(QStringLiteral("share/man/man1/orvane-tool.1.gz")));
    // The parts of COMMANDS: "   name" headings (indented by three), down to the next section.
    QMap<QString, QString> parts; // heading -> text
    QString heading;
    bool inCommands = false;
    for (const QString& line : man.split(u'\n')) {
        // Text at the left margin is a section title. It turns collecting on for COMMANDS and off
        // for any other, and drops the heading so that no text runs over into the next section.
        // Blank lines are let through to the part being read.
        if (!line.isEmpty() && !line.startsWith(u' ')) {
            inCommands = line == QLatin1String("COMMANDS");
            heading.clear();
            continue;
        }
        if (!inCommands)
            continue;
        // Exactly three blanks make a heading; four or more are the text below it.
        if (line.startsWith(QLatin1String("   ")) && !line.startsWith(QLatin1String("    "))) {
            heading = line.trimmed();
            // Looks idle but creates the entry, so a heading without any text still counts as a
            // described command and is compared with its help.
            parts[heading];
        } else if (!heading.isEmpty()) {
            parts[heading] += line + u'\n';
        }
    }
    QVERIFY2(!parts.isEmpty(), qPrintable(man));

    QStringList described;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        // A shared heading such as "copy, move" stands for two commands. Their help facts are put
        // together before the comparison, so the one part must name what either help names and
        // nothing else.
        const QStringList names = it.key().split(QStringLiteral(", "));
        described += names;
        QSet<QString> helpFacts;
        for (const QString& name : names) {
            const Result help = Run(Installed(QStringLiteral("bin/orvane-tool")),
                                    {name, QStringLiteral("--help")}, CleanEnvironment());
            QVERIFY2(help.code == 0, qPrintable(name));
            // The blank after the name makes it a whole word: the usage line of a longer command
            // that begins the same does not pass.
            QVERIFY2(help.out.startsWith("usage: orvane-tool " + name.toUtf8() + ' '), help.out.constData());
            helpFacts += Facts(QString::fromUtf8(help.out));
        }
        const QSet<QString> manFacts = Facts(it.value());
        // Subtracts in both directions, so an option missing from the manual and one that only the
        // manual still names are both found and listed apart.
        QStringList onlyHelp = (helpFacts - manFacts).values(), onlyMan = (manFacts - helpFacts).values();
        onlyHelp.sort();
        onlyMan.sort();
        QVERIFY2(onlyHelp.isEmpty() && onlyMan.isEmpty(),
                 qPrintable(it.key() + QStringLiteral(": only in --help: ") + onlyHelp.join(u' ') +
                            QStringLiteral("; only in the manual: ") + onlyMan.join(u' ')));
    }
    described.sort();
    QStringList sorted = commands;
    sorted.sort();
    // These are lists and not sets, so a command that is described under two headings fails just
    // as one without a part does.
    QCOMPARE(described, sorted);
}

// Completion candidates for the words typed so far (the last one being completed), through the
// system's bash-completion and the installed completion file.
QStringList TestInstall::Complete(const QStringList& words) const {
    const QString framework = QStringLiteral("/usr/share/bash-completion/bash_completion");
    // Without the framework a marker is returned that matches no expected list, so the comparison
    // fails and its output shows the reason.
    if (!QFileInfo::exists(framework))
        return {QStringLiteral("<no bash-completion>")};
    QString script =
        QStringLiteral("source '%1'; source '%2'; COMP_WORDS=(")
            .arg(framework, Installed(QStringLiteral("share/bash-completion/completions/orvane-tool")));
    // Single quotes keep an empty word as '' in the array, which stands for a cursor after a
    // blank. The words themselves must not contain a single quote.
    for (const QString& w : words)
        script += u'\'' + w + QStringLiteral("' ");
    // Sets by hand what bash sets when Tab is pressed, then calls the completion function with the
    // command, the current word and the one before it. For the words orvane-tool, copy and "-"
    // COMP_CWORD is 2, and the function gets "-" and "copy".
    script += QStringLiteral(
        "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE};"
        " _orvane_tool orvane-tool \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\";"
        " printf '%s\\n' \"${COMPREPLY[@]}\"");
    QTemporaryDir folder; // file names would otherwise mix in
    const Result r =
        Run(QStringLiteral("bash"), {QStringLiteral("-c"), script}, CleanEnvironment(), Slow, folder.path());
    // With no candidates printf still writes one empty line; dropping empty parts turns that into
    // an empty list. The sorting below means that callers must give their expected words in sorted
    // order.
    QStringList got = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    got.sort();
    return got;
}

// The completion offers exactly the commands and, for each command, the options its help names.
void TestInstall::bashCompletionOffersWhatTheToolTakes() {
    // These three are taken by the tool but are not in the command list of its help, so they are
    // added here.
    QStringList expected = ToolCommands() + QStringList{QStringLiteral("help"), QStringLiteral("--help"),
                                                        QStringLiteral("--version")};
    expected.sort();
    QCOMPARE(Complete({QStringLiteral("orvane-tool"), QString()}), expected);

    for (const QString& command : ToolCommands()) {
        const Result help = Run(Installed(QStringLiteral("bin/orvane-tool")),
                                {command, QStringLiteral("--help")}, CleanEnvironment());
        QStringList options;
        // Facts also yields entries that are not options, so only those beginning with two dashes
        // are kept.
        for (const QString& fact : Facts(QString::fromUtf8(help.out)))
            if (fact.startsWith(QLatin1String("--")))
                options << fact;
        options << QStringLiteral("--help");
        // The bare "--" is expected only from commands whose usage line shows "[--]".
        if (help.out.contains("[--]"))
            options << QStringLiteral("--");
        // Needed because a help text may name --help itself, and it was just added once more.
        options.removeDuplicates();
        options.sort();
        QCOMPARE(Complete({QStringLiteral("orvane-tool"), command, QStringLiteral("-")}), options);
    }
    // An empty word after an option that takes a value must offer all its values and nothing else,
    // neither options nor file names.
    QCOMPARE(Complete({QStringLiteral("orvane-tool"), QStringLiteral("copy"), QStringLiteral("--on-conflict"),
                       QString()}),
             (QStringList{QStringLiteral("rename"), QStringLiteral("replace"), QStringLiteral("skip")}));
    QCOMPARE(Complete({QStringLiteral("orvane-tool"), QStringLiteral("list"), QStringLiteral("--sort"),
                       QString()}),
             (QStringList{QStringLiteral("date"), QStringLiteral("name"), QStringLiteral("size"),
                          QStringLiteral("type")}));
}

// Makes a QCoreApplication only, so the test itself needs no display; loading a QImage works
// without one.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
