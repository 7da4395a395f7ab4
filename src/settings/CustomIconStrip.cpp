/*
 * Judges a bitmap by its header fields alone: the file is read, then the fields are decoded as
 * little-endian at fixed offsets and tested one by one.
 */
#include "CustomIconStrip.h"

#include "platform/Fs.h"

#include <cstdint>

namespace CustomIconStrip {
namespace {

// Offsets in BITMAPFILEHEADER (14 bytes) followed by BITMAPINFOHEADER.
constexpr int InfoSizeOffset = 14;
constexpr int WidthOffset = 18;
constexpr int HeightOffset = 22;
constexpr int BitCountOffset = 28;
constexpr int FileHeaderSize = 14;
constexpr int MinInfoHeaderSize = 40; // BITMAPINFOHEADER; the older 12-byte core header has other offsets

// Each byte passes through uint8_t first, because a signed char such as 0xD0 would otherwise
// spread its sign over the higher bytes.
std::uint32_t ReadU32(const QByteArray& d, int at) {
    return std::uint32_t(std::uint8_t(d[at])) | std::uint32_t(std::uint8_t(d[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(d[at + 2])) << 16 | std::uint32_t(std::uint8_t(d[at + 3])) << 24;
}

std::uint16_t ReadU16(const QByteArray& d, int at) {
    return std::uint16_t(std::uint8_t(d[at]) | std::uint8_t(d[at + 1]) << 8);
}

} // namespace

bool IsValidHeader(const QByteArray& data) {
    // These 54 bytes cover every offset read below, so the readers index without bounds checks.
    if (data.size() < FileHeaderSize + MinInfoHeaderSize)
        return false;
    if (data[0] != 'B' || data[1] != 'M')
        return false;
    if (ReadU32(data, InfoSizeOffset) < std::uint32_t(MinInfoHeaderSize))
        return false;
    const auto width = std::int32_t(ReadU32(data, WidthOffset));
    // Height is signed: bytes D0 FF FF FF give 0xFFFFFFD0, which is -48.
    const auto height = std::int32_t(ReadU32(data, HeightOffset));
    if (ReadU16(data, BitCountOffset) != 16)
        return false;
    if (width <= 0 || width % 32 != 0)
        return false;
    return height == 48 || height == -48;
}

bool IsValidFile(const QString& path) {
    QByteArray data;
    if (fs::ReadFile(path, data, MaxFileSize) != 0)
        return false;
    return IsValidHeader(data);
}

} // namespace CustomIconStrip
