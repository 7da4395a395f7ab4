/*
 * Renames a list of items in order without replacing an item that holds a wanted name. RenameSet
 * works through the pairs, and when a later pair's source is in the way, MoveAside gives that item
 * a temporary name and the later pair starts from there. A table of pending sources, the pairs and
 * the reported sources must therefore change together. Each rename that succeeded is logged as a
 * step, and NetRenames reduces such a log to one rename per item.
 */
#include "RenameSet.h"

#include "Errors.h"

#include "platform/Fs.h"
#include "platform/PathCodec.h"

#include <QHash>

#include <cerrno>
#include <cstdio>

namespace fileop {

namespace {

// Compared with the encoded name in bytes, not with the number of characters in the QString.
constexpr int kMaxNameBytes = 255;

bool SameItem(const fs::Stat& a, const fs::Stat& b) {
    return a.dev == b.dev && a.ino == b.ino;
}

// Only device and inode are filled in, and strict stays false; a rename within a file system
// changes neither of the two.
ItemIdentity IdentityOf(const fs::Stat& st) {
    ItemIdentity id;
    id.dev = st.dev;
    id.ino = st.ino;
    id.valid = true;
    return id;
}

// Moves the item at path aside to the first free name of text + name, text twice + name, ...
// Only a taken name moves on to the next candidate; any other failure, or a candidate longer
// than a name may be, ends the attempt.
int MoveAside(const QString& path, const QString& text, QString* aside, const RenameSetOptions& options) {
    // An empty prefix would yield the item's own name again and again, and the loop below would
    // not end.
    if (text.isEmpty())
        return EEXIST;
    const QString folder = fs::Parent(path);
    const QString name = fs::FileName(path);
    QString prefix = text;
    while (true) {
        const QString candidate = prefix + name;
        // This also bounds the loop, since the prefix grows each round. With the text "x " and the
        // name "b" the candidates are "x b", "x x b" and so on, until the name passes 255 bytes.
        if (PathCodec::Encode(candidate).size() > kMaxNameBytes)
            return ENAMETOOLONG;
        const QString target = fs::Join(folder, candidate);
        if (options.beforeRename)
            options.beforeRename(path, target);
        const int rc = fs::RenameNoReplace(path, target);
        if (rc == 0) {
            *aside = target;
            return 0;
        }
        if (rc != EEXIST)
            return rc;
        prefix += text;
    }
}

} // namespace

int RenameSetResult::Count(RenamePairOutcome o) const {
    int n = 0;
    for (RenamePairOutcome x : outcomes)
        n += x == o;
    return n;
}

RenameSetResult RenameSet(std::vector<RenamePair> pairs, const RenameSetOptions& options) {
    const int n = int(pairs.size());
    RenameSetResult r;
    r.outcomes.assign(std::size_t(n), RenamePairOutcome::NotReached);
    r.errors.assign(std::size_t(n), 0);
    r.sources.reserve(n);
    for (const RenamePair& p : pairs)
        r.sources.append(p.from);

    // The sources of the pairs still to come, by exact path (the first pair wins a doubled one).
    QHash<QString, int> pending;
    pending.reserve(n);
    // Runs backwards because insert overwrites: for a doubled source the lowest index is written
    // last and stays.
    for (int i = n - 1; i >= 0; --i)
        pending.insert(pairs[std::size_t(i)].from, i);

    const auto rename = [&options](const QString& from, const QString& to) {
        if (options.beforeRename)
            options.beforeRename(from, to);
        return fs::RenameNoReplace(from, to);
    };
    auto step = [&r](const QString& from, const QString& to) {
        RenameStep s{from, to, {}};
        if (const auto st = fs::LStat(to))
            s.id = IdentityOf(*st);
        r.steps.push_back(std::move(s));
    };

    int i = 0;
    for (; i < n; ++i) {
        // Looked at between pairs only, so a stop does not come between moving an item aside and
        // taking its name. Pairs not begun keep NotReached.
        if (options.stop.stop_requested()) {
            r.stopped = true;
            break;
        }
        if (options.onPair)
            options.onPair(i);
        RenamePair& pair = pairs[std::size_t(i)];
        // This pair no longer counts as still to come. The index is compared because the entry for
        // that path may belong to another pair.
        if (auto it = pending.find(pair.from); it != pending.end() && it.value() == i)
            pending.erase(it);
        const QString& src = pair.from;
        const QString& dst = pair.to;
        if (src == dst) {
            r.outcomes[std::size_t(i)] = RenamePairOutcome::Unchanged;
            continue;
        }
        // The path checked may be an aside name given earlier in this run; device and inode still
        // identify the item there.
        if (pair.expect.valid) {
            const auto st = fs::LStat(src);
            if (!st || st->dev != pair.expect.dev || st->ino != pair.expect.ino) {
                r.outcomes[std::size_t(i)] = RenamePairOutcome::Skipped;
                r.errors[std::size_t(i)] = ErrChanged;
                continue;
            }
        }
        int rc = rename(src, dst);
        if (rc == EEXIST) {
            const auto a = fs::LStat(src);
            const auto b = fs::LStat(dst);
            // Two hard links also share device and inode but are separate names, and rename()
            // between them does nothing and reports success. A file with more than one link is
            // therefore treated as an item in the way.
            if (a && b && SameItem(*a, *b) && (a->kind == fs::Kind::Dir || a->nlink <= 1)) {
                // The name in the way is the item itself: a file system that ignores case.
                if (options.beforeRename)
                    options.beforeRename(src, dst);
                rc = ::rename(PathCodec::Encode(src).constData(), PathCodec::Encode(dst).constData()) == 0
                         ? 0
                         : errno;
            } else if (a && b) {
                const auto later = pending.find(dst);
                const bool inSet = later != pending.end();
                // An item outside the set is moved only if the options allow it. Otherwise rc
                // stays EEXIST and the pair fails.
                if (inSet || options.asideOutsiders) {
                    QString aside;
                    rc = MoveAside(dst, options.asideText, &aside, options);
                    if (rc == 0) {
                        step(dst, aside);
                        if (inSet) {
                            const int j = later.value();
                            // Swapping a and b: b is moved to "x b", pair 1 now starts there, and
                            // a takes the name b. When pair 1 runs, a is free and "x b" goes to
                            // it. The table gets the new path too, as a later target may equal it.
                            pending.erase(later);
                            pending.insert(aside, j);
                            pairs[std::size_t(j)].from = aside;
                            r.sources[j] = aside;
                            if (options.onSourceMoved)
                                options.onSourceMoved(j, aside);
                        }
                        rc = rename(src, dst);
                    }
                }
            }
        }
        if (rc == 0) {
            step(src, dst);
            r.outcomes[std::size_t(i)] = RenamePairOutcome::Done;
        } else {
            r.outcomes[std::size_t(i)] = RenamePairOutcome::Failed;
            r.errors[std::size_t(i)] = rc;
        }
    }
    // The number of pairs begun: n after a full run, or the index of the first untouched pair
    // after a stop.
    r.reached = i;
    return r;
}

// Joins the steps of each item into one rename from its first to its last path. The swap gives b
// to "x b", a to b, "x b" to a, which becomes b to a and a to b. The result describes the net
// effect; running it in order would meet the taken names again.
std::vector<RenameStep> NetRenames(const std::vector<RenameStep>& steps) {
    std::vector<RenameStep> out;
    QHash<QString, std::size_t> at; // where an item is now -> its entry in out
    for (const RenameStep& s : steps) {
        if (auto it = at.find(s.from); it != at.end()) {
            const std::size_t k = it.value();
            // Removed before the new place goes in, because another item may take the old path in
            // a later step.
            at.erase(it);
            out[k].to = s.to;
            at.insert(s.to, k);
        } else {
            out.push_back(s);
            at.insert(s.to, out.size() - 1);
        }
    }
    std::vector<RenameStep> moved;
    moved.reserve(out.size());
    // An item that came back to where it started has no net rename and is dropped.
    for (RenameStep& s : out)
        if (s.from != s.to)
            moved.push_back(std::move(s));
    return moved;
}

} // namespace fileop
