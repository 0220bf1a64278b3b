/*
 * Asks for the name of a new archive and keeps it in State().ArchiveName once it is acceptable.
 * SetupWindow fills the combo box from the run files, and Ok passes the text through
 * ArchiveNameFromTyped and ArchiveNameProblem before it stores the name and closes.
 */
#include "builder/archive/name_dialog.h"

#include "builder/archive/archive_set.h"
#include "builder/resources/archive_templates.h"
#include "builder/shell/path_helpers.h"
#include "builder/shell/state.h"
#include "buttons/guzikbox.h"
#include "platform/qt/messagebox.h"
#include "platform/core/text.h"

namespace builder {

namespace {

const char* PodajNazweTemplate()
{
    // Runs while the base class is being constructed, so the templates are registered before
    // Dialog is given the name of one.
    resources::RegisterArchiveTemplates();
    return "PodajNazwe";
}

// A run file's name without folder and extension: /app/prog.exe gives prog.
std::string ProgramName(const std::string& runFile)
{
    return ReplaceExtension(FileName(runFile), "");
}

} // namespace

std::string ArchiveNameFromTyped(std::string_view typed)
{
    // The cut comes before the extension goes: "prog.exe.old" becomes "prog.exe", then "prog".
    return ReplaceExtension(platform::CutToChars(typed, kArchiveNameCapacity), "");
}

std::string ArchiveNameProblem(std::string_view name)
{
    if (name.empty())
        return "Podaj nazwę archiwum.";
    // front() needs a character, which the test for an empty name above ensures.
    if (name.find_first_of(" \t/\\:*?") != std::string_view::npos || name.front() == '-')
        // The characters keep to one line: no-break spaces between them.
        return "Nazwa archiwum nie może zawierać odstępów ani znaków "
               "/\u00A0\\\u00A0:\u00A0*\u00A0? i nie może zaczynać się od znaku -.";
    return {};
}

TArchiveNameDialog::TArchiveNameDialog(QWidget* parent)
    : Dialog(parent, PodajNazweTemplate()), nameBox_(this, kNameBoxId, kArchiveNameCapacity + 1)
{
}

void TArchiveNameDialog::SetupWindow()
{
    Dialog::SetupWindow();
    nameBox_.SetText(kDefaultArchiveName);
    const TRunFileCollection& runFiles = State().RunFiles;
    for (const std::string& runFile : runFiles.Texts())
        nameBox_.AddString(ProgramName(runFile));
    if (runFiles.Count() != 0)
        nameBox_.SetText(ProgramName(runFiles.At(0)));
}

void TArchiveNameDialog::Ok()
{
    // State() is written only after the check, so a refused name leaves the earlier one in place.
    const std::string name = ArchiveNameFromTyped(nameBox_.GetText());
    const std::string problem = ArchiveNameProblem(name);
    if (!problem.empty()) {
        // The prompt stays open for another name.
        MESSAGEBOX(this, problem.c_str(), "Błąd", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        nameBox_.SetEditSel(0, -1);
        return;
    }
    State().ArchiveName = name;
    Dialog::Ok();
}

} // namespace builder
