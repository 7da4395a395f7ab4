#include "CImageFormats.h"

#include <QStringList>

#include <array>
#include <cstring>

namespace {

// The order is part of the program's settings and option dialogs: the conversion dialog shows its
// option groups by index (0 JPEG; 1, 3, 4, 7 run-length packing; 2 TIFF; 5 PNG; 6 GIF). Append new
// formats at the end, never reorder. The read-only icon formats sit at 14 and 15, where an option
// group would otherwise show for a writable format.
constexpr std::array<ImageFormatEntry, 25> kFormats = {{
    {"jpeg", "jpg jpeg jpe jfif", "Joint Photographic Experts Group", "JPEG", "JPEG", FormatColours::Any},
    {"bmp", "bmp dib", "Windows Bitmap", "BMP", "BMP", FormatColours::Any},
    {"tiff", "tif tiff", "Tagged Image File Format", "TIFF", "TIFF", FormatColours::Any},
    {"pcx", "pcx", "ZSoft Paintbrush", "PCX", "PCX", FormatColours::Any},
    {"sgi", "sgi rgb rgba bw", "Silicon Graphics Image", "SGI", "SGI", FormatColours::Any},
    {"png", "png", "Portable Network Graphics", "PNG", "PNG", FormatColours::Any},
    {"gif", "gif", "CompuServe Graphics Interchange", "GIF", "GIF", FormatColours::Palette},
    {"dcx", "dcx", "ZSoft Multi-page Paintbrush", "DCX", "DCX", FormatColours::Any},
    {"tga", "tga icb vda vst", "Truevision Targa", "TGA", "TGA", FormatColours::Any},
    {"pnm", "pnm", "Portable Any Map", "PNM", "PNM", FormatColours::Any},
    {"pbm", "pbm", "Portable Bitmap", "PNM", "PBM", FormatColours::Binary},
    {"pgm", "pgm", "Portable Greymap", "PNM", "PGM", FormatColours::Grey},
    {"ppm", "ppm", "Portable Pixmap", "PNM", "PPM", FormatColours::Any},
    {"pam", "pam", "Portable Arbitrary Map", "PNM", "PAM", FormatColours::Any},
    {"ico", "ico", "Windows Icon", "ICO", "", FormatColours::Any},
    {"cur", "cur", "Windows Cursor", "CUR", "", FormatColours::Any},
    {"xpm", "xpm", "X Window Pixmap", "XPM", "XPM", FormatColours::Palette}, // the encoder keeps 256 colours
    {"xbm", "xbm", "X Window Bitmap", "XBM", "XBM", FormatColours::Binary},
    {"ras", "ras sun", "Sun Raster", "SUN", "SUN", FormatColours::Any},
    {"wbmp", "wbmp", "Wireless Bitmap", "WBMP", "WBMP", FormatColours::Binary},
    {"webp", "webp", "WebP", "WEBP", "WEBP", FormatColours::Any},
    {"jp2", "jp2 j2k jpc jpf jpx", "JPEG 2000", "JP2", "JP2", FormatColours::Any},
    {"jxl", "jxl", "JPEG XL", "JXL", "JXL", FormatColours::Any},
    {"heic", "heic heif", "High Efficiency Image File", "HEIF", "", FormatColours::Any},
    {"avif", "avif", "AV1 Image File", "AVIF", "", FormatColours::Any},
}};

enum Index {
    IJpeg = 0,
    IBmp = 1,
    ITiff = 2,
    IPcx = 3,
    ISgi = 4,
    IPng = 5,
    IGif = 6,
    IDcx = 7,
    ITga = 8,
    IPnm = 9,
    IPbm = 10,
    IPgm = 11,
    IPpm = 12,
    IPam = 13,
    IIco = 14,
    ICur = 15,
    IXpm = 16,
    IXbm = 17,
    IRas = 18,
    IWbmp = 19,
    IWebp = 20,
    IJp2 = 21,
    IJxl = 22,
    IHeic = 23,
    IAvif = 24,
};

unsigned char ByteAt(const QByteArray& b, qsizetype i) {
    return i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
}

bool StartsWith(const QByteArray& b, const char* sig, qsizetype len, qsizetype at = 0) {
    return b.size() >= at + len && std::memcmp(b.constData() + at, sig, size_t(len)) == 0;
}

std::uint32_t Le32(const QByteArray& b, qsizetype at) {
    return std::uint32_t(ByteAt(b, at)) | std::uint32_t(ByteAt(b, at + 1)) << 8 |
           std::uint32_t(ByteAt(b, at + 2)) << 16 | std::uint32_t(ByteAt(b, at + 3)) << 24;
}

std::uint16_t Le16(const QByteArray& b, qsizetype at) {
    return std::uint16_t(ByteAt(b, at) | ByteAt(b, at + 1) << 8);
}

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The format named by a signature; -1 when none matches.
int BySignature(const QByteArray& b) {
    if (StartsWith(b, "\xFF\xD8\xFF", 3))
        return IJpeg;
    if (StartsWith(b, "\x89PNG\r\n\x1A\n", 8))
        return IPng;
    if (StartsWith(b, "GIF87a", 6) || StartsWith(b, "GIF89a", 6))
        return IGif;
    if (StartsWith(b, "II*\0", 4) || StartsWith(b, "MM\0*", 4) || StartsWith(b, "II+\0", 4) ||
        StartsWith(b, "MM\0+", 4))
        return ITiff;
    if (StartsWith(b, "BM", 2)) {
        // The info header that follows has one of a few known sizes.
        switch (Le32(b, 14)) {
        case 12:
        case 16:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124:
            return IBmp;
        default:
            return -1;
        }
    }
    if (StartsWith(b, "\x01\xDA", 2) && ByteAt(b, 2) <= 1 && ByteAt(b, 3) >= 1 && ByteAt(b, 3) <= 2)
        return ISgi;
    if (StartsWith(b, "\xB1\x68\xDE\x3A", 4))
        return IDcx;
    if (StartsWith(b, "\x59\xA6\x6A\x95", 4))
        return IRas;
    if (ByteAt(b, 0) == 'P' && IsSpace(ByteAt(b, 2))) {
        switch (ByteAt(b, 1)) {
        case '1':
        case '4':
            return IPbm;
        case '2':
        case '5':
            return IPgm;
        case '3':
        case '6':
            return IPpm;
        case '7':
            return IPam;
        default:
            break;
        }
    }
    // Icon directory: reserved 0, type 1 (icon) or 2 (cursor), a count, entries with a zero byte.
    if (b.size() >= 22 && Le16(b, 0) == 0 && Le16(b, 4) > 0 && Le16(b, 4) <= 256 && ByteAt(b, 9) == 0) {
        if (Le16(b, 2) == 1)
            return IIco;
        if (Le16(b, 2) == 2)
            return ICur;
    }
    if (StartsWith(b, "RIFF", 4) && StartsWith(b, "WEBP", 4, 8))
        return IWebp;
    if (StartsWith(b, "\0\0\0\x0CjP  \r\n\x87\n", 12) || StartsWith(b, "\xFF\x4F\xFF\x51", 4))
        return IJp2;
    if (StartsWith(b, "\xFF\x0A", 2) || StartsWith(b, "\0\0\0\x0CJXL \r\n\x87\n", 12))
        return IJxl;
    if (StartsWith(b, "ftyp", 4, 4)) {
        const QByteArray brand = b.mid(8, 4);
        if (brand == "avif" || brand == "avis")
            return IAvif;
        if (brand == "heic" || brand == "heix" || brand == "hevc" || brand == "hevx" || brand == "heim" ||
            brand == "heis" || brand == "mif1" || brand == "msf1")
            return IHeic;
        return -1;
    }
    const QByteArray start = b.left(512);
    if (start.contains("/* XPM */"))
        return IXpm;
    if (start.startsWith("#define ") && start.contains("_width"))
        return IXbm;
    // PCX has the weakest signature: a marker byte, a known version, RLE flag and bit depth.
    if (b.size() >= 128 && ByteAt(b, 0) == 0x0A && (ByteAt(b, 1) <= 5 && ByteAt(b, 1) != 1) &&
        ByteAt(b, 2) <= 1) {
        const unsigned bits = ByteAt(b, 3);
        if (bits == 1 || bits == 2 || bits == 4 || bits == 8)
            return IPcx;
    }
    return -1;
}

// Targa has no signature; a plausible header is required on top of the extension.
bool PlausibleTarga(const QByteArray& b) {
    if (b.size() < 18)
        return false;
    const unsigned mapType = ByteAt(b, 1);
    const unsigned imageType = ByteAt(b, 2);
    const unsigned depth = ByteAt(b, 16);
    const bool typeOk = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                        imageType == 10 || imageType == 11;
    const bool depthOk = depth == 1 || depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return mapType <= 1 && typeOk && depthOk && Le16(b, 12) > 0 && Le16(b, 14) > 0;
}

// WBMP level 0: type 0, fixed header 0, then width and height as multi-byte integers.
bool PlausibleWbmp(const QByteArray& b) {
    return b.size() >= 4 && ByteAt(b, 0) == 0 && ByteAt(b, 1) == 0 && ByteAt(b, 2) != 0;
}

} // namespace

