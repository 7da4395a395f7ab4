#pragma once

#include <QByteArray>
#include <QString>

// Converts native file names (bytes) to QString and back without loss.
//
// Valid UTF-8 decodes normally. Each byte of an invalid sequence becomes the lone surrogate
// U+DC80+byte (bytes 0x80-0xFF only, since ASCII is always valid), and Encode maps such a
// surrogate back to its byte. Decode(Encode(s)) == s for every decoded name and
// Encode(Decode(b)) == b for every byte string. Thread-safe, no state.
class PathCodec {
public:
    static QString Decode(const char* bytes, qsizetype length);
    static QString Decode(const QByteArray& bytes) { return Decode(bytes.constData(), bytes.size()); }
    static QByteArray Encode(const QString& text);
    // True when the name had to use escape surrogates (it is not valid UTF-8 on disk).
    static bool HasEscapes(const QString& text);
};
