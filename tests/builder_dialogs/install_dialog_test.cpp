/*
 * Checks the registry script as plain text and the installation dialog by its effects. Run
 * replaces the directory in the dialog and then lets the test's closure act, while message boxes
 * are recorded. A successful installation writes the script, registers the file types with the
 * user's desktop, goes through a packer wait and starts the runner; the tests read this back from
 * files, desktop queries and the runner's log. Registrations land in data and configuration
 * directories taken from the environment, so TearDown clears them for the next test.
 */
#include "builder/dialogs/install_dialog.h"

#include "builder/dialogs/install_script.h"
#include "builder/app/archiver_window.h"
#include "builder/shell/help.h"
#include "builder_shell/gui_fixture.h"
#include "buttons/message_box_hook.h"
#include "platform/core/association.h"
#include "platform/qt/help.h"
#include "platform/qt/messagebox.h"
#include "platform/core/process.h"
#include "regedit/desktop_fixture.h"
#include "support/help_recorder.h"
#include "support/message_boxes.h"

#include <cstdlib>
#include <functional>

namespace fs = std::filesystem;

namespace {

TEST(InstallScript, SeventeenLinesWithTheDirectoryAsTyped)
{
    const std::string rn = "\r\n";
    const std::string head = "HKEY_CLASSES_ROOT\\";
    // The count is one heading plus four groups of a blank line and three entries: 1 + 4 * 4 = 17.
    // Every line ends in CR LF, the last one too. Only the odwijacz command passes on the file, as
    // %1; the three sakwator commands take no argument.
    EXPECT_EQ(
        builder::RegistryScript("/Opt/Sk"),
        "REGEDIT" + rn + rn + head + ".SK0 = Odwijacz" + rn + head + "Odwijacz = Aplikacja Sakwator" + rn + head +
            "Odwijacz\\shell\\open\\command = /Opt/Sk/odwijacz %1" + rn + rn + head + ".SK1 = Sakwator1" + rn + head +
            "Sakwator1 = lista nie uktualnianych" + rn + head + "Sakwator1\\shell\\open\\command = /Opt/Sk/sakwator" +
            rn + rn + head + ".SK2 = Sakwator2" + rn + head + "Sakwator2 = archiwum nie uktualniane" + rn + head +
            "Sakwator2\\shell\\open\\command = /Opt/Sk/sakwator" + rn + rn + head + ".SK3 = Sakwator3" + rn + head +
            "Sakwator3 = archiwum uktualniane" + rn + head + "Sakwator3\\shell\\open\\command = /Opt/Sk/sakwator" + rn);
}

class InstallDialogTest : public sktest::BuilderGuiTest {
protected:
    void SetUp() override
    {
        BuilderGuiTest::SetUp();
        sktest::UseGenericDesktop();
        // Both variables have to be set by now, since a path cannot be built from the null pointer
        // getenv returns for a missing one.
        data_ = std::getenv("XDG_DATA_HOME");
        config_ = std::getenv("XDG_CONFIG_HOME");
        programs_ = dir_ / "prog";
        fs::create_directories(programs_);
        runnerLog_ = dir_ / "runner.log";
        // A known value, so that the tests can show an installation leaves it as it was.
        builder::State().PackedDir = dir_.str();
    }
    void TearDown() override
    {
        // Removes just the entries a registration creates and leaves the directories themselves.
        // An entry that was never made is no error for remove_all or remove.
        fs::remove_all(data_ / "mime");
        fs::remove_all(data_ / "applications");
        fs::remove_all(data_ / "sakwator");
        fs::remove(config_ / "mimeapps.list");
        BuilderGuiTest::TearDown();
    }

    // Either program can be left out. Those written record their starts in a log, so a test can
    // tell whether one was run.
    void MakePrograms(bool builder, bool runner)
    {
        if (builder)
            sktest::WriteRecordingProgram(programs_ / "sakwator", dir_ / "builder.log");
        if (runner)
            sktest::WriteRecordingProgram(programs_ / "odwijacz", runnerLog_);
    }

    // Runs the dialog: types text into edit 101 in place of its own, then
    // does what action says. With waits, the packer wait that the
    // installation opens runs to its end.
    int Run(const std::string& text, std::function<void(ui::Dialog&)> action, bool waits = false)
    {
        ui::test::OnNextDialog([text, action](ui::Dialog& d) {
            // Clearing first also serves the empty text, for which nothing is typed and the edit
            // has to stay empty.
            ui::Edit(&d, builder::ID_INSTALL_DIRECTORY).Clear();
            ui::test::TypeText(d, builder::ID_INSTALL_DIRECTORY, text);
            ASSERT_EQ(ui::Edit(&d, builder::ID_INSTALL_DIRECTORY).GetText(), text);
            action(d);
        });
        // Queued second, so it goes to the dialog opened after the installation dialog. It checks
        // the title and presses nothing, because the wait ends by itself.
        if (waits)
            ui::test::OnNextDialog(
                [](ui::Dialog& wait) { EXPECT_EQ(wait.windowTitle().toStdString(), "Tworzenie archiwum"); });
        const int result = ui::ExecDialog(new builder::TInstallDialog(nullptr));
        // With waits set, this also proves that the packer wait appeared; its action would still
        // be pending otherwise.
        EXPECT_EQ(ui::test::PendingDialogActions(), 0);
        return result;
    }

