#pragma once

#include <QByteArray>
#include <QString>

// The custom icon strip of the file lists ("Custom Icon Path"): a 16-bit Windows bitmap whose top
// 32 rows hold the 32x32 icons side by side and whose 16 rows below hold the 16x16 icons. This
// checks a file before the options page accepts it. Pure functions, any thread.
namespace CustomIconStrip {

// The largest strip file that is read at all (a strip of 1,000 icons is about 3 MiB).
constexpr qint64 MaxFileSize = qint64(64) << 20;

// True when the bytes start with a bitmap header ("BM", an info header of at least 40 bytes)
// that says 16 bits per pixel, a positive width that is a multiple of 32 and a height of 48
// rows (-48, a top-down bitmap, is the same strip stored the other way up). Short data is
// rejected; nothing beyond data.size() is read.
bool IsValidHeader(const QByteArray& data);

// Reads the file through the file-system layer (a user path) and checks its header.
bool IsValidFile(const QString& path);

} // namespace CustomIconStrip
