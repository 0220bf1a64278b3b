#pragma once
// What the runner holds for its whole run.
#include <cstdint>
#include <map>
#include <string>

namespace runner {

struct RunnerSession {
    std::string ArchiveDir;       // the descriptor's directory, made current at start
    std::string DescriptorPath;   // the one argument, as a full path
    std::string ArchiveName;      // line 1, 12 characters
    std::int16_t PackerIndex = 0; // line 2: 1 ARJ, 2 ZIP, 3 RAR
    std::string PackerExe;        // line 3, 79
    std::string RepackParams;     // line 4, whole, its last extension made ".sk2"
    std::string UnpackerExe;      // line 5, 79
    std::string UnpackParams;     // line 6, 79
    std::string RunFile;          // line 7, whole; may be empty
    std::string ProgramPath;      // full path of the program to start
    bool TerminalProgram = false; // line 8 "terminal": the program needs a terminal
    bool WindowsMade = false;     // its lines are read in the Windows sense
    // The set files of a Windows-made set whose names lie in another case
    // (GRA.SK2 for Gra.sk2), by extension.
    std::map<std::string, std::string, std::less<>> SetFileNames;
};

// Window titles.
inline constexpr const char* kIdleTitle = "Odwijacz";
inline constexpr const char* kTitlePrefix = "OZ - ";
inline constexpr const char* kWorkingSuffix = " -pracuje";

std::string OpenTitle(const RunnerSession& session);    // "OZ - " + name
std::string WorkingTitle(const RunnerSession& session); // ... + " -pracuje"

} // namespace runner
