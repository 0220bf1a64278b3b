/*
 * Derives the file names of a set by finding where an extension starts and putting another in its
 * place. ExtensionStart does the finding for both dot rules, and the descriptor names are built on
 * top of it.
 */
#include "set/set_names.h"

#include "platform/core/conventions.h"
#include "platform/core/text.h"
#include "set/set_files.h"

namespace set {

std::size_t FileNameStart(std::string_view path)
{
    const std::size_t slash = path.rfind(platform::kPathSeparator);
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string_view FileNamePart(std::string_view path)
{
    return path.substr(FileNameStart(path));
}

std::size_t ExtensionStart(std::string_view text, ExtensionDot dot)
{
    if (dot == ExtensionDot::Last)
        return text.size() - LastExtension(text).size();
    // The search begins at the file-name part, so dots in directories are passed over: in
    // "a.b/prog.tar.gz" it starts at 4 and finds 8, while the Last rule gives 12.
    const std::size_t first = text.find('.', FileNameStart(text));
    return first == std::string_view::npos ? text.size() : first;
}

std::string ReplaceExtension(std::string_view text, std::string_view ext, ExtensionDot dot, std::size_t limit)
{
    std::string result(text.substr(0, ExtensionStart(text, dot)));
    result += ext;
    return limit == kWhole ? result : platform::CutToChars(result, limit);
}

std::string SetFileName(std::string_view archiveName, std::string_view ext)
{
    return std::string(archiveName) + std::string(ext);
}

std::string DescriptorFileName(std::string_view runFile)
{
    return ReplaceExtension(FileNamePart(runFile), kDescriptorExt, ExtensionDot::First, kWhole);
}

std::string DescriptorFileNameForArchive(std::string_view archiveName)
{
    return SetFileName(archiveName, kDescriptorExt);
}

} // namespace set
