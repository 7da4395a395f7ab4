// The change hub: the translation of raw inotify records (rename pairs, unpaired halves,
// overflow, the watched folder itself, a watched folder renamed), and the hub on real inotify in
// temporary folders: names that are bytes, counted watches, a symbolic link sharing a watch,
// queued delivery that Stop discards, announcements from another thread.
#include "platform/CSHChangeNotify.h"
#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "util/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <thread>

using change::Event;
using change::Kind;

// Makes the batch type carried by the hub's changed signal known to Qt's meta-type system. The
// macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(std::vector<change::Event>)

namespace {

using testutil::Touch;

// One raw record as the kernel writes it: the header, then the name padded with zeros.
QByteArray Record(int wd, std::uint32_t mask, std::uint32_t cookie = 0, const QByteArray& name = {}) {
    // The length covers the name plus at least one closing zero, rounded up to a multiple of 16.
    // "a.txt" gives (5 + 1 + 15) / 16 * 16 = 16, and a name of 16 bytes gives 32. A record about
    // the watched folder itself has no name and gets length 0.
    const std::uint32_t len = name.isEmpty() ? 0 : std::uint32_t((name.size() + 1 + 15) / 16 * 16);
    inotify_event ev{};
    ev.wd = wd;
    ev.mask = mask;
    ev.cookie = cookie;
    ev.len = len;
    // Copies the header's raw bytes, so the result does not depend on the local struct. Records
    // built this way can be joined with + into one buffer, as a single read from the kernel would
    // return them.
    QByteArray out(reinterpret_cast<const char*>(&ev), sizeof ev);
    QByteArray padded = name;
    padded.resize(len, '\0');
    return out + padded;
}

// Turns events into one line each, in the order given, so a failed comparison shows readable text.
// No events give an empty string, which is what the rows for ignored records expect.
QString Describe(const std::vector<Event>& events) {
    QStringList out;
    for (const Event& e : events) {
        // Indexed by the numeric value of Kind, so the names must stay in the order of that
        // enumeration.
        static const char* names[] = {"Created",       "Deleted",    "Renamed",  "ItemUpdated",
                                      "FolderUpdated", "FolderGone", "FreeSpace"};
        QString s = QLatin1String(names[int(e.kind)]) + u' ' + e.path;
        if (!e.newPath.isEmpty())
            s += QStringLiteral(" -> ") + e.newPath;
        if (e.folder)
            s += QStringLiteral(" [dir]");
        out.append(s);
    }
    return out.join(u'\n');
}

// Collects what the hub delivers.
struct Collector {
    std::vector<Event> events;
    QMetaObject::Connection c;
    explicit Collector(CSHChangeNotify& hub) {
        // The lambda captures this, so a Collector must stay where it was built. Having no context
        // object, the connection is direct: events are stored in whichever thread emits the
        // signal. Free-space events are dropped so that a check for an empty list is not upset by
        // them.
        c = QObject::connect(&hub, &CSHChangeNotify::changed, [this](const std::vector<Event>& batch) {
            for (const Event& e : batch)
                if (e.kind != Kind::FreeSpace)
                    events.push_back(e);
        });
    }
    // Ends the connection before the vector goes away. The tests declare the Collector after the
    // hub, so it is destroyed first and the hub cannot call into a dead object.
    ~Collector() { QObject::disconnect(c); }
    // Looks for an equal event anywhere in the list and says nothing about order. Tests that
    // depend on order wait for the last expected event first.
    bool Has(const Event& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

} // namespace

class ChangeHubTest : public QObject {
    Q_OBJECT
private slots:
    void translates_data();
    void translates();
    void watchedFolderRenamedKeepsItsEventsUnderTheNewPath();
    void realInotifyReportsNamesThatAreBytes();
    void movesInAndOutAreCreatedAndDeleted();
    void writtenFileIsReportedUpdated();
    void watchesAreCountedPerFolder();
    void linkAndFolderShareOneWatch();
    void watchedFolderDeletedIsGoneAndWatchDropped();
    void stopDiscardsQueuedEvents();
    void announcementsFromAnotherThreadArriveQueued();
    void stormIsDeliveredInBatches();
};

// Each row is a raw buffer and the text Describe should give for it. Watch numbers refer to the
// table in translates(): 1 is /w, 2 is /v, and 5 is not in it.
void ChangeHubTest::translates_data() {
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("expected");
    const QByteArray a = "a.txt";
    QTest::newRow("create file") << Record(1, IN_CREATE, 0, a) << "Created /w/a.txt";
    QTest::newRow("create folder") << Record(1, IN_CREATE | IN_ISDIR, 0, "d") << "Created /w/d [dir]";
    QTest::newRow("delete") << Record(1, IN_DELETE, 0, a) << "Deleted /w/a.txt";
    QTest::newRow("rename pair") << Record(1, IN_MOVED_FROM, 7, a) + Record(1, IN_MOVED_TO, 7, "b.txt")
                                 << "Renamed /w/a.txt -> /w/b.txt";
    QTest::newRow("rename across watched folders")
        << Record(1, IN_MOVED_FROM, 9, a) + Record(2, IN_MOVED_TO, 9, a) << "Renamed /w/a.txt -> /v/a.txt";
    // The rename takes the place of its first half, so it comes before the creation that lay
    // between the two halves.
    QTest::newRow("pair found past other records")
        << Record(1, IN_MOVED_FROM, 7, a) + Record(1, IN_CREATE, 0, "c") + Record(1, IN_MOVED_TO, 7, "b")
        << "Renamed /w/a.txt -> /w/b\nCreated /w/c";
    QTest::newRow("unpaired from is a deletion") << Record(1, IN_MOVED_FROM, 7, a) << "Deleted /w/a.txt";
    QTest::newRow("unpaired to is a creation") << Record(1, IN_MOVED_TO, 8, a) << "Created /w/a.txt";
    QTest::newRow("cookies differ") << Record(1, IN_MOVED_FROM, 7, a) + Record(1, IN_MOVED_TO, 8, "b")
                                    << "Deleted /w/a.txt\nCreated /w/b";
    QTest::newRow("written") << Record(1, IN_CLOSE_WRITE, 0, a) << "ItemUpdated /w/a.txt";
    QTest::newRow("attributes") << Record(1, IN_ATTRIB, 0, a) << "ItemUpdated /w/a.txt";
    // The IN_IGNORED record that follows the deletion must not add a second event.
    QTest::newRow("folder itself deleted")
        << Record(1, IN_DELETE_SELF) + Record(1, IN_IGNORED) << "FolderGone /w [dir]";
    QTest::newRow("folder itself moved") << Record(2, IN_MOVE_SELF) << "FolderGone /v [dir]";
    QTest::newRow("volume unmounted")
        << Record(2, IN_UNMOUNT) + Record(2, IN_IGNORED) << "FolderGone /v [dir]";
    // An overflow record carries watch -1 and names no folder, so what was lost is unknown. Each
    // watched folder is therefore reported as updated.
    QTest::newRow("overflow reads every watched folder again")
        << Record(-1, IN_Q_OVERFLOW) << "FolderUpdated /v [dir]\nFolderUpdated /w [dir]";
    QTest::newRow("unknown watch ignored") << Record(5, IN_CREATE, 0, a) << "";
    // 0xC7 opens a two-byte UTF-8 sequence, but 0xD1 is not a continuation byte, so the name is
    // invalid UTF-8. The expected text goes through PathCodec too, which is how such bytes are
    // held in a QString.
    QTest::newRow("name not UTF-8 keeps its bytes")
        << Record(1, IN_CREATE, 0, "\xC7\xD1.txt") << "Created /w/" + PathCodec::Decode("\xC7\xD1.txt");
    QTest::newRow("backslash and newline") << Record(1, IN_CREATE, 0, "a\\b\nc") << "Created /w/a\\b\nc";
    // The full record is 32 bytes: a 16-byte header and 16 bytes of name. Cut to 20, the header
    // still promises 16 name bytes but 4 are there, so the translation must check the length
    // before it reads the name.
    QTest::newRow("torn record dropped") << Record(1, IN_CREATE, 0, a).left(20) << "";
}

void ChangeHubTest::translates() {
    QFETCH(QByteArray, records);
    QFETCH(QString, expected);
    // Built afresh for each row, because TranslateInotify may change the table when a watched
    // folder is renamed.
    QHash<int, QStringList> watches{{1, {"/w"}}, {2, {"/v"}}};
    std::vector<Event> events =
        change::TranslateInotify(records.constData(), size_t(records.size()), watches);
    // The overflow walks a hash: its order is not the point.
    if (!events.empty() && events.front().kind == Kind::FolderUpdated)
        std::sort(events.begin(), events.end(),
                  [](const Event& x, const Event& y) { return x.path < y.path; });
    QCOMPARE(Describe(events), expected);
}

void ChangeHubTest::watchedFolderRenamedKeepsItsEventsUnderTheNewPath() {
    // /w is watched (1) and so is its sub-folder /w/sub (2); /w/sub becomes /w/new.
    QHash<int, QStringList> watches{{1, {"/w"}}, {2, {"/w/sub"}}, {3, {"/w/sub/deep"}}};
    // Three records in one buffer, and their order matters. The third comes from watch 2 after its
    // folder was renamed, so the table must already be updated while the same buffer is being
    // read, or x would be reported under /w/sub.
    const QByteArray records = Record(1, IN_MOVED_FROM | IN_ISDIR, 3, "sub") +
                               Record(1, IN_MOVED_TO | IN_ISDIR, 3, "new") + Record(2, IN_CREATE, 0, "x");
    const std::vector<Event> events =
        change::TranslateInotify(records.constData(), size_t(records.size()), watches);
    QCOMPARE(Describe(events), QString("Renamed /w/sub -> /w/new [dir]\nCreated /w/new/x"));
    QCOMPARE(watches.value(2), QStringList{"/w/new"});
    // A folder further down gets no record of its own. Its path has to be rewritten by replacing
    // the leading /w/sub.
    QCOMPARE(watches.value(3), QStringList{"/w/new/deep"});
    QCOMPARE(watches.value(1), QStringList{"/w"});
    // The moved folder's own MOVE_SELF follows: it is not gone, it has a new name.
    const QByteArray again = Record(1, IN_MOVED_FROM | IN_ISDIR, 4, "new") +
                             Record(1, IN_MOVED_TO | IN_ISDIR, 4, "newer") + Record(2, IN_MOVE_SELF);
    // Uses the table as the first call left it, with watch 2 at /w/new. A MOVE_SELF alone means
    // FolderGone, as a row of translates_data shows; here the rename pair before it has explained
    // the move, so it adds nothing.
    QCOMPARE(Describe(change::TranslateInotify(again.constData(), size_t(again.size()), watches)),
             QString("Renamed /w/new -> /w/newer [dir]"));
}

void ChangeHubTest::realInotifyReportsNamesThatAreBytes() {
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    CSHChangeNotify hub;
    QVERIFY(hub.Watch(dir));
    Collector got(hub);
    const QString odd = PathCodec::Decode(QByteArray("\xC7\xD1\xB1\xDB.txt"));
    // The same syllable twice: composed as one code point, then decomposed as two. They are
    // different byte strings and so two files on a file system that does not normalise names. Each
    // must be reported under its own spelling.
    const QString nfc = QString::fromUtf8("\xEA\xB0\x80"); // 가
    const QString nfd = QString::fromUtf8("\xE1\x84\x80\xE1\x85\xA1");
    for (const QString& name : {odd, QStringLiteral("back\\slash"), QStringLiteral("new\nline"), nfc, nfd})
        QVERIFY(Touch(fs::Join(dir, name)));
    QCOMPARE(fs::MakeDir(fs::Join(dir, "folder")), 0);
    QCOMPARE(fs::RenameNoReplace(fs::Join(dir, odd), fs::Join(dir, "renamed")), 0);
    QCOMPARE(fs::Unlink(fs::Join(dir, "back\\slash")), 0);
    // The deletion is the last change made, and inotify queues records in order. Once it has
    // arrived the earlier ones have too, so the checks after the wait need no waiting of their
    // own.
    const Event last{Kind::Deleted, fs::Join(dir, "back\\slash"), {}, false};
    QTRY_VERIFY2(got.Has(last), qPrintable(Describe(got.events)));
    for (const QString& name : {odd, QStringLiteral("new\nline"), nfc, nfd})
        QVERIFY2(got.Has({Kind::Created, fs::Join(dir, name), {}, false}), qPrintable(name));
    QVERIFY(got.Has({Kind::Created, fs::Join(dir, "folder"), {}, true}));
    QVERIFY(got.Has({Kind::Renamed, fs::Join(dir, odd), fs::Join(dir, "renamed"), false}));
}

void ChangeHubTest::movesInAndOutAreCreatedAndDeleted() {
    QTemporaryDir tmp;
    const QString shown = fs::Join(tmp.path(), "shown"), other = fs::Join(tmp.path(), "other");
    QCOMPARE(fs::MakeDir(shown), 0);
    QCOMPARE(fs::MakeDir(other), 0);
    // Both files exist before the watch starts, so the events checked below can come from the
    // moves alone. As other is not watched, the kernel reports one half of each move.
    QVERIFY(Touch(fs::Join(other, "in.txt")));
    QVERIFY(Touch(fs::Join(shown, "out.txt")));
    CSHChangeNotify hub;
    QVERIFY(hub.Watch(shown));
    Collector got(hub);
    QCOMPARE(fs::RenameNoReplace(fs::Join(other, "in.txt"), fs::Join(shown, "in.txt")), 0);
    QCOMPARE(fs::RenameNoReplace(fs::Join(shown, "out.txt"), fs::Join(other, "out.txt")), 0);
    QTRY_VERIFY2(got.Has({Kind::Deleted, fs::Join(shown, "out.txt"), {}, false}),
                 qPrintable(Describe(got.events)));
    QVERIFY(got.Has({Kind::Created, fs::Join(shown, "in.txt"), {}, false}));
}

void ChangeHubTest::writtenFileIsReportedUpdated() {
    QTemporaryDir tmp;
    CSHChangeNotify hub;
    QVERIFY(hub.Watch(tmp.path()));
    Collector got(hub);
    const QString path = fs::Join(tmp.path(), "copied.bin");
    QVERIFY(Touch(path));
    // Closing a descriptor that was opened for writing is what makes the kernel send
    // IN_CLOSE_WRITE, the record translated to ItemUpdated.
    const int fd = fs::Open(path, O_WRONLY);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "12345", 5), ssize_t(5));
    ::close(fd);
    QTRY_VERIFY2(got.Has({Kind::ItemUpdated, path, {}, false}), qPrintable(Describe(got.events)));
}

