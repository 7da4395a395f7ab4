/*
 * Keeps thumbnails of one common size, found by path or by slot index, and stores them in an index
 * file and a data file. A slot takes its pixels from its own image if it was added here, or from
 * the mapped data file if it was loaded. Removing or replacing a picture only marks its slot dead,
 * so indexes never shift until Clear or Load empties the list and raises the epoch. Save writes
 * the live slots closely packed, and Load accepts the pair only when both files agree. m_lock
 * guards the shared state, and comparing m_changes with m_savedChanges tells whether there is
 * something to save.
 */
#include "CThumbImgList.h"

#include "platform/AtomicFile.h"
#include "platform/Fs.h"

#include <QtEndian>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kDatMagic[8] = {'O', 'V', 'T', 'H', 'U', 'M', 'B', '1'};
// Magic, width, height and picture count make 20 bytes. The pictures follow without gaps, so at
// 100 x 100 (30000 bytes each) picture 2 starts at 60020.
constexpr qint64 kDatHeader = 8 + 4 + 4 + 4;
// The index file read at most (a cache of a million pictures has an index far below this).
constexpr qint64 kMaxIndexBytes = qint64(512) << 20;
// 1601-01-01 to 1970-01-01 in 100 ns ticks.
constexpr std::uint64_t kEpochDelta = 116444736000000000ull;

const QString kIdxName = QStringLiteral("/Thumbnail.idx");
const QString kDatName = QStringLiteral("/Thumbnail.dat");

void PutU32(QByteArray& out, std::uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// The low half goes first, which makes the eight bytes one little-endian 64-bit value.
void PutU64(QByteArray& out, std::uint64_t v) {
    PutU32(out, std::uint32_t(v & 0xFFFFFFFFu));
    PutU32(out, std::uint32_t(v >> 32));
}

std::uint32_t GetU32(const char* p) {
    return qFromLittleEndian<std::uint32_t>(p);
}

// Three bytes a pixel with no row padding. The first factor is widened so that the product is
// computed in 64 bits.
qint64 PictureBytes(QSize size) {
    return qint64(size.width()) * size.height() * 3;
}

bool Sane(QSize size) {
    return size.width() >= CThumbImgList::kMinSide && size.height() >= CThumbImgList::kMinSide &&
           size.width() <= CThumbImgList::kMaxSide && size.height() <= CThumbImgList::kMaxSide;
}

} // namespace

// A size outside the permitted sides is replaced by 100 x 100, so m_size can be used for offsets
// without another check.
CThumbImgList::CThumbImgList(QSize size) : m_size(Sane(size) ? size : QSize(100, 100)) {}

// The mapping belongs to the open file, so it is released while m_dat still exists.
CThumbImgList::~CThumbImgList() {
    if (m_dat && m_map)
        m_dat->unmap(const_cast<uchar*>(m_map));
}

// Converts a Unix time to 100 ns ticks since 1601. Second 0 gives 116444736000000000; second 1
// with 500 ns gives 116444736010000005. Nanoseconds outside 0 to 999999999 count as 0.
std::uint64_t CThumbImgList::ToFileTimeTicks(std::int64_t sec, std::int32_t nsec) {
    // Times before 1601 do not fit the field; they are as good as "unknown".
    const std::int64_t minSec = -std::int64_t(kEpochDelta / 10000000ull);
    if (sec < minSec)
        return 0;
    // Unsigned from here: a time near the 64-bit limit (tmpfs stores one) must not overflow.
    const std::uint64_t since1601 = std::uint64_t(sec) + std::uint64_t(-minSec);
    // The limit leaves room for the largest fraction, 9999999 ticks, so neither the multiplication
    // nor the addition below can wrap; later times become the highest value.
    if (since1601 > (~0ull - 9999999ull) / 10000000ull)
        return ~0ull;
    const std::uint64_t ticks = nsec > 0 && nsec < 1000000000 ? std::uint64_t(nsec) / 100u : 0u;
    return since1601 * 10000000ull + ticks;
}

