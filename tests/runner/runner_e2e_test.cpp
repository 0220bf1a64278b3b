// The program odwijacz as the file manager starts it: a process of its own,
// started outside the archive directory, packing with the real arj.
#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>

#include "archive_fixture.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "runner/runner_main.h"
#include "support/message_boxes.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// One odwijacz process; killed by its id if it outlives the test.
class RunnerProcess {
public:
    RunnerProcess(const fs::path& cwd, const std::string& argument)
    {
        process_.setWorkingDirectory(QString::fromStdString(cwd.string()));
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(SK_BIN_DIR "/odwijacz", {QString::fromStdString(argument)});
        process_.waitForStarted();
    }
    ~RunnerProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // SIGKILL, as a crash or the system ends it.
    void Kill()
    {
        process_.kill();
        process_.waitForFinished();
    }
    bool Running() { return !process_.waitForFinished(0) && process_.state() != QProcess::NotRunning; }
    // The exit code, or -1 when it has not ended in time.
    int Wait(int timeoutMs = 60000)
    {
        if (!process_.waitForFinished(timeoutMs))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
    }

private:
    QProcess process_;
};

class RunnerE2eTest : public testing::Test {
protected:
    fs::path arch() const { return root / "app"; }
    sktest::TempDir root;
    sktest::TempDir flags;
};

} // namespace

TEST_F(RunnerE2eTest, RunsTheProgramAndLeavesOnlyTheArchiveSet)
{
    sktest::WriteFile(arch() / "lib" / "core.dat", "never changes\n");
    sktest::WriteFile(arch() / "lib" / "sub" / "more.dat", "nor this\n");
    sktest::WriteFile(arch() / "data.txt", "start\n");
    sktest::WriteScript(arch() / "prog", "echo ran >> data.txt\necho new > new.txt\n");
    sktest::MakeArchiveSet(arch(), {"GRA", {{"lib", true}, {"prog", false}}, {"prog"}});
    ASSERT_EQ(sktest::NamesIn(arch()), (std::vector<std::string>{"GRA.sk1", "GRA.sk2", "GRA.sk3", "prog.sk0"}));
    const std::string sk2 = sktest::ReadFile(arch() / "GRA.sk2");
    fs::create_directories(root / "elsewhere");

    RunnerProcess runner(root / "elsewhere", "../app/prog.sk0");
    EXPECT_EQ(runner.Wait(), 0);

    EXPECT_EQ(sktest::NamesIn(arch()), (std::vector<std::string>{"GRA.sk1", "GRA.sk2", "GRA.sk3", "prog.sk0"}));
    EXPECT_EQ(sktest::NamesIn(root / "elsewhere"), std::vector<std::string>{});
    EXPECT_EQ(sktest::ReadFile(arch() / "GRA.sk2"), sk2);
    sktest::ExtractArchive(arch() / "GRA.sk3", root / "sk3");
    EXPECT_EQ(sktest::NamesIn(root / "sk3"), (std::vector<std::string>{"data.txt", "new.txt"}));
    EXPECT_EQ(sktest::ReadFile(root / "sk3" / "data.txt"), "start\nran\n");
    EXPECT_EQ(sktest::ReadFile(root / "sk3" / "new.txt"), "new\n");

}

TEST_F(RunnerE2eTest, SecondDescriptorHandsOverAndTheFirstRunnerWaitsForBoth)
{
    // Each program notes its start, then waits for its own go.
    auto waiter = [&](const std::string& name) {
        return "touch " + (flags / ("started-" + name)).string() + "\nwhile [ ! -e " +
               (flags / ("go-" + name)).string() + " ] && [ -e " + (flags / "hold").string() +
               " ]; do sleep 0.05; done\necho " + name + " >> log.txt\n";
    };
    sktest::WriteFile(flags / "hold", "");
    sktest::WriteFile(arch() / "log.txt", "");
    sktest::WriteScript(arch() / "first", waiter("first"));
    sktest::WriteScript(arch() / "bin" / "second", waiter("second"));
    sktest::MakeArchiveSet(arch(), {"PARA", {{"first", false}, {"bin", true}}, {"first", "bin/second"}});
    fs::create_directories(root / "elsewhere");

    RunnerProcess first(root / "elsewhere", (arch() / "first.sk0").string());
    ASSERT_TRUE(sktest::WaitUntil([&] { return fs::exists(flags / "started-first"); }));

    RunnerProcess second(root / "elsewhere", (arch() / "second.sk0").string());
    EXPECT_EQ(second.Wait(), 255);
    EXPECT_TRUE(sktest::WaitUntil([&] { return fs::exists(flags / "started-second"); }));

    // The first program ends; the runner goes on while the second runs.
    sktest::WriteFile(flags / "go-first", "");
    ASSERT_TRUE(sktest::WaitUntil([&] { return sktest::ReadFile(arch() / "log.txt") == "first\n"; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(fs::exists(arch() / "first"));

    sktest::WriteFile(flags / "go-second", "");
    EXPECT_EQ(first.Wait(), 0);
    fs::remove(flags / "hold");
    EXPECT_EQ(sktest::NamesIn(arch()),
              (std::vector<std::string>{"PARA.sk1", "PARA.sk2", "PARA.sk3", "first.sk0", "second.sk0"}));
    sktest::ExtractArchive(arch() / "PARA.sk3", root / "sk3");
    EXPECT_EQ(sktest::ReadFile(root / "sk3" / "log.txt"), "first\nsecond\n");
}

TEST_F(RunnerE2eTest, AKilledRunnersChangesArePackedAtTheNextOpening)
{
    sktest::WriteFile(flags / "hold", "");
    sktest::WriteFile(arch() / "lib" / "core.dat", "never changes\n");
    sktest::WriteFile(arch() / "data.txt", "start\n");
    sktest::WriteScript(arch() / "prog", "echo ran >> data.txt\ntouch " + (flags / "started").string() +
                                             "\nwhile [ -e " + (flags / "hold").string() + " ]; do sleep 0.05; done\n");
    sktest::MakeArchiveSet(arch(), {"GRA", {{"lib", true}, {"prog", false}}, {"prog"}});
    {
        RunnerProcess runner(arch(), "prog.sk0");
        ASSERT_TRUE(sktest::WaitUntil([&] { return fs::exists(flags / "started"); }));
        runner.Kill();
    }
    fs::remove(flags / "hold");
    EXPECT_EQ(sktest::ReadFile(arch() / "data.txt"), "start\nran\n");

    // The next opening finds the mark: nothing is unpacked over the
    // change; it is packed first, and the program runs on it.
    const std::string cwd = platform::GetCurrentDir();
    sktest::MessageBoxRecorder boxes(&platform::SetMessageBoxHook);
    boxes.answers = {platform::IDYES};
    EXPECT_EQ(runner::RunnerMain({"odwijacz", (arch() / "prog.sk0").string()}), 0);
    platform::SetCurrentDir(cwd);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"W katalogu archiwum GRA\r\n" + arch().string() +
                                                      "\r\nsą pliki, które nie zostały spakowane.\r\n"
                                                      "Czy spakować je najpierw do archiwum ?"});
    EXPECT_EQ(sktest::NamesIn(arch()), (std::vector<std::string>{"GRA.sk1", "GRA.sk2", "GRA.sk3", "prog.sk0"}));
    sktest::ExtractArchive(arch() / "GRA.sk3", root / "sk3");
    EXPECT_EQ(sktest::ReadFile(root / "sk3" / "data.txt"), "start\nran\nran\n");
}
