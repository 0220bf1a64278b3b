#pragma once
// The wait for a packer: starts State().PackerProgram with State().PackerParams
// in State().PackedDir and ends only when that program has ended.
#include "builder/archive/archive_work.h"
#include "platform/exit_watch.h"
#include "platform/process.h"
#include "ui/dialog.h"

#include <memory>

namespace builder {

class TPackerProgressDialog : public ui::Dialog {
public:
    explicit TPackerProgressDialog(QWidget* parent);

    void SetupWindow() override;
    void OnTimer(int timerId) override;
    // Enter, Esc and Close do not end the wait: the program goes on.
    void OnCommand(int id, int code) override;
    void CloseWindow() override {}

    platform::Instance Started() const { return started_; }
    // Whether the event loop is told of the program's end (no polling then).
    bool WatchesTheEnd() const { return watch_ && watch_->Watching(); }

    // Polls only where the system cannot tell the end at once.
    static constexpr int kTimerId = 10;
    static constexpr int kIntervalMs = 100;

private:
    // Ends the wait once the started process has gone.
    void EndWhenGone();

    platform::Instance started_ = 0;
    std::unique_ptr<platform::ExitWatch> watch_;
};

// Runs the wait modally with parent as owner: 1 when the program ran and
// ended (with its exit status), 2 when it could not start.
PackerRun RunPackerProgress(QWidget* parent);

inline constexpr const char* kPackerStartErrorText = "Wystąpił błąd podczas uruchamiania pakowarki.";

} // namespace builder
