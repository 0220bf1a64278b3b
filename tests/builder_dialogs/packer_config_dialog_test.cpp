// The packer configuration dialog, opened through the main window's menu.
#include "builder/dialogs/packer_config_dialog.h"

#include "builder/app/archiver_window.h"
#include "builder/shell/help.h"
#include "builder/shell/settings.h"
#include "builder_shell/gui_fixture.h"
#include "support/arj.h"
#include "support/help_recorder.h"
#include "support/message_boxes.h"
#include "support/stand_in_packer.h"
#include "buttons/message_box_hook.h"
#include "platform/core/conventions.h"
#include "platform/qt/help.h"
#include "platform/qt/messagebox.h"
#include "platform/core/profile.h"
#include "ui/standard_controls.h"

#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

namespace fs = std::filesystem;
using builder::State;

namespace {

using Entries = std::vector<std::string>;
// Section -> its key=value lines in file order.
using IniFile = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

// Drives the dialog from a real main window. That window is not made in SetUp but by each test,
// because several write a settings file first and it has to be there when the window is created.
class PackerConfigTest : public sktest::BuilderGuiTest {
protected:
    void SetUp() override { BuilderGuiTest::SetUp(); }
    void TearDown() override { BuilderGuiTest::TearDown(); }

    void OpenMainWindow()
    {
        // The packer profiles are in State() after this step, so changes to the settings file
        // belong before it.
        window = std::make_unique<builder::TArchiverWindow>();
        window->Show();
    }

    // Chooses menu item `packerCommand`, then runs the dialog through menu 201
    // with action; the dialog's result.
    int Configure(int packerCommand, std::function<void(ui::Dialog&)> action)
    {
        // The packer chosen here is the row the dialog opens on.
        window->DispatchMenuCommand(packerCommand);
        int result = 0;
        bool shown = false;
        // The closure captures local variables by reference. This works because the menu command
        // below returns only after the dialog has closed.
        ui::test::OnNextDialog([&](ui::Dialog& d) {
            shown = true;
            EXPECT_EQ(d.windowTitle(), "Konfiguracja pakowarki");
            action(d);
            // The action is expected to end the dialog, usually with OK or Cancel. Its result is
            // read here, while the dialog still exists, as the menu command does not hand it back.
            EXPECT_TRUE(d.HasEnded());
            if (!d.HasEnded())
                d.EndDialog(ui::IDCANCEL); // a failed action must not hang the run
            result = d.Result();
        });
        window->DispatchMenuCommand(builder::CM_CONFIGURE_PACKERS);
        EXPECT_TRUE(shown);
        EXPECT_EQ(ui::test::PendingDialogActions(), 0);
        return result;
    }

