#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>

// How a picture's colours are held.
enum class ColourType : std::uint8_t {
    Binary,       // two colours, black and white
    Grey,         // grey levels only
    ColourMapped, // up to 256 colours from a palette
    TrueColour,   // 24-bit colour (32 with alpha)
};

// A decoded picture together with its colour model. The pixels are a QImage:
//  - after a load or a resize: Format_ARGB32 (or Format_RGB32 when the picture has no alpha or the
//    caller asked to skip it);
//  - after a colour-depth change to binary, grey or colour: Format_Indexed8 whose colour table is
//    the palette (2 entries for binary, the grey ramp for grey, at most N entries for N colours).
// 'type', 'bitsPerPixel' and 'colourCount' describe the colour model the picture has (a palette
// picture loaded from a GIF keeps type ColourMapped although its QImage is 32-bit); saving decides
// from them whether an output format can hold the picture.
struct ImageBitmap {
    QImage image;
    ColourType type = ColourType::TrueColour;
    int bitsPerPixel = 0; // 1 binary, 2..8 grey/palette, 24 true colour, 32 true colour with alpha
    int colourCount = 0;  // palette entries or grey levels; 0 for true colour
    int formatIndex = -1; // the format it was read from, -1 when it was not read from a file

    bool IsNull() const { return image.isNull(); }
    int Width() const { return image.width(); }
    int Height() const { return image.height(); }
    // Wraps a QImage and derives the colour model from its format and colour table.
    static ImageBitmap FromImage(const QImage& image);
};

// What a file holds, found without decoding all of it.
struct ImageFileInfo {
    int width = 0;
    int height = 0;
    int formatIndex = -1;
    ColourType type = ColourType::TrueColour;
    int bitsPerPixel = 0;
    int colourCount = 0;
    bool hasAlpha = false;
};

// Save options. Which fields a format uses:
//  jpeg: quality, progressive, lossless (best quality without chroma subsampling)
//  tiff: compression 0 none, 1 PackBits, 2 LZW, 7 CCITT G3, 8 CCITT G3 2-D, 9 CCITT G4
//        (the CCITT ones need a binary picture)
//  png: interlaced, transparentIndex, compressionLevel 1-7
//  gif: interlaced, transparentIndex
//  bmp, pcx, sgi, dcx: compression 1 = RLE, 0 = none (bmp packs only 8-bit palette pictures)
//  webp, jxl: quality
// offset, channelOrder and channelType belong to raw formats, which the table does not have; they
// are kept so the options dialog can store them.
struct SaveParams {
    enum Flag : unsigned {
        ReplaceExtension = 1, // write "name.<format extension>" instead of the given name
    };
    int formatIndex = 0;
    unsigned flags = 0;
    int quality = 75;         // 0..100
    bool progressive = false; // jpeg
    bool interlaced = false;  // png, gif
    bool lossless = false;    // jpeg
    int compression = 0;
    int compressionLevel = 6;  // png, 1 (fastest) .. 7 (smallest)
    int transparentIndex = -1; // palette index written as transparent (png, gif), -1 none
    int offset = 0;
    int channelOrder = 0;
    int channelType = 0;
};

// The program's image library (GraphicsMagick underneath). Every call is safe: nothing throws, and
// every call except Init and Exit may run on any thread at the same time as others.
//
// Files are read through the file-system layer and handed to the decoder from memory with the
// decoder chosen by us from the file's first bytes (or, with LoadByExtension, from its extension),
// out of a fixed list of raster formats. Vector, script, document and network coders are never used.
// The decoder's resource limits refuse pictures over 200 megapixels or 65535 pixels a side.
class CImageLib {
public:
    // Results of loads and saves. 0 is success; ErrColourDepth (7) means the picture's colours do
    // not fit the output format and a colour-depth change must come first.
    enum Result : int {
        Ok = 0,
        ErrRead = 1,        // the file could not be read (missing, unreadable, not a regular file)
        ErrFormat = 2,      // not a picture of a readable format
        ErrData = 3,        // recognised but the data could not be decoded or encoded
        ErrTooLarge = 4,    // over the resource limits
        ErrWrite = 5,       // the destination could not be written
        ErrParams = 6,      // bad arguments (format not writable, sizes, modes)
        ErrColourDepth = 7, // the colour depth must change first
    };
    enum LoadFlag : unsigned {
        LoadSkipAlpha = 1,   // the picture comes back opaque (Format_RGB32)
        LoadByExtension = 4, // choose the decoder by the file extension only
    };
    // Colour modes and dither modes of ChangeColourDepth.
    enum ColourMode : int {
        ModeBinary = 1,
        ModeGrey4 = 2,
        ModeGrey8,
        ModeGrey16,
        ModeGrey32,
        ModeGrey64,
        ModeGrey128,
        ModeGrey256 = 8,
        ModeColour8 = 12,
        ModeColour16,
        ModeColour32,
        ModeColour64,
        ModeColour128,
        ModeColour216,
        ModeColour256 = 18,
        ModeTrueColour = 21,
    };
    enum DitherMode : int {
        DitherNone = 0,
        DitherPattern = 1,    // ordered, 8x8 Bayer matrix
        DitherHalfTone45 = 2, // clustered dots on a 45 degree screen
        DitherHalfTone90 = 3, // clustered dots on a 90 degree screen
        DitherFloydSteinberg = 5,
    };

