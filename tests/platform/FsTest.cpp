// The file-system layer on real files in a temporary folder.
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "util/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testutil::RemoveTree;
using testutil::WriteRaw;

// The CP949 bytes of "한글", which are not UTF-8.
const QByteArray Cp949Name("\xC7\xD1\xB1\xDB.txt");

} // namespace

// Runs the fs:: calls against real files and compares their results with exact errno values, where
// 0 means success. QTest calls init() before and cleanup() after each test function and each data
// row, so every case starts with an empty folder of its own and leaves nothing for the next. P()
// turns a short name into a path in that folder. Functions ending in _data fill a table whose rows
// the function of the same name fetches one at a time.
class TestFs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listDir();
    void listDirErrorsAndEarlyStop();
    void statFollowsOnlyWhenAsked();
    void renameNoReplace_data();
    void renameNoReplace();
    void makeDirs();
    void removeAndCreateExclusive();
    void readFileLimits();
    void symlinkTargetsKeepTheirBytes();
    void setTimes();
    void setMode();
    void isSameOrBelow_data();
    void isSameOrBelow();
    void pathHelpers_data();
    void pathHelpers();
    void cleanTypedTakesBackslashAsSeparator();
    void join_data();
    void join();
    void errorText();

private:
    // Replaced by each init(). Automatic removal is off, so destroying the previous object leaves
    // the disk alone.
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_root;
    // Plain concatenation instead of fs::Join, so a path reaches the tested call exactly as
    // spelled: P("a/b/c/") keeps its trailing slash.
    QString P(const QString& name) const { return m_root + u'/' + name; }
};

void TestFs::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    // cleanup() deletes the tree itself and checks the result, so a leftover fails the test
    // instead of staying unnoticed.
    m_tmp->setAutoRemove(false);
    m_root = m_tmp->path();
}

void TestFs::cleanup() {
    QVERIFY(RemoveTree(m_root));
    QVERIFY(!fs::Exists(m_root));
}

void TestFs::listDir() {
    QVERIFY(WriteRaw(QFile::encodeName(P("a.txt")), "alpha"));
    QVERIFY(WriteRaw(QFile::encodeName(P(".hidden")), "dot"));
    QCOMPARE(fs::MakeDir(P("sub")), 0);
    QCOMPARE(fs::MakeSymlink("sub", P("link-to-sub")), 0);
    QCOMPARE(fs::MakeSymlink("nowhere", P("dangling")), 0);
    // The path is put together from bytes, because this name has no ordinary QString form that
    // would encode back to the same bytes.
    QVERIFY(WriteRaw(QFile::encodeName(m_root) + '/' + Cp949Name, "cp949 content"));

    std::vector<fs::DirEntry> entries;
    QCOMPARE(fs::ListDir(m_root, entries), 0);
    std::map<QString, fs::Stat> byName;
    for (const fs::DirEntry& e : entries)
        byName[e.name] = e.st;
    // The map merges equal names, so equal sizes prove that no entry was reported twice. The six
    // are three files, one folder and two links.
    QCOMPARE(byName.size(), entries.size());
    QCOMPARE(int(entries.size()), 6); // "." and ".." are left out

    QCOMPARE(byName.at("a.txt").kind, fs::Kind::File);
    QCOMPARE(byName.at("a.txt").size, quint64(5));
    QCOMPARE(byName.at(".hidden").kind, fs::Kind::File);
    QCOMPARE(byName.at("sub").kind, fs::Kind::Dir);
    QVERIFY(byName.at("sub").IsDirLike());
    // A link keeps its own kind, and targetKind tells what lies behind it. IsDirLike() combines
    // the two, so it holds for a real folder and for a link to one.
    QCOMPARE(byName.at("link-to-sub").kind, fs::Kind::Symlink);
    QCOMPARE(byName.at("link-to-sub").targetKind, fs::Kind::Dir);
    QVERIFY(byName.at("link-to-sub").IsDirLike());
    QCOMPARE(byName.at("dangling").kind, fs::Kind::Symlink);
    // A link whose target is missing does not fail the listing; only its target kind stays
    // Unknown.
    QCOMPARE(byName.at("dangling").targetKind, fs::Kind::Unknown);
    QVERIFY(!byName.at("dangling").IsDirLike());

    // The non-UTF-8 name is listed, and its decoded path names the very same file.
    const QString cp949 = PathCodec::Decode(Cp949Name);
    QVERIFY(PathCodec::HasEscapes(cp949));
    QVERIFY(byName.count(cp949));
    const QString cp949Path = fs::Join(m_root, cp949);
    QCOMPARE(testutil::Read(cp949Path), QByteArray("cp949 content"));
    const auto st = fs::LStat(cp949Path);
    QVERIFY(st);
    // An equal inode number shows that the decoded path reaches the listed file itself and not
    // another one with similar content.
    QCOMPARE(st->ino, byName.at(cp949).ino);
    QCOMPARE(st->size, quint64(13));
}

