/*
 * Shows one wait dialog for two kinds of work: a packer started as a separate process, or counted
 * work of the builder itself. SetupWindow chooses by whether work_ is set, and both ways report
 * through progress_ to Show. The stop button only asks for an end; the dialog closes when the
 * process or the work is over. RunPackerProgress then turns the process's exit into a
 * set::PackerRun.
 */
#include "builder/archive/packer_progress_dialog.h"

#include "builder/resources/archive_templates.h"
#include "builder/shell/state.h"
#include "buttons/guzikbox.h"
#include "platform/core/association.h"
#include "platform/qt/messagebox.h"
#include "platform/core/packer_output.h"
#include "set/packer_progress.h"
#include "ui/progress_control.h"

#include <memory>

namespace builder {

namespace {

using namespace builder::resources;

const char* StworzTemplate()
{
    RegisterArchiveTemplates();
    return "Stworz";
}

} // namespace

TPackerProgressDialog::TPackerProgressDialog(QWidget* parent) : Dialog(parent, StworzTemplate()) {}

TPackerProgressDialog::TPackerProgressDialog(QWidget* parent, const std::string& text, platform::CountedWork work)
    : Dialog(parent, StworzTemplate()), workText_(text), work_(std::move(work))
{
}

void TPackerProgressDialog::SetupWindow()
{
    Dialog::SetupWindow();
    if (work_)
        SetDlgItemText(kWaitTextId, workText_);
    // A font wider than "Helv" may wrap the text into more lines than its frame holds.
    GrowToShowText(kWaitTextId);
    // Enter must not stop the work: "Przerwij" takes no focus of its own
    // (a click, or Alt+P, presses it).
    if (QWidget* stop = Control(kWaitStopId))
        stop->setFocusPolicy(Qt::NoFocus);
    if (work_)
        StartWork();
    else
        StartPacker();
}

// Only the two not-found codes name the places searched; another code, such as 5, is shown as its
// number.
std::string PackerStartErrorText(const std::string& program, unsigned code)
{
    std::string text = std::string(kPackerStartErrorText) + "\r\n";
    if (code == platform::SE_ERR_FNF || code == platform::SE_ERR_PNF)
        return text + "Nie znalazłem programu " + program + " ani w katalogu programu Sakwator, ani w ścieżce PATH.";
    return text + "Nie mogę uruchomić programu " + program + " (błąd numer " + std::to_string(code) + ").";
}

void TPackerProgressDialog::StartPacker()
{
    const BuilderState& s = State();
    // The packer is started with the plan's parameters, not with s.PackerParams directly, so that
    // the start and the later progress readings follow the same plan.
    set::ProgressPlan plan = set::PlanProgress(s.PackerProgram, s.PackerParams, s.PackedDir, s.PackedWalk);
    started_ = platform::ShellExecute(s.PackerProgram, plan.params, s.PackedDir, platform::SW_SHOWMINIMIZED);
    // A value below 32 is an error code instead of an instance. It stays in started_, where
    // RunPackerProgress picks it up as startError after the cancel.
    if (started_ < 32) {
        MESSAGEBOX(this, PackerStartErrorText(s.PackerProgram, static_cast<unsigned>(started_)).c_str(), "Błąd",
                   platform::MB_OK | platform::MB_ICONEXCLAMATION);
        EndDialog(ui::IDCANCEL);
        return;
    }
    // Read before the plan is moved into the reading callback below; afterwards plan no longer
    // holds its contents.
    const platform::ProgressReading atStart = set::PackerProgressAtStart(plan);
    progress_ = std::make_unique<platform::WaitProgress>(
        started_, [instance = started_, plan = std::move(plan)] { return set::ReadPackerProgress(instance, plan); },
        [this](const platform::ProgressShown& shown) { Show(shown); });
    progress_->Start(atStart);
    watch_ = std::make_unique<platform::ExitWatch>(started_, [this] { EndWhenGone(); });
    // Without a working watch, the timer polls for the exit through the same EndWhenGone.
    if (!watch_->Watching())
        SetTimer(kTimerId, kIntervalMs);
}

void TPackerProgressDialog::StartWork()
{
    progress_ = std::make_unique<platform::WaitProgress>(
        work_, [this](const platform::ProgressShown& shown) { Show(shown); },
        [this] {
            // The quick path below may have closed the dialog already; finishing twice is avoided
            // here.
            if (HasEnded())
                return;
            progress_->Finish(true);
            EndDialog(ui::IDOK);
        });
    progress_->Start();
    // Work that is over within kQuickWork closes the dialog during its setup, without waiting for
    // the callback.
    if (progress_->EndsWithin(platform::kQuickWork)) {
        progress_->Finish(true);
        EndDialog(ui::IDOK);
    }
}

void TPackerProgressDialog::Show(const platform::ProgressShown& shown)
{
    if (auto* bar = ControlAs<ui::ProgressBarControl>(kWaitBarId))
        bar->SetPercent(shown.percent);
    SetDlgItemText(kWaitFileId, shown.file);
    SetDlgItemText(kWaitTimeId, shown.time);
}

void TPackerProgressDialog::OnTimer(int)
{
    EndWhenGone();
}

// Reached from the exit watch or the timer; whichever comes second finds HasEnded and does
// nothing. IDOK says only that the process ran and is gone, even with a failing exit status, which
// goes to progress_ and later to the caller.
void TPackerProgressDialog::EndWhenGone()
{
    // Only the process it started: another of the same program may run for long.
    if (platform::IsRunning(started_) || HasEnded())
        return;
    KillTimer(kTimerId);
    progress_->Finish(platform::ExitStatus(started_) == 0);
    EndDialog(ui::IDOK);
}

void TPackerProgressDialog::OnCommand(int id, int code)
{
    // Swallows Enter and Escape, which would otherwise reach the base class and could close the
    // dialog while the packer still runs.
    if (id == ui::IDOK || id == ui::IDCANCEL)
        return;
    if (id == kWaitStopId && code == ui::BN_CLICKED) {
        // progress_ is null until a start has succeeded, and a second click has no effect. The
        // dialog is not ended here, so the caller goes on only once the work has really stopped.
        if (progress_ && !progress_->Stopped()) {
            progress_->Stop();
            SetDlgItemText(kWaitTextId, kStoppingText);
            EnableControl(kWaitStopId, false);
        }
        return;
    }
    Dialog::OnCommand(id, code);
}

set::PackerRun RunPackerProgress(QWidget* parent)
{
    auto dialog = std::make_unique<TPackerProgressDialog>(parent);
    set::PackerRun run;
    run.started = dialog->Execute() == ui::IDOK;
    // Fills startError only for a failed start; exit status, signal and output lines are read only
    // for a process that ran.
    if (!run.started && dialog->Started() < 32)
        run.startError = static_cast<unsigned>(dialog->Started());
    if (run.started) {
        run.exitStatus = platform::ExitStatus(dialog->Started());
        run.signal = platform::EndingSignal(dialog->Started());
        run.stopped = dialog->Stopped();
        run.lastLines = platform::LastOutputLines(dialog->Started(), platform::kShownOutputLines);
    }
    return run;
}

void RunCountedWork(QWidget* parent, const std::string& text, const platform::CountedWork& work)
{
    // The dialog's result is dropped, so a caller that must know how the work went has to learn it
    // from the work itself.
    TPackerProgressDialog(parent, text, work).Execute();
}

} // namespace builder
