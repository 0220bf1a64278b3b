#pragma once
// Device-independent bitmaps as the resource editor hands them over: a
// 40-byte BITMAPINFOHEADER, the colour table, the pixel rows.
#include <cstdint>
#include <optional>
#include <vector>

namespace guzikbox {

struct DibImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, top row first
};

// Nothing when the block does not begin with a 40-byte header, is not an
// uncompressed bitmap of 1, 4, 8, 24 or 32 bits per pixel, or is too short.
// The colour table has 2^bits entries for 1, 4 and 8 bits, none otherwise;
// the header's count of used colours is not consulted.
std::optional<DibImage> DecodeDib(const std::vector<std::uint8_t>& block);

// A bottom-up bitmap of 4 bits per pixel with a colour table of the image's
// colours, or empty when it has more than sixteen.
std::vector<std::uint8_t> EncodeDib4(const DibImage& image);
// A bottom-up bitmap of 32 bits per pixel, the top byte holding the alpha.
std::vector<std::uint8_t> EncodeDib32(const DibImage& image);

} // namespace guzikbox
