#pragma once
// The registry script of the installation (sakwator.reg) and the program
// files that it names.
#include <string>
#include <string_view>

namespace builder {

inline constexpr std::string_view kRegistryScriptName = "sakwator.reg";
// The builder's and the runner's program files, as this platform names them.
inline constexpr std::string_view kBuilderProgramFile = "sakwator";
inline constexpr std::string_view kRunnerProgramFile = "odwijacz";
// The program that imports the script, found beside the builder.
inline constexpr std::string_view kRegistryEditor = "sakwator-regedit";
inline constexpr std::string_view kRegistryEditorParams = "/s sakwator.reg";

// The seventeen lines of the script for the programs in dir (taken as
// typed), each ending in CR LF: .SK0 opens the runner with the file, .SK1 to
// .SK3 the builder.
std::string RegistryScript(std::string_view dir);

// Writes the script as folder/sakwator.reg; false when it cannot be written whole.
bool WriteRegistryScript(const std::string& folder, std::string_view dir);

} // namespace builder
