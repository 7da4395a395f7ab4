// The properties facts: one item as read from disk, the totals of a tree (hard links by name,
// links never followed, unreadable folders survived, stopping part-way), and the dialog showing
// them.
#include "filelist/DisplayFormats.h"
#include "fileops/ItemProperties.h"
#include "fileops/ui/CPropertiesDlg.h"
#include "fileops/ui/FileOpTexts.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Checks the facts read for one item, the totals counted over a tree, the texts made from them and
// the dialog that shows them. initTestCase builds one tree on disk which most of the tests share,
// so a test that changes it has to put it back. ReadItem and CountTree are first called directly
// with known results. The dialog tests then expect the same numbers as formatted text and wait for
// them, because the totals and the volume arrive after the dialog has opened.
class TestProperties : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readItem();
    void formats_data();
    void formats();
    void countTree_data();
    void countTree();
    void unreadableFolder();
    void stopPartWay();
    void dialogFolderTotals();
    void dialogSingleFileAndSeveral();
    void fileSizeStaysOnceVolumeIsRead_data();
    void fileSizeStaysOnceVolumeIsRead();
    void sizesReadAsInTheList();

private:
    // Gives the full path of an item in the shared tree. m_root is set in initTestCase, which
    // QtTest runs before the test functions and their data functions, so data rows may use this
    // too.
    QString P(const QString& rel) const { return fs::Join(m_root, rel); }
    // Only the length matters to the tests, as it feeds the expected totals. The file must not
    // exist yet.
    void Write(const QString& rel, int bytes) {
        QCOMPARE(fs::CreateFileExclusive(P(rel), QByteArray(bytes, 'x')), 0);
    }
    QTemporaryDir m_tmp;
    // Lies one level below the temporary folder, so that files placed beside it, such as "big",
    // stay out of the tree's totals.
    QString m_root;
};

// root/            a.txt (100), b.bin (1000), hard (second name of a.txt), loop -> "."
//   sub/           c (10), up -> ".."
//     deeper/      d (5)
//   empty/
// Files: a, hard, b, c, d, loop, up = 7; folders: root, sub, deeper, empty = 4;
// bytes: 100 + 100 + 1000 + 10 + 5 + 1 ("." as link text) + 2 ("..") = 1218; on disk the data
// of "hard" is a's: 1118.
void TestProperties::initTestCase() {
    QVERIFY(m_tmp.isValid());
    m_root = fs::Join(m_tmp.path(), QStringLiteral("root"));
    QCOMPARE(fs::MakeDir(m_root), 0);
    Write(QStringLiteral("a.txt"), 100);
    Write(QStringLiteral("b.bin"), 1000);
    // Makes "hard" a second name of the same data, not a copy. The raw system call needs the path
    // as bytes, hence the encoding.
    QCOMPARE(::link(PathCodec::Encode(P("a.txt")).constData(), PathCodec::Encode(P("hard")).constData()), 0);
    QCOMPARE(fs::MakeSymlink(QStringLiteral("."), P("loop")), 0);
    // Creates "sub" and "deeper" in one go, and has to come before the files written into them.
    QCOMPARE(fs::MakeDirs(P("sub/deeper")), 0);
    QCOMPARE(fs::MakeDir(P("empty")), 0);
    Write(QStringLiteral("sub/c"), 10);
    Write(QStringLiteral("sub/deeper/d"), 5);
    QCOMPARE(fs::MakeSymlink(QStringLiteral(".."), P("sub/up")), 0);
    // Placed beside the root, not in it: 2000 bytes inside would change every total worked out
    // above.
    QCOMPARE(fs::CreateFileExclusive(fs::Join(m_tmp.path(), "big"), QByteArray(2000, 'x')), 0);
}