    static std::string Shown(ui::Dialog& d) { return ui::ComboBox(&d, builder::ID_CONFIG_PACKER).GetText(); }
    // First the packer's file, then the unpacker's.
    static std::pair<std::string, std::string> Edits(ui::Dialog& d)
    {
        return {d.GetDlgItemText(builder::ID_CONFIG_PACKER_FILE), d.GetDlgItemText(builder::ID_CONFIG_UNPACKER_FILE)};
    }
    // Selects entry `index` of the combo box with the arrow keys, as a user does.
    static void Choose(ui::Dialog& d, int index)
    {
        // Moving the focus to the combo box already puts the stored names back into both edits, so
        // text typed before Choose is lost even if the entry stays the same.
        ui::ComboBox packer(&d, builder::ID_CONFIG_PACKER);
        ASSERT_TRUE(d.SetFocusTo(builder::ID_CONFIG_PACKER));
        // Two presses reach any of the three entries. The limit stops the loop if the selection
        // does not move, and the check below then reports it.
        for (int tries = 0; tries < 3 && packer.GetSelIndex() != index; ++tries)
            ui::test::PressKey(d, packer.GetSelIndex() < index ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(packer.GetSelIndex(), index);
    }
    // Replaces the text of an edit by typing.
    static void Retype(ui::Dialog& d, int id, const std::string& text)
    {
        ASSERT_TRUE(d.SetFocusTo(id));
        // The selection makes the typed text replace the old one. An empty text would type
        // nothing, so emptying an edit needs the Delete key instead.
        ui::Edit(&d, id).SelectAll();
        ui::test::TypeText(d, id, text);
    }

    std::string SettingsPath() const { return platform::ProfileFilePath(builder::kSettingsFile); }
    // Reads the file without the profile functions, so the tests see what is really written.
    // "[ZIP]" opens section ZIP; other lines are split at the first "=", so a value may contain
    // more of them and "InnePak=" yields an empty value. Lines without "=" are skipped. Keys keep
    // their file order and repeated keys stay visible, which a map of keys would hide.
    IniFile ReadSettings() const
    {
        IniFile ini;
        std::string section;
        std::istringstream in(sktest::ReadFile(SettingsPath()));
        for (std::string line; std::getline(in, line);) {
            if (line.size() > 1 && line.front() == '[' && line.back() == ']')
                section = line.substr(1, line.size() - 2);
            else if (const auto eq = line.find('='); eq != std::string::npos)
                ini[section].emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
        return ini;
    }

    std::unique_ptr<builder::TArchiverWindow> window;
    sktest::HelpRecorder help_;
    // Another name for the recorder's list, so help_ has to come first.
    std::vector<std::string>& opened = help_.opened;
    // Declared before the two recorders whose lambdas add to it; members are destroyed in reverse
    // order, so it outlives them.
    std::vector<std::string> boxes;
    // Both kinds of box: the builder's questions are answered No.
    sktest::MessageBoxRecorder questions_{&guzikbox::SetMessageBoxHook, [this](const sktest::ShownBox& box) {
                                              boxes.push_back(box.text);
                                              return platform::IDNO;
                                          }};
    // Boxes shown through the platform hook land in the same list and are answered OK.
    sktest::MessageBoxRecorder platformBoxes_{&platform::SetMessageBoxHook, [this](const sktest::ShownBox& box) {
                                                  boxes.push_back(box.text);
                                                  return platform::IDOK;
                                              }};
};

TEST_F(PackerConfigTest, OpensOnThePackerCheckedInTheMenu)
{
    OpenMainWindow();
    const struct {
        int command;
        const char* entry;
        const char* packer;
        const char* unpacker;
    } cases[] = {
        {builder::CM_PACKER_RAR, "RAR", "rar.exe", "unrar.exe"},
        {builder::CM_PACKER_ZIP, "ZIP", "pkzip.exe", "pkunzip.exe"},
        {builder::CM_PACKER_ARJ, "ARJ", "arj.exe", "arj.exe"},
    };
    // One window serves all three passes, so each also shows that the dialog follows a changed
    // menu choice. ARJ uses the same program for packing and unpacking.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Configure(c.command, [&](ui::Dialog& d) {
            EXPECT_EQ(Shown(d), c.entry);
            EXPECT_EQ(Edits(d), std::make_pair(std::string(c.packer), std::string(c.unpacker)));
            ui::test::Click(d, ui::IDCANCEL);
        });
    }
}

TEST_F(PackerConfigTest, ShowsTheTemplatesControlsAndTexts)
{
    OpenMainWindow();
    Configure(builder::CM_PACKER_ARJ, [&](ui::Dialog& d) {
        ui::ComboBox packer(&d, builder::ID_CONFIG_PACKER);
        Entries entries;
        // The order counts: Choose takes an index into this list, with ARJ at 0, ZIP at 1 and RAR
        // at 2.
        for (int i = 0; i < packer.GetCount(); ++i)
            entries.push_back(packer.GetString(i));
        EXPECT_EQ(entries, (Entries{"ARJ", "ZIP", "RAR"}));
        EXPECT_EQ(packer.Widget()->lineEdit(), nullptr) << "a drop-down list";
        Entries texts;
        // Texts are gathered from controls that are dialog controls and have any, then searched
        // for the expected ones. Further texts do no harm.
        for (QWidget* c : d.Controls())
            if (auto* control = dynamic_cast<ui::DialogControl*>(c); control && !control->GetWindowText().empty())
                texts.push_back(control->GetWindowText());
        for (const char* text : {"Domyślne", "Plik pakowarki:", "Plik rozpakowarki:", "Pakowarka:",
                                 "Zaawansowane parametry pakowarki zapisane są w pliku Sakwator.ini . "})
            EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
        for (int id : {ui::IDOK, ui::IDCANCEL, ui::IDHELP})
            EXPECT_NE(d.Control(id), nullptr) << id;
        EXPECT_EQ(d.DefaultButtonId(), ui::IDOK);
        // Lets pending events run before the picture is taken.
        ui::test::ProcessEvents(50);
        EXPECT_TRUE(ui::test::SaveGrab(&d, ScreenshotPath("packer_config.png")));
        ui::test::Click(d, ui::IDCANCEL);
    });
}

