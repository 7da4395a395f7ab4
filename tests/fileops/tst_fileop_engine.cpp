// The file-operation engine on real files: copies, moves, deletes and renames, the questions and
// their answers, the refusals, the unique-name rule and what the result reports.
#include "FileOpTestUtil.h"

#include "fileops/CFileOpUndo.h"
#include "platform/Trash.h"
#include "platform/fileop/FileOpReport.h"
#include "platform/fileop/UniqueName.h"

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>

using namespace fileop;
using testutil::TempDir;

namespace {

// Answers by kind of question (the order of questions inside a folder follows the listing).
class CPolicyUi : public IFileOpUi {
public:
    // Keyed by the kind as an int. Reading an entry doesn't use it up, so one answer serves
    // however many questions of that kind a run asks.
    QMap<int, FileOpAnswer> byKind;
    // Questions in the order they came, kept so that a test can check what was asked and not just
    // how the run ended.
    QList<FileOpQuestion> asked;
    FileOpAnswer Ask(const FileOpQuestion& q) override {
        asked.append(q);
        // A kind without an entry is answered with Cancel, so a question the test didn't foresee
        // stops the run instead of passing unnoticed.
        return byKind.value(q.kind, FileOpAnswer::Cancel);
    }
};

// Cuts the root and the slash after it, so each path must lie below root and root must have no
// trailing slash. With root "/tmp/t" (6 characters) the path "/tmp/t/d/x" is cut at 7 and gives
// "d/x".
QStringList Rel(const QStringList& paths, const QString& root) {
    QStringList out;
    for (const QString& p : paths)
        out.append(p.mid(root.size() + 1));
    return out;
}

// Takes the list by value, so the caller's list keeps its order. Used where the order follows the
// folder listing, which no test may rely on.
QStringList Sorted(QStringList l) {
    l.sort();
    return l;
}

// The bytes repeat every 251 positions, a period that shares no factor with block sizes. A block
// that lands 4096 bytes off is out of phase by 4096 % 251 = 80, so a comparison catches data
// written at the wrong offset.
QByteArray Pattern(qsizetype n, char seed) {
    // Skips the zero fill; the loop below sets all n bytes before the array is read.
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(seed + i % 251);
    return b;
}

// An open descriptor holding the flock a running copy holds on its temporary file.
struct LiveWriter {
    // Holds the lock for as long as it is open, so the object must stay in scope during the copy
    // under test.
    int fd = -1;
    // flock belongs to the open file description, not to the process. A second open of the same
    // file elsewhere in this process therefore meets the lock just as it would meet another
    // program's.
    explicit LiveWriter(const QString& path) {
        testutil::Write(path, "being written");
        // flock needs no write access, so a read-only descriptor is enough to take the exclusive
        // lock.
        fd = fs::Open(path, O_RDONLY);
        ::flock(fd, LOCK_EX);
    }
    // Closing the descriptor drops the lock. Objects declared after the TempDir are destroyed
    // before it, so the file is closed by the time the folder goes.
    ~LiveWriter() { ::close(fd); }
};

// A Unix socket, which no copy can carry.
bool MakeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The zero fill matters: the path is copied without a terminator, and the zero bytes left
    // behind it end the string.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray native = PathCodec::Encode(path);
    // The comparison is >= and not > so that at least one zero byte stays after the path. sun_path
    // is a short fixed array, so a deep temporary folder can fail here, and the caller must check
    // the result.
    if (fd < 0 || size_t(native.size()) >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    // bind is the call that creates the entry in the file system. The entry outlives the
    // descriptor, so closing it afterwards leaves the socket file in place for the copy to meet.
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// Qt Test calls each private slot as a test. A slot named X_data runs first and fills a table, and
// X then runs once per row, fetching the columns by name. Tests build their files in a fresh
// TempDir inside the function, so rows and tests share no state and can run alone or in any order.
class TestFileOpEngine : public QObject {
    Q_OBJECT
private slots:
    void copyIntoOwnFolderMakesNumberedDuplicates_data();
    void copyIntoOwnFolderMakesNumberedDuplicates();
    void conflictAnswers_data();
    void conflictAnswers();
    void mergeRecordsOnlyNewEntries();
    void moveOnOneDeviceKeepsInode();
    void deleteToTrashAnnouncesTheTrash();
    void moveMergeRemovesEmptiedSource();
    void refusals_data();
    void refusals();
    void copyKeepsModesTimesLinksAndFifos();
    void deleteForGoodNeverFollowsSymlinks();
    void deleteAsksFirst();
    void renameNeverReplaces_data();
    void renameNeverReplaces();
    void progressCountsEverything();
    void nonUtf8NamesSurvive();
    void undoExpectationGuardsItems();
    void uniqueCandidate_data();
    void uniqueCandidate();
    void createUniqueNeverTruncates();
    void safeBaseName_data();
    void safeBaseName();
    void requestBuilders();
    void copyKeepsHolesOfSparseFile_data();
    void copyKeepsHolesOfSparseFile();
    void partFilesAreNeverCopiedAndStaleOnesGo();
    void itemsNotDoneAreToldWithTheirReason_data();
    void itemsNotDoneAreToldWithTheirReason();
};

void TestFileOpEngine::copyIntoOwnFolderMakesNumberedDuplicates_data() {
    // Files to create, relative to the temporary folder. Parent folders come with them: "d/x" also
    // makes d.
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QStringList>("mappings"); // "old => new", relative

    QTest::newRow("one file") << QStringList{"a.txt"} << QStringList{"a.txt"}
                              << QStringList{"a.txt => a (2).txt"};
    // A folder gives one mapping for itself and none for what is inside it, so d/x doesn't appear
    // in the expected list.
    QTest::newRow("two items") << QStringList{"a.txt", "d/x"} << QStringList{"a.txt", "d"}
                               << QStringList{"a.txt => a (2).txt", "d => d (2)"};
    // The number 2 is taken by an existing file, so the search goes on to 3 rather than replacing
    // it.
    QTest::newRow("next free number")
        << QStringList{"a.txt", "a (2).txt"} << QStringList{"a.txt"} << QStringList{"a.txt => a (3).txt"};
    // A leading dot doesn't start an extension. Otherwise the number would go in front of the
    // whole name and give " (2).bashrc".
    QTest::newRow("dot file has no extension")
        << QStringList{".bashrc"} << QStringList{".bashrc"} << QStringList{".bashrc => .bashrc (2)"};
    // A folder's name is never split at a dot, so the number goes to the end: "v1.0 (2)", not "v1
    // (2).0".
    QTest::newRow("folder with a dot")
        << QStringList{"v1.0/x"} << QStringList{"v1.0"} << QStringList{"v1.0 => v1.0 (2)"};
}

void TestFileOpEngine::copyIntoOwnFolderMakesNumberedDuplicates() {
    QFETCH(QStringList, tree);
    QFETCH(QStringList, sources);
    QFETCH(QStringList, mappings);
    TempDir t;
    // Each file holds its own relative path, so a duplicate made from the wrong original shows up
    // in the content comparison.
    for (const QString& f : tree)
        testutil::Write(t(f), f.toUtf8());
    QStringList paths;
    for (const QString& s : sources)
        paths.append(t(s));
    const auto before = testutil::Snapshot(t.path());
    fotest::Run run;
    // The flag is what turns this into a numbered duplicate. The same request without it is
    // refused with ErrSameFile, as the "copy onto itself" row of refusals shows.
    const FileOpResult r = run(FileOpRequest::Copy(paths, t.path(), FOF_RENAMEONCOLLISION));
    QVERIFY(run.ui.asked.isEmpty());
    QStringList got;
    for (const NameMapping& m : r.mappings)
        got.append(m.oldPath.mid(t.path().size() + 1) + " => " + m.newPath.mid(t.path().size() + 1));
    QCOMPARE(got, mappings);
    // Each duplicate holds what its original holds; the originals are untouched.
    const auto after = testutil::Snapshot(t.path());
    // Looks up the old entries in the new snapshot instead of comparing the two whole, because the
    // duplicates are extra entries there.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    for (const NameMapping& m : r.mappings) {
        const QString oldRel = m.oldPath.mid(t.path().size() + 1),
                      newRel = m.newPath.mid(t.path().size() + 1);
        // The slash in the prefix keeps a sibling such as "dx" from counting as content of "d".
        // For "d => d (2)" the key "d/x" is cut at 1 to "/x" and looked up as "d (2)/x"; the key
        // "d" itself leaves an empty rest and is looked up as "d (2)".
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (it.key() == oldRel || it.key().startsWith(oldRel + '/'))
                QCOMPARE(after.value(newRel + it.key().mid(oldRel.size())), it.value());
    }
    // The journal lists the duplicates under their real names, nothing else.
    CFileOpUndo::SideInfo side;
    // The names come from the result, not from the request: the request knows only the folder,
    // while the numbers were chosen during the run. A record built from the request's names would
    // point an undo at the originals.
    const auto rec = CFileOpUndo::RecordFor(FileOpRequest::Copy(paths, t.path()), r, &side);
    QVERIFY(rec);
    QStringList mapped;
    for (const NameMapping& m : r.mappings)
        mapped.append(m.newPath);
    QCOMPARE(rec->listA, mapped);
}

void TestFileOpEngine::conflictAnswers_data() {
    // Answers are given out in order, one per question, so the list is as long as the number of
    // questions the row expects.
    QTest::addColumn<QList<FileOpAnswer>>("answers");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QStringList>("lines");

    using A = FileOpAnswer;
    QTest::newRow("replace each") << QList<A>{A::Yes, A::Yes} << "new x"
                                  << "new y" << 2 << false
                                  << QStringList{"replaced s/x.txt -> d/x.txt",
                                                 "replaced s/y.txt -> d/y.txt"};
    QTest::newRow("skip then replace")
        << QList<A>{A::No, A::Yes} << "old x"
        << "new y" << 2 << false << QStringList{"skipped s/x.txt -> d/x.txt", "replaced s/y.txt -> d/y.txt"};
    // One answer settles both conflicts, so a single question is expected, yet both files still
    // get their own line in the result.
    QTest::newRow("replace all") << QList<A>{A::YesToAll} << "new x"
                                 << "new y" << 1 << false
                                 << QStringList{"replaced s/x.txt -> d/x.txt", "replaced s/y.txt -> d/y.txt"};
    QTest::newRow("skip all") << QList<A>{A::NoToAll} << "old x"
                              << "old y" << 1 << false
                              << QStringList{"skipped s/x.txt -> d/x.txt", "skipped s/y.txt -> d/y.txt"};
    // Cancel leaves the item it was asked about as skipped and ends the run there. y.txt was never
    // reached, so it has no line at all.
    QTest::newRow("cancel") << QList<A>{A::Cancel} << "old x"
                            << "old y" << 1 << true << QStringList{"skipped s/x.txt -> d/x.txt"};
}

void TestFileOpEngine::conflictAnswers() {
    QFETCH(QList<FileOpAnswer>, answers);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(int, questions);
    QFETCH(bool, cancelled);
    QFETCH(QStringList, lines);
    TempDir t;
    // s/z.txt takes no part in the first copy and has no counterpart in d yet; it is there for the
    // single-file case at the end.
    testutil::MakeTree(t.path(), {{"s/x.txt", "new x"},
                                  {"s/y.txt", "new y"},
                                  {"s/z.txt", "new z"},
                                  {"d/x.txt", "old x"},
                                  {"d/y.txt", "old y"}});
    fotest::Run run;
    run.ui.answers = answers;
    const FileOpRequest req = FileOpRequest::Copy({t("s/x.txt"), t("s/y.txt")}, t("d"));
    const FileOpResult r = run(req);
    QCOMPARE(testutil::Read(t("d/x.txt")), x.toUtf8());
    QCOMPARE(testutil::Read(t("d/y.txt")), y.toUtf8());
    QCOMPARE(run.ui.asked.size(), questions);
    // first() needs a non-empty list. The count check before it returns from the test on a
    // mismatch, so the order of these lines matters.
    QCOMPARE(run.ui.asked.first().kind, FileOpQuestion::Replace);
    QCOMPARE(run.ui.asked.first().target, t("d/x.txt"));
    QVERIFY(run.ui.asked.first().moreToCome); // two items: "all" answers are offered
    QCOMPARE(r.cancelled, cancelled);
    QCOMPARE(fotest::Lines(r, t.path()), lines);
    // Replacing goes through a temporary part file; none may be left behind, whether the item was
    // replaced, skipped or cancelled.
    QVERIFY(fotest::PartFiles(t.path()).isEmpty());
    // Nothing was created (only replaced or skipped), so the copy leaves no undo record: an undo
    // must never delete the user's files.
    QVERIFY(!CFileOpUndo::RecordFor(req, r, nullptr));

    // One file alone: no "all" answers in its question.
    fotest::Run single;
    single.ui.answers = {FileOpAnswer::No};
    // Written only now, so that the copy of z.txt meets a taken name and has something to ask.
    testutil::Write(t("d/z.txt"), "old z");
    single(FileOpRequest::Copy({t("s/z.txt")}, t("d")));
    QCOMPARE(single.ui.asked.size(), 1);
    QVERIFY(!single.ui.asked.first().moreToCome);
}

void TestFileOpEngine::mergeRecordsOnlyNewEntries() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"s/D/new.txt", "n"},
                                  {"s/D/old.txt", "theirs"},
                                  {"s/D/sub/n2", "n2"},
                                  {"d/D/old.txt", "mine"},
                                  {"d/D/sub/", ""},
                                  {"d/D/keep", "k"}});
    // Answers by kind, because old.txt and sub may come up in either order and a fixed list of
    // answers would then go to the wrong questions.
    CPolicyUi ui;
    ui.byKind[FileOpQuestion::Merge] = FileOpAnswer::Yes;
    ui.byKind[FileOpQuestion::Replace] = FileOpAnswer::No;
    FileOpContext ctx;
    ctx.ui = &ui;
    const FileOpRequest req = FileOpRequest::Copy({t("s/D")}, t("d"));
    const FileOpResult r = CFileOperation::Run(req, ctx);
    // The leading spaces give the depth below the requested item. d/D is "incomplete" because
    // old.txt in it was skipped; sub is not, since all of its content arrived.
    QCOMPARE(Sorted(fotest::Lines(r, t.path())),
             Sorted({"merged s/D -> d/D (incomplete)", " created s/D/new.txt -> d/D/new.txt",
                     " skipped s/D/old.txt -> d/D/old.txt", " merged s/D/sub -> d/D/sub",
                     "  created s/D/sub/n2 -> d/D/sub/n2"}));
    QCOMPARE(testutil::Read(t("d/D/old.txt")), QByteArray("mine"));
    const auto rec = CFileOpUndo::RecordFor(req, r, nullptr);
    QVERIFY(rec);
    // Merged folders are left out of the record because they existed before. If d/D were listed,
    // undoing the copy would delete the user's "keep" and old.txt along with the new files.
    QCOMPARE(Sorted(Rel(rec->listA, t.path())), Sorted({"d/D/new.txt", "d/D/sub/n2"}));
}

