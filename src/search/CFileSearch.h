#pragma once

#include "SearchPatterns.h"
#include "platform/Fs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stop_token>
#include <vector>

// What the search pane asks for, as the user set it.
struct SearchCriteria {
    QString namePatterns;  // the name field as typed (";" list, quotes); see PrepareSearchPatterns
    QString containedText; // empty: no contained-text search
    QStringList locations; // folders walked in this order
    bool includeSubfolders = true;
    bool caseSensitive = false;
    bool exactNames = false;
    int kind = 0; // 0 folders and files, 1 folders only, 2 files only
    // Whether each hit's file data (size, times) is read during the walk. Off, a hit that is not a
    // symbolic link carries only its kind from the folder listing (hasStat false), which saves a
    // system call per hit; the results list reads the rest for the rows it shows.
    bool statHits = true;
};

// One entry found: the folder being walked, the entry's name and its lstat data (targetKind set
// for symlinks). Without hasStat only st.kind is known (see SearchCriteria::statHits).
struct SearchHit {
    QString folder;
    QString name;
    fs::Stat st;
    bool hasStat = true;
    QString Path() const;
};

// The search engine behind the search pane: walks each location (CDirWalker), matches names with
// WildcardMatch against the prepared patterns (first match wins) and, when a text is given, scans
// the files' contents (CContentScanner; folders never pass). Hits are handed to the sink in walk
// order, in batches of up to 256 or every 50 ms, whichever comes first, and a last partial batch at
// the end. Runs on the caller's thread (the pane's worker); the sink is called on that thread.
class CFileSearch {
public:
    using HitSink = std::function<void(std::vector<SearchHit>&& batch)>;

    explicit CFileSearch(const SearchCriteria& criteria);

    // Walks all locations; returns the number of hits. Stopping ends the walk after the entry in
    // progress; the hits so far are still delivered. Locations that cannot be listed are skipped.
    qint64 Run(const std::stop_token& stop, const HitSink& sink);

    QStringList Patterns() const { return SearchPatternTexts(m_patterns); }
    unsigned MatchFlags() const { return m_flags; }
    bool WasStopped() const { return m_stopped; }

private:
    SearchCriteria m_criteria;
    std::vector<SearchPattern> m_patterns;
    unsigned m_flags;
    bool m_stopped = false;
};

// The pane's result lines: "총 %d개 검색되었습니다." and the elapsed time, "%.2f초 걸렸습니다." under
// a minute, else "%d분 %.2f초 걸렸습니다.".
QString SearchCountText(qint64 count);
QString SearchTimeText(qint64 milliseconds);