QSize CThumbImgList::Size() const {
    std::lock_guard lock(m_lock);
    return m_size;
}

int CThumbImgList::Count() const {
    std::lock_guard lock(m_lock);
    return m_live;
}

int CThumbImgList::Epoch() const {
    std::lock_guard lock(m_lock);
    return m_epoch;
}

int CThumbImgList::Find(const QString& path) const {
    std::lock_guard lock(m_lock);
    return m_byPath.value(path, -1);
}

// Returns -1 when there is no live slot at the index, 1 when the time differs and 0 when it is the
// same. An older time counts as stale too, since files can be replaced by older ones.
int CThumbImgList::IsStale(int index, std::uint64_t lastWriteTime) const {
    std::lock_guard lock(m_lock);
    if (index < 0 || index >= int(m_slots.size()) || !m_slots[size_t(index)].live)
        return -1;
    return m_slots[size_t(index)].entry.lastWriteTime != lastWriteTime ? 1 : 0;
}

// Returns the new slot's index, or -1 when nothing was added. The picture must already have the
// common size, as it is not scaled here. Width and height are stored as given, but Load refuses
// the whole cache if one of them is negative or exceeds the common size, so callers must keep
// within it.
int CThumbImgList::Add(const QImage& picture, const QString& path, int width, int height, int bitsPerPixel,
                       std::uint64_t lastWriteTime) {
    std::lock_guard lock(m_lock);
    if (picture.size() != m_size || path.isEmpty())
        return -1;
    QImage rgb =
        picture.format() == QImage::Format_RGB888 ? picture : picture.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        return -1;
    // A path has at most one live slot. The old slot stays in place as a dead one and the picture
    // gets a new index: replacing slot 0 of three gives index 3. This must wait until the
    // conversion has succeeded, or a failure would lose the old picture.
    if (const auto old = m_byPath.constFind(path); old != m_byPath.constEnd()) {
        Slot& s = m_slots[size_t(*old)];
        s.live = false;
        s.own = QImage();
        --m_live;
    }
    Slot slot;
    slot.entry = ThumbEntry{path, int(m_slots.size()), width, height, bitsPerPixel, lastWriteTime};
    slot.own = rgb;
    slot.live = true;
    m_slots.push_back(std::move(slot));
    const int index = int(m_slots.size()) - 1;
    m_byPath.insert(path, index);
    ++m_live;
    ++m_changes;
    return index;
}

bool CThumbImgList::Remove(int index) {
    std::lock_guard lock(m_lock);
    if (index < 0 || index >= int(m_slots.size()) || !m_slots[size_t(index)].live)
        return false;
    Slot& s = m_slots[size_t(index)];
    m_byPath.remove(s.entry.path);
    s.live = false;
    s.own = QImage();
    --m_live;
    ++m_changes;
    return true;
}

// The caller holds m_lock. An added picture is returned as a QImage sharing its pixels; a loaded
// one is read from the mapping, provided its whole stretch lies inside it.
QImage CThumbImgList::ImageLocked(const Slot& slot) const {
    if (!slot.live)
        return {};
    if (!slot.own.isNull())
        return slot.own;
    if (slot.mappedOffset < 0 || !m_map || slot.mappedOffset + PictureBytes(m_size) > m_mapSize)
        return {};
    // A deep copy: the mapping ends with the next Load or Clear, the copy does not.
    return QImage(m_map + slot.mappedOffset, m_size.width(), m_size.height(), m_size.width() * 3,
                  QImage::Format_RGB888)
        .copy();
}

QImage CThumbImgList::Image(int index) const {
    std::lock_guard lock(m_lock);
    if (index < 0 || index >= int(m_slots.size()))
        return {};
    return ImageLocked(m_slots[size_t(index)]);
}

