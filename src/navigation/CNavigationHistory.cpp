/*
 * Keeps the visited folders as two stacks, back and forward, with the nearest entry at the end of
 * each. Back and Forward shift entries between the stacks and return the target but leave
 * m_current alone, so the caller has to report the arrival through Entered with recorded false
 * before moving again. A recorded entry drops the forward list.
 */
#include "CNavigationHistory.h"

void CNavigationHistory::Entered(const Id& folder, bool recorded) {
    if (recorded) {
        m_forward.clear();
        if (m_current) {
            m_back.push_back(*m_current);
            m_left.push_back(*m_current);
        }
    }
    m_current = folder;
}

std::optional<CNavigationHistory::Id> CNavigationHistory::Back(int k) {
    if (k < 0 || size_t(k) >= m_back.size())
        return std::nullopt;
    // The current folder joins the back list for a moment so that moving k + 1 entries hands it
    // to the forward list first: entry 0 is exactly the plain back command.
    if (m_current)
        m_back.push_back(*m_current);
    // With back [A, B], current C and k = 1, the list becomes [A, B, C], two moves make forward
    // [C, B], and A is the target. The range check above leaves at least one entry for it.
    const int moves = m_current ? k + 1 : k;
    for (int i = 0; i < moves; ++i) {
        m_forward.push_back(m_back.back());
        m_back.pop_back();
    }
    Id target = m_back.back();
    m_back.pop_back();
    return target;
}

std::optional<CNavigationHistory::Id> CNavigationHistory::Forward(int k) {
    if (k < 0 || size_t(k) >= m_forward.size())
        return std::nullopt;
    if (m_current)
        m_back.push_back(*m_current);
    for (int i = 0; i < k; ++i) {
        m_back.push_back(m_forward.back());
        m_forward.pop_back();
    }
    Id target = m_forward.back();
    m_forward.pop_back();
    return target;
}

// Newest first, so row k of a menu is the entry that Back(k) or Forward(k) returns.
static std::vector<ns::ItemIdList> MostRecent(const std::vector<ns::ItemIdList>& list) {
    std::vector<ns::ItemIdList> out;
    for (auto it = list.rbegin(); it != list.rend() && int(out.size()) < CNavigationHistory::kMenuSize; ++it)
        out.push_back(*it);
    return out;
}

std::vector<CNavigationHistory::Id> CNavigationHistory::BackMenu() const {
    return MostRecent(m_back);
}

std::vector<CNavigationHistory::Id> CNavigationHistory::ForwardMenu() const {
    return MostRecent(m_forward);
}

int CNavigationHistory::Depth(const Id& folder) {
    int depth = 0;
    for (Id id = folder; id.HasParent(); id = id.Parent())
        ++depth;
    return depth;
}

CNavigationHistory::Id CNavigationHistory::AncestorAt(const Id& folder, int count) {
    Id id = folder;
    // A count at or above the folder's depth gives the folder itself.
    for (int steps = Depth(folder) - count; steps > 0; --steps)
        id = id.Parent();
    return id;
}

std::vector<CNavigationHistory::Id> CNavigationHistory::UpMenu(const Id& folder) {
    const int depth = Depth(folder);
    // A deep path loses its topmost ancestors: at depth kMenuSize + 2 the menu starts at depth 2
    // and ends with the parent. The folder itself, chain[depth], is left out.
    const int skip = depth > kMenuSize ? depth - kMenuSize : 0;
    const int entries = depth > kMenuSize ? kMenuSize : depth;
    std::vector<Id> out;
    // Walk up once, collecting the ancestors from the parent outward.
    std::vector<Id> chain; // chain[d] = ancestor at depth d
    chain.resize(size_t(depth) + 1);
    Id id = folder;
    for (int d = depth; d >= 0; --d) {
        chain[size_t(d)] = id;
        id = id.Parent();
    }
    for (int k = 0; k < entries; ++k)
        out.push_back(chain[size_t(k + skip)]);
    return out;
}
