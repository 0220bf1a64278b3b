// The program odwijacz as the file manager starts it: a process of its own,
// started outside the archive directory, packing with the real arj.
#include <gtest/gtest.h>

#include <QProcess>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "archive_fixture.h"
#include "end_checks.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"
#include "runner/runner_main.h"
#include "support/held_process.h"
#include "support/message_boxes.h"
#include "support/pseudo_terminal.h"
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

    // Runs the runner on descriptor in this process, so that its end checks
    // can be counted, while meanwhile(ended) runs on another thread; ended()
    // tells whether the run is over. The run ends with 0 and shows no box.
    // Whether meanwhile's checks held.
    bool RunHereWhile(const fs::path& descriptor, std::function<bool(const std::function<bool()>& ended)> meanwhile)
    {
        sktest::MessageBoxRecorder boxes(&platform::SetMessageBoxHook);
        const std::string cwd = platform::GetCurrentDir();
        std::atomic<bool> over{false};
        std::future<bool> held = std::async(std::launch::async, [&] { return meanwhile([&] { return over.load(); }); });
        EXPECT_EQ(runner::RunnerMain({"odwijacz", descriptor.string()}), 0);
        over = true;
        platform::SetCurrentDir(cwd);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{});
        return held.get();
    }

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
    // Each program notes its id and its start, then waits for its own go.
    auto waiter = [&](const std::string& name) {
        return "echo $$ > " + (flags / ("pid-" + name)).string() + "\ntouch " + (flags / ("started-" + name)).string() +
               "\nwhile [ ! -e " + (flags / ("go-" + name)).string() + " ] && [ -e " + (flags / "hold").string() +
               " ]; do sleep 0.05; done\necho " + name + " >> log.txt\n";
    };
    sktest::WriteFile(flags / "hold", "");
    sktest::WriteFile(arch() / "log.txt", "");
    sktest::WriteScript(arch() / "first", waiter("first"));
    sktest::WriteScript(arch() / "bin" / "second", waiter("second"));
    sktest::MakeArchiveSet(arch(), {"PARA", {{"first", false}, {"bin", true}}, {"first", "bin/second"}});
    fs::create_directories(root / "elsewhere");

    // The first runner runs in this process; the second is the program,
    // started through a shell that keeps its exit code (the first runner
    // reaps what this process starts).
    EXPECT_TRUE(RunHereWhile(arch() / "first.sk0", [&](const std::function<bool()>& firstEnded) {
        if (!sktest::WaitUntil([&] { return fs::exists(flags / "started-first"); }))
            return false;
        sktest::HeldProcess second("/bin/sh",
                                   {"-c", "\"$0\" \"$1\"; echo $? > " + (flags / "second-code").string(),
                                    SK_BIN_DIR "/odwijacz", (arch() / "second.sk0").string()},
                                   (root / "elsewhere").string());
        EXPECT_TRUE(sktest::WaitUntil([&] { return sktest::ReadFile(flags / "second-code") == "255\n"; }));
        EXPECT_TRUE(sktest::WaitUntil([&] { return fs::exists(flags / "started-second"); }));
        // The first program ends; two end checks pass while the second runs.
        sktest::WriteFile(flags / "go-first", "");
        const bool counted = sktest::WaitForEndChecksAfterTheEndOf(flags / "pid-first", 2, firstEnded);
        const bool kept = fs::exists(arch() / "first");
        sktest::WriteFile(flags / "go-second", "");
        return counted && kept;
    }));
    fs::remove(flags / "hold");
    EXPECT_EQ(sktest::NamesIn(arch()),
              (std::vector<std::string>{"PARA.sk1", "PARA.sk2", "PARA.sk3", "first.sk0", "second.sk0"}));
    sktest::ExtractArchive(arch() / "PARA.sk3", root / "sk3");
    EXPECT_EQ(sktest::ReadFile(root / "sk3" / "log.txt"), "first\nsecond\n");
}

