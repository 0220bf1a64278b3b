#pragma once
// The unpack of a set into its archive directory, with a record of what
// each archive brought.
#include <optional>
#include <string>

#include "set/set_proof.h"
#include "runner/run_mark.h"
#include "runner/session.h"
#include "runner/unpacked_files.h"

namespace runner {

// What the runner knows of the unpacked files.
struct RunRecord {
    // Every entry once both archives were unpacked; marked: the .sk2 files
    // as they were right after their unpacking, which the .sk3 left alone.
    std::optional<Snapshot> unpacked;
};

struct UnpackResult {
    bool ok = false;
    std::string archive;  // the one that failed
    bool missing = false; // it is not there
    set::PackerRun run;
    set::ArchiveTest test = set::ArchiveTest::NotRun; // once it failed: what the archive's own test said
    RunRecord record;
};

// Unpacks NAME.sk2 (skipped when it is missing and NAME.sk1 is empty) and
// NAME.sk3 (skipped when missing: a packer makes no archive of nothing)
// into ArchiveDir, recording what each brought.
UnpackResult UnpackSet(const RunnerSession& session, const set::RunUnpacker& run);

} // namespace runner
