#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One pattern the walk tries. The contains form made of typed text ("*text*") finds every name
// that holds the text, names that start with "." included; a pattern written with "*" or "?", or
// the empty pattern, keeps the rule that only a literal "." matches a name's leading ".".
struct SearchPattern {
    QString text;
    bool contains = false;
    bool operator==(const SearchPattern&) const = default;
};

// Turns the text of the search pane's name field into the list of patterns the walk tries in
// order. Pieces are separated by ";" and trimmed; a piece in double quotes is taken as written
// (quotes removed); otherwise, unless exactNames is set, a piece without "*" or "?" becomes
// "*piece*" (names containing it). An empty piece so becomes "**". Never returns an empty list.
std::vector<SearchPattern> PrepareSearchPatterns(const QString& text, bool exactNames);

// The texts of the patterns, in order.
QStringList SearchPatternTexts(const std::vector<SearchPattern>& patterns);
