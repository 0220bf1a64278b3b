/*
 * Runs the builder's main window: it sorts the entries of the current directory into a
 * never-updated and an updated list, keeps the menus in step with the settings, and starts the
 * creation or opening of an archive. The constructor ties controls and commands to methods, and
 * SetupWindow then loads the settings and fills the lists. Packer, run files and packed directory
 * live in the shared State(), which the dialogs and the archive work use too. The archive
 * functions receive the window itself and call back into it for the name, packer runs, questions
 * and list contents.
 */
#include "builder/app/archiver_window.h"

#include "builder/archive/name_dialog.h"
#include "builder/archive/packer_progress_dialog.h"
#include "builder/dialogs/browse_dialog.h"
#include "builder/dialogs/install_dialog.h"
#include "builder/dialogs/packer_config_dialog.h"
#include "builder/icons/icon_library.h"
#include "builder/resources/resources.h"
#include "builder/resources/templates.h"
#include "builder/shell/help.h"
#include "builder/app/list_box_entries.h"
#include "builder/app/remove_run_file_dialog.h"
#include "builder/shell/settings.h"
#include "builder/shell/state.h"
#include "platform/core/conventions.h"
#include "platform/core/dir_list.h"
#include "platform/core/files.h"
#include "buttons/guzikbox.h"
#include "ui/images.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMenu>

#include <utility>

