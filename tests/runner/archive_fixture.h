#pragma once
// Archive sets made as the builder makes them, packed by the real arj.
#include "builder/shell/file_lists.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sktest {

struct ArchiveSpec {
    std::string name;                           // archive name
    std::vector<builder::ListEntry> nonUpdated; // the never-changing list: {"prog", false}, {"lib", true}
    std::vector<std::string> runFiles;          // programs, relative to the directory
};

// Packs the directory's files into NAME.sk3 and NAME.sk2 with arj, writes
// NAME.sk1 and one descriptor per run file (NAME.sk0 without), and deletes
// the packed files, so that only the set is left. Every file is dated an
// hour back first, so that a change made at once still counts as newer.
void MakeArchiveSet(const std::filesystem::path& dir, const ArchiveSpec& spec);

// Runs a program with parameters in dir and waits for its end; its exit status.
int RunAndWait(const std::string& program, const std::string& params, const std::filesystem::path& dir);

// Unpacks an arj archive into a fresh directory `into`.
void ExtractArchive(const std::filesystem::path& archive, const std::filesystem::path& into);

// Names in dir, sorted (no recursion).
std::vector<std::string> NamesIn(const std::filesystem::path& dir);


} // namespace sktest
