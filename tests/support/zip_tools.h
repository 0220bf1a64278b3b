#pragma once
// Debian's zip, unzip and bsdtar as independent readers and writers of ZIP archives.
#include <string>
#include <vector>

namespace sktest {

bool HaveZipTools();
// The lines that a listing program prints, sorted; none when it fails.
std::vector<std::string> SortedOutputLines(const std::string& dir, const std::string& program,
                                           const std::vector<std::string>& args);
// The names stored in a ZIP archive as unzip lists them, sorted.
std::vector<std::string> ZipContents(const std::string& archive);
// Whether unzip -t and bsdtar -tf both accept the archive.
bool ZipToolsAccept(const std::string& archive);

} // namespace sktest
