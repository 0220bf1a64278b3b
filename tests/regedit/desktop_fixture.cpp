/*
 * Runs the desktop's command line tools and reads the files they work on, so that tests compare
 * plain strings and lists. The xdg-mime queries share one path: run the tool, give up with an
 * empty string on a nonzero status, else keep the first line of its output. UseGenericDesktop has
 * to run before such queries, since the tools inherit this process's environment.
 */
#include "regedit/desktop_fixture.h"

#include "support/arj.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace sktest {

namespace {

std::string FirstLine(const std::string& text)
{
    std::string line = text.substr(0, text.find('\n'));
    // A carriage return or trailing blank would spoil an exact comparison.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

std::string Query(const std::vector<std::string>& args)
{
    std::string output;
    return RunIn(".", "xdg-mime", args, &output) == 0 ? FirstLine(output) : std::string();
}

} // namespace

void UseGenericDesktop()
{
    for (const char* var : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                            "MATE_DESKTOP_SESSION_ID"})
        unsetenv(var);
}

std::string QueryFileType(const std::string& file)
{
    return Query({"query", "filetype", file});
}

std::string QueryDefault(const std::string& mimeType)
{
    return Query({"query", "default", mimeType});
}

std::string GioFileType(const std::string& file)
{
    std::string output;
    if (RunIn(".", "gio", {"info", "-a", "standard::content-type", file}, &output) != 0)
        return {};
    const std::string key = "standard::content-type: ";
    const std::size_t at = output.find(key);
    return at == std::string::npos ? std::string() : FirstLine(output.substr(at + key.size()));
}

// XDG_DATA_HOME must be set. The first line that starts with Exec= wins, and a file that cannot be
// opened reads as no lines.
std::string UserDesktopEntryExec(const std::string& id)
{
    std::ifstream in(fs::path(std::getenv("XDG_DATA_HOME")) / "applications" / id);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Exec=", 0) == 0)
            return line.substr(5);
    return {};
}

std::vector<std::string> FilesBelow(const fs::path& root)
{
    std::vector<std::string> files;
    std::error_code ec;
    // A missing root yields the end iterator through ec, thus an empty list. Directories are left
    // out, so an empty one goes unnoticed.
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_directory())
            files.push_back(fs::relative(it->path(), root).string());
    std::sort(files.begin(), files.end());
    return files;
}

void WriteRecordingProgram(const fs::path& program, const fs::path& log)
{
    // One argument a.sk0 in /tmp/x is logged as /tmp/x|1|a.sk0.
    WriteFile(program, "#!/bin/sh\necho \"$(pwd)|$#|$*\" >> '" + log.string() + "'\n");
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
}

} // namespace sktest