void TestFs::listDirErrorsAndEarlyStop() {
    for (const char* name : {"1", "2", "3", "4"})
        QVERIFY(WriteRaw(QFile::encodeName(P(name)), name));

    int seen = 0;
    // The callback returns true for the first entry (1 < 2) and false for the second (2 < 2),
    // which ends the listing. Stopping this way still returns 0, and with four files present a
    // count of 2 proves that the rest were skipped.
    QCOMPARE(fs::ListDir(m_root, [&seen](const fs::DirEntry&) { return ++seen < 2; }), 0);
    QCOMPARE(seen, 2);

    std::vector<fs::DirEntry> entries;
    QCOMPARE(fs::ListDir(P("missing"), entries), ENOENT);
    QCOMPARE(fs::ListDir(P("1"), entries), ENOTDIR);
    // The vector began empty, so this shows that neither failed call added anything.
    QVERIFY(entries.empty());
}

void TestFs::statFollowsOnlyWhenAsked() {
    QCOMPARE(fs::MakeDir(P("dir")), 0);
    QCOMPARE(fs::MakeSymlink("dir", P("link")), 0);
    QCOMPARE(fs::MakeSymlink("nowhere", P("dangling")), 0);

    // The same link gives two answers: LStat describes the link and names its target's kind beside
    // it, while StatFollow describes the folder it leads to.
    QCOMPARE(fs::LStat(P("link"))->kind, fs::Kind::Symlink);
    QCOMPARE(fs::LStat(P("link"))->targetKind, fs::Kind::Dir);
    QCOMPARE(fs::StatFollow(P("link"))->kind, fs::Kind::Dir);
    QVERIFY(fs::IsDir(P("link")));
    QVERIFY(fs::Exists(P("dangling")));      // the link itself is there
    QVERIFY(!fs::StatFollow(P("dangling"))); // what it names is not
    QVERIFY(!fs::IsDir(P("dangling")));
    QVERIFY(!fs::Exists(P("missing")));
}

void TestFs::renameNoReplace_data() {
    QTest::addColumn<QString>("fromKind"); // "file", "dir" or "" (missing)
    QTest::addColumn<QString>("toKind");
    QTest::addColumn<int>("expected");

    QTest::newRow("file to free name") << "file"
                                       << "" << 0;
    // Plain rename(2) would replace the destination here and report success.
    QTest::newRow("file over file") << "file"
                                    << "file" << EEXIST;
    // Plain rename(2) would answer EISDIR here, and ENOTDIR for a folder over a file. A taken name
    // must give EEXIST whatever the two kinds are, so callers have one value to test for.
    QTest::newRow("file over folder") << "file"
                                      << "dir" << EEXIST;
    QTest::newRow("folder to free name") << "dir"
                                         << "" << 0;
    // Plain rename(2) would silently put the folder in place of an empty one.
    QTest::newRow("folder over empty folder") << "dir"
                                              << "dir" << EEXIST;
    QTest::newRow("folder over file") << "dir"
                                      << "file" << EEXIST;
    QTest::newRow("missing source") << ""
                                    << "" << ENOENT;
}

