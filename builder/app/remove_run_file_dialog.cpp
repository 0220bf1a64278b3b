/*
 * Shows the run files of State() in a list box, where a double click removes one from both the box
 * and RunFiles.
 */
#include "builder/app/remove_run_file_dialog.h"

#include "builder/resources/ids.h"
#include "builder/resources/templates.h"
#include "builder/shell/state.h"

namespace builder {

TRemoveRunFileDialog::TRemoveRunFileDialog(QWidget* parent)
    : Dialog(parent, resources::kRemoveRunFileResource), list_(this, ID_RUN_FILE_LIST)
{
    MapChildNotify(ID_RUN_FILE_LIST, ui::LBN_DBLCLK, [this] { RemoveSelected(); });
}

void TRemoveRunFileDialog::SetupWindow()
{
    Dialog::SetupWindow();
    for (const std::string& path : State().RunFiles.Texts())
        list_.AddString(path);
    if (State().RunFiles.Count() == 0)
        EndDialog(ui::IDOK);
}

void TRemoveRunFileDialog::RemoveSelected()
{
    const int index = list_.GetSelIndex();
    // Without a selection the index is negative, and the cast below would make it huge.
    if (index < 0)
        return;
    // One index serves both: row 2 is RunFiles entry 2, so both must drop it together.
    State().RunFiles.AtDelete(static_cast<std::size_t>(index));
    list_.DeleteString(index);
}

} // namespace builder
