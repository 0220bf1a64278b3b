/*
 * Establishes that the files in ArchiveDir can come back from the archives, so that they may be
 * deleted. ProveBeforeDeletion takes the run's record, or makes one through RecordNonUpdated, and
 * SortOutAgainst holds the directory against it: marked entries that still match need no
 * unpacking, the others go to set::ProveArchiveSet with the updated archive. While that unpacks,
 * DeletedBeside may already erase the matching files; if the proof fails, PutBackFromNonUpdated
 * fetches them again. The small name functions give the archives' names as they lie on the disk.
 */
#include "runner/proof.h"

#include <algorithm>
#include <thread>

#include "platform/core/conventions.h"
#include "platform/core/deletion.h"
#include "platform/core/parallel.h"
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
    // A missing file, a failed query and a folder all give false; only a plain file of 0 bytes
    // counts.
    return info && info->kind == platform::EntryInfo::Kind::File && info->size == 0;
}

} // namespace

std::string ArchiveFileName(const RunnerSession& session, std::string_view ext)
{
    // A name recorded for ext wins over the one built from ArchiveName, so a set whose files are
    // spelled differently is still found.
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
    // A negative value means that nothing of that name was found.
    return platform::GetFileAttributes(ArchivePath(session, ext)) >= 0;
}

bool NonUpdatedMayBeMissing(const RunnerSession& session)
{
    return IsEmptyFile(ArchivePath(session, set::kListExt));
}