void TestProperties::readItem() {
    // An uneven mode, with different rights for owner, group and others, so that a mix-up of the
    // three groups would show in the text.
    QCOMPARE(fs::SetMode(P("a.txt"), 0754), 0);
    props::ItemFacts f;
    QCOMPARE(props::ReadItem(P("a.txt"), f), 0);
    QCOMPARE(f.name, QStringLiteral("a.txt"));
    QCOMPARE(f.folder, m_root);
    QCOMPARE(f.kind, fs::Kind::File);
    QCOMPARE(f.size, 100u);
    // Two, because "hard" is another name of this file.
    QCOMPARE(f.nlink, 2u);
    QCOMPARE(f.type.name, ns::CTypeNames::Instance().ForExtension(QStringLiteral("txt")).name);
    QCOMPARE(props::PermissionText(f.mode), QStringLiteral("rwxr-xr-- (754)"));
    // getpwuid gives null when the user has no entry in the user database, so this is checked
    // before the name is read.
    const struct passwd* me = ::getpwuid(::getuid());
    QVERIFY(me);
    QCOMPARE(f.owner, QString::fromLocal8Bit(me->pw_name));
    QVERIFY(!f.group.isEmpty());
    // Puts the shared file back to 0644, which the dialog test below expects to read as "rw-r--r--
    // (644)".
    QCOMPARE(fs::SetMode(P("a.txt"), 0644), 0);

    // A link is described, not followed: its own kind, text and what it points to.
    QCOMPARE(props::ReadItem(P("loop"), f), 0);
    QCOMPARE(f.kind, fs::Kind::Symlink);
    QCOMPARE(f.targetKind, fs::Kind::Dir);
    QCOMPARE(f.linkTarget, QStringLiteral("."));

    QCOMPARE(props::ReadItem(P("sub"), f), 0);
    QVERIFY(f.IsDir());
    QCOMPARE(f.type.name, ns::CTypeNames::Instance().ForFolder().name);

    // A name that is not valid UTF-8 is read through its lossless form.
    const QString odd = PathCodec::Decode(QByteArray("odd-\xff\xfe.txt"));
    // Created beside the root, so the extra file cannot show up in the tree's totals.
    QCOMPARE(fs::CreateFileExclusive(fs::Join(m_tmp.path(), odd), QByteArray(7, 'y')), 0);
    QCOMPARE(props::ReadItem(fs::Join(m_tmp.path(), odd), f), 0);
    QCOMPARE(f.name, odd);
    QCOMPARE(f.size, 7u);
    QCOMPARE(fs::Unlink(fs::Join(m_tmp.path(), odd)), 0); // QTemporaryDir cannot name it

    // A failure comes back as the errno value, so callers can tell a missing item from a forbidden
    // one.
    QCOMPARE(props::ReadItem(P("missing"), f), ENOENT);
}

void TestProperties::formats_data() {
    // The texts are produced while the rows are built; formats() only compares two finished
    // strings.
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // The file type bits that come with a mode from stat are left out of the text: S_IFREG | 0755
    // reads just as 0755 would.
    QTest::newRow("perm 755") << props::PermissionText(S_IFREG | 0755) << "rwxr-xr-x (755)";
    QTest::newRow("perm 600") << props::PermissionText(0600) << "rw------- (600)";
    QTest::newRow("perm setuid") << props::PermissionText(04755) << "rwsr-xr-x (4755)";
    // A capital S marks setuid without the owner's execute right; with that right, as in the row
    // above, it is a small s. The octal form gains a fourth digit only when such a special bit is
    // set.
    QTest::newRow("perm setuid no exec") << props::PermissionText(04644) << "rwSr--r-- (4644)";
    QTest::newRow("perm sticky") << props::PermissionText(S_IFDIR | 01777) << "rwxrwxrwt (1777)";
    QTest::newRow("size zero") << props::SizeWithBytesText(0) << "0 바이트";
    QTest::newRow("size small") << props::SizeWithBytesText(1023) << "1,023 바이트";
    // The decimals are cut, not rounded: 1234567 / 1048576 is 1.177, shown as 1.17. The same holds
    // for the 1218 bytes of the tree, 1.189 KB, shown as 1.18. Below 1 KB there is only the byte
    // count, as in the row above.
    QTest::newRow("size MB") << props::SizeWithBytesText(1234567) << "1.17 MB (1,234,567 바이트)";
    QTest::newRow("contents") << props::ContentsText(1234, 0) << "파일 1,234개, 폴더 0개";
    QTest::newRow("total size, no shared data")
        << props::TotalSizeText(2048, 2048) << "2.00 KB (2,048 바이트)";
    // The disk part appears only when it differs from the total. Here six names of 1 GB share one
    // file's data, so the sizes add up to 6 GB while 1 GB is used.
    QTest::newRow("total size of six hard links") << props::TotalSizeText(6ull << 30, 1ull << 30)
                                                  << "6.00 GB (6,442,450,944 바이트), 디스크 공간 1.00 GB";
    QTest::newRow("total size, shared data below 1 KB")
        << props::TotalSizeText(1200, 600) << "1.17 KB (1,200 바이트), 디스크 공간 600 바이트";
    QTest::newRow("common same folder") << props::CommonFolder({"/a/b/x", "/a/b/y"}) << "/a/b";
    QTest::newRow("common deeper") << props::CommonFolder({"/a/b/x", "/a/b/c/d/y"}) << "/a/b";
    // "/a/bc" and "/a/b" share the letters "/a/b" but not that folder, so the comparison has to go
    // by whole path parts and ends at "/a".
    QTest::newRow("common prefix is not a folder") << props::CommonFolder({"/a/bc/x", "/a/b/y"}) << "/a";
    QTest::newRow("common root") << props::CommonFolder({"/x", "/usr/y"}) << "/";
}

