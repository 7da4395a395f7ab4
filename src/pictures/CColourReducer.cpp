/*
 * Reduces an image to a small indexed palette, either evenly spaced greys or a given or computed
 * list of colours. FlattenOnWhite removes transparency first, because the reducing methods read
 * only the colour channels. ToColours chains the two colour steps: MedianCutPalette chooses the
 * entries and ToPalette maps each pixel to one of them. The dither mode picks the path through
 * both mapping methods: 0 takes the nearest entry, 5 diffuses the error along the rows, and other
 * values compare against an 8x8 threshold matrix. The matrices are built once and shared;
 * everything else lives only for one call.
 */
#include "CColourReducer.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

constexpr int kCell = 8; // every threshold matrix is 8x8: 64 levels, small enough not to show as texture
using Matrix = std::array<double, kCell * kCell>;

// The classic recursive Bayer matrix: ranks spread as evenly as possible over the cell.
Matrix MakeBayer() {
    Matrix m{};
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            // The first bits taken end up highest in v, so neighbouring pixels get ranks far
            // apart. For x=1, y=0 the first pair is 1,0 and v becomes 32, a threshold of 32.5/64 =
            // 0.508; its neighbour at 0,0 has 0.5/64 = 0.008.
            int v = 0;
            const int xy = x ^ y;
            for (int bit = 0; bit < 3; ++bit) { // interleave the bits of x^y and y, low bits weigh most
                v = (v << 1) | ((xy >> bit) & 1);
                v = (v << 1) | ((y >> bit) & 1);
            }
            m[size_t(y * kCell + x)] = (v + 0.5) / (kCell * kCell);
        }
    }
    return m;
}

// A clustered-dot screen: cells are ranked by a spot function, the highest spot darkens first, so
// black dots grow around the spot centres. The threshold is the brightness at which a cell turns
// white, which is highest for the cells that turn black first.
template <typename Spot> Matrix MakeScreen(Spot spot) {
    // Holds cell indices, sorted below from the highest spot value to the lowest; the position in
    // this list is the rank.
    std::array<int, kCell * kCell> order{};
    std::iota(order.begin(), order.end(), 0);
    std::array<double, kCell * kCell> value{};
    for (int i = 0; i < kCell * kCell; ++i) {
        const double a = 2.0 * M_PI * ((i % kCell) + 0.5) / kCell;
        const double b = 2.0 * M_PI * ((i / kCell) + 0.5) / kCell;
        value[size_t(i)] = spot(a, b);
    }
    // Cells that are equal by symmetry can differ by rounding noise in the cosines. The 1e-9
    // margin treats them as ties, and the stable sort then leaves them in index order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int l, int r) { return value[size_t(l)] > value[size_t(r)] + 1e-9; });
    Matrix m{};
    // Rank 0 gets 1 - 0.5/64 = 0.992 and rank 63 gets 0.008, so the half step keeps every
    // threshold strictly between 0 and 1.
    for (int rank = 0; rank < kCell * kCell; ++rank)
        m[size_t(order[size_t(rank)])] = 1.0 - (rank + 0.5) / (kCell * kCell);
    return m;
}

// The first call builds all three matrices, whatever the mode; later calls return references to
// the same statics. Modes without a screen of their own, 1 among them, get the Bayer matrix.
const Matrix& MatrixFor(int mode) {
    static const Matrix bayer = MakeBayer();
    // cos a * cos b peaks at the cell corner and centre: two dots a cell on a lattice turned 45 degrees.
    static const Matrix screen45 = MakeScreen([](double a, double b) { return std::cos(a) * std::cos(b); });
    // cos a + cos b peaks at the cell corner only: one dot a cell on an upright lattice.
    static const Matrix screen90 = MakeScreen([](double a, double b) { return std::cos(a) + std::cos(b); });
    switch (mode) {
    case 2:
        return screen45;
    case 3:
        return screen90;
    default:
        return bayer;
    }
}

// The weights add up to 1000 and the 500 rounds to nearest, so white gives exactly 255 and the
// result stays within 0 to 255.
int Luma(QRgb c) { // Rec. 601 weights, as the decoder's own grey conversion
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114 + 500) / 1000;
}

