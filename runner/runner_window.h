#pragma once
// The runner's window of class "Odwijacz": it starts programs, checks every
// 500 ms whether they and their descendants have ended, re-packs, proves
// the set and deletes the unpacked copy.
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/descendants.h"
#include "platform/exit_watch.h"
#include "platform/process.h"
#include "runner/cycle.h"
#include "runner/packer_dialog.h"
#include "runner/proof.h"
#include "runner/repack.h"
#include "runner/run_mark.h"
#include "runner/session.h"

namespace runner {

inline constexpr int kEndCheckMs = 500;

class OdwijaczWindow : public QWidget {
public:
    // quit ends the runner's message loop.
    OdwijaczWindow(RunnerSession& session, bool hasDescriptor, const std::string& title,
                   std::function<void()> quit);

    // The mark of the run and what is known of its files; the mark is
    // erased after the deletion, and stays when the files stay.
    void SetRun(RunMark* mark, RunRecord record);

    // CM_RUN_PROGRAM: starts program in ArchiveDir. A request from another
    // runner (InSendMessage) is refused while the runner is ending.
    bool RunProgram(const std::string& program);

    // The end check: when every started program and every descendant has
    // ended, re-pack, prove, delete and quit.
    void CheckEnd();

    // Dates the changes after their archived copies and re-packs.
    PackerOutcome Repack();
    // Proves the set against the files in ArchiveDir.
    RunnerProof Prove();
    // Re-packs and proves; false (after its message) when the files would
    // not be safe to delete.
    bool RepackAndProve(RunnerProof& proof);

    // Whether the user lets changed never-changing files go (asked only
    // when there are such files).
    bool MayDeleteDespite(const RunnerProof& proof);

    const std::vector<platform::Instance>& StartedPrograms() const { return started_; }
    void ClearStartedPrograms()
    {
        started_.clear();
        exitWatches_.clear();
    }
    bool EndCheckRunning() const { return endCheck_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // After the user's Yes to the quit question: false when the runner goes on.
    bool RunClosingSequence();
    void ReportKeptFiles(const PackerOutcome& outcome);
    void DeleteAndEndTheRun();

    RunnerSession& session_;
    bool hasDescriptor_;
    std::function<void()> quit_;
    std::vector<platform::Instance> started_;
    // The end of a started program runs the end check at once; the timer
    // sees what no watch tells: other instances and descendants.
    std::vector<std::unique_ptr<platform::ExitWatch>> exitWatches_;
    QTimer endCheck_;
    platform::NewChildren children_;
    ArchiveBackup backup_;
    RunMark* mark_ = nullptr;
    RunRecord record_;
    bool ending_ = false;
    bool asking_ = false;
};

// The text telling that the unpacked files were kept.
std::string KeptFilesText(const RunnerSession& session, const PackerOutcome& outcome);

} // namespace runner
