#include "CFileSearch.h"

#include "CContentScanner.h"
#include "CDirWalker.h"
#include "SearchPatterns.h"
#include "WildcardMatch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t kBatchHits = 256;
constexpr auto kBatchInterval = std::chrono::milliseconds(50);
// Files of one folder waiting for their content scan; a folder holding more is scanned in parts.
constexpr std::size_t kScanBatch = 512;

// A file of the folder being walked whose name matched and whose contents must be scanned.
struct Candidate {
    QString name;
    QByteArray nativeName;
    bool plainFile = false; // not a symlink: the scan's fstat is the entry's own data
    bool found = false;
    struct stat st {};
};

// Scans the candidates of one folder on two cores: the search's own thread and one helper, each
// with its own scanner, taking files from a shared counter. Opening and reading many small files is
// system-call bound, and two cores do twice the calls. The helper lives as long as the team and
// sleeps between folders. Results stay in the candidates, so the hits keep the walk's order.
class CScanTeam {
public:
    explicit CScanTeam(const QString& text) : m_text(text), m_own(text) {}

    ~CScanTeam() {
        if (m_helper.joinable()) {
            {
                std::lock_guard lock(m_mutex);
                m_quit = true;
            }
            m_wake.notify_all();
            m_helper.join();
        }
    }

    void Scan(int dirFd, std::vector<Candidate>& items, const std::stop_token& stop) {
        m_dirFd = dirFd;
        m_items = &items;
        m_stop = &stop;
        m_next.store(0);
        const bool shared = items.size() > 1 && std::thread::hardware_concurrency() > 1;
        if (shared) {
            if (!m_helper.joinable())
                m_helper = std::thread([this] { HelperLoop(); });
            {
                std::lock_guard lock(m_mutex);
                ++m_generation;
                m_helperBusy = true;
            }
            m_wake.notify_all();
        }
        Work(m_own);
        if (shared) {
            std::unique_lock lock(m_mutex);
            m_done.wait(lock, [this] { return !m_helperBusy; });
        }
    }

private:
    void Work(CContentScanner& scanner) {
        std::vector<Candidate>& items = *m_items;
        for (std::size_t i = m_next.fetch_add(1); i < items.size(); i = m_next.fetch_add(1)) {
            if (m_stop->stop_requested())
                break;
            Candidate& c = items[i];
            const int fd = CDirWalker::OpenRegularFile(m_dirFd, c.nativeName.constData(), &c.st);
            if (fd < 0)
                continue;
            c.found = scanner.ScanDescriptor(fd, c.st.st_size);
            ::close(fd);
        }
    }

    void HelperLoop() {
        CContentScanner scanner(m_text);
        std::uint64_t seen = 0;
        while (true) {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_quit || m_generation != seen; });
                if (m_quit)
                    return;
                seen = m_generation;
            }
            Work(scanner);
            {
                std::lock_guard lock(m_mutex);
                m_helperBusy = false;
            }
            m_done.notify_all();
        }
    }

    QString m_text;
    CContentScanner m_own;
    std::thread m_helper;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::uint64_t m_generation = 0;
    bool m_helperBusy = false;
    bool m_quit = false;
    // The job, written by the search's thread before the helper is woken.
    int m_dirFd = -1;
    std::vector<Candidate>* m_items = nullptr;
    const std::stop_token* m_stop = nullptr;
    std::atomic<std::size_t> m_next{0};
};

} // namespace

QString SearchHit::Path() const {
    return CDirWalker::JoinPath(folder, name);
}

CFileSearch::CFileSearch(const SearchCriteria& criteria)
    : m_criteria(criteria), m_patterns(PrepareSearchPatterns(criteria.namePatterns, criteria.exactNames)),
      m_flags(criteria.caseSensitive ? WILDCARD_LEADING_PERIOD
                                     : (WILDCARD_LEADING_PERIOD | WILDCARD_CASEFOLD)) {}

