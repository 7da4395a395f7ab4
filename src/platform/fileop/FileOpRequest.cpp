/*
 * Builds file operation requests and answers questions about them and their results. The four
 * public builders pass through one helper that fills in kind, paths and flags, and TargetFor later
 * turns a source index into the full path that item should get. On the result side, outcomes are
 * counted and renamed targets looked up by plain scans of the recorded lists.
 */
#include "FileOpRequest.h"
#include "FileOpResult.h"

#include "platform/Fs.h"

namespace fileop {

QString FileOpRequest::TargetFor(int i) const {
    if (i < 0 || i >= sources.size())
        return QString();
    // Three sources with one folder fail this test because the counts differ, so "/a/x.txt" going
    // to "/b" falls through to the join and becomes "/b/x.txt".
    if (OneTargetPerSource())
        return dests.at(i);
    if (dests.isEmpty())
        return QString();
    return fs::Join(dests.first(), fs::FileName(sources.at(i)));
}

namespace {
FileOpRequest Make(std::uint32_t kind, const QStringList& sources, const QStringList& dests,
                   std::uint16_t flags) {
    FileOpRequest r;
    r.kind = kind;
    r.sources = sources;
    r.dests = dests;
    r.flags = flags;
    // With one source and one folder the counts are equal, so setting the flag there would make
    // TargetFor return the folder itself as the item's target.
    if (sources.size() > 1)
        r.flags |= FOF_MULTIDESTFILES;
    return r;
}
} // namespace

FileOpRequest FileOpRequest::Copy(const QStringList& sources, const QString& destFolder,
                                  std::uint16_t extraFlags) {
    return Make(FO_COPY, sources, {destFolder}, extraFlags);
}

FileOpRequest FileOpRequest::Move(const QStringList& sources, const QString& destFolder,
                                  std::uint16_t extraFlags) {
    return Make(FO_MOVE, sources, {destFolder}, extraFlags);
}

FileOpRequest FileOpRequest::Delete(const QStringList& sources, bool toTrash, std::uint16_t extraFlags) {
    return Make(FO_DELETE, sources, {}, std::uint16_t(extraFlags | (toTrash ? FOF_ALLOWUNDO : 0)));
}

FileOpRequest FileOpRequest::Rename(const QString& from, const QString& to) {
    // dests holds the new full path, not a folder, so TargetFor, which would append the old file
    // name, does not apply to this kind.
    return Make(FO_RENAME, {from}, {to}, 0);
}

int FileOpResult::Count(Outcome o) const {
    int n = 0;
    for (const ItemResult& item : items)
        n += item.outcome == o ? 1 : 0;
    return n;
}

// Paths are compared exactly and the first match wins; a path without a mapping comes back
// unchanged.
QString FileOpResult::MappedPath(const QString& expected) const {
    for (const NameMapping& m : mappings)
        if (m.oldPath == expected)
            return m.newPath;
    return expected;
}

QString OutcomeName(Outcome o) {
    switch (o) {
    case Outcome::Created:
        return QStringLiteral("created");
    case Outcome::Replaced:
        return QStringLiteral("replaced");
    case Outcome::Merged:
        return QStringLiteral("merged");
    case Outcome::Skipped:
        return QStringLiteral("skipped");
    case Outcome::Failed:
        return QStringLiteral("failed");
    case Outcome::Trashed:
        return QStringLiteral("trashed");
    case Outcome::Deleted:
        return QStringLiteral("deleted");
    }
    return QString();
}

} // namespace fileop
