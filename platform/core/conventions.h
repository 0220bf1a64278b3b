#pragma once
// How this platform spells the things that paths, patterns and files need.
#include <string>
#include <string_view>
#include <vector>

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
// The user's data folder: $XDG_DATA_HOME, else ~/.local/share.
std::string UserDataHome();
// Where the builder keeps its data: UserDataHome()/sakwator.
std::string DataDirectory();
// The system's data folders: those of $XDG_DATA_DIRS, else /usr/local/share
// and /usr/share.
std::vector<std::string> SystemDataDirectories();
// The XDG variables count only when they hold a full path (a relative one is
// ignored, as the XDG base directory rules say).

// Where temporary folders go: $TMPDIR when it holds a full path, else /tmp.
std::string TemporaryDirectory();

// A profile file named without a path lies in the settings directory.
std::string ProfileFilePath(std::string_view file);

} // namespace platform
