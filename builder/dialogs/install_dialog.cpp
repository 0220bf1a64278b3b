#include "builder/dialogs/install_dialog.h"

#include "builder/archive/packer_progress_dialog.h"
#include "builder/dialogs/install_script.h"
#include "builder/resources/install_template.h"
#include "builder/shell/help.h"
#include "builder/shell/state.h"
#include "buttons/guzikbox.h"
#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"
#include "platform/core/process.h"

#include <climits>
#include <filesystem>

namespace builder {

namespace {

// The edit holds a path: the platform's limit, not one of ours.
constexpr int kDirectoryLimit = PATH_MAX - 1;

const char* InstallTemplate()
{
    resources::RegisterInstallTemplate();
    return resources::kInstallResource;
}

// A file of that name in the current directory, of any kind but a folder.
bool HasProgramFile(std::string_view name)
{
    const int attributes = platform::GetFileAttributes(std::string(name));
    return attributes >= 0 && !(attributes & platform::kAttrDirectory);
}

} // namespace

TInstallDialog::TInstallDialog(QWidget* parent)
    : Dialog(parent, InstallTemplate()), directory_(this, ID_INSTALL_DIRECTORY)
{
    MapChildNotify(ui::IDHELP, ui::BN_CLICKED, [] { ShowHelpTopic(kHelpConfiguration); });
}

void TInstallDialog::SetupWindow()
{
    Dialog::SetupWindow();
    directory_.LimitText(kDirectoryLimit);
    // Where both programs lie once installed: beside the running builder.
    directory_.SetText(platform::ProgramDirectory());
}

void TInstallDialog::Ok()
{
    const std::string typed = directory_.GetText();
    if (!EnterTypedDirectory(typed))
        return Refuse(kNoDirectoryText);
    if (!HasProgramFile(kBuilderProgramFile))
        return Refuse(kNoBuilderText);
    if (!HasProgramFile(kRunnerProgramFile))
        return Refuse(kNoRunnerText);
    const std::string here = platform::GetCurrentDir();
    Register(here, WriteScript(here, typed));
    EndDialog(ui::IDOK);
}

// The typed directory made current; false when it is no directory or cannot be entered.
bool TInstallDialog::EnterTypedDirectory(const std::string& dir)
{
    const int attributes = dir.empty() ? -1 : platform::GetFileAttributes(dir);
    return attributes >= 0 && (attributes & platform::kAttrDirectory) && platform::SetCurrentDir(dir);
}

// The script written into the installation directory, or into the data
// directory when that one is not writable; the folder that holds it.
std::string TInstallDialog::WriteScript(const std::string& here, const std::string& typed)
{
    if (WriteRegistryScript(here, typed))
        return here;
    const std::string dataDir = platform::DataDirectory();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    WriteRegistryScript(dataDir, typed);
    return dataDir;
}

// The runner started once, then the registry editor waited for in the
// script's folder; PackedDir and the current directory as they were after it.
void TInstallDialog::Register(const std::string& here, const std::string& scriptFolder)
{
    BuilderState& s = State();
    const std::string kept = s.PackedDir;
    s.PackedDir = here;
    platform::ShellExecute(platform::JoinPath(here, kRunnerProgramFile), "", s.PackedDir, platform::SW_SHOW);
    s.PackerProgram = std::string(kRegistryEditor);
    s.PackerParams = std::string(kRegistryEditorParams);
    s.PackedDir = scriptFolder;
    const set::PackerRun run = RunPackerProgress(this);
    if (run.started && !run.Succeeded())
        MESSAGEBOX(this, kRegistrationFailedText, "Błąd", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    platform::SetCurrentDir(kept);
    s.PackedDir = kept;
}

void TInstallDialog::Refuse(const char* text)
{
    MESSAGEBOX(this, text, "Błąd", platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

} // namespace builder
