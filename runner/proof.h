#pragma once
// The runner's proof before it deletes the unpacked files: the files that
// the archive of what never changes holds untouched since their unpacking
// need no second look; everything else must come back from the archives.
#include <optional>
#include <string>
#include <vector>

#include "platform/set_proof.h"
#include "runner/session.h"
#include "runner/unpacked_files.h"

namespace runner {

struct RunnerProof {
    platform::ProofResult result;
    // Files of the never-changing archive that the program changed: no
    // archive holds their new content.
    std::vector<std::string> changedNeverChanging;
};

// NAME + ext in ArchiveDir.
std::string ArchivePath(const RunnerSession& session, std::string_view ext);
// NAME + ext.
std::string ArchiveFileName(const RunnerSession& session, std::string_view ext);

// Whether NAME + ext is in ArchiveDir (a dangling link counts).
bool ArchiveExists(const RunnerSession& session, std::string_view ext);

// Whether NAME.sk2 may be missing: a packer makes no archive of an empty
// list, and NAME.sk1 is empty.
bool NonUpdatedMayBeMissing(const RunnerSession& session);

// Proves the files in ArchiveDir against the set. nonUpdated: the .sk2
// files as they were right after their unpacking; those still the same are
// taken as proven, and only NAME.sk3 is unpacked. Without it (a recovered
// run) both archives are unpacked and every file is compared.
RunnerProof ProveBeforeDeletion(const RunnerSession& session, const std::optional<Snapshot>& nonUpdated,
                                const platform::RunUnpacker& run);

// Texts of the proof and of the unfinished run.
std::string ProofFailedText(const RunnerSession& session, const platform::ProofResult& result);
std::string ChangedNeverChangingQuestion(const std::vector<std::string>& files);
std::string UnpackFailedText(const std::string& archive, const platform::UnpackerRun& run, bool missing);
std::string UnfinishedRunQuestion(const RunnerSession& session);
std::string OtherSetOpenText(const std::string& openSet, const RunnerSession& session);
std::string OtherSetUnfinishedText(const std::string& otherSet);
std::string MarkNotWrittenText(const RunnerSession& session);

} // namespace runner
