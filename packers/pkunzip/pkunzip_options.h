#pragma once
// The pkunzip command line.
//
//   -e        extract into the working directory (the default)
//   -t        test the archive: read every entry and check it
//   -v        list the archive
//   -d        restore folders (without it every file lands in the working directory)
//   -o        overwrite existing files without asking
//   -J<hrs>   hidden, read-only and system files are restored like any other
//   --postep  progress lines on standard output, one for each entry at most
//             twenty times a second
//   --porownaj  compare each entry with the file in its place instead of
//             writing it; @LIST among the patterns names the files that
//             must be there, one a line
//   -cp437    names stored on DOS without the UTF-8 flag are code page 437, not 852
//   ARCHIVE [PATTERN]...   only the entries that the patterns name
// Switch letters are taken in either case.
#include "packers/common/dos_names.h"

#include <string>
#include <vector>

namespace pkunzip {

enum class Command { Extract, Test, View };

// Compares instead of extracting; the proof of an archive set uses it.
inline constexpr const char* kCompareSwitch = "--porownaj";

struct Options {
    Command command = Command::Extract;
    bool restoreFolders = false;
    bool overwrite = false;
    bool progress = false; // --postep
    bool compare = false;  // --porownaj
    packers::DosCodePage codePage = packers::DosCodePage::Cp852;
    std::string archive;
    std::vector<std::string> patterns;
};

// Exit statuses.
enum Exit : int {
    kOk = 0,
    kEntryFailed = 1,    // an entry was refused, skipped or not written whole
    kDiffers = 2,        // --porownaj: an entry differs from its file, or a file asked for is missing
    kBadArchive = 3,     // no ZIP archive, or a broken one
    kNotFound = 9,       // the archive does not exist
    kBadParameters = 10, // an unknown switch, no archive name
    kNoEntries = 11,     // the patterns name no entry
    kNoSpace = 50,       // the disk is full
    kInterrupted = 255,  // stopped (SIGTERM, SIGINT) before the last entry
};

struct ParseResult {
    Options options;
    std::string error; // empty when the command line is good
};

ParseResult ParseArguments(const std::vector<std::string>& args);

extern const char* const kUsage;

} // namespace pkunzip