void ChangeHubTest::watchesAreCountedPerFolder() {
    QTemporaryDir tmp;
    CSHChangeNotify hub;
    const QString dir = tmp.path();
    QVERIFY(hub.Watch(dir));
    // The trailing slash must lead to the same count. Two Watch calls and one Unwatch leave one,
    // so the folder is still watched.
    QVERIFY(hub.Watch(dir + "/")); // the same folder
    hub.Unwatch(dir);
    QVERIFY(hub.IsWatched(dir));
    Collector got(hub);
    QVERIFY(Touch(fs::Join(dir, "one")));
    QTRY_VERIFY(got.Has({Kind::Created, fs::Join(dir, "one"), {}, false}));
    hub.Unwatch(dir);
    QVERIFY(!hub.IsWatched(dir));
    QVERIFY(Touch(fs::Join(dir, "two")));
    // Absence can't be awaited, so this runs the event loop for 200 ms to give a wrong event time
    // to show up. The full 200 ms pass whenever the test succeeds.
    QVERIFY(!QTest::qWaitFor([&] { return got.Has({Kind::Created, fs::Join(dir, "two"), {}, false}); }, 200));
    QVERIFY(!hub.Watch(fs::Join(dir, "missing")));
    hub.Unwatch(fs::Join(dir, "missing")); // never watched: nothing happens
}

