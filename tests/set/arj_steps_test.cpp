// Packing and unpacking top-level dot-names with the real arj, which hangs
// on them when it is handed them plainly: every run here has a time limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "set/arj_headers.h"
#include "set/arj_steps.h"
#include "platform/core/process.h"
#include "support/arj.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using set::ArjSteps;

namespace {

constexpr int kLimitMs = 10000; // far more than any of these runs needs

// Every file below dir with its content, relative to dir; folders end in "/".
std::map<std::string, std::string> Tree(const fs::path& dir, const std::vector<std::string>& leaveOut = {})
{
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string path = fs::relative(entry.path(), dir).string();
        if (std::find(leaveOut.begin(), leaveOut.end(), path) != leaveOut.end())
            continue;
        tree[entry.is_directory() ? path + "/" : path] = entry.is_directory() ? "" : sktest::ReadFile(entry.path());
    }
    return tree;
}

// Runs every step of params for the arj named `program` in dir; false at
// the first that fails or hangs.
bool RunSteps(const std::string& params, const fs::path& dir, const std::string& program = "arj")
{
    const ArjSteps steps(program, params, dir.string());
    const std::string arj = platform::ProgramFileToStart(program, dir.string());
    for (const set::PackerStep& step : steps.steps()) {
        std::string output;
        if (sktest::RunIn(step.directory, arj, sktest::SplitParams(step.params), &output, kLimitMs) != 0) {
            ADD_FAILURE() << "arj " << step.params << " in " << step.directory << ":\n" << output;
            return false;
        }
    }
    return true;
}

class ArjStepsTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!sktest::HaveArj())
            GTEST_SKIP() << "arj is not installed";
        sktest::WriteFile(app / ".notatki.txt.swp", "swap\n");
        sktest::WriteFile(app / ".directory", "[Desktop Entry]\n");
        sktest::WriteFile(app / ".cfg" / "file", "cfg\n");
        sktest::WriteFile(app / ".cfg" / "deep" / "f", "deep\n");
        sktest::WriteFile(app / "data.txt", "data\n");
        sktest::WriteFile(app / "sub" / ".s", "below\n");
        sktest::WriteFile(app / "lib" / "core.dat", "core\n");
    }

    // Unpacks the archive with params into a fresh folder and gives its tree.
    std::map<std::string, std::string> Unpacked(const std::string& archive, const std::string& params,
                                                const std::string& program = "arj")
    {
        const fs::path into = root / "into";
        fs::remove_all(into);
        fs::create_directories(into);
        fs::copy_file(app / archive, into / archive);
        EXPECT_TRUE(RunSteps(params, into, program));
        return Tree(into, {archive});
    }

    sktest::TempDir root;
    fs::path app = root / "app";
};

} // namespace

TEST_F(ArjStepsTest, AnArchiveOfTopLevelDotNamesIsPackedUpdatedAndUnpackedWhole)
{
    const std::string pack = "u -m1 -r TEST.sk3 * -xTEST.sk3";
    ASSERT_TRUE(RunSteps(pack, app));
    const auto original = Tree(app, {"TEST.sk3"});
    EXPECT_EQ(Unpacked("TEST.sk3", "x -r -y TEST.sk3"), original);

    // An update of an archive that holds them, with a change in one.
    // Newer by more than the packer's 2-second step.
    sktest::WriteFile(app / ".cfg" / "deep" / "f", "changed\n");
    fs::last_write_time(app / ".cfg" / "deep" / "f", fs::last_write_time(app / "data.txt") + std::chrono::seconds(10));
    ASSERT_TRUE(RunSteps(pack, app));
    auto changed = original;
    changed[".cfg/deep/f"] = "changed\n";
    EXPECT_EQ(Unpacked("TEST.sk3", "x -r -y TEST.sk3"), changed);
}

// A profile may name arj by its path, or by a link of another name: the
// dot-names are held apart all the same. A path without a leading "/" is
// found from the directory the packer runs in, not from ours.
TEST_F(ArjStepsTest, ArjNamedByAPathPacksAndUnpacksTheDotNamesToo)
{
    const std::string arj = platform::ProgramFileToStart("arj", "");
    ASSERT_EQ(arj.front(), '/');
    fs::create_directories(root / "bin");
    fs::create_symlink(arj, root / "bin" / "pakowarka");
    const std::string pack = "u -m1 -r TEST.sk3 * -xTEST.sk3";
    const std::size_t bareSteps = ArjSteps("arj", pack, app.string()).steps().size();
    ASSERT_GT(bareSteps, 1u);
    EXPECT_EQ(ArjSteps("../bin/pakowarka", pack, app.string()).steps().size(), bareSteps);
    for (const std::string& program : {arj, (root / "bin" / "pakowarka").string()}) {
        fs::remove(app / "TEST.sk3");
        const auto original = Tree(app);
        EXPECT_EQ(ArjSteps(program, pack, app.string()).steps().size(), bareSteps) << program;
        ASSERT_TRUE(RunSteps(pack, app, program)) << program;
        EXPECT_EQ(Unpacked("TEST.sk3", "x -r -y TEST.sk3", program), original) << program;
    }
}

