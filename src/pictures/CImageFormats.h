#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// What a format can hold; saving a picture whose colours do not fit answers "change the colour
// depth first".
enum class FormatColours : std::uint8_t {
    Any,
    Palette, // at most 256 colours (binary, grey or colour-mapped)
    Grey,    // binary or grey
    Binary,  // black and white only
};

struct ImageFormatEntry {
    const char* shortName;
    const char* extensions; // space-separated, the usual one first
    const char* description;
    const char* reader; // decoder name, empty when we never read the format
    const char* writer; // encoder name, empty when we never write it
    FormatColours colours;
};

// The fixed table of raster formats the program reads and writes, by stable index, and the
// recognition of a file's format from its first bytes. Pure data and functions: no library state,
// safe from any thread. Only coders named here are ever handed data.
class CImageFormats {
public:
    static int Count();
    static const ImageFormatEntry* At(int index); // nullptr when out of range
    static int FromExtension(const QString& extension);
    // The extension of a path's last component without the dot ("" when none; a leading dot of a
    // hidden file does not start an extension).
    static QString ExtensionOf(const QString& path);
    // The format of 'head' (at least the file's first 512 bytes when it has them) from its
    // signature. Formats without a signature (Targa, WBMP) are taken from 'extension' when the
    // header is plausible for them. When the signature belongs to a reader shared by several
    // entries (the PNM family), the entry named by the extension is preferred. -1 when the bytes
    // are no format of the table: other content (PostScript, SVG, text, ...) is refused whatever
    // the file is called.
    static int Sniff(const QByteArray& head, const QString& extension);
};