void ChangeHubTest::linkAndFolderShareOneWatch() {
    QTemporaryDir tmp;
    const QString real = fs::Join(tmp.path(), "real"), link = fs::Join(tmp.path(), "link");
    QCOMPARE(fs::MakeDir(real), 0);
    // The target is relative and resolves against the folder that holds the link, so it leads to
    // the sibling "real".
    QCOMPARE(fs::MakeSymlink("real", link), 0);
    CSHChangeNotify hub;
    QVERIFY(hub.Watch(real));
    QVERIFY(hub.Watch(link));
    Collector got(hub);
    QVERIFY(Touch(fs::Join(real, "a")));
    // One kernel record has to yield an event for each watched path. The next check does not wait,
    // so the event for the real path must arrive no later than this one.
    QTRY_VERIFY(got.Has({Kind::Created, fs::Join(link, "a"), {}, false}));
    QVERIFY(got.Has({Kind::Created, fs::Join(real, "a"), {}, false}));
    // The kernel's one watch stays while the other path still wants it.
    hub.Unwatch(real);
    QVERIFY(hub.IsWatched(link));
    QVERIFY(Touch(fs::Join(real, "b")));
    QTRY_VERIFY(got.Has({Kind::Created, fs::Join(link, "b"), {}, false}));
    // The event for the link has arrived by now, which shows the record was handled. Its absence
    // under the released path is therefore meaningful.
    QVERIFY(!got.Has({Kind::Created, fs::Join(real, "b"), {}, false}));
}