void TestFileOpEngine::deleteToTrashAnnouncesTheTrash() {
    // A pane that shows the trash learns of an item sent there from anywhere.
    TempDir t;
    testutil::MakeTree(t.path(), {{"a/f.txt", "data"}});
    fotest::Run run;
    // The second argument true asks for the trash rather than a final delete, and the flag leaves
    // out the confirming question, for which no answer is prepared.
    const FileOpResult r = run(FileOpRequest::Delete({t("a/f.txt")}, true, fileop::FOF_NOCONFIRMATION));
    QCOMPARE(r.items.size(), 1);
    QCOMPARE(r.items.at(0).outcome, Outcome::Trashed);
    QVERIFY(r.changedFolders.contains(t("a")));
    // The target of a trashed item is its path inside the trash, so its parent is the folder a
    // pane showing the trash has to refresh. The source folder alone would not be enough.
    QVERIFY(r.changedFolders.contains(fs::Parent(r.items.at(0).target)));
    QVERIFY(trash::IsInTrash(fs::Parent(r.items.at(0).target)));
}

void TestFileOpEngine::moveOnOneDeviceKeepsInode() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"a/f.txt", "data"}, {"a/g/", ""}, {"b/", ""}});
    // Read before the move, since the old path no longer exists afterwards.
    const auto before = fs::LStat(t("a/f.txt"));
    fotest::Run run;
    const FileOpRequest req = FileOpRequest::Move({t("a/f.txt"), t("a/g")}, t("b"));
    const FileOpResult r = run(req);
    QCOMPARE(fotest::Lines(r, t.path()), (QStringList{"created a/f.txt -> b/f.txt", "created a/g -> b/g"}));
    // The same inode under the new name proves that the file was renamed. A copy followed by a
    // delete would give the same name and content but a new inode.
    QCOMPARE(fs::LStat(t("b/f.txt"))->ino, before->ino);
    QVERIFY(!fs::Exists(t("a/f.txt")));
    // Both ends changed: a lost entries and b gained them, so views of either folder need to hear
    // of it.
    QVERIFY(r.changedFolders.contains(t("a")) && r.changedFolders.contains(t("b")));
    const auto rec = CFileOpUndo::RecordFor(req, r, nullptr);
    QVERIFY(rec);
    // For a move the record keeps the full old paths in listA and the destination folder in listB.
    // That is enough to find each item in b by its name and to know where it came from.
    QCOMPARE(rec->listA, (QStringList{t("a/f.txt"), t("a/g")}));
    QCOMPARE(rec->listB, QStringList{t("b")});
}

