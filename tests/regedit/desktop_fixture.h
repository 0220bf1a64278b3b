#pragma once
// The desktop as the xdg tools show it to this test process.
#include <filesystem>
#include <string>
#include <vector>

namespace sktest {

// No desktop environment named, so that the xdg tools take their generic
// path (the MIME database and mimeapps.list below the XDG folders).
void UseGenericDesktop();

// `xdg-mime query filetype FILE` and `xdg-mime query default TYPE`, first
// line; empty when the tool fails.
std::string QueryFileType(const std::string& file);
std::string QueryDefault(const std::string& mimeType);

// The content type that GIO gives FILE (`gio info`); empty when it fails.
std::string GioFileType(const std::string& file);

// The Exec line of a desktop entry in $XDG_DATA_HOME/applications; empty when it has none.
std::string UserDesktopEntryExec(const std::string& id);

// The files below root as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const std::filesystem::path& root);

// An executable stand-in program that appends one line per start to log:
// its working directory, its argument count and its arguments.
void WriteRecordingProgram(const std::filesystem::path& program, const std::filesystem::path& log);

} // namespace sktest