void ChangeHubTest::watchedFolderDeletedIsGoneAndWatchDropped() {
    QTemporaryDir tmp;
    const QString dir = fs::Join(tmp.path(), "gone");
    QCOMPARE(fs::MakeDir(dir), 0);
    CSHChangeNotify hub;
    QVERIFY(hub.Watch(dir));
    Collector got(hub);
    QCOMPARE(fs::RemoveDir(dir), 0);
    QTRY_VERIFY2(got.Has({Kind::FolderGone, dir, {}, true}), qPrintable(Describe(got.events)));
    QTRY_VERIFY(!hub.IsWatched(dir));
    // Made again, the same path is watched anew.
    QCOMPARE(fs::MakeDir(dir), 0);
    QVERIFY(hub.Watch(dir));
    QVERIFY(Touch(fs::Join(dir, "x")));
    QTRY_VERIFY(got.Has({Kind::Created, fs::Join(dir, "x"), {}, false}));
    // The first call releases the watch made after the folder came back. The second finds nothing
    // to release and must do no harm, as when a holder lets go of a folder that has already
    // vanished.
    hub.Unwatch(dir);
    hub.Unwatch(dir);
    QVERIFY(!hub.IsWatched(dir));
}

void ChangeHubTest::stopDiscardsQueuedEvents() {
    CSHChangeNotify hub;
    QVERIFY(hub.Start());
    Collector got(hub);
    hub.AnnounceFolder("/somewhere");
    // No event loop has run since the announcement, so it must still be waiting in the queue.
    QVERIFY(hub.Pending() > 0);
    hub.Stop();
    QCOMPARE(hub.Pending(), 0);
    // Runs the event loop briefly, so a delivery posted before Stop would get its chance to fire
    // and be caught.
    QTest::qWait(20);
    QVERIFY(got.events.empty());
    QVERIFY(!hub.IsRunning());
}

