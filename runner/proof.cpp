#include "runner/proof.h"

#include "platform/core/conventions.h"
#include "platform/core/file_entries.h"
#include "platform/core/files.h"
#include "set/set_files.h"
#include "set/windows_set.h"
#include "set/set_names.h"

namespace runner {

namespace {

bool IsEmptyFile(const std::string& path)
{
    const platform::Result<platform::EntryInfo> info = platform::FileInfo(path);
    return info && info->kind == platform::EntryInfo::Kind::File && info->size == 0;
}

} // namespace

std::string ArchiveFileName(const RunnerSession& session, std::string_view ext)
{
    const auto lying = session.SetFileNames.find(ext);
    return lying != session.SetFileNames.end() ? lying->second : set::SetFileName(session.ArchiveName, ext);
}

std::string UnpackParamsOf(const RunnerSession& session, std::string_view ext)
{
    return set::WithSetFileNamedAsItLies(set::ReplaceExtension(session.UnpackParams, ext, set::ExtensionDot::Last),
                                         ArchiveFileName(session, ext));
}

std::string ArchivePath(const RunnerSession& session, std::string_view ext)
{
    return platform::JoinPath(session.ArchiveDir, ArchiveFileName(session, ext));
}

bool ArchiveExists(const RunnerSession& session, std::string_view ext)
{
    return platform::GetFileAttributes(ArchivePath(session, ext)) >= 0;
}

bool NonUpdatedMayBeMissing(const RunnerSession& session)
{
    return IsEmptyFile(ArchivePath(session, set::kListExt));
}

std::optional<Snapshot> RecordNonUpdated(const RunnerSession& session, const set::RunUnpacker& run,
                                         set::ProofResult& failure)
{
    const Snapshot now = TakeSnapshot(session.ArchiveDir);
    if (!ArchiveExists(session, set::kNonUpdatedExt) && NonUpdatedMayBeMissing(session))
        return Snapshot{};
    const set::ProofRequest request{session.ArchiveDir,
                                    {ArchiveFileName(session, set::kNonUpdatedExt)},
                                    session.UnpackerExe,
                                    session.UnpackParams,
                                    PathsOf(now)};
    const set::ProofResult result = set::ProveArchiveSet(request, run);
    if (!result.Proven() && result.outcome != set::ProofResult::Outcome::FilesDiffer) {
        failure = result;
        return std::nullopt;
    }
    Snapshot record = now;
    for (const std::string& path : result.missing)
        record.erase(path);
    // Held in another form: recorded so that it never matches.
    for (const std::string& path : result.different)
        record[path].size = -1;
    return record;
}

RunnerProof ProveBeforeDeletion(const RunnerSession& session, const std::optional<Snapshot>& nonUpdated,
                                const set::RunUnpacker& run, const platform::ShowWork& compare)
{
    RunnerProof proof;
    if (nonUpdated) {
        proof.nonUpdated = *nonUpdated;
    } else if (std::optional<Snapshot> found = RecordNonUpdated(session, run, proof.result)) {
        proof.nonUpdated = std::move(*found);
    } else {
        return proof;
    }
    set::ProofRequest request{session.ArchiveDir, {}, session.UnpackerExe, session.UnpackParams, {}};
    for (const auto& [path, state] : TakeSnapshot(session.ArchiveDir)) {
        auto unpacked = proof.nonUpdated.find(path);
        if (unpacked == proof.nonUpdated.end())
            request.files.push_back(path);
        else if (!(unpacked->second == state) &&
                 !(state.kind == EntryState::Kind::Folder && unpacked->second.kind == EntryState::Kind::Folder))
            proof.changedNeverChanging.push_back(path);
    }
    if (request.files.empty())
        return proof;
    request.archives.push_back(ArchiveFileName(session, set::kUpdatedExt));
    proof.result = set::ProveArchiveSet(request, run, compare);
    return proof;
}

} // namespace runner