void TestFileOpEngine::moveMergeRemovesEmptiedSource() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"s/D/a", "a"}, {"s/D/b", "b"}, {"d/D/b", "mine"}});
    CPolicyUi ui;
    // The answers change between the two runs below. The context holds a pointer to this object,
    // so the second run sees the new answer without being set up again.
    ui.byKind[FileOpQuestion::Merge] = FileOpAnswer::Yes;
    ui.byKind[FileOpQuestion::Replace] = FileOpAnswer::No;
    FileOpContext ctx;
    ctx.ui = &ui;
    FileOpResult r = CFileOperation::Run(FileOpRequest::Move({t("s/D")}, t("d")), ctx);
    // b was skipped, so the source folder stays with it; a moved.
    QCOMPARE(testutil::Snapshot(t("s")), (QMap<QString, QString>{{"D", "d"}, {"D/b", "f:b"}}));
    QCOMPARE(testutil::Read(t("d/D/a")), QByteArray("a"));
    ui.byKind[FileOpQuestion::Replace] = FileOpAnswer::Yes;
    // The same request again finishes the job. Only b is left in the source, so the result has no
    // line for a, and the folder goes once b has left it.
    r = CFileOperation::Run(FileOpRequest::Move({t("s/D")}, t("d")), ctx);
    QVERIFY(!fs::Exists(t("s/D")));
    QCOMPARE(testutil::Read(t("d/D/b")), QByteArray("b"));
    QCOMPARE(fotest::Lines(r, t.path()), (QStringList{"merged s/D -> d/D", " replaced s/D/b -> d/D/b"}));
}

