/*
 * Splits a path by positions: ExtensionStart searches only from where FileNamePart says the name
 * begins, so dots in directory names do not count.
 */
#include "builder/shell/path_helpers.h"

#include "platform/core/conventions.h"

namespace builder {

std::size_t FileNamePart(std::string_view path)
{
    std::size_t slash = path.rfind(platform::kPathSeparator);
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::size_t ExtensionStart(std::string_view path)
{
    std::size_t dot = path.find('.', FileNamePart(path));
    return dot == std::string_view::npos ? path.size() : dot;
}

std::string ReplaceExtension(std::string_view source, std::string_view ext)
{
    // "set.tar.gz" with ".sk0" keeps "set" and becomes "set.sk0".
    std::string result(source.substr(0, ExtensionStart(source)));
    result += ext;
    return result;
}

std::string FileName(std::string_view path)
{
    return std::string(path.substr(FileNamePart(path)));
}

} // namespace builder
