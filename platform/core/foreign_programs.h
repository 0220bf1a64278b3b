#pragma once
// DOS and Windows programs run here in an emulator: a DOS program in
// DOSBox, with its working directory as drive C:; a Windows program
// through the desktop's association for it (Wine registers one), else in
// wine found on PATH.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/program_kind.h"

namespace platform {

// The Debian packages that give the emulators, named when none is found.
inline constexpr const char* kDosBoxPackage = "dosbox";
inline constexpr const char* kWinePackage = "wine";

// The MIME types of Windows programs, whose association runs them.
inline constexpr const char* kWindowsProgramTypes[] = {
    "application/x-ms-dos-executable", "application/x-msdownload", "application/x-ms-ne-executable",
    "application/vnd.microsoft.portable-executable", "application/x-dosexec"};

// How a DOS or Windows program starts: the emulator's file and its command line.
struct ForeignStart {
    int error = 0; // 0; SE_ERR_NOASSOC when no emulator is at hand; SE_ERR_PNF when DOS cannot name the program
    std::string program;
    std::vector<std::string> argv; // argv[0] included
};

// The start of `file` (a full path) of kind Dos or Windows with the words
// of its parameters, in `directory` (a full path), its working directory.
ForeignStart ForeignStartOf(const std::string& file, ProgramKind kind, const std::vector<std::string>& params,
                            const std::string& directory);

// DOSBox's arguments (after argv[0]) that run `file` with the words of its
// parameters (joined by blanks on its DOS command line), DOSBox
// started in `directory` (both full paths): without the user's autoexec,
// that directory mounted as C: and current; the program by its DOS path
// there ("C:\BIN\PROG.EXE"), or, where a folder on its way has no DOS name
// or it lies outside, by its name on its own folder mounted as D:; a batch
// file by CALL; then EXIT. Nothing when DOS cannot name it.
std::optional<std::vector<std::string>> DosBoxArguments(const std::string& file, const std::vector<std::string>& params,
                                                        const std::string& directory);

// The DOS name of a file or folder name: "PROG.EXE" for "prog.exe"; empty
// for a name that has no 8.3 form (too long, a blank, a second dot, a
// character that is not ASCII or not allowed in DOS names).
std::string DosName(std::string_view name);

// Whether something here runs programs of the kind: Dos, dosbox on PATH;
// Windows, an association for a Windows program's MIME type or wine on
// PATH; DosOrWindows, either; Native, always.
bool EmulatorAtHand(ProgramKind kind);

} // namespace platform
