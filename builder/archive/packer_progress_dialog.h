#pragma once
// The wait for a packer: starts State().PackerProgram with State().PackerParams
// in State().PackedDir and ends only when that program has ended. Below its
// text it shows how far the program has come, and its "Przerwij" ends it.
// The same wait shows the builder's own counted work (the proof's
// comparison, the deletion).
#include "builder/archive/archive_work.h"
#include "platform/qt/exit_watch.h"
#include "platform/core/process.h"
#include "platform/core/progress.h"
#include "platform/qt/wait_progress.h"
#include "ui/dialog.h"

#include <memory>
#include <string>

namespace builder {

class TPackerProgressDialog : public ui::Dialog {
public:
    explicit TPackerProgressDialog(QWidget* parent);
    // The wait for work, with text in place of the packer's; a work that
    // ends within a moment shows no window.
    TPackerProgressDialog(QWidget* parent, const std::string& text, platform::CountedWork work);

    void SetupWindow() override;
    void OnTimer(int timerId) override;
    // Enter, Esc and Close do not end the wait: the program goes on.
    // "Przerwij" stops it; the wait ends with it.
    void OnCommand(int id, int code) override;
    void CloseWindow() override {}

    platform::Instance Started() const { return started_; }
    // Whether the event loop is told of the program's end (no polling then).
    bool WatchesTheEnd() const { return watch_ && watch_->Watching(); }
    // Whether the user stopped the work.
    bool Stopped() const { return progress_ && progress_->Stopped(); }

    // Polls only where the system cannot tell the end at once.
    static constexpr int kTimerId = 10;
    static constexpr int kIntervalMs = 100;

private:
    void StartPacker();
    void StartWork();
    // Ends the wait once the started process has gone.
    void EndWhenGone();
    void Show(const platform::ProgressShown& shown);

    platform::Instance started_ = 0;
    std::unique_ptr<platform::ExitWatch> watch_;
    std::unique_ptr<platform::WaitProgress> progress_;
    std::string workText_;
    platform::CountedWork work_;
};

// Runs the wait modally with parent as owner: started when the program ran
// and ended (with its exit status), else with the start error.
set::PackerRun RunPackerProgress(QWidget* parent);

// Runs work in the wait with text, owned by parent (a platform::ShowCountedWork).
void RunCountedWork(QWidget* parent, const std::string& text, const platform::CountedWork& work);

inline constexpr const char* kPackerStartErrorText = "Wystąpił błąd podczas uruchamiania pakowarki.";
// That text and what went wrong with program (start error code).
std::string PackerStartErrorText(const std::string& program, unsigned code);
// What the wait says once "Przerwij" was pressed.
inline constexpr const char* kStoppingText = "Przerywam pracę, poczekaj chwilkę ...";

} // namespace builder