qint64 CFileSearch::Run(const std::stop_token& stop, const HitSink& sink) {
    m_stopped = false;
    const bool scanContent = CContentScanner(m_criteria.containedText).IsActive();
    std::unique_ptr<CScanTeam> team;
    if (scanContent)
        team = std::make_unique<CScanTeam>(m_criteria.containedText);
    const int kind = m_criteria.kind;
    qint64 count = 0;
    std::vector<SearchHit> batch;
    auto lastFlush = std::chrono::steady_clock::now();
    batch.reserve(kBatchHits);
    const auto flush = [&] {
        if (batch.empty())
            return;
        if (sink)
            sink(std::move(batch));
        batch = {};
        batch.reserve(kBatchHits);
        lastFlush = std::chrono::steady_clock::now();
    };
    const auto addHit = [&](SearchHit&& hit) {
        batch.push_back(std::move(hit));
        ++count;
        if (batch.size() >= kBatchHits || std::chrono::steady_clock::now() - lastFlush >= kBatchInterval)
            flush();
    };

    // Content candidates of the folder being listed, scanned before the walk enters a subfolder and
    // when the folder ends, so that hits come in walk order.
    std::vector<Candidate> candidates;
    const auto scanCandidates = [&](const QString& folder, int dirFd) {
        if (candidates.empty())
            return;
        team->Scan(dirFd, candidates, stop);
        for (Candidate& c : candidates) {
            if (!c.found)
                continue;
            fs::Stat st;
            if (c.plainFile) {
                CDirWalker::FillStat(c.st, st);
            } else {
                const WalkEntry e{folder, c.name, c.nativeName.constData(), dirFd, fs::Kind::Symlink, 0};
                if (!CDirWalker::StatEntry(e, st))
                    continue;
            }
            addHit(SearchHit{folder, c.name, st});
        }
        candidates.clear();
    };

    CDirWalker::Options opt;
    opt.recursive = m_criteria.includeSubfolders;
    CDirWalker walker(opt);
    if (scanContent)
        walker.SetFolderDoneHandler(scanCandidates);
    const auto visit = [&](const WalkEntry& e) -> bool {
        if (scanContent && e.kind == fs::Kind::Dir && opt.recursive)
            scanCandidates(e.folder, e.dirFd); // the walk enters this folder next
        bool isFolder = e.kind == fs::Kind::Dir;
        fs::Stat st;
        bool haveStat = false;
        if (e.kind == fs::Kind::Symlink && kind != 0) {
            // A symlink to a folder counts as a folder for the kind filter.
            haveStat = CDirWalker::StatEntry(e, st);
            isFolder = haveStat && st.targetKind == fs::Kind::Dir;
        }
        if ((kind == 1 && !isFolder) || (kind == 2 && isFolder))
            return true;
        bool matched = false;
        for (const SearchPattern& pattern : m_patterns) {
            const unsigned flags =
                pattern.contains ? (m_flags & ~unsigned(WILDCARD_LEADING_PERIOD)) : m_flags;
            if (WildcardMatch(pattern.text, e.name, flags) == 0) {
                matched = true;
                break;
            }
        }
        if (!matched)
            return true;
        if (scanContent) {
            // A folder never passes a content scan; anything else is opened only if regular.
            if (!isFolder) {
                candidates.push_back(Candidate{e.name, QByteArray(e.nativeName), e.kind == fs::Kind::File});
                if (candidates.size() >= kScanBatch)
                    scanCandidates(e.folder, e.dirFd);
            }
            return true;
        }
        if (!haveStat) {
            if (m_criteria.statHits || e.kind == fs::Kind::Symlink) {
                if (!CDirWalker::StatEntry(e, st))
                    return true; // vanished meanwhile
            } else {
                st.kind = e.kind;
                addHit(SearchHit{e.folder, e.name, st, false});
                return true;
            }
        }
        addHit(SearchHit{e.folder, e.name, st});
        return true;
    };

    for (const QString& location : m_criteria.locations) {
        if (stop.stop_requested())
            break;
        walker.Walk(location, stop, visit);
    }
    flush();
    m_stopped = stop.stop_requested();
    return count;
}

QString SearchCountText(qint64 count) {
    return QStringLiteral("총 %1개 검색되었습니다.").arg(count);
}

QString SearchTimeText(qint64 milliseconds) {
    if (milliseconds < 60000)
        return QString::asprintf("%.2f초 걸렸습니다.", double(milliseconds) / 1000.0);
    const qint64 minutes = milliseconds / 60000;
    const double seconds = double(milliseconds % 60000) / 1000.0;
    return QString::asprintf("%lld분 %.2f초 걸렸습니다.", static_cast<long long>(minutes), seconds);
}
