// The Debian package as CPack makes it from this build (cpack -G DEB), checked the way Debian checks
// a package: its control fields with dpkg-deb, its contents, and lintian, which must find no error.
#include "InstallTestUtil.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace installtest;

// Builds the .deb once with CPack and then examines it without installing it. initTestCase must
// come first: it sets m_deb and keeps the two dpkg-deb listings, control data in m_info and file
// list in m_contents. The slots for fields, dependencies, scripts and contents only search those
// texts, most fields through Field(). The last two go back to the package file, one to unpack it
// and read the autostart entry, the other to give it to lintian.
class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controlFields();
    void dependsOnWhatItLoadsAndRuns_data();
    void dependsOnWhatItLoadsAndRuns();
    void hasNoMaintainerScripts();
    void holdsTheTreeUnderUsr_data();
    void holdsTheTreeUnderUsr();
    void autostartEntryStartsThePackagedKelpwick();
    void lintianFindsNoError();

private:
    QString Field(const QString& name) const;

    QTemporaryDir m_work;
    // Full path of the package, known once initTestCase has run.
    QString m_deb;
    QString m_info;     // dpkg-deb -I
    QString m_contents; // dpkg-deb -c
};

void TestPackage::initTestCase() {
    QVERIFY(m_work.isValid());
    const QString out = m_work.filePath(QStringLiteral("out"));
    // The option -B sends CPack's work and its result to the temporary folder, so the build folder
    // is not filled with packages. The time limit is ten minutes.
    const Result r = Run(QStringLiteral(CPACK_COMMAND),
                         {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                          QStringLiteral(ORVANE_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out},
                         CleanEnvironment(), 10 * 60000, m_work.path());
    QVERIFY2(r.code == 0, r.Both().constData());
    const QString arch =
        QString::fromLatin1(Run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out)
            .trimmed();
    // Debian's naming scheme is name_version_architecture.deb, so on a 64-bit PC this ends in
    // "_amd64.deb". A wrong name or version fails at the next check, which lists what CPack made
    // instead.
    m_deb = out + QStringLiteral("/orvane_" ORVANE_VERSION "_") + arch + QStringLiteral(".deb");
    QVERIFY2(QFileInfo::exists(m_deb), qPrintable(QDir(out).entryList().join(u' ')));

    const Result info = Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-I"), m_deb});
    QVERIFY2(info.code == 0, info.Both().constData());
    m_info = QString::fromUtf8(info.out);
    const Result contents = Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_deb});
    QVERIFY2(contents.code == 0, contents.Both().constData());
    m_contents = QString::fromUtf8(contents.out);
    qInfo().noquote() << "dpkg-deb -I:\n" << m_info;
}

// A control field of the package ("" when missing); continuation lines are not needed here.
QString TestPackage::Field(const QString& name) const {
    for (const QString& line : m_info.split(u'\n')) {
        // dpkg-deb indents the control fields in its listing by a blank, which is taken off before
        // comparing.
        const QString trimmed = line.trimmed();
        // The name must start the line and be followed by a colon, so asking for "Depends" does
        // not return a "Pre-Depends" line. The first match wins.
        if (trimmed.startsWith(name + QStringLiteral(": ")))
            return trimmed.mid(name.size() + 2);
    }
    return QString();
}

void TestPackage::controlFields() {
    QCOMPARE(Field(QStringLiteral("Package")), QStringLiteral("orvane"));
    // Equal and not just similar: a Debian revision such as "-1" added to the version would fail.
    QCOMPARE(Field(QStringLiteral("Version")), QStringLiteral(ORVANE_VERSION));
    QCOMPARE(Field(QStringLiteral("Section")), QStringLiteral("utils"));
    QVERIFY(Field(QStringLiteral("Maintainer")).contains(u'@'));
    // Only the first line of the description, the synopsis, is compared, since Field does not read
    // on.
    QCOMPARE(Field(QStringLiteral("Description")),
             QStringLiteral("two-pane file manager with a Korean interface"));
    QVERIFY(Field(QStringLiteral("Recommends")).contains(QStringLiteral("libglib2.0-bin")));
    QVERIFY(Field(QStringLiteral("Recommends")).contains(QStringLiteral("qt6-translations-l10n")));
}

void TestPackage::dependsOnWhatItLoadsAndRuns_data() {
    QTest::addColumn<QString>("dependency");
    // Libraries, found by dpkg-shlibdeps in the programs and the hook library.
    for (const char* library : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6network6",
                                "libgraphicsmagick", "libxcb1", "libxcb-xkb1", "libc6", "libstdc++6"})
        QTest::newRow(library) << QString::fromLatin1(library);
    // What it runs and shows, named by the package.
    QTest::newRow("Korean fonts") << QStringLiteral("fonts-nanum | fonts-noto-cjk");
    QTest::newRow("xdg-open") << QStringLiteral("xdg-utils");
}

