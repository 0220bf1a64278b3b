#pragma once
// How this platform spells the things that paths, patterns and files need.
#include <string>
#include <string_view>

namespace platform {

inline constexpr char kPathSeparator = '/';
// Matches every file, with or without a dot in its name.
inline constexpr std::string_view kAllFiles = "*";
// Line end of every text file the system writes.
inline constexpr std::string_view kLineEnd = "\n";

// A full path begins with the separator.
bool IsFullPath(std::string_view path);

// dir + separator + name, without doubling a separator that dir ends in.
std::string JoinPath(std::string_view dir, std::string_view name);

// Where the settings file lies: $XDG_CONFIG_HOME, else ~/.config.
std::string SettingsDirectory();
// The user's own folder of cached data: $XDG_CACHE_HOME, else ~/.cache.
std::string CacheDirectory();
// Where the builder keeps its data: $XDG_DATA_HOME/sakwator, else ~/.local/share/sakwator.
std::string DataDirectory();

// A profile file named without a path lies in the settings directory.
std::string ProfileFilePath(std::string_view file);

} // namespace platform