void TestFs::renameNoReplace() {
    QFETCH(QString, fromKind);
    QFETCH(QString, toKind);
    QFETCH(int, expected);

    // The source carries a non-UTF-8 name, so the rename must pass its bytes through unchanged.
    const QString from = fs::Join(m_root, PathCodec::Decode(Cp949Name));
    const QString to = P("target");
    // Creates one side of the rename. An empty kind creates nothing and still returns true, which
    // serves both the missing source and the free target. A folder gets a file "inside", so its
    // content can later show which side it came from.
    auto make = [](const QString& kind, const QString& path, const QByteArray& content) {
        if (kind == "file")
            return fs::CreateFileExclusive(path, content) == 0;
        if (kind == "dir")
            return fs::MakeDir(path) == 0 && fs::CreateFileExclusive(fs::Join(path, "inside"), content) == 0;
        return true;
    };
    QVERIFY(make(fromKind, from, "source"));
    // The target folder must stay empty: plain rename(2) refuses a folder with content anyway, so
    // a full one could not tell the two calls apart.
    if (toKind == "dir") {
        QCOMPARE(fs::MakeDir(to), 0); // empty
    } else {
        QVERIFY(make(toKind, to, "destination"));
    }

    QCOMPARE(fs::RenameNoReplace(from, to), expected);

    // The file that carries the identifying content: the renamed item itself, or "inside" when a
    // folder was renamed.
    const QString sourceFile = fromKind == "dir" ? fs::Join(from, "inside") : from;
    const QString movedFile = fromKind == "dir" ? fs::Join(to, "inside") : to;
    // The "missing source" row enters neither branch, since it expects an error and has no source
    // to compare; its error code is the whole check.
    if (expected == 0) {
        QVERIFY(!fs::Exists(from));
        QCOMPARE(testutil::Read(movedFile), QByteArray("source"));
    } else if (!fromKind.isEmpty()) {
        // Both sides exactly as they were.
        QCOMPARE(testutil::Read(sourceFile), QByteArray("source"));
        if (toKind == "file")
            QCOMPARE(testutil::Read(to), QByteArray("destination"));
        else
            QVERIFY(fs::IsDir(to) && !fs::Exists(fs::Join(to, "inside")));
    }
}

void TestFs::makeDirs() {
    QCOMPARE(fs::MakeDirs(P("a/b/c")), 0);
    QVERIFY(fs::IsDir(P("a/b/c")));
    QCOMPARE(fs::MakeDirs(P("a/b/c")), 0);  // already there
    QCOMPARE(fs::MakeDirs(P("a/b/c/")), 0); // a trailing "/" changes nothing
    // MakeDir makes one level and reports a folder that is already there, unlike MakeDirs, for
    // which that counts as success.
    QCOMPARE(fs::MakeDir(P("a")), EEXIST);

    QCOMPARE(fs::CreateFileExclusive(P("file")), 0);
    QCOMPARE(fs::MakeDirs(P("file")), EEXIST); // a file in the way is not a folder
    // Here the file stands in the middle of the path, so the error is ENOTDIR; as the last part,
    // one line up, it gave EEXIST.
    QCOMPARE(fs::MakeDirs(P("file/x/y")), ENOTDIR);

    QCOMPARE(fs::MakeSymlink("a", P("link")), 0);
    // "link" leads to "a" and "a/b" exists, so only "new" has to be made. The next check looks for
    // it under the real path.
    QCOMPARE(fs::MakeDirs(P("link/b/new")), 0); // through a symlink to a folder
    QVERIFY(fs::IsDir(P("a/b/new")));
}

void TestFs::removeAndCreateExclusive() {
    QCOMPARE(fs::CreateFileExclusive(P("f"), "first"), 0);
    QCOMPARE(fs::CreateFileExclusive(P("f"), "second"), EEXIST);
    // The refused second call must not have truncated or rewritten the file.
    QCOMPARE(testutil::Read(P("f")), QByteArray("first"));
    QCOMPARE(fs::CreateFileExclusive(P("missing/f")), ENOENT);

    QCOMPARE(fs::MakeDir(P("d")), 0);
    QCOMPARE(fs::CreateFileExclusive(P("d/inner")), 0);
    QCOMPARE(fs::RemoveDir(P("d")), ENOTEMPTY);
    // EISDIR is what Linux returns when unlink is used on a folder; POSIX names EPERM, so this
    // value is tied to the platform.
    QCOMPARE(fs::Unlink(P("d")), EISDIR);
    QCOMPARE(fs::Unlink(P("d/inner")), 0);
    QCOMPARE(fs::RemoveDir(P("d")), 0);
    QCOMPARE(fs::Unlink(P("d")), ENOENT);
}

