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

constexpr int kOuterPanelId = 101;
constexpr int kFrameId = 102;
constexpr int kTextId = 103;

// A font wider than "Helv" may wrap the text into more lines than its frame
// holds; the text, its frames and the dialog then grow by what is missing.
void GrowToTheText(ui::Dialog& dialog)
{
    QWidget* text = dialog.Control(kTextId);
    if (!text)
        return;
    const QRect needed = text->fontMetrics().boundingRect(QRect(0, 0, text->width(), 4 * text->height()),
                                                          Qt::TextWordWrap, QString::fromUtf8(resources::kPackerWaitText));
    const int missing = needed.height() - text->height();
    if (missing <= 0)
        return;
    for (int id : {kTextId, kFrameId, kOuterPanelId})
        if (QWidget* control = dialog.Control(id))
            control->resize(control->width(), control->height() + missing);
    QWidget* client = dialog.ClientArea();
    client->setFixedSize(client->width(), client->height() + missing);
    dialog.adjustSize();
}

} // namespace

TPackerProgressDialog::TPackerProgressDialog(QWidget* parent) : Dialog(parent, StworzTemplate()) {}

void TPackerProgressDialog::SetupWindow()
{
    Dialog::SetupWindow();
    GrowToTheText(*this);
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
    if (run.result == ui::IDOK)
        run.exitStatus = platform::ExitStatus(dialog->Started());
    return run;
}

} // namespace builder
