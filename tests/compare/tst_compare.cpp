// The folder comparison over real temporary folders: pairing, every state, the selections.
#include "app/FolderCompareMarks.h"
#include "compare/CSyncDirs.h"
#include "platform/PathCodec.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the folder comparison on real files: short text layouts are turned into two folders,
// CSyncDirs compares them, and the states are read back as one string per side. Build creates the
// entries and uses SetTime and SecondsAt to give them exact times, all on one fixed day, so only
// the clock time in the layout orders them. States lists a side after Compare has run, since
// entries, partners and counts are results of that call. Later tests cover large files,
// subfolders, stopping, special files and unreadable files, the last two through
// foldercompare::MarksOf as well.
qint64 SecondsAt(const QString& hhmm) {
    return QDateTime(QDate(2024, 1, 1), QTime::fromString(hhmm, QStringLiteral("hh:mm"))).toSecsSinceEpoch();
}

// Sets access and modification time together, with zero nanoseconds, so two files given the same
// clock time are exactly equal in time. With follow false the time goes to a link itself;
// following a dangling link would fail.
void SetTime(const QByteArray& path, qint64 sec, bool follow = true) {
    const struct timespec times[2] = {{sec, 0}, {sec, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, follow ? 0 : AT_SYMLINK_NOFOLLOW), 0);
}

// Builds a folder from a description: "name=content@hh:mm;..." where content may also be
// "dir" (a subfolder), "fifo", "dangling" (a symlink to nowhere), "link:TEXT" (a symlink holding
// TEXT; its own time is set) or "sparse:N" (N bytes, no data).
void Build(const QString& folder, const QString& layout) {
    // Skipping empty parts allows a trailing ";" and an empty layout, which builds nothing.
    for (const QString& item : layout.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(u'=');
        const QString name = item.left(eq);
        QString rest = item.mid(eq + 1);
        // The last "@" starts the time, so contents may hold an "@" only when a time follows them.
        const qsizetype at = rest.lastIndexOf(u'@');
        // One default for all entries, so files without a stated time never differ in time.
        const QString time = at >= 0 ? rest.mid(at + 1) : QStringLiteral("10:00");
        if (at >= 0)
            rest.truncate(at);
        // The system calls below need the path as bytes, and Encode gives the form the comparison
        // itself works with.
        const QByteArray path = PathCodec::Encode(folder + u'/' + name);
        bool follow = true;
        if (rest == QLatin1String("dir")) {
            QCOMPARE(::mkdir(path.constData(), 0755), 0);
        } else if (rest == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(path.constData(), 0644), 0);
        } else if (rest == QLatin1String("dangling") || rest.startsWith(QLatin1String("link:"))) {
            // The text after "link:" is stored as it is and need not name an existing file, so a
            // link can come before its target in a layout.
            const QByteArray text =
                rest == QLatin1String("dangling") ? QByteArray("nowhere") : rest.mid(5).toUtf8();
            QCOMPARE(::symlink(text.constData(), path.constData()), 0);
            follow = false;
        } else {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            QVERIFY(fd >= 0);
            if (rest.startsWith(QLatin1String("sparse:"))) {
                // Only the length is set. Even a size over 4 GiB takes no time to write, and the
                // bytes read as zeros.
                QCOMPARE(::ftruncate(fd, off_t(rest.mid(7).toLongLong())), 0);
            } else {
                const QByteArray data = rest.toUtf8();
                QCOMPARE(::write(fd, data.constData(), size_t(data.size())), ssize_t(data.size()));
            }
            ::close(fd);
        }
        // Done last, because writing the contents would change the modification time again.
        SetTime(path, SecondsAt(time), follow);
    }
}

// "name:state,..." in the side's list order, names relative to the side's folder.
QString States(const CSyncDirs& sync, int side, const QString& folder) {
    QStringList out;
    for (int i = 0; i < sync.GetCount(side); ++i) {
        const SyncEntry& e = sync.GetEntry(side, i);
        // Cuts off the folder and one slash, so folder must be passed without a trailing slash.
        out.append(QStringLiteral("%1:%2").arg(e.path.mid(folder.size() + 1)).arg(e.state));
    }
    return out.join(u',');
}

} // namespace