void TestFs::readFileLimits() {
    QCOMPARE(fs::CreateFileExclusive(P("ten"), "0123456789"), 0);
    QByteArray data;
    // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9.
    QCOMPARE(fs::ReadFile(P("ten"), data, 10), 0);
    QCOMPARE(data, QByteArray("0123456789"));
    QCOMPARE(fs::ReadFile(P("ten"), data, 9), EFBIG);
    // The buffer still held ten bytes from the successful read, so a refusal has to clear it and
    // may leave neither old nor partial data.
    QVERIFY(data.isEmpty());
    QCOMPARE(fs::CreateFileExclusive(P("empty")), 0);
    QCOMPARE(fs::ReadFile(P("empty"), data), 0);
    QVERIFY(data.isEmpty());

    QCOMPARE(fs::MakeDir(P("dir")), 0);
    QCOMPARE(fs::ReadFile(P("dir"), data), EISDIR);
    // A FIFO must be refused, not waited on for a writer that never comes.
    QCOMPARE(::mkfifo(QFile::encodeName(P("fifo")).constData(), 0600), 0);
    QCOMPARE(fs::ReadFile(P("fifo"), data), EINVAL);
    QCOMPARE(fs::ReadFile(P("missing"), data), ENOENT);
}

void TestFs::symlinkTargetsKeepTheirBytes() {
    // Two bytes that are not UTF-8 sit between plain parts of the target, so any re-encoding on
    // the way to the disk or back would change it.
    const QString target = PathCodec::Decode(QByteArray("../\xC7\xD1/x"));
    QCOMPARE(fs::MakeSymlink(target, P("link")), 0);
    QCOMPARE(fs::ReadLink(P("link")), std::optional<QString>(target));
    // readlink() writes no terminating zero. The zeroed array and the length of one less than its
    // size keep raw a proper C string for the comparison below.
    char raw[64] = {};
    // Seven bytes: three for "../", two for the name and two for "/x".
    QCOMPARE(int(::readlink(QFile::encodeName(P("link")).constData(), raw, sizeof raw - 1)), 7);
    QCOMPARE(QByteArray(raw), QByteArray("../\xC7\xD1/x"));

    // A link's target is only stored text, so a single part of 1000 characters is accepted
    // although no file could usually have so long a name.
    const QString longTarget(1000, u'x'); // longer than the first buffer
    QCOMPARE(fs::MakeSymlink(longTarget, P("long")), 0);
    QCOMPARE(fs::ReadLink(P("long")), std::optional<QString>(longTarget));
    QVERIFY(!fs::ReadLink(P("missing")));
    QCOMPARE(fs::MakeSymlink("x", P("link")), EEXIST);
}

void TestFs::setTimes() {
    QCOMPARE(fs::CreateFileExclusive(P("f")), 0);
    // Times are nanoseconds since 1970. All nine digits of the fraction are used, so a loss of
    // precision shows up; the temporary folder must be on a file system that stores nanoseconds.
    const std::int64_t atime = 1111111111123456789;
    const std::int64_t mtime = 1234567890987654321;
    QCOMPARE(fs::SetTimes(P("f"), atime, mtime), 0);
    QCOMPARE(fs::LStat(P("f"))->atime, FileTime::FromNs(atime));
    QCOMPARE(fs::LStat(P("f"))->mtime, FileTime::FromNs(mtime));

    // The final 1 is a single nanosecond. A double near this size moves in steps of 128, so a
    // detour through floating point would lose it.
    QCOMPARE(fs::SetTimes(P("f"), -1, 1000000000000000001), 0); // -1 leaves the access time
    QCOMPARE(fs::LStat(P("f"))->atime, FileTime::FromNs(atime));
    QCOMPARE(fs::LStat(P("f"))->mtime, FileTime::FromNs(1000000000000000001));

    // Before 1970: 1.5 seconds before the epoch.
    QCOMPARE(fs::SetTimes(P("f"), -1, -1500000000), 0);
    // As seconds and nanoseconds this is -2 s plus 500000000 ns, since the nanosecond part may not
    // be negative. It also shows that only -1 itself, not every negative value, means "leave this
    // time alone".
    QCOMPARE(fs::LStat(P("f"))->mtime, FileTime::FromNs(std::int64_t(-1500000000)));

    // Without following, the link's own time changes and its target keeps its own.
    QCOMPARE(fs::MakeSymlink("f", P("link")), 0);
    QCOMPARE(fs::SetTimes(P("link"), -1, 2000000000000000000, false), 0);
    QCOMPARE(fs::LStat(P("link"))->mtime, FileTime::FromNs(2000000000000000000));
    QCOMPARE(fs::LStat(P("f"))->mtime, FileTime::FromNs(std::int64_t(-1500000000)));
    QCOMPARE(fs::SetTimes(P("missing"), -1, 0), ENOENT);
}