// Nearest palette entry with a lazily filled 6-bit-per-channel table: dithered colours hardly ever
// repeat exactly, and 18 bits are finer than any dither's noise.
class CNearest {
public:
    // Keeps a reference to the palette, which must outlive this object. -1 marks a table slot not
    // yet worked out.
    explicit CNearest(const QList<QRgb>& palette) : m_palette(palette), m_table(1 << 18, -1) {}
    // Linear search by weighted squared distance, with green counting most and blue least. The
    // strict comparison lets the lowest index win a tie, so a duplicate entry is never chosen. The
    // palette must not be empty: the 0 returned then would be no valid index.
    int Exact(int r, int g, int b) const {
        int best = 0;
        long bestDist = -1;
        for (int i = 0; i < m_palette.size(); ++i) {
            const long dr = r - qRed(m_palette[i]), dg = g - qGreen(m_palette[i]),
                       db = b - qBlue(m_palette[i]);
            const long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (bestDist < 0 || d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
        return best;
    }
    // Channels must lie within 0 to 255, since 256 would spill out of its six bits and, for red,
    // past the table. All colours of a 4x4x4 cell share the answer for the cell's middle: red 200
    // to 203 are all looked up as 202. The answer therefore doesn't depend on which colour came
    // first, but a palette colour may land on a close neighbour in the same cell.
    int Lookup(int r, int g, int b) {
        const int key = (r >> 2) << 12 | (g >> 2) << 6 | (b >> 2);
        int& slot = m_table[size_t(key)];
        if (slot < 0)
            slot = Exact((r & ~3) | 2, (g & ~3) | 2, (b & ~3) | 2);
        return slot;
    }

private:
    const QList<QRgb>& m_palette;
    std::vector<int> m_table;
};

// The pixels are left unset, so the caller has to write each of them. The result is null for an
// empty size or when memory runs out, which callers check before asking for scan lines.
QImage MakeIndexed(int w, int h, const QList<QRgb>& palette) {
    QImage out(w, h, QImage::Format_Indexed8);
    if (!out.isNull())
        out.setColorTable(palette);
    return out;
}

} // namespace

// 4 is not a mode. The mapping methods don't check this themselves: they would treat 4 as ordered
// dithering with the Bayer matrix.
bool CColourReducer::IsDitherMode(int mode) {
    return mode == 0 || mode == 1 || mode == 2 || mode == 3 || mode == 5;
}

// The masks repeat the cell over the whole plane, which works because kCell is a power of two: x =
// 10 reads column 2.
double CColourReducer::Threshold(int ditherMode, int x, int y) {
    return MatrixFor(ditherMode)[size_t((y & (kCell - 1)) * kCell + (x & (kCell - 1)))];
}

QImage CColourReducer::FlattenOnWhite(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    // ARGB32 holds colours not multiplied by alpha, which the mix below relies on.
    QImage src = image.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            // Rounds to nearest: black at alpha 128 gives (0 + 255*127 + 127) / 255 = 127. Alpha
            // 255 returns the colour unchanged and alpha 0 gives 255.
            auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            o[x] = qRgb(mix(qRed(in[x])), mix(qGreen(in[x])), mix(qBlue(in[x])));
        }
    }
    return out;
}