TEST_F(PackerConfigTest, ChoosingAnotherPackerDropsTheTypingAndOkStoresOnlyTheShownRow)
{
    OpenMainWindow();
    const int result = Configure(builder::CM_PACKER_ARJ, [&](ui::Dialog& d) {
        Retype(d, builder::ID_CONFIG_PACKER_FILE, "/opt/arj/nowy-arj");
        // Index 1 is ZIP. The name typed for ARJ is dropped at this point and must turn up neither
        // in the table nor in the file.
        Choose(d, 1);
        EXPECT_EQ(Shown(d), "ZIP");
        EXPECT_EQ(Edits(d), std::make_pair(std::string("pkzip.exe"), std::string("pkunzip.exe")));
        Retype(d, builder::ID_CONFIG_PACKER_FILE, "/opt/zip/mojzip");
        Retype(d, builder::ID_CONFIG_UNPACKER_FILE, "/opt/zip/mojunzip");
        ui::test::Click(d, ui::IDOK);
    });
    EXPECT_EQ(result, ui::IDOK);

    // Starts from the defaults and changes row 1 alone, so comparing whole tables also proves that
    // ARJ and RAR kept their values.
    builder::ProfileTable expected = builder::DefaultProfiles;
    expected[1].PlikPakowarki = "/opt/zip/mojzip";
    expected[1].PlikRozpakowarki = "/opt/zip/mojunzip";
    EXPECT_EQ(State().Profiles, expected);
    EXPECT_EQ(platform::GetPrivateProfileString("ZIP", "PlikPakowarki", "", 80, builder::kSettingsFile),
              "/opt/zip/mojzip");
    // The ARJ section is written as well, but with its old name and not with the dropped one.
    EXPECT_EQ(platform::GetPrivateProfileString("ARJ", "PlikPakowarki", "", 80, builder::kSettingsFile), "arj.exe");
    // The choice in the dialog is no packer choice.
    EXPECT_EQ(State().PackerIndex, 1);
    // ZIP was shown when OK was pressed, yet the menu mark stays on ARJ.
    EXPECT_TRUE(window->GetMenu()->IsMenuItemChecked(builder::CM_PACKER_ARJ));
    EXPECT_FALSE(window->GetMenu()->IsMenuItemChecked(builder::CM_PACKER_ZIP));
}

TEST_F(PackerConfigTest, AClickOrTheFocusOnTheComboBoxRestoresTheEdits)
{
    OpenMainWindow();
    Configure(builder::CM_PACKER_RAR, [&](ui::Dialog& d) {
        Retype(d, builder::ID_CONFIG_PACKER_FILE, "/usr/local/bin/rar");
        // Makes sure the typed name was there; without this, finding rar.exe afterwards would
        // prove nothing.
        ASSERT_EQ(Edits(d).first, "/usr/local/bin/rar");
        auto* combo = ui::ComboBox(&d, builder::ID_CONFIG_PACKER).Widget();
        ui::test::Click(combo); // opens the list
        EXPECT_EQ(Edits(d).first, "rar.exe");
        // The open list has to be closed before the edit can be typed into again.
        combo->hidePopup();
        EXPECT_EQ(Shown(d), "RAR");

        Retype(d, builder::ID_CONFIG_PACKER_FILE, "/usr/local/bin/rar");
        // The second way to the combo box, by keyboard: focus alone restores the edits, without a
        // click or a new choice.
        ui::test::PressKey(d, Qt::Key_Backtab); // back to the combo box
        ASSERT_EQ(d.FocusedControlId(), builder::ID_CONFIG_PACKER);
        EXPECT_EQ(Edits(d).first, "rar.exe");
        ui::test::Click(d, ui::IDOK);
    });
    // ProfileRow counts from 1 while DefaultProfiles is indexed from 0, so row 3 and index 2 are
    // both RAR. OK stored the restored names, not the typed ones.
    EXPECT_EQ(builder::ProfileRow(State().Profiles, 3), builder::DefaultProfiles[2]);
}

