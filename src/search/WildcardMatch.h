#pragma once

#include <QStringView>

// Flags of WildcardMatch. The values are the ones the search pane and the select-by-name
// commands store and pass around (4 and 20), so they are fixed.
enum WildcardFlags : unsigned {
    WILDCARD_LEADING_PERIOD = 4, // a "." that starts the name matches only a literal "."
    WILDCARD_CASEFOLD = 16,      // a-z and A-Z equal their other case; nothing else is folded
};

// Matches a name against a file-name pattern: "*" is any run of characters (none included), "?"
// is exactly one character, everything else ("[", "\" included) stands for itself. Returns 0 on a
// match and 1 otherwise. Iterative with a single backtrack point, so it takes at most
// O(pattern x name) steps whatever the pattern (no exponential blow-up on "*a*a*a*a*b").
// A surrogate pair counts as one character. Pure function, safe on any thread.
int WildcardMatch(QStringView pattern, QStringView name, unsigned flags);
