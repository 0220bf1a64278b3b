/*
 * Builds NE and MZ programs byte by byte in strings and runs the icon reader over them. IconOf and
 * MakeIconEntry supply the resources and group entries that BuildNeProgram places behind a
 * resource table; CollectFrom feeds finished bytes to the reader through a FileImage. Put16 and
 * Put32 write little-endian at a given offset and lengthen the string only when the field reaches
 * past its end, so they both append fields and patch reserved ones.
 */
#include "support/ne_fixture.h"

namespace sktest {

namespace {

void Put16(std::string& out, std::size_t at, std::uint16_t value)
{
    if (out.size() < at + 2)
        out.resize(at + 2);
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::size_t at, std::uint32_t value)
{
    Put16(out, at, value & 0xFFFF);
    Put16(out, at + 2, value >> 16);
}

// Pads with zeros up to the next multiple of unit, adding nothing when already there: 744 with
// unit 16 becomes 752.
void Align(std::string& out, std::size_t unit)
{
    out.resize((out.size() + unit - 1) / unit * unit, '\0');
}

struct Resource {
    std::uint16_t id;
    std::string data;
};

} // namespace

// The parts lie end to end: 40 bytes of header, 64 of palette, 512 of pixels from 0x68 and 128 of
// mask from 0x268, 744 in all.
builder::IconImage MakeIconImage(std::uint8_t seed)
{
    builder::IconImage image{};
    std::string header;
    Put32(header, 0, 40);   // header size
    Put32(header, 4, 32);   // width
    Put32(header, 8, 64);   // height of bitmap and mask
    Put16(header, 12, 1);   // planes
    Put16(header, 14, 4);   // bits per pixel
    Put32(header, 20, 640); // bitmap and mask bytes
    header.resize(40, '\0');
    std::copy(header.begin(), header.end(), image.begin());
    for (std::size_t c = 0; c < 16; ++c) { // the 16 VGA colours
        // Bits 0, 1 and 2 of c switch blue, green and red, and bit 3 picks the level: 12 is 8 + 4,
        // so only the red byte is set, to 0xFF.
        const std::uint8_t level = c & 8 ? 0xFF : 0x80;
        image[40 + 4 * c + 0] = c & 1 ? level : 0;
        image[40 + 4 * c + 1] = c & 2 ? level : 0;
        image[40 + 4 * c + 2] = c & 4 ? level : 0;
    }
    // A row takes 16 bytes of two pixels each, so i / 16 is the row: with seed 1, byte 17 is (1 +
    // 1) * 0x11 + 1 = 0x23.
    for (std::size_t i = 0; i < 512; ++i)
        image[0x68 + i] = static_cast<std::uint8_t>((seed + i / 16) * 0x11 + i % 16);
    for (std::size_t i = 0; i < 128; ++i)
        image[0x268 + i] = static_cast<std::uint8_t>(seed ^ (i * 7));
    return image;
}

builder::IconEntry MakeIconEntry(std::uint16_t iconId, std::uint32_t size, std::uint8_t width, std::uint8_t colours)
{
    std::string e;
    e += static_cast<char>(width);
    e += static_cast<char>(width);
    e += static_cast<char>(colours);
    e += '\0';
    Put16(e, 4, 1);
    Put16(e, 6, 4);
    Put32(e, 8, size);
    Put16(e, 12, iconId);
    builder::IconEntry entry{};
    std::copy(e.begin(), e.end(), entry.begin());
    return entry;
}

NeIcon IconOf(std::uint16_t id, std::uint8_t seed)
{
    builder::IconImage image = MakeIconImage(seed);
    return {id, std::vector<std::uint8_t>(image.begin(), image.end())};
}

std::string BuildNeProgram(const NeProgram& program)
{
    constexpr std::size_t ne = 0x40;
    constexpr std::size_t table = ne + 0x40;
    const std::size_t unit = std::size_t(1) << program.alignShift;

    std::vector<std::pair<std::uint16_t, std::vector<Resource>>> types;
    if (program.bitmapTypeFirst)
        types.push_back({0x8002, {{1, std::string(64, '\x42')}}});
    std::vector<Resource> icons, groups;
    for (const NeIcon& icon : program.icons)
        icons.push_back({icon.id, std::string(icon.data.begin(), icon.data.end())});
    for (std::size_t g = 0; g < program.groups.size(); ++g) {
        std::string data;
        Put16(data, 0, 0);
        Put16(data, 2, 1);
        Put16(data, 4, static_cast<std::uint16_t>(program.groups[g].size()));
        for (const builder::IconEntry& entry : program.groups[g])
            data.append(entry.begin(), entry.end());
        groups.push_back({static_cast<std::uint16_t>(g + 1), data});
    }
    if (program.iconTypeLast) {
        types.push_back({0x800E, groups});
        types.push_back({0x8003, icons});
    } else {
        types.push_back({0x8003, icons});
        types.push_back({0x800E, groups});
    }

    std::string out = "MZ";
    out.resize(ne, '\0');
    Put32(out, 0x3C, ne);
    out += "NE";
    // The table's offset counts from the NE header, not from the start of the file.
    Put16(out, ne + 0x24, table - ne);
    out.resize(table, '\0');
    Put16(out, table, program.alignShift);
    // The table's size has to be known before data can follow it. One bitmap, icon and group take
    // 3 * (8 + 12) bytes, from 130 to 190, and the end mark makes 192, already a multiple of 16.
    std::size_t recordsEnd = table + 2;
    for (const auto& [type, resources] : types)
        recordsEnd += 8 + 12 * resources.size();
    out.resize(recordsEnd + 2, '\0'); // the type 0 that ends the table
    Align(out, unit);

    std::size_t record = table + 2;
    for (const auto& [type, resources] : types) {
        Put16(out, record, type);
        Put16(out, record + 2, static_cast<std::uint16_t>(resources.size()));
        record += 8;
        for (const Resource& resource : resources) {
            // Offset and length are stored in units of 1 << alignShift, so data has to start
            // aligned: a bitmap at 192 gets 12, and its 64 bytes get 4.
            const std::size_t at = out.size();
            out += resource.data;
            Align(out, unit);
            Put16(out, record, static_cast<std::uint16_t>(at / unit));
            Put16(out, record + 2, static_cast<std::uint16_t>((resource.data.size() + unit - 1) / unit));
            Put16(out, record + 4, 0x1C30);
            // The high bit marks a number rather than the offset of a name.
            Put16(out, record + 6, static_cast<std::uint16_t>(0x8000 | resource.id));
            record += 12;
        }
    }
    return out;
}

std::string DosProgram()
{
    std::string out = "MZ";
    out.resize(0x200, '\0');
    // Header size in paragraphs of 16 bytes: 4 gives 0x40, where the code below begins.
    Put16(out, 0x08, 4);
    Put32(out, 0x3C, 0x1C0); // points into the code, where no "NE" stands
    for (std::size_t i = 0x40; i < out.size(); ++i)
        out[i] = static_cast<char>(0x90);
    return out;
}

builder::IconTable CollectFrom(const std::string& bytes, bool takeAll)
{
    builder::FileImage image;
    image.Append(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    builder::IconTable icons;
    builder::CollectIconsFromImage(image, takeAll, icons);
    return icons;
}

} // namespace sktest