// A null image means that the path is unknown, the file time differs or the pixels cannot be had;
// the caller cannot tell these apart.
QImage CThumbImgList::ImageOf(const QString& path, std::uint64_t lastWriteTime) const {
    std::lock_guard lock(m_lock);
    const auto it = m_byPath.constFind(path);
    if (it == m_byPath.constEnd())
        return {};
    const Slot& s = m_slots[size_t(*it)];
    return s.entry.lastWriteTime == lastWriteTime ? ImageLocked(s) : QImage();
}

ThumbEntry CThumbImgList::Entry(int index) const {
    std::lock_guard lock(m_lock);
    if (index < 0 || index >= int(m_slots.size()) || !m_slots[size_t(index)].live)
        return {};
    return m_slots[size_t(index)].entry;
}

std::vector<ThumbEntry> CThumbImgList::Entries() const {
    std::lock_guard lock(m_lock);
    std::vector<ThumbEntry> out;
    out.reserve(size_t(m_live));
    for (const Slot& s : m_slots)
        if (s.live)
            out.push_back(s.entry);
    return out;
}

bool CThumbImgList::PurgeMissing(const std::function<bool(const QString&)>& exists) {
    // The paths are checked without the lock (a stat may be slow on a network folder).
    std::vector<std::pair<int, QString>> live;
    {
        std::lock_guard lock(m_lock);
        for (size_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].live)
                live.emplace_back(int(i), m_slots[i].entry.path);
    }
    std::vector<int> gone;
    for (const auto& [index, path] : live)
        if (!exists(path))
            gone.push_back(index);
    std::lock_guard lock(m_lock);
    bool any = false;
    for (int index : gone) {
        Slot& s = m_slots[size_t(index)];
        if (!s.live || m_byPath.value(s.entry.path, -1) != index)
            continue;
        m_byPath.remove(s.entry.path);
        s.live = false;
        s.own = QImage();
        --m_live;
        any = true;
    }
    // Counted as one change however many slots went, and as none when nothing was missing, so such
    // a purge does not cause a new Save.
    if (any)
        ++m_changes;
    return any;
}

// The caller holds m_lock. Slots go together with the mapping because their offsets point into it.
// An invalid size, such as the QSize() that Load passes, keeps the current one. The epoch rises so
// that holders of an index can notice that it no longer refers to the same picture.
void CThumbImgList::ResetLocked(QSize size) {
    m_slots.clear();
    m_byPath.clear();
    m_live = 0;
    if (m_dat && m_map)
        m_dat->unmap(const_cast<uchar*>(m_map));
    m_map = nullptr;
    m_mapSize = 0;
    m_dat.reset();
    if (size.isValid() && Sane(size))
        m_size = size;
    ++m_epoch;
    ++m_changes;
}

void CThumbImgList::Clear(QSize size) {
    std::lock_guard lock(m_lock);
    ResetLocked(size);
}

// A record is the path's length in bytes, the UTF-16 path with its NUL, and 24 bytes of numbers.
// The length counts the NUL: "/a" has length 6 and its record takes 4 + 6 + 24 = 34 bytes.
QByteArray CThumbImgList::SerializeIndex(const std::vector<ThumbEntry>& entries) {
    QByteArray out;
    for (const ThumbEntry& e : entries) {
        const std::uint32_t length = std::uint32_t(e.path.size() + 1) * 2;
        PutU32(out, length);
        for (QChar c : e.path) {
            char b[2];
            qToLittleEndian(c.unicode(), b);
            out.append(b, 2);
        }
        out.append("\0\0", 2);
        PutU32(out, std::uint32_t(e.imageIndex));
        PutU32(out, std::uint32_t(e.width));
        PutU32(out, std::uint32_t(e.height));
        PutU32(out, std::uint32_t(e.bitsPerPixel));
        PutU64(out, e.lastWriteTime);
    }
    return out;
}

