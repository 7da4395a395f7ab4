// The namespace: identifiers, binding, listing a real folder (files, folders, symlinks, hidden
// names, a name that is not UTF-8), attributes, display and parsing names, type names, the
// desktop and the trash as folders.
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"
#include "platform/namespace/NsFolder.h"
#include "platform/namespace/TypeNames.h"
#include "platform/namespace/VirtualFolders.h"
#include "util/RawFiles.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <map>
#include <unistd.h>

using namespace ns;

namespace {

using testutil::WriteRaw;

// Byte C7 opens a two-byte UTF-8 sequence, but D1 is not a continuation byte, so decoding fails at
// the very first character. Keep this as a QByteArray: a plain QString conversion would lose the
// original bytes.
const QByteArray Cp949Name("\xC7\xD1\xB1\xDB.txt"); // "한글.txt" in CP949: not UTF-8

// Collects a listing into a map keyed by display name, so two items shown under the same name
// would collapse into one and lower the counts the tests compare. A non-zero result from Enumerate
// discards whatever was gathered, so a failed listing looks empty, and a later at() throws instead
// of reading partial data.
std::map<QString, NsItem> ListAll(const NsFolder& folder, unsigned flags) {
    std::map<QString, NsItem> out;
    // The callback returns true to keep the listing going. The item parameter has a name, so the
    // assignment copies it rather than moving from it.
    const int rc = folder.Enumerate(flags, [&](NsItem&& item) {
        out[folder.DisplayNameOf(item)] = item;
        return true;
    });
    if (rc != 0)
        out.clear();
    return out;
}

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase first and cleanupTestCase
// last, and feeds each slot from its _data partner if it has one. The folder built once in
// initTestCase is only read by the tests; those that rename files or need a special listing make
// their own temporary folder. The desktop and trash tests instead write below HOME and
// XDG_DATA_HOME, so both variables must point at scratch folders before the run.
class TestNamespace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void identifiers_data();
    void identifiers();
    void parentChain();
    void bindFails();
    void listsFolder();
    void enumerationFlags();
    void nonUtf8NameRoundTrip();
    void hiddenList();
    void extensionHidden();
    void renameNeverReplaces();
    void typeNames_data();
    void typeNames();
    void desktopItems();
    void trashFolder();

private:
    QTemporaryDir m_tmp;
    // Path of m_tmp, set in initTestCase before any test reads it.
    QString m_dir;
};

// Builds the folder shared by the listing tests. It makes ten entries, of which listsFolder
// expects nine, because the .orvane-part- one is never listed. Adding or removing an entry here
// changes the counts in listsFolder and possibly in enumerationFlags. A failed check in this slot
// makes Qt Test skip the tests.
void TestNamespace::initTestCase() {
    QVERIFY(m_tmp.isValid());
    m_dir = m_tmp.path();
    QVERIFY(WriteRaw(QFile::encodeName(m_dir + "/a.txt"), "hello"));
    // Differs from a.txt only in case and is one byte longer (6 against 5), so the sizes show
    // which file was listed. This needs a case-sensitive file system.
    QVERIFY(WriteRaw(QFile::encodeName(m_dir + "/A.txt"), "HELLO!"));
    QVERIFY(WriteRaw(QFile::encodeName(m_dir + "/.dot"), ""));
    QVERIFY(WriteRaw(QFile::encodeName(m_dir + "/.orvane-part-Ab12Cd"), "half a copy"));
    QVERIFY(WriteRaw(QFile::encodeName(m_dir + "/readonly.txt"), "r"));
    QCOMPARE(fs::SetMode(m_dir + "/readonly.txt", 0444), 0);
    QCOMPARE(fs::MakeDir(m_dir + "/sub"), 0);
    // The link targets are relative, so they resolve against the folder holding the link, not the
    // working directory of the test.
    QCOMPARE(fs::MakeSymlink(QStringLiteral("sub"), m_dir + "/link-to-dir"), 0);
    QCOMPARE(fs::MakeSymlink(QStringLiteral("a.txt"), m_dir + "/link-to-file"), 0);
    QCOMPARE(fs::MakeSymlink(QStringLiteral("nowhere"), m_dir + "/dangling"), 0);
    // Only the folder part goes through encodeName. The raw name is appended as bytes, since
    // passing it through QString would change it.
    QVERIFY(WriteRaw(QFile::encodeName(m_dir) + "/" + Cp949Name, "cp949"));
}