    // Once at start-up on the main thread, before any worker. argv0 is the program's argv[0].
    static bool Init(const char* argv0);
    // Once at exit, after every image worker has stopped.
    static void Exit();
    // The library's version text for the About box.
    static QString Version();

    // The format table. Indexes are stable; a format the installed library lacks stays in the table
    // but is neither readable nor writable.
    static int FormatCount();
    static QString FormatShortName(int index);      // e.g. "jpeg"; empty when out of range
    static QString FormatExtension(int index);      // the usual file extension, e.g. "jpg"
    static QStringList FormatExtensions(int index); // every extension, the usual one first
    static QString FormatDescription(int index);
    static bool FormatReadable(int index);
    static bool FormatWritable(int index);
    // The format whose extensions include 'extension' (without the dot, any case); -1 when none.
    static int FormatFromExtension(const QString& extension);

    // File information: Ok when the file is a picture we can read (width, height and colour model
    // filled in), otherwise a Result. A file whose first bytes are no picture format is refused
    // after one small read; a picture is read whole but only its header is decoded. Only regular
    // files are read (a named pipe or a device answers ErrRead at once).
    static int GetFileInfo(const QString& path, ImageFileInfo& info, unsigned loadFlags = 0);
    static bool IsPicture(const QString& path, unsigned loadFlags = 0) {
        ImageFileInfo info;
        return GetFileInfo(path, info, loadFlags) == Ok;
    }

    // A thumbnail of the first frame that fits a boxWidth x boxHeight box with the aspect kept: the
    // side that limits touches the box. A picture already smaller than the box keeps its size (a
    // thumbnail never shows more pixels than the picture has). JPEGs are decoded at reduced scale.
    // 'info' (optional) receives the full picture's dimensions and colour model.
    static int LoadPreview(const QString& path, int boxWidth, int boxHeight, QImage& out,
                           unsigned loadFlags = 0, ImageFileInfo* info = nullptr);
    // The whole first frame.
    static int Load(const QString& path, ImageBitmap& out, unsigned loadFlags = 0);
    // The same from bytes already in memory; 'nameForExtension' supplies the extension that
    // LoadByExtension and formats without a signature rely on (it is never opened).
    static int LoadFromData(const QByteArray& data, const QString& nameForExtension, ImageBitmap& out,
                            unsigned loadFlags = 0);

    // Scales to exactly width x height (Lanczos). Binary and grey pictures come back grey, the
    // others true colour.
    static int Resize(const ImageBitmap& in, int width, int height, ImageBitmap& out);
    // A new picture in the given colour mode with the given dither mode. Transparent areas are laid
    // on white first, except for true colour, which keeps alpha. Grey levels are evenly spaced from
    // black to white; colour palettes are adaptive (median cut), and a picture that already has no
    // more colours than asked keeps them exactly. Every dither mode works with every colour mode.
    static int ChangeColourDepth(const ImageBitmap& in, int colourMode, int ditherMode, ImageBitmap& out);

    // Library defaults for SaveParams with the given format (call again when the format changes:
    // PCX and DCX default to RLE packing, which their readers expect).
    static SaveParams DefaultSaveParams(int formatIndex = 0);
    // True when the format (with those options) can hold the bitmap's colours as they are.
    static bool FormatCanHold(const SaveParams& params, const ImageBitmap& bitmap);
    // Encodes into memory. Ok, ErrColourDepth, ErrParams or ErrData.
    static int Encode(const ImageBitmap& bitmap, const SaveParams& params, QByteArray& out);
    // Encodes and writes to 'path' (its extension replaced by the format's one when params.flags has
    // ReplaceExtension). The file is written under a temporary name in the same folder and renamed
    // over the destination only when complete, so a failure never leaves a half-written picture.
    // 'writtenPath' (optional) receives the name written.
    static int Save(const QString& path, const ImageBitmap& bitmap, const SaveParams& params,
                    QString* writtenPath = nullptr);
    // 'path' with its extension replaced by the format's usual one (added when it has none).
    static QString PathWithFormatExtension(const QString& path, int formatIndex);

private:
    static int LoadData(const QByteArray& data, int formatIndex, unsigned loadFlags, ImageBitmap& out);
};