// Stops at the first malformed record and returns false; out may then hold the records before it,
// so it is of use only after true. Empty input is a valid index without entries.
bool CThumbImgList::ParseIndex(const QByteArray& bytes, std::vector<ThumbEntry>& out) {
    out.clear();
    const char* p = bytes.constData();
    const qint64 size = bytes.size();
    qint64 at = 0;
    while (at < size) {
        if (size - at < 4)
            return false;
        const std::uint32_t length = GetU32(p + at);
        // Even, at least the NUL, not beyond what a path can be, and the whole record present.
        if (length < 4 || length % 2 != 0 || length > kMaxPathBytes || size - at - 4 < qint64(length) + 24)
            return false;
        const char* text = p + at + 4;
        // The length includes the closing NUL, so length 6 means two characters, with the NUL
        // expected at byte 4 of the text.
        const qsizetype units = qsizetype(length / 2) - 1;
        if (qFromLittleEndian<char16_t>(text + units * 2) != 0)
            return false;
        QString path(units, Qt::Uninitialized);
        for (qsizetype i = 0; i < units; ++i) {
            const char16_t c = qFromLittleEndian<char16_t>(text + i * 2);
            if (c == 0)
                return false; // a NUL inside a path: not a record we wrote
            path[i] = QChar(c);
        }
        const char* tail = text + length;
        ThumbEntry e;
        e.path = path;
        e.imageIndex = std::int32_t(GetU32(tail));
        e.width = std::int32_t(GetU32(tail + 4));
        e.height = std::int32_t(GetU32(tail + 8));
        e.bitsPerPixel = std::int32_t(GetU32(tail + 12));
        e.lastWriteTime = std::uint64_t(GetU32(tail + 16)) | std::uint64_t(GetU32(tail + 20)) << 32;
        // Records must be numbered 0, 1, 2 in file order. Load computes picture offsets from this
        // number, and together with its count check this keeps them inside the data file.
        if (e.imageIndex != std::int32_t(out.size()))
            return false;
        out.push_back(std::move(e));
        at += 4 + qint64(length) + 24;
    }
    return true;
}

bool CThumbImgList::IsDirty() const {
    std::lock_guard lock(m_lock);
    return m_changes != m_savedChanges;
}

// Copies entries and pixels under the lock and writes the files without it, so other threads can
// use the list during slow disk work. The price is a second copy of the pictures in memory.
bool CThumbImgList::Save(const QString& folder) const {
    std::vector<ThumbEntry> entries;
    QByteArray pictures;
    QSize size;
    std::uint64_t copied = 0;
    {
        std::lock_guard lock(m_lock);
        // Nothing is written only if the list is unchanged, was last synced with this same folder,
        // and both files are still there; a deleted file is therefore written again.
        if (m_changes == m_savedChanges && folder == m_syncedFolder && QFile::exists(folder + kIdxName) &&
            QFile::exists(folder + kDatName))
            return true;
        size = m_size;
        copied = m_changes;
        entries.reserve(size_t(m_live));
        pictures.reserve(PictureBytes(size) * m_live);
        for (const Slot& s : m_slots) {
            if (!s.live)
                continue;
            const QImage img = ImageLocked(s);
            // A picture whose pixels cannot be had is left out of both files, which keeps entries
            // and pictures in step.
            if (img.isNull() || img.size() != size)
                continue;
            ThumbEntry e = s.entry;
            // Dead slots leave gaps that the files must not have: live slots 0, 2 and 5 are
            // written as 0, 1 and 2. The slots in memory keep their own indexes.
            e.imageIndex = int(entries.size());
            entries.push_back(e);
            // QImage pads its rows to four bytes, the file does not. At width 101 a row has 303
            // bytes of pixels in a scan line of 304, so rows are copied one by one.
            for (int y = 0; y < size.height(); ++y)
                pictures.append(reinterpret_cast<const char*>(img.constScanLine(y)), size.width() * 3);
        }
    }
    QByteArray header(kDatMagic, 8);
    PutU32(header, std::uint32_t(size.width()));
    PutU32(header, std::uint32_t(size.height()));
    PutU32(header, std::uint32_t(entries.size()));
    // The data first: an index is only ever beside the data it describes (a crash between the two
    // renames leaves a pair whose counts disagree, which Load discards).
    // A full disk leaves the old pair whole; a device or FIFO in place of either is never replaced.
    const auto data = [&](QIODevice& out) {
        return atomicfile::WriteTo(out, header) && atomicfile::WriteTo(out, pictures);
    };
    if (!atomicfile::WriteFile(folder + kDatName, data) ||
        !atomicfile::WriteFile(folder + kIdxName, SerializeIndex(entries)))
        return false;
    std::lock_guard lock(m_lock);
    m_syncedFolder = folder;
    // What changed while the files were written is still to be saved.
    m_savedChanges = copied;
    return true;
}