std::optional<Snapshot> RecordNonUpdated(const RunnerSession& session, const set::RunUnpacker& run,
                                         set::ProofResult& failure)
{
    // Taken before the unpacking, as its paths are the very list the request asks about.
    Snapshot record = TakeSnapshot(session.ArchiveDir);
    // An empty record is a success with nothing marked, unlike nullopt: the caller goes on and
    // every file has to come from the updated archive.
    if (!ArchiveExists(session, set::kNonUpdatedExt) && NonUpdatedMayBeMissing(session))
        return Snapshot{};
    const set::ProofRequest request{session.ArchiveDir,
                                    {ArchiveFileName(session, set::kNonUpdatedExt)},
                                    session.UnpackerExe,
                                    session.UnpackParams,
                                    PathsOf(record)};
    const set::ProofResult result = set::ProveArchiveSet(request, run);
    // FilesDiffer is an expected answer here: the request names every path in the directory, and
    // those of the other archive are missing from this one. Any other failure leaves no usable
    // list.
    if (!result.Proven() && result.outcome != set::ProofResult::Outcome::FilesDiffer) {
        failure = result;
        return std::nullopt;
    }
    // Everything is marked first and the missing ones unmarked after: of a, b and c with c
    // missing, a and b stay marked.
    for (std::size_t i = 0; i < record.size(); ++i)
        record.SetMark(i, true);
    for (const std::string& path : result.missing)
        if (const std::optional<std::size_t> i = record.IndexOf(path))
            record.SetMark(*i, false);
    // Held in another form: recorded so that it never matches.
    for (const std::string& path : result.different)
        if (const std::optional<std::size_t> i = record.IndexOf(path)) {
            // The mark stays while the size becomes one that no file has, so SortOutAgainst later
            // names the file as changed instead of sending it to the updated archive.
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
// come back from NAME.sk3. unchanged, when given, gets the proven files
// (their places in the record), unless a link among the rest may point to
// one of them.
std::vector<std::string> SortOutAgainst(const RunnerSession& session, const Snapshot& record, RunnerProof& proof,
                                        std::vector<std::size_t>* unchanged)
{
    using Kind = EntryState::Kind;
    std::vector<std::string> rest;
    bool linkInRest = false;
    ForEachEntry(session.ArchiveDir, [&](std::string_view path, const EntryState& state) {
        ++proof.entries;
        const std::optional<std::size_t> i = record.IndexOf(path);
        // Entries that are new since the record, or not marked in it, can only come from the
        // updated archive.
        if (!i || !record.Marked(*i)) {
            rest.emplace_back(path);
            linkInRest = linkInRest || state.kind == Kind::Other;
            return;
        }
        const EntryState unpacked = record[*i].state;
        if (unpacked == state) {
            // Only files are offered for early deletion; matching folders are proven but stay.
            if (unchanged && state.kind == Kind::File)
                unchanged->push_back(*i);
        } else if (!(state.kind == Kind::Folder && unpacked.kind == Kind::Folder)) {
            proof.changedNeverChanging.emplace_back(path);
        }
    });
    std::sort(rest.begin(), rest.end());
    std::sort(proof.changedNeverChanging.begin(), proof.changedNeverChanging.end());
    // Early deletion is all or nothing: one changed file leads to a question to the user, who may
    // want everything kept.
    if (unchanged && (linkInRest || !proof.changedNeverChanging.empty()))
        unchanged->clear();
    return rest;
}

// Files of ArchiveDir erased on a thread of their own while the first run
// of the wrapped unpacker goes on, leaving it a processor; over when the
// run has ended. A file that cannot be erased stays for the deletion.
// The files are places in the record, whose paths are not copied.
class DeletedBeside {
public:
    DeletedBeside(const std::string& dir, const Snapshot& record, std::vector<std::size_t> files)
        : dir_(dir), record_(record), files_(std::move(files))
    {
    }
    // Also joins when the run leaves by an exception; destroying a thread that is still joinable
    // would end the whole program.
    ~DeletedBeside() { Join(); }
    DeletedBeside(const DeletedBeside&) = delete;
    DeletedBeside& operator=(const DeletedBeside&) = delete;

    set::RunUnpacker Around(const set::RunUnpacker& run)
    {
        // run is held by reference, so the returned function may be used only while run lives.
        // started_ lets just the first call start the erasing, however many archives are unpacked.
        return [this, &run](const std::string& program, const std::string& params, const std::string& directory) {
            if (!started_)
                Start();
            const set::PackerRun outcome = run(program, params, directory);
            // Joined before the outcome is returned, so GoneCount and Gone never read gone_ while
            // the thread writes it.
            Join();
            return outcome;
        };
    }
    // The files that went, once the run has ended.
    std::size_t GoneCount() const { return static_cast<std::size_t>(std::count(gone_.begin(), gone_.end(), 1)); }
    std::vector<std::string> Gone() const
    {
        std::vector<std::string> gone;
        for (std::size_t i = 0; i < gone_.size(); ++i)
            if (gone_[i])
                gone.emplace_back(record_.PathAt(files_[i]));
        return gone;
    }

private:
    void Start()
    {
        started_ = true;
        // Sized before the thread starts, since the workers write into it by index and it must not
        // move under them.
        gone_.assign(files_.size(), 0);
        thread_ = std::thread([this] {
            platform::ForEachIndex(
                files_.size(),
                [this](std::size_t i) {
                    gone_[i] = platform::RemoveName(platform::JoinPath(dir_, record_.PathAt(files_[i]))).Ok();
                },
                platform::ThreadsBesideAProgram());
        });
    }
    void Join()
    {
        // Called after each run and again by the destructor; once joined, the thread is no longer
        // joinable and the call does nothing.
        if (thread_.joinable())
            thread_.join();
    }

    std::string dir_;
    // A reference, so the record must outlive this object and keep its order: files_ holds places
    // in it.
    const Snapshot& record_;
    std::vector<std::size_t> files_;
    // char and not bool: the elements of a vector<bool> share bytes, and threads writing
    // neighbouring ones would clash.
    std::vector<char> gone_;
    bool started_ = false;
    std::thread thread_;
};

} // namespace

std::vector<std::string> PutBackFromNonUpdated(const RunnerSession& session, const std::vector<std::string>& files,
                                               const set::RunUnpacker& run)
{
    if (files.empty())
        return {};
    // For an ArchiveName of GRA the folder is "GRA~zwrot.sk2".
    const std::string folder = platform::JoinPath(session.ArchiveDir,
                                                  session.ArchiveName + "~zwrot" + std::string(set::kNonUpdatedExt));
    platform::DeleteEntry(folder); // left by a run that died here
    const std::string archive = ArchiveFileName(session, set::kNonUpdatedExt);
    if (!platform::MakeFolder(folder, 0700))
        return files;
    std::vector<std::string> left;
    const set::ProofRequest request{session.ArchiveDir, {archive}, session.UnpackerExe, session.UnpackParams, {}};
    // Files are moved only after the whole unpack succeeded. A move that fails adds just its own
    // file to left; a failed unpack returns them all.
    if (set::UnpackArchivesInto(request, folder, run).Proven()) {
        for (const std::string& file : files)
            if (!platform::MoveIntoPlace(platform::JoinPath(folder, file),
                                         platform::JoinPath(session.ArchiveDir, file)))
                left.push_back(file);
    } else {
        left = files;
    }
    // Goes last, with the copies that were not asked for or could not be moved.
    platform::DeleteEntry(folder);
    return left;
}

RunnerProof ProveBeforeDeletion(const RunnerSession& session, const std::optional<Snapshot>& unpacked,
                                const set::RunUnpacker& run, const platform::ShowWork& compare, bool deleteBeside)
{
    RunnerProof proof;
    if (!unpacked) {
        std::optional<Snapshot> found = RecordNonUpdated(session, run, proof.result);
        // proof.result already holds the reason, written through the reference passed above.
        if (!found)
            return proof;
        proof.nonUpdated = std::move(*found);
    }
    std::vector<std::size_t> unchanged;
    // Refers to the caller's record or to the one just stored in proof; both outlast beside, which
    // keeps a reference to it.
    const Snapshot& record = unpacked ? *unpacked : proof.nonUpdated;
    set::ProofRequest request{session.ArchiveDir, {}, session.UnpackerExe, session.UnpackParams, {}};
    // Matching files are collected only for a run with its own record, so a recovered run erases
    // nothing early.
    request.files = SortOutAgainst(session, record, proof, deleteBeside && unpacked ? &unchanged : nullptr);
    // With nothing left to prove no unpacker runs, and so nothing is erased beside it.
    if (request.files.empty())
        return proof;
    request.archives.push_back(ArchiveFileName(session, set::kUpdatedExt));
    DeletedBeside beside(session.ArchiveDir, record, std::move(unchanged));
    proof.result = set::ProveArchiveSet(request, beside.Around(run), compare);
    // After a failed proof the erased files are fetched with the plain run, not the wrapped one.
    // If the unpacker was never called, Gone is empty and nothing is unpacked.
    if (proof.result.Proven())
        proof.deletedBeside = beside.GoneCount();
    else
        proof.notPutBack = PutBackFromNonUpdated(session, beside.Gone(), run);
    return proof;
}

} // namespace runner