void TestFileOpEngine::refusals_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("source");
    // An empty destination means the temporary folder itself, the folder a.txt is in, which makes
    // the copy or move land on its own source.
    QTest::addColumn<QString>("dest");
    QTest::addColumn<bool>("hardLink");
    QTest::addColumn<int>("error");

    // A folder copied below itself would keep meeting its own new content, so the request has to
    // be refused before anything is created.
    QTest::newRow("copy folder into its child") << int(FO_COPY) << "d"
                                                << "d/sub" << false << int(ErrIntoItself);
    QTest::newRow("move folder into its child") << int(FO_MOVE) << "d"
                                                << "d/sub" << false << int(ErrIntoItself);
    QTest::newRow("copy folder into itself") << int(FO_COPY) << "d"
                                             << "d" << false << int(ErrIntoItself);
    QTest::newRow("copy onto itself") << int(FO_COPY) << "a.txt"
                                      << "" << false << int(ErrSameFile);
    QTest::newRow("move onto itself") << int(FO_MOVE) << "a.txt"
                                      << "" << false << int(ErrSameFile);
    // other/a.txt is a second name for the same inode. Comparing paths would miss this; device and
    // inode have to be compared, or "replacing" the target would touch the source's own data.
    QTest::newRow("same file through a hard link") << int(FO_COPY) << "a.txt"
                                                   << "other" << true << int(ErrSameFile);
    // The source is the file other2/a.txt, and the name it would take in d belongs to the folder
    // d/a.txt. A file and a folder can be neither merged nor replaced by each other.
    QTest::newRow("folder onto a file") << int(FO_COPY) << "other2/a.txt"
                                        << "d" << false << int(ErrTypeClash);
}

void TestFileOpEngine::refusals() {
    QFETCH(int, kind);
    QFETCH(QString, source);
    QFETCH(QString, dest);
    QFETCH(bool, hardLink);
    QFETCH(int, error);
    TempDir t;
    testutil::MakeTree(
        t.path(),
        {{"a.txt", "precious"}, {"d/sub/x", "x"}, {"d/a.txt/", ""}, {"other/", ""}, {"other2/a.txt", "f"}});
    if (hardLink)
        QCOMPARE(::link(PathCodec::Encode(t("a.txt")).constData(),
                        PathCodec::Encode(t("other/a.txt")).constData()),
                 0);
    // Taken after the hard link is made, so the comparison at the end covers that entry too.
    const auto before = testutil::Snapshot(t.path());
    fotest::Run run;
    FileOpRequest req = kind == FO_COPY
                            ? FileOpRequest::Copy({t(source)}, dest.isEmpty() ? t.path() : t(dest))
                            : FileOpRequest::Move({t(source)}, dest.isEmpty() ? t.path() : t(dest));
    const FileOpResult r = run(req);
    QCOMPARE(int(r.items.size()), 1);
    QCOMPARE(r.items[0].outcome, Outcome::Failed);
    QCOMPARE(r.items[0].error, error);
    // A refusal must come before the first change, so the tree has to be exactly as it was, with
    // no half-made folder or part file.
    QCOMPARE(testutil::Snapshot(t.path()), before);
}

void TestFileOpEngine::copyKeepsModesTimesLinksAndFifos() {
    TempDir t;
    // The last character of a name sets the type: "@" makes a symlink to the given text, "|" a
    // FIFO and "/" an empty folder. The links include a missing target, a folder's link to itself
    // and a pair pointing at each other, so a copy that followed them would fail or never end.
    // Opening the FIFO to read it would block, as nobody writes to it.
    testutil::MakeTree(t.path(), {{"s/f", "data"},
                                  {"s/suid", "x"},
                                  {"s/sub/g", "g"},
                                  {"s/rel@", "../outside"},
                                  {"s/dangling@", "/nonexistent/x"},
                                  {"s/loop@", "."},
                                  {"s/a@", "b"},
                                  {"s/b@", "a"},
                                  {"s/fifo|", ""}});
    fs::SetMode(t("s/f"), 0640);
    fs::SetMode(t("s/suid"), 04755);
    fs::SetMode(t("s/sub"), 0750);
    // The nanosecond part is not zero, so a copy that keeps times only to the second or
    // microsecond fails the checks below.
    const std::int64_t old = std::int64_t(978307200) * 1000000000 + 123456789; // 2001-01-01
    fs::SetTimes(t("s/f"), old, old);
    // A folder's time changes whenever an entry is created in it. The copy can keep this value
    // only by setting the time of sub after g has been written into it.
    fs::SetTimes(t("s/sub"), old, old + 1000);
    // The last argument false sets the time of the link itself. Following it would go to
    // ../outside, which doesn't exist here.
    fs::SetTimes(t("s/rel"), old, old + 2000, false);
    fotest::Run run;
    const FileOpResult r = run(FileOpRequest::Copy({t("s")}, t("d")));
    // A folder that didn't exist at the target is reported as one item, without lines for its
    // content, unlike a merge.
    QCOMPARE(fotest::Lines(r, t.path()), QStringList{"created s -> d/s"});
    QCOMPARE(testutil::Snapshot(t("d/s")), testutil::Snapshot(t("s")));
    // The mask 07777 drops the file type but keeps the set-id and sticky bits, so an unwanted
    // extra bit would also show.
    QCOMPARE(fs::LStat(t("d/s/f"))->mode & 07777, 0640u);
    QCOMPARE(fs::LStat(t("d/s/suid"))->mode & 07777, 0755u); // set-id bits are not copied
    QCOMPARE(fs::LStat(t("d/s/sub"))->mode & 07777, 0750u);
    QCOMPARE(fs::LStat(t("d/s/f"))->mtime, FileTime::FromNs(old));
    QCOMPARE(fs::LStat(t("d/s/sub"))->mtime, FileTime::FromNs(old + 1000));
    QCOMPARE(fs::LStat(t("d/s/rel"))->mtime, FileTime::FromNs(old + 2000));
    QVERIFY(S_ISFIFO(fs::LStat(t("d/s/fifo"))->mode));
    QVERIFY(fotest::PartFiles(t("d")).isEmpty());
}

void TestFileOpEngine::deleteForGoodNeverFollowsSymlinks() {
    TempDir t;
    // Relative links are resolved from the folder they are in, so victim/link and
    // victim/deep/file-link really do reach outside/. With links that led nowhere the test would
    // pass without proving anything.
    testutil::MakeTree(t.path(), {{"outside/keep.txt", "keep"},
                                  {"victim/f", "f"},
                                  {"victim/deep/g", "g"},
                                  {"victim/link@", "../outside"},
                                  {"victim/deep/file-link@", "../../outside/keep.txt"},
                                  {"toplink@", "outside"}});
    fotest::Run run;
    // toplink is a requested item and not just something found inside a folder: a link given
    // directly must also be removed as a link.
    const FileOpResult r = run(FileOpRequest::Delete({t("victim"), t("toplink")}, false, FOF_NOCONFIRMATION));
    QCOMPARE(fotest::Lines(r, t.path()), (QStringList{"deleted victim", "deleted toplink"}));
    // The whole tree is compared, which shows both that the links' targets survived and that
    // nothing of victim is left.
    QCOMPARE(testutil::Snapshot(t.path()),
             (QMap<QString, QString>{{"outside", "d"}, {"outside/keep.txt", "f:keep"}}));
    // Shift+Delete leaves nothing to undo.
    QVERIFY(!CFileOpUndo::RecordFor(FileOpRequest::Delete({t("victim")}, false), r, nullptr));
}