TEST_F(RunnerE2eTest, AKilledRunnersChangesArePackedAtTheNextOpeningOnceItsOrphanHasEnded)
{
    // The program keeps data.txt open and writes again once it is let go.
    sktest::WriteFile(flags / "hold", "");
    sktest::WriteFile(arch() / "lib" / "core.dat", "never changes\n");
    sktest::WriteFile(arch() / "data.txt", "start\n");
    sktest::WriteScript(arch() / "prog", "exec 3>>data.txt\necho ran >&3\necho $$ > " + (flags / "pid").string() +
                                             "\nwhile [ -e " + (flags / "hold").string() +
                                             " ]; do sleep 0.05 3>&-; done\necho late >&3\n");
    sktest::MakeArchiveSet(arch(), {"GRA", {{"lib", true}, {"prog", false}}, {"prog"}});
    {
        RunnerProcess runner(arch(), "prog.sk0");
        ASSERT_TRUE(
            sktest::WaitUntil([&] { return fs::exists(flags / "pid") && !sktest::ReadFile(flags / "pid").empty(); }));
        runner.Kill();
    }
    const std::string orphan = sktest::WrittenPid(flags / "pid");
    // Ended, or a zombie that nobody reaps.
    auto ended = [&] { return sktest::ProcessEnded(orphan); };
    ASSERT_FALSE(ended());

    // The next opening finds the mark: nothing is unpacked over the change.
    // While the orphan works in the directory nothing is packed; once it
    // has ended (Ponów), its late write is packed first, and the program
    // runs on it.
    const std::string cwd = platform::GetCurrentDir();
    sktest::MessageBoxRecorder boxes(&platform::SetMessageBoxHook, [&](const sktest::ShownBox& box) {
        if ((box.type & platform::MB_TYPEMASK) != platform::MB_RETRYCANCEL)
            return platform::IDNO;
        EXPECT_EQ(sktest::ReadFile(arch() / "data.txt"), "start\nran\n");
        fs::remove(flags / "hold");
        EXPECT_TRUE(sktest::WaitUntil(ended));
        return platform::IDRETRY;
    });
    boxes.answers = {platform::IDYES};
    EXPECT_EQ(runner::RunnerMain({"odwijacz", (arch() / "prog.sk0").string()}), 0);
    platform::SetCurrentDir(cwd);
    const std::string where = "W katalogu archiwum GRA\r\n" + arch().string() + "\r\n";
    ASSERT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Texts()[0],
              where + "są pliki, które nie zostały spakowane.\r\nCzy spakować je najpierw do archiwum ?");
    // The orphan is named first (a child of its caught between its fork and its exec may follow).
    EXPECT_EQ(boxes.Texts()[1].rfind(where + "pracuje jeszcze: prog (" + orphan + ")", 0), 0u) << boxes.Texts()[1];
    EXPECT_NE(boxes.Texts()[1].find(".\r\nPliki zostaną spakowane, gdy skończy pracę: wtedy wybierz Ponów.\r\n"
                                    "Anuluj kończy pracę Odwijacza i zostawia katalog bez zmian."),
              std::string::npos);
    EXPECT_EQ(sktest::NamesIn(arch()), (std::vector<std::string>{"GRA.sk1", "GRA.sk2", "GRA.sk3", "prog.sk0"}));
    sktest::ExtractArchive(arch() / "GRA.sk3", root / "sk3");
    EXPECT_EQ(sktest::ReadFile(root / "sk3" / "data.txt"), "start\nran\nlate\nran\nlate\n");
}

TEST_F(RunnerE2eTest, ARunEndsOnlyWhenTheServerThatTookItsWorkLeavesTheDirectory)
{
    // A server of the user, started before the run (so no descendant of the
    // runner), takes the file that the set's short-lived program names
    // through a FIFO, keeps it open, and writes once it is let go; then it
    // closes it and lives on, as servers do.
    const fs::path fifo = flags / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    sktest::WriteFile(flags / "hold", "");
    sktest::WriteScript(flags / "server", "read path < " + fifo.string() +
                                              "\nexec 3>>\"$path\"\necho taken >&3\n"
                                              "while [ ! -e " +
                                              (flags / "go").string() +
                                              " ]; do sleep 0.05 3>&-; done\n"
                                              "echo late >&3\nexec 3>&-\ntouch " +
                                              (flags / "closed").string() + "\nwhile [ -e " +
                                              (flags / "hold").string() + " ]; do sleep 0.05; done\n");
    sktest::HeldProcess server((flags / "server").string(), {}, flags.str());
    sktest::WriteFile(arch() / "data.txt", "start\n");
    sktest::WriteScript(arch() / "prog",
                        "echo $$ > " + (flags / "pid").string() + "\necho \"$PWD/data.txt\" > " + fifo.string() + "\n");
    sktest::MakeArchiveSet(arch(), {"GRA", {{"prog", false}}, {"prog"}});

    // The runner runs in this process (the server, started before, is no
    // child of its run).
    EXPECT_TRUE(RunHereWhile(arch() / "prog.sk0", [&](const std::function<bool()>& ended) {
        EXPECT_TRUE(sktest::WaitUntil([&] { return sktest::ReadFile(arch() / "data.txt") == "start\ntaken\n"; }));
        // Two end checks pass while only the server works there.
        const bool counted = sktest::WaitForEndChecksAfterTheEndOf(flags / "pid", 2, ended);
        const bool kept = fs::exists(arch() / "data.txt");
        sktest::WriteFile(flags / "go", "");
        return counted && kept;
    }));
    EXPECT_TRUE(fs::exists(flags / "closed"));
    EXPECT_TRUE(server.Running());
    fs::remove(flags / "hold");
    EXPECT_EQ(sktest::NamesIn(arch()), (std::vector<std::string>{"GRA.sk1", "GRA.sk2", "GRA.sk3", "prog.sk0"}));
    sktest::ExtractArchive(arch() / "GRA.sk3", root / "sk3");
    EXPECT_EQ(sktest::ReadFile(root / "sk3" / "data.txt"), "start\ntaken\nlate\n");
}

TEST_F(RunnerE2eTest, UnderATerminalTheProgramGetsItsInputAndForeground)
{
    // The runner on a pseudo-terminal of the test's own, as from a shell; the
    // line is typed once the program's group holds the foreground.
    sktest::WriteFile(arch() / "data.txt", "start\n");
    sktest::WriteScript(arch() / "prog", "[ -t 0 ] || exit 3\nread line\necho \"$line\" >> data.txt\n");
    sktest::MakeArchiveSet(arch(), {"GRA", {{"prog", false}}, {"prog"}});
    const std::string descriptor = (arch() / "prog.sk0").string();
    const sktest::TerminalRun run = sktest::RunOnPseudoTerminal(
        [&] {
            execl(SK_BIN_DIR "/odwijacz", "odwijacz", descriptor.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        "wpisany wiersz");
    EXPECT_TRUE(run.typed);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(sktest::NamesIn(arch()), (std::vector<std::string>{"GRA.sk1", "GRA.sk2", "GRA.sk3", "prog.sk0"}));
    sktest::ExtractArchive(arch() / "GRA.sk3", root / "sk3");
    EXPECT_EQ(sktest::ReadFile(root / "sk3" / "data.txt"), "start\nwpisany wiersz\n");
}
