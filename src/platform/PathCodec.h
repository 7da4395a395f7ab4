#pragma once

#include <QByteArray>
#include <QList>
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

    // A span of a display form that stands for something other than itself (an escape).
    struct Mark {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Mark&) const = default;
    };
    // True when a name holds something that cannot be shown as it is: a byte that is not UTF-8,
    // a control character (a newline, a tab...) or a lone surrogate.
    static bool NeedsDisplayForm(const QString& text);
    // How a name is shown on screen, so that two different names never look the same and nothing
    // in one is invisible: each byte that is not UTF-8 reads "\xE9", a newline "↵", a tab "\t", a
    // carriage return "\r" and any other control character "\x01" (or "\u0085" above ASCII).
    // marks, when given, receives the spans that are such escapes (for drawing them muted).
    // Returns the text itself when nothing needs escaping.
    static QString DisplayForm(const QString& text, QList<Mark>* marks = nullptr);
    // The name as a shell reads it back byte for byte: unchanged when it is printable UTF-8;
    // otherwise its printable runs in single quotes and the rest as $'\ooo' octal bytes
    // ("caf\xE9.txt" gives 'caf'$'\351''.txt'), as "ls --quoting-style=shell-escape" writes.
    static QString ShellQuoted(const QString& text);

    // The file:// URL of an absolute path, made from the path's own bytes: every byte but the
    // unreserved letters, digits, "-._~" and "/" is percent-encoded, so that a name that is not
    // UTF-8 ("caf\xE9.txt" gives "file:///caf%E9.txt") names the same file when read back.
    static QString FileUrl(const QString& path);
    // The same appended to out (lists of many URLs are built in one buffer).
    static void AppendFileUrl(QByteArray& out, const QString& path);
};