void TestProperties::formats() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestProperties::countTree_data() {
    // Roots are relative to the shared tree, and an empty one stands for the tree itself. The
    // numbers are written with ull because QtTest wants exactly the column's type.
    QTest::addColumn<QStringList>("roots");
    QTest::addColumn<qulonglong>("files");
    QTest::addColumn<qulonglong>("folders");
    QTest::addColumn<qulonglong>("bytes");
    QTest::addColumn<qulonglong>("unreadable");
    QTest::addColumn<qulonglong>("diskBytes");
    // A hard link is a name of its own (a copy copies it twice); its data takes space once.
    QTest::newRow("whole tree, loops not followed, hard link by name")
        << QStringList{""} << 7ull << 4ull << 1218ull << 0ull << 1118ull;
    QTest::newRow("both names of a hard-linked file")
        << QStringList{"a.txt", "hard"} << 2ull << 0ull << 200ull << 0ull << 100ull;
    QTest::newRow("a link to a folder given itself")
        << QStringList{"loop"} << 1ull << 0ull << 1ull << 0ull << 1ull;
    // From sub come c, d and up with 10 + 5 + 2 = 17 bytes and the folders sub and deeper; empty
    // adds one more folder and no bytes.
    QTest::newRow("two folders") << QStringList{"sub", "empty"} << 3ull << 3ull << 17ull << 0ull << 17ull;
    QTest::newRow("the same folder twice")
        << QStringList{"sub", "sub/deeper/.."} << 3ull << 2ull << 17ull << 0ull << 17ull;
    // An item that cannot be read adds one to unreadable and does not end the count: b.bin after
    // it is still counted.
    QTest::newRow("missing item") << QStringList{"gone", "b.bin"} << 1ull << 0ull << 1000ull << 1ull
                                  << 1000ull;
}

void TestProperties::countTree() {
    QFETCH(QStringList, roots);
    QFETCH(qulonglong, files);
    QFETCH(qulonglong, folders);
    QFETCH(qulonglong, bytes);
    QFETCH(qulonglong, unreadable);
    QFETCH(qulonglong, diskBytes);
    QStringList paths;
    for (const QString& r : roots)
        paths << (r.isEmpty() ? m_root : P(r));
    // CountTree wants a stop token; this source is never asked to stop, so the count must run to
    // its end and leave stopped false.
    std::stop_source never;
    const props::Totals t = props::CountTree(paths, never.get_token());
    QCOMPARE(t.files, files);
    QCOMPARE(t.folders, folders);
    QCOMPARE(t.bytes, bytes);
    QCOMPARE(t.unreadable, unreadable);
    QCOMPARE(t.diskBytes, diskBytes);
    QVERIFY(!t.stopped);
}

void TestProperties::unreadableFolder() {
    if (::geteuid() == 0)
        QSKIP("permissions deny nothing to root");
    QTemporaryDir tmp;
    const QString top = tmp.path();
    QCOMPARE(fs::MakeDirs(fs::Join(top, QStringLiteral("open"))), 0);
    QCOMPARE(fs::MakeDirs(fs::Join(top, QStringLiteral("closed/inner"))), 0);
    QCOMPARE(fs::CreateFileExclusive(fs::Join(top, QStringLiteral("open/f")), QByteArray(3, 'x')), 0);
    QCOMPARE(fs::CreateFileExclusive(fs::Join(top, QStringLiteral("closed/g")), QByteArray(4, 'x')), 0);
    // With no rights at all on "closed", neither "g" nor "inner" can be seen from outside, so they
    // must be missing from the totals below.
    QCOMPARE(fs::SetMode(fs::Join(top, QStringLiteral("closed")), 0), 0);
    std::stop_source never;
    const props::Totals t = props::CountTree({top}, never.get_token());
    // Done before the comparisons, because a failing QCOMPARE leaves the function at once, and
    // QTemporaryDir could not empty a folder that is still closed.
    fs::SetMode(fs::Join(top, QStringLiteral("closed")), 0755);
    // What could be read is counted: top, open, closed (listed by its parent) and f.
    QCOMPARE(t.folders, 3u);
    QCOMPARE(t.files, 1u);
    QCOMPARE(t.bytes, 3u);
    QCOMPARE(t.unreadable, 1u);
}

