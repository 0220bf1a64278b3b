#pragma once
// The builder's RCDATA resources from which the icon library is made.
#include <cstdint>
#include <span>
#include <string_view>

namespace builder {

inline constexpr std::size_t kHeaderTemplateSize = 320; // DOS header, stub, NE header
inline constexpr std::size_t kNamesTemplateSize = 61;   // table ends and name tables

// The bytes of the RCDATA resource of that name ("HEADER" or "NAMES");
// empty for any other name.
std::span<const std::uint8_t> LoadRcData(std::string_view name);

} // namespace builder
