#pragma once
// The builder's use of the set's extension rule: an extension starts at the
// first "." of the file-name part, and nothing is cut.
#include <cstddef>
#include <string>
#include <string_view>

#include "set/set_names.h"

namespace builder {

// Position of the first "." in the file-name part, else the end of the path.
inline std::size_t ExtensionStart(std::string_view path)
{
    return set::ExtensionStart(path, set::ExtensionDot::First);
}
// source without its extension, followed by ext (empty ext removes it).
inline std::string ReplaceExtension(std::string_view source, std::string_view ext)
{
    return set::ReplaceExtension(source, ext, set::ExtensionDot::First, set::kWhole);
}
// The file-name part itself.
inline std::string FileName(std::string_view path)
{
    return std::string(set::FileNamePart(path));
}

} // namespace builder