void TestProperties::stopPartWay() {
    QTemporaryDir tmp;
    for (int i = 0; i < 20; ++i) {
        const QString folder = fs::Join(tmp.path(), QStringLiteral("f%1").arg(i));
        QCOMPARE(fs::MakeDir(folder), 0);
        QCOMPARE(fs::CreateFileExclusive(fs::Join(folder, QStringLiteral("x")), QByteArray(1, 'x')), 0);
    }
    // Stop as soon as the first folder has been read: none of the twenty below it is entered.
    std::stop_source stop;
    int reports = 0;
    const props::Totals t = props::CountTree({tmp.path()}, stop.get_token(), [&](const props::Totals&) {
        ++reports;
        stop.request_stop();
    });
    QVERIFY(t.stopped);
    QCOMPARE(reports, 1);
    // The temporary folder and the twenty in it: folders are counted when their parent is listed,
    // before they are entered. The files inside them are therefore still at 0.
    QCOMPARE(t.folders, 21u);
    QCOMPARE(t.files, 0u);
}

void TestProperties::dialogFolderTotals() {
    // QPointer turns null once the dialog has deleted itself, which is how the tests see that it
    // is really gone.
    QPointer<CPropertiesDlg> dlg = CPropertiesDlg::Open({m_root}, nullptr);
    QVERIFY(dlg);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("root 등록 정보"));
    QCOMPARE(dlg->ValueText(QStringLiteral("위치")), m_tmp.path());
    // One folder fewer than CountTree reports for the same tree: a single folder shown in the
    // dialog does not count itself among its contents. The totals come from a worker, so the test
    // has to wait for them.
    QTRY_COMPARE(dlg->ValueText(QStringLiteral("내용")), QStringLiteral("파일 7개, 폴더 3개"));
    // Read without waiting, so the size has to be filled in no later than the contents.
    QCOMPARE(dlg->ValueText(QStringLiteral("크기")),
             QStringLiteral("1.18 KB (1,218 바이트), 디스크 공간 1.09 KB"));
    QTRY_VERIFY(!dlg->IsCounting());
    // No note is expected, as everything in this tree can be read.
    QCOMPARE(dlg->NoteText(), QString());
    QTRY_VERIFY(dlg->ValueText(QStringLiteral("여유 공간")).contains(QStringLiteral("전체")));
    QVERIFY(!dlg->ValueText(QStringLiteral("만든 날짜")).isEmpty());

    // 확인 closes it, and it deletes itself.
    auto* buttons = dlg->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QTest::mouseClick(buttons->buttons().first(), Qt::LeftButton);
    QTRY_VERIFY(dlg.isNull());

    // Closed while the worker may still be counting: it stops, nothing arrives afterwards.
    dlg = CPropertiesDlg::Open({m_root}, nullptr);
    dlg->close();
    QTRY_VERIFY(dlg.isNull());
}