void TestFs::setMode() {
    // 0600 holds no group or other bits, so the usual umask values such as 022 or 077 take nothing
    // from it and the exact comparison holds.
    QCOMPARE(fs::CreateFileExclusive(P("f"), {}, 0600), 0);
    // The mask drops the file type bits that share st_mode with the permissions.
    QCOMPARE(fs::LStat(P("f"))->mode & 07777, 0600u);
    // A read-only file does not hinder cleanup(), because unlinking needs write permission on the
    // folder, not on the file.
    QCOMPARE(fs::SetMode(P("f"), 0444), 0);
    QCOMPARE(fs::LStat(P("f"))->mode & 07777, 0444u);
    QCOMPARE(fs::SetMode(P("missing"), 0444), ENOENT);
}

// These paths are judged by their text; the test creates none of them.
void TestFs::isSameOrBelow_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("expected");

    QTest::newRow("same") << "/a/b"
                          << "/a/b" << true;
    QTest::newRow("child") << "/a/b/c"
                           << "/a/b" << true;
    QTest::newRow("deep child") << "/a/b/c/d/e"
                                << "/a/b" << true;
    // The text starts with "/a/b", but the next character is "c" and not a slash, so a bare prefix
    // test would give the wrong answer.
    QTest::newRow("prefix is not a parent") << "/a/bc"
                                            << "/a/b" << false;
    QTest::newRow("parent is not below") << "/a"
                                         << "/a/b" << false;
    QTest::newRow("sibling") << "/a/c"
                             << "/a/b" << false;
    QTest::newRow("trailing slash on folder") << "/a/b/c"
                                              << "/a/b/" << true;
    QTest::newRow("trailing slash on path") << "/a/b/"
                                            << "/a/b" << true;
    QTest::newRow("double slash") << "/a//b/c"
                                  << "/a/b" << true;
    // The ".." has to be resolved before comparing: this becomes "/a/c", while the next row
    // becomes "/a/b/d" and stays inside.
    QTest::newRow("dot dot climbs out") << "/a/b/../c"
                                        << "/a/b" << false;
    QTest::newRow("dot dot stays in") << "/a/b/c/../d"
                                      << "/a/b" << true;
    // The root already ends in a slash. Adding another before a prefix test would look for "//"
    // and miss "/x".
    QTest::newRow("everything is below the root") << "/x"
                                                  << "/" << true;
    QTest::newRow("root is itself") << "/"
                                    << "/" << true;
    QTest::newRow("case matters") << "/A/b/c"
                                  << "/a/b" << false;
    QTest::newRow("backslash is a name character") << "/a/b\\c"
                                                   << "/a/b" << false;
    // Every string starts with the empty string, so an empty folder needs its own answer: nothing
    // lies below it.
    QTest::newRow("empty folder") << "/a"
                                  << "" << false;
    QTest::newRow("empty path") << ""
                                << "/a" << false;
}

void TestFs::isSameOrBelow() {
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(bool, expected);
    QCOMPARE(fs::IsSameOrBelow(path, folder), expected);
}

// Parent and FileName cut the path as it is spelled, while Clean resolves it. Rows with "." or
// ".." therefore have a parent that still contains them.
void TestFs::pathHelpers_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("clean");

    QTest::newRow("plain") << "/a/b"
                           << "/a"
                           << "b"
                           << "/a/b";
    QTest::newRow("one level") << "/a"
                               << "/"
                               << "a"
                               << "/a";
    // The root has neither parent nor name. The empty parent gives code that climbs upwards a
    // place to stop.
    QTest::newRow("root") << "/"
                          << ""
                          << ""
                          << "/";
    QTest::newRow("trailing slash") << "/a/b/"
                                    << "/a"
                                    << "b"
                                    << "/a/b";
    // Parent drops the whole run of slashes before the last name but leaves the leading "//" as
    // written; only Clean collapses that.
    QTest::newRow("double slashes") << "//a//b"
                                    << "//a"
                                    << "b"
                                    << "/a/b";
    QTest::newRow("dot") << "/a/./b"
                         << "/a/."
                         << "b"
                         << "/a/b";
    QTest::newRow("dot dot") << "/a/b/../c"
                             << "/a/b/.."
                             << "c"
                             << "/a/c";
    // There is nothing above the root, so the ".." simply disappears.
    QTest::newRow("dot dot above root") << "/../a"
                                        << "/.."
                                        << "a"
                                        << "/a";
    // A name read from the disk may hold a backslash: it is a name character, never a separator.
    QTest::newRow("backslashes are name characters") << "\\a\\b"
                                                     << ""
                                                     << "\\a\\b"
                                                     << "\\a\\b";
    QTest::newRow("backslash inside a name") << "/a/./b\\c"
                                             << "/a/."
                                             << "b\\c"
                                             << "/a/b\\c";
    // The escaped literal is /a/b\/ on disk: the final slash is dropped, and the backslash stays
    // as the last character of the name.
    QTest::newRow("trailing backslash") << "/a/b\\/"
                                        << "/a"
                                        << "b\\"
                                        << "/a/b\\";
    QTest::newRow("relative") << "a/b"
                              << "a"
                              << "b"
                              << "a/b";
    QTest::newRow("relative single") << "a"
                                     << ""
                                     << "a"
                                     << "a";
    // A leading ".." in a relative path has no earlier part to cancel, so Clean must keep it.
    QTest::newRow("relative dot dot") << "../a"
                                      << ".."
                                      << "a"
                                      << "../a";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    QTest::newRow("hangul") << "/문서/사진"
                            << "/문서"
                            << "사진"
                            << "/문서/사진";
}

