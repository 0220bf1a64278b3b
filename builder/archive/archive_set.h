#pragma once
// The files of one archive set and the strings handed to the packers.
#include "builder/shell/file_lists.h"
#include "builder/shell/settings.h"
#include "set/descriptor.h"
#include "set/list_files.h"
#include "set/set_files.h"
#include "set/set_names.h"

#include <string>
#include <string_view>
#include <vector>

namespace builder {

using set::kDescriptorExt;
using set::kListExt;
using set::kNonUpdatedExt;
using set::kPatternExt;
using set::kUpdatedExt;

inline constexpr std::size_t kArchiveNameCapacity = 8;
inline constexpr std::size_t kArchiveNameReadLimit = 12;

// The names of the set's files (set/set_names.h).
using set::DescriptorFileName;
using set::DescriptorFileNameForArchive;

// The updated-archive parameters (first packer run, descriptor line 4).
std::string UpdatedArchiveParams(const PackerProfile& profile, std::string_view archiveName);
// The non-updated-archive parameters (second packer run).
std::string NonUpdatedArchiveParams(const PackerProfile& profile, std::string_view archiveName);
// The unpack stem (descriptor line 6).
std::string UnpackStem(const PackerProfile& profile, std::string_view archiveName);
// An unpacker's parameters: stem (or an earlier such string) with ext put in.
std::string UnpackParams(std::string_view stem, std::string_view ext);

// Line 7 from a run file's full path: relative to archiveDir when it lies
// below it, else the full path; empty for no run file.
std::string EncodeRunFile(std::string_view runFile, std::string_view archiveDir);
// Line 7 back to a path; empty when there is no program.
std::string DecodeRunFile(std::string_view line7, std::string_view archiveDir);

// Writes the seven descriptor lines, and kTerminalLine as an eighth for a
// terminal program; false when the file cannot be written.
bool WriteDescriptor(const std::string& path, std::string_view archiveName, int packerIndex,
                     const PackerProfile& profile, std::string_view packParams, std::string_view runFile,
                     std::string_view archiveDir, bool terminalProgram = false);

// What the builder reads of a descriptor when it opens an archive again.
struct DescriptorForOpening {
    std::string ArchiveName;      // line 1, 12 characters
    int PackerIndex = 0;          // line 2; 0 when it is no number
    std::string UnpackerExe;      // line 5, 79
    std::string UnpackParams;     // line 6, 120
    std::string RunFile;          // line 7, whole
    bool TerminalProgram = false; // line 8
    bool WindowsMade = false;     // its lines are read in the Windows sense
};
// False when the file cannot be read, is no plain file (a pipe, a device:
// never waited for) or holds more than platform::kDescriptorReadLimit;
// missing lines read as empty (set::ReadDescriptor).
bool ReadDescriptorForOpening(const std::string& path, DescriptorForOpening& out);

// What the builder reads of a descriptor when it removes stale ones; false
// as for ReadDescriptorForOpening.
struct DescriptorForStaleRemoval {
    std::string ArchiveName; // line 1, 79
    std::string RunFile;     // line 7, whole
};
bool ReadDescriptorForStaleRemoval(const std::string& path, DescriptorForStaleRemoval& out);

// The list files (set/list_files.h).
using set::ListForm;
using set::ListNames;
using set::ListNamesFor;
using set::WriteListFile;

// Line 2 read as a number: decimal digits only, else 0.
using set::ParsePackerIndex;

} // namespace builder
