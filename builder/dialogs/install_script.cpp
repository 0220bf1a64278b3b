/*
 * Builds the registry script as text and writes it to a folder. Each file type becomes one block
 * of three lines, and the program paths are put together from the given directory without checking
 * that it exists.
 */
#include "builder/dialogs/install_script.h"

#include "platform/core/conventions.h"

#include <fstream>

namespace builder {

namespace {

constexpr std::string_view kRoot = "HKEY_CLASSES_ROOT\\";
constexpr std::string_view kOpenCommand = "\\shell\\open\\command = ";
constexpr std::string_view kCrLf = "\r\n";

// The three lines of one file type: extension, description, open command.
std::string TypeLines(std::string_view ext, std::string_view progId, std::string_view description,
                      std::string_view command)
{
    // The first line ties the extension to progId, and the other two describe that progId, so all
    // three must use the same one.
    std::string lines;
    lines.append(kRoot).append(ext).append(" = ").append(progId).append(kCrLf);
    lines.append(kRoot).append(progId).append(" = ").append(description).append(kCrLf);
    lines.append(kRoot).append(progId).append(kOpenCommand).append(command).append(kCrLf);
    return lines;
}

std::string ProgramIn(std::string_view dir, std::string_view program)
{
    return std::string(dir) + platform::kPathSeparator + std::string(program);
}

} // namespace

std::string RegistryScript(std::string_view dir)
{
    // "%1" stands for the file being opened; only the runner's command passes it on.
    const std::string runner = ProgramIn(dir, kRunnerProgramFile) + " %1";
    const std::string builder = ProgramIn(dir, kBuilderProgramFile);
    std::string script;
    // Two lines here, four types of three lines and three blank lines between them make the
    // seventeen.
    script.append("REGEDIT").append(kCrLf).append(kCrLf);
    script += TypeLines(".SK0", "Odwijacz", "Aplikacja Sakwator", runner);
    script.append(kCrLf);
    script += TypeLines(".SK1", "Sakwator1", "lista nie uktualnianych", builder);
    script.append(kCrLf);
    script += TypeLines(".SK2", "Sakwator2", "archiwum nie uktualniane", builder);
    script.append(kCrLf);
    script += TypeLines(".SK3", "Sakwator3", "archiwum uktualniane", builder);
    return script;
}

bool WriteRegistryScript(const std::string& folder, std::string_view dir)
{
    // Binary mode keeps each CR LF as it stands, and trunc drops an earlier script.
    std::ofstream out(platform::JoinPath(folder, kRegistryScriptName), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << RegistryScript(dir);
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows
    // in the returned state.
    out.close();
    return static_cast<bool>(out);
}

} // namespace builder
