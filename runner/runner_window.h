#pragma once
// The runner's window of class "Odwijacz": it starts programs, checks every
// 500 ms whether they have ended, re-packs and deletes the unpacked copy.
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/process.h"
#include "runner/packer_dialog.h"
#include "runner/session.h"

namespace runner {

inline constexpr int kEndCheckMs = 500;

class OdwijaczWindow : public QWidget {
public:
    // quit ends the runner's message loop.
    OdwijaczWindow(RunnerSession& session, bool hasDescriptor, const std::string& title,
                   std::function<void()> quit);

    // CM_RUN_PROGRAM: starts program in ArchiveDir. A request from another
    // runner (InSendMessage) is refused while the runner is ending.
    bool RunProgram(const std::string& program);

    // The end check: when every started program has ended, re-pack, delete
    // and quit.
    void CheckEnd();

    const std::vector<platform::Instance>& StartedPrograms() const { return started_; }
    void ClearStartedPrograms() { started_.clear(); }
    bool EndCheckRunning() const { return endCheck_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // After the user's Yes to the quit question: false when the runner goes on.
    bool RunClosingSequence();
    PackerOutcome Repack();
    void ReportKeptFiles(const PackerOutcome& outcome);

    RunnerSession& session_;
    bool hasDescriptor_;
    std::function<void()> quit_;
    std::vector<platform::Instance> started_;
    QTimer endCheck_;
    bool ending_ = false;
    bool asking_ = false;
};

// The text telling that the unpacked files were kept.
std::string KeptFilesText(const RunnerSession& session, const PackerOutcome& outcome);

} // namespace runner
