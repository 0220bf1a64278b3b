#pragma once
// NE files made to order for the icon tests.
#include "builder/icons/icon_reader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sktest {

// A 32 x 32 image with 16 colours whose pixels and mask follow seed.
builder::IconImage MakeIconImage(std::uint8_t seed);
// A group-icon entry naming icon iconId.
builder::IconEntry MakeIconEntry(std::uint16_t iconId, std::uint32_t size = 744, std::uint8_t width = 32,
                                 std::uint8_t colours = 16);

struct NeIcon {
    std::uint16_t id = 0;           // identifier in the resource table
    std::vector<std::uint8_t> data; // the icon resource
};

struct NeProgram {
    std::vector<NeIcon> icons;                           // in table order
    std::vector<std::vector<builder::IconEntry>> groups; // entries of each group icon
    std::uint8_t alignShift = 4;
    bool bitmapTypeFirst = true; // a type of another kind before the icons
    bool iconTypeLast = false;   // the icons' type after the groups', last in the table
};

NeIcon IconOf(std::uint16_t id, std::uint8_t seed);
std::string BuildNeProgram(const NeProgram& program);

// An MZ program without an NE header.
std::string DosProgram();

builder::IconTable CollectFrom(const std::string& bytes, bool takeAll);

} // namespace sktest