// Runs while m_tmp still exists, so the folder is empty of that name when the QTemporaryDir
// destructor removes the rest. Decode gives the escaped string form, which the fs calls turn back
// into the original bytes.
void TestNamespace::cleanupTestCase() {
    // QTemporaryDir cannot remove a name that is not UTF-8.
    fs::Unlink(m_dir + '/' + PathCodec::Decode(Cp949Name));
}

// Rows pair a parsing name with the root it must select and the spelling it must come back in.
// That spelling is fixed per root and not uniformly upper case: the computer row goes in lower
// case and returns upper case, while the documents row stays lower case.
void TestNamespace::identifiers_data() {
    QTest::addColumn<QString>("parsing");
    QTest::addColumn<int>("root");
    QTest::addColumn<QString>("back"); // ParsingName of the identifier
    QTest::newRow("desktop") << "" << int(Root::Desktop) << "";
    QTest::newRow("documents") << "::{450d8fba-ad25-11d0-98a8-0800361b1103}" << int(Root::Documents)
                               << "::{450d8fba-ad25-11d0-98a8-0800361b1103}";
    QTest::newRow("computer, any case") << "::{20d04fe0-3aea-1069-a2d8-08002b30309d}" << int(Root::Computer)
                                        << "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
    QTest::newRow("network") << "::{208D2C60-3AEA-1069-A2D7-08002B30309D}" << int(Root::Network)
                             << "::{208D2C60-3AEA-1069-A2D7-08002B30309D}";
    QTest::newRow("trash") << "::{645FF040-5081-101B-9F08-00AA002F954E}" << int(Root::Trash)
                           << "::{645FF040-5081-101B-9F08-00AA002F954E}";
    // Doubled and trailing slashes are dropped, so different spellings of one path give one
    // identifier.
    QTest::newRow("path cleaned") << "/usr//bin/" << int(Root::Fs) << "/usr/bin";
    // The path has 602 characters, and its first component alone takes 900 bytes in UTF-8, more
    // than common Linux file systems allow for one name. The row can therefore pass only if
    // parsing works on the text and does not need the path to exist.
    const QString longPath = "/" + QString(300, u'가') + "/" + QString(300, u'b');
    QTest::newRow("no 260 limit") << longPath << int(Root::Fs) << longPath;
}

void TestNamespace::identifiers() {
    QFETCH(QString, parsing);
    QFETCH(int, root);
    QFETCH(QString, back);
    bool ok = false;
    const ItemIdList id = ItemIdList::FromParsingName(parsing, &ok);
    QVERIFY(ok);
    QCOMPARE(int(id.root()), root);
    QCOMPARE(id.ParsingName(), back);
    // Parsing the printed name must give an equal identifier, and equal identifiers must hash
    // alike, or lookups in QHash and QSet would miss them.
    QCOMPARE(ItemIdList::FromParsingName(id.ParsingName()), id);
    QCOMPARE(qHash(id), qHash(ItemIdList::FromParsingName(back)));
    // The flag is still true from the first call, so this also proves that a failed parse writes
    // false instead of leaving it untouched.
    ItemIdList::FromParsingName(QStringLiteral("relative/x"), &ok);
    QVERIFY(!ok);
}

