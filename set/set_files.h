#pragma once
// The files of an archive set as the file system shows them: the set's
// extensions, named once for the builder and the runner.
#include <array>
#include <string_view>

namespace set {

inline constexpr std::string_view kDescriptorExt = ".sk0"; // descriptors
inline constexpr std::string_view kListExt = ".sk1";       // never-changing list
inline constexpr std::string_view kNonUpdatedExt = ".sk2"; // archive of what never changes
inline constexpr std::string_view kUpdatedExt = ".sk3";    // archive of what changes
inline constexpr std::string_view kPatternExt = ".sk4";    // pattern file while packing

inline constexpr std::array<std::string_view, 5> kSetExtensions = {kDescriptorExt, kListExt, kNonUpdatedExt,
                                                                   kUpdatedExt, kPatternExt};

// Whether ext (with its dot) is one of .sk0 to .sk4, without regard to case.
bool IsSetExtension(std::string_view ext);

// The extension of a file name: from its last ".", or empty.
std::string_view LastExtension(std::string_view name);

// Whether a file name ends in .sk0 to .sk4, without regard to case
// (TEST.SK0 is a set file, TEST.sk0.bak is not).
bool IsSetFile(std::string_view name);

// A descriptor's eighth line that marks its program as a terminal program
// (readers of seven lines never see it).
inline constexpr std::string_view kTerminalLine = "terminal";
// Whether a line 8 says so: kTerminalLine in any case, blanks around it allowed.
bool IsTerminalLine(std::string_view line8);

// Whether a file name ends in .sk0 to .sk3: the files that stay between
// runs (the pattern file .sk4 is made and erased by the packing).
bool IsLastingSetFile(std::string_view name);

} // namespace set