QImage CColourReducer::ToGreyLevels(const QImage& opaque, int levels, int ditherMode) {
    // At least 2, as levels - 1 is a divisor below; at most 256, as a pixel is an 8-bit index.
    levels = std::clamp(levels, 2, 256);
    const QImage src = opaque.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> palette;
    for (int i = 0; i < levels; ++i) {
        // Spreads the greys evenly with rounding, and always includes black and white: 4 levels
        // give 0, 85, 170 and 255. The index of an entry is its level, so no nearest search is
        // needed.
        const int v = (i * 255 + (levels - 1) / 2) / (levels - 1);
        palette.append(qRgb(v, v, v));
    }
    const int w = src.width(), h = src.height();
    QImage out = MakeIndexed(w, h, palette);
    if (out.isNull())
        return out;
    const double scale = (levels - 1) / 255.0;
    if (ditherMode == 5) {
        // Serpentine Floyd-Steinberg on the grey value, errors carried in floating point.
        std::vector<float> cur(size_t(w) + 2, 0.f), next(size_t(w) + 2, 0.f);
        for (int y = 0; y < h; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            uchar* o = out.scanLine(y);
            // After the swap this buffer still holds the errors of the row just finished, which
            // must not be added again.
            std::fill(next.begin(), next.end(), 0.f);
            const bool leftToRight = (y % 2) == 0;
            for (int i = 0; i < w; ++i) {
                const int x = leftToRight ? i : w - 1 - i;
                const int dir = leftToRight ? 1 : -1;
                // Pixel x has its error at x + 1. The spare element at each end takes what is
                // pushed past the edge, so the inner loop needs no border test.
                const float want = float(Luma(in[x])) + cur[size_t(x + 1)];
                const int level = std::clamp(int(std::lround(want * scale)), 0, levels - 1);
                o[x] = uchar(level);
                // Measured from the unclamped value, so nothing is lost at the ends. With 2
                // levels, grey 100 becomes black with error 100; 43.75 goes to the next pixel,
                // which then wants 143.75 and turns white.
                const float err = want - float(qRed(palette[level]));
                cur[size_t(x + 1 + dir)] += err * 7.f / 16.f;
                next[size_t(x + 1 - dir)] += err * 3.f / 16.f;
                next[size_t(x + 1)] += err * 5.f / 16.f;
                next[size_t(x + 1 + dir)] += err * 1.f / 16.f;
            }
            std::swap(cur, next);
        }
        return out;
    }
    for (int y = 0; y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* o = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const double s = Luma(in[x]) * scale;
            int level;
            if (ditherMode == 0) {
                level = int(std::lround(s));
            } else {
                // The fraction above the lower level decides how many cells of the matrix step up.
                // With 4 levels, grey 100 gives s = 1.176, and 11 of 64 thresholds lie below
                // 0.176: those pixels become 170, the others 85, averaging about 99.6. A grey that
                // is exactly a level is not dithered.
                const double base = std::floor(s);
                level = int(base) + ((s - base) > Threshold(ditherMode, x, y) ? 1 : 0);
            }
            o[x] = uchar(std::clamp(level, 0, levels - 1));
        }
    }
    return out;
}