// Walks one chain to its end: /a/b, /a, /, the computer, the desktop, and then no parent. Code
// that climbs with Parent() can stop on HasParent().
void TestNamespace::parentChain() {
    ItemIdList id = ItemIdList::FromPath(QStringLiteral("/a/b"));
    QCOMPARE(id.Parent(), ItemIdList::FromPath(QStringLiteral("/a")));
    QCOMPARE(id.Parent().Parent(), ItemIdList::FromPath(QStringLiteral("/")));
    QCOMPARE(id.Parent().Parent().Parent(), ItemIdList::Virtual(Root::Computer)); // "/" sits in 내 컴퓨터
    QCOMPARE(ItemIdList::Virtual(Root::Computer).Parent(), ItemIdList::Desktop());
    QVERIFY(!ItemIdList::Desktop().HasParent());
    QCOMPARE(ItemIdList::FromPath(QStringLiteral("/a")).Child(QStringLiteral("x y")).path(),
             QStringLiteral("/a/x y"));
    // Paths compare by exact case, which keeps a.txt and A.txt apart as items.
    QVERIFY(ItemIdList::FromPath(QStringLiteral("/a/B")) != ItemIdList::FromPath(QStringLiteral("/a/b")));
}

// Bind reports failure through an empty pointer, so callers must test the result before using it.
// The virtual roots must bind without any folder being set up for them here.
void TestNamespace::bindFails() {
    QVERIFY(!Bind(ItemIdList::FromPath(m_dir + "/missing")));
    QVERIFY(!Bind(ItemIdList::FromPath(m_dir + "/a.txt")));      // not a folder
    QVERIFY(Bind(ItemIdList::FromPath(m_dir + "/link-to-dir"))); // a folder symlink is a folder
    for (Root r : {Root::Desktop, Root::Documents, Root::Computer, Root::Network, Root::Trash})
        QVERIFY(Bind(ItemIdList::Virtual(r)));
}

void TestNamespace::listsFolder() {
    const NsFolderPtr folder = Bind(ItemIdList::FromPath(m_dir));
    QVERIFY(folder);
    QCOMPARE(folder->FsPath(), m_dir);
    QVERIFY(folder->Attributes() & attr::FileSystem);
    const auto items =
        ListAll(*folder, enumflags::Folders | enumflags::NonFolders | enumflags::IncludeHidden);
    // Ten entries were made; the unfinished copy is left out even though IncludeHidden is set.
    QCOMPARE(int(items.size()), 9);

    const NsItem& a = items.at("a.txt");
    QCOMPARE(a.st.size, 5u);
    QCOMPARE(folder->ParsingNameOf(a), m_dir + "/a.txt");
    QCOMPARE(folder->IdOf(a), ItemIdList::FromPath(m_dir + "/a.txt"));
    QCOMPARE(items.at("A.txt").st.size, 6u); // exact names: both exist
    // The mask also names Folder and Shared, which are absent from the expected value, so the
    // comparison proves those two are clear as well as the others set. Bits outside the mask are
    // not checked.
    const std::uint32_t moveBits = attr::CanMove | attr::CanRename | attr::CanDelete;
    QCOMPARE(a.attributes & (attr::Folder | attr::FileSystem | attr::CanCopy | moveBits | attr::Shared),
             attr::FileSystem | attr::CanCopy | moveBits);
    QCOMPARE(a.fileAttributes, 0u);

    const NsItem& sub = items.at("sub");
    QVERIFY(sub.attributes & attr::Folder);
    // Compared as a whole value, so no flag other than Directory may be set.
    QCOMPARE(sub.fileAttributes, fattr::Directory);

    const NsItem& linkDir = items.at("link-to-dir");
    QVERIFY(linkDir.attributes & attr::Folder);
    QVERIFY(linkDir.attributes & attr::Link);
    const NsItem& linkFile = items.at("link-to-file");
    QVERIFY(!(linkFile.attributes & attr::Folder));
    QVERIFY(linkFile.attributes & attr::Link);
    // A link whose target is missing is still listed, but as a non-folder with an unknown target
    // kind.
    const NsItem& dangling = items.at("dangling");
    QVERIFY(!(dangling.attributes & attr::Folder));
    QCOMPARE(int(dangling.st.targetKind), int(fs::Kind::Unknown));

    const NsItem& dot = items.at(".dot");
    QVERIFY(dot.attributes & attr::Ghosted);
    QCOMPARE(dot.fileAttributes, fattr::Hidden);

    if (::geteuid() != 0) { // root may write anything
        const NsItem& ro = items.at("readonly.txt");
        QVERIFY(ro.attributes & attr::ReadOnly);
        QCOMPARE(ro.fileAttributes, fattr::ReadOnly);
    }
}

