#pragma once
// Deleting the unpacked copy of an archive.
#include <string>

#include "platform/core/progress.h"

namespace runner {

// Deletes every entry of dir except the .sk0 to .sk3 files of any archive
// (and folders with such an extension); the folder itself stays. A file
// that cannot be erased stops the runner with the fatal I/O report; a
// folder that cannot be removed is left. Links are removed, never followed.
// `keep` names one more entry of dir that stays (the run's mark). Through
// shown, the deletion is counted in a wait that may stop it: false then;
// `entries` is its total when a walk has just counted what it takes (0:
// the folder is counted first).
bool DeleteUnpackedFiles(const std::string& dir, const std::string& keep = {}, const platform::ShowWork& shown = {},
                         std::size_t entries = 0);

} // namespace runner
