#pragma once
// List files of names and patterns, one a line.
#include <optional>
#include <string>
#include <vector>

namespace packers {

// The lines of a list file: CR LF or LF, the byte 0x1A ends the file, empty
// lines are skipped. Nothing when the file cannot be read.
std::optional<std::vector<std::string>> ReadListFile(const std::string& path);

} // namespace packers