void TestNamespace::enumerationFlags() {
    const NsFolderPtr folder = Bind(ItemIdList::FromPath(m_dir));
    const auto folders = ListAll(*folder, enumflags::Folders | enumflags::IncludeHidden);
    // link-to-file and dangling do not count as folders, so of the four non-regular entries only
    // two remain.
    QCOMPARE(int(folders.size()), 2); // sub, link-to-dir
    const auto files = ListAll(*folder, enumflags::NonFolders);
    QVERIFY(!files.count(".dot")); // without IncludeHidden
    // A copy still being written is never one of the user's items, hidden ones included.
    const auto all = ListAll(*folder, enumflags::NonFolders | enumflags::IncludeHidden);
    QVERIFY(all.count(".dot") && !all.count(".orvane-part-Ab12Cd"));
    QVERIFY(files.count("a.txt") && !files.count("sub"));
    // Asking for neither folders nor files must succeed with 0 and never call back. QFAIL contains
    // a plain return, which does not compile in a lambda returning bool, hence the inner void
    // lambda.
    QVERIFY(!Bind(ItemIdList::FromPath(m_dir))->Enumerate(0, [](NsItem&&) {
        [] { QFAIL("nothing asked for"); }();
        return false;
    }));
}

// Follows the raw name through the whole path: the listing shows the decoded form, the item keeps
// the escapes, and encoding its parsing name restores the exact bytes on disk.
void TestNamespace::nonUtf8NameRoundTrip() {
    const NsFolderPtr folder = Bind(ItemIdList::FromPath(m_dir));
    const QString decoded = PathCodec::Decode(Cp949Name);
    const auto items = ListAll(*folder, enumflags::NonFolders);
    QVERIFY(items.count(decoded));
    const NsItem& item = items.at(decoded);
    QVERIFY(PathCodec::HasEscapes(item.name));
    // The parsing path opens the very same file.
    QByteArray data;
    QCOMPARE(fs::ReadFile(folder->ParsingNameOf(item), data), 0);
    QCOMPARE(data, QByteArray("cp949"));
    QCOMPARE(PathCodec::Encode(folder->ParsingNameOf(item)), QFile::encodeName(m_dir) + "/" + Cp949Name);
}

// A file called .hidden lists names, one per line, that its folder treats as hidden. Here it hides
// "secret", and its own leading dot hides the list itself, so a plain listing holds only
// "visible".
void TestNamespace::hiddenList() {
    QTemporaryDir tmp;
    QVERIFY(WriteRaw(QFile::encodeName(tmp.path() + "/visible"), ""));
    QVERIFY(WriteRaw(QFile::encodeName(tmp.path() + "/secret"), ""));
    QVERIFY(WriteRaw(QFile::encodeName(tmp.path() + "/.hidden"), "secret\n"));
    const NsFolderPtr folder = Bind(ItemIdList::FromPath(tmp.path()));
    const auto shown = ListAll(*folder, enumflags::NonFolders);
    QCOMPARE(int(shown.size()), 1);
    const auto all = ListAll(*folder, enumflags::NonFolders | enumflags::IncludeHidden);
    QVERIFY(all.at("secret").attributes & attr::Ghosted);
}

