/*
 * Builds paths and works out the standard folders from the environment. The three user folders
 * share XdgDirectory, and DataDirectory and ProfileFilePath build on its results. Variables are
 * read anew on each call, and the folders returned are neither created nor checked for existence.
 */
#include "platform/core/conventions.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

bool IsFullPath(std::string_view path)
{
    return !path.empty() && path.front() == kPathSeparator;
}

std::string JoinPath(std::string_view dir, std::string_view name)
{
    std::string path(dir);
    // An empty dir also gets the separator, so "" and "a" give "/a", a path from the root and not
    // from the current directory.
    if (path.empty() || path.back() != kPathSeparator)
        path += kPathSeparator;
    path += name;
    return path;
}

namespace {

// $var when set and absolute, else $HOME/fallback.
std::string XdgDirectory(const char* var, const char* fallback)
{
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

std::string UserDataHome()
{
    return XdgDirectory("XDG_DATA_HOME", ".local/share");
}

std::string DataDirectory()
{
    return JoinPath(UserDataHome(), "sakwator");
}

std::vector<std::string> SystemDataDirectories()
{
    std::vector<std::string> dirs;
    const char* value = std::getenv("XDG_DATA_DIRS");
    const std::string list = value ? value : "";
    for (std::size_t start = 0; start <= list.size();) {
        // The last piece ends at size(), which puts start past the end and stops the loop.
        // "/a::b:/c" yields "/a" and "/c"; the empty and the relative piece are dropped.
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string dir = list.substr(start, end - start);
        if (IsFullPath(dir))
            dirs.push_back(dir);
        start = end + 1;
    }
    if (dirs.empty())
        dirs = {"/usr/local/share", "/usr/share"};
    return dirs;
}

std::string TemporaryDirectory()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && IsFullPath(tmp) ? tmp : "/tmp";
}

std::string ProfileFilePath(std::string_view file)
{
    // "./app.ini" holds a separator and stays relative to the current directory, while "app.ini"
    // goes to the settings directory.
    if (file.find(kPathSeparator) != std::string_view::npos)
        return std::string(file);
    return JoinPath(SettingsDirectory(), file);
}

} // namespace platform
