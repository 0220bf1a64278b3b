#pragma once
// The names of a set: its files' names and the rule by which an extension
// is put into a file name or a whole parameter string.
#include <cstddef>
#include <string>
#include <string_view>

namespace set {

// Which "." of the file-name part starts an extension: the builder takes
// the first (prog.tar.gz gives prog), the runner the last, so that only the
// last file name of a parameter string gets the new extension.
enum class ExtensionDot { First, Last };

// Texts handed to the unpacker hold at most this many characters.
inline constexpr std::size_t kParamsCapacity = 79;
// A limit that keeps the whole result.
inline constexpr std::size_t kWhole = std::string::npos;

// Where the file-name part starts: just after the last separator, else 0.
std::size_t FileNameStart(std::string_view path);
// The text after the last separator, or the whole text.
std::string_view FileNamePart(std::string_view path);

// Where the extension of text starts: the first or last "." of its
// file-name part, or the end of the text when that part has none.
std::size_t ExtensionStart(std::string_view text, ExtensionDot dot);

// text up to its extension, then ext (an empty ext removes it); the whole
// cut to limit characters.
std::string ReplaceExtension(std::string_view text, std::string_view ext, ExtensionDot dot,
                             std::size_t limit = kParamsCapacity);

// The name of one file of the set: NAME + ext ("TEST.sk2").
std::string SetFileName(std::string_view archiveName, std::string_view ext);

// Descriptor of a run file: its file-name part with ".sk0" for its
// extension (first-dot rule: prog.tar.gz gives prog.sk0).
std::string DescriptorFileName(std::string_view runFile);
// Descriptor of an archive without run files: NAME.sk0.
std::string DescriptorFileNameForArchive(std::string_view archiveName);

} // namespace set