void ChangeHubTest::announcementsFromAnotherThreadArriveQueued() {
    CSHChangeNotify hub;
    Collector got(hub);
    std::thread worker([&hub] { hub.AnnounceFolder("/from/worker"); });
    worker.join();
    // The connection is direct, so a delivery made inside the worker's call would already be in
    // the list. Joining first also means the two threads never touch it at the same time.
    QVERIFY(got.events.empty()); // nothing is delivered inside the announcing call
    QTRY_VERIFY(got.Has({Kind::FolderUpdated, "/from/worker", {}, true}));
}

void ChangeHubTest::stormIsDeliveredInBatches() {
    CSHChangeNotify hub;
    int batches = 0;
    size_t total = 0, largest = 0;
    connect(&hub, &CSHChangeNotify::changed, this, [&](const std::vector<Event>& batch) {
        ++batches;
        total += batch.size();
        largest = std::max(largest, batch.size());
    });
    // Two full batches and a remainder of 10, which makes three deliveries. No folder needs
    // watching, since announced events do not come from the kernel.
    const int n = CSHChangeNotify::kBatch * 2 + 10;
    for (int i = 0; i < n; ++i)
        hub.Announce({Kind::Created, QStringLiteral("/w/%1").arg(i), {}, false});
    QTRY_COMPARE(total, size_t(n));
    QCOMPARE(batches, 3);
    QCOMPARE(largest, size_t(CSHChangeNotify::kBatch));
}

// Queued delivery needs an event loop but no display, so the tests run under QCoreApplication.
QTEST_GUILESS_MAIN(ChangeHubTest)
#include "ChangeHubTest.moc"
