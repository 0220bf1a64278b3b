// The road of one archive with the ZIP profile as it stands: pkzip and
// pkunzip found beside the programs, archives that Debian's unzip and bsdtar read.
#include "road_fixture.h"
#include "support/arj.h"
#include "support/zip_tools.h"

namespace fs = std::filesystem;
using builder::State;
using Entries = std::vector<std::string>;

namespace {

// Creates a ZIP set through the builder's window, then either runs it with the runner or opens it
// in a second window, and checks the descriptor, the archive lists and the files. Both tests begin
// with CreateZipSet, which packs the program folder and leaves just the four prog.sk files. The
// caller owns the window it opens, and so decides when that window closes.
class ZipRoadTest : public sktest::RoadTest {
protected:
    void SetUp() override
    {
        if (!sktest::HaveZipTools())
            GTEST_SKIP() << "zip, unzip or bsdtar is not installed";
        RoadTest::SetUp();
    }

    // Creation with ZIP chosen and the deletion accepted.
    void CreateZipSet(std::unique_ptr<builder::TArchiverWindow>& w)
    {
        w = Open();
        w->DispatchMenuCommand(builder::CM_PACKER_ZIP);
        SortTheDirectory(*w);
        CreateWithName(*w, "prog", {6});
    }

    std::string Sk(const std::string& ext) const { return (dir_ / ("prog" + ext)).string(); }

    static std::string Unzipped(const std::string& archive, const std::string& entry)
    {
        std::string content;
        // unzip -p writes the entry's bare content to standard output. The check is an EXPECT
        // because a fatal ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(sktest::RunIn(".", "unzip", {"-p", archive, entry}, &content), 0);
        return content;
    }
};

TEST_F(ZipRoadTest, CreationPacksWithPkzipAndTheRunnerRunsTheSet)
{
    std::unique_ptr<builder::TArchiverWindow> w;
    CreateZipSet(w);
    // SortTheDirectory emptied the list, so the one box counted here belongs to the creation.
    ASSERT_EQ(boxes.size(), 1u) << (boxes.empty() ? "" : boxes.back().text);
    EXPECT_EQ(boxes[0].caption, "Uwaga !");
    EXPECT_EQ(sktest::ReadFile(dir_ / "prog.sk0"),
              "prog\n2\npkzip.exe\n"
              "-u -en -Jhrs -whs -r -P prog.sk3 * -x@prog.sk1 -x@prog.sk4 -x*.sk0 -xprog.sk1 -xprog.sk4 \n"
              "pkunzip.exe\n-e -d -o -Jhrs prog\nprog.exe\n");
    EXPECT_EQ(sktest::ZipContents(Sk(".sk2")), (Entries{"lib.dll", "prog.exe"}));
    EXPECT_EQ(sktest::ZipContents(Sk(".sk3")), (Entries{"save/", "save/wynik.dat"}));
    EXPECT_TRUE(sktest::ZipToolsAccept(Sk(".sk2")));
    EXPECT_TRUE(sktest::ZipToolsAccept(Sk(".sk3")));
    EXPECT_EQ(DirectoryNames(), (Entries{"prog.sk0", "prog.sk1", "prog.sk2", "prog.sk3"}));

    // The runner: unpack, run, re-pack with -u ... -xprog.sk2, delete.
    EXPECT_EQ(RunTheRunner("prog.sk0"), 0);
    EXPECT_EQ(sktest::ZipContents(Sk(".sk3")), (Entries{"save/", "save/nowy.txt", "save/wynik.dat"}));
    // The added line shows that the program ran on the unpacked data and that the change was
    // packed again.
    EXPECT_EQ(Unzipped(Sk(".sk3"), "save/wynik.dat"), "start\nuruchomiony\n");
    EXPECT_EQ(sktest::ZipContents(Sk(".sk2")), (Entries{"lib.dll", "prog.exe"}));
    EXPECT_TRUE(sktest::ZipToolsAccept(Sk(".sk3")));
    EXPECT_EQ(DirectoryNames(), (Entries{"prog.sk0", "prog.sk1", "prog.sk2", "prog.sk3"}));
}

TEST_F(ZipRoadTest, OpeningInTheBuilderUnpacksWithPkunzip)
{
    {
        std::unique_ptr<builder::TArchiverWindow> first;
        CreateZipSet(first);
        // With prog.exe gone from the folder, the file found after the opening must come from the
        // archive.
        ASSERT_FALSE(fs::exists(dir_ / "prog.exe"));
    }
    State() = builder::BuilderState{};
    auto w = Open();
    // A fresh state starts with ARJ, so the ZIP mark at the end shows that opening the set changed
    // the packer.
    EXPECT_TRUE(w->GetMenu()->IsMenuItemChecked(builder::CM_PACKER_ARJ));
    boxes.clear();
    answers = {6};
    ui::test::OnNextDialog([](ui::Dialog& d) {
        ui::test::DoubleClickListItem(d, builder::ID_BROWSE_FILES,
                                      ui::ListBox(&d, builder::ID_BROWSE_FILES).FindExactString("prog.sk3"));
    });
    ui::test::Click(*w, builder::ID_BROWSE);
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().text;
    // The dialog chose prog.sk3, yet lib.dll lies in prog.sk2: opening one archive unpacks both.
    EXPECT_EQ(sktest::ReadFile(dir_ / "lib.dll"), "library");
    EXPECT_EQ(sktest::ReadFile(dir_ / "save" / "wynik.dat"), "start\n");
    // The mask leaves one bit to compare, so the other permissions may differ.
    EXPECT_EQ(fs::status(dir_ / "prog.exe").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(ListEntries(*w, builder::ID_NON_UPDATED_LIST), (Entries{"[save]", "lib.dll", "prog.exe"}));
    EXPECT_EQ(State().RunFiles.Texts(), Entries{dir_.str() + "/prog.exe"});
    EXPECT_TRUE(w->GetMenu()->IsMenuItemChecked(builder::CM_PACKER_ZIP));
}

} // namespace
