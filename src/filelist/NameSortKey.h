#pragma once

#include <QString>

#include <string>

// The order of names in the file list, as a precomputed key compared by code units:
//   - letters compare without regard to case (Unicode simple case folding);
//   - a run of ASCII digits compares by its numeric value ("a2" before "a10"; leading zeros do
//     not count), and sits where the digit "0" sits among the other characters;
//   - every other character compares by its code point, so space, "!", "-" and "." come before
//     digits, digits before letters, and Hangul syllables follow in 가나다 order.
// Names whose keys are equal are ordered by their exact code units, so the order is total.
// Building a key costs one pass over the name; comparing two is a plain string comparison.
namespace namekey {

using Key = std::u16string;

Key Make(const QString& name);
void MakeInto(const QString& name, Key& out);

// Full comparison of two names by the rule above (keys made on the fly; for tests and few items).
int Compare(const QString& a, const QString& b);

} // namespace namekey
