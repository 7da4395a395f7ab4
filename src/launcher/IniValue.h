#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace kelpwick {

// Reads one top-level string value ("[General]" or before any section) from the text of a profile
// file in the INI syntax that QSettings writes: quotes, the backslash escapes (\n, \\, \", \xHHHH,
// octal, line continuation), trailing blanks dropped, "@String(...)" and "@@". Unlike QSettings it
// works on bytes and keeps them: a folder name that is not UTF-8 comes back exactly as written,
// and "\xDCxx" (how Orvane's path codec spells such a byte) becomes that byte again. An unquoted
// comma is part of the value (a folder name may hold one). The last line of the key wins.
// std::nullopt when the key is absent or holds something other than a string.
std::optional<QByteArray> ReadIniString(QByteArrayView content, QByteArrayView key);

} // namespace kelpwick
