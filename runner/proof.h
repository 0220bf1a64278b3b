#pragma once
// The runner's proof before it deletes the unpacked files: the files that
// the archive of what never changes holds untouched since their unpacking
// need no second look; everything else must come back from the archives.
#include <optional>
#include <string>
#include <vector>

#include "set/set_proof.h"
#include "runner/session.h"
#include "runner/unpacked_files.h"

namespace runner {

struct RunnerProof {
    set::ProofResult result;
    // Files of the never-changing archive that the program changed: no
    // archive holds their new content.
    std::vector<std::string> changedNeverChanging;
    // For a run without a record: the files of the never-changing archive
    // that the proof found (marked); empty when the run gave its record.
    Snapshot nonUpdated;
    // The entries the proof found in ArchiveDir: what the deletion takes.
    std::size_t entries = 0;
    // Deleted beside a proof that passed: the never-changing files still
    // as unpacked. Of a proof that did not pass: those of them that could
    // not be put back from NAME.sk2 (the rest are back).
    std::size_t deletedBeside = 0;
    std::vector<std::string> notPutBack;
};

// NAME + ext in ArchiveDir.
std::string ArchivePath(const RunnerSession& session, std::string_view ext);
// NAME + ext, or the name of a Windows-made set's file as it lies.
std::string ArchiveFileName(const RunnerSession& session, std::string_view ext);
// The unpack parameters of NAME + ext: the stem with ext, naming the
// archive as it lies.
std::string UnpackParamsOf(const RunnerSession& session, std::string_view ext);

// Whether NAME + ext is in ArchiveDir (a dangling link counts).
bool ArchiveExists(const RunnerSession& session, std::string_view ext);

// Whether NAME.sk2 may be missing: a packer makes no archive of an empty
// list, and NAME.sk1 is empty.
bool NonUpdatedMayBeMissing(const RunnerSession& session);

// What the never-changing archive holds of the files in ArchiveDir, found
// by unpacking it alone: the record a run takes right after unpacking, for
// a run that has none (a recovered run). Every entry of ArchiveDir, those
// the archive holds marked; a file that it holds in another form is
// recorded as changed. Nothing, with failure set, when NAME.sk2 cannot be
// unpacked.
std::optional<Snapshot> RecordNonUpdated(const RunnerSession& session, const set::RunUnpacker& run,
                                         set::ProofResult& failure);

// Proves the files in ArchiveDir against the set. unpacked: the run's
// record, whose marked entries are the .sk2 files as they were right after
// their unpacking; those still the same are taken as proven, those changed
// are named, and the rest must come back from NAME.sk3. Without it (a
// recovered run) the marks are found first by RecordNonUpdated.
// The comparison runs through compare, which may show it and stop it.
// deleteBeside (with a record, when the deletion follows a passing proof
// without a question and no never-changing file changed): the
// never-changing files still as unpacked go while the proof's unpacker
// runs, and come back from NAME.sk2 when the proof does not pass.
RunnerProof ProveBeforeDeletion(const RunnerSession& session, const std::optional<Snapshot>& unpacked,
                                const set::RunUnpacker& run, const platform::ShowWork& compare = {},
                                bool deleteBeside = false);

// Puts files (paths in ArchiveDir, all of NAME.sk2) back as NAME.sk2 holds
// them: it is unpacked into a folder of a set's name in ArchiveDir, and
// each file moved to its place unless something is there now. Returns
// those not put back.
std::vector<std::string> PutBackFromNonUpdated(const RunnerSession& session, const std::vector<std::string>& files,
                                               const set::RunUnpacker& run);

} // namespace runner