void TestPackage::dependsOnWhatItLoadsAndRuns() {
    QFETCH(QString, dependency);
    // Splitting at the comma keeps alternatives joined by " | " in one piece.
    const QStringList depends = Field(QStringLiteral("Depends")).split(QStringLiteral(", "));
    // The beginning is enough, because an entry may carry a version, as in "libc6 (>= 2.38)", or a
    // longer package name, as "libgraphicsmagick" does. The test thus holds across releases that
    // rename a library package by a suffix.
    const bool found = std::any_of(depends.begin(), depends.end(),
                                   [&](const QString& d) { return d.startsWith(dependency); });
    QVERIFY2(found, qPrintable(depends.join(QStringLiteral(", "))));
}

// Desktop, icon and manual caches are refreshed by Debian's triggers: nothing to run at install.
void TestPackage::hasNoMaintainerScripts() {
    // dpkg-deb -I names the scripts in a package's control part. The whole listing is searched, so
    // the description must not use these words either.
    for (const char* script : {"preinst", "postinst", "prerm", "postrm"})
        QVERIFY2(!m_info.contains(QString::fromLatin1(script)), script);
}

void TestPackage::holdsTheTreeUnderUsr_data() {
    QTest::addColumn<QString>("path");
    const QString id = QStringLiteral(ORVANE_APP_ID);
    for (const QString& path :
         {QStringLiteral("usr/bin/Orvane"), QStringLiteral("usr/bin/orvane-tool"),
          QStringLiteral("usr/bin/Kelpwick"), QStringLiteral("usr/" ORVANE_PRIVATE_LIBDIR "/libKelpwick.so"),
          QStringLiteral("usr/share/orvane/help/index.html"),
          QStringLiteral("usr/share/orvane/autostart/Kelpwick.desktop"),
          QStringLiteral("usr/share/applications/") + id + QStringLiteral(".desktop"),
          QStringLiteral("usr/share/metainfo/") + id + QStringLiteral(".metainfo.xml"),
          QStringLiteral("usr/share/icons/hicolor/scalable/apps/") + id + QStringLiteral(".svg"),
          QStringLiteral("usr/share/icons/hicolor/48x48/apps/") + id + QStringLiteral(".png"),
          QStringLiteral("usr/share/man/man1/orvane-tool.1.gz"),
          QStringLiteral("usr/share/doc/orvane/copyright"),
          QStringLiteral("usr/share/doc/orvane/changelog.gz"),
          QStringLiteral("usr/share/bash-completion/completions/orvane-tool")})
        QTest::newRow(qPrintable(path)) << path;
}

void TestPackage::holdsTheTreeUnderUsr() {
    QFETCH(QString, path);
    // The blank before "./" and the line end after the path make it a match of the whole entry. A
    // symbolic link is listed with " -> target" behind it and would not pass for the file.
    QVERIFY2(m_contents.contains(QStringLiteral(" ./") + path + u'\n'), qPrintable(m_contents));
    // The package belongs to the distribution's /usr; /usr/local is left to the administrator.
    QVERIFY(!m_contents.contains(QStringLiteral("./usr/local/")));
    // Also shows that the package brings no system-wide autostart entry, which would live below
    // /etc/xdg.
    QVERIFY(!m_contents.contains(QStringLiteral("./etc/")));
}

void TestPackage::autostartEntryStartsThePackagedKelpwick() {
    const QString unpacked = m_work.filePath(QStringLiteral("unpacked"));
    // The option -x only unpacks the files, so no root rights are needed and the system stays as
    // it is.
    const Result r = Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, unpacked});
    QVERIFY2(r.code == 0, r.Both().constData());
    const QString text = ReadText(unpacked + QStringLiteral("/usr/share/orvane/autostart/Kelpwick.desktop"));
    // The prefix must be the package's /usr and not the one the build was configured with. The
    // path is quoted even though it has no blank.
    QCOMPARE(DesktopValue(text, QStringLiteral("Exec")), QStringLiteral("\"/usr/bin/Kelpwick\""));
}

void TestPackage::lintianFindsNoError() {
    // A display limit of 0 means no limit; otherwise lintian shortens the list when a tag occurs
    // often.
    const Result r =
        Run(QStringLiteral("lintian"), {QStringLiteral("--tag-display-limit"), QStringLiteral("0"), m_deb},
            CleanEnvironment(), 10 * 60000);
    QVERIFY2(r.started, "lintian is needed (scripts/deps.txt)");
    const QString report = QString::fromUtf8(r.out);
    qInfo().noquote() << "lintian:\n" << report;
    QStringList errors;
    // Only lines marked "E: " fail the test. Warnings and hints are left to the log, where the
    // whole report has just been printed.
    for (const QString& line : report.split(u'\n'))
        if (line.startsWith(QLatin1String("E: ")))
            errors << line;
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    // lintian exits 2 when it could not check at all.
    QVERIFY2(r.code == 0 || r.code == 1, r.Both().constData());
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
