#include "CFileOpUndo.h"

#include "CFileOpThread.h"
#include "CTrashIndex.h"

#include "platform/AppPaths.h"
#include "platform/Fs.h"
#include "platform/fileop/CFileOperation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fileop;

namespace {

// A record lists at most a few hundred thousand paths; a file far larger is not one of ours.
constexpr qint64 kMaxRecordSize = qint64(256) << 20;

QString Tidy(QString path) {
    // The size test keeps the root: "/a/b//" becomes "/a/b", while "/" stays as it is.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

bool IsJournalFolderName(const QString& name) {
    // The names come from "undo%04d", which pads to four digits but can grow longer, so undo0007
    // and undo12345 both match.
    static const QRegularExpression re(QStringLiteral("^undo[0-9]{4,}$"));
    return re.match(name).hasMatch();
}

// $TMPDIR/orvane-UID, made 0700 and accepted only when it is a real folder of ours closed to others.
QString FallbackBase() {
    const QString dir = QDir::tempPath() + QStringLiteral("/orvane-%1").arg(::geteuid());
    // The result is ignored because the folder may exist from an earlier run; the check below
    // decides. LStat does not follow a link, so a link in its place is refused, as is a mode such
    // as 0750, where 0750 & 077 leaves 050.
    fs::MakeDir(dir, 0700);
    const auto st = fs::LStat(dir);
    if (!st || st->kind != fs::Kind::Dir || st->uid != ::geteuid() || (st->mode & 077) != 0)
        return QString();
    return dir;
}

const char kLockName[] = "lock";

// Opens (making it when asked) the lock file of a journal folder and takes its lock without
// waiting. The descriptor, or -1 when the lock is held by a run that is still going (or cannot be
// had at all).
int TakeFolderLock(const QString& folder, bool create) {
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | (create ? O_CREAT : 0);
    const int fd = fs::Open(fs::Join(folder, QString::fromLatin1(kLockName)), flags, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// When the system started (seconds since the epoch), from /proc/stat; 0 when unknown.
std::int64_t BootTime() {
    QByteArray stat;
    if (fs::ReadFile(QStringLiteral("/proc/stat"), stat, 1 << 20) != 0)
        return 0;
    for (const QByteArray& line : stat.split('\n'))
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    return 0;
}

} // namespace

CEndedRun::~CEndedRun() {
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void CEndedRun::Remove() {
    RemoveTree(m_folder);
}

CFileOpUndo& CFileOpUndo::Instance() {
    static CFileOpUndo instance;
    return instance;
}

// ---- records from outcomes ------------------------------------------------------------------------

std::optional<UndoRecord> CFileOpUndo::RecordFor(const FileOpRequest& request, const FileOpResult& result,
                                                 SideInfo* side) {
    // The lists grow in step: entry i of ids, and of places where filled, belongs to listA entry
    // i. ReverseOf depends on this, so an item must be skipped before the first append, not
    // between them.
    UndoRecord rec;
    SideInfo info;
    if (request.kind == FO_COPY) {
        rec.kind = UndoRecord::Copy;
        for (const ItemResult& item : result.items) {
            // Only what the copy made. A replaced file counts only when its old contents went to
            // the trash first (their own record lies below this one); overwritten, they are gone
            // and the new ones are not the user's to lose by an undo.
            const bool replacedSafely =
                item.outcome == Outcome::Replaced &&
                std::any_of(result.replacedToTrash.begin(), result.replacedToTrash.end(),
                            [&](const ItemResult& old) { return old.source == item.target; });
            // Merged folders drop out here too, so an undo does not send a folder that was there
            // before the copy to the trash.
            if ((item.outcome != Outcome::Created && !replacedSafely) || item.target.isEmpty())
                continue;
            rec.listA.append(item.target);
            info.ids.push_back(item.made);
        }
        rec.listB = request.dests;
    } else if (request.kind == FO_MOVE) {
        rec.kind = UndoRecord::Move;
        QStringList folders;
        bool sameNames = true;
        for (const ItemResult& item : result.items) {
            if ((item.outcome != Outcome::Created && item.outcome != Outcome::Replaced) ||
                item.target.isEmpty())
                continue;
            rec.listA.append(item.source);
            info.places.append(item.target);
            ItemIdentity id = item.made;
            id.strict = false; // a moved item may be edited afterwards and still go back
            info.ids.push_back(id);
            folders.append(fs::Parent(item.target));
            sameNames = sameNames && fs::FileName(item.target) == fs::FileName(item.source);
        }
        QStringList distinct = folders;
        distinct.removeDuplicates();
        // Two items moved to /b under their own names store just {/b}. If one was renamed on the
        // way, the list is {/b, /b}, which ReverseOf recognises by its being as long as listA.
        if (sameNames && distinct.size() == 1)
            rec.listB = distinct; // one destination folder, as every plain move has
        else
            rec.listB = folders; // one folder per item
    } else if (request.kind == FO_DELETE && request.Has(FOF_ALLOWUNDO)) {
        rec.kind = UndoRecord::Delete;
        for (const ItemResult& item : result.items) {
            // Only items that reached the trash can come back. Their modification times are stored
            // beside the paths, since ReverseOf needs both to look up the trash entry.
            if (item.outcome != Outcome::Trashed)
                continue;
            rec.listA.append(item.source);
            rec.times.push_back(ToFileTime(item.made.mtime));
            info.places.append(item.target);
            info.ids.push_back(item.made);
        }
    } else {
        return std::nullopt;
    }
    // A move or copy without a destination is no record; ReverseOf takes listB.first() for a move
    // unchecked. The caller's side info is written only once a record is certain.
    if (rec.listA.isEmpty() || (rec.kind != UndoRecord::Delete && rec.listB.isEmpty()))
        return std::nullopt;
    if (side)
        *side = std::move(info);
    return rec;
}

std::optional<FileOpRequest> CFileOpUndo::ReverseOf(const UndoRecord& rec, const SideInfo* side) {
    FileOpRequest req;
    auto idAt = [side](qsizetype i) -> ItemIdentity {
        if (side && std::size_t(i) < side->ids.size())
            return side->ids[std::size_t(i)];
        return ItemIdentity{};
    };
    auto placeAt = [side](qsizetype i) -> QString {
        return side && i < side->places.size() ? side->places.at(i) : QString();
    };
    switch (rec.kind) {
    case UndoRecord::Copy: {
        // Only copies that are still exactly what the copy made, and into the trash.
        QStringList paths;
        std::vector<ItemIdentity> ids;
        for (qsizetype i = 0; i < rec.listA.size(); ++i) {
            const ItemIdentity id = idAt(i);
            if (!id.valid)
                continue;
            paths.append(rec.listA.at(i));
            ids.push_back(id);
        }
        if (paths.isEmpty())
            return std::nullopt;
        req = FileOpRequest::Delete(paths, true);
        req.expect = std::move(ids);
        req.undoesCopy = true;
        return req;
    }
    case UndoRecord::Move: {
        req.kind = FO_MOVE;
        req.flags = FOF_MULTIDESTFILES;
        const bool perItem = rec.listB.size() == rec.listA.size();
        for (qsizetype i = 0; i < rec.listA.size(); ++i) {
            const QString& was = rec.listA.at(i);
            QString now = placeAt(i);
            if (now.isEmpty()) {
                const QString folder = Tidy(perItem ? rec.listB.at(i) : rec.listB.first());
                now = fs::Join(folder, fs::FileName(was));
            }
            req.sources.append(now);
            req.dests.append(was);
            req.expect.push_back(idAt(i));
        }
        return req;
    }
    case UndoRecord::Rename:
        if (rec.listA.size() == 1) {
            req = FileOpRequest::Rename(rec.listB.first(), rec.listA.first());
            if (const ItemIdentity id = idAt(0); id.valid)
                req.expect.push_back(id);
            return req;
        }
        // A batch: the engine renames them all back at once, moving aside what stands in the way
        // of a later one (a swap undone is a swap again).
        req.kind = FO_RENAME;
        req.sources = rec.listB;
        req.dests = rec.listA;
        for (qsizetype i = 0; i < rec.listA.size(); ++i)
            req.expect.push_back(idAt(i));
        return req;
    case UndoRecord::Delete: {
        req.kind = FO_MOVE;
        req.flags = FOF_MULTIDESTFILES;
        req.fromTrash = true;
        for (qsizetype i = 0; i < rec.listA.size(); ++i) {
            const QString& path = rec.listA.at(i);
            CTrashIndex index;
            QString found;
            if (index.Open(path) && index.FindEntry(path, rec.times[std::size_t(i)], &found, placeAt(i))) {
                req.sources.append(found);
                req.dests.append(path);
            }
            index.Close();
        }
        if (req.sources.isEmpty())
            return std::nullopt;
        return req;
    }
    default:
        return std::nullopt;
    }
}

// ---- the stack ------------------------------------------------------------------------------------

bool CFileOpUndo::EnsureFolderLocked() {
    if (!m_folder.isEmpty()) {
        const auto st = fs::LStat(m_folder);
        if (st && st->kind == fs::Kind::Dir)
            return true;
    }
    // First use, or the folder went away: a new folder, an empty journal.
    m_folder.clear();
    m_top = -1;
    m_lastKind = -1;
    m_side.clear();
    for (const QString& base : {AppPaths::DataHomeDir(), FallbackBase()}) {
        if (base.isEmpty())
            continue;
        for (int i = 0; i < 100000; ++i) {
            const QString dir = fs::Join(base, QString::asprintf("undo%04d", i));
            const int rc = fs::MakeDir(dir, 0700); // EEXIST: another run has it
            if (rc == 0) {
                m_base = base;
                m_folder = dir;
                if (m_lockFd >= 0)
                    ::close(m_lockFd);
                m_lockFd = TakeFolderLock(dir, true); // held for as long as this run lives
                return true;
            }
            if (rc != EEXIST)
                break;
        }
    }
    return false;
}

QString CFileOpUndo::RecordPathLocked(int number) const {
    return fs::Join(m_folder, QString::asprintf("undo%04d.dat", number));
}

bool CFileOpUndo::WriteLocked(const UndoRecord& record, SideInfo side) {
    if (!EnsureFolderLocked())
        return false;
    // An empty stack has m_top -1, so the first record is undo0000.dat.
    const int number = m_top + 1;
    const QString path = RecordPathLocked(number);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false; // the number is not taken: the stack stays as it was
    const QByteArray bytes = record.Encode();
    const bool ok = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // The error is tested after close as well, so that a failure reported only then also counts.
    // m_top moves up only once the whole record is written.
    if (!ok || file.error() != QFileDevice::NoError) {
        QFile::remove(path); // a part-written record is worse than none
        return false;
    }
    m_top = number;
    m_lastKind = record.kind;
    m_side[number] = std::move(side);
    return true;
}

void CFileOpUndo::RefreshLastKindLocked() {
    // Stays -1 when the stack is empty or the file cannot be opened; GetLastOpName then gives its
    // general word. The first four bytes are enough to tell the kind.
    m_lastKind = -1;
    if (m_top < 0)
        return;
    QFile file(RecordPathLocked(m_top));
    if (file.open(QIODevice::ReadOnly))
        m_lastKind = UndoRecord::PeekKind(file.read(4));
}

void CFileOpUndo::RecordOperation(const FileOpRequest& request, const FileOpResult& result) {
    // Replaced files that went to the trash: a delete record of their own, below the operation's,
    // so that undoing the operation and then that record brings back what was there before.
    std::optional<UndoRecord> replaced;
    SideInfo replacedSide;
    if (!result.replacedToTrash.empty()) {
        FileOpResult old;
        old.items = result.replacedToTrash;
        // For a delete, RecordFor reads only the kind and flags of the request and takes the paths
        // from the items, so an empty path list will do.
        replaced = RecordFor(FileOpRequest::Delete({}, true), old, &replacedSide);
    }
    SideInfo side;
    const auto record = RecordFor(request, result, &side);
    // One lock covers both writes, so no other record can come between the two that belong
    // together.
    std::lock_guard lock(m_mutex);
    if (replaced)
        WriteLocked(*replaced, std::move(replacedSide));
    if (record)
        WriteLocked(*record, std::move(side));
}

void CFileOpUndo::RecordRename(const QString& oldPath, const QString& newPath) {
    if (!fs::IsAbsolute(oldPath) || !fs::IsAbsolute(newPath))
        return;
    UndoRecord rec;
    rec.kind = UndoRecord::Rename;
    rec.listA = {oldPath};
    rec.listB = {newPath};
    SideInfo side;
    // The identity is read at the new path, so this must be called after the rename has been done.
    // If the item cannot be read, the record is still written, without an identity.
    if (const auto st = fs::LStat(newPath)) {
        ItemIdentity id;
        id.dev = st->dev;
        id.ino = st->ino;
        id.valid = true;
        side.ids.push_back(id);
    }
    std::lock_guard lock(m_mutex);
    WriteLocked(rec, std::move(side));
}

void CFileOpUndo::RecordRenames(const QStringList& oldPaths, const QStringList& newPaths,
                                const std::vector<ItemIdentity>& ids) {
    if (oldPaths.isEmpty() || oldPaths.size() != newPaths.size())
        return;
    for (qsizetype i = 0; i < oldPaths.size(); ++i)
        if (!fs::IsAbsolute(oldPaths.at(i)) || !fs::IsAbsolute(newPaths.at(i)))
            return;
    UndoRecord rec;
    rec.kind = UndoRecord::Rename;
    rec.listA = oldPaths;
    rec.listB = newPaths;
    SideInfo side;
    side.ids = ids;
    side.ids.resize(std::size_t(oldPaths.size()));
    std::lock_guard lock(m_mutex);
    WriteLocked(rec, std::move(side));
}

// Does not create a journal folder, unlike TakeUndoRequest. If the folder has vanished, the stack
// is emptied here, so the menu does not offer records that are gone.
bool CFileOpUndo::CanUndo() {
    std::lock_guard lock(m_mutex);
    if (m_folder.isEmpty())
        return false;
    if (!fs::IsDir(m_folder)) {
        m_top = -1;
        m_lastKind = -1;
        m_side.clear();
        return false;
    }
    return m_top >= 0;
}

// Taking a record uses it up: its file and side info are removed before the reversal starts, so
// the same record cannot be undone twice, nor does it return if the reversal fails.
std::optional<FileOpRequest> CFileOpUndo::TakeUndoRequest() {
    std::lock_guard lock(m_mutex);
    if (!EnsureFolderLocked())
        return std::nullopt;
    while (m_top >= 0) {
        const int number = m_top;
        const QString path = RecordPathLocked(number);
        SideInfo side;
        bool hasSide = false;
        if (auto it = m_side.find(number); it != m_side.end()) {
            side = std::move(it->second);
            hasSide = true;
            m_side.erase(it);
        }
        // Lowered before the file is opened, so that an unreadable record is passed over: with
        // records 0 to 2 and file 2 missing, record 1 is taken.
        --m_top;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue; // never written, or removed by someone else: the records below stay reachable
        // An oversized file is not read into memory; it is passed on as empty bytes and removed
        // like the others.
        const QByteArray bytes = file.size() <= kMaxRecordSize ? file.readAll() : QByteArray();
        file.close();
        QFile::remove(path);
        // The top is now the record below, and the menu must name that one.
        RefreshLastKindLocked();
        const auto record = UndoRecord::Decode(bytes);
        if (!record)
            return std::nullopt; // dropped without effect
        return ReverseOf(*record, hasSide ? &side : nullptr);
    }
    m_lastKind = -1;
    return std::nullopt;
}

// Returns null when there is nothing to reverse. The operation deletes itself after completion, so
// the pointer must not be kept beyond that.
CFileOpThread* CFileOpUndo::Undo() {
    auto request = TakeUndoRequest();
    if (!request)
        return nullptr;
    auto* op = new CFileOpThread;
    op->SetRecordUndo(false);
    op->Start(std::move(*request));
    return op;
}

QString CFileOpUndo::GetLastOpName() {
    std::lock_guard lock(m_mutex);
    switch (m_lastKind) {
    case UndoRecord::Copy:
        return QStringLiteral("복사");
    case UndoRecord::Move:
        return QStringLiteral("이동");
    case UndoRecord::Rename:
        return QStringLiteral("이름 바꾸기");
    case UndoRecord::Delete:
        return QStringLiteral("삭제");
    default:
        return QStringLiteral("실행");
    }
}

QString CFileOpUndo::MenuLabel() {
    // With no known kind, the other branch yields the same text, as "실행" is joined to " 취소(&U)".
    if (!CanUndo())
        return QStringLiteral("실행 취소(&U)");
    return GetLastOpName() + QStringLiteral(" 취소(&U)");
}

void CFileOpUndo::RemoveFolder() {
    std::lock_guard lock(m_mutex);
    const QString folder = m_folder;
    m_folder.clear();
    m_top = -1;
    m_lastKind = -1;
    m_side.clear();
    if (folder.isEmpty() || m_base.isEmpty())
        return;
    // Only the folder this run made: undoNNNN directly inside the base, a real folder.
    if (fs::Parent(folder) != m_base || !IsJournalFolderName(fs::FileName(folder)))
        return;
    const auto st = fs::LStat(folder);
    if (!st || st->kind != fs::Kind::Dir)
        return;
    RemoveTree(folder);
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}

std::vector<std::unique_ptr<CEndedRun>> CFileOpUndo::TakeEndedRuns() {
    std::lock_guard lock(m_mutex);
    std::vector<std::unique_ptr<CEndedRun>> out;
    const std::int64_t boot = BootTime();
    for (const QString& base : {AppPaths::DataHomeDir(), FallbackBase()}) {
        std::vector<fs::DirEntry> entries;
        if (base.isEmpty() || fs::ListDir(base, entries) != 0)
            continue;
        for (const fs::DirEntry& e : entries) {
            const QString folder = fs::Join(base, e.name);
            if (e.st.kind != fs::Kind::Dir || !IsJournalFolderName(e.name) || folder == m_folder ||
                e.st.uid != ::geteuid())
                continue;
            int fd = TakeFolderLock(folder, false);
            if (fd < 0 && !fs::Exists(fs::Join(folder, QString::fromLatin1(kLockName))) && boot > 0 &&
                e.st.mtime.sec < boot)
                fd = TakeFolderLock(folder, true); // an older version's folder, from before the boot
            if (fd >= 0)
                out.push_back(std::make_unique<CEndedRun>(folder, fd));
        }
    }
    return out;
}

// Creates the folder if there is none yet; the result is empty when no base could hold one.
QString CFileOpUndo::FolderPath() {
    std::lock_guard lock(m_mutex);
    EnsureFolderLocked();
    return m_folder;
}

int CFileOpUndo::TopNumber() {
    std::lock_guard lock(m_mutex);
    // This is an index, not a count: -1 for an empty stack, 2 for three records.
    return m_top;
}

void CFileOpUndo::ResetForTesting() {
    // Must come before m_base is cleared, because RemoveFolder removes nothing without a base to
    // compare with. It takes the lock itself, so the lock is acquired only afterwards.
    RemoveFolder();
    std::lock_guard lock(m_mutex);
    m_base.clear();
}