void TestProperties::dialogSingleFileAndSeveral() {
    // The size is expected straight after opening, since a single file needs no counting; the
    // contents row has no value for it.
    QPointer<CPropertiesDlg> one = CPropertiesDlg::Open({P("a.txt")}, nullptr);
    QCOMPARE(one->NameText(), QStringLiteral("a.txt"));
    QCOMPARE(one->ValueText(QStringLiteral("크기")), QStringLiteral("100 바이트"));
    QCOMPARE(one->ValueText(QStringLiteral("권한")), QStringLiteral("rw-r--r-- (644)"));
    QCOMPARE(one->ValueText(QStringLiteral("내용")), QString());
    QPointer<CPropertiesDlg> link = CPropertiesDlg::Open({P("loop")}, nullptr);
    QCOMPARE(link->ValueText(QStringLiteral("대상")), QStringLiteral("."));
    QCOMPARE(link->ValueText(QStringLiteral("종류")), QStringLiteral("심볼릭 링크"));

    // Several dialogs at once; the second shows the combined totals of its items.
    QPointer<CPropertiesDlg> many = CPropertiesDlg::Open({P("a.txt"), P("b.bin"), P("sub")}, nullptr);
    QCOMPARE(many->NameText(), QStringLiteral("3개 항목"));
    QCOMPARE(many->windowTitle(), QStringLiteral("3개 항목 등록 정보"));
    QCOMPARE(many->ValueText(QStringLiteral("종류")), QStringLiteral("여러 종류"));
    QCOMPARE(many->ValueText(QStringLiteral("위치")), m_root);
    // Files are a.txt, b.bin, c, d and up. Among several items a chosen folder does count, so sub
    // and deeper make two, unlike the single folder in the test above.
    QTRY_COMPARE(many->ValueText(QStringLiteral("내용")), QStringLiteral("파일 5개, 폴더 2개"));
    // 100 + 1000 + 17 bytes. No disk space is added because "hard" is not chosen, so a.txt's data
    // is counted once either way.
    QCOMPARE(many->ValueText(QStringLiteral("크기")), QStringLiteral("1.09 KB (1,117 바이트)"));
    QTest::keyClick(one, Qt::Key_Escape); // Esc closes it as 확인 does
    link->close();
    many->close();
    // The dialogs delete themselves later, from the event loop, so the test waits until all three
    // are gone before it returns.
    QTRY_VERIFY(one.isNull() && link.isNull() && many.isNull());
}

void TestProperties::fileSizeStaysOnceVolumeIsRead_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("size");
    QTest::newRow("small file") << P("a.txt") << "100 바이트";
    // A size above 1 KB, so that the longer form, with the unit and the bytes in brackets, has to
    // survive as well.
    QTest::newRow("file above 1 KB") << fs::Join(m_tmp.path(), "big") << "1.95 KB (2,000 바이트)";
    // The size of a link is the length of its text, here the single "."; the folder it points to
    // plays no part.
    QTest::newRow("link by its own size") << P("loop") << "1 바이트";
}

// The worker that reads the volume of a single file ends without touching the size that was read
// when the dialog opened.
void TestProperties::fileSizeStaysOnceVolumeIsRead() {
    QFETCH(QString, path);
    QFETCH(QString, size);
    QPointer<CPropertiesDlg> dlg = CPropertiesDlg::Open({path}, nullptr);
    // Free space is filled in by the worker, so its text shows that the volume has been read;
    // checking the size earlier would prove nothing.
    QTRY_VERIFY(dlg->ValueText(QStringLiteral("여유 공간")).contains(QStringLiteral("전체")));
    QTRY_VERIFY(!dlg->IsCounting());
    // Delivers whatever is still queued for the dialog, so that a late change to the size would
    // happen before the comparison and be caught.
    QCoreApplication::processEvents();
    QCOMPARE(dlg->ValueText(QStringLiteral("크기")), size);
    dlg->close();
    QTRY_VERIFY(dlg.isNull());
}

// The file operations' questions and progress print sizes with the list's own formatter.
void TestProperties::sizesReadAsInTheList() {
    // Made-up sizes that differ from the real a.txt with its 100 bytes: the question must take
    // them from the two Stat values it is given.
    fs::Stat small;
    small.size = 16;
    fs::Stat large;
    large.size = 1536;
    fileop::FileOpQuestion q;
    q.kind = fileop::FileOpQuestion::Replace;
    q.target = P("a.txt");
    q.targetStat = small;
    q.sourceStat = large;
    const QString text = fileoptexts::QuestionText(q);
    QVERIFY2(text.contains(QStringLiteral("크기: 16 바이트,")), qPrintable(text));
    // The expected text comes from the list's formatter, not from a fixed string, so the two
    // cannot drift apart unnoticed. The comma after it makes sure the size ends there.
    QVERIFY2(text.contains(QStringLiteral("크기: %1,").arg(fmt::StatusSizeText(1536))), qPrintable(text));
    // Each number picks its own unit, so the two sides may differ: 2 stays in bytes while 2048 is
    // shown in KB.
    QCOMPARE(fileoptexts::Bytes(2, 2048), QStringLiteral("2 바이트 / 2.00 KB"));
}

QTEST_MAIN(TestProperties)
#include "tst_properties.moc"
