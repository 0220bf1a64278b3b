#pragma once
// The runner's path helpers: its extension starts at the last dot.
#include <cstddef>
#include <string>
#include <string_view>

namespace runner {

// Texts handed to the unpacker hold at most this many characters.
inline constexpr std::size_t kParamsCapacity = 79;
inline constexpr std::size_t kNoLimit = std::string::npos;

// The text after the last separator, or the whole text.
std::string_view FileNamePart(std::string_view path);

// Where the extension of text starts: its last "." inside the file-name
// part, or the end of the text when that part has none.
std::size_t ExtensionStart(std::string_view text);

// text up to its extension, then ext; the whole cut to limit characters.
std::string ReplaceExtension(std::string_view text, std::string_view ext,
                             std::size_t limit = kParamsCapacity);

} // namespace runner
