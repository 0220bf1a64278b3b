#pragma once
// The icon library skikony.dll: a resource-only NE library with one group
// icon for every program icon collected so far.
#include "builder/icons/icon_reader.h"

#include <optional>
#include <string>

namespace builder {

// The 10 x 10 mark stamped into the bottom-right corner of every icon:
// bytes 11 to 15 of colour rows 0 to 9 (counted from the bottom) and, of
// the same mask rows, the low two bits of byte 2 and all of byte 3.
struct IconBadgeTables {
    std::uint8_t colour[10][5];
    std::uint8_t maskLowBits[10];
    std::uint8_t maskByte3[10];
};
extern const IconBadgeTables IconBadge;

// Stamps IconBadge into a 32 x 32 image with 16 colours; stamping twice
// changes nothing more.
void StampIconBadge(IconImage& image);

// The most icons a library holds: its resource offsets are 16-bit counts
// of 16-byte units.
inline constexpr std::size_t kMaxLibraryIcons = 1297;

// The bytes of a library holding these icons, each stamped with the badge;
// nothing for more than kMaxLibraryIcons.
std::optional<std::string> BuildIconLibrary(const IconTable& icons);

// Writes CollectedIcons() as the library at path, by way of a temporary
// file renamed over the old one, and empties the table. A link is followed
// and its target replaced. A library that is read-only or cannot be written
// stops the program with the fatal I/O error report and stays as it was.
// False, and nothing written, for more icons than a library holds.
bool WriteIconLibrary(const std::string& path);

// Where the library lives: skikony.dll in the builder's data directory.
std::string IconLibraryPath();

// Reads the library back (a library that does not exist yet holds no
// icons), adds the first icon of the program that opens runFile (the file
// itself, or the program associated with a document) and writes the
// library anew.
void AddProgramIcon(const std::string& runFile);

} // namespace builder
