#pragma once
// The packer table: packer numbers 1 = ARJ, 2 = ZIP, 3 = RAR, as
// descriptors store them; the programs that descriptors and the settings
// file name for each; how each tests an archive; and where the settings
// file keeps a profile's programs.
#include <array>
#include <cstddef>
#include <string>

#include "set/packer_run.h"
#include "set/set_proof.h"

namespace set {

struct BuiltInPacker {
    const char* section;  // the profile's name and its settings-file section
    const char* packer;   // PlikPakowarki
    const char* unpacker; // PlikRozpakowarki
    const char* test;     // the unpacker's command that tests an archive; empty when it has none
};

// Packer numbers 1 = ARJ, 2 = ZIP, 3 = RAR, at index number - 1.
inline constexpr std::array<BuiltInPacker, 3> kBuiltInPackers = {{
    {"ARJ", "arj.exe", "arj.exe", "t"},
    {"ZIP", "pkzip.exe", "pkunzip.exe", "-t"},
    {"RAR", "rar.exe", "unrar.exe", "t"},
}};

// The settings file, and its keys of a profile's two programs, which hold
// at most kProgramFileCapacity characters.
inline constexpr const char* kSettingsFile = "Sakwator.ini";
inline constexpr const char* kPackerFileKey = "PlikPakowarki";
inline constexpr const char* kUnpackerFileKey = "PlikRozpakowarki";
inline constexpr std::size_t kProgramFileCapacity = 79;

// The built-in packer of packer number 1 to 3, or nullptr.
const BuiltInPacker* BuiltInPackerNumber(int packerIndex);

// The profile's name and settings-file section of packer number 1 to 3;
// empty outside them.
std::string PackerName(int packerIndex);

// The unpacker's parameters that test `archive` for packer number 1 to 3;
// empty where there is no such packer or it has no test.
std::string ArchiveTestParams(int packerIndex, const std::string& archive);

// After an unpack of archive (a name in directory) that started and failed:
// the archive's own test with the same unpacker, run through run. NotRun
// when the unpack did not start, or the packer has no test.
ArchiveTest TestArchive(const PackerRun& unpack, int packerIndex, const std::string& unpacker,
                        const std::string& archive, const std::string& directory, const RunUnpacker& run);

} // namespace set
