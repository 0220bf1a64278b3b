#include "set/packer_progress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/arj.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace fs = std::filesystem;
using namespace set;
using sktest::WriteScript;

namespace {

class PlanTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!sktest::HaveArj())
            GTEST_SKIP() << "arj is not installed";
        // lib/ (three files, one a folder down) and prog never change; save/ does.
        for (const char* file : {"lib/a.dll", "lib/b.dll", "lib/sub/c.dat", "prog", "save/x.dat", "save/y.dat"})
            sktest::WriteFile(dir / file, file);
        sktest::WriteFile(dir / "T.sk1", "lib/\nprog\n");
        sktest::WriteFile(dir / "T.sk4", "lib/*\nprog\n");
    }
    sktest::TempDir dir;
};

TEST_F(PlanTest, TakesTheTotalFromWhatTheCommandTakesOrTheArchiveHolds)
{
    const std::string updated = "u -m1  -r T.sk3 * -x!T.sk1 -x!T.sk4 -x*.sk0 -xT.sk1 -xT.sk4 ";
    const std::string nonUpdated = "u -m1  -r T.sk2 !T.sk4";
    EXPECT_EQ(PlanProgress("arj", updated, dir.str()).entries, 2u);
    EXPECT_EQ(PlanProgress("arj", nonUpdated, dir.str()).entries, 4u);
    ASSERT_EQ(sktest::RunIn(dir.str(), "arj", sktest::SplitParams(nonUpdated)), 0);
    ASSERT_EQ(sktest::RunIn(dir.str(), "arj", sktest::SplitParams(updated)), 0);

    // Unpacking: the archive's own entries, less those a list leaves out.
    sktest::WriteFile(dir / "skip", "lib/a.dll\n");
    EXPECT_EQ(PlanProgress("arj", "x -r -y T.sk2", dir.str()).entries, 4u);
    EXPECT_EQ(PlanProgress("arj", "x -r -y T.sk2 -x!skip", dir.str()).entries, 3u);
    EXPECT_EQ(PlanProgress("arj", "x -r -y T.sk2 !skip", dir.str()).entries, 1u);
    EXPECT_EQ(PlanProgress("arj", "t -y T.sk2", dir.str()).entries, 4u);
    // An update of an archive that is there: arj prints only what it
    // changes, so the bytes of the old archive tell the share.
    const ProgressPlan update = PlanProgress("arj", updated, dir.str());
    EXPECT_EQ(update.entries, 0u);
    EXPECT_EQ(update.bytes, fs::file_size(dir / "T.sk3"));
    EXPECT_EQ(update.params, updated);
    // Nothing to go by: no share.
    EXPECT_EQ(PlanProgress("true", "x T.sk2", dir.str()).entries, 0u);
    EXPECT_EQ(PlanProgress("nie-ma-takiego", "u T.sk3", dir.str()).params, "u T.sk3");
}

TEST_F(PlanTest, APackingIsCountedInTheWalkOfItsDirectory)
{
    const std::string updated = "u -m1  -r T.sk3 * -x!T.sk1 -x!T.sk4 -x*.sk0 -xT.sk1 -xT.sk4 ";
    const std::string nonUpdated = "u -m1  -r T.sk2 !T.sk4";
    const FolderWalk walk{dir.str(), WalkFolder(dir.str())};
    // Files that came after the walk are not counted while it is given.
    sktest::WriteFile(dir / "save" / "z.dat", "z");
    sktest::WriteFile(dir / "lib" / "sub" / "d.dat", "d");
    sktest::WriteFile(dir / "nowy", "n");
    EXPECT_EQ(PlanProgress("arj", updated, dir.str(), &walk).entries, 2u);
    EXPECT_EQ(PlanProgress("arj", nonUpdated, dir.str(), &walk).entries, 4u);
    // A walk of another directory is not read.
    const FolderWalk elsewhere{dir.str() + "/save", walk.tree};
    EXPECT_EQ(PlanProgress("arj", updated, dir.str(), &elsewhere).entries, 4u);
    EXPECT_EQ(PlanProgress("arj", nonUpdated, dir.str()).entries, 5u);
}

// The share a wait reads once the program has printed all its lines.
std::optional<double> ShareAtTheEnd(const std::string& program, const std::string& params, const std::string& dir)
{
    const ProgressPlan plan = PlanProgress(program, params, dir);
    const platform::Instance instance = platform::ShellExecute(program, plan.params, dir, platform::SW_HIDE);
    EXPECT_GE(instance, 32) << program;
    EXPECT_TRUE(sktest::WaitUntil([&] { return !platform::IsRunning(instance); })) << program;
    EXPECT_EQ(platform::ExitStatus(instance), 0) << program << " " << plan.params;
    return ReadPackerProgress(instance, plan).share;
}

TEST_F(PlanTest, TheTestOfAnArchiveRaisesTheShare)
{
    if (!fs::exists(SK_BIN_DIR "/pkzip"))
        GTEST_SKIP() << "pkzip is not built";
    ASSERT_EQ(sktest::RunIn(dir.str(), "arj", {"a", "-r", "T.sk3", "*"}), 0);
    ASSERT_EQ(sktest::RunIn(dir.str(), SK_BIN_DIR "/pkzip", {"-r", "-P", "T.sk2", "*"}), 0);
    sktest::WriteFile(dir / "T.lst", "lib/a.dll\nsave/x.dat\n");
    for (const auto& [program, params] : {std::pair{"arj", "t -y T.sk3"}, std::pair{"pkunzip.exe", "-t T.sk2"},
                                          std::pair{"pkunzip.exe", "--porownaj -d T.sk2 @T.lst"}}) {
        const std::optional<double> share = ShareAtTheEnd(program, params, dir.str());
        ASSERT_TRUE(share.has_value()) << program << " " << params;
        EXPECT_GT(*share, 0.9) << program << " " << params;
        EXPECT_LT(*share, 1.0) << program << " " << params;
    }
}

TEST(Plan, OnlyOurOwnFrontEndsGetTheProgressSwitch)
{
    if (!fs::exists(SK_BIN_DIR "/pkzip"))
        GTEST_SKIP() << "pkzip is not built";
    sktest::TempDir dir;
    EXPECT_TRUE(IsOwnFrontEnd(SK_BIN_DIR "/pkzip"));
    EXPECT_EQ(PlanProgress("pkzip.exe", "-u -r T.sk3 *", dir.str()).params, "--postep -u -r T.sk3 *");
    EXPECT_EQ(PlanProgress("pkunzip.exe", "-d -o T.sk2", dir.str()).params, "--postep -d -o T.sk2");
    // Another program of that name is not ours.
    WriteScript(dir / "pkzip", "exit 0\n");
    EXPECT_FALSE(IsOwnFrontEnd((dir / "pkzip").string()));
    EXPECT_EQ(PlanProgress((dir / "pkzip").string(), "-u T.sk3 *", dir.str()).params, "-u T.sk3 *");
}

} // namespace
