/*
 * Picks a terminal emulator by trying candidate names in order, each looked up as a path or on
 * PATH, and pairs the first hit with the words that must precede a program on its command line.
 * Both travel in a TerminalEmulator, and TerminalArguments appends the program to those words.
 */
#include "platform/core/terminal_emulator.h"

#include <cstdlib>

#include "platform/core/conventions.h"
#include "platform/core/executables.h"

namespace platform {

namespace {

// How each emulator takes a program as separate words: most after -e;
// gnome-terminal's -e and xfce4-terminal's -e take one command line to parse.
std::vector<std::string> LeadOf(const std::string& name)
{
    if (name == "xdg-terminal-exec")
        return {};
    if (name == "gnome-terminal")
        return {"--"};
    if (name == "xfce4-terminal")
        return {"-x"};
    return {"-e"};
}

std::string BaseName(const std::string& path)
{
    // Without a separator rfind gives npos, and npos + 1 wraps to 0, so the whole name comes back.
    return path.substr(path.rfind(kPathSeparator) + 1);
}

std::string Find(const std::string& name)
{
    if (name.find(kPathSeparator) != std::string::npos)
        return IsExecutableFile(name) ? name : std::string();
    return FindOnPath(name);
}

} // namespace

std::optional<TerminalEmulator> FindTerminalEmulator()
{
    std::vector<std::string> candidates;
    if (const char* chosen = std::getenv("TERMINAL"); chosen && *chosen)
        candidates.emplace_back(chosen);
    for (const char* name :
         {"x-terminal-emulator", "xdg-terminal-exec", "konsole", "gnome-terminal", "xfce4-terminal", "xterm"})
        candidates.emplace_back(name);
    // The lead words depend on the base name, so TERMINAL=/usr/bin/xfce4-terminal still gets -x.
    for (const std::string& name : candidates)
        if (std::string found = Find(name); !found.empty())
            return TerminalEmulator{found, LeadOf(BaseName(name))};
    return std::nullopt;
}

std::vector<std::string> TerminalArguments(const TerminalEmulator& emulator, const std::string& program)
{
    std::vector<std::string> args = emulator.before;
    args.push_back(program);
    return args;
}

} // namespace platform