void TestFileOpEngine::deleteAsksFirst() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"a", "a"}, {"b", "b"}});
    fotest::Run run;
    run.ui.answers = {FileOpAnswer::No};
    // Without FOF_NOCONFIRMATION the delete asks once for the whole request, with the number of
    // items in it. No here ends the run as cancelled, while No to a Replace question skips just
    // that item.
    FileOpResult r = run(FileOpRequest::Delete({t("a"), t("b")}, false));
    QVERIFY(r.cancelled);
    QCOMPARE(run.ui.asked.size(), 1);
    QCOMPARE(run.ui.asked[0].kind, FileOpQuestion::ConfirmDelete);
    QCOMPARE(run.ui.asked[0].count, 2);
    QVERIFY(run.ui.asked[0].permanent);
    QVERIFY(fs::Exists(t("a")) && fs::Exists(t("b")));
    // Replaces the used-up list, so the second run starts with a fresh answer.
    run.ui.answers = {FileOpAnswer::Yes};
    r = run(FileOpRequest::Delete({t("a"), t("b")}, false));
    QVERIFY(!fs::Exists(t("a")) && !fs::Exists(t("b")));
}

void TestFileOpEngine::renameNeverReplaces_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // 0 means the rename must succeed; otherwise it is the errno expected in the result.
    QTest::addColumn<int>("error");
    QTest::newRow("plain") << "a.txt"
                           << "c.txt" << 0;
    QTest::newRow("case only") << "a.txt"
                               << "A.txt" << 0;
    QTest::newRow("onto a file") << "a.txt"
                                 << "b.txt" << int(EEXIST);
    // The plain POSIX rename would silently replace an empty folder with another folder. The
    // engine has to refuse this itself, which is why the empty folder e is in the tree.
    QTest::newRow("folder onto an empty folder") << "d"
                                                 << "e" << int(EEXIST);
    QTest::newRow("missing") << "nothing"
                             << "x" << int(ENOENT);
}

void TestFileOpEngine::renameNeverReplaces() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, error);
    TempDir t;
    testutil::MakeTree(t.path(), {{"a.txt", "a"}, {"b.txt", "b"}, {"d/x", "x"}, {"e/", ""}});
    auto before = testutil::Snapshot(t.path());
    FileOpRequest req = FileOpRequest::Rename(t(from), t(to));
    // Keeps a failing row from asking what to do, as no answers are prepared; the error then has
    // to arrive in the result.
    req.flags |= FOF_NOERRORUI;
    fotest::Run run;
    const FileOpResult r = run(req);
    QCOMPARE(int(r.items.size()), 1);
    QCOMPARE(r.items[0].error, error);
    if (error) {
        QCOMPARE(r.items[0].outcome, Outcome::Failed);
        QCOMPARE(testutil::Snapshot(t.path()), before);
    } else {
        QCOMPARE(r.items[0].outcome, Outcome::Created);
        // take removes the old key and returns its value, so the expected tree is the old one with
        // a single key changed. This fits the rows that succeed, which rename a file; the content
        // of a renamed folder would need its keys changed as well.
        before[to] = before.take(from);
        QCOMPARE(testutil::Snapshot(t.path()), before);
    }
}

void TestFileOpEngine::progressCountsEverything() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"s/a", QByteArray(10, 'a')},
                                  {"s/d/b", QByteArray(20, 'b')},
                                  {"s/d/e/c", QByteArray(30, 'c')},
                                  {"s/l@", "a"},
                                  {"top", QByteArray(40, 't')}});
    fotest::Run run;
    // dest doesn't exist yet and is made on the way. It isn't one of the requested items, so it is
    // not among the 8 counted below.
    run(FileOpRequest::Copy({t("s"), t("top")}, t("dest")));
    const auto p = run.progress.Take();
    QVERIFY(p.finished);
    // 10 + 20 + 30 + 40 bytes. The symlink counts as an item but adds no bytes.
    QCOMPARE(p.bytesTotal, 100);
    QCOMPARE(p.bytesDone, 100);
    QCOMPARE(p.itemsTotal, 8); // s, a, d, b, e, c, l, top
    QCOMPARE(p.itemsDone, p.itemsTotal);
}

void TestFileOpEngine::nonUtf8NamesSurvive() {
    TempDir t;
    // These bytes are not valid UTF-8: C7 opens a two-byte sequence and D1 can't continue one. An
    // ordinary conversion to QString would lose them, so Decode must keep them in a form that
    // Encode can turn back.
    const QString name = PathCodec::Decode(QByteArray("\xC7\xD1\xB1\xDB.txt")); // CP949 bytes
    testutil::MakeTree(t.path(), {{"s/" + name, "hangul"}});
    fotest::Run run;
    FileOpResult r = run(FileOpRequest::Copy({t("s")}, t("d")));
    QCOMPARE(testutil::Read(t("d/s/" + name)), QByteArray("hangul"));
    // Builds the path again from the raw bytes. The check before it uses the same decoded name for
    // writing and reading, so only this one shows that the bytes on disk are the original ones.
    QVERIFY(fs::Exists(PathCodec::Decode(PathCodec::Encode(t("d/s/")) + "\xC7\xD1\xB1\xDB.txt")));
    r = run(FileOpRequest::Delete({t("d/s")}, false, FOF_NOCONFIRMATION));
    // The folder counts as one deleted item; the file in it is not counted separately.
    QCOMPARE(r.Count(Outcome::Deleted), 1);
    QVERIFY(!fs::Exists(t("d/s")));
}

void TestFileOpEngine::undoExpectationGuardsItems() {
    TempDir t;
    testutil::MakeTree(t.path(), {{"copy.txt", "made by a copy"}, {"d/", ""}});
    const auto st = fs::LStat(t("copy.txt"));
    // What an undo remembers of an item when the operation ends, compared with the item on disk
    // before it is touched again.
    ItemIdentity id;
    id.dev = st->dev;
    id.ino = st->ino;
    id.size = st->size;
    id.mtime = st->mtime;
    id.strict = true;
    id.valid = true;
    // The user wrote into the copy since: an undo must leave it alone.
    testutil::Write(t("copy.txt"), "edited by the user afterwards");
    FileOpRequest req = FileOpRequest::Delete({t("copy.txt")}, false, FOF_NOCONFIRMATION);
    // One entry per source, in the same order as the sources.
    req.expect = {id};
    fotest::Run run;
    FileOpResult r = run(req);
    // Skipped and not Failed, with the reason in the error: the item was left alone on purpose.
    QCOMPARE(r.items[0].outcome, Outcome::Skipped);
    QCOMPARE(r.items[0].error, int(ErrChanged));
    QVERIFY(fs::Exists(t("copy.txt")));
    // The same check guards a move back.
    FileOpRequest move;
    move.kind = FO_MOVE;
    // With this flag dests holds one full target path per source, where a plain copy or move has
    // one folder for all of them.
    move.flags = FOF_MULTIDESTFILES;
    move.sources = {t("copy.txt")};
    move.dests = {t("d/copy.txt")};
    // Another inode under the same name stands for a different file that has taken the place of
    // the remembered one.
    id.ino += 1;
    move.expect = {id};
    r = run(move);
    QCOMPARE(r.items[0].error, int(ErrChanged));
    QVERIFY(fs::Exists(t("copy.txt")));
}

