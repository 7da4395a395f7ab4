#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// One picture of the thumbnail cache.
struct ThumbEntry {
    QString path; // the picture file (exact: "A.jpg" and "a.jpg" are two files)
    std::int32_t imageIndex = -1;
    std::int32_t width = 0; // of the preview inside the box
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 24;
    std::uint64_t lastWriteTime = 0; // the file's modification time as 100 ns ticks since 1601
};

// The process-wide store of thumbnails: every picture exactly the thumbnail size, 24-bit RGB,
// the preview centred on white. Shared by the thumbnail workers and the UI thread; every public
// call takes the one lock, so any thread may call it.
//
// Entries are addressed by path. Removing one leaves a hole instead of renumbering the others, so
// an index handed out stays valid until Clear or a size change; indices are made consecutive only
// when the cache is saved.
//
// On disk (the cache folder), both written whole to a temporary file and renamed into place:
//  "Thumbnail.idx": records without a header, little-endian: u32 L (bytes of the path with its
//    terminating NUL), the path in UTF-16 with its NUL, i32 imageIndex, i32 width, i32 height,
//    i32 bitsPerPixel, u64 lastWriteTime (low 32 bits first). imageIndex equals the position.
//  "Thumbnail.dat": "OVTHUMB1", u32 width, u32 height, u32 count, then count pictures of
//    width x height x 3 bytes (RGB, rows top to bottom, no padding).
// The data file is mapped when loaded, so a large cache costs memory only for the pictures shown.
// A damaged pair (an odd or huge length, a cut record, an index out of order, counts or sizes that
// disagree) is discarded as a whole: the cache starts empty.
class CThumbImgList {
public:
    // The largest path length field accepted: two bytes for each of PATH_MAX code units plus the NUL.
    static constexpr std::uint32_t kMaxPathBytes = 2 * 4096 + 2;
    static constexpr int kMinSide = 1;
    static constexpr int kMaxSide = 1024;

    explicit CThumbImgList(QSize size);
    ~CThumbImgList();
    CThumbImgList(const CThumbImgList&) = delete;
    CThumbImgList& operator=(const CThumbImgList&) = delete;

    QSize Size() const;
    // Number of live entries.
    int Count() const;

    // The index of the entry of path, or -1.
    int Find(const QString& path) const;
    // -1 when no entry has that index, 1 when its time differs from lastWriteTime, 0 when equal.
    int IsStale(int index, std::uint64_t lastWriteTime) const;
    // Stores a picture (converted to the thumbnail size's RGB888; a picture of another size is
    // refused with -1). An entry of the same path is replaced. Returns the new index.
    int Add(const QImage& picture, const QString& path, int width, int height, int bitsPerPixel,
            std::uint64_t lastWriteTime);
    // Forgets one entry (its index is not reused).
    bool Remove(int index);
    // The picture of an index (a copy that outlives the cache), null when none.
    QImage Image(int index) const;
    // The picture of path when its entry has exactly that time; null otherwise.
    QImage ImageOf(const QString& path, std::uint64_t lastWriteTime) const;
    ThumbEntry Entry(int index) const;
    // The live entries in index order.
    std::vector<ThumbEntry> Entries() const;

    // Removes every entry whose file no longer exists (exists is asked outside no lock but the
    // cache's own; it must not call back). True when anything was removed.
    bool PurgeMissing(const std::function<bool(const QString&)>& exists);
    // Empties the cache and, when size is valid and differs, takes the new size.
    void Clear(QSize size = QSize());
    // Counts changes that make earlier indices meaningless (Clear, size change, Load).
    int Epoch() const;

    // The two files in folder. Save writes the live entries with consecutive indices; false when a
    // file could not be written (the old pair then stays). Load replaces the cache with the
    // pair's content when both files are sound and of this size; false otherwise (the cache is
    // then empty).
    // Save writes nothing when the cache is unchanged since it was loaded or saved into the same
    // folder.
    bool Save(const QString& folder) const;
    bool IsDirty() const;
    bool Load(const QString& folder);

    // The index file's bytes for entries (exact format above) and its parser; the parser checks
    // every bound and answers false for anything damaged. Public for tests and the loader.
    static QByteArray SerializeIndex(const std::vector<ThumbEntry>& entries);
    static bool ParseIndex(const QByteArray& bytes, std::vector<ThumbEntry>& out);

    // A file time as the index keeps it: 100 ns ticks since 1601-01-01 (negative times give 0).
    static std::uint64_t ToFileTimeTicks(std::int64_t sec, std::int32_t nsec);

private:
    struct Slot {
        ThumbEntry entry;
        QImage own;               // a picture made in this run
        qint64 mappedOffset = -1; // or its place in the mapped data file
        bool live = false;
    };
    QImage ImageLocked(const Slot& slot) const;
    void ResetLocked(QSize size);

    mutable std::mutex m_lock;
    QSize m_size;
    std::vector<Slot> m_slots;
    QHash<QString, int> m_byPath;
    int m_live = 0;
    int m_epoch = 0;
    std::uint64_t m_changes = 0;              // counts every change
    mutable std::uint64_t m_savedChanges = 0; // the count the files in m_syncedFolder hold
    mutable QString m_syncedFolder;           // the folder whose files hold what the cache holds
    std::unique_ptr<QFile> m_dat;             // mapped data file of the last Load
    const uchar* m_map = nullptr;
    qint64 m_mapSize = 0;
};