// Keeps no members: every test builds its own temporary folders, so the order of the slots does
// not matter.
class TestCompare : public QObject {
    Q_OBJECT
private slots:
    void states_data();
    void states();
    void workedExampleSelections();
    void folderForms();
    void largeFilesComparedInBlocks();
    void recursive();
    void stopLeavesPairsUnsettled();
    void identicalCopiesWithSpecialFilesAreIdentical();
    void unreadableFilesAreCountedNeverSame();
};

// The digit after each name is the state: 1 the same, 2 different with equal times, 3 only on this
// side, 6 the older of a pair. The newer file is 4 on the right and 5 on the left, so swapping the
// folders does not simply swap the strings.
void TestCompare::states_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("leftStates");
    QTest::addColumn<QString>("rightStates");
    // x.txt has equal contents on both sides but is an hour later on the right: left 6, right 4.
    // Equal contents alone do not make a pair the same.
    QTest::newRow("worked example") << "x.txt=0123456789@10:00;y.txt=y"
                                    << "x.txt=0123456789@11:00;z.txt=z"
                                    << "x.txt:6,y.txt:3"
                                    << "x.txt:4,z.txt:3";
    QTest::newRow("identical") << "a=1;b=22"
                               << "a=1;b=22"
                               << "a:1,b:1"
                               << "a:1,b:1";
    // Size and time agree, so only reading the contents can tell these apart.
    QTest::newRow("same size and time, other contents") << "a=abc"
                                                        << "a=abd"
                                                        << "a:2"
                                                        << "a:2";
    QTest::newRow("other size, same time") << "a=abc"
                                           << "a=abcd"
                                           << "a:2"
                                           << "a:2";
    QTest::newRow("other size, right later") << "a=abc@10:00"
                                             << "a=abcd@11:00"
                                             << "a:6"
                                             << "a:4";
    // The later file is on the left here, which gives 5 where the right side would get 4.
    QTest::newRow("same contents, left later") << "a=abc@12:00"
                                               << "a=abc@11:00"
                                               << "a:5"
                                               << "a:6";
    QTest::newRow("names differing in case pair") << "Readme.TXT=r"
                                                  << "README.txt=r"
                                                  << "Readme.TXT:1"
                                                  << "README.txt:1";
    // A.txt exists on both sides and takes its exact partner. a.txt would match it when case is
    // ignored, but the partner is gone, so it stays 3.
    QTest::newRow("exact pair preferred") << "a.txt=1;A.txt=2"
                                          << "A.txt=2"
                                          << "A.txt:1,a.txt:3"
                                          << "A.txt:1";
    QTest::newRow("both cases both sides") << "a.txt=1;A.txt=2"
                                           << "A.txt=2;a.txt=1"
                                           << "A.txt:1,a.txt:1"
                                           << "A.txt:1,a.txt:1";
    // Both right names match a.txt when case is ignored. The first takes it and the second is left
    // over as 3, since a file can be the partner of one other only.
    QTest::newRow("each partner once") << "a.txt=1"
                                       << "A.TXT=1;a.Txt=1"
                                       << "a.txt:1"
                                       << "A.TXT:1,a.Txt:3";
    QTest::newRow("only here both sides") << "left=1"
                                          << "right=1"
                                          << "left:3"
                                          << "right:3";
    // FIFOs must be settled without opening them: a blocking open for reading waits for a writer,
    // and there is none.
    QTest::newRow("FIFOs compare by kind") << "p=fifo;q=1"
                                           << "p=fifo;q=1"
                                           << "p:1,q:1"
                                           << "p:1,q:1";
    // Size and time are equal, so the difference in kind is all there is to find.
    QTest::newRow("FIFO beside an empty file") << "p=fifo"
                                               << "p="
                                               << "p:2"
                                               << "p:2";
    QTest::newRow("dangling links with one text") << "l=dangling"
                                                  << "l=dangling"
                                                  << "l:1"
                                                  << "l:1";
    // "there" and "where" are equally long, so the sizes of the links agree and only the text
    // differs.
    QTest::newRow("dangling links with other texts") << "l=link:there"
                                                     << "l=link:where"
                                                     << "l:2"
                                                     << "l:2";
    // t and u hold the same bytes, so following l on both sides would call it the same. Two links
    // are compared by their text, "t" against "u", which gives 2.
    QTest::newRow("links to files compare by text") << "t=abc;u=abc;l=link:t;m=link:t"
                                                    << "t=abc;u=abc;l=link:u;m=link:t"
                                                    << "l:2,m:1,t:1,u:1"
                                                    << "l:2,m:1,t:1,u:1";
    // Only one side is a link, so there are no two texts to compare. The bytes behind the link are
    // compared with the regular file.
    QTest::newRow("a link beside a copy of its file: by contents") << "t=abc;l=link:t"
                                                                   << "t=abc;l=abc"
                                                                   << "l:1,t:1"
                                                                   << "l:1,t:1";
    QTest::newRow("subfolder not reported") << "sub=dir;a=1"
                                            << "a=1"
                                            << "a:1"
                                            << "a:1";
    // 4294967297 is 2^32 + 1, which is 1 when cut to 32 bits. The row fails if a size passes
    // through a 32-bit value.
    QTest::newRow("4 GiB sizes") << "big=sparse:1"
                                 << "big=sparse:4294967297"
                                 << "big:2"
                                 << "big:2";
    QTest::newRow("empty files") << "e="
                                 << "e="
                                 << "e:1"
                                 << "e:1";
    // The right folder stays empty, so every left file is 3 and the right string is empty.
    QTest::newRow("sorted ignoring case") << "b=1;A=1;c=1"
                                          << ""
                                          << "A:3,b:3,c:3"
                                          << "";
}

