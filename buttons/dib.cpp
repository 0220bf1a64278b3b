#include "buttons/dib.h"

#include <algorithm>
#include <cstdlib>

namespace guzikbox {

static std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

static std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::optional<DibImage> DecodeDib(const std::vector<std::uint8_t>& block)
{
    constexpr std::size_t kHeader = 40;
    if (block.size() < kHeader || Le32(block, 0) != kHeader)
        return std::nullopt;
    const auto width = static_cast<std::int32_t>(Le32(block, 4));
    const auto height = static_cast<std::int32_t>(Le32(block, 8));
    const unsigned bits = Le16(block, 14);
    const std::uint32_t compression = Le32(block, 16);
    if (width <= 0 || height == 0 || width > 32767 || std::abs(height) > 32767 || compression != 0)
        return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return std::nullopt;

    const std::size_t entries = bits <= 8 ? (std::size_t(1) << bits) : 0;
    const std::size_t table = kHeader;
    const std::size_t start = kHeader + 4 * entries;
    const std::size_t rowBytes = ((std::size_t(width) * bits + 31) / 32) * 4;
    const std::size_t rows = static_cast<std::size_t>(std::abs(height));
    if (block.size() < start + rowBytes * rows)
        return std::nullopt;

    DibImage image;
    image.width = width;
    image.height = static_cast<int>(rows);
    image.pixels.resize(std::size_t(width) * rows);
    const bool bottomUp = height > 0;
    for (std::size_t row = 0; row < rows; ++row) {
        const std::size_t line = start + rowBytes * (bottomUp ? rows - 1 - row : row);
        for (std::size_t x = 0; x < std::size_t(width); ++x) {
            std::uint32_t rgb = 0;
            if (bits <= 8) {
                const std::size_t bit = x * bits;
                const unsigned byte = block[line + bit / 8];
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                const std::size_t at = table + 4 * index;
                rgb = (block[at + 2] << 16) | (block[at + 1] << 8) | block[at];
            } else {
                const std::size_t at = line + x * (bits / 8);
                rgb = (block[at + 2] << 16) | (block[at + 1] << 8) | block[at];
            }
            image.pixels[row * width + x] = 0xFF000000u | rgb;
        }
    }
    return image;
}

static void PutLe32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The 40-byte header of an uncompressed bottom-up bitmap, with room for a
// colour table of the given entries and the pixel rows.
static std::vector<std::uint8_t> NewDib(const DibImage& image, unsigned bits, std::size_t entries, std::size_t rowBytes)
{
    constexpr std::size_t kHeader = 40;
    std::vector<std::uint8_t> block(kHeader + 4 * entries + rowBytes * image.height, 0);
    PutLe32(block, 0, kHeader);
    PutLe32(block, 4, static_cast<std::uint32_t>(image.width));
    PutLe32(block, 8, static_cast<std::uint32_t>(image.height));
    block[12] = 1; // planes
    block[14] = static_cast<std::uint8_t>(bits);
    PutLe32(block, 20, static_cast<std::uint32_t>(rowBytes * image.height));
    return block;
}

std::vector<std::uint8_t> EncodeDib4(const DibImage& image)
{
    std::vector<std::uint32_t> colours;
    for (std::uint32_t pixel : image.pixels) {
        const std::uint32_t rgb = pixel & 0xFFFFFFu;
        if (std::find(colours.begin(), colours.end(), rgb) == colours.end())
            colours.push_back(rgb);
    }
    if (colours.size() > 16)
        return {};
    const std::size_t rowBytes = ((std::size_t(image.width) * 4 + 31) / 32) * 4;
    std::vector<std::uint8_t> block = NewDib(image, 4, 16, rowBytes);
    for (std::size_t i = 0; i < colours.size(); ++i)
        PutLe32(block, 40 + 4 * i, colours[i]);
    const std::size_t start = 40 + 4 * 16;
    for (int row = 0; row < image.height; ++row) {
        const std::size_t line = start + rowBytes * (image.height - 1 - row);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t rgb = image.pixels[std::size_t(row) * image.width + x] & 0xFFFFFFu;
            const auto index = static_cast<unsigned>(std::find(colours.begin(), colours.end(), rgb) - colours.begin());
            block[line + x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
    }
    return block;
}

std::vector<std::uint8_t> EncodeDib32(const DibImage& image)
{
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    std::vector<std::uint8_t> block = NewDib(image, 32, 0, rowBytes);
    for (int row = 0; row < image.height; ++row)
        for (int x = 0; x < image.width; ++x)
            PutLe32(block, 40 + rowBytes * (image.height - 1 - row) + 4 * std::size_t(x),
                    image.pixels[std::size_t(row) * image.width + x]);
    return block;
}

} // namespace guzikbox
