#include "runner/proof.h"

#include <algorithm>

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
    Snapshot record = TakeSnapshot(session.ArchiveDir);
    if (!ArchiveExists(session, set::kNonUpdatedExt) && NonUpdatedMayBeMissing(session))
        return Snapshot{};
    const set::ProofRequest request{session.ArchiveDir,
                                    {ArchiveFileName(session, set::kNonUpdatedExt)},
                                    session.UnpackerExe,
                                    session.UnpackParams,
                                    PathsOf(record)};
    const set::ProofResult result = set::ProveArchiveSet(request, run);
    if (!result.Proven() && result.outcome != set::ProofResult::Outcome::FilesDiffer) {
        failure = result;
        return std::nullopt;
    }
    for (std::size_t i = 0; i < record.size(); ++i)
        record.SetMark(i, true);
    for (const std::string& path : result.missing)
        if (const std::optional<std::size_t> i = record.IndexOf(path))
            record.SetMark(*i, false);
    // Held in another form: recorded so that it never matches.
    for (const std::string& path : result.different)
        if (const std::optional<std::size_t> i = record.IndexOf(path)) {
            EntryState state = record[*i].state;
            state.size = -1;
            record.SetState(*i, state);
        }
    return record;
}

namespace {

// Goes over the entries in ArchiveDir: those that the record marks as the
// never-changing archive's are proven while they are the same (folders
// whatever their times), and named when not; the rest are returned, to
// come back from NAME.sk3.
std::vector<std::string> SortOutAgainst(const RunnerSession& session, const Snapshot& record, RunnerProof& proof)
{
    using Kind = EntryState::Kind;
    std::vector<std::string> rest;
    ForEachEntry(session.ArchiveDir, [&](std::string_view path, const EntryState& state) {
        const std::optional<std::size_t> i = record.IndexOf(path);
        if (!i || !record.Marked(*i)) {
            rest.emplace_back(path);
            return;
        }
        const EntryState unpacked = record[*i].state;
        if (!(unpacked == state) && !(state.kind == Kind::Folder && unpacked.kind == Kind::Folder))
            proof.changedNeverChanging.emplace_back(path);
    });
    std::sort(rest.begin(), rest.end());
    std::sort(proof.changedNeverChanging.begin(), proof.changedNeverChanging.end());
    return rest;
}

} // namespace

RunnerProof ProveBeforeDeletion(const RunnerSession& session, const std::optional<Snapshot>& unpacked,
                                const set::RunUnpacker& run, const platform::ShowWork& compare)
{
    RunnerProof proof;
    if (!unpacked) {
        std::optional<Snapshot> found = RecordNonUpdated(session, run, proof.result);
        if (!found)
            return proof;
        proof.nonUpdated = std::move(*found);
    }
    set::ProofRequest request{session.ArchiveDir, {}, session.UnpackerExe, session.UnpackParams, {}};
    request.files = SortOutAgainst(session, unpacked ? *unpacked : proof.nonUpdated, proof);
    if (request.files.empty())
        return proof;
    request.archives.push_back(ArchiveFileName(session, set::kUpdatedExt));
    proof.result = set::ProveArchiveSet(request, run, compare);
    return proof;
}

} // namespace runner
