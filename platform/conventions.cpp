/*
 * Builds the paths of the user's settings, cache and data folders from the XDG variables, with
 * HOME as the fallback; nothing here checks that a folder exists or creates it.
 */
#include "platform/conventions.h"

#include <cstdlib>

namespace platform {

bool IsFullPath(std::string_view path)
{
    return !path.empty() && path.front() == kPathSeparator;
}

std::string JoinPath(std::string_view dir, std::string_view name)
{
    // An empty dir gives "/name", a full path, not a relative one.
    std::string path(dir);
    if (path.empty() || path.back() != kPathSeparator)
        path += kPathSeparator;
    path += name;
    return path;
}

namespace {

// $var when set and absolute, else $HOME/fallback.
std::string XdgDirectory(const char* var, const char* fallback)
{
    // A relative value is ignored as if the variable were unset.
    const char* value = std::getenv(var);
    if (value && IsFullPath(value))
        return value;
    const char* home = std::getenv("HOME");
    return JoinPath(home ? home : "", fallback);
}

} // namespace

std::string SettingsDirectory()
{
    return XdgDirectory("XDG_CONFIG_HOME", ".config");
}

std::string CacheDirectory()
{
    return XdgDirectory("XDG_CACHE_HOME", ".cache");
}

std::string DataDirectory()
{
    return JoinPath(XdgDirectory("XDG_DATA_HOME", ".local/share"), "sakwator");
}

std::string ProfileFilePath(std::string_view file)
{
    // Any separator, even in "./plik", keeps the name as given.
    if (file.find(kPathSeparator) != std::string_view::npos)
        return std::string(file);
    return JoinPath(SettingsDirectory(), file);
}

} // namespace platform
