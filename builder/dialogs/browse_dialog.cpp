/*
 * Turns the dialog's notifications into changes of State().BrowsePath, which the listing and the
 * typed-name rules then read and rewrite. A pick in a list goes to the edit, and a double click
 * goes on to list the folder or to ask about the file. The lists are refilled only after a listing
 * that succeeded, so a failed one leaves them as they were. Results leave through the shared
 * state: a program goes into RunFiles, or UnpackRequested says that BrowsePath names an archive.
 */
#include "builder/dialogs/browse_dialog.h"

#include "buttons/guzikbox.h"
#include "builder/dialogs/browse_logic.h"
#include "builder/resources/templates.h"
#include "builder/shell/state.h"
#include "platform/core/conventions.h"
#include "platform/core/dir_list.h"
#include "platform/qt/messagebox.h"

#include <climits>

namespace builder {

namespace {

// The edit holds a path: the platform's limit, not one of ours.
constexpr int kNameLimit = PATH_MAX - 1;

// A list that loses the focus loses its selection; true for the
// notifications that pick an entry.
bool PicksEntry(ui::ListBox& list, int code)
{
    if (code == ui::LBN_KILLFOCUS)
        list.SetSelIndex(-1);
    return code == ui::LBN_SELCHANGE || code == ui::LBN_DBLCLK;
}

} // namespace

TBrowseDialog::TBrowseDialog(QWidget* parent)
    : Dialog(parent, resources::kBrowseResource), filters_(this, ID_BROWSE_FILTERS), files_(this, ID_BROWSE_FILES),
      folders_(this, ID_BROWSE_FOLDERS), name_(this, ID_BROWSE_NAME)
{
    // These two lists take the raw code because their handlers tell a selection, a double click
    // and a lost focus apart.
    MapChild(ID_BROWSE_FILES, [this](int code) { OnFileNotify(code); });
    MapChild(ID_BROWSE_FOLDERS, [this](int code) { OnFolderNotify(code); });
    MapChildNotify(ID_BROWSE_FILTERS, ui::LBN_DBLCLK, [this] { ApplyFilter(); });
    MapChildNotify(ID_BROWSE_FILTERS, ui::LBN_KILLFOCUS, [this] { filters_.SetSelIndex(-1); });
    MapChildNotify(ID_BROWSE_ADD, ui::BN_CLICKED, [this] { AddNamedFile(); });
}

void TBrowseDialog::SetupWindow()
{
    Dialog::SetupWindow();
    // A confirmation from an earlier opening must not reach this one's opener.
    State().UnpackRequested = false;
    for (const BrowseFilter& filter : BrowseFilters)
        filters_.AddString(std::string(filter.entry));
    // Must come before ListDirectory, which takes the path from the state and leaves only the
    // pattern there.
    State().BrowsePath = State().PackedDir;
    name_.LimitText(kNameLimit);
    ListDirectory();
    SelectNameText();
}

bool TBrowseDialog::ListDirectory()
{
    const auto listing = ListBrowsePath();
    if (!listing)
        return false;
    files_.ClearList();
    for (const std::string& file : listing->files)
        files_.AddString(file);
    SetDlgItemText(ID_BROWSE_DIRECTORY, listing->directory);
    folders_.ClearList();
    for (const std::string& folder : listing->folders)
        folders_.AddString(folder);
    // BrowsePath holds just the pattern by now, such as "*.exe", so that is what the edit shows
    // after a listing.
    ShowFileName();
    return true;
}

void TBrowseDialog::ShowFileName()
{
    name_.SetText(State().BrowsePath);
    name_.SelectAll();
}

void TBrowseDialog::SelectNameText()
{
    name_.SelectAll();
    SetFocusTo(ID_BROWSE_NAME);
}

void TBrowseDialog::OnFileNotify(int code)
{
    // A lost focus only clears the selection; BrowsePath must stay as it was.
    if (!PicksEntry(files_, code))
        return;
    State().BrowsePath = files_.GetSelString();
    ShowFileName();
    // ChooseFile reads the name back from the edit, so ShowFileName has to run first.
    if (code == ui::LBN_DBLCLK)
        ChooseFile();
}

void TBrowseDialog::OnFolderNotify(int code)
{
    if (!PicksEntry(folders_, code))
        return;
    // The folder is joined with the pattern in force: docs and "*.exe" give docs, the separator
    // and "*.exe". A single click only shows this path; a double click lists it.
    std::string path = platform::DlgDirSelect(folders_.GetSelString());
    path += platform::kPathSeparator;
    path += FileSpec();
    State().BrowsePath = path;
    if (code == ui::LBN_DBLCLK)
        ListDirectory();
    else
        ShowFileName();
}

void TBrowseDialog::ApplyFilter()
{
    const int index = filters_.GetSelIndex();
    // The index is negative when nothing is selected. Otherwise it is also the row of
    // BrowseFilters, because SetupWindow added the entries in that order.
    if (index < 0 || index >= static_cast<int>(BrowseFilters.size()))
        return;
    State().BrowsePath = std::string(BrowseFilters[static_cast<std::size_t>(index)].pattern);
    ListDirectory();
}

bool TBrowseDialog::AcceptTypedName()
{
    TypedNameActions actions{[this] { return ListDirectory(); },
                             [this] {
                                 ui::MessageBeep();
                                 SelectNameText();
                             }};
    // The qualifier is needed: inside the class the plain name finds only the member, which takes
    // no arguments.
    return builder::AcceptTypedName(name_.GetText(), FocusedControlId() == ID_BROWSE_FOLDERS, actions);
}

void TBrowseDialog::AddNamedFile()
{
    if (AcceptTypedName())
        InsertChosenProgram(State().RunFiles, State().BrowsePath);
    State().BrowsePath = std::string(platform::kAllFiles);
    ShowFileName();
}

void TBrowseDialog::ChooseFile()
{
    // Cleared first, so that only a Yes to the archive question leaves it set.
    State().UnpackRequested = false;
    if (AcceptTypedName()) {
        const FileQuestion question = ChooseFileQuestion(State().BrowsePath);
        const int answer = MESSAGEBOX(this, question.text.c_str(), "Sakwator",
                                      platform::MB_YESNO | platform::MB_ICONQUESTION);
        if (answer == platform::IDYES) {
            if (question.unpack)
                State().UnpackRequested = true;
            else
                InsertChosenProgram(State().RunFiles, State().BrowsePath);
        }
    }
    // Ends with IDOK after No as well as Yes, so the return code alone does not tell the opener
    // what was chosen.
    EndDialog(ui::IDOK);
}

} // namespace builder