namespace builder {

namespace {

// Position of the separator in the first popup; run files follow it.
constexpr int kFirstRunFileItem = 3;

// What a run-file item says of its mark.
const char* const kTerminalMarkedTip = "Program terminalowy: Odwijacz uruchomi go w terminalu. Kliknij, aby odznaczyć.";
const char* const kTerminalUnmarkedTip = "Kliknij, aby oznaczyć jako program terminalowy (uruchamiany w terminalu).";

} // namespace

// Only binds handlers and resets the run files; anything that touches the menu or fills the lists
// waits for SetupWindow.
TArchiverWindow::TArchiverWindow(QWidget* parent)
    : DialogWindow(parent, resources::kMainWindowResource), NonUpdatedList(this, ID_NON_UPDATED_LIST),
      UpdatedList(this, ID_UPDATED_LIST)
{
    setWindowIcon(QIcon(ui::LoadPicture(resources::ProgramIconStem())));
    State().RunFiles = TRunFileCollection();

    // The lists are mapped for all their notification codes, unlike the buttons, because
    // OnListNotify has to follow the selection as well as the double click. Each list has its own
    // remembered index.
    MapChild(ID_NON_UPDATED_LIST,
             [this](int code) { OnListNotify(NonUpdatedList, UpdatedList, nonUpdatedIndex_, code); });
    MapChild(ID_UPDATED_LIST, [this](int code) { OnListNotify(UpdatedList, NonUpdatedList, updatedIndex_, code); });
    MapChildNotify(ID_MOVE_RIGHT, ui::BN_CLICKED, [this] { MoveOne(NonUpdatedList, UpdatedList); });
    MapChildNotify(ID_MOVE_LEFT, ui::BN_CLICKED, [this] { MoveOne(UpdatedList, NonUpdatedList); });
    MapChildNotify(ID_MOVE_ALL_RIGHT, ui::BN_CLICKED, [this] { MoveAll(NonUpdatedList, UpdatedList); });
    MapChildNotify(ID_MOVE_ALL_LEFT, ui::BN_CLICKED, [this] { MoveAll(UpdatedList, NonUpdatedList); });

    MapChildNotify(ID_BROWSE, ui::BN_CLICKED, [this] { OpenArchive(*this); });
    MapChildNotify(ID_CREATE, ui::BN_CLICKED, [this] { CreateArchive(*this); });
    MapCommand(CM_CREATE_ARCHIVE, [this] { CreateArchive(*this); });
    MapCommand(CM_ADD_RUN_FILE, [this] { AddRunFiles(); });
    MapCommand(CM_REMOVE_RUN_FILE, [this] { RemoveRunFiles(); });
    // Every run-file item sends this one command, so the handler has to find out which item was
    // chosen.
    MapCommand(CM_RUN_FILE_ITEM, [this] { ToggleTerminalProgram(); });
    MapCommand(CM_CONFIGURE_PACKERS, [this] { ConfigurePackers(); });
    MapCommand(CM_INSTALL, [this] { ui::ExecDialog(new TInstallDialog(this)); });
    MapCommand(CM_SAVE_ICON, [this] { ToggleSaveIcon(); });
    MapCommand(CM_HELP_INDEX, [] { ShowHelpIndex(); });
    MapCommand(CM_ABOUT, [this] { ShowAbout(); });
    // The end of the session asks the close check too.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { CanClose(); });
}

// The order matters: the ARJ defaults are set before LoadSettings, so that loaded values can
// replace them, and the ticks taken from State() come after it. RefreshLists ends by ticking the
// packer that State() then holds.
void TArchiverWindow::SetupWindow()
{
    DialogWindow::SetupWindow();
    State().MainWindowHandle = this;
    CheckPacker(CM_PACKER_ARJ);
    State().PackerIndex = 1;
    LoadSettings();
    GetMenu()->CheckMenuItem(CM_SAVE_ICON, State().SaveIcon);
    RefreshLists();
}

// Never refuses to close; the check serves as the moment to save the settings. It can run more
// than once, since the end of the session calls it too.
bool TArchiverWindow::CanClose()
{
    SaveSettings();
    return true;
}

// The packer commands have no mapping of their own and are picked out here. A command's id is the
// packer's index plus 100, so command 101 selects index 1; RefreshLists relies on the same offset
// in reverse. The id still goes on to the base class.
void TArchiverWindow::DefCommandProc(int id)
{
    if (id >= CM_PACKER_ARJ && id <= CM_PACKER_RAR) {
        CheckPacker(id);
        State().PackerIndex = id - 100;
    }
    DialogWindow::DefCommandProc(id);
}

// Makes the packer items behave as one choice: the loop ticks the given command and clears the
// others.
void TArchiverWindow::CheckPacker(int command)
{
    for (int c = CM_PACKER_ARJ; c <= CM_PACKER_RAR; ++c)
        GetMenu()->CheckMenuItem(c, c == command);
}

// Starts over from the process's current directory, so that directory must be set before the call.
// Both lists are emptied and only the left one is refilled: entries that had been moved to the
// right are back on the left afterwards.
void TArchiverWindow::RefreshLists()
{
    UpdatedList.ClearList();
    NonUpdatedList.ClearList();
    ListBoxEntries left(NonUpdatedList);
    auto listing = platform::DlgDirList(std::string(platform::kAllFiles),
                                        platform::kListFiles | platform::kListFolders);
    // When the listing fails, the lists stay empty and the directory label keeps its old text, but
    // PackedDir and the menus are still brought up to date.
    if (listing) {
        // The excluded entries never enter the list: the same as removing them after.
        std::vector<ListEntry> entries;
        entries.reserve(listing->entries.size());
        for (ListEntry& entry : listing->entries)
            if (!IsExcludedEntry(entry))
                entries.push_back(std::move(entry));
        left.AddAll(entries);
        SetDlgItemText(ID_PACKED_DIR, listing->directory);
    }
    State().PackedDir = platform::GetCurrentDir();
    RebuildRunFileMenu();
    CheckPacker(State().PackerIndex + 100);
}

// Rebuilds the run-file items from State().RunFiles, in the collection's order.
// ToggleTerminalProgram depends on that order to turn a menu position into an index, so call this
// after each change to the collection.
void TArchiverWindow::RebuildRunFileMenu()
{
    ui::PopupMenu popup = GetMenu()->GetSubMenu(0);
    // Each deletion moves the later items up, so the same position is deleted again: with five
    // items, position 3 goes twice and the first three stay.
    while (popup.GetMenuItemCount() > kFirstRunFileItem)
        popup.DeleteMenu(kFirstRunFileItem);
    const TRunFileCollection& runFiles = State().RunFiles;
    popup.Widget()->setToolTipsVisible(true);
    for (std::size_t i = 0; i < runFiles.Count(); ++i) {
        const bool terminal = runFiles.IsTerminal(i);
        popup.AppendMenu(CM_RUN_FILE_ITEM, runFiles.At(i), terminal ? ui::MF_CHECKED : ui::MF_STRING);
        popup.ActionAt(popup.GetMenuItemCount() - 1)
            ->setToolTip(QString::fromUtf8(terminal ? kTerminalMarkedTip : kTerminalUnmarkedTip));
    }
}

// Any notification refreshes the remembered index, and only a double click goes on to move that
// entry to the other list.
void TArchiverWindow::OnListNotify(ui::ListBox& source, ui::ListBox& dest, int& remembered, int code)
{
    remembered = source.GetSelIndex();
    if (code != ui::LBN_DBLCLK)
        return;
    ListBoxEntries from(source), to(dest);
    MoveEntry(from, to, remembered);
}

// Goes by the list's present selection, not by the index that OnListNotify remembers.
void TArchiverWindow::MoveOne(ui::ListBox& source, ui::ListBox& dest)
{
    ListBoxEntries from(source), to(dest);
    MoveSelectedEntry(from, to);
}

void TArchiverWindow::MoveAll(ui::ListBox& source, ui::ListBox& dest)
{
    ListBoxEntries from(source), to(dest);
    MoveAllEntries(from, to);
}

// The browse dialog starts from the packed directory. The menu is rebuilt however the dialog ends,
// as its result is not looked at.
void TArchiverWindow::AddRunFiles()
{
    State().BrowsePath = State().PackedDir;
    ui::ExecDialog(new TBrowseDialog(this));
    RebuildRunFileMenu();
}

void TArchiverWindow::RemoveRunFiles()
{
    ui::ExecDialog(new TRemoveRunFileDialog(this));
    RebuildRunFileMenu();
}

void TArchiverWindow::ToggleTerminalProgram()
{
    // The items share one command: the chosen one is told by its position.
    const int index = GetMenu()->GetSubMenu(0).PositionOf(ui::ChosenMenuItem()) - kFirstRunFileItem;
    // The first three positions are fixed items, so position 4 means run file 1. A position
    // outside the run files is ignored.
    TRunFileCollection& runFiles = State().RunFiles;
    if (index < 0 || static_cast<std::size_t>(index) >= runFiles.Count())
        return;
    runFiles.SetTerminal(static_cast<std::size_t>(index), !runFiles.IsTerminal(static_cast<std::size_t>(index)));
    RebuildRunFileMenu();
}

void TArchiverWindow::ToggleSaveIcon()
{
    State().SaveIcon = !State().SaveIcon;
    GetMenu()->CheckMenuItem(CM_SAVE_ICON, State().SaveIcon);
}

void TArchiverWindow::ConfigurePackers()
{
    ui::ExecDialog(new TPackerConfigDialog(this));
}

void TArchiverWindow::ShowAbout()
{
    ui::ExecDialog(new ui::Dialog(this, resources::kAboutResource));
}

namespace {

// Copies a list's entries out in list order; an empty list gives an empty vector. The list is
// taken by value, so the const methods below can pass their members.
std::vector<ListEntry> EntriesOf(ui::ListBox list)
{
    const ListBoxEntries entries(list);
    std::vector<ListEntry> all;
    for (int i = 0; i < entries.Count(); ++i)
        all.push_back(entries.Entry(i));
    return all;
}

} // namespace

bool TArchiverWindow::PromptArchiveName()
{
    return ui::ExecDialog(new TArchiveNameDialog(this)) == ui::IDOK;
}

set::PackerRun TArchiverWindow::RunPacker()
{
    return RunPackerProgress(this);
}

// Borrows the shared PackedDir for one run and puts it back before returning, so that later
// readers, such as AddRunFiles, find the packed directory again.
set::PackerRun TArchiverWindow::RunPackerIn(const std::string& directory)
{
    // The wait starts its program in PackedDir; the lists do not read it meanwhile.
    const std::string packedDir = std::exchange(State().PackedDir, directory);
    const set::PackerRun run = RunPackerProgress(this);
    State().PackedDir = packedDir;
    return run;
}

// Returns without waiting for the program, unlike RunPacker; the caller follows it through the
// returned instance.
platform::Instance TArchiverWindow::StartBeside(const std::string& program, const std::string& params,
                                                const std::string& directory)
{
    return platform::ShellExecute(program, params, directory, platform::SW_HIDE);
}

void TArchiverWindow::ShowWork(const std::string& text, const platform::CountedWork& work)
{
    RunCountedWork(this, text, work);
}

// The result is the id of the chosen button, such as IDNO, which the archive work acts on.
int TArchiverWindow::Ask(const std::string& text, const std::string& caption, unsigned type)
{
    return MESSAGEBOX(this, text.c_str(), caption.c_str(), type);
}

bool TArchiverWindow::Browse()
{
    return ui::ExecDialog(new TBrowseDialog(this)) == ui::IDOK;
}

std::vector<ListEntry> TArchiverWindow::NonUpdatedEntries() const
{
    return EntriesOf(NonUpdatedList);
}

std::vector<ListEntry> TArchiverWindow::UpdatedEntries() const
{
    return EntriesOf(UpdatedList);
}

void TArchiverWindow::AddProgramIcon(const std::string& path)
{
    // The namespace must be spelled out: the bare name would find this method and call it again
    // without end.
    builder::AddProgramIcon(path);
}

} // namespace builder
