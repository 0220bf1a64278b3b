// The packer wait shows how far its packer has come, with the real arj and
// our pkzip, and "Przerwij" ends the packer as a failed run; the same wait
// shows the builder's own counted work.
#include "builder/archive/packer_progress_dialog.h"
#include "builder/resources/archive_templates.h"
#include "builder/shell/state.h"
#include "buttons/message_box_hook.h"
#include "platform/qt/wait_progress.h"
#include "support/arj.h"
#include "support/dialog_driver.h"
#include "support/message_boxes.h"
#include "support/stand_in_packer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace builder;
using builder::resources::kWaitStopId;
using builder::resources::kWaitTextId;
using set::PackerRun;

namespace {

class WaitProgressTest : public testing::Test {
protected:
    void SetUp() override
    {
        State() = BuilderState{};
        State().PackedDir = dir.str();
        ui::test::SetUnansweredDialogResult(std::nullopt);
        platform::SetProgressShownHook([this](const platform::ProgressShown& s) { shown.push_back(s); });
    }
    void TearDown() override
    {
        platform::SetProgressShownHook({});
        ui::test::ClearDialogActions();
    }
    PackerRun Run(const std::string& program, const std::string& params, const fs::path& in)
    {
        shown.clear();
        State().PackerProgram = program;
        State().PackerParams = params;
        State().PackedDir = in.string();
        return RunPackerProgress(nullptr);
    }

    sktest::TempDir dir;
    std::vector<platform::ProgressShown> shown;
    sktest::MessageBoxRecorder boxes_{&guzikbox::SetMessageBoxHook};
};

// Whether a process runs the file at path.
bool SomeProcessRuns(const fs::path& path)
{
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string cmdline = sktest::ReadFile(entry.path() / "cmdline");
        if (cmdline.find(path.string()) != std::string::npos)
            return true;
    }
    return false;
}

// What the wait showed: from 0 % (through a part, when the run takes long
// enough to be seen in between) to 100 %, never back, each file it named one
// of `entries`.
void ExpectRisingToAWhole(const std::vector<platform::ProgressShown>& shown, const std::set<std::string>& entries,
                          const std::string& what, bool seenBetween)
{
    ASSERT_GE(shown.size(), 2u) << what;
    EXPECT_EQ(shown.front().percent, 0) << what;
    EXPECT_EQ(shown.back().percent, 100) << what;
    bool between = false;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(shown[i].percent, shown[i - 1].percent) << what;
        }
        between = between || (shown[i].percent > 0 && shown[i].percent < 100);
        if (!shown[i].file.empty()) {
            EXPECT_TRUE(entries.count(shown[i].file)) << what << ": " << shown[i].file;
        }
        EXPECT_EQ(shown[i].time.rfind("Upłynęło ", 0), 0u) << what;
    }
    if (seenBetween) {
        EXPECT_TRUE(between) << what;
    }
    EXPECT_TRUE(entries.count(shown.back().file)) << what << ": " << shown.back().file;
}

