#include "builder/icons/ne_templates.h"

#include <array>
#include <string_view>

namespace builder {

// The tables keep their layout by hand, one control or field to a line.
// clang-format off

namespace {

template <std::size_t N>
struct Bytes {
    std::array<std::uint8_t, N> b{};

    constexpr Bytes& Text(std::size_t at, std::string_view text)
    {
        for (char c : text)
            b[at++] = static_cast<std::uint8_t>(c);
        return *this;
    }
    constexpr Bytes& Byte(std::size_t at, std::uint8_t value)
    {
        b[at] = value;
        return *this;
    }
    constexpr Bytes& Word(std::size_t at, std::uint16_t value)
    {
        b[at] = value & 0xFF;
        b[at + 1] = value >> 8;
        return *this;
    }
    constexpr Bytes& Dword(std::size_t at, std::uint32_t value)
    {
        return Word(at, value & 0xFFFF).Word(at + 2, value >> 16);
    }
    template <std::size_t M>
    constexpr Bytes& Raw(std::size_t at, const std::uint8_t (&values)[M])
    {
        for (std::uint8_t v : values)
            b[at++] = v;
        return *this;
    }
};

constexpr std::size_t kStubCode = 0x80;
constexpr std::size_t kStubText = 0x90;
constexpr std::string_view kStubMessage =
    "Ten program wymaga Microsoft Windows !\r\n"
    "Wpisz \"win <nazwa programu>\"\r\n"
    "Sakwator - biblioteka ikon 2.0\r\n"
    "$";
static_assert(kStubText + kStubMessage.size() == 0xF7, "the last page ends just after the '$'");

// mov dx,10h; push cs; pop ds; mov ah,9; int 21h; mov ax,4C01h; int 21h; nop; nop
constexpr std::uint8_t kStubInstructions[] = {0xBA, 0x10, 0x00, 0x0E, 0x1F, 0xB4, 0x09, 0xCD,
                                              0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21, 0x90, 0x90};

// Every field not set here is zero.
constexpr auto kHeader = [] {
    Bytes<kHeaderTemplateSize> h;
    // DOS header
    h.Text(0x00, "MZ")
        .Word(0x02, kStubText + kStubMessage.size())  // bytes in the last page
        .Word(0x04, 0x0001)                           // pages
        .Word(0x06, 0x0000)                           // relocations
        .Word(0x08, 0x0008)                           // header paragraphs
        .Word(0x0A, 0x0000)                           // minimum extra paragraphs
        .Word(0x0C, 0xFFFF)                           // maximum extra paragraphs
        .Word(0x0E, 0x0008)                           // SS
        .Word(0x10, 0x0100)                           // SP
        .Word(0x12, 0x0000)                           // checksum
        .Word(0x14, 0x0000)                           // IP
        .Word(0x16, 0x0000)                           // CS
        .Word(0x18, 0x0040)                           // relocation table
        .Word(0x1A, 0x0000)                           // overlay
        .Dword(0x3C, 0x00000100)                      // NE header
        .Raw(kStubCode, kStubInstructions)
        .Text(kStubText, kStubMessage);
    // NE header; the words marked n = 1 are patched for each library.
    constexpr std::size_t ne = 0x100;
    h.Text(ne + 0x00, "NE")
        .Byte(ne + 0x02, 5)              // linker version
        .Byte(ne + 0x03, 10)             // linker revision
        .Word(ne + 0x04, 0x0077)         // entry table (n = 1)
        .Word(ne + 0x06, 0x0002)         // entry table size
        .Dword(ne + 0x08, 0)             // checksum
        .Word(ne + 0x0C, 0x8308)         // module flags: library
        .Word(ne + 0x0E, 0x0000)         // automatic data segment
        .Word(ne + 0x10, 0x0000)         // heap
        .Word(ne + 0x12, 0x0000)         // stack
        .Dword(ne + 0x14, 0)             // CS:IP
        .Dword(ne + 0x18, 0)             // SS:SP
        .Word(ne + 0x1C, 0x0000)         // segments
        .Word(ne + 0x1E, 0x0000)         // module references
        .Word(ne + 0x20, 0x002E)         // non-resident name table size
        .Word(ne + 0x22, 0x0040)         // segment table
        .Word(ne + 0x24, 0x0040)         // resource table
        .Word(ne + 0x26, 0x006C)         // resident name table (n = 1)
        .Word(ne + 0x28, 0x0077)         // module reference table (n = 1)
        .Word(ne + 0x2A, 0x0077)         // imported name table (n = 1)
        .Dword(ne + 0x2C, 0x00000179)    // non-resident name table in the file (n = 1)
        .Word(ne + 0x30, 0x0000)         // movable entry points
        .Word(ne + 0x32, 0x0004)         // alignment shift
        .Word(ne + 0x34, 0x0000)         // resource segments
        .Byte(ne + 0x36, 2)              // target: Windows
        .Byte(ne + 0x37, 0x08)           // other flags
        .Word(ne + 0x38, 0x0000)
        .Word(ne + 0x3A, 0x0000)
        .Word(ne + 0x3C, 0x0000)
        .Word(ne + 0x3E, 0x0300);        // Windows 3.0
    return h.b;
}();

constexpr auto kNames = [] {
    Bytes<kNamesTemplateSize> n;
    n.Word(0x00, 0x0000)                                               // end of the resource table
        .Byte(0x02, 7).Text(0x03, "SKIkony").Word(0x0A, 0)             // module name, ordinal 0
        .Byte(0x0C, 0)                                                 // end of resident names
        .Word(0x0D, 0)                                                 // empty tables, entry table
        .Byte(0x0F, 42).Text(0x10, "Ikony programow spakowanych przez Sakwator").Word(0x3A, 0)
        .Byte(0x3C, 0);                                                // end of non-resident names
    return n.b;
}();

} // namespace

std::span<const std::uint8_t> LoadRcData(std::string_view name)
{
    if (name == "HEADER")
        return kHeader;
    if (name == "NAMES")
        return kNames;
    return {};
}

// clang-format on

} // namespace builder