// The items are built in memory and need not exist in the folder, which serves only to format
// names. Only the last suffix goes (report.tar.gz becomes report.tar), and a leading dot does not
// start an extension, so .bashrc stays whole.
void TestNamespace::extensionHidden() {
    const NsFolderPtr folder = Bind(ItemIdList::FromPath(m_dir));
    NsItem item = MakeFsItem(QStringLiteral("report.tar.gz"), fs::Stat{fs::Kind::File}, true);
    QCOMPARE(folder->DisplayNameOf(item, true), QStringLiteral("report.tar"));
    QCOMPARE(folder->DisplayNameOf(item, false), QStringLiteral("report.tar.gz"));
    item = MakeFsItem(QStringLiteral(".bashrc"), fs::Stat{fs::Kind::File}, true);
    QCOMPARE(folder->DisplayNameOf(item, true), QStringLiteral(".bashrc"));
    fs::Stat dir{fs::Kind::Dir};
    // Octal mode: 040000 marks a directory and 0755 holds its permissions.
    dir.mode = 040755;
    item = MakeFsItem(QStringLiteral("v1.2"), dir, true);
    QCOMPARE(folder->DisplayNameOf(item, true), QStringLiteral("v1.2")); // folders keep their names
}

// Rename returns 0 or an errno value. The two refused calls come first because the item for "one"
// is used again, and after the successful rename that name is gone from disk.
void TestNamespace::renameNeverReplaces() {
    QTemporaryDir tmp;
    QVERIFY(WriteRaw(QFile::encodeName(tmp.path() + "/one"), "1"));
    QVERIFY(WriteRaw(QFile::encodeName(tmp.path() + "/two"), "2"));
    const NsFolderPtr folder = Bind(ItemIdList::FromPath(tmp.path()));
    const auto items = ListAll(*folder, enumflags::NonFolders);
    QCOMPARE(folder->Rename(items.at("one"), QStringLiteral("two")), EEXIST);
    // A slash would turn the rename into a move to another folder, so it is rejected as an invalid
    // name.
    QCOMPARE(folder->Rename(items.at("one"), QStringLiteral("a/b")), EINVAL);
    QCOMPARE(folder->Rename(items.at("one"), QStringLiteral("셋")), 0);
    QVERIFY(fs::Exists(tmp.path() + "/셋"));
    // The computer folder does not support renaming, whatever item it is given.
    QCOMPARE(Bind(ItemIdList::Virtual(Root::Computer))->Rename(items.at("two"), QStringLiteral("x")),
             ENOTSUP);
}

void TestNamespace::typeNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("type");
    // The empty type tells typeNames to compare the MIME name with text/plain instead of a display
    // name.
    QTest::newRow("upper-case extension") << "a.TXT"
                                          << "txt" << QString();
    QTest::newRow("no extension") << "Makefile"
                                  << ""
                                  << "파일";
    QTest::newRow("dot-file") << ".bashrc"
                              << ""
                              << "파일";
    QTest::newRow("trailing dot") << "a."
                                  << ""
                                  << "파일";
    // An extension the database does not know gets a name made from its upper-case form, so qqqzz
    // gives "QQQZZ 파일".
    QTest::newRow("unknown") << "a.qqqzz"
                             << "qqqzz"
                             << "QQQZZ 파일";
}

// The expected names come from the system's MIME database, so the Korean text checks need its
// translations installed and a matching locale.
void TestNamespace::typeNames() {
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, type);
    QCOMPARE(CTypeNames::ExtensionOf(name), extension);
    const TypeInfo t = CTypeNames::Instance().ForExtension(extension);
    if (!type.isEmpty())
        QCOMPARE(t.name, type);
    else
        QCOMPARE(t.mimeName, QStringLiteral("text/plain"));
    // Types are Korean where the database has a translation.
    QCOMPARE(CTypeNames::Instance().ForExtension(QStringLiteral("txt")).name,
             QStringLiteral("일반 텍스트 문서"));
    QCOMPARE(CTypeNames::Instance().ForFolder().name, QStringLiteral("파일 폴더"));
    // Content decides for a name without an extension.
    QCOMPARE(CTypeNames::Instance().ForContent(QStringLiteral("script"), "#!/bin/sh\necho\n").mimeName,
             QStringLiteral("application/x-shellscript"));
}