TEST_F(ArjStepsTest, ListsAndExclusionsSayWhichArchiveTakesADotName)
{
    // .cfg and lib never change: the include list of one archive, the
    // exclusion list of the other.
    sktest::WriteFile(app / "TEST.sk4", ".cfg/*\nlib/*\n");
    sktest::WriteFile(app / "TEST.sk1", ".cfg\nlib\n");
    ASSERT_TRUE(RunSteps("u -m1 -r TEST.sk2 !TEST.sk4", app));
    ASSERT_TRUE(RunSteps("u -m1  -r TEST.sk3 * -x!TEST.sk1 -x!TEST.sk4 -x*.sk0 -xTEST.sk1 -xTEST.sk4 -xTEST.sk2", app));
    const auto all = Tree(app, {"TEST.sk1", "TEST.sk2", "TEST.sk3", "TEST.sk4"});
    std::map<std::string, std::string> never, changing;
    for (const auto& [path, content] : all)
        (path.rfind(".cfg", 0) == 0 || path.rfind("lib", 0) == 0 ? never : changing)[path] = content;
    EXPECT_EQ(Unpacked("TEST.sk2", "x -r -y TEST.sk2"), never);
    EXPECT_EQ(Unpacked("TEST.sk3", "x -r -y TEST.sk3"), changing);
}

TEST_F(ArjStepsTest, ATopLevelDotEntryOfAnArchiveMadeElsewhereIsUnpackedWithoutHanging)
{
    // arj a -e makes such an entry; arj j joins it to an archive of the rest.
    ASSERT_EQ(sktest::RunIn(app.string(), "arj", {"a", "-e", "DOT.arj", ".directory"}, nullptr, kLimitMs), 0);
    ASSERT_EQ(sktest::RunIn(app.string(), "arj", {"a", "-r", "TEST.sk3", "data.txt", "sub"}, nullptr, kLimitMs), 0);
    ASSERT_EQ(sktest::RunIn(app.string(), "arj", {"j", "TEST.sk3", "DOT.arj"}, nullptr, kLimitMs), 0);
    ASSERT_EQ(sktest::ArjContents((app / "TEST.sk3").string()),
              (std::vector<std::string>{".directory", "data.txt", "sub/.s"}));
    EXPECT_EQ(Unpacked("TEST.sk3", "x -r -y TEST.sk3"),
              (std::map<std::string, std::string>{
                  {".directory", "[Desktop Entry]\n"}, {"data.txt", "data\n"}, {"sub/", ""}, {"sub/.s", "below\n"}}));
}

TEST_F(ArjStepsTest, TheHeadersNameWhatArjListsWithoutRunningIt)
{
    ASSERT_TRUE(RunSteps("u -m1 -r TEST.sk3 * -xTEST.sk3", app));
    std::string listing;
    ASSERT_EQ(sktest::RunIn(app.string(), "arj", {"v", "TEST.sk3"}, &listing, kLimitMs), 0);
    std::vector<std::string> listed, read;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 5 && line[3] == ')' && line[4] == ' ')
            listed.push_back(line.substr(5));
    ASSERT_TRUE(set::ReadArjNamesOf((app / "TEST.sk3").string(), read));
    EXPECT_EQ(read, listed);
    EXPECT_EQ(read.size(), 7u);
    // A file that is no arj archive, or one cut short, is not read.
    sktest::WriteFile(app / "cut.arj", sktest::ReadFile(app / "TEST.sk3").substr(0, 200));
    for (const char* file : {"data.txt", "cut.arj"})
        EXPECT_FALSE(set::ReadArjNamesOf((app / file).string(), read)) << file;
}

TEST(ArjStepsOther, AnotherPackerOrAPlainFolderIsOneRunAsItStands)
{
    sktest::TempDir dir;
    sktest::WriteFile(dir / ".hid", "x");
    sktest::WriteFile(dir / "pkzip", "#!/bin/sh\n");
    fs::permissions(dir / "pkzip", fs::perms::owner_all);
    const ArjSteps zip((dir / "pkzip").string(), "-u TEST.sk3 *", dir.str());
    ASSERT_EQ(zip.steps().size(), 1u);
    EXPECT_EQ(zip.steps()[0].params, "-u TEST.sk3 *");
    fs::remove(dir / ".hid");
    const ArjSteps plain("arj", "u -r TEST.sk3 *", dir.str());
    ASSERT_EQ(plain.steps().size(), 1u);
    EXPECT_EQ(plain.steps()[0].params, "u -r TEST.sk3 *");
}
