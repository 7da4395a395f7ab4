#pragma once

#include "platform/namespace/ItemIdList.h"

#include <optional>
#include <vector>

// The navigation history of one pane: the folder shown, the back and forward lists and the list
// of every folder left. A pure engine (no windows, no file system): the pane tells it where its
// list went and asks it where back and forward lead. The end of each list is its most recent
// entry; neither list has a size limit (an entry is one identifier). UI thread.
class CNavigationHistory {
public:
    using Id = ns::ItemIdList;
    // Drop-down menus of the back, forward and up buttons show this many entries.
    static constexpr int kMenuSize = 10;

    // The list entered a folder. recorded: an ordinary navigation (the forward list is emptied
    // and the folder left goes to the back list and to the folders left); false for the moves of
    // the history commands themselves and for refreshing.
    void Entered(const Id& folder, bool recorded);

    // Back (menu entry k; entry 0 is the plain "back"): the current folder goes to the forward
    // list together with the k entries skipped; returns the folder to enter (without recording).
    // nullopt (and nothing changes) when the back list holds fewer than k + 1 entries.
    std::optional<Id> Back(int k = 0);
    // The mirror image: the current folder and k skipped entries go to the back list.
    std::optional<Id> Forward(int k = 0);

    bool CanGoBack() const { return !m_back.empty(); }
    bool CanGoForward() const { return !m_forward.empty(); }
    const std::optional<Id>& Current() const { return m_current; }
    const std::vector<Id>& BackList() const { return m_back; }
    const std::vector<Id>& ForwardList() const { return m_forward; }
    const std::vector<Id>& FoldersLeft() const { return m_left; }

    // The entries of the back / forward drop-down menus: the ten most recent, most recent first.
    std::vector<Id> BackMenu() const;
    std::vector<Id> ForwardMenu() const;

    // The namespace depth of a folder: 0 for the desktop, one more per parent step.
    static int Depth(const Id& folder);
    // The ancestor made of the first 'count' identifiers (0 = the desktop).
    static Id AncestorAt(const Id& folder, int count);
    // The up drop-down: at most ten ancestors, the outermost first and the parent last. With more
    // than ten identifiers entry k keeps the first k + (depth - 10) of them, else the first k.
    static std::vector<Id> UpMenu(const Id& folder);

private:
    std::optional<Id> m_current;
    std::vector<Id> m_back;
    std::vector<Id> m_forward;
    std::vector<Id> m_left;
};
