// The road of one archive with the RAR profile: on every machine with
// stand-ins for rar and unrar that record their command lines, and with
// RARLAB's own programs where they are installed.
#include "road_fixture.h"
#include "support/arj.h"
#include "support/rar_stand_in.h"
#include "support/zip_tools.h"

#include <cstdlib>
#include <optional>

namespace fs = std::filesystem;
using builder::State;
using Entries = std::vector<std::string>;

namespace {

constexpr const char* kLine4 = "u -m3 -dh -ed -r prog.sk3 * -x@prog.sk1 -x@prog.sk4 -x*.sk0 -xprog.sk1 -xprog.sk4 ";

class RarRoadTest : public sktest::RoadTest {
protected:
    void CreateRarSet()
    {
        auto w = Open();
        w->DispatchMenuCommand(builder::CM_PACKER_RAR);
        SortTheDirectory(*w);
        CreateWithName(*w, "prog", {6});
    }

    void OpenInTheBuilder()
    {
        // The state outlives the creation's window. Without this reset the RAR check below could
        // pass on the choice made there, not on what the descriptor says.
        State() = builder::BuilderState{};
        auto w = Open();
        boxes.clear();
        answers = {6};
        ui::test::OnNextDialog([](ui::Dialog& d) {
            ui::test::DoubleClickListItem(d, builder::ID_BROWSE_FILES,
                                          ui::ListBox(&d, builder::ID_BROWSE_FILES).FindExactString("prog.sk2"));
        });
        ui::test::Click(*w, builder::ID_BROWSE);
        EXPECT_TRUE(w->GetMenu()->IsMenuItemChecked(builder::CM_PACKER_RAR));
    }
};

// rar.exe and unrar.exe find the stand-ins first on PATH.
class RarStandInRoadTest : public RarRoadTest {
protected:
    void SetUp() override
    {
        if (!sktest::HaveZipTools())
            GTEST_SKIP() << "zip, unzip or bsdtar is not installed";
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        stand_.emplace(tools_.path(), SK_BIN_DIR);
        setenv("PATH", (tools_.str() + ":" + savedPath_).c_str(), 1);
        RarRoadTest::SetUp();
    }
    void TearDown() override
    {
        setenv("PATH", savedPath_.c_str(), 1);
        RarRoadTest::TearDown();
    }

    // The unrar runs so far, each on .sk2 or .sk3 (the unpacking and the proof).
    Entries UnpackRuns() const
    {
        const Entries runs = stand_->Runs("unrar");
        for (const std::string& run : runs)
            EXPECT_TRUE(run == "x -o+ prog.sk2" || run == "x -o+ prog.sk3") << run;
        return runs;
    }

    // Declared before stand_, so the folder is still there when stand_ is destroyed.
    sktest::TempDir tools_;
    std::optional<sktest::RarStandIn> stand_;
    std::string savedPath_;
};

TEST_F(RarStandInRoadTest, TheRarLinesRunThroughCreationRunnerAndOpening)
{
    CreateRarSet();
    const std::string line4(kLine4);
    EXPECT_EQ(stand_->Runs("rar"), (Entries{line4.substr(0, line4.size() - 1), "u -m3 -dh -ed -r prog.sk2 @prog.sk4"}));
    EXPECT_EQ(sktest::ReadFile(dir_ / "prog.sk0"),
              "prog\n3\nrar.exe\n" + line4 + "\nunrar.exe\nx  -o+ prog\nprog.exe\n");
    EXPECT_EQ(DirectoryNames(), (Entries{"prog.sk0", "prog.sk1", "prog.sk2", "prog.sk3"}));
    const std::size_t afterCreation = UnpackRuns().size();

    EXPECT_EQ(RunTheRunner("prog.sk0"), 0);
    const std::size_t afterRunner = UnpackRuns().size();
    // Unpacking takes one run for each of the two archives; the bound leaves room for further runs
    // of the proof.
    EXPECT_GE(afterRunner, afterCreation + 2);
    // Two runs come from the creation and one from the runner's re-packing. A wrong count must
    // stop the test, since the next check reads index 2.
    ASSERT_EQ(stand_->Runs("rar").size(), 3u);
    // The runner's line ends in -xprog.sk2 where the descriptor has -xprog.sk4.
    EXPECT_EQ(stand_->Runs("rar")[2],
              "u -m3 -dh -ed -r prog.sk3 * -x@prog.sk1 -x@prog.sk4 -x*.sk0 -xprog.sk1 -xprog.sk2");
    EXPECT_EQ(sktest::ZipContents((dir_ / "prog.sk3").string()), (Entries{"save/", "save/nowy.txt", "save/wynik.dat"}));
    EXPECT_EQ(DirectoryNames(), (Entries{"prog.sk0", "prog.sk1", "prog.sk2", "prog.sk3"}));

    OpenInTheBuilder();
    const Entries runs = UnpackRuns();
    // Skips the runs counted before the opening, so just its own two are compared, in order.
    EXPECT_EQ(Entries(runs.begin() + std::ptrdiff_t(afterRunner), runs.end()),
              (Entries{"x -o+ prog.sk2", "x -o+ prog.sk3"}));
    EXPECT_EQ(sktest::ReadFile(dir_ / "lib.dll"), "library");
    // The second line was added by the program under the runner, so this content can only come
    // from the re-packed prog.sk3.
    EXPECT_EQ(sktest::ReadFile(dir_ / "save" / "wynik.dat"), "start\nuruchomiony\n");
}

// RARLAB's own programs, where they are installed.
class RealRarRoadTest : public RarRoadTest {
protected:
    void SetUp() override
    {
        if (!sktest::HaveRar())
            GTEST_SKIP() << "rar and unrar are not installed";
        RarRoadTest::SetUp();
    }

    Entries RarContents(const std::string& archive)
    {
        return sktest::SortedOutputLines(dir_.str(), "unrar", {"lb", archive});
    }
};

TEST_F(RealRarRoadTest, CreationRunnerAndOpeningWithRarlabsPrograms)
{
    CreateRarSet();
    EXPECT_EQ(RarContents("prog.sk2"), (Entries{"lib.dll", "prog.exe"}));
    EXPECT_EQ(DirectoryNames(), (Entries{"prog.sk0", "prog.sk1", "prog.sk2", "prog.sk3"}));
    EXPECT_EQ(RunTheRunner("prog.sk0"), 0);
    const Entries updated = RarContents("prog.sk3");
    // Looks for the new file alone, so other entries in the listing do not matter.
    EXPECT_NE(std::find(updated.begin(), updated.end(), "save/nowy.txt"), updated.end());
    OpenInTheBuilder();
    EXPECT_EQ(sktest::ReadFile(dir_ / "save" / "wynik.dat"), "start\nuruchomiony\n");
}

} // namespace
