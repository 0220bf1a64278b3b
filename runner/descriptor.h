#pragma once
// The runner's reading of its descriptor (.sk0).
#include <string>

#include "platform/core/text.h"
#include "runner/session.h"

namespace runner {

inline constexpr std::size_t kArchiveNameLimit = 12;
inline constexpr std::size_t kFieldLimit = 79;
// I/O error number of a line 2 that is no number.
inline constexpr int kInvalidNumericFormat = 106;

// I/O error number of a descriptor that is no plain file (a pipe, a device,
// a link to one) or is larger than any descriptor (kDescriptorReadLimit of
// platform/core/files.h): the disk read error. Nothing waits for such a file.
inline constexpr int kNoDescriptorFile = 100;

// Opens the descriptor: its bytes, or the I/O error number (2 missing ...,
// kNoDescriptorFile).
int LoadDescriptor(const std::string& path, std::string& bytes);

// Line 1 into ArchiveName.
void ReadArchiveName(platform::LineReader& reader, RunnerSession& session);

// The archive name makes the names of the set's files in ArchiveDir: one
// that holds a separator would reach outside it, so its descriptor is broken.
bool ArchiveNameIsBroken(const std::string& archiveName);

// Lines 2 to 8 (line 2 only skipped when readPackerIndex is false), then
// RepackParams and ProgramPath. 0, or the I/O error number of line 2.
int ReadDescriptorRest(platform::LineReader& reader, RunnerSession& session, bool readPackerIndex);

// Line 2: a decimal number after blanks and empty lines; the rest of its
// line is skipped. False when there is none.
bool ReadPackerIndex(platform::LineReader& reader, std::int16_t& index);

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