TEST_F(WaitProgressTest, TheBarOfArjAndPkzipRisesToAWholeWithTheFilesOfTwoThousand)
{
    if (!sktest::HaveArj() || !fs::exists(SK_BIN_DIR "/pkzip"))
        GTEST_SKIP() << "arj or pkzip is missing";
    // 2,000 files of data that packs slowly, in 20 folders.
    std::mt19937 random(11);
    std::set<std::string> files;
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "lib/d" + std::to_string(i / 100) + "/plik" + std::to_string(i) + ".dat";
        std::string data(8000, '\0');
        for (char& c : data)
            c = static_cast<char>(random());
        sktest::WriteFile(dir / name, data);
        files.insert(name);
    }
    // Our pkzip stores the folders too, and names them as it writes them.
    std::set<std::string> entries = files;
    for (int folder = 0; folder < 20; ++folder)
        entries.insert("lib/d" + std::to_string(folder) + "/");
    entries.insert("lib/");
    struct Case {
        const char* packer;
        const char* pack;
        const char* unpacker;
        const char* unpack; // followed by the archive's full path
        const char* archive;
    } cases[] = {
        {"arj", "u -m1 -r T.sk3 *", "arj", "x -r -y", "T.sk3"},
        {"pkzip.exe", "-u -en -Jhrs -whs -r -P T.sk3 *", "pkunzip.exe", "-d -o", "T.sk3"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Run(c.packer, c.pack, dir.path()).Succeeded()) << c.packer;
        // Packing these takes several tenths of a second; unpacking them may take one.
        ExpectRisingToAWhole(shown, entries, std::string(c.packer) + " packing", true);
        sktest::TempDir out;
        const fs::path archive = dir / c.archive;
        ASSERT_TRUE(Run(c.unpacker, std::string(c.unpack) + " " + archive.string(), out.path()).Succeeded());
        ExpectRisingToAWhole(shown, entries, std::string(c.unpacker) + " unpacking", false);
        EXPECT_TRUE(fs::exists(out / *files.rbegin()));
        fs::remove(archive);
    }
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(WaitProgressTest, PrzerwijEndsThePackerWithItsChildrenAndTheRunFails)
{
    const sktest::StandInPacker packer(dir.path());
    packer.SetMode("hold");
    std::string text;
    bool stopStaysEnabled = true;
    bool goesOnAfterKeys = false;
    ui::test::OnNextDialog([&](ui::Dialog& d) {
        ASSERT_TRUE(ui::test::WaitUntil([&] { return packer.Holding(); }));
        ui::test::SaveGrab(&d, (sktest::TestRoot() / "wait_progress.png").string());
        // Enter, Esc and Close stop nothing.
        ui::test::PressKey(d, Qt::Key_Return);
        ui::test::PressKey(d, Qt::Key_Escape);
        ui::test::CloseWindow(&d);
        ui::test::ProcessEvents();
        goesOnAfterKeys = !d.HasEnded() && !static_cast<TPackerProgressDialog&>(d).Stopped();
        // Its mnemonic presses it, as a click does.
        ui::test::PressKey(d, Qt::Key_P, Qt::AltModifier);
        text = d.GetDlgItemText(kWaitTextId);
        stopStaysEnabled = d.Control(kWaitStopId)->isEnabled();
        ui::test::Click(d, kWaitStopId); // once is all
    });
    const PackerRun run = Run(packer.str(), "u TEST.sk3 nic", dir.path());
    EXPECT_TRUE(goesOnAfterKeys);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.stopped);
    EXPECT_FALSE(run.Succeeded());
    EXPECT_EQ(run.signal, SIGTERM);
    EXPECT_EQ(text, kStoppingText);
    EXPECT_FALSE(stopStaysEnabled);
    EXPECT_NE(shown.back().percent, 100);
    // The stand-in's loop and its sleep are gone with it.
    EXPECT_FALSE(SomeProcessRuns(packer.path()));
    EXPECT_TRUE(boxes_.shown.empty());
    if (const char* keep = std::getenv("SK_SCREENSHOTS"))
        fs::copy_file(sktest::TestRoot() / "wait_progress.png", std::string(keep) + "/wait_progress.png",
                      fs::copy_options::overwrite_existing);
}

TEST_F(WaitProgressTest, APackerThatStaysOnAfterTheStopIsKilled)
{
    const fs::path packer = dir / "uparta";
    sktest::WriteScript(packer, "trap '' TERM\n: > ready\nwhile :; do sleep 0.05; done\n");
    ui::test::OnNextDialog([&](ui::Dialog& d) {
        ASSERT_TRUE(ui::test::WaitUntil([&] { return fs::exists(dir / "ready"); }));
        ui::test::Click(d, kWaitStopId);
    });
    const PackerRun run = Run(packer.string(), "", dir.path());
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.signal, SIGKILL);
}

TEST_F(WaitProgressTest, TheBuildersOwnWorkShowsOnlyWhenItTakesLongAndStopsAtPrzerwij)
{
    const platform::ShowWork show = [](const platform::CountedWork& work) {
        RunCountedWork(nullptr, kDeletingText, work);
    };
    // Over at once: no window.
    ui::test::OnNextDialog([](ui::Dialog&) { ADD_FAILURE() << "a window for a moment's work"; });
    EXPECT_TRUE(platform::RunCounted(show, [](platform::WorkCount& count) {
        count.SetTotal(1);
        count.Done("a.dat");
    }));
    EXPECT_EQ(ui::test::PendingDialogActions(), 1);
    ui::test::ClearDialogActions();
    EXPECT_EQ(shown.back(), (platform::ProgressShown{100, "a.dat", shown.back().time}));

    // Work that goes on until it is stopped shows its text and count.
    shown.clear();
    std::string text;
    ui::test::OnNextDialog([&](ui::Dialog& d) {
        text = d.GetDlgItemText(kWaitTextId);
        ASSERT_TRUE(ui::test::WaitUntil([&] { return !shown.empty() && shown.back().percent == 50; }));
        ui::test::Click(d, kWaitStopId);
    });
    EXPECT_FALSE(platform::RunCounted(show, [](platform::WorkCount& count) {
        count.SetTotal(2);
        count.Done("b.dat");
        while (!count.Stopping())
            std::this_thread::yield();
    }));
    EXPECT_EQ(text, kDeletingText);
    EXPECT_EQ(shown.back().percent, 50);
    EXPECT_EQ(shown.back().file, "b.dat");
}

} // namespace
