#include "builder/archive/packer_progress_dialog.h"

#include "builder/shell/state.h"
#include "buttons/message_box_hook.h"
#include "support/held_process.h"
#include "support/message_boxes.h"
#include "support/stand_in_packer.h"
#include "support/temp_dir.h"
#include "support/dialog_driver.h"

#include <gtest/gtest.h>


using namespace builder;
using set::PackerRun;

namespace {

class PackerProgressTest : public testing::Test {
protected:
    void SetUp() override
    {
        State() = BuilderState{};
        // Gives each test a working directory of its own; Run() sets just the program and its
        // parameters.
        State().PackedDir = dir.str();
        ui::test::SetUnansweredDialogResult(std::nullopt);
    }
    void TearDown() override { ui::test::ClearDialogActions(); }
    PackerRun Run(const std::string& program, const std::string& params)
    {
        // RunPackerProgress takes only a parent window, so what to run has to be in State() before
        // the call.
        State().PackerProgram = program;
        State().PackerParams = params;
        return RunPackerProgress(nullptr);
    }

    sktest::TempDir dir;
    std::vector<std::string> messages;
    // The box's type number ends the recorded text, which is why the expected message below closes
    // with 48. The recorder is declared after messages and so is destroyed before it.
    sktest::MessageBoxRecorder boxes_{&guzikbox::SetMessageBoxHook, [this](const sktest::ShownBox& box) {
                                          messages.push_back(box.caption + ": " + box.text + " " +
                                                             std::to_string(box.type));
                                          return 1;
                                      }};
};

// A failed start leaves exitStatus empty rather than giving it a number, so it cannot be mistaken
// for a program that ran and failed.
TEST_F(PackerProgressTest, ProgramThatCannotStartGivesOneMessageAndTwo)
{
    const PackerRun run = Run("nie-ma-takiej-pakowarki.exe", "u TEST.sk3");
    EXPECT_FALSE(run.started);
    EXPECT_FALSE(run.exitStatus);
    EXPECT_EQ(messages, std::vector<std::string>{"Błąd: Wystąpił błąd podczas uruchamiania pakowarki.\r\nNie znalazłem "
                                                 "programu nie-ma-takiej-pakowarki.exe ani w katalogu programu "
                                                 "Sakwator, ani w ścieżce PATH. 48"});
    EXPECT_EQ(ui::test::PendingDialogActions(), 0);
}

TEST_F(PackerProgressTest, EndsWithOneAndTheExitStatusOfItsProgram)
{
    // The two runs of test prove that the parameters are split into separate arguments: given "1
    // -eq 2" as one string, test would see a non-empty text and exit with 0, not 1.
    struct Case {
        const char* program;
        const char* params;
        int status;
    } cases[] = {{"true", "", 0}, {"false", "", 1}, {"test", "1 -eq 2", 1}, {"test", "2 -eq 2", 0}};
    for (const Case& c : cases) {
        const PackerRun run = Run(c.program, c.params);
        EXPECT_TRUE(run.started) << c.program;
        // Stops here when there is no status, because the next line dereferences it.
        ASSERT_TRUE(run.exitStatus) << c.program;
        EXPECT_EQ(*run.exitStatus, c.status) << c.program << " " << c.params;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(PackerProgressTest, WaitsForItsOwnProcessWhileAnotherOfItsProgramRuns)
{
    sktest::TempDir elsewhere;
    const sktest::StandInPacker packer(elsewhere.path());
    // This second process of the same program is held in another directory for the whole test. A
    // wait that looked for the program by name would not end while it runs.
    sktest::HeldProcess other(packer.str(), {"u", "OTHER.arj"}, elsewhere.str(), {"SK_STAND_IN_MODE=hold"});
    for (int status : {1, 0}) {
        packer.SetMode(status == 0 ? "none" : "exit1");
        const PackerRun run = Run(packer.str(), "u TEST.sk3 nic");
        EXPECT_TRUE(run.started);
        // exitStatus is optional, and an empty one equals no number, so this also checks that a
        // status was given.
        EXPECT_EQ(run.exitStatus, status);
    }
    EXPECT_TRUE(packer.Holding());
    EXPECT_TRUE(other.Running());
    EXPECT_TRUE(messages.empty());
}

// touch gets a relative name, so the file turns up in dir only if the program was started in
// State().PackedDir.
TEST_F(PackerProgressTest, RunsInThePackedDirectory)
{
    const PackerRun run = Run("touch", "zrobione.txt");
    EXPECT_TRUE(run.Succeeded());
    EXPECT_TRUE(std::filesystem::exists(dir / "zrobione.txt"));
}

TEST_F(PackerProgressTest, WaitCannotBeEndedEarly)
{
    // A packer that works until it is let go.
    const std::filesystem::path packer = dir / "pakowarka";
    // The script looks for koniec in its working directory, which is State().PackedDir, so the
    // action below can end it by writing that file to dir.
    sktest::WriteFile(packer, "#!/bin/sh\nwhile [ ! -e koniec ]; do sleep 0.02; done\n");
    // The system starts a script directly only if it has the execute permission.
    std::filesystem::permissions(packer, std::filesystem::perms::owner_all);
    State().PackerProgram = packer.string();
    State().PackerParams = "";
    bool stillOpen = false;
    bool timerOn = false;
    bool watched = false;
    ui::test::OnNextDialog([&](ui::Dialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Tworzenie archiwum");
        // The whole text shows, however wide the font wraps it.
        QWidget* text = dialog.Control(103);
        // Measures the text as wrapped at the control's real width; the height of 1000 only leaves
        // room for the lines. The control must be at least as tall as the result.
        const QRect wrapped = text->fontMetrics().boundingRect(QRect(0, 0, text->width(), 1000), Qt::TextWordWrap,
                                                               "Pakowarka pracuje, poczekaj chwilkę ...");
        EXPECT_GE(text->height(), wrapped.height());
        EXPECT_LE(text->geometry().bottom(), dialog.ClientArea()->height());
        ui::test::SaveGrab(&dialog, (sktest::TestRoot() / "packer_wait.png").string());
        ui::test::PressKey(dialog, Qt::Key_Escape);
        ui::test::PressKey(dialog, Qt::Key_Return);
        ui::test::CloseWindow(&dialog);
        // What the keys and the close posted has been handled; the packer still works.
        ui::test::ProcessEvents();
        // Read after the posted events were handled but before koniec is written: once that file
        // exists, the packer may end and the dialog close with it.
        stillOpen = !dialog.HasEnded();
        timerOn = dialog.HasTimer(TPackerProgressDialog::kTimerId);
        watched = static_cast<TPackerProgressDialog&>(dialog).WatchesTheEnd();
        sktest::WriteFile(dir / "koniec", "");
    });
    // Built here instead of through RunPackerProgress, so that the dialog can still be asked about
    // its timer after it has ended.
    auto dialog = std::make_unique<TPackerProgressDialog>(nullptr);
    EXPECT_EQ(dialog->Execute(), 1);
    EXPECT_TRUE(stillOpen);
    // The end is either told by the system or polled for.
    EXPECT_NE(timerOn, watched);
    EXPECT_FALSE(dialog->HasTimer(TPackerProgressDialog::kTimerId));
    if (const char* keep = std::getenv("SK_SCREENSHOTS"))
        std::filesystem::copy_file(sktest::TestRoot() / "packer_wait.png", std::string(keep) + "/packer_wait.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

// A killed program reports both its signal and a status made from it: 128 + 9 = 137. One that
// exits by itself, like the speak case with 18, has signal 0.
TEST_F(PackerProgressTest, KeepsHowItsProgramEndedAndItsLastLines)
{
    const sktest::StandInPacker packer(dir.path());
    struct Case {
        const char* mode;
        int status, signal;
        std::vector<std::string> lines;
    } cases[] = {
        {"speak",
         18,
         0,
         {"stand-in: drugi wiersz",
          "stand-in: dowiązanie lock nie prowadzi do żadnego pliku, usuń je albo wskaż mu plik", "stand-in: koniec"}},
        {"killed", 137, 9, {}},
    };
    for (const Case& c : cases) {
        packer.SetMode(c.mode);
        const PackerRun run = Run(packer.str(), "u TEST.sk3 nic");
        EXPECT_TRUE(run.started) << c.mode;
        EXPECT_EQ(run.exitStatus, c.status) << c.mode;
        EXPECT_EQ(run.signal, c.signal) << c.mode;
        EXPECT_EQ(run.lastLines, c.lines) << c.mode;
    }
}

} // namespace
