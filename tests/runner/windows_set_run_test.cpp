// Whole runs of sets made on Windows, in this process, with the real arj.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/files.h"
#include "platform/qt/messagebox.h"
#include "set/windows_set.h"
#include "archive_fixture.h"
#include "runner/runner_main.h"
#include "support/arj.h"
#include "support/message_boxes.h"
#include "support/temp_dir.h"
#include "support/windows_set.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Runs whole sets through RunnerMain in the test process, so a run can change this process's
// current directory and raise message boxes. The directory is saved before each test and put back
// in TearDown, before root is destroyed; the boxes land in a recorder that the tests compare with
// what they expect.
class WindowsSetRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!sktest::HaveArj())
            GTEST_SKIP() << "arj is not installed";
        cwd_ = GetCurrentDir();
    }
    void TearDown() override { SetCurrentDir(cwd_); }

    void MakeSet(const std::string& line7) { sktest::MakeWindowsArjSet(arch(), {{"prog.sk0", line7}}); }
    int RunOn(const std::string& descriptor)
    {
        return runner::RunnerMain({"odwijacz", (arch() / descriptor).string()});
    }
    fs::path arch() const { return root / "arch"; }

    sktest::MessageBoxRecorder boxes{&SetMessageBoxHook};
    sktest::TempDir root;

private:
    std::string cwd_;
};

// Compared whole and in order with the names in the folder, so a leftover unpacked file or backup
// fails a test just as a missing set file does.
const std::vector<std::string> kSetOnly{"TEST.sk1", "TEST.sk2", "TEST.sk3", "prog.sk0"};

TEST_F(WindowsSetRunTest, ItsProgramRunsAndEveryChangeIsRepackedWhileTheSetFilesStayAsTheyAre)
{
    MakeSet("bin\\prog.exe");
    // Read before the run, as the set files must match these bytes afterwards; only TEST.sk3 may
    // change.
    const std::string sk1 = sktest::ReadFile(arch() / "TEST.sk1"), sk2 = sktest::ReadFile(arch() / "TEST.sk2"),
                      sk0 = sktest::ReadFile(arch() / "prog.sk0");
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes.shown, std::vector<sktest::ShownBox>{});
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
    // The new name without a dot is in, the never-changing folders are not.
    EXPECT_EQ(sktest::ArjContents((arch() / "TEST.sk3").string()), (std::vector<std::string>{"NOWY", "ZAPIS.DAT"}));
    // Unpacked beside arch, not in it, to keep the set's own folder as the run left it.
    const fs::path check = root / "check";
    fs::create_directories(check);
    ASSERT_EQ(sktest::RunIn(check.string(), "arj", {"x", "-y", (arch() / "TEST.sk3").string()}), 0);
    // Compared byte for byte: CRLF after the first line, a bare LF after the second, so any
    // conversion of line ends would show.
    EXPECT_EQ(sktest::ReadFile(check / "ZAPIS.DAT"), "start\r\nzmiana\n");
    EXPECT_EQ(sktest::ReadFile(arch() / "TEST.sk1"), sk1);
    EXPECT_EQ(sktest::ReadFile(arch() / "TEST.sk2"), sk2);
    EXPECT_EQ(sktest::ReadFile(arch() / "prog.sk0"), sk0);
}

TEST_F(WindowsSetRunTest, ASetWhoseOwnFilesLieInCapitalsRunsAndIsRepackedUnderTheirNames)
{
    sktest::MakeWindowsArjSet(arch(), {{"prog.sk0", "bin\\prog.exe"}}, "Gra", true);
    const std::vector<std::string> set{"GRA.SK1", "GRA.SK2", "GRA.SK3", "PROG.SK0"};
    // Checked before the run, since without names in capitals the test would prove nothing.
    ASSERT_EQ(sktest::NamesIn(arch()), set);
    EXPECT_EQ(RunOn("PROG.SK0"), 0);
    EXPECT_EQ(boxes.shown, std::vector<sktest::ShownBox>{});
    // On a file system that tells case apart, a re-pack to GRA.sk3 would show here as an extra
    // name.
    EXPECT_EQ(sktest::NamesIn(arch()), set);
    EXPECT_EQ(sktest::ArjContents((arch() / "GRA.SK3").string()), (std::vector<std::string>{"NOWY", "ZAPIS.DAT"}));
}

TEST_F(WindowsSetRunTest, AProgramOnAWindowsDriveIsNamedAndNothingIsUnpacked)
{
    MakeSet("c:\\gry\\prog.exe");
    const std::string sk3 = sktest::ReadFile(arch() / "TEST.sk3");
    // The refusal still returns 0, so only the box and the untouched folder tell it from a normal
    // run.
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes.shown, (std::vector<sktest::ShownBox>{
                               {"Program c:\\gry\\prog.exe leży poza katalogiem archiwum, na dysku C: systemu Windows."
                                "\r\nTakiego dysku tu nie ma, więc tego programu nie da się uruchomić."
                                "\r\nArchiwum nie zostało rozpakowane.",
                                "Odwijacz", MB_OK | MB_ICONEXCLAMATION}}));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
    EXPECT_EQ(sktest::ReadFile(arch() / "TEST.sk3"), sk3);
}

} // namespace
