/*
 * Splits paths at the last separator and swaps extensions, cutting the result to a limit unless
 * that is kNoLimit.
 */
#include "runner/paths.h"

#include "platform/core/conventions.h"
#include "set/set_files.h"
#include "platform/core/text.h"

namespace runner {

std::string_view FileNamePart(std::string_view path)
{
    std::size_t slash = path.rfind(platform::kPathSeparator);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::size_t ExtensionStart(std::string_view text)
{
    // Counted back from the end: "NAME.sk3" gives 8 - 4 = 4, and no extension gives the full
    // length.
    return text.size() - set::LastExtension(text).size();
}

std::string ReplaceExtension(std::string_view text, std::string_view ext, std::size_t limit)
{
    std::string result(text.substr(0, ExtensionStart(text)));
    result += ext;
    return limit == kNoLimit ? result : platform::CutToChars(result, limit);
}

} // namespace runner
