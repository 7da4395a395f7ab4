#include "CFileSearch.h"

#include "CContentScanner.h"
#include "CDirWalker.h"
#include "SearchPatterns.h"
#include "WildcardMatch.h"

#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBatchHits = 256;
constexpr auto kBatchInterval = std::chrono::milliseconds(50);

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
    CContentScanner scanner(m_criteria.containedText);
    const bool scanContent = scanner.IsActive();
    const int kind = m_criteria.kind;
    qint64 count = 0;
    std::vector<SearchHit> batch;
    auto lastFlush = std::chrono::steady_clock::now();
    auto flush = [&] {
        if (batch.empty())
            return;
        if (sink)
            sink(std::move(batch));
        batch = {};
        lastFlush = std::chrono::steady_clock::now();
    };

    CDirWalker::Options opt;
    opt.recursive = m_criteria.includeSubfolders;
    CDirWalker walker(opt);
    const auto visit = [&](const WalkEntry& e) -> bool {
        bool isFolder = e.kind == fs::Kind::Dir;
        fs::Stat st;
        bool haveStat = false;
        if (e.kind == fs::Kind::Symlink && (kind != 0)) {
            // A symlink to a folder counts as a folder for the kind filter.
            haveStat = CDirWalker::StatEntry(e, st);
            isFolder = haveStat && st.targetKind == fs::Kind::Dir;
        }
        if ((kind == 1 && !isFolder) || (kind == 2 && isFolder))
            return true;
        bool matched = false;
        for (const QString& pattern : m_patterns) {
            if (WildcardMatch(pattern, e.name, m_flags) == 0) {
                matched = true;
                break;
            }
        }
        if (!matched)
            return true;
        if (scanContent) {
            if (isFolder || e.kind == fs::Kind::Dir)
                return true;
            struct stat fst {};
            const int fd = CDirWalker::OpenRegularFile(e.dirFd, e.nativeName, &fst);
            if (fd < 0)
                return true;
            const bool found = scanner.ScanDescriptor(fd, fst.st_size);
            ::close(fd);
            if (!found)
                return true;
            if (e.kind == fs::Kind::File && !haveStat) {
                // The descriptor's data is the entry's own data for a plain file.
                CDirWalker::FillStat(fst, st);
                haveStat = true;
            }
        }
        if (!haveStat && !CDirWalker::StatEntry(e, st))
            return true; // vanished meanwhile
        batch.push_back(SearchHit{e.folder, e.name, st});
        ++count;
        if (batch.size() >= kBatchHits || std::chrono::steady_clock::now() - lastFlush >= kBatchInterval)
            flush();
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
