// What the runner says when it cannot keep the old archive aside before a
// re-pack, on a file system without second links (link() refused by a
// preloaded library) and with no room for the copy (RLIMIT_FSIZE).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <unistd.h>

#include "archive_fixture.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"
#include "runner/runner_main.h"
#include "support/file_size_limit.h"
#include "support/message_boxes.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string NoiseOf(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

TEST(NoSecondLinks, NoRoomForTheArchivesCopyKeepsTheFilesAndSaysWhy)
{
    sktest::TempDir root;
    const fs::path arch = root / "arch";
    sktest::WriteFile(root / "a", "");
    ASSERT_NE(link((root / "a").c_str(), (root / "b").c_str()), 0) << "link_refused is not preloaded";

    // Two files that do not pack small: each fits under the limit, the archive does not.
    const std::string one = NoiseOf(10000, 1), two = NoiseOf(10000, 2);
    sktest::WriteFile(arch / "one.dat", one);
    sktest::WriteFile(arch / "two.dat", two);
    sktest::WriteScript(arch / "prog", "echo ran >> one.dat\n");
    sktest::MakeArchiveSet(arch, {"TEST", {{"prog", false}}, {"prog"}});
    const std::string old = sktest::ReadFile(arch / "TEST.sk3");
    ASSERT_GT(old.size(), 15000u);

    const std::string cwd = platform::GetCurrentDir();
    sktest::MessageBoxRecorder boxes(&platform::SetMessageBoxHook);
    int code = -1;
    {
        const sktest::FileSizeLimit limit(15000);
        ASSERT_TRUE(limit.ok());
        code = runner::RunnerMain({"odwijacz", (arch / "prog.sk0").string()});
    }
    platform::SetCurrentDir(cwd);
    EXPECT_EQ(code, 0);
    const std::string dir = fs::canonical(arch).string();
    EXPECT_EQ(boxes.shown,
              (std::vector<sktest::ShownBox>{
                  {"Archiwum TEST nie zostało uaktualnione: nie mogę zrobić kopii archiwum TEST.sk3 na czas "
                   "pakowania (brak miejsca na dysku?).\r\nRozpakowane pliki nie zostały skasowane:\r\nzostają w "
                   "katalogu " +
                       dir + ".",
                   "Odwijacz", platform::MB_OK | platform::MB_ICONEXCLAMATION}}));
    // Nothing packed over the only copy, nothing deleted, no part of a copy left.
    EXPECT_EQ(sktest::ReadFile(arch / "TEST.sk3"), old);
    EXPECT_EQ(sktest::ReadFile(arch / "one.dat"), one + "ran\n");
    EXPECT_EQ(sktest::ReadFile(arch / "two.dat"), two);
    EXPECT_FALSE(fs::exists(arch / "TEST~.sk3"));
    EXPECT_FALSE(fs::exists(arch / "TEST~.sk3~"));
}

} // namespace