QImage CColourReducer::ToPalette(const QImage& opaque, const QList<QRgb>& palette, int ditherMode) {
    // An 8-bit index can't address more than 256 entries, and the search needs at least one. The
    // caller gets a null image.
    if (palette.isEmpty() || palette.size() > 256)
        return {};
    const QImage src = opaque.convertToFormat(QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    QImage out = MakeIndexed(w, h, palette);
    if (out.isNull())
        return out;
    CNearest nearest(palette);
    if (ditherMode == 0) {
        // The exact nearest entry per distinct colour while there are not too many of them (so a
        // colour of the palette always maps to itself), the table beyond that.
        constexpr qsizetype kExactColours = 65536;
        QHash<QRgb, int> seen;
        for (int y = 0; y < h; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            uchar* o = out.scanLine(y);
            for (int x = 0; x < w; ++x) {
                // Fixes the unused top byte, so that the hash key depends on the colour alone.
                const QRgb c = in[x] | 0xFF000000u;
                auto it = seen.constFind(c);
                // Once the hash is full, colours already in it keep their exact entry; only new
                // ones go through the table.
                if (it != seen.constEnd())
                    o[x] = uchar(*it);
                else if (seen.size() < kExactColours)
                    o[x] = uchar(*seen.insert(c, nearest.Exact(qRed(c), qGreen(c), qBlue(c))));
                else
                    o[x] = uchar(nearest.Lookup(qRed(c), qGreen(c), qBlue(c)));
            }
        }
        return out;
    }
    if (ditherMode == 5) {
        // Three floats per pixel, with the same spare pixel at each end as in ToGreyLevels.
        std::vector<float> cur(size_t(w + 2) * 3, 0.f), next(size_t(w + 2) * 3, 0.f);
        for (int y = 0; y < h; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            uchar* o = out.scanLine(y);
            std::fill(next.begin(), next.end(), 0.f);
            const bool leftToRight = (y % 2) == 0;
            const int dir = leftToRight ? 1 : -1;
            for (int i = 0; i < w; ++i) {
                const int x = leftToRight ? i : w - 1 - i;
                float want[3] = {float(qRed(in[x])), float(qGreen(in[x])), float(qBlue(in[x]))};
                int v[3];
                for (int c = 0; c < 3; ++c) {
                    want[c] += cur[size_t(x + 1) * 3 + size_t(c)];
                    // Only the lookup gets the clamped value, because the table needs 0 to 255;
                    // the error below is taken from want itself.
                    v[c] = std::clamp(int(std::lround(want[c])), 0, 255);
                }
                const int index = nearest.Lookup(v[0], v[1], v[2]);
                o[x] = uchar(index);
                const QRgb got = palette[index];
                const float err[3] = {want[0] - float(qRed(got)), want[1] - float(qGreen(got)),
                                      want[2] - float(qBlue(got))};
                for (int c = 0; c < 3; ++c) {
                    // Clamp the carried error so a palette far from a colour cannot run away.
                    const float e = std::clamp(err[c], -128.f, 128.f);
                    cur[size_t(x + 1 + dir) * 3 + size_t(c)] += e * 7.f / 16.f;
                    next[size_t(x + 1 - dir) * 3 + size_t(c)] += e * 3.f / 16.f;
                    next[size_t(x + 1) * 3 + size_t(c)] += e * 5.f / 16.f;
                    next[size_t(x + 1 + dir) * 3 + size_t(c)] += e * 1.f / 16.f;
                }
            }
            std::swap(cur, next);
        }
        return out;
    }
    // Ordered: a threshold offset spread over about one palette step per channel, then nearest.
    const double spread = 255.0 / std::max(1.0, std::cbrt(double(palette.size())));
    for (int y = 0; y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* o = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // The minus sign makes a high threshold darken the pixel, as it does in ToGreyLevels.
            // All three channels get the same offset, so the pattern varies brightness rather than
            // hue before the nearest entry is taken.
            const double offset = (Threshold(ditherMode, x, y) - 0.5) * -spread;
            auto ch = [offset](int c) { return std::clamp(int(std::lround(c + offset)), 0, 255); };
            o[x] = uchar(nearest.Lookup(ch(qRed(in[x])), ch(qGreen(in[x])), ch(qBlue(in[x]))));
        }
    }
    return out;
}

