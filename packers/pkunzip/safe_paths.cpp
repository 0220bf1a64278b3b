/*
 * Judges entry names and link targets by their text alone, segment by segment, without looking at
 * the disk.
 */
#include "packers/pkunzip/safe_paths.h"

#include "packers/common/patterns.h"

namespace pkunzip {

std::optional<std::vector<std::string>> SafeEntryPath(std::string_view name)
{
    if (name.empty() || name[0] == '/')
        return std::nullopt;
    std::vector<std::string> segments = packers::SplitPath(name);
    for (const std::string& s : segments)
        if (s == "..")
            return std::nullopt;
    return segments;
}

bool SafeLinkTarget(const std::vector<std::string>& link, std::string_view target)
{
    if (target.empty() || target[0] == '/' || link.empty())
        return false;
    const std::size_t depth = link.size() - 1; // folders above the link, inside the directory
    std::size_t climbed = 0;
    bool descending = false;
    for (const std::string& s : packers::SplitPath(target)) {
        if (s == "..") {
            // For the link a/b/l the depth is 2: ../../x passes, ../../../x fails at the third
            // step, and x/../y fails because x may itself be a link.
            if (descending || ++climbed > depth)
                return false;
        } else {
            descending = true;
        }
    }
    return true;
}

} // namespace pkunzip