int CImageFormats::Count() {
    return int(kFormats.size());
}

const ImageFormatEntry* CImageFormats::At(int index) {
    if (index < 0 || index >= Count())
        return nullptr;
    return &kFormats[size_t(index)];
}

int CImageFormats::FromExtension(const QString& extension) {
    if (extension.isEmpty())
        return -1;
    const QString ext = extension.toLower();
    for (int i = 0; i < Count(); ++i) {
        const QStringList list = QString::fromLatin1(kFormats[size_t(i)].extensions).split(u' ');
        if (list.contains(ext))
            return i;
    }
    return -1;
}

QString CImageFormats::ExtensionOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= slash + 1) // no dot in the name, or only the leading dot of a hidden file
        return {};
    return path.mid(dot + 1);
}

int CImageFormats::Sniff(const QByteArray& head, const QString& extension) {
    const int byExtension = FromExtension(extension);
    // Checked first: a Targa header can look like an icon directory.
    if (byExtension == ITga && PlausibleTarga(head))
        return ITga;
    const int bySignature = BySignature(head);
    if (bySignature >= 0) {
        // Several entries share a reader (pnm/pbm/pgm/ppm/pam): keep the one the name says.
        if (byExtension >= 0 &&
            std::strcmp(kFormats[size_t(byExtension)].reader, kFormats[size_t(bySignature)].reader) == 0)
            return byExtension;
        return bySignature;
    }
    if (byExtension == IWbmp && PlausibleWbmp(head))
        return IWbmp;
    return -1;
}
