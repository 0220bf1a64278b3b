// A ZIP set made on Polish Windows 3.1: PKZIP's code page 852 names without
// the UTF-8 flag, the descriptor and list file as the Windows side wrote
// them, and a DOS program, opened by the runner (its program in DOSBox) and
// by the builder.
#include "road_fixture.h"
#include "support/arj.h"
#include "support/dos_program.h"
#include "support/dos_zip.h"
#include "support/scoped_env.h"
#include "support/windows_set.h"
#include "support/zip_tools.h"

namespace fs = std::filesystem;
using builder::State;
using Entries = std::vector<std::string>;

namespace {

// "ŻÓŁW.DAT" and "ZAŻÓŁĆ.TXT" in code page 852.
const std::string kTurtle852 = "\xBD\xE0\x9D"
                               "W.DAT";
const std::string kZazolc852 = "ZA\xBD\xE0\x9D\x8F.TXT";

class WindowsZipSetTest : public sktest::RoadTest {
protected:
    void SetUp() override
    {
        if (!sktest::HaveZipTools())
            GTEST_SKIP() << "zip, unzip or bsdtar is not installed";
        RoadTest::SetUp();
        for (const char* made : {"prog.exe", "lib.dll", "save"})
            fs::remove_all(dir_ / made);
        // BIN/GRA.COM appends a line to WYNIK.TXT; BIN and DANE never change.
        const std::string program = sktest::DosComProgram().Append("WYNIK.TXT", "gra\r\n").Bytes();
        sktest::WriteDosZip(dir_ / "TEST.sk2", {{"BIN/GRA.COM", program}, {"DANE/" + kTurtle852, "żółw\r\n"}});
        sktest::WriteDosZip(dir_ / "TEST.sk3", {{kZazolc852, "zażółć\r\n"}, {"WYNIK.TXT", "start\r\n"}});
        sktest::WindowsSetSpec spec;
        spec.packerIndex = 2;
        spec.packer = "pkzip.exe";
        spec.unpacker = "pkunzip.exe";
        spec.packParams = "-u -en -Jhrs -whs -r -P TEST.sk3 *.* -x@TEST.sk1 -x@TEST.sk4 -x*.sk0 -xTEST.sk1 -xTEST.sk4 ";
        spec.unpackStem = "-e -d -o -Jhrs TEST";
        spec.listLines = {"bin\\", "dane\\"};
        spec.descriptors = {{"gra.sk0", "bin\\gra.com"}};
        sktest::WriteWindowsSetFiles(dir_.path(), spec);
    }

    std::string Sk(const std::string& ext) const { return (dir_ / ("TEST" + ext)).string(); }
    static std::vector<std::string> RawNames(const std::string& archive)
    {
        std::vector<std::string> names;
        for (const sktest::ZipRecord& record : sktest::ReadZipRecords(archive))
            names.push_back(record.rawName);
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(WindowsZipSetTest, TheRunnerRunsItsDosProgramAndRepacksKeepingTheDosNames)
{
    if (sktest::DosBoxOnPath().empty())
        GTEST_SKIP() << sktest::kNoDosBox;
    // DOSBox writes its settings below HOME, and shows no window here.
    sktest::TempDir home;
    sktest::ScopedEnv homeEnv("HOME", home.str().c_str());
    sktest::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    sktest::ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    const std::string sk2 = sktest::ReadFile(Sk(".sk2")), sk1 = sktest::ReadFile(Sk(".sk1"));

    EXPECT_EQ(RunTheRunner("gra.sk0"), 0);
    EXPECT_EQ(DirectoryNames(), (Entries{"TEST.sk1", "TEST.sk2", "TEST.sk3", "gra.sk0"}));
    // The change is in, the Polish name stays as PKZIP stored it, and the
    // never-changing folders stay out.
    EXPECT_EQ(RawNames(Sk(".sk3")), (Entries{"WYNIK.TXT", kZazolc852}));
    for (const sktest::ZipRecord& record : sktest::ReadZipRecords(Sk(".sk3")))
        EXPECT_EQ(record.flags & sktest::kZipUtf8Flag, 0u) << record.rawName;
    std::string wynik;
    EXPECT_EQ(sktest::RunIn(".", "unzip", {"-p", Sk(".sk3"), "WYNIK.TXT"}, &wynik), 0);
    EXPECT_EQ(wynik, "start\r\ngra\r\n");
    EXPECT_EQ(sktest::ReadFile(Sk(".sk2")), sk2);
    EXPECT_EQ(sktest::ReadFile(Sk(".sk1")), sk1);
}

TEST_F(WindowsZipSetTest, TheBuilderOpensItWithThePolishNamesAndItsProgram)
{
    State() = builder::BuilderState{};
    auto w = Open();
    boxes.clear();
    ChooseInBrowse(*w, "test.sk3", {6});
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().text;
    EXPECT_EQ(sktest::ReadFile(dir_ / "DANE" / "ŻÓŁW.DAT"), "żółw\r\n");
    EXPECT_EQ(sktest::ReadFile(dir_ / "ZAŻÓŁĆ.TXT"), "zażółć\r\n");
    EXPECT_EQ(ListEntries(*w, builder::ID_NON_UPDATED_LIST), (Entries{"[BIN]", "[DANE]", "WYNIK.TXT", "ZAŻÓŁĆ.TXT"}));
    EXPECT_EQ(State().RunFiles.Texts(), Entries{dir_.str() + "/BIN/GRA.COM"});
    EXPECT_TRUE(w->GetMenu()->IsMenuItemChecked(builder::CM_PACKER_ZIP));
}

} // namespace
