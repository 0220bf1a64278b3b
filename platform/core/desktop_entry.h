#pragma once
// Desktop entries (the XDG .desktop files): where the entry of an id lies,
// what its main group says, and its Exec line for a file.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the system reads of an entry's [Desktop Entry] group, unescaped.
struct DesktopEntry {
    std::string exec, name, icon;
    bool hidden = false;
};

// The file of a desktop file id in the user's, then the system's
// applications folders ("a-b.desktop" may be applications/a/b.desktop).
std::optional<std::filesystem::path> FindDesktopEntry(const std::string& id);

// Reads an entry file; one that cannot be read, is no plain file or holds
// more than kDesktopEntryReadLimit (platform/core/files.h) gives an empty entry.
DesktopEntry ReadDesktopEntry(const std::filesystem::path& path);

// Splits a desktop entry's Exec value into arguments and expands its field
// codes for one file (%f %F %u %U give the file, %c the name, %k the entry's
// path, %i "--icon" and the icon, %% a percent sign; the others are dropped).
// The file is appended when the line names no file field.
std::vector<std::string> ExpandExecLine(const std::string& exec, const std::string& file, const std::string& name = {},
                                        const std::string& icon = {}, const std::string& entryPath = {});

} // namespace platform
