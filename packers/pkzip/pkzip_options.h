#pragma once
// The pkzip command line: switches, the archive name and what to pack.
//
//   -a        add every file named, replacing archived copies (the default)
//   -u        update: add new files, replace those newer than their archived copy
//             (with paths, an entry that a file turned folder or a folder turned
//             file contradicts goes)
//   -f        freshen: replace archived files that are newer, add nothing new
//   -e0 -es -ef -en -ex   no compression, super fast, fast, normal, maximum
//   -r        take subfolders
//   -p -P     store paths relative to the working directory ("/" inside)
//   -J<hrs>   hidden, read-only and system files are taken like any other
//   -w<hs>    take hidden and system files (here: names beginning with ".")
//   -xPATTERN -x@LIST   leave out (repeatable)
//   -cp437    names stored on DOS without the UTF-8 flag are code page 437, not 852
//   ARCHIVE [PATTERN | @LIST]...
// Switch letters are taken in either case.
#include "packers/common/dos_names.h"

#include <string>
#include <vector>

namespace pkzip {

enum class Command { Add, Update, Freshen };

struct ListArgument {
    std::string text; // a pattern, or the list file's name
    bool isList = false;
};

struct Options {
    Command command = Command::Add;
    int level = 6; // deflate level; 0 stores
    bool recurse = false;
    bool storePaths = false;
    bool hiddenFiles = false;                                    // a wildcard takes names beginning with "."
    bool progress = false;                                       // --postep
    packers::DosCodePage codePage = packers::DosCodePage::Cp852; // of the archive's DOS names
    std::string archive;
    std::vector<ListArgument> includes;
    std::vector<ListArgument> excludes;
};

// Exit statuses.
enum Exit : int {
    kOk = 0,
    kBadName = 1,        // two files would be stored under one name
    kBadArchive = 3,     // the archive to update is no ZIP archive
    kFileNotFound = 13,  // a file named without wildcards does not exist
    kNoSpace = 14,       // the disk is full
    kBadParameters = 16, // an unknown switch, no archive name
    kCannotOpen = 18,    // a file or list file cannot be read, the archive cannot be written
    kInterrupted = 255,  // stopped (SIGTERM, SIGINT): the archive stays as it was
};

struct ParseResult {
    Options options;
    std::string error; // empty when the command line is good
};

ParseResult ParseArguments(const std::vector<std::string>& args);

// The archive name as pkzip uses it: ".zip" added to a name without extension.
std::string ArchivePath(const std::string& name);

// The usage text.
extern const char* const kUsage;

} // namespace pkzip
