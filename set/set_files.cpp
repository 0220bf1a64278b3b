/*
 * Classifies file names by their last extension, ignoring case. The set-file checks all go through
 * LastExtension, so they agree on what counts as an extension.
 */
#include "set/set_files.h"

#include "platform/core/conventions.h"
#include "platform/core/text.h"

namespace set {

bool IsSetExtension(std::string_view ext)
{
    for (std::string_view set : kSetExtensions)
        if (platform::EqualsNoCase(ext, set))
            return true;
    return false;
}

std::string_view LastExtension(std::string_view name)
{
    const std::size_t slash = name.rfind(platform::kPathSeparator);
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = name.rfind('.');
    // A dot before the last separator belongs to a directory: "dir.d/TEST" has no extension. The
    // view returned points into name, so it must not outlive that text.
    return dot == std::string_view::npos || dot < nameStart ? std::string_view() : name.substr(dot);
}

bool IsSetFile(std::string_view name)
{
    return IsSetExtension(LastExtension(name));
}

bool IsLastingSetFile(std::string_view name)
{
    return IsSetFile(name) && !platform::EqualsNoCase(LastExtension(name), kPatternExt);
}

bool IsTerminalLine(std::string_view line8)
{
    return platform::EqualsNoCase(platform::TrimSpace(line8), kTerminalLine);
}

} // namespace set