    // The runner's starts, one line each: working directory|argument count|arguments.
    std::string RunnerStarts()
    {
        // The runner is a process of its own and may write its log after the dialog has closed,
        // hence the wait. When no start is expected, the full time passes before the empty text is
        // returned.
        ui::test::WaitUntil([this] { return fs::exists(runnerLog_); }, 3000);
        return fs::exists(runnerLog_) ? sktest::ReadFile(runnerLog_) : std::string();
    }

    fs::path data_, config_, programs_, runnerLog_;
    sktest::MessageBoxRecorder recorder_{&guzikbox::SetMessageBoxHook};
    // Refers into recorder_, so it has to stay below it.
    std::vector<sktest::ShownBox>& boxes_ = recorder_.shown;
};

TEST_F(InstallDialogTest, MenuOpensItOnTheBuildersDirectoryAndCancelDoesNothing)
{
    MakePrograms(true, true);
    builder::TArchiverWindow window;
    window.Show();
    // Without this flag, a menu command that opened nothing would skip the checks in the closure
    // and still pass.
    bool shown = false;
    ui::test::OnNextDialog([&](ui::Dialog& d) {
        shown = true;
        EXPECT_EQ(d.windowTitle().toStdString(), "Instalowanie Sakwator");
        EXPECT_EQ(ui::Edit(&d, builder::ID_INSTALL_DIRECTORY).GetText(), platform::ProgramDirectory());
        EXPECT_TRUE(ui::test::SaveGrab(&d, ScreenshotPath("install_dialog.png")));
        ui::test::Click(d, ui::IDCANCEL);
    });
    window.DispatchMenuCommand(builder::CM_INSTALL);
    EXPECT_TRUE(shown);
    // The directory given here holds both programs, so OK would have installed. The checks that
    // follow show that Cancel leaves no script, no runner start and no registration.
    EXPECT_EQ(Run(programs_.string(), [](ui::Dialog& d) { ui::test::Click(d, ui::IDCANCEL); }), ui::IDCANCEL);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(fs::exists(programs_ / "sakwator.reg"));
    EXPECT_EQ(RunnerStarts(), "");
    EXPECT_TRUE(sktest::FilesBelow(data_).empty());
    EXPECT_EQ(builder::State().PackedDir, dir_.str());
    EXPECT_EQ(platform::GetCurrentDir(), dir_.str());
}

TEST_F(InstallDialogTest, FailedChecksKeepTheDialogOpen)
{
    sktest::WriteFile(dir_ / "plik", "x");
    fs::create_directories(dir_ / "only-builder");
    sktest::WriteRecordingProgram(dir_ / "only-builder" / "sakwator", dir_ / "b.log");
    // A folder with the runner's name: the check wants a file, so this directory fails on odwijacz
    // although the name exists.
    fs::create_directories(dir_ / "folder-named-runner" / "odwijacz");
    sktest::WriteFile(dir_ / "folder-named-runner" / "sakwator", "x");
    struct Case {
        std::string typed;
        const char* message;
    };
    // The checks run in the order directory, sakwator, odwijacz, and stop at the first failure.
    // The top folder lacks both programs but gets one box, about sakwator.
    const Case cases[] = {
        {(dir_ / "brak").string(), "Ten katalog nie istnieje !"},
        {(dir_ / "plik").string(), "Ten katalog nie istnieje !"},
        {"", "Ten katalog nie istnieje !"},
        {dir_.str(), "W tym katalogu nie ma pliku sakwator"},
        {(dir_ / "only-builder").string(), "W tym katalogu nie ma pliku odwijacz"},
        {(dir_ / "folder-named-runner").string(), "W tym katalogu nie ma pliku odwijacz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes_.clear();
        bool stayedOpen = false;
        EXPECT_EQ(Run(c.typed,
                      [&](ui::Dialog& d) {
                          ui::test::Click(d, ui::IDOK);
                          // Read before Cancel ends the dialog. The flag starts as false, so a
                          // closure that never ran fails the test as well.
                          stayedOpen = !d.HasEnded();
                          ui::test::Click(d, ui::IDCANCEL);
                      }),
                  ui::IDCANCEL);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, c.message);
        EXPECT_EQ(boxes_[0].caption, "Błąd");
        EXPECT_EQ(boxes_[0].type, 48u);
        EXPECT_EQ(builder::State().PackedDir, dir_.str());
    }
    // Just the files made above are left: no script was written, and no b.log means that sakwator
    // was not started.
    EXPECT_EQ(sktest::FilesBelow(dir_.path()),
              (std::vector<std::string>{"folder-named-runner/sakwator", "only-builder/sakwator", "plik"}));
    EXPECT_TRUE(sktest::FilesBelow(data_).empty());
}

TEST_F(InstallDialogTest, InstallsIntoTheUsersDesktop)
{
    MakePrograms(true, true);
    builder::State().PackerProgram = "arj";
    EXPECT_EQ(Run(
                  programs_.string(), [](ui::Dialog& d) { ui::test::Click(d, ui::IDOK); }, true),
              ui::IDOK);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(sktest::ReadFile(programs_ / "sakwator.reg"), builder::RegistryScript(programs_.string()));
    // One line for one start: working directory, no arguments, nothing after the last bar.
    EXPECT_EQ(RunnerStarts(), programs_.string() + "|0|\n");
    // The runner started in the programs' folder, yet the builder's own directories are the same
    // as before.
    EXPECT_EQ(builder::State().PackedDir, dir_.str());
    EXPECT_EQ(platform::GetCurrentDir(), dir_.str());

    const std::string descriptor = (dir_ / "x.sk0").string();
    sktest::WriteFile(descriptor, "x\n");
    EXPECT_EQ(sktest::QueryFileType(descriptor), "application/x-sakwator-sk0");
    EXPECT_EQ(sktest::QueryDefault("application/x-sakwator-sk0"), "odwijacz.desktop");
    // The desktop entry names the opened file as %f, where the script has %1.
    EXPECT_EQ(sktest::UserDesktopEntryExec("odwijacz.desktop"), programs_.string() + "/odwijacz %f");
    EXPECT_EQ(sktest::QueryDefault("application/x-sakwator-sk2"), "sakwator.desktop");
    // Asks the other way round: opening the descriptor leads to the runner's full path with the
    // descriptor as its argument.
    EXPECT_EQ(platform::AssociatedProgram(descriptor).argv,
              (std::vector<std::string>{(programs_ / "odwijacz").string(), descriptor}));
}

TEST_F(InstallDialogTest, ScriptGoesToTheDataDirectoryWhereTheProgramsFolderTakesNone)
{
    MakePrograms(true, true);
    fs::create_directories(programs_ / "sakwator.reg"); // no file can be written under that name
    EXPECT_EQ(Run(
                  programs_.string(), [](ui::Dialog& d) { ui::test::Click(d, ui::IDOK); }, true),
              ui::IDOK);
    EXPECT_TRUE(boxes_.empty());
    // The fallback changes only the place; the text still names the programs' folder, and the
    // registration goes through.
    EXPECT_EQ(sktest::ReadFile(data_ / "sakwator" / "sakwator.reg"), builder::RegistryScript(programs_.string()));
    EXPECT_EQ(sktest::QueryDefault("application/x-sakwator-sk0"), "odwijacz.desktop");
    EXPECT_EQ(builder::State().PackedDir, dir_.str());
}

TEST_F(InstallDialogTest, AFailedRegistrationIsReported)
{
    // A relative directory passes the checks, but a desktop cannot start
    // programs by such paths: the registration refuses the script.
    MakePrograms(true, true);
    // "prog" is resolved against the current directory, the fixture's folder, and so finds
    // programs_. The refusal comes late: the packer wait still runs and the dialog still ends with
    // IDOK.
    EXPECT_EQ(Run(
                  "prog", [](ui::Dialog& d) { ui::test::Click(d, ui::IDOK); }, true),
              ui::IDOK);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Nie udało się zarejestrować typów plików Sakwator.");
    EXPECT_EQ(boxes_[0].caption, "Błąd");
    // Empty: no default program was set.
    EXPECT_EQ(sktest::QueryDefault("application/x-sakwator-sk0"), "");
    EXPECT_EQ(builder::State().PackedDir, dir_.str());
}

TEST_F(InstallDialogTest, HelpOpensTheConfigurationTopic)
{
    std::vector<std::string> opened;
    {
        sktest::HelpRecorder help;
        EXPECT_EQ(Run("",
                      [](ui::Dialog& d) {
                          ui::test::Click(d, ui::IDHELP);
                          // Cancel giving the result shows that the help button did not end the
                          // dialog. Help works although the empty directory would fail the checks
                          // made on OK.
                          ui::test::Click(d, ui::IDCANCEL);
                      }),
                  ui::IDCANCEL);
        // Copied out because the recorder is gone at the end of the block.
        opened = help.opened;
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"file://" + platform::HelpFilePath(builder::kHelpFile) + "#3"}));
    EXPECT_TRUE(boxes_.empty());
}

} // namespace
