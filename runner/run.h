#pragma once
// One run of an open set, from its files to its end, without a window: the
// preparation of the directory (a fresh unpack, or the recovery of a run
// that did not finish), the end check, the closing sequence, the re-pack,
// the proof, the questions, the deletion and the mark. The window shows
// what the run asks and forwards what the user does.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/folder_users.h"
#include "set/packer_run.h"
#include "set/set_proof.h"
#include "runner/unpack.h"
#include "runner/proof.h"
#include "runner/backup.h"
#include "runner/messages.h"
#include "runner/run_mark.h"
#include "runner/session.h"

namespace runner {

// What a run needs from its window and the system.
class RunHost {
public:
    virtual ~RunHost() = default;
    // Starts program with params in directory and waits for its end. A
    // packing run is not started where the packer would hang on names.
    virtual set::PackerRun RunPacker(const std::string& program, const std::string& params,
                                     const std::string& directory, bool packing) = 0;
    // A question or a message; the button the user chose.
    virtual int Ask(const std::string& text, const std::string& caption, unsigned type) = 0;
    // The processes that work in the archive directory, besides the runner
    // and what it started.
    virtual std::vector<platform::FolderUser> FolderUsers() = 0;
    // Those of `known` that still work there (looks at no other process).
    virtual std::vector<platform::FolderUser> StillWorking(const std::vector<platform::FolderUser>& known) = 0;
    // What the run now waits for; empty when it waits for no such process.
    virtual void ShowWaitingFor(const std::vector<platform::FolderUser>& users) = 0;
    // The run's own counted work (the proof's comparison, the deletion) in
    // PRACA with text; by default as it is.
    virtual void ShowWork(const std::string& text, const platform::CountedWork& work)
    {
        (void)text;
        platform::RunCounted({}, work);
    }
};

class Run {
public:
    Run(RunnerSession& session, RunHost& host);

    // Readies the directory for the program: a run that died while
    // unpacking loses its copies; files left by another run are packed
    // first when the user wants it (once nothing else works on them);
    // then the set is unpacked afresh. False when the run ends here.
    bool PrepareFiles(RunMark& mark);

    // The end check. programsLive tells whether a started program or a
    // descendant still runs. Otherwise, while another process works in the
    // directory, the run waits and says for whom; then it re-packs, proves,
    // deletes and is over: true when the runner is to end.
    bool CheckEnd(const std::function<bool()>& programsLive);

    // The quit question; true for Yes.
    bool ConfirmQuit();
    // The closing sequence after the user's Yes: re-pack, proof and the
    // deletion question. False when the runner goes on (Anuluj).
    bool Close();

    // Re-packs and proves; false (after its message) when the files would
    // not be safe to delete.
    bool RepackAndProve(RunnerProof& proof);

    // No end check while a question is open or the run is ending.
    bool Busy() const { return asking_ || ending_; }
    bool Ending() const { return ending_; }
    const std::vector<platform::FolderUser>& WaitingFor() const { return waitingFor_; }

private:
    int Ask(const std::string& text, unsigned type, const char* caption = kCaption);
    set::RunUnpacker Unpacker();
    // Entries whose kind changed leave the archive before its update.
    set::PackerRun DropChangedKinds();
    // toDate: the files of the run's record that changed since the unpack
    // within their copy's step, found when the run has a record; they are
    // dated after their copies.
    set::PackerRun Repack(const std::vector<std::size_t>* toDate);
    // The kind changes dropped and the re-pack, after one look at the
    // directory against the run's record.
    set::PackerRun UpdateArchive();
    // The folders the never-changing archive holds.
    std::vector<std::string> NeverChangingFolders() const;
    RunnerProof Prove();
    bool MayDeleteDespite(const RunnerProof& proof);
    void DeleteAndEndTheRun();
    // The deletion in PRACA; false when the user stopped it (after a message).
    bool DeleteShown();
    bool UnpackFresh(RunMark& mark);
    bool Recover(RunMark& mark);
    bool WaitUntilNothingWorksHere();
    void SetWaitingFor(std::vector<platform::FolderUser> users);

    RunnerSession& session_;
    RunHost& host_;
    ArchiveBackup backup_;
    RunMark* mark_ = nullptr;
    RunRecord record_;
    Snapshot recoveredNonUpdated_;  // a recovered run's never-changing files (marked), found by its proof
    std::size_t provenEntries_ = 0; // the entries the last proof left: the deletion's total
    bool askingFirst_ = false;      // a question comes between the proof and the deletion
    std::vector<platform::FolderUser> waitingFor_;
    bool ending_ = false;
    bool asking_ = false;
};

} // namespace runner
