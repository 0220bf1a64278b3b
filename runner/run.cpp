#include "runner/run.h"

#include "set/builtin_packers.h"
#include "set/arj_steps.h"
#include "platform/qt/messagebox.h"
#include "set/packer_quirks.h"
#include "set/set_files.h"
#include "set/windows_set.h"
#include "runner/deletion.h"
#include "runner/unpacked_files.h"

namespace runner {

namespace {

constexpr unsigned kError = platform::MB_OK | platform::MB_ICONEXCLAMATION;
constexpr unsigned kNotice = platform::MB_OK | platform::MB_ICONINFORMATION;

} // namespace

Run::Run(RunnerSession& session, RunHost& host) : session_(session), host_(host), backup_(session) {}

int Run::Ask(const std::string& text, unsigned type, const char* caption)
{
    asking_ = true;
    const int answer = host_.Ask(text, caption, type);
    asking_ = false;
    return answer;
}

set::RunUnpacker Run::Unpacker()
{
    return [this](const std::string& program, const std::string& params, const std::string& directory) {
        return host_.RunPacker(program, params, directory, false);
    };
}

bool Run::PrepareFiles(RunMark& mark)
{
    // What the directory holds decides: a run that died while unpacking
    // left only copies, which go; files of any other kind are never
    // unpacked over. A mark with nothing left to pack (a run that died
    // after its deletion) is no reason to ask.
    if (mark.found() == RunMark::Found::Unpacking)
        DeleteUnpackedFiles(session_.ArchiveDir, mark.fileName());
    if (!TakeSnapshot(session_.ArchiveDir).empty())
        return Recover(mark);
    return UnpackFresh(mark);
}

// Files left by a run that did not finish: packed first when the user
// wants it, once no process works on them any more. They may be the whole
// set as the program left it, or a part of it (a run that died while
// deleting), or none of it: once proven in the archives they go, and the
// set is unpacked afresh, so the program runs on the files as they were
// left, and on all of them.
bool Run::Recover(RunMark& mark)
{
    if (Ask(UnfinishedRunQuestion(session_), platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        Ask(LeftAsTheyAreText(session_), kNotice);
        mark.Abandon();
        return false;
    }
    if (!WaitUntilNothingWorksHere()) {
        mark.Abandon();
        return false;
    }
    mark_ = &mark;
    mark.SetPhase(RunPhase::Running);
    // No record tells what changed: the archives do. A change that kept its
    // time would be skipped by the re-pack.
    RunnerProof before = Prove();
    recoveredNonUpdated_ = std::move(before.nonUpdated);
    DateAfterArchive(session_.ArchiveDir, before.result.different, ArchivePath(session_, set::kUpdatedExt));
    RunnerProof proof;
    if (!RepackAndProve(proof) || !MayDeleteDespite(proof))
        return false;
    if (!DeleteShown())
        return false;
    return UnpackFresh(mark);
}

// While a process works in the directory, the user may wait for it (Ponów)
// or end. False when the user ends.
bool Run::WaitUntilNothingWorksHere()
{
    for (;;) {
        const std::vector<platform::FolderUser> users = host_.FolderUsers();
        if (users.empty())
            return true;
        if (Ask(FolderInUseText(session_, users), platform::MB_RETRYCANCEL | platform::MB_ICONEXCLAMATION) !=
            platform::IDRETRY)
            return false;
    }
}

// Unpacks the set over a directory that holds nothing else. A failed
// unpack removes what it brought and ends the run.
bool Run::UnpackFresh(RunMark& mark)
{
    mark_ = &mark;
    if (!mark.SetPhase(RunPhase::Unpacking)) {
        Ask(MarkNotWrittenText(session_), kError, kErrorCaption);
        mark.Abandon();
        return false;
    }
    UnpackResult unpacked = UnpackSet(session_, Unpacker());
    if (!unpacked.ok) {
        DeleteUnpackedFiles(session_.ArchiveDir, mark.fileName());
        unpacked.test = set::TestArchive(unpacked.run, session_.PackerIndex, session_.UnpackerExe, unpacked.archive,
                                         session_.ArchiveDir, Unpacker());
        mark.Remove();
        Ask(UnpackFailedText(session_, unpacked.archive, unpacked.run, unpacked.test, unpacked.missing), kError,
            kErrorCaption);
        return false;
    }
    mark.SetPhase(RunPhase::Running);
    record_ = std::move(unpacked.record);
    return true;
}

void Run::SetWaitingFor(std::vector<platform::FolderUser> users)
{
    if (users == waitingFor_)
        return;
    waitingFor_ = std::move(users);
    host_.ShowWaitingFor(waitingFor_);
}

bool Run::CheckEnd(const std::function<bool()>& programsLive)
{
    if (Busy())
        return false;
    // While the processes it waits for still work there, nothing else is
    // looked at: counting the programs' instances takes a pass over every
    // process.
    if (!waitingFor_.empty()) {
        std::vector<platform::FolderUser> still = host_.StillWorking(waitingFor_);
        if (!still.empty()) {
            SetWaitingFor(std::move(still));
            return false;
        }
    }
    if (programsLive()) {
        SetWaitingFor({});
        return false;
    }
    SetWaitingFor(host_.FolderUsers());
    if (!waitingFor_.empty())
        return false;
    ending_ = true;
    RunnerProof proof;
    if (RepackAndProve(proof) && MayDeleteDespite(proof))
        DeleteAndEndTheRun();
    return true;
}

bool Run::ConfirmQuit()
{
    return Ask(kQuitQuestion, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) ==
           platform::IDYES;
}

bool Run::Close()
{
    ending_ = true;
    SetWaitingFor({});
    RunnerProof proof;
    askingFirst_ = true;
    const bool proven = RepackAndProve(proof);
    askingFirst_ = false;
    if (!proven || !MayDeleteDespite(proof))
        return true;
    const int answer = Ask(kDeleteQuestion, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    if (answer == platform::IDCANCEL) {
        ending_ = false;
        return false;
    }
    if (answer == platform::IDYES)
        DeleteAndEndTheRun();
    return true;
}

set::PackerRun Run::Repack(const std::vector<std::size_t>* toDate)
{
    if (toDate)
        DateAfterTheirCopies(session_.ArchiveDir, *record_.unpacked, *toDate);
    // The mark lists the directory's set files as they are now: none goes
    // into the archive; nor do the never-changing entries of a Windows-made
    // list file, which the packer would miss in it.
    if (mark_) {
        if (session_.WindowsMade)
            mark_->ExcludeAlso(set::TranslatedListLines(session_.ArchiveDir, ArchivePath(session_, set::kListExt)));
        mark_->SetPhase(RunPhase::Running);
    }
    return host_.RunPacker(session_.PackerExe, session_.RepackParams, session_.ArchiveDir, true);
}

set::PackerRun Run::DropChangedKinds()
{
    set::PackerRun outcome = set::EndedWithZero();
    if (!ArchiveExists(session_, set::kUpdatedExt))
        return outcome;
    const set::ArjKindChanges changes(session_.PackerExe, ArchiveFileName(session_, set::kUpdatedExt),
                                      session_.ArchiveDir);
    for (const set::PackerStep& step : changes.steps())
        if (outcome = host_.RunPacker(session_.PackerExe, step.params, step.directory, true); !outcome.Succeeded())
            break;
    return outcome;
}

std::vector<std::string> Run::NeverChangingFolders() const
{
    std::vector<std::string> folders;
    const Snapshot& never = record_.unpacked ? *record_.unpacked : recoveredNonUpdated_;
    for (std::size_t i = 0; i < never.size(); ++i)
        if (never.Marked(i) && never[i].state.kind == EntryState::Kind::Folder)
            folders.emplace_back(never.PathAt(i));
    return folders;
}

set::PackerRun Run::UpdateArchive()
{
    // With a record of the unpack, the archive is looked into only when an
    // entry changed kind since.
    std::optional<ChangesSince> changes;
    if (record_.unpacked)
        changes = FindChanges(session_.ArchiveDir, *record_.unpacked);
    set::PackerRun outcome = !changes || changes->kindChanged ? DropChangedKinds() : set::EndedWithZero();
    if (outcome.Succeeded())
        outcome = Repack(changes ? &changes->toDate : nullptr);
    return outcome;
}

RunnerProof Run::Prove()
{
    return ProveBeforeDeletion(
        session_, record_.unpacked, Unpacker(),
        [this](const platform::CountedWork& work) { host_.ShowWork(kProvingText, work); }, !askingFirst_);
}

bool Run::RepackAndProve(RunnerProof& proof)
{
    // No packer runs over the only copy of the archive.
    if (!backup_.Keep()) {
        Ask(NoBackupText(session_), kError);
        return false;
    }
    // Empty folders go into the archive by a mark each (not those that
    // the never-changing archive holds), while it is packed and proven.
    const set::EmptyFolderMarks marks(session_.PackerExe, session_.ArchiveDir, NeverChangingFolders());
    const set::PackerRun outcome = UpdateArchive();
    if (!outcome.Succeeded()) {
        backup_.Restore();
        Ask(KeptFilesText(session_, outcome), kError);
        return false;
    }
    proof = Prove();
    provenEntries_ = proof.entries - proof.deletedBeside;
    if (!proof.result.Proven()) {
        // Before the new archive goes: whether it is damaged, or the unpack failed on where it wrote.
        if (proof.result.outcome == set::ProofResult::Outcome::UnpackFailed)
            proof.result.test = set::TestArchive(proof.result.run, session_.PackerIndex, session_.UnpackerExe,
                                                 proof.result.archive, session_.ArchiveDir, Unpacker());
        backup_.Restore();
        Ask(ProofFailedText(session_, proof.result) + NotPutBackText(session_, proof.notPutBack), kError,
            kErrorCaption);
        return false;
    }
    backup_.Drop();
    return true;
}

bool Run::MayDeleteDespite(const RunnerProof& proof)
{
    if (proof.changedNeverChanging.empty())
        return true;
    if (Ask(ChangedNeverChangingQuestion(proof.changedNeverChanging),
            platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) == platform::IDYES)
        return true;
    Ask(KeptWithTheirChangesText(session_), kNotice);
    return false;
}

bool Run::DeleteShown()
{
    if (DeleteUnpackedFiles(
            session_.ArchiveDir, mark_ ? mark_->fileName() : std::string(),
            [this](const platform::CountedWork& work) { host_.ShowWork(kDeletingText, work); }, provenEntries_))
        return true;
    Ask(DeletionStoppedText(session_), kError);
    return false;
}

void Run::DeleteAndEndTheRun()
{
    if (!DeleteShown())
        return; // the mark stays: the next opening packs what is left
    if (mark_)
        mark_->Remove();
}

} // namespace runner
