#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

// Maps an opaque picture to few colours with one of the program's dither modes:
//   0 none: nearest colour;
//   1 pattern: ordered dithering with an 8x8 Bayer matrix;
//   2 halftone 45: ordered dithering with an 8x8 clustered-dot screen whose dots sit on a
//     45 degree lattice (spot function cos x * cos y);
//   3 halftone 90: clustered dots on a 90 degree lattice (spot function cos x + cos y);
//   5 Floyd-Steinberg error diffusion (serpentine).
// Results are Format_Indexed8 with the palette as colour table. Pure functions on QImage, no
// shared state: safe from any thread.
class CColourReducer {
public:
    static bool IsDitherMode(int mode);
    // Lays transparent pixels on white; the result is Format_RGB32.
    static QImage FlattenOnWhite(const QImage& image);
    // 'levels' evenly spaced grey levels from black to white (2 = black and white).
    static QImage ToGreyLevels(const QImage& opaque, int levels, int ditherMode);
    // At most 'colours' colours (1..256). A picture that has no more colours than that keeps them
    // exactly; otherwise the palette comes from a median cut of its colour histogram.
    static QImage ToColours(const QImage& opaque, int colours, int ditherMode);
    static QList<QRgb> MedianCutPalette(const QImage& opaque, int colours);
    // The nearest entries of an arbitrary palette (1..256 colours); used with the ordered and
    // error-diffusion dithers.
    static QImage ToPalette(const QImage& opaque, const QList<QRgb>& palette, int ditherMode);
    // The threshold (0..1, exclusive) of the ordered dither 'ditherMode' at pixel (x, y): a level
    // is rounded up where the fractional part exceeds it.
    static double Threshold(int ditherMode, int x, int y);
};
