#pragma once
// The builder's path helpers: an extension starts at the first "." of the
// file-name part.
#include <cstddef>
#include <string>
#include <string_view>

namespace builder {

// Position just after the last separator; 0 when there is none.
std::size_t FileNamePart(std::string_view path);
// Position of the first "." in the file-name part, else the end of the path.
std::size_t ExtensionStart(std::string_view path);
// source without its extension, followed by ext (empty ext removes it).
std::string ReplaceExtension(std::string_view source, std::string_view ext);

// The file-name part itself.
std::string FileName(std::string_view path);

} // namespace builder