// May return fewer entries than asked for. An empty image gives an empty palette, which ToPalette
// answers with a null image.
QList<QRgb> CColourReducer::MedianCutPalette(const QImage& opaque, int colours) {
    colours = std::clamp(colours, 1, 256);
    const QImage src = opaque.convertToFormat(QImage::Format_RGB32);
    // Few enough distinct colours: they are the palette.
    QSet<QRgb> distinct;
    // Stops as soon as there is one colour too many, so the set stays small for photographs.
    for (int y = 0; y < src.height() && distinct.size() <= colours; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width() && distinct.size() <= colours; ++x)
            distinct.insert(in[x] | 0xFF000000u);
    }
    if (distinct.size() <= colours) {
        QList<QRgb> palette(distinct.begin(), distinct.end());
        // The set has no defined order; sorting makes the palette the same for the same colours.
        std::sort(palette.begin(), palette.end());
        return palette;
    }
    // Histogram on 5 bits a channel, with the exact sums so palette colours are true means.
    struct Bin {
        quint64 count = 0, r = 0, g = 0, b = 0;
    };
    std::vector<Bin> bins(1 << 15);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = in[x];
            Bin& bin = bins[size_t((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3))];
            ++bin.count;
            bin.r += quint64(qRed(c));
            bin.g += quint64(qGreen(c));
            bin.b += quint64(qBlue(c));
        }
    }
    // The occupied bins only. Every box is a range of this list, so each box holds at least one
    // pixel.
    std::vector<int> keys;
    for (int k = 0; k < int(bins.size()); ++k)
        if (bins[size_t(k)].count)
            keys.push_back(k);
    // Channel 0 is red, 1 green, 2 blue, matching the bit order of the bin index above.
    auto channel = [](int key, int ch) { return (key >> (10 - 5 * ch)) & 31; };
    // A half-open range of keys. side is the widest extent over the three channels, in 5-bit
    // steps, and longest is the channel that has it.
    struct Box {
        size_t begin, end;
        int longest = 0, side = 0;
        quint64 population = 0;
    };
    auto measure = [&](Box& box) {
        int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
        box.population = 0;
        for (size_t i = box.begin; i < box.end; ++i) {
            for (int ch = 0; ch < 3; ++ch) {
                lo[ch] = std::min(lo[ch], channel(keys[i], ch));
                hi[ch] = std::max(hi[ch], channel(keys[i], ch));
            }
            box.population += bins[size_t(keys[i])].count;
        }
        // Starts below zero so that longest is set even for a box of a single bin, whose extent is
        // 0.
        box.side = -1;
        for (int ch = 0; ch < 3; ++ch)
            if (hi[ch] - lo[ch] > box.side) {
                box.side = hi[ch] - lo[ch];
                box.longest = ch;
            }
    };
    std::vector<Box> boxes{Box{0, keys.size()}};
    measure(boxes[0]);
    while (int(boxes.size()) < colours) {
        // Split the box that is both long and full: it costs the most error as one colour.
        int pick = -1;
        double best = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            const Box& b = boxes[size_t(i)];
            const double score = double(b.side) * double(b.population);
            if (b.end - b.begin >= 2 && score > best) {
                best = score;
                pick = i;
            }
        }
        // Every box is down to one bin. This happens when many distinct colours share few bins,
        // and the palette then stays shorter than requested.
        if (pick < 0)
            break;
        Box box = boxes[size_t(pick)];
        const int ch = box.longest;
        // Reorders only this box's own range, so the other boxes stay valid. Comparing the keys on
        // a tie gives one fixed order, as std::sort is not stable.
        std::sort(keys.begin() + qsizetype(box.begin), keys.begin() + qsizetype(box.end), [&](int l, int r) {
            return channel(l, ch) != channel(r, ch) ? channel(l, ch) < channel(r, ch) : l < r;
        });
        quint64 seen = 0;
        size_t cut = box.begin;
        // Stops at the bin where the running count reaches half the pixels. Counts 10, 20, 50, 20
        // stop at the third bin with 80 of 100.
        while (cut < box.end - 1 && (seen += bins[size_t(keys[cut])].count) * 2 < box.population)
            ++cut;
        // The bin reached goes to the first half, and the clamp keeps both halves non-empty. With
        // counts 5, 5, 90 the cut would fall at the end, so it is moved back and the 90 stands
        // alone.
        cut = std::clamp(cut + 1, box.begin + 1, box.end - 1);
        Box first{box.begin, cut}, second{cut, box.end};
        measure(first);
        measure(second);
        boxes[size_t(pick)] = first;
        boxes.push_back(second);
    }
    QList<QRgb> palette;
    for (const Box& box : boxes) {
        quint64 n = 0, r = 0, g = 0, b = 0;
        for (size_t i = box.begin; i < box.end; ++i) {
            const Bin& bin = bins[size_t(keys[i])];
            n += bin.count;
            r += bin.r;
            g += bin.g;
            b += bin.b;
        }
        // n can't be 0, as each box has an occupied bin; n / 2 rounds the mean to nearest.
        palette.append(qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)));
    }
    return palette;
}

// With mode 0, an image that already has no more than the clamped number of colours keeps every
// pixel's colour, since its own colours are the palette and are matched exactly.
QImage CColourReducer::ToColours(const QImage& opaque, int colours, int ditherMode) {
    return ToPalette(opaque, MedianCutPalette(opaque, colours), ditherMode);
}
