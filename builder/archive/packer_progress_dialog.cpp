#include "builder/archive/packer_progress_dialog.h"

#include "builder/resources/archive_templates.h"
#include "builder/shell/state.h"
#include "buttons/guzikbox.h"
#include "platform/messagebox.h"

#include <memory>

namespace builder {

namespace {

const char* StworzTemplate()
{
    resources::RegisterArchiveTemplates();
    return "Stworz";
}

} // namespace

TPackerProgressDialog::TPackerProgressDialog(QWidget* parent) : Dialog(parent, StworzTemplate()) {}

void TPackerProgressDialog::SetupWindow()
{
    Dialog::SetupWindow();
    const BuilderState& s = State();
    started_ = platform::ShellExecute(s.PackerProgram, s.PackerParams, s.PackedDir, platform::SW_SHOWMINIMIZED);
    if (started_ >= 32) {
        SetTimer(kTimerId, kIntervalMs);
        return;
    }
    MESSAGEBOX(this, kPackerStartErrorText, "Błąd", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EndDialog(ui::IDCANCEL);
}

void TPackerProgressDialog::OnTimer(int)
{
    if (platform::GetModuleUsage(started_) != 0)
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
    if (run.result == ui::IDOK)
        run.exitStatus = platform::ExitStatus(dialog->Started());
    return run;
}

} // namespace builder
