#pragma once
// How a wait measures the work of the packer it starts, without slowing it:
// the total from what the command takes (the archive's own headers before
// an unpacking, the files of the directory before a packing), the share
// from the lines the packer prints for each file, from the progress lines
// of our own front ends, or from the bytes it has written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/process.h"
#include "platform/core/progress.h"
#include "set/folder_tree.h"

namespace set {

// What our front ends (pkzip, pkunzip) take to print their progress lines.
inline constexpr const char* kProgressSwitch = "--postep";

struct ProgressPlan {
    std::string params;      // what the program is started with
    std::size_t entries = 0; // the files its run goes through; 0 when not known
    std::uint64_t bytes = 0; // the bytes it writes (the archive it updates); 0 when not known
    bool counts = false;     // it tells its own progress (our front ends): nothing done until it does
};

// Before program (as the program start finds it from directory) is started
// with params there. Our own front ends get their progress switch; arj's
// unpacking and its test count the archive's entries, its packing the files the command
// takes, its update of an archive that exists the bytes of the old archive
// (arj prints only the files it changes); any other packer's update of an
// existing archive too.
// Where walk is given and is of directory, a packing's files are counted
// in it instead of on the disk.
ProgressPlan PlanProgress(const std::string& program, const std::string& params, const std::string& directory,
                          const FolderWalk* walk = nullptr);

// Whether file is one of our own front ends: the pkzip or pkunzip that lies
// beside the running program.
bool IsOwnFrontEnd(const std::string& file);

// How far the packer started as instance with plan has come. The share
// stays below 1 while it runs: only its end says that all is done.
platform::ProgressReading ReadPackerProgress(platform::Instance instance, const ProgressPlan& plan);
// The same before the packer has told anything: none of the share done.
platform::ProgressReading PackerProgressAtStart(const ProgressPlan& plan);

} // namespace set