// Empties the list first, so a false return leaves it empty with its size unchanged. The lock is
// held throughout, and other callers wait until loading ends.
bool CThumbImgList::Load(const QString& folder) {
    std::lock_guard lock(m_lock);
    ResetLocked(QSize());
    QByteArray idx;
    if (atomicfile::ReadFile(folder + kIdxName, idx, kMaxIndexBytes) != atomicfile::ReadResult::Ok)
        return false;
    std::vector<ThumbEntry> entries;
    if (!ParseIndex(idx, entries))
        return false;
    // Only a regular file is mapped: a FIFO in its place must not hold the open, nor a device
    // (whose size says nothing) be read.
    const int fd = fs::Open(folder + kDatName, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    auto dat = std::make_unique<QFile>();
    // Once open() succeeds the QFile closes the descriptor itself, so only this branch closes it
    // by hand.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !dat->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const qint64 datSize = dat->size();
    if (datSize < kDatHeader)
        return false;
    char header[kDatHeader];
    if (dat->read(header, kDatHeader) != kDatHeader || std::memcmp(header, kDatMagic, 8) != 0)
        return false;
    const QSize size(int(GetU32(header + 8)), int(GetU32(header + 12)));
    const std::uint32_t count = GetU32(header + 16);
    // Data of another picture size is refused, not scaled. The file length must match exactly:
    // three pictures of 100 x 100 need 20 + 90000 = 90020 bytes.
    if (size != m_size || count != entries.size() ||
        datSize != kDatHeader + PictureBytes(size) * qint64(count))
        return false;
    for (const ThumbEntry& e : entries)
        if (e.width < 0 || e.height < 0 || e.width > size.width() || e.height > size.height() ||
            e.path.isEmpty())
            return false;
    // A cache without pictures is valid and needs no mapping.
    const uchar* map = count > 0 ? dat->map(0, datSize) : nullptr;
    if (count > 0 && !map)
        return false;
    // Members are set only after the checks have passed. The QFile is kept along with the mapping
    // because it is needed to unmap it.
    m_dat = std::move(dat);
    m_map = map;
    m_mapSize = datSize;
    m_slots.reserve(entries.size());
    for (ThumbEntry& e : entries) {
        Slot s;
        // Only the position is noted; pixels are copied out when a picture is asked for.
        s.mappedOffset = kDatHeader + PictureBytes(size) * e.imageIndex;
        s.live = true;
        const int index = int(m_slots.size());
        // Two records of one path: the later one counts.
        if (const auto old = m_byPath.constFind(e.path); old != m_byPath.constEnd()) {
            m_slots[size_t(*old)].live = false;
            --m_live;
        }
        m_byPath.insert(e.path, index);
        s.entry = std::move(e);
        m_slots.push_back(std::move(s));
        ++m_live;
    }
    // The reset above counted as a change. Levelling the counters marks the list as saved, so a
    // Save to this folder has nothing to do until something changes.
    m_savedChanges = m_changes;
    m_syncedFolder = folder;
    return true;
}
