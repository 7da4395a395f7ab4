/*
 * Turns selections into transfers and deletions by comparing cleaned paths, without starting any
 * operation. PlanTransfer and PlanMutual both go through AddDirection, which puts a source into a
 * transfer, into the refused list or into neither. PlanMutualDelete merges both selections and
 * drops what a listed parent covers.
 */
#include "CrossPanePlan.h"

#include "platform/Fs.h"

#include <QSet>

namespace crosspane {

namespace {

void AddDirection(Plan& plan, const QStringList& sources, const QString& dest) {
    if (dest.isEmpty())
        return;
    Transfer t;
    t.destFolder = dest;
    QSet<QString> seen;
    for (const QString& raw : sources) {
        const QString src = fs::Clean(raw);
        if (src.isEmpty() || seen.contains(src))
            continue;
        seen.insert(src);
        // With dest /a/b, source /a is refused because dest lies below it, /a/b/c is skipped
        // because its parent is dest already, and /x/f is transferred.
        if (fs::IsSameOrBelow(dest, src)) {
            plan.refused << src;
            continue;
        }
        if (fs::Parent(src) == dest)
            continue;
        t.sources << src;
    }
    if (!t.sources.isEmpty())
        plan.transfers.push_back(std::move(t));
}

} // namespace

Plan PlanTransfer(const QStringList& sources, const QString& destFolder) {
    Plan plan;
    AddDirection(plan, sources, fs::Clean(destFolder));
    return plan;
}

Plan PlanMutual(const QStringList& selection1, const QString& folder1, const QStringList& selection2,
                const QString& folder2) {
    Plan plan;
    const QString f1 = fs::Clean(folder1), f2 = fs::Clean(folder2);
    if (f1 == f2)
        return plan;
    AddDirection(plan, selection1, f2);
    AddDirection(plan, selection2, f1);
    return plan;
}

QStringList PlanMutualDelete(const QStringList& selection1, const QStringList& selection2) {
    QStringList out;
    QSet<QString> seen;
    for (const QStringList* list : {&selection1, &selection2}) {
        for (const QString& raw : *list) {
            const QString p = fs::Clean(raw);
            if (!p.isEmpty() && !seen.contains(p)) {
                seen.insert(p);
                out << p;
            }
        }
    }
    // An item below another one that is deleted anyway goes with it.
    QStringList pruned;
    for (const QString& p : out) {
        bool covered = false;
        // The search covers the whole of out, since the covering folder may come later: /a/b/c
        // from pane #1 is dropped for /a/b from pane #2. Repeats are gone by now, so q != p
        // excludes just the item itself.
        for (const QString& q : out)
            if (q != p && fs::IsSameOrBelow(p, q))
                covered = true;
        if (!covered)
            pruned << p;
    }
    return pruned;
}

} // namespace crosspane