void TestFileOpEngine::uniqueCandidate_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<int>("i");
    QTest::addColumn<QString>("name");
    // Candidate 1 is the bare name; numbers appear from 2 on.
    QTest::newRow("first") << "새 폴더"
                           << "" << 1 << "새 폴더";
    QTest::newRow("second") << "새 폴더"
                            << "" << 2 << "새 폴더 (2)";
    QTest::newRow("with extension") << "새 텍스트 문서"
                                    << ".txt" << 3 << "새 텍스트 문서 (3).txt";
    QTest::newRow("fiftieth") << "a"
                              << ".txt" << 50 << "a (50) ^^.txt";
    QTest::newRow("hundredth") << "a"
                               << ".txt" << 100 << "a (100) 만들기 힘들어~ 휴~ ^^.txt";
    // The suffix " (2).txt" takes 8 of the 255 bytes a name may have, so 247 characters of the
    // base remain. Cutting the finished name instead would lose the number and the extension, and
    // every candidate would be the same.
    QTest::newRow("long base is cut, extension kept")
        << QString(300, 'x') << ".txt" << 2 << QString(255 - 8, 'x') + " (2).txt";
    // The character takes 3 bytes in UTF-8. After ".txt" 251 bytes are left, room for 83 whole
    // characters (249 bytes); the 2 bytes over stay unused, since part of a character would be an
    // invalid name.
    QTest::newRow("long hangul base is cut by whole characters")
        << QString(100, QChar(0xD55C)) << ".txt" << 1 << QString(83, QChar(0xD55C)) + ".txt";
}

void TestFileOpEngine::uniqueCandidate() {
    QFETCH(QString, base);
    QFETCH(QString, ext);
    QFETCH(int, i);
    QFETCH(QString, name);
    QCOMPARE(UniqueCandidate("/t", base, ext, i), "/t/" + name);
    // Measured on the encoded name, because the file system's limit counts bytes and not
    // characters.
    QVERIFY(PathCodec::Encode(name).size() <= 255);
    // In the root folder the separator is already there, so no second slash may be added.
    QCOMPARE(UniqueCandidate("/", "a", ".b", 1), QStringLiteral("/a.b"));
}

void TestFileOpEngine::createUniqueNeverTruncates() {
    TempDir t;
    testutil::Write(t("새 텍스트 문서.txt"), "keep");
    // The bare name is taken, so the file gets the next one. Creation has to be exclusive:
    // checking for a free name first and opening it later could empty a file that appeared in
    // between.
    QCOMPARE(*CreateUniqueFile(t.path(), "새 텍스트 문서", ".txt"), t("새 텍스트 문서 (2).txt"));
    QCOMPARE(testutil::Read(t("새 텍스트 문서.txt")), QByteArray("keep"));
    QCOMPARE(*CreateUniqueFolder(t.path(), "새 폴더"), t("새 폴더"));
    // The same call as before; the folder it made now occupies the first name.
    QCOMPARE(*CreateUniqueFolder(t.path(), "새 폴더"), t("새 폴더 (2)"));
    // Every candidate taken: nothing happens.
    for (int i = 1; i <= 999; ++i)
        QCOMPARE(fs::CreateFileExclusive(UniqueCandidate(t.path(), "x", "", i)), 0);
    // The loop above took all candidates from 1 to 999. The search ends there with an empty result
    // and hands the reason out through err.
    int err = 0;
    QVERIFY(!CreateUniqueFile(t.path(), "x", "", &err));
    QCOMPARE(err, EEXIST);
}

void TestFileOpEngine::safeBaseName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "a.txt"
                           << "a.txt";
    // Only the last part of the path counts, so a name from outside can't lead out of the folder
    // it is joined to.
    QTest::newRow("climbing") << "../../x"
                              << "x";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "passwd";
    QTest::newRow("trailing slash") << "dir/"
                                    << "dir";
    // An empty result means that no usable name is left; the caller has to check for it before
    // joining. "." and ".." would name the folder itself or its parent.
    QTest::newRow("dot dot") << ".."
                             << "";
    QTest::newRow("dot") << "a/."
                         << "";
    QTest::newRow("empty") << ""
                           << "";
    // System calls stop at a zero character, so this name would create "a" while the program
    // believes it is something else. It is built piece by piece because a plain literal would end
    // at the zero too.
    QTest::newRow("nul") << QString("a") + QChar(0) + "b"
                         << "";
}

void TestFileOpEngine::safeBaseName() {
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(SafeBaseName(name), safe);
}

void TestFileOpEngine::requestBuilders() {
    // The builder sets the flag by the number of sources: one source leaves it clear, two set it.
    QCOMPARE(FileOpRequest::Copy({"/a"}, "/d").flags & FOF_MULTIDESTFILES, 0);
    QCOMPARE(FileOpRequest::Copy({"/a", "/b"}, "/d").flags & FOF_MULTIDESTFILES, int(FOF_MULTIDESTFILES));
    // Compares the whole value, so a flag added by default would also be noticed.
    QCOMPARE(FileOpRequest::Delete({"/a"}, true).flags, std::uint16_t(FOF_ALLOWUNDO));
    QCOMPARE(FileOpRequest::Delete({"/a"}, false).flags, std::uint16_t(0));
    const FileOpRequest multi = [] {
        FileOpRequest r = FileOpRequest::Move({"/a/x", "/b/y"}, "/ignored");
        // With one target per source, the target is used as it stands: the second source /b/y goes
        // to /d/z, and neither "/ignored" nor the name y plays a part.
        r.dests = {"/c/x", "/d/z"};
        return r;
    }();
    QCOMPARE(multi.TargetFor(1), QStringLiteral("/d/z"));
    // The file's name is joined to the folder; for the root this must give "/x" and not "//x".
    QCOMPARE(FileOpRequest::Copy({"/a/x"}, "/").TargetFor(0), QStringLiteral("/x"));
    TempDir a, b;
    QVERIFY(SameDevice(a.path(), b.path()));
    // /proc is a file system of its own, so it can't share a device with a temporary folder.
    QVERIFY(!SameDevice(a.path(), "/proc"));
}