TEST_F(PackerConfigTest, DefaultsStayAfterCancelAndTheFileIsUnchanged)
{
    sktest::WriteFile(SettingsPath(), "[ARJ]\nJakosc=-m4\nPlikPakowarki=/opt/arj\n[ZIP]\nPlikRozpakowarki=mojunzip\n");
    // Taken before the window opens, so the comparison at the end covers everything from then on.
    const std::string before = sktest::ReadFile(SettingsPath());
    OpenMainWindow();
    // Shows that the file was read. Otherwise the table would hold the defaults from the start and
    // the last checks would pass without the button.
    ASSERT_EQ(builder::ProfileRow(State().Profiles, 1).Jakosc, "-m4");
    Configure(builder::CM_PACKER_ARJ, [&](ui::Dialog& d) {
        EXPECT_EQ(Edits(d).first, "/opt/arj");
        Retype(d, builder::ID_CONFIG_UNPACKER_FILE, "wpisany");
        // The button drops the typing and resets more than the visible row: the whole table is
        // compared below, including the quality of ARJ and the unpacker of ZIP.
        ui::test::Click(d, builder::ID_CONFIG_DEFAULTS);
        EXPECT_EQ(Edits(d), std::make_pair(std::string("arj.exe"), std::string("arj.exe")));
        ui::test::Click(d, ui::IDCANCEL);
    });
    // Cancel does not take the defaults back. The table in memory now differs from the file, which
    // still has the old values.
    EXPECT_EQ(State().Profiles, builder::DefaultProfiles);
    EXPECT_EQ(sktest::ReadFile(SettingsPath()), before);
}

TEST_F(PackerConfigTest, OkWithoutChangeWritesAllThirtyThreeKeys)
{
    sktest::WriteFile(SettingsPath(), "[ZIP]\nPlikPakowarki=mojzip\n[Ustawienia]\nZapisujIkone=0\n");
    OpenMainWindow();
    EXPECT_EQ(Configure(builder::CM_PACKER_ARJ, [](ui::Dialog& d) { ui::test::Click(d, ui::IDOK); }), ui::IDOK);
    const IniFile ini = ReadSettings();
    Entries keys;
    for (const builder::ProfileKey& k : builder::kProfileKeys)
        keys.push_back(k.key);
    for (const builder::PackerProfile& row : builder::DefaultProfiles) {
        SCOPED_TRACE(row.Name);
        // Fatal, because at() below throws for a section that is missing.
        ASSERT_EQ(ini.count(row.Name), 1u);
        Entries written;
        for (const auto& [key, value] : ini.at(row.Name))
            written.push_back(key);
        // Comparing whole lists checks the order too, and that no key is missing or written twice.
        EXPECT_EQ(written, keys);
    }
    // A missing key gives "(brak)", so an empty result means that the key is there with an empty
    // value.
    auto value = [&](const std::string& section, const std::string& key) {
        for (const auto& [k, v] : ini.at(section))
            if (k == key)
                return v;
        return std::string("(brak)");
    };
    EXPECT_EQ(value("ARJ", "InnePak"), "");
    EXPECT_EQ(value("RAR", "RozpakPodkatalogi"), "");
    // The name from the old file survives, while InnePak, absent from it, is filled in with its
    // default. The unrelated section is left alone.
    EXPECT_EQ(value("ZIP", "PlikPakowarki"), "mojzip");
    EXPECT_EQ(value("ZIP", "InnePak"), "-Jhrs -whs");
    EXPECT_EQ(value("Ustawienia", "ZapisujIkone"), "0");
}