void TestCompare::states() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, leftStates);
    QFETCH(QString, rightStates);
    QTemporaryDir tmp;
    const QString l = tmp.path() + QStringLiteral("/left");
    const QString r = tmp.path() + QStringLiteral("/right");
    // Both folders must exist before Build creates files in them; it makes no parent folders.
    QVERIFY(QDir().mkpath(l) && QDir().mkpath(r));
    Build(l, left);
    Build(r, right);
    CSyncDirs sync(l, r);
    // Compare returns 1 when the comparison took place and 0 when a folder cannot be used, as
    // folderForms() shows.
    QCOMPARE(sync.Compare(), 1);
    QCOMPARE(States(sync, 0, l), leftStates);
    QCOMPARE(States(sync, 1, r), rightStates);
    // A pair that is not "the same" counts on both sides.
    int notSame = 0;
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < sync.GetCount(s); ++i)
            notSame += sync.GetEntry(s, i).state != SyncSame;
    QCOMPARE(sync.CountDifferences(), notSame);
}

void TestCompare::workedExampleSelections() {
    QTemporaryDir tmp;
    const QString l = tmp.path() + QStringLiteral("/a");
    const QString r = tmp.path() + QStringLiteral("/b");
    QVERIFY(QDir().mkpath(l) && QDir().mkpath(r));
    Build(l, QStringLiteral("x.txt=0123456789@10:00;y.txt=y"));
    Build(r, QStringLiteral("x.txt=0123456789@11:00;z.txt=z"));
    CSyncDirs sync(l, r);
    QCOMPARE(sync.Compare(), 1);
    // Selected are files that are newer or only on their side. The left x.txt is the older one, so
    // side 0 gives just y.txt, while the right x.txt is included below.
    QCOMPARE(sync.SelectedPaths(0), QStringList{l + QStringLiteral("/y.txt")});
    QCOMPARE(sync.SelectedPaths(1),
             (QStringList{r + QStringLiteral("/x.txt"), r + QStringLiteral("/z.txt")}));
    // partner is an index into the other side's list; x.txt is entry 0 in both.
    QCOMPARE(sync.GetEntry(0, 0).partner, 0);
    // The pair x.txt counts once on each side, y.txt and z.txt once each: 2 + 1 + 1 = 4.
    QCOMPARE(sync.CountDifferences(), 4);
}

