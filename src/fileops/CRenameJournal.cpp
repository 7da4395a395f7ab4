#include "CRenameJournal.h"

#include "platform/Fs.h"
#include "platform/PathCodec.h"

#include <QHash>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using fileop::ItemIdentity;
using fileop::RenameStep;

namespace {

// Layout (integers little-endian; a text is a 32-bit byte count and the bytes, paths as their
// bytes on disk):
//   "ORVREN1\n" | flags (bit 0: items outside the batch moved aside) | aside text | row count |
//   per row: source, target, device (64 bits), inode (64 bits)
//   then per rename tried: 'R', from, to, device, inode of the item at from
const QByteArray kMagic("ORVREN1\n");
constexpr quint32 kMaxText = 1u << 16;  // a path is at most 4096 bytes
constexpr quint32 kMaxRows = 10000000u; // far more than a rename dialog ever lists

void PutU32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void PutU64(QByteArray& out, quint64 v) {
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

void PutText(QByteArray& out, const QByteArray& text) {
    PutU32(out, quint32(text.size()));
    out.append(text);
}

void PutId(QByteArray& out, const ItemIdentity& id) {
    PutU64(out, id.valid ? id.dev : 0);
    PutU64(out, id.valid ? id.ino : 0);
}

ItemIdentity IdentityAt(const QString& path) {
    ItemIdentity id;
    if (const auto st = fs::LStat(path)) {
        id.dev = st->dev;
        id.ino = st->ino;
        id.valid = true;
    }
    return id;
}

bool Same(const ItemIdentity& a, const ItemIdentity& b) {
    return a.valid && b.valid && a.dev == b.dev && a.ino == b.ino;
}

// Reads from a byte buffer; every read checks that the bytes are there.
struct Reader {
    const QByteArray& bytes;
    qsizetype at = 0;
    bool ok = true;

    bool Need(qsizetype n) {
        ok = ok && n >= 0 && bytes.size() - at >= n;
        return ok;
    }
    quint32 U32() {
        if (!Need(4))
            return 0;
        const quint32 v = qFromLittleEndian<quint32>(bytes.constData() + at);
        at += 4;
        return v;
    }
    quint64 U64() {
        if (!Need(8))
            return 0;
        const quint64 v = qFromLittleEndian<quint64>(bytes.constData() + at);
        at += 8;
        return v;
    }
    QByteArray Text() {
        const quint32 n = U32();
        if (!ok || n > kMaxText || !Need(qsizetype(n))) {
            ok = false;
            return {};
        }
        const QByteArray t = bytes.mid(at, n);
        at += n;
        return t;
    }
    ItemIdentity Id() {
        ItemIdentity id;
        id.dev = U64();
        id.ino = U64();
        id.valid = ok && (id.dev != 0 || id.ino != 0);
        return id;
    }
};

// Where the item with identity id is now: the last of the places it may have reached that holds
// it, else "".
QString Locate(const ItemIdentity& id, const QStringList& places) {
    for (qsizetype i = places.size() - 1; i >= 0; --i)
        if (Same(IdentityAt(places.at(i)), id))
            return places.at(i);
    return QString();
}

CRenameJournal::Recovery RunPairs(std::vector<fileop::RenamePair> pairs, const std::vector<ItemIdentity>& ids,
                                  const QStringList& befores, const QString& asideText, bool asideOutsiders) {
    fileop::RenameSetOptions options;
    options.asideText = asideText;
    options.asideOutsiders = asideOutsiders;
    const QStringList wanted = [&] {
        QStringList w;
        for (const fileop::RenamePair& p : pairs)
            w.append(p.to);
        return w;
    }();
    const fileop::RenameSetResult set = fileop::RenameSet(std::move(pairs), options);
    CRenameJournal::Recovery r;
    for (std::size_t i = 0; i < set.outcomes.size(); ++i) {
        const bool done = set.outcomes[i] == fileop::RenamePairOutcome::Done ||
                          set.outcomes[i] == fileop::RenamePairOutcome::Unchanged;
        const QString now = done ? wanted.at(qsizetype(i)) : set.sources.at(qsizetype(i));
        if (done)
            ++r.renamed;
        else
            r.failed.append(now);
        if (now != befores.at(qsizetype(i)))
            r.moved.push_back({befores.at(qsizetype(i)), now, ids[i]});
    }
    return r;
}

} // namespace

CRenameJournal::~CRenameJournal() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CRenameJournal::Write(const QByteArray& record) {
    // One write a record: a kill leaves at most the last one cut short, which Parse leaves out.
    qsizetype done = 0;
    while (m_fd >= 0 && done < record.size()) {
        const ssize_t n = ::write(m_fd, record.constData() + done, size_t(record.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return m_fd >= 0;
}

bool CRenameJournal::Begin(const QString& folder, const QStringList& sources, const QStringList& targets,
                           const QString& asideText, bool asideOutsiders) {
    if (folder.isEmpty() || sources.size() != targets.size() || quint64(sources.size()) > kMaxRows)
        return false;
    m_path = fs::Join(folder, QString::fromLatin1(kFileName));
    fs::Unlink(m_path); // one batch at a time in a run
    const int fd = fs::Open(m_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0)
        return false;
    m_fd = fd;
    QByteArray header = kMagic;
    PutU32(header, asideOutsiders ? 1u : 0u);
    PutText(header, asideText.toUtf8());
    PutU32(header, quint32(sources.size()));
    for (qsizetype i = 0; i < sources.size(); ++i) {
        PutText(header, PathCodec::Encode(sources.at(i)));
        PutText(header, PathCodec::Encode(targets.at(i)));
        PutId(header, IdentityAt(sources.at(i)));
    }
    // What the batch is to do is on the disk before anything is renamed.
    if (!Write(header) || ::fsync(m_fd) != 0) {
        End();
        return false;
    }
    return true;
}

void CRenameJournal::Before(const QString& from, const QString& to) {
    if (m_fd < 0)
        return;
    QByteArray record(1, 'R');
    PutText(record, PathCodec::Encode(from));
    PutText(record, PathCodec::Encode(to));
    PutId(record, IdentityAt(from));
    Write(record);
}

void CRenameJournal::End() {
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    fs::Unlink(m_path);
}

std::optional<CRenameJournal::Parsed> CRenameJournal::Parse(const QByteArray& bytes) {
    if (!bytes.startsWith(kMagic))
        return std::nullopt;
    Reader in{bytes, kMagic.size()};
    Parsed p;
    const quint32 flags = in.U32();
    p.asideOutsiders = flags & 1u;
    p.asideText = QString::fromUtf8(in.Text());
    const quint32 count = in.U32();
    if (!in.ok || count > kMaxRows || count == 0)
        return std::nullopt;
    for (quint32 i = 0; i < count; ++i) {
        Item row;
        row.source = PathCodec::Decode(in.Text());
        row.target = PathCodec::Decode(in.Text());
        row.id = in.Id();
        if (!in.ok || !fs::IsAbsolute(row.source) || !fs::IsAbsolute(row.target))
            return std::nullopt;
        p.rows.push_back(std::move(row));
    }
    while (in.at < bytes.size()) {
        Reader step = in;
        if (bytes.at(step.at++) != 'R')
            return std::nullopt;
        RenameStep s;
        s.from = PathCodec::Decode(step.Text());
        s.to = PathCodec::Decode(step.Text());
        s.id = step.Id();
        if (!step.ok)
            break; // cut short by the kill: the rename it announced was never tried
        if (!fs::IsAbsolute(s.from) || !fs::IsAbsolute(s.to))
            return std::nullopt;
        p.steps.push_back(std::move(s));
        in.at = step.at;
    }
    return p;
}

std::optional<CRenameJournal::Interrupted> CRenameJournal::Read(const QString& folder) {
    QByteArray bytes;
    if (fs::ReadFile(fs::Join(folder, QString::fromLatin1(kFileName)), bytes, qint64(1) << 30) != 0)
        return std::nullopt;
    const std::optional<Parsed> parsed = Parse(bytes);
    if (!parsed)
        return std::nullopt;
    Interrupted batch;
    batch.folder = folder;
    batch.asideText = parsed->asideText;
    batch.asideOutsiders = parsed->asideOutsiders;
    // The places each item went to (or was about to go to), by identity, in order.
    QHash<QPair<quint64, quint64>, QStringList> places;
    QList<QPair<quint64, quint64>> others; // identities of items that were not rows, in order
    QHash<QPair<quint64, quint64>, QString> firstPlace;
    for (const Item& row : parsed->rows)
        if (row.id.valid)
            places[{row.id.dev, row.id.ino}].append(row.source);
    for (const RenameStep& s : parsed->steps) {
        if (!s.id.valid)
            continue;
        const QPair<quint64, quint64> key{s.id.dev, s.id.ino};
        if (!places.contains(key)) {
            others.append(key);
            firstPlace.insert(key, s.from);
            places[key].append(s.from);
        }
        places[key].append(s.to);
    }
    for (Item row : parsed->rows) {
        row.now = row.id.valid ? Locate(row.id, places.value({row.id.dev, row.id.ino})) : QString();
        batch.rows.push_back(std::move(row));
    }
    for (const auto& key : others) {
        Item item;
        item.source = firstPlace.value(key);
        item.id.dev = key.first;
        item.id.ino = key.second;
        item.id.valid = true;
        item.now = Locate(item.id, places.value(key));
        item.target = item.now;
        batch.outsiders.push_back(std::move(item));
    }
    return batch;
}

int CRenameJournal::Interrupted::Renamed() const {
    int n = 0;
    for (const Item& row : rows)
        n += !row.now.isEmpty() && row.now == row.target;
    return n;
}

int CRenameJournal::Interrupted::Missing() const {
    int n = 0;
    for (const Item& row : rows)
        n += row.now.isEmpty();
    return n;
}

CRenameJournal::Recovery CRenameJournal::Finish(const Interrupted& batch) {
    std::vector<fileop::RenamePair> pairs;
    std::vector<ItemIdentity> ids;
    QStringList befores;
    QStringList missing;
    for (const Item& row : batch.rows) {
        if (row.now.isEmpty()) {
            missing.append(row.source);
            continue;
        }
        pairs.push_back({row.now, row.target, row.id});
        ids.push_back(row.id);
        befores.append(row.source);
    }
    Recovery r = RunPairs(std::move(pairs), ids, befores, batch.asideText, batch.asideOutsiders);
    r.failed += missing;
    // The items the batch had moved aside stay there, as a finished batch leaves them.
    for (const Item& item : batch.outsiders)
        if (!item.now.isEmpty() && item.now != item.source)
            r.moved.push_back({item.source, item.now, item.id});
    return r;
}

CRenameJournal::Recovery CRenameJournal::RollBack(const Interrupted& batch) {
    std::vector<fileop::RenamePair> pairs;
    std::vector<ItemIdentity> ids;
    QStringList befores, missing;
    // The rows first: an item moved aside gets back a name that a row had taken.
    for (const std::vector<Item>* items : {&batch.rows, &batch.outsiders})
        for (const Item& item : *items) {
            if (item.now.isEmpty()) {
                missing.append(item.source);
                continue;
            }
            pairs.push_back({item.now, item.source, item.id});
            ids.push_back(item.id);
            befores.append(item.source);
        }
    // Names of rows that swap places are moved aside on the way, as the batch did; nothing else is.
    Recovery r = RunPairs(std::move(pairs), ids, befores, batch.asideText, false);
    r.failed += missing;
    r.moved.clear(); // back where they were: nothing to undo
    return r;
}

QString CRenameJournal::OfferText(const Interrupted& batch) {
    const QString folder = batch.rows.empty() ? QString() : fs::Parent(batch.rows.front().source);
    const int total = int(batch.rows.size());
    const int renamed = batch.Renamed();
    const int missing = batch.Missing();
    QString text = QStringLiteral("지난번에 Orvane이 끝날 때 이름 바꾸기가 다 끝나지 않았습니다.\n폴더: %1\n")
                       .arg(PathCodec::DisplayForm(folder));
    text += QStringLiteral("항목 %1개 중 %2개는 새 이름으로 바뀌었고 %3개는 아직 바뀌지 않았습니다.")
                .arg(total)
                .arg(renamed)
                .arg(total - renamed - missing);
    if (missing > 0)
        text += QStringLiteral(" (%1개는 찾을 수 없습니다.)").arg(missing);
    text += QStringLiteral("\n\n남은 항목의 이름도 바꾸시겠습니까?\n\n"
                           "예: 남은 항목의 이름을 마저 바꿉니다.\n"
                           "아니요: 모든 항목을 원래 이름으로 되돌립니다.\n"
                           "취소: 그대로 두고 다음에 시작할 때 다시 묻습니다.");
    return text;
}
