#include "CSyncDirs.h"

#include "platform/Fs.h"
#include "platform/PathCodec.h"
#include "search/CDirWalker.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace {

// Large blocks: the comparison reads whole files of equal size, and big reads keep the system-call
// count (and the time) close to what a plain sequential read costs.
constexpr qsizetype kBlock = 256 * 1024;

inline char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

QString FoldAscii(const QString& s) {
    // Most names have no capital letter: then the name itself is shared, nothing is copied.
    const auto capital = std::find_if(s.cbegin(), s.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
    if (capital == s.cend())
        return s;
    QString out = s;
    for (QChar& c : out)
        c = QChar(FoldAscii(c.unicode()));
    return out;
}

// Reads exactly want bytes unless the file ends first; returns the count or -1.
qsizetype ReadBlock(int fd, char* buf, qsizetype want) {
    qsizetype done = 0;
    while (done < want) {
        const ssize_t n = ::read(fd, buf + done, size_t(want - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// O_NONBLOCK: a FIFO or device put in a file's place after the listing never blocks the read.
int OpenAt(int folderFd, const QByteArray& native) {
    int fd;
    do {
        fd = ::openat(folderFd, native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The text a symbolic link holds, as bytes; nullopt when it cannot be read (or is no link now).
std::optional<QByteArray> ReadLinkAt(int folderFd, const QByteArray& native) {
    QByteArray buffer(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlinkat(folderFd, native.constData(), buffer.data(), size_t(buffer.size()));
        if (n < 0)
            return std::nullopt;
        if (n < buffer.size()) {
            buffer.truncate(n);
            return buffer;
        }
        if (buffer.size() >= (1 << 20))
            return std::nullopt;
        buffer.resize(buffer.size() * 4); // the text may have been longer than the buffer
    }
}

} // namespace

CSyncDirs::CSyncDirs(const QString& first, const QString& second) : m_folder{first, second} {}

CSyncDirs::~CSyncDirs() = default;

bool CSyncDirs::List(int side, const std::stop_token& stop, std::vector<Item>& out) {
    const QString& folder = m_folder[side];
    if (folder.isEmpty())
        return false;
    QString root = folder;
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    CDirWalker::Options opt;
    opt.recursive = m_recursive;
    CDirWalker walker(opt);
    const int rc = walker.Walk(root, stop, [&](const WalkEntry& e) {
        if (e.kind == fs::Kind::Dir)
            return true;
        struct stat st {};
        if (::fstatat(e.dirFd, e.nativeName, &st, 0) != 0 &&
            ::fstatat(e.dirFd, e.nativeName, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return true; // vanished meanwhile
        if (S_ISDIR(st.st_mode))
            return true; // a link to a folder is a folder
        Item item;
        if (e.depth == 0) {
            item.relative = e.name;
            item.nativeRelative = QByteArray(e.nativeName);
        } else {
            const qsizetype skip = root == QLatin1String("/") ? 1 : root.size() + 1;
            item.relative = e.folder.mid(skip) + u'/' + e.name;
            item.nativeRelative = PathCodec::Encode(item.relative);
        }
        item.folded = FoldAscii(item.relative);
        item.entry.path = prefix + item.relative;
        item.entry.size = std::uint64_t(st.st_size);
        item.entry.modified = FileTime::FromTimespec(st.st_mtim);
        item.entry.attributes = st.st_mode;
        item.entry.link = e.kind == fs::Kind::Symlink;
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            item.entry.specialDevice = std::uint64_t(st.st_rdev);
        item.entry.device = std::uint64_t(st.st_dev);
        item.entry.inode = std::uint64_t(st.st_ino);
        out.push_back(std::move(item));
        return true;
    });
    if (rc != 0 && rc != ECANCELED)
        return false;
    std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) {
        // By name ignoring ASCII case; names equal that way in exact order.
        const int c = a.folded.compare(b.folded);
        return c != 0 ? c < 0 : a.relative < b.relative;
    });
    return true;
}

int CSyncDirs::SameKind(const SyncEntry& a, const QByteArray& relA, const SyncEntry& b,
                        const QByteArray& relB) const {
    if (a.link && b.link) {
        const std::optional<QByteArray> textA = ReadLinkAt(m_folderFd[0], relA);
        const std::optional<QByteArray> textB = ReadLinkAt(m_folderFd[1], relB);
        if (!textA || !textB)
            return -1;
        return *textA == *textB ? 1 : 0;
    }
    if ((a.attributes & S_IFMT) != (b.attributes & S_IFMT))
        return 0;
    if (S_ISCHR(a.attributes) || S_ISBLK(a.attributes))
        return a.specialDevice == b.specialDevice ? 1 : 0;
    return 1;
}

int CSyncDirs::SameContents(const SyncEntry& a, const QByteArray& relA, const SyncEntry& b,
                            const QByteArray& relB, char* blocks, const std::stop_token& stop,
                            const Progress* progress) {
    // Only regular files are read (the listing followed symlinks); anything else is unreadable.
    if (!S_ISREG(a.attributes) || !S_ISREG(b.attributes))
        return -1;
    if (a.device == b.device && a.inode == b.inode) {
        m_bytesDone += a.size;
        return 1;
    }
    const int fa = OpenAt(m_folderFd[0], relA);
    if (fa < 0)
        return -1;
    const int fb = OpenAt(m_folderFd[1], relB);
    if (fb < 0) {
        ::close(fa);
        return -1;
    }
    char* ba = blocks;
    char* bb = blocks + kBlock;
    // Both sizes are equal and known: reading exactly that much spares the read that finds the end.
    int result = 1;
    std::uint64_t left = a.size;
    while (left > 0) {
        if (stop.stop_requested()) {
            result = -1;
            break;
        }
        const qsizetype want = qsizetype(std::min<std::uint64_t>(left, std::uint64_t(kBlock)));
        const qsizetype na = ReadBlock(fa, ba, want);
        const qsizetype nb = ReadBlock(fb, bb, want);
        if (na != want || nb != want) {
            result = -1; // unreadable, or shrunk since the listing
            break;
        }
        if (std::memcmp(ba, bb, size_t(want)) != 0) {
            result = 0;
            break;
        }
        left -= std::uint64_t(want);
        const std::uint64_t done = m_bytesDone += std::uint64_t(want);
        if (progress && *progress && want == kBlock)
            (*progress)(done, m_bytesTotal);
    }
    ::close(fa);
    ::close(fb);
    return result;
}

int CSyncDirs::Compare(const std::stop_token& stop, const Progress& progress) {
    m_entries[0].clear();
    m_entries[1].clear();
    m_stopped = false;
    m_unreadable = 0;
    std::vector<Item> items[2];
    if (!List(0, stop, items[0]) || !List(1, stop, items[1]))
        return 0;

    // Pairing: exact names first, then names equal ignoring ASCII case among those left; each
    // entry has at most one partner.
    std::vector<int> pairOf[2] = {std::vector<int>(items[0].size(), -1),
                                  std::vector<int>(items[1].size(), -1)};
    {
        std::unordered_map<QString, int> exact;
        exact.reserve(items[1].size());
        for (int j = int(items[1].size()) - 1; j >= 0; --j)
            exact[items[1][size_t(j)].relative] = j;
        for (size_t i = 0; i < items[0].size(); ++i) {
            const auto it = exact.find(items[0][i].relative);
            if (it != exact.end() && pairOf[1][size_t(it->second)] < 0) {
                pairOf[0][i] = it->second;
                pairOf[1][size_t(it->second)] = int(i);
            }
        }
        std::unordered_map<QString, std::vector<int>> folded; // in list order, taken from the front
        for (size_t j = 0; j < items[1].size(); ++j) {
            if (pairOf[1][j] < 0)
                folded[items[1][j].folded].push_back(int(j));
        }
        std::unordered_map<QString, size_t> nextTaken;
        for (size_t i = 0; i < items[0].size(); ++i) {
            if (pairOf[0][i] >= 0)
                continue;
            const QString& key = items[0][i].folded;
            const auto it = folded.find(key);
            if (it == folded.end())
                continue;
            size_t& next = nextTaken[key];
            if (next < it->second.size()) {
                const int j = it->second[next++];
                pairOf[0][i] = j;
                pairOf[1][size_t(j)] = int(i);
            }
        }
    }

    m_bytesDone.store(0);
    m_bytesTotal = 0;
    for (int s = 0; s < 2; ++s) {
        m_entries[s].reserve(items[s].size());
        for (Item& item : items[s])
            m_entries[s].push_back(std::move(item.entry));
        m_folderFd[s] = fs::Open(m_folder[s], O_RDONLY | O_DIRECTORY);
    }
    const auto closeFolders = [this] {
        for (int& fd : m_folderFd) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    };
    // Pairs settled by their times and sizes, then by what they are; two regular files of equal
    // size and time by their contents, below.
    std::vector<size_t> byContents;
    for (size_t i = 0; i < m_entries[0].size(); ++i) {
        SyncEntry& e = m_entries[0][i];
        const int j = pairOf[0][i];
        if (j < 0) {
            e.state = SyncOnlyHere;
            continue;
        }
        SyncEntry& f = m_entries[1][size_t(j)];
        e.partner = j;
        f.partner = int(i);
        if (e.modified > f.modified) {
            e.state = SyncNewerLeft;
            f.state = SyncOlder;
        } else if (e.modified < f.modified) {
            e.state = SyncOlder;
            f.state = SyncNewerRight;
        } else if (e.size != f.size) {
            e.state = f.state = SyncDifferent;
        } else if ((e.link && f.link) || !S_ISREG(e.attributes) || !S_ISREG(f.attributes)) {
            const int same = SameKind(e, items[0][i].nativeRelative, f, items[1][size_t(j)].nativeRelative);
            e.state = f.state = same == 1 ? SyncSame : SyncDifferent;
            if (same < 0) {
                e.unreadable = f.unreadable = true;
                ++m_unreadable;
            }
        } else {
            byContents.push_back(i);
            m_bytesTotal += e.size;
        }
    }

    // Contents on two cores: this thread and a helper take pairs from a shared counter.
    std::vector<signed char> same(byContents.size(), 0);
    std::vector<char> done(byContents.size(), 0);
    std::atomic<size_t> next{0};
    const auto work = [&](size_t k, char* blocks, const Progress* report) {
        for (; k < byContents.size(); k = next++) {
            if (stop.stop_requested())
                return;
            const size_t i = byContents[k];
            const size_t j = size_t(pairOf[0][i]);
            same[k] = static_cast<signed char>(SameContents(m_entries[0][i], items[0][i].nativeRelative,
                                                            m_entries[1][j], items[1][j].nativeRelative,
                                                            blocks, stop, report));
            done[k] = !(same[k] < 0 && stop.stop_requested());
            if (report && *report)
                (*report)(m_bytesDone.load(), m_bytesTotal);
        }
    };
    // This thread claims the first pair before the helper starts, so that progress (reported here)
    // comes from the start, whatever the scheduling.
    const size_t first = next++;
    std::thread helper;
    if (byContents.size() > 1 && std::thread::hardware_concurrency() > 1) {
        helper = std::thread([&] {
            std::vector<char> blocks(size_t(2 * kBlock));
            work(next++, blocks.data(), nullptr);
        });
    }
    {
        std::vector<char> blocks(size_t(2 * kBlock));
        work(first, blocks.data(), &progress);
    }
    if (helper.joinable())
        helper.join();
    // Unreadable counts as different, never as the same. Pairs not reached when stopped stay at 0.
    for (size_t k = 0; k < byContents.size(); ++k) {
        if (!done[k])
            continue;
        const size_t i = byContents[k];
        SyncEntry& e = m_entries[0][i];
        SyncEntry& f = m_entries[1][size_t(pairOf[0][i])];
        e.state = f.state = same[k] == 1 ? SyncSame : SyncDifferent;
        if (same[k] < 0) {
            e.unreadable = f.unreadable = true;
            ++m_unreadable;
        }
    }
    closeFolders();
    for (SyncEntry& f : m_entries[1]) {
        if (f.partner < 0)
            f.state = SyncOnlyHere;
    }
    m_stopped = stop.stop_requested();
    if (progress)
        progress(m_bytesDone.load(), m_bytesTotal);
    return 1;
}

int CSyncDirs::CountDifferences() const {
    int n = 0;
    for (const auto& list : m_entries) {
        for (const SyncEntry& e : list)
            n += e.state != SyncSame ? 1 : 0;
    }
    return n;
}

QStringList CSyncDirs::SelectedPaths(int side) const {
    QStringList out;
    const int newer = side == 0 ? SyncNewerLeft : SyncNewerRight;
    for (const SyncEntry& e : m_entries[side]) {
        if (e.state == SyncOnlyHere || e.state == newer)
            out.append(e.path);
    }
    return out;
}