// The desktop lists its four virtual items first, in fixed order, then the contents of the real
// folder. Both lists are filled in the same callback, so an index means the same item in each: 1
// is the computer, 3 the trash, and 4 the first real entry, which is note.txt only if nothing else
// is listed before it.
void TestNamespace::desktopItems() {
    const QString desktop = qEnvironmentVariable("HOME") + "/Desktop";
    QCOMPARE(fs::MakeDirs(desktop), 0);
    QVERIFY(WriteRaw(QFile::encodeName(desktop + "/note.txt"), "n"));
    const NsFolderPtr folder = Bind(ItemIdList::Desktop());
    QStringList names;
    std::vector<NsItem> items;
    folder->Enumerate(enumflags::Folders | enumflags::NonFolders, [&](NsItem&& item) {
        names.append(folder->DisplayNameOf(item));
        items.push_back(item);
        return true;
    });
    QCOMPARE(names.mid(0, 4), (QStringList{"내 문서", "내 컴퓨터", "네트워크 환경", "휴지통"}));
    QVERIFY(names.contains("note.txt"));
    QCOMPARE(folder->ParsingNameOf(items[1]), QStringLiteral("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"));
    QCOMPARE(folder->IdOf(items[3]), ItemIdList::Virtual(Root::Trash));
    QCOMPARE(folder->ParsingNameOf(items[4]), desktop + "/note.txt");
    QVERIFY(!(items[1].attributes & attr::FileSystem));
    QVERIFY(items[0].attributes & attr::FileSystem); // 내 문서 is a real folder
}

// Builds a home trash by hand in the freedesktop.org layout: files/NAME holds the data and
// info/NAME.trashinfo its origin. The trash must start empty, since exactly one item is expected.
void TestNamespace::trashFolder() {
    QVERIFY(trash::ParseInfo("[Trash Info]\nPath=/a\nDeletionDate=2020-01-01T00:00:00\n", ""));
    const QString home = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
    QCOMPARE(fs::MakeDirs(home + "/files"), 0);
    QCOMPARE(fs::MakeDirs(home + "/info"), 0);
    QVERIFY(WriteRaw(QFile::encodeName(home + "/files/보고서.txt"), "report"));
    // Path is percent-encoded UTF-8 and decodes to /home/user/문서/보고서.txt. The original location
    // checked below is the containing folder, so the file name is cut off.
    QVERIFY(WriteRaw(QFile::encodeName(home + "/info/보고서.txt.trashinfo"),
                     "[Trash Info]\nPath=/home/user/%EB%AC%B8%EC%84%9C/%EB%B3%B4%EA%B3%A0%EC%84%9C.txt\n"
                     "DeletionDate=2020-01-02T03:04:05\n"));
    const NsFolderPtr folder = Bind(ItemIdList::Virtual(Root::Trash));
    std::vector<NsItem> items;
    QCOMPARE(folder->Enumerate(enumflags::Folders | enumflags::NonFolders,
                               [&](NsItem&& i) {
                                   items.push_back(i);
                                   return true;
                               }),
             0);
    QCOMPARE(int(items.size()), 1);
    QCOMPARE(folder->DisplayNameOf(items[0]), QStringLiteral("보고서.txt"));
    // The parsing name leads to where the file lies now, inside the trash, not to where it was
    // deleted from.
    QCOMPARE(folder->ParsingNameOf(items[0]), home + "/files/보고서.txt");
    QCOMPARE(folder->Detail(items[0], NsFolder::DetailKind::OriginalLocation).toString(),
             QStringLiteral("/home/user/문서"));
    // DeletionDate carries no time zone and is read as local time, matching the local QDateTime
    // built here.
    QCOMPARE(folder->Detail(items[0], NsFolder::DetailKind::DeletionDate).toDateTime(),
             QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
}

// Runs on QCoreApplication, so no display is needed. The moc include must follow because the
// Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestNamespace)
#include "tst_namespace.moc"