void TestFileOpEngine::copyKeepsHolesOfSparseFile_data() {
    using Extents = QList<QPair<off_t, QByteArray>>;
    QTest::addColumn<qint64>("size");
    // Offset and content of each piece of data; whatever lies between them is a hole. The test
    // must fetch the column with this same type.
    QTest::addColumn<Extents>("extents");
    // In the last row 15 * MiB / 2 is 7.5 MiB, so that piece ends at 8.5 and crosses the step
    // boundary at 8. The 9 MiB piece runs from 12 to 21 and crosses 16.
    constexpr off_t MiB = 1 << 20;
    QTest::newRow("data in the middle") << qint64(4 * MiB) << Extents{{2 * MiB, Pattern(64 * 1024, 'a')}};
    QTest::newRow("hole at the end") << qint64(4 * MiB) << Extents{{0, Pattern(64 * 1024, 'b')}};
    // Starts 4096 bytes before the end and fills the file exactly to its size, so the copy has to
    // find data after one long hole.
    QTest::newRow("data only at the end") << qint64(4 * MiB) << Extents{{4 * MiB - 4096, Pattern(4096, 'c')}};
    // Without any data the target's size can't come from writing; it has to be set on its own.
    QTest::newRow("nothing but a hole") << qint64(4 * MiB) << Extents{};
    // Copy steps are 8 MiB: one extent straddles a step boundary, one is longer than a step.
    QTest::newRow("extents across copy steps") << qint64(40 * MiB)
                                               << Extents{{15 * MiB / 2, Pattern(MiB, 'd')},
                                                          {12 * MiB, Pattern(9 * MiB, 'e')},
                                                          {36 * MiB, Pattern(4096, 'f')}};
}

void TestFileOpEngine::copyKeepsHolesOfSparseFile() {
    using Extents = QList<QPair<off_t, QByteArray>>;
    QFETCH(qint64, size);
    QFETCH(Extents, extents);
    TempDir t;
    QVERIFY(fotest::MakeSparse(t("s/disk.img"), off_t(size), extents));
    const qint64 allocated = fotest::Allocated(t("s/disk.img"));
    QVERIFY(allocated < size); // the file system keeps holes at all
    fotest::Run run;
    const FileOpResult r = run(FileOpRequest::Copy({t("s/disk.img")}, t("d")));
    QCOMPARE(fotest::Lines(r, t.path()), QStringList{"created s/disk.img -> d/disk.img"});
    // Holes read as zeros, so this would also hold for a copy that wrote all the zeros out. The
    // comparison of the allocated space after it is what shows that the holes are still holes.
    QCOMPARE(testutil::Read(t("d/disk.img")), testutil::Read(t("s/disk.img")));
    QCOMPARE(fotest::Allocated(t("d/disk.img")), allocated);
    const auto p = run.progress.Take();
    QCOMPARE(p.bytesDone, size); // holes count as done: the bar reaches its end
    QVERIFY(fotest::PartFiles(t("d")).isEmpty());
}

// A copy's unfinished files (".orvane-part-" and six letters) are no user's items: a copy never
// carries them along, and a copy into a folder removes those whose writer is gone (no lock on
// them), never one that is still being written.
void TestFileOpEngine::partFilesAreNeverCopiedAndStaleOnesGo() {
    TempDir t;
    // "notes.txt" has nine characters after the prefix instead of six, so that file belongs to the
    // user and must be copied. The others fit the pattern, digits included.
    testutil::MakeTree(t.path(), {{"s/T/keep.txt", "keep"},
                                  {"s/T/.orvane-part-Ab3xYz", "left by a kill"},
                                  {"s/T/.orvane-part-notes.txt", "a user's file that only looks alike"},
                                  {"s/T/sub/.orvane-part-q1w2e3", "left by a kill"},
                                  {"d/.orvane-part-OLD123", "left by a kill"},
                                  {"d/mine.txt", "mine"}});
    // Both locks last until the end of the test. The one in the source must not be copied although
    // its writer lives; the one in the target must not be removed for that same reason.
    LiveWriter inSource(t("s/T/.orvane-part-live01"));
    LiveWriter inTarget(t("d/.orvane-part-busy99"));
    // Another user's part file is theirs to remove (a shared folder such as /tmp).
    const bool root = testutil::IsRoot();
    // Giving a file to another user needs root, so this part is left out otherwise, both here and
    // in the expected tree.
    if (root) {
        testutil::Write(t("d/.orvane-part-Other1"), "another user's");
        QCOMPARE(::chown(PathCodec::Encode(t("d/.orvane-part-Other1")).constData(), 65534, 65534), 0);
    }
    const auto sourceBefore = testutil::Snapshot(t("s"));
    fotest::Run run;
    const FileOpResult r = run(FileOpRequest::Copy({t("s/T")}, t("d")));
    QCOMPARE(fotest::Lines(r, t.path()), QStringList{"created s/T -> d/T"});
    // OLD123 is gone because nobody holds a lock on it. T/sub is still created although the one
    // file in it was a part file that stayed behind.
    QMap<QString, QString> expected{{".orvane-part-busy99", "f:being written"},
                                    {"T", "d"},
                                    {"T/.orvane-part-notes.txt", "f:a user's file that only looks alike"},
                                    {"T/keep.txt", "f:keep"},
                                    {"T/sub", "d"},
                                    {"mine.txt", "f:mine"}};
    if (root)
        expected.insert(".orvane-part-Other1", "f:another user's");
    QCOMPARE(testutil::Snapshot(t("d")), expected);
    QCOMPARE(testutil::Snapshot(t("s")), sourceBefore); // a copy removes nothing at its source
    const auto p = run.progress.Take();
    // The part files are left out of the total as well; counted but not copied, they would keep
    // the bar from reaching its end.
    QCOMPARE(p.itemsTotal, 4); // T, keep.txt, the look-alike, sub

    // A move that merges into an existing folder: its emptied source folder goes even though a
    // dead copy's file was in it.
    testutil::MakeTree(t.path(),
                       {{"m/T/a", "a"}, {"m/T/.orvane-part-Zz9Zz9", "left by a kill"}, {"n/T/", ""}});
    // Answers the one question of this run, whether to merge into the existing n/T.
    run.ui.answers = {FileOpAnswer::Yes};
    const FileOpResult moved = run(FileOpRequest::Move({t("m/T")}, t("n")));
    QCOMPARE(fotest::Lines(moved, t.path()), (QStringList{"merged m/T -> n/T", " created m/T/a -> n/T/a"}));
    QVERIFY(!fs::Exists(t("m/T")));
    // The part file was dropped, not moved along: the source folder is gone, and the target has
    // just the user's file.
    QCOMPARE(testutil::Names(t("n/T")), QStringList{"a"});
}

