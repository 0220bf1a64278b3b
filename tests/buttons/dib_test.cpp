#include "buttons/dib.h"

#include <gtest/gtest.h>

using namespace guzikbox;

namespace {

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::vector<std::uint8_t> Header(std::uint32_t size, int width, int height, int bits)
{
    std::vector<std::uint8_t> b(40, 0);
    Put32(b, 0, size);
    Put32(b, 4, static_cast<std::uint32_t>(width));
    Put32(b, 8, static_cast<std::uint32_t>(height));
    b[12] = 1;
    b[14] = static_cast<std::uint8_t>(bits);
    return b;
}

void AddColour(std::vector<std::uint8_t>& b, std::uint8_t r, std::uint8_t g, std::uint8_t bl)
{
    b.insert(b.end(), {bl, g, r, 0});
}

} // namespace

TEST(Dib, FourBitBottomUpWithFullColourTable)
{
    // 3 x 2 pixels, 4 bits: a colour table of 16 entries whatever biClrUsed says.
    auto b = Header(40, 3, 2, 4);
    Put32(b, 32, 2); // biClrUsed, not consulted
    for (int i = 0; i < 16; ++i)
        AddColour(b, static_cast<std::uint8_t>(i * 16), 0, 0);
    // Rows are stored bottom first and padded to four bytes.
    b.insert(b.end(), {0x12, 0x30, 0, 0}); // bottom row: 1 2 3
    b.insert(b.end(), {0xF0, 0x50, 0, 0}); // top row: 15 0 5
    const auto image = DecodeDib(b);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    const std::vector<std::uint32_t> expected = {0xFFF00000, 0xFF000000, 0xFF500000,
                                                 0xFF100000, 0xFF200000, 0xFF300000};
    EXPECT_EQ(image->pixels, expected);
}

TEST(Dib, TwentyFourBitsHasNoColourTable)
{
    auto b = Header(40, 1, -1, 24); // negative height: top row first
    b.insert(b.end(), {0x11, 0x22, 0x33, 0});
    const auto image = DecodeDib(b);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, std::vector<std::uint32_t>{0xFF332211});
}

TEST(Dib, RefusesWhatIsNotAFortyByteHeaderBitmap)
{
    auto core = Header(12, 1, 1, 1); // an OS/2 core header
    core.resize(64, 0);
    EXPECT_FALSE(DecodeDib(core));
    auto wide = Header(124, 1, 1, 1); // a later header
    wide.resize(200, 0);
    EXPECT_FALSE(DecodeDib(wide));
    auto shortBlock = Header(40, 8, 8, 8); // table and pixels missing
    EXPECT_FALSE(DecodeDib(shortBlock));
    auto compressed = Header(40, 1, 1, 8);
    Put32(compressed, 16, 1); // RLE8
    compressed.resize(40 + 1024 + 4, 0);
    EXPECT_FALSE(DecodeDib(compressed));
    EXPECT_FALSE(DecodeDib({}));
}