void TestCompare::folderForms() {
    QTemporaryDir tmp;
    const QString l = tmp.path() + QStringLiteral("/l");
    const QString r = tmp.path() + QStringLiteral("/r");
    QVERIFY(QDir().mkpath(l) && QDir().mkpath(r));
    Build(l, QStringLiteral("a.txt=1"));
    Build(r, QStringLiteral("a.txt=1"));
    CSyncDirs sync(l + u'/', r);
    QCOMPARE(sync.Compare(), 1);
    QCOMPARE(sync.GetEntry(0, 0).path, l + QStringLiteral("/a.txt")); // no doubled separator
    QCOMPARE(sync.GetEntry(0, 0).state, int(SyncSame));
    QCOMPARE(sync.CountDifferences(), 0);
    // A folder that does not exist gives 0, and so does the empty path below; neither is treated
    // as an empty folder.
    QCOMPARE(CSyncDirs(l, tmp.path() + QStringLiteral("/missing")).Compare(), 0);
    QCOMPARE(CSyncDirs(QString(), r).Compare(), 0);
    // A folder compared with itself: same files, nothing read twice.
    CSyncDirs self(l, l);
    QCOMPARE(self.Compare(), 1);
    QCOMPARE(self.CountDifferences(), 0);
}

void TestCompare::largeFilesComparedInBlocks() {
    QTemporaryDir tmp;
    const QString l = tmp.path() + QStringLiteral("/l");
    const QString r = tmp.path() + QStringLiteral("/r");
    QVERIFY(QDir().mkpath(l) && QDir().mkpath(r));
    // Seven bytes over 1 MiB, so the last read is a short one instead of a full 256 KiB block.
    QByteArray data(1024 * 1024 + 7, '\0');
    // The pattern repeats every 251 bytes, which does not divide the block size, so neighbouring
    // blocks differ and a block compared at the wrong offset would be noticed.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 131 % 251);
    QByteArray lastDiffers = data;
    // One flipped bit in the seven-byte tail: a comparison that dropped the short last block would
    // miss it.
    lastDiffers[data.size() - 1] = char(data[data.size() - 1] ^ 1);
    QByteArray firstBlockEndDiffers = data;
    // One flipped bit in the last byte of the first 256 KiB block, to catch a comparison that ends
    // a block one byte early.
    firstBlockEndDiffers[256 * 1024 - 1] = char(data[256 * 1024 - 1] ^ 1);
    const auto put = [](const QString& path, const QByteArray& bytes) {
        const int fd =
            ::open(PathCodec::Encode(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
        // All files get one time, and their sizes are equal, so only the contents can decide.
        SetTime(PathCodec::Encode(path), SecondsAt(QStringLiteral("10:00")));
    };
    for (const QString& side : {l, r})
        put(side + QStringLiteral("/same"), data);
    put(l + QStringLiteral("/last"), data);
    put(r + QStringLiteral("/last"), lastDiffers);
    put(l + QStringLiteral("/edge"), data);
    put(r + QStringLiteral("/edge"), firstBlockEndDiffers);
    CSyncDirs sync(l, r);
    std::uint64_t done = 0, total = 0;
    // The callback overwrites both values at every report, so the last report is what remains.
    QCOMPARE(sync.Compare({}, [&](std::uint64_t d, std::uint64_t t) { done = d, total = t; }), 1);
    QCOMPARE(States(sync, 0, l), QStringLiteral("edge:2,last:2,same:1"));
    // Each of the three pairs counts with the size of one file, not of both.
    QCOMPARE(total, std::uint64_t(3 * data.size()));
    // A pair can be settled at its first difference without reading the rest, so done may stay
    // below total. The equal pair has to be read whole, which gives the lower limit.
    QVERIFY(done >= std::uint64_t(data.size()) && done <= total);
}

void TestCompare::recursive() {
    QTemporaryDir tmp;
    const QString l = tmp.path() + QStringLiteral("/l");
    const QString r = tmp.path() + QStringLiteral("/r");
    // The subfolders differ in case on purpose, and they must exist before Build writes files
    // inside them.
    QVERIFY(QDir().mkpath(l + QStringLiteral("/Sub")) && QDir().mkpath(r + QStringLiteral("/sub")));
    Build(l, QStringLiteral("Sub/a=1;top=1"));
    Build(r, QStringLiteral("sub/a=1;top=1"));
    CSyncDirs flat(l, r);
    QCOMPARE(flat.Compare(), 1);
    // Subfolders are left out unless recursion is switched on.
    QCOMPARE(States(flat, 0, l), QStringLiteral("top:1"));
    CSyncDirs deep(l, r);
    // Must be set before Compare, which collects the files.
    deep.SetRecursive(true);
    QCOMPARE(deep.Compare(), 1);
    // Folders pair without regard to case, as files do, and get no entry of their own. Each side
    // keeps its own spelling in the paths.
    QCOMPARE(States(deep, 0, l), QStringLiteral("Sub/a:1,top:1"));
    QCOMPARE(States(deep, 1, r), QStringLiteral("sub/a:1,top:1"));
}

void TestCompare::stopLeavesPairsUnsettled() {
    QTemporaryDir tmp;
    const QString l = tmp.path() + QStringLiteral("/l");
    const QString r = tmp.path() + QStringLiteral("/r");
    QVERIFY(QDir().mkpath(l) && QDir().mkpath(r));
    // Three blocks per file, so a stop after the first block always falls inside a pair. The
    // letter "z" is none of the characters Build splits on.
    const QByteArray big(3 * 256 * 1024, 'z');
    QString layout;
    for (int i = 0; i < 6; ++i)
        layout += QStringLiteral("f%1=%2;").arg(i).arg(QString::fromLatin1(big));
    Build(l, layout);
    Build(r, layout);
    std::stop_source source;
    CSyncDirs sync(l, r);
    // Stopped at the first progress report (after the first block of the first pair): pairs not
    // settled stay 0.
    QCOMPARE(sync.Compare(source.get_token(), [&](std::uint64_t, std::uint64_t) { source.request_stop(); }),
             1);
    // Compare returned 1 although it was stopped, so a caller has to ask WasStopped before
    // trusting the states.
    QVERIFY(sync.WasStopped());
    int unsettled = 0;
    for (int i = 0; i < sync.GetCount(0); ++i)
        unsettled += sync.GetEntry(0, i).state == SyncUnclassified;
    // At least one, not all: other pairs may already have been settled when the stop is noticed.
    QVERIFY(unsettled >= 1);
    QCOMPARE(sync.GetEntry(0, 0).state, int(SyncUnclassified));
    QVERIFY(sync.CountDifferences() > 0); // never reported as identical
    std::stop_source before;
    // The stop is requested before Compare begins, so the flag must be set even though no progress
    // report ever asked for it.
    before.request_stop();
    CSyncDirs early(l, r);
    early.Compare(before.get_token());
    QVERIFY(early.WasStopped());
    // The same folders without a stop are identical, so the differences counted above came from
    // the stop alone.
    CSyncDirs whole(l, r);
    QCOMPARE(whole.Compare(), 1);
    QVERIFY(!whole.WasStopped());
    QCOMPARE(whole.CountDifferences(), 0);
}

// A copy of a folder that holds a FIFO, a dangling link and a link to a file is identical to it:
// the frame then says "원본과 대상이 동일합니다." and marks nothing.
void TestCompare::identicalCopiesWithSpecialFilesAreIdentical() {
    QTemporaryDir tmp;
    const QString l = tmp.path() + QStringLiteral("/l");
    const QString r = tmp.path() + QStringLiteral("/r");
    QVERIFY(QDir().mkpath(l) && QDir().mkpath(r));
    // Both sides are built from one layout, so names, times, link texts and contents agree.
    for (const QString& side : {l, r})
        Build(side, QStringLiteral("a=1;p=fifo;d=dangling;t=text;k=link:t"));
    CSyncDirs sync(l, r);
    // MarksOf takes the finished comparison together with the return code of Compare and derives
    // what the frame shows.
    const foldercompare::Marks m = foldercompare::MarksOf(sync, sync.Compare());
    QCOMPARE(States(sync, 0, l), QStringLiteral("a:1,d:1,k:1,p:1,t:1"));
    QCOMPARE(m.outcome, foldercompare::Outcome::Identical);
    // A FIFO and a dangling link have no contents to read, yet they are not counted as unreadable.
    QCOMPARE(m.unreadable, 0);
    QCOMPARE(sync.UnreadableCount(), 0);
}

// A regular file that cannot be read is never the same as its partner; the result counts it, and
// when it is the only difference the frame says how many were left out instead of "동일합니다".
// As root, where permissions deny nothing, the comparing thread takes the file-system identity of
// nobody (only one pair is read by contents, so no second thread reads).
void TestCompare::unreadableFilesAreCountedNeverSame() {
    QTemporaryDir tmp;
    // QTemporaryDir creates its folder for the owner only; nobody must be able to pass through it,
    // or every file would be unreadable.
    QCOMPARE(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    const QString l = tmp.path() + QStringLiteral("/l");
    const QString r = tmp.path() + QStringLiteral("/r");
    QVERIFY(QDir().mkpath(l) && QDir().mkpath(r));
    Build(l, QStringLiteral("s=secret;p=fifo;only=1@09:00"));
    Build(r, QStringLiteral("s=secret;p=fifo"));
    // Size and time of the pair s agree, so only its contents could settle it, and mode 0 denies
    // reading the left one.
    QCOMPARE(::chmod(PathCodec::Encode(l + QStringLiteral("/s")).constData(), 0), 0);

    const bool root = ::geteuid() == 0;
    if (root) {
        ::setfsuid(65534);
        // setfsuid returns the previous identity whether or not it worked. A second call with an
        // invalid id changes nothing and returns the current one, which shows if the first took
        // effect.
        const bool changed = ::setfsuid(uid_t(-1)) == 65534;
        ::setfsuid(0);
        if (!changed)
            QSKIP("cannot take another file-system identity");
    }
    // Wraps Compare in the change of identity and switches back before anything else runs, because
    // the rename and the checks that follow need the normal rights.
    const auto compare = [&](CSyncDirs& sync) {
        if (root)
            ::setfsuid(65534);
        const int rc = sync.Compare();
        if (root)
            ::setfsuid(0);
        return foldercompare::MarksOf(sync, rc);
    };
    // The first comparison still contains "only", a real difference beside the unreadable pair.
    CSyncDirs withOther(l, r);
    const foldercompare::Marks different = compare(withOther);
    // Moved out of the compared folder, so the unreadable pair is the only thing left that is not
    // the same.
    QVERIFY(QFile::rename(l + QStringLiteral("/only"), tmp.path() + QStringLiteral("/only")));
    CSyncDirs alone(l, r);
    const foldercompare::Marks identical = compare(alone);

    QCOMPARE(States(withOther, 0, l), QStringLiteral("only:3,p:1,s:2"));
    // Entry 2 is s, third in the list after only and p.
    QVERIFY(withOther.GetEntry(0, 2).unreadable);
    // The pair counts once although both of its entries have state 2.
    QCOMPARE(withOther.UnreadableCount(), 1);
    QCOMPARE(different.outcome, foldercompare::Outcome::Different);
    QCOMPARE(different.unreadable, 1);
    // The unreadable file is not selected; only the file that exists on one side is.
    QCOMPARE(different.select[0], QStringList{l + QStringLiteral("/only")});

    QCOMPARE(States(alone, 0, l), QStringLiteral("p:1,s:2"));
    // Both entries of s count as differences, since they could not be shown to be the same.
    QCOMPARE(alone.CountDifferences(), 2);
    // The outcome leaves unreadable files out, so Identical is the full truth only when unreadable
    // is 0. Anything showing the result has to look at both.
    QCOMPARE(identical.outcome, foldercompare::Outcome::Identical);
    QCOMPARE(identical.unreadable, 1);
    // The flag chooses the sentence: true when all the rest is identical, false when only the
    // number of uncompared files is to be told.
    QCOMPARE(foldercompare::UnreadableText(identical.unreadable, true),
             QStringLiteral("읽을 수 없는 파일 1개를 빼면 원본과 대상이 동일합니다."));
    QCOMPARE(foldercompare::UnreadableText(3, false),
             QStringLiteral("읽을 수 없어 비교하지 못한 파일이 3개 있습니다."));
}

// No GUI application is created, though the marks and texts of the frame are tested here.
QTEST_GUILESS_MAIN(TestCompare)
#include "tst_compare.moc"
