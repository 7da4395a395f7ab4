#pragma once

#include <QString>
#include <QStringList>

// Turns the text of the search pane's name field into the list of patterns the walk tries in
// order. Pieces are separated by ";" and trimmed; a piece in double quotes is taken as written
// (quotes removed); otherwise, unless exactNames is set, a piece without "*" or "?" becomes
// "*piece*" (names containing it). An empty piece so becomes "**". Never returns an empty list.
QStringList PrepareSearchPatterns(const QString& text, bool exactNames);