TEST_F(PackerConfigTest, AnEmptiedUnpackerIsWrittenEmptyAndLongNamesKeepTheirCapacity)
{
    OpenMainWindow();
    // 91 characters: the slash and 90 letters.
    const std::string longName = "/" + std::string(90, 'a');
    Configure(builder::CM_PACKER_ZIP, [&](ui::Dialog& d) {
        Retype(d, builder::ID_CONFIG_PACKER_FILE, longName);
        ASSERT_TRUE(d.SetFocusTo(builder::ID_CONFIG_UNPACKER_FILE));
        ui::Edit(&d, builder::ID_CONFIG_UNPACKER_FILE).SelectAll();
        // The selected text is removed by key, since there is no character to type in its place.
        ui::test::PressKey(d, Qt::Key_Delete);
        ASSERT_EQ(Edits(d).second, "");
        ui::test::Click(d, ui::IDOK);
    });
    // The fallback would come back if the key were missing, so "" proves that it was written
    // without a value.
    EXPECT_EQ(platform::GetPrivateProfileString("ZIP", "PlikRozpakowarki", "(brak)", 80, builder::kSettingsFile), "");
    EXPECT_EQ(builder::ProfileRow(State().Profiles, 2).PlikRozpakowarki, "");
    // Of the 91 characters the first 79 are kept, that is the slash and 78 letters.
    EXPECT_EQ(builder::ProfileRow(State().Profiles, 2).PlikPakowarki, longName.substr(0, 79));
    EXPECT_EQ(builder::ProfileRow(State().Profiles, 1), builder::DefaultProfiles[0]);
}

TEST_F(PackerConfigTest, HelpOpensTheConfigurationTopicAndLeavesTheDialogOpen)
{
    OpenMainWindow();
    Configure(builder::CM_PACKER_ARJ, [&](ui::Dialog& d) {
        ui::test::Click(d, ui::IDHELP);
        // The dialog is still running after the help button, so the Cancel that follows is what
        // ends it.
        EXPECT_FALSE(d.HasEnded());
        ui::test::Click(d, ui::IDCANCEL);
    });
    const std::string document = "file://" + platform::HelpFilePath(builder::kHelpFile);
    EXPECT_EQ(opened, Entries{document + "#3"});
    EXPECT_TRUE(boxes.empty()) << "the document lies beside the program";
    // toLocalFile gives the path without the "#3", which can then be looked up on disk.
    EXPECT_TRUE(fs::is_regular_file(QUrl(QString::fromStdString(opened.at(0))).toLocalFile().toStdString()));
}

TEST_F(PackerConfigTest, ACreationAfterTheDialogStartsTheNewPackerProgram)
{
    // The archive made below is read back with arj, so the test cannot run without it.
    if (!sktest::HaveArj())
        GTEST_SKIP() << "arj is not installed";
    sktest::TempDir tools;
    const sktest::StandInPacker packer(tools.path(), "moj-arj");
    platform::WritePrivateProfileString("Ustawienia", "ZapisujIkone", "0", builder::kSettingsFile);
    MakeFiles({"prog.dat", "wynik.dat"}, {});
    ui::test::SetUnansweredDialogResult(std::nullopt); // the packer waits run to their end

    OpenMainWindow();
    Configure(builder::CM_PACKER_ARJ, [&](ui::Dialog& d) {
        // Only the packer is changed; the unpacker of ARJ keeps its default name.
        Retype(d, builder::ID_CONFIG_PACKER_FILE, packer.str());
        ui::test::Click(d, ui::IDOK);
    });
    // Answers the dialog that the creation command opens. It has to be queued before that command
    // is dispatched.
    ui::test::OnNextDialog([](ui::Dialog& d) {
        ui::ComboBox(&d, builder::ID_ARCHIVE_NAME).SetText("GRA");
        ui::test::Click(d, ui::IDOK);
    });
    window->DispatchMenuCommand(builder::CM_CREATE_ARCHIVE);

    // The arguments as the stand-in joins them, one blank apart.
    EXPECT_EQ(packer.Runs(), (Entries{"u -m1 -r GRA.sk3 * -x!GRA.sk1 -x!GRA.sk4 -x*.sk0 -xGRA.sk1 -xGRA.sk4",
                                      "u -m1 -r GRA.sk2 !GRA.sk4"}));
    // Both data files are in the archive and none of the GRA files made on the way is.
    EXPECT_EQ(sktest::ArjContents((dir_ / "GRA.sk2").string()), (Entries{"prog.dat", "wynik.dat"}));
    // The descriptor names the new packer for the runner.
    std::istringstream descriptor(sktest::ReadFile(dir_ / "GRA.sk0"));
    std::string line;
    // Each pass overwrites line, so the third line of the descriptor is what remains.
    for (int i = 0; i < 3; ++i)
        std::getline(descriptor, line);
    EXPECT_EQ(line, packer.str());
    EXPECT_TRUE(fs::exists(dir_ / "prog.dat")) << "the deletion question was answered No";
}

} // namespace
