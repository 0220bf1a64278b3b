#include "builder/archive/packer_progress_dialog.h"

#include "builder/resources/archive_templates.h"
#include "builder/shell/state.h"
#include "buttons/guzikbox.h"
#include "platform/messagebox.h"
#include "platform/packer_output.h"

#include <memory>

namespace builder {

namespace {

const char* StworzTemplate()
{
    resources::RegisterArchiveTemplates();
    return "Stworz";
}

constexpr int kTextId = 103;

} // namespace

TPackerProgressDialog::TPackerProgressDialog(QWidget* parent) : Dialog(parent, StworzTemplate()) {}

void TPackerProgressDialog::SetupWindow()
{
    Dialog::SetupWindow();
    // A font wider than "Helv" may wrap the text into more lines than its frame holds.
    GrowToShowText(kTextId);
    const BuilderState& s = State();
    started_ = platform::ShellExecute(s.PackerProgram, s.PackerParams, s.PackedDir, platform::SW_SHOWMINIMIZED);
    if (started_ >= 32) {
        watch_ = std::make_unique<platform::ExitWatch>(started_, [this] { EndWhenGone(); });
        if (!watch_->Watching())
            SetTimer(kTimerId, kIntervalMs);
        return;
    }
    MESSAGEBOX(this, kPackerStartErrorText, "Błąd", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EndDialog(ui::IDCANCEL);
}

void TPackerProgressDialog::OnTimer(int)
{
    EndWhenGone();
}

void TPackerProgressDialog::EndWhenGone()
{
    // Only the process it started: another of the same program may run for long.
    if (platform::IsRunning(started_) || HasEnded())
        return;
    KillTimer(kTimerId);
    EndDialog(ui::IDOK);
}

void TPackerProgressDialog::OnCommand(int id, int code)
{
    if (id == ui::IDOK || id == ui::IDCANCEL)
        return;
    Dialog::OnCommand(id, code);
}

PackerRun RunPackerProgress(QWidget* parent)
{
    auto dialog = std::make_unique<TPackerProgressDialog>(parent);
    PackerRun run;
    run.result = dialog->Execute();
    if (run.result == ui::IDOK) {
        run.exitStatus = platform::ExitStatus(dialog->Started());
        run.signal = platform::EndingSignal(dialog->Started());
        run.lastLines = platform::LastOutputLines(dialog->Started(), platform::kShownOutputLines);
    }
    return run;
}

} // namespace builder
