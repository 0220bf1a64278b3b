#pragma once
// The runner's window of class "Odwijacz": it starts programs, checks every
// 500 ms whether they, their descendants and whatever else works in the
// archive directory have ended, and shows and forwards what its run asks.
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/descendants.h"
#include "platform/qt/exit_watch.h"
#include "platform/core/process.h"
#include "runner/run.h"
#include "runner/session.h"

namespace runner {

inline constexpr int kEndCheckMs = 500;

// The end checks that have looked and decided, in this process: what tests
// count where they would otherwise wait for a time.
unsigned EndChecksLooked();

class OdwijaczWindow : public QWidget, private RunHost {
public:
    // quit ends the runner's message loop.
    OdwijaczWindow(RunnerSession& session, bool hasDescriptor, const std::string& title, std::function<void()> quit);

    Run& run() { return run_; }

    // CM_RUN_PROGRAM: starts program in ArchiveDir. A request from another
    // runner (InSendMessage) is refused while the runner is ending. A
    // terminal program gets the runner's terminal, or without one runs in
    // the desktop's terminal emulator.
    bool RunProgram(const std::string& program, bool terminalProgram = false);

    // The end check: when every started program and every descendant has
    // ended and nothing else works in the directory, re-pack, prove,
    // delete and quit.
    void CheckEnd();

    const std::vector<platform::Instance>& StartedPrograms() const { return started_; }
    void ClearStartedPrograms()
    {
        started_.clear();
        exitWatches_.clear();
        starts_.clear();
    }
    bool EndCheckRunning() const { return endCheck_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    set::PackerRun RunPacker(const std::string& program, const std::string& params, const std::string& directory,
                             bool packing) override;
    int Ask(const std::string& text, const std::string& caption, unsigned type) override;
    std::vector<platform::FolderUser> FolderUsers() override;
    std::vector<platform::FolderUser> StillWorking(const std::vector<platform::FolderUser>& known) override;
    void ShowWaitingFor(const std::vector<platform::FolderUser>& users) override;
    void ShowWork(const std::string& text, const platform::CountedWork& work) override;

    RunnerSession& session_;
    bool hasDescriptor_;
    std::function<void()> quit_;
    // When the run began: a process that sat in the directory before does not hold it.
    platform::FolderUse use_;
    Run run_;
    std::vector<platform::Instance> started_;
    // The end of a started program runs the end check at once; the timer
    // sees what no watch tells: other instances, descendants, other processes.
    std::vector<std::unique_ptr<platform::ExitWatch>> exitWatches_;
    // A program started without a terminal, until its end has been looked at.
    struct StartWithoutTerminal {
        std::string program;
        std::string emulator; // what it runs in; empty when run directly
        std::chrono::steady_clock::time_point started;
        std::optional<std::chrono::steady_clock::time_point> endSeen;
    };
    std::map<platform::Instance, StartWithoutTerminal> starts_;
    bool telling_ = false; // a quick exit's message is open
    // Says which of them ended at once with a failure, before anything is packed.
    void TellQuickExits();
    QTimer endCheck_;
    platform::NewChildren children_;
    std::string waitingText_;
};

} // namespace runner
