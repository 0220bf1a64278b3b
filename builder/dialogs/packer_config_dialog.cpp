#include "builder/dialogs/packer_config_dialog.h"

#include "builder/resources/templates.h"
#include "builder/shell/help.h"
#include "builder/shell/settings.h"
#include "builder/shell/state.h"
#include "platform/core/text.h"
#include "set/builtin_packers.h"

namespace builder {

namespace {

// The menu items that carry the packer check mark.
constexpr int kFirstPackerItem = 101;
constexpr int kLastPackerItem = 103;
// A menu item's text is read up to this many characters ("&ZIP").
constexpr int kMenuTextLimit = 9;
// The combo box object's text room, with its terminating zero.
constexpr int kPackerTextLength = 8;

// The text of the checked packer item of the main window's menu, "" when none.
std::string CheckedPackerItemText()
{
    ui::Dialog* main = State().MainWindowHandle;
    if (main == nullptr || main->GetMenu() == nullptr)
        return {};
    for (int id = kFirstPackerItem; id <= kLastPackerItem; ++id)
        if (main->GetMenu()->IsMenuItemChecked(id))
            return platform::CutToChars(main->GetMenu()->GetMenuString(id), kMenuTextLimit);
    return {};
}

} // namespace

TPackerConfigDialog::TPackerConfigDialog(QWidget* parent)
    : Dialog(parent, resources::kPackerConfigResource), packer_(this, ID_CONFIG_PACKER, kPackerTextLength),
      packerFile_(this, ID_CONFIG_PACKER_FILE), unpackerFile_(this, ID_CONFIG_UNPACKER_FILE)
{
    MapChild(ID_CONFIG_PACKER, [this](int) { ReloadEdits(); });
    MapChildNotify(ID_CONFIG_DEFAULTS, ui::BN_CLICKED, [this] { RestoreDefaults(); });
    MapChildNotify(ui::IDHELP, ui::BN_CLICKED, [] { ShowHelpTopic(kHelpConfiguration); });
}

void TPackerConfigDialog::SetupWindow()
{
    Dialog::SetupWindow();
    // The entries are the rows of Profiles, packer number 1 first.
    for (const set::BuiltInPacker& packer : set::kBuiltInPackers)
        packer_.AddString(packer.section);
    packerFile_.LimitText(static_cast<int>(set::kProgramFileCapacity));
    unpackerFile_.LimitText(static_cast<int>(set::kProgramFileCapacity));
    SelectCheckedPacker();
    ShowRow(State().PackerIndex);
}

// The entry named by the checked menu item without its "&"; the chosen
// packer's entry when no item names one.
void TPackerConfigDialog::SelectCheckedPacker()
{
    const std::string item = CheckedPackerItemText();
    const int entry = item.empty() ? -1 : packer_.FindString(item.substr(1));
    packer_.SetSelIndex(entry >= 0 ? entry : State().PackerIndex - 1);
}

void TPackerConfigDialog::ShowRow(int packerIndex)
{
    const PackerProfile& row = ProfileRow(State().Profiles, packerIndex);
    packerFile_.SetText(row.PlikPakowarki);
    unpackerFile_.SetText(row.PlikRozpakowarki);
}

int TPackerConfigDialog::ShownRow() const
{
    return packer_.GetSelIndex() + 1;
}

// What was typed is dropped: the edits show the selected row as it is.
void TPackerConfigDialog::ReloadEdits()
{
    ShowRow(ShownRow());
}

void TPackerConfigDialog::RestoreDefaults()
{
    ResetProfiles();
    ReloadEdits();
}

void TPackerConfigDialog::Ok()
{
    PackerProfile& row = ProfileRow(State().Profiles, ShownRow());
    row.PlikPakowarki = platform::CutToChars(packerFile_.GetText(), set::kProgramFileCapacity);
    row.PlikRozpakowarki = platform::CutToChars(unpackerFile_.GetText(), set::kProgramFileCapacity);
    SaveProfiles();
    EndDialog(ui::IDOK);
}

} // namespace builder
