/*
 * Looks up which program opens a file, by way of the desktop's own association data.
 * FindExecutable settles the path first and answers with the file itself when it can run;
 * otherwise control goes to AssociatedProgram, which asks xdg-mime for the type.
 * AssociatedProgramForType then turns type into entry id, id into entry, and entry into a command
 * line whose program must exist. The first step that yields nothing ends the chain, and its error
 * code travels back unchanged.
 */
#include "platform/core/association.h"

#include "platform/core/conventions.h"
#include "platform/core/desktop_entry.h"
#include "platform/core/executables.h"
#include "platform/core/helper_programs.h"
#include "platform/core/text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Callers test for a result above 32, so this must stay clear of the SE_ERR values, the largest of
// which is 31.
constexpr int kFound = 33;

std::string FirstLineOf(const std::optional<std::string>& output)
{
    if (!output)
        return {};
    // Without a newline find gives npos and the whole output is kept; "text/plain\n" becomes
    // "text/plain".
    return TrimSpace(output->substr(0, output->find('\n')));
}

// The program of an entry's command line: a name with "/" is that file, a
// bare name is looked for on PATH; its full path, or "" when it is missing.
std::string ProgramOfCommand(const std::string& name)
{
    const std::string found = name.find('/') != std::string::npos ? name : FindOnPath(name);
    return !found.empty() && IsExecutableFile(found) ? fs::absolute(found).string() : std::string();
}

// A program file of Windows: named .exe or .com, or beginning with "MZ".
// Files copied from Windows rarely carry the execute bit.
bool IsWindowsProgramFile(const std::string& path)
{
    struct stat st {};
    // The check for a regular file comes before the open below, which would block on a pipe that
    // has no writer.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const std::string ext = fs::path(path).extension().string();
    if (EqualsNoCase(ext, ".exe") || EqualsNoCase(ext, ".com"))
        return true;
    char magic[2] = {};
    std::ifstream in(path, std::ios::binary);
    // A file shorter than two bytes fails the read and so is no program.
    return in.read(magic, sizeof magic) && magic[0] == 'M' && magic[1] == 'Z';
}

// Missing file: 3 when its folder is missing too, else 2.
int MissingFileError(const std::string& path)
{
    std::error_code ec;
    // A bare name such as "a.txt" has an empty parent and therefore always gives 2, never 3.
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec))
        return SE_ERR_PNF;
    return SE_ERR_FNF;
}

} // namespace

AssociatedCommand AssociatedProgram(const std::string& file)
{
    AssociatedCommand command;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        command.error = MissingFileError(file);
        return command;
    }
    return AssociatedProgramForType(FirstLineOf(RunHelperAndRead({"xdg-mime", "query", "filetype", file})), file);
}

AssociatedCommand AssociatedProgramForType(const std::string& mime, const std::string& file)
{
    AssociatedCommand command;
    // Preset so that each early return below reports a missing association; only a program that
    // cannot be found changes it to SE_ERR_FNF.
    command.error = SE_ERR_NOASSOC;
    if (mime.empty())
        return command;
    const std::string id = FirstLineOf(RunHelperAndRead({"xdg-mime", "query", "default", mime}));
    const auto entryPath = FindDesktopEntry(id);
    if (!entryPath)
        return command;
    const DesktopEntry entry = ReadDesktopEntry(*entryPath);
    if (entry.hidden || entry.exec.empty())
        return command;
    std::vector<std::string> argv = ExpandExecLine(entry.exec, file, entry.name, entry.icon, entryPath->string());
    // An Exec line made up of dropped codes alone expands to nothing, and front() below needs an
    // element.
    if (argv.empty())
        return command;
    command.program = ProgramOfCommand(argv.front());
    if (command.program.empty()) {
        command.error = SE_ERR_FNF;
        return command;
    }
    command.error = 0;
    command.argv = std::move(argv);
    return command;
}

int FindExecutable(const std::string& file, const std::string& directory, std::string& result)
{
    result.clear();
    std::error_code ec;
    // The directory matters only for a relative file; with a full path even a missing one is
    // ignored.
    if (!directory.empty() && !IsFullPath(file) && !fs::is_directory(directory, ec))
        return SE_ERR_PNF;
    const std::string path = IsFullPath(file) || directory.empty() ? file : JoinPath(directory, file);
    if (!fs::exists(path, ec))
        return MissingFileError(path);
    if (IsExecutableFile(path) || IsWindowsProgramFile(path)) {
        result = fs::absolute(path).string();
        return kFound;
    }
    AssociatedCommand command = AssociatedProgram(path);
    if (command.error != 0)
        return command.error;
    result = command.program;
    return kFound;
}

} // namespace platform
