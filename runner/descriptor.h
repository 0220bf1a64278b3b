#pragma once
// The runner's reading of its descriptor (.sk0).
#include <string>

#include "platform/core/result.h"
#include "platform/core/text.h"
#include "set/descriptor.h"
#include "runner/session.h"

namespace runner {

inline constexpr std::size_t kArchiveNameLimit = 12;
inline constexpr std::size_t kFieldLimit = 79;
// I/O error numbers of a line 2 that is no number, and of a descriptor
// that is no plain file or is too large.
using set::kInvalidNumericFormat;
using set::kNoDescriptorFile;

// How the runner reads its descriptor; at a hand-over line 2 is skipped.
inline constexpr set::DescriptorReading kRunnerReading{
    .archiveName = kArchiveNameLimit,
    .packerNumber = set::PackerNumberRule::DosNumber,
    .packerExe = kFieldLimit,
    .unpackerExe = kFieldLimit,
    .unpackParams = kFieldLimit,
    .terminalLine = kFieldLimit,
};
inline constexpr set::DescriptorReading kHandOverReading = [] {
    set::DescriptorReading reading = kRunnerReading;
    reading.packerNumber = set::PackerNumberRule::Skipped;
    return reading;
}();

// Opens the descriptor: its bytes, or the I/O error number (2 missing ...,
// kNoDescriptorFile) as the failure's code.
using set::LoadDescriptor;

// Line 1 into ArchiveName.
void ReadArchiveName(platform::LineReader& reader, RunnerSession& session);

// The archive name makes the names of the set's files in ArchiveDir: one
// that holds a separator would reach outside it, so its descriptor is broken.
bool ArchiveNameIsBroken(const std::string& archiveName);

// Lines 2 to 8 (line 2 only skipped when readPackerIndex is false), then
// RepackParams and ProgramPath. 0, or the I/O error number of line 2.
int ReadDescriptorRest(platform::LineReader& reader, RunnerSession& session, bool readPackerIndex);

// The program of line 7: empty, the full path itself, or ArchiveDir/RunFile.
std::string ProgramPathOf(const std::string& runFile, const std::string& archiveDir);

// Whether line 7 of a Windows-made set names a program on a drive
// ("c:\..."), outside the archive directory: nothing here is there.
bool RunFileOnADrive(const RunnerSession& session);

// ProgramPath from RunFile; in a Windows-made set the path below ArchiveDir
// as the files lie there ("bin\prog.exe" finds BIN/PROG.EXE), so it is
// found again once the set is unpacked.
void FindProgramPath(RunnerSession& session);

// A Windows-made set's files NAME.sk1 to NAME.sk3 whose names lie in ArchiveDir
// in another case (GRA.SK2, copied from a FAT disk, for Gra.sk2): their names
// into SetFileNames and the re-pack parameters, which then name them so.
void FindSetFiles(RunnerSession& session);

} // namespace runner