void TestFs::pathHelpers() {
    QFETCH(QString, path);
    QFETCH(QString, parent);
    QFETCH(QString, fileName);
    QFETCH(QString, clean);
    QCOMPARE(fs::Parent(path), parent);
    QCOMPARE(fs::FileName(path), fileName);
    QCOMPARE(fs::Clean(path), clean);
    // The expected value follows from the first character, so the table needs no column for it.
    // The empty path and those starting with a backslash count as relative.
    QCOMPARE(fs::IsAbsolute(path), path.startsWith('/'));
}

void TestFs::cleanTypedTakesBackslashAsSeparator() {
    // The backslashes become slashes first, giving "/a/b/../c", and only then does ".." remove
    // "b". Clean would treat the whole text as one name.
    QCOMPARE(fs::CleanTyped(QStringLiteral("\\a\\b\\..\\c")), QStringLiteral("/a/c"));
    QCOMPARE(fs::CleanTyped(QStringLiteral("/home/me\\docs\\")), QStringLiteral("/home/me/docs"));
    // A lone backslash becomes the root, and dropping trailing separators must not reduce it to an
    // empty path.
    QCOMPARE(fs::CleanTyped(QStringLiteral("\\")), QStringLiteral("/"));
}

void TestFs::join_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "/a"
                           << "b"
                           << "/a/b";
    QTest::newRow("root") << "/"
                          << "b"
                          << "/b";
    QTest::newRow("trailing slash") << "/a/"
                                    << "b"
                                    << "/a/b";
    // A leading slash does not make the name replace the folder; the two are still joined with
    // exactly one slash.
    QTest::newRow("leading slash on name") << "/a"
                                           << "/b"
                                           << "/a/b";
    // No slash is added here, since "/b" would turn a relative name into a path at the root.
    QTest::newRow("empty folder") << ""
                                  << "b"
                                  << "b";
    QTest::newRow("empty name") << "/a"
                                << ""
                                << "/a";
    QTest::newRow("relative") << "a"
                              << "b/c"
                              << "a/b/c";
}

void TestFs::join() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(fs::Join(folder, name), expected);
}

void TestFs::errorText() {
    // These sentences are compared word for word, so a change of wording in fs::ErrorText has to
    // be made here as well.
    QCOMPARE(fs::ErrorText(ENOENT), QStringLiteral("파일이나 폴더가 없습니다."));
    QCOMPARE(fs::ErrorText(EACCES), QStringLiteral("권한이 없습니다."));
    QCOMPARE(fs::ErrorText(EEXIST), QStringLiteral("같은 이름이 이미 있습니다."));
    QCOMPARE(fs::ErrorText(ENOSPC), QStringLiteral("디스크 공간이 부족합니다."));
    QCOMPARE(fs::ErrorText(ENAMETOOLONG), QStringLiteral("이름이 너무 깁니다."));
    QCOMPARE(fs::ErrorText(-ENOENT), fs::ErrorText(ENOENT)); // as Open returns it
    QVERIFY(!fs::ErrorText(ECHILD).isEmpty());               // the system's text
    // 0 means success and must give no text, whereas the system's own strerror(0) returns a
    // message.
    QVERIFY(fs::ErrorText(0).isEmpty());
}

QTEST_GUILESS_MAIN(TestFs)
#include "FsTest.moc"