void TestFileOpEngine::itemsNotDoneAreToldWithTheirReason_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<int>("flags");
    // Whether the run has someone to ask. Without it a conflict can't be put to the user and has
    // to be told afterwards.
    QTest::addColumn<bool>("withUi");
    QTest::addColumn<QList<FileOpAnswer>>("answers");
    QTest::addColumn<QStringList>("told"); // "source: reason", relative
    QTest::addColumn<QString>("heading");
    // The text for ENOENT, written out here so that the wording the user sees is checked, while
    // other rows take theirs from ErrorText.
    const QString gone = QStringLiteral("파일이나 폴더가 없습니다.");
    using A = FileOpAnswer;
    // The missing item must not hold up the other one: a.txt is still copied, which the end of the
    // test checks.
    QTest::newRow("one selected item no longer exists")
        << int(FO_COPY) << QStringList{"s/a.txt", "s/gone.txt"} << "d" << 0 << true << QList<A>{}
        << QStringList{"s/gone.txt: " + gone} << "다음 항목을 복사하지 못했습니다.";
    // The heading's verb follows the kind of operation: this one says "move" where the copy rows
    // say "copy".
    QTest::newRow("a lone item that no longer exists")
        << int(FO_MOVE) << QStringList{"s/gone.txt"} << "d" << 0 << true << QList<A>{}
        << QStringList{"s/gone.txt: " + gone} << "다음 항목을 옮기지 못했습니다.";
    // With more than one item the heading gives their number. It counts the 2 that failed, not the
    // 3 selected.
    QTest::newRow("two gone") << int(FO_COPY) << QStringList{"s/gone.txt", "s/a.txt", "s/gone2"} << "d" << 0
                              << true << QList<A>{} << QStringList{"s/gone.txt: " + gone, "s/gone2: " + gone}
                              << "다음 2개 항목을 복사하지 못했습니다.";
    // The line names the socket inside the folder, not the selected folder, so the user learns
    // which item is missing from the copy.
    QTest::newRow("a socket inside a folder")
        << int(FO_COPY) << QStringList{"s/T"} << "d" << 0 << true << QList<A>{}
        << QStringList{"s/T/sock: " + ErrorText(ErrSpecialFile)} << "다음 항목을 복사하지 못했습니다.";
    QTest::newRow("a folder into itself")
        << int(FO_COPY) << QStringList{"s/T"} << "s/T/sub" << 0 << true << QList<A>{}
        << QStringList{"s/T: " + ErrorText(ErrIntoItself)} << "다음 항목을 복사하지 못했습니다.";
    // Nobody could be asked, so the skip is reported with EEXIST. The next row has the same
    // conflict, but there the user chose to skip and needs no message about it.
    QTest::newRow("a name taken, skipped without a window")
        << int(FO_COPY) << QStringList{"s/a.txt"} << "taken" << 0 << false << QList<A>{}
        << QStringList{"s/a.txt: " + ErrorText(EEXIST)} << "다음 항목을 복사하지 못했습니다.";
    QTest::newRow("a name taken, the user skipped it")
        << int(FO_COPY) << QStringList{"s/a.txt"} << "taken" << 0 << true << QList<A>{A::No} << QStringList{}
        << QString();
    // "file" is a regular file, so no folder can be made below it and the copy runs into an error.
    // The user answered that error with No and so already knows of it.
    QTest::newRow("an error the user skipped") << int(FO_COPY) << QStringList{"s/a.txt"} << "file/in" << 0
                                               << true << QList<A>{A::No} << QStringList{} << QString();
    QTest::newRow("the user cancelled") << int(FO_COPY) << QStringList{"s/a.txt"} << "taken" << 0 << true
                                        << QList<A>{A::Cancel} << QStringList{} << QString();
    QTest::newRow("no error messages wanted")
        << int(FO_COPY) << QStringList{"s/gone.txt"} << "d" << int(FOF_NOERRORUI) << true << QList<A>{}
        << QStringList{} << QString();
}

void TestFileOpEngine::itemsNotDoneAreToldWithTheirReason() {
    QFETCH(int, kind);
    QFETCH(QStringList, sources);
    QFETCH(QString, dest);
    QFETCH(int, flags);
    QFETCH(bool, withUi);
    QFETCH(QList<FileOpAnswer>, answers);
    QFETCH(QStringList, told);
    QFETCH(QString, heading);
    TempDir t;
    testutil::MakeTree(t.path(), {{"s/a.txt", "a"},
                                  {"s/T/x", "x"},
                                  {"s/T/sub/", ""},
                                  {"taken/a.txt", "older"},
                                  {"file", "a file where a folder is needed"}});
    // Made for every row, though only copies of s/T meet it. If it can't be created, the test
    // stops here rather than passing without its subject.
    QVERIFY(MakeSocket(t("s/T/sock")));
    QStringList paths;
    for (const QString& s : sources)
        paths.append(t(s));
    // The column is an int because the table stores the flags that way; the builders take 16 bits.
    FileOpRequest req = kind == FO_COPY ? FileOpRequest::Copy(paths, t(dest), std::uint16_t(flags))
                                        : FileOpRequest::Move(paths, t(dest), std::uint16_t(flags));
    fotest::Run run;
    run.withUi = withUi;
    run.ui.answers = answers;
    const FileOpResult r = run(req);
    QStringList got;
    for (const ItemResult* item : NotDoneItems(req, r))
        got.append(item->source.mid(t.path().size() + 1) + ": " + ErrorText(item->error));
    // The items come in the order of the request, so the lists are compared unsorted.
    QCOMPARE(got, told);
    const QString text = NotDoneText(req, r);
    // The first line of the text is the heading; for an empty text this gives an empty string,
    // which matches the rows that tell nothing.
    QCOMPARE(text.section(u'\n', 0, 0), heading);
    for (const ItemResult* item : NotDoneItems(req, r))
        QVERIFY(text.contains(item->source));
    // Without items there must be no text at all, not even a heading, or the user would get a
    // message about nothing.
    if (told.isEmpty())
        QVERIFY(text.isEmpty());
    // What could be done was done.
    if (sources.contains("s/a.txt") && dest == "d")
        QCOMPARE(testutil::Read(t("d/a.txt")), QByteArray("a"));
}

// Supplies main with a core application and no GUI, so the tests need no display. The moc include
// after it is needed because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestFileOpEngine)
#include "tst_fileop_engine.moc"
