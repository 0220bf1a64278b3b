#include "platform/core/process.h"
#include "platform/qt/exit_watch.h"
#include "platform/core/packer_output.h"
#include "platform/core/terminal_emulator.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/held_process.h"
#include "support/own_associations.h"
#include "support/pseudo_terminal.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;
using sktest::WaitUntil;

namespace {

void WriteScript(const fs::path& file, const std::string& body)
{
    sktest::WriteFile(file, "#!/bin/sh\n" + body);
    fs::permissions(file, fs::perms::owner_all);
}

// Polls until the module of `instance` has no live process left.
bool WaitUntilEnded(Instance instance)
{
    return WaitUntil([&] { return GetModuleUsage(instance) == 0; });
}

bool WaitFor(const fs::path& file)
{
    return WaitUntil([&] { return fs::exists(file); });
}

// Puts a directory in front of PATH for the lifetime of the object.
class PathPrefix {
public:
    explicit PathPrefix(const std::string& dir) : old_(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        setenv("PATH", (dir + ":" + old_).c_str(), 1);
    }
    ~PathPrefix() { setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

} // namespace

TEST(ShellExecute, ReturnsTheWindowsErrorCodes)
{
    sktest::TempDir dir;
    sktest::WriteFile(dir / "garbage", "this is no program\n");
    fs::permissions(dir / "garbage", fs::perms::owner_all);
    // An interpreter that may not be executed gives access denied.
    sktest::WriteFile(dir / "not-runnable", "#!/bin/sh\n");
    fs::permissions(dir / "not-runnable", fs::perms::owner_read | fs::perms::owner_write);
    WriteScript(dir / "denied", "");
    sktest::WriteFile(dir / "denied", "#!" + (dir / "not-runnable").string() + "\n"); // keeps its x bit

    struct Case {
        std::string file;
        std::string directory;
        Instance expected;
    } cases[] = {
        {(dir / "missing").string(), dir.str(), SE_ERR_FNF},
        {(dir / "no-such-folder" / "prog").string(), dir.str(), SE_ERR_PNF},
        {"no-such-program-anywhere", dir.str(), SE_ERR_FNF},
        {"no-such-program-anywhere.exe", dir.str(), SE_ERR_FNF},
        {"/bin/true", (dir / "no-such-folder").string(), SE_ERR_PNF},
        {(dir / "garbage").string(), dir.str(), SE_ERR_EXEFORMAT},
        {(dir / "denied").string(), dir.str(), SE_ERR_ACCESSDENIED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellExecute(c.file, "", c.directory, SW_SHOW), c.expected) << c.file;
}

TEST(ShellExecute, SplitsParametersAtBlanksWithoutShellAndRunsInTheDirectory)
{
    sktest::TempDir dir;
    fs::create_directories(dir / "work");
    sktest::WriteFile(dir / "work" / "bstar-file", "");
    WriteScript(dir / "args", "for a in \"$@\"; do echo \"[$a]\"; done > out.tmp\npwd >> out.tmp\n"
                              "mv out.tmp out\n");

    Instance h = ShellExecute((dir / "args").string(), "u -m1  -r b* $HOME 'q' ", (dir / "work").string(),
                              SW_SHOWMINIMIZED);
    ASSERT_GE(h, 32u);
    ASSERT_TRUE(WaitUntilEnded(h));
    EXPECT_EQ(sktest::ReadFile(dir / "work" / "out"),
              "[u]\n[-m1]\n[-r]\n[b*]\n[$HOME]\n['q']\n" + (dir / "work").string() + "\n");
    EXPECT_EQ(ExitStatus(h), 0);
}

TEST(ShellExecute, FindsBareNamesOnPathAndDropsExe)
{
    sktest::TempDir dir;
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "work");
    WriteScript(dir / "bin" / "sk-packer", "echo \"$1\" > packed\n");
    // A program in the working directory is not found by its bare name.
    WriteScript(dir / "work" / "sk-local", "touch ran\n");
    PathPrefix path((dir / "bin").string());

    Instance h = ShellExecute("sk-packer.exe", "hello", (dir / "work").string(), SW_SHOWMINIMIZED);
    ASSERT_GE(h, 32u);
    ASSERT_TRUE(WaitUntilEnded(h));
    EXPECT_EQ(sktest::ReadFile(dir / "work" / "packed"), "hello\n");
    EXPECT_EQ(FindProgram("sk-packer.EXE"), (dir / "bin" / "sk-packer").string());

    EXPECT_EQ(ShellExecute("sk-local", "", (dir / "work").string(), SW_SHOW), SE_ERR_FNF);
    // A relative name with a separator is taken from the working directory.
    Instance local = ShellExecute("./sk-local", "", (dir / "work").string(), SW_SHOW);
    ASSERT_GE(local, 32u);
    ASSERT_TRUE(WaitUntilEnded(local));
    EXPECT_TRUE(fs::exists(dir / "work" / "ran"));
}

TEST(ShellExecute, KeepsTheExitStatusOfEachInstance)
{
    sktest::TempDir dir;
    WriteScript(dir / "exits", "exit $1\n");
    WriteScript(dir / "killed", "kill -9 $$\n");
    Instance ok = ShellExecute((dir / "exits").string(), "0", dir.str(), SW_HIDE);
    Instance failed = ShellExecute((dir / "exits").string(), "3", dir.str(), SW_HIDE);
    Instance killed = ShellExecute((dir / "killed").string(), "", dir.str(), SW_HIDE);
    // Its own exit status 137 is no signal.
    Instance like = ShellExecute((dir / "exits").string(), "137", dir.str(), SW_HIDE);
    ASSERT_TRUE(WaitUntilEnded(ok));
    ASSERT_TRUE(WaitUntilEnded(failed));
    ASSERT_TRUE(WaitUntilEnded(killed));
    ASSERT_TRUE(WaitUntilEnded(like));
    EXPECT_EQ(ExitStatus(ok), 0);
    EXPECT_EQ(ExitStatus(failed), 3);
    EXPECT_EQ(ExitStatus(killed), 128 + 9);
    EXPECT_EQ(ExitStatus(like), 137);
    EXPECT_EQ(EndingSignal(ok), 0);
    EXPECT_EQ(EndingSignal(failed), 0);
    EXPECT_EQ(EndingSignal(killed), 9);
    EXPECT_EQ(EndingSignal(like), 0);
    EXPECT_EQ(ExitStatus(12345678), std::nullopt);
    EXPECT_EQ(EndingSignal(12345678), 0);
    EXPECT_EQ(GetModuleUsage(12345678), 0);
}

TEST(GetModuleUsage, CountsEveryProcessOfTheSameScript)
{
    sktest::TempDir dir;
    // Runs until a line comes through its pipe; it forks nothing, so no
    // passing copy of it counts.
    WriteScript(dir / "waiter", "touch \"started-$1\"\nread line < \"$1\"\n");
    ASSERT_EQ(mkfifo((dir / "one").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "two").c_str(), 0600), 0);
    auto release = [&](const char* name) {
        const int fd = open((dir / name).c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "\n", 1), 1);
        close(fd);
    };

    Instance first = ShellExecute((dir / "waiter").string(), "one", dir.str(), SW_HIDE);
    Instance second = ShellExecute((dir / "waiter").string(), "two", dir.str(), SW_HIDE);
    ASSERT_GE(first, 32u);
    ASSERT_GE(second, 32u);
    ASSERT_TRUE(WaitFor(dir / "started-one"));
    ASSERT_TRUE(WaitFor(dir / "started-two"));
    EXPECT_EQ(GetModuleUsage(first), 2);

    release("one");
    // The first process ends, but its module still runs in the second.
    WaitUntil([&] { return ExitStatus(first).has_value(); }, 10000);
    EXPECT_EQ(ExitStatus(first), 0);
    EXPECT_EQ(GetModuleUsage(first), 1);

    release("two");
    EXPECT_TRUE(WaitUntilEnded(first));
    EXPECT_TRUE(WaitUntilEnded(second));
}

TEST(GetModuleUsage, CountsAnExecutableImageByItsFile)
{
    sktest::TempDir dir;
    fs::copy_file("/bin/sleep", dir / "own-sleep");
    fs::permissions(dir / "own-sleep", fs::perms::owner_all);

    Instance shortRun = ShellExecute((dir / "own-sleep").string(), "0.2", dir.str(), SW_HIDE);
    Instance longRun = ShellExecute((dir / "own-sleep").string(), "1", dir.str(), SW_HIDE);
    Instance other = ShellExecute("/bin/sleep", "0.1", dir.str(), SW_HIDE);
    ASSERT_GE(shortRun, 32u);
    ASSERT_GE(longRun, 32u);
    ASSERT_GE(other, 32u);
    // The other image does not count; its own module may run elsewhere too.
    EXPECT_EQ(GetModuleUsage(shortRun), 2);
    WaitUntil([&] { return ExitStatus(other).has_value(); }, 10000);
    EXPECT_EQ(ExitStatus(other), 0);
    WaitUntil([&] { return ExitStatus(shortRun).has_value(); }, 10000);
    EXPECT_EQ(ExitStatus(shortRun), 0);
    if (!ExitStatus(longRun)) {
        EXPECT_EQ(GetModuleUsage(shortRun), 1);
    }
    ASSERT_TRUE(WaitUntilEnded(longRun));
    EXPECT_EQ(GetModuleUsage(shortRun), 0);
    EXPECT_EQ(ExitStatus(longRun), 0);
}

TEST(GetModuleUsage, CountsNoProgramOfAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a program as another user";
    // A folder the other user may enter, with our own copy of sleep.
    std::string folder = (fs::temp_directory_path() / "sk-usage-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const std::string image = folder + "/own-sleep";
    fs::copy_file("/bin/sleep", image);
    fs::permissions(image, fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);

    const pid_t other = fork();
    if (other == 0) {
        if (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0)
            execl(image.c_str(), image.c_str(), "5", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(other, 0);
    // Wait until the other user's process runs the image.
    const bool running = WaitUntil(
        [&] {
            std::error_code ec;
            return fs::equivalent(fs::read_symlink("/proc/" + std::to_string(other) + "/exe", ec), image, ec);
        },
        5000);

    Instance mine = ShellExecute(image, "0.2", folder, SW_HIDE);
    ASSERT_GE(mine, 32u);
    EXPECT_TRUE(running);
    EXPECT_EQ(GetModuleUsage(mine), 1);
    EXPECT_TRUE(WaitUntilEnded(mine));

    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    fs::remove_all(folder);
}

TEST(IsRunning, FollowsTheStartedProcessWhileOthersOfItsModuleRun)
{
    sktest::TempDir dir;
    fs::copy_file("/bin/sleep", dir / "own-sleep");
    fs::permissions(dir / "own-sleep", fs::perms::owner_all);
    // Waits for an answer on its input: held, it runs for the whole test.
    WriteScript(dir / "packer", "read answer\nexit $1\n");
    struct Case {
        fs::path module;
        std::string image;
        std::vector<std::string> heldArgs;
        std::string params;
        int status;
    } cases[] = {
        {dir / "own-sleep", (dir / "own-sleep").string(), {"600"}, "0.2", 0},
        {dir / "packer", "/bin/sh", {"0"}, "3", 3},
    };
    for (const Case& c : cases) {
        sktest::HeldProcess held(c.module.string(), c.heldArgs, dir.str());
        ASSERT_TRUE(WaitUntil([&] { return held.RunsImage(c.image); }));
        Instance h = ShellExecute(c.module.string(), c.params, dir.str(), SW_HIDE);
        ASSERT_GE(h, 32u);
        EXPECT_TRUE(WaitUntil([&] { return !IsRunning(h); })) << c.module;
        EXPECT_EQ(ExitStatus(h), c.status) << c.module;
        // The end check of programs still counts the other instance.
        EXPECT_EQ(GetModuleUsage(h), 1) << c.module;
        EXPECT_TRUE(held.Running());
    }
    EXPECT_FALSE(IsRunning(12345678));
}

TEST(GetModuleUsage, CountsAScriptOnlyWhereItsInterpreterRunsIt)
{
    sktest::TempDir dir;
    WriteScript(dir / "prog.sh", "read answer\n");
    sktest::WriteFile(dir / "env-prog.sh", "#!/usr/bin/env sh\nread answer\n");
    fs::permissions(dir / "env-prog.sh", fs::perms::owner_all);
    WriteScript(dir / "other.sh", "read answer\n");
    struct Case {
        fs::path script;
        std::string program;
        std::vector<std::string> args;
        bool instance;
    } cases[] = {
        {dir / "prog.sh", (dir / "prog.sh").string(), {}, true},
        {dir / "prog.sh", "/bin/sh", {"-e", "prog.sh"}, true},
        {dir / "prog.sh", "/usr/bin/tail", {"-f", (dir / "prog.sh").string()}, false},
        {dir / "prog.sh", (dir / "other.sh").string(), {"prog.sh"}, false},
        {dir / "prog.sh", "/bin/sh", {"other.sh", (dir / "prog.sh").string()}, false},
        {dir / "env-prog.sh", (dir / "env-prog.sh").string(), {}, true},
        {dir / "env-prog.sh", "/usr/bin/env", {"sh", "env-prog.sh"}, true},
    };
    for (const Case& c : cases) {
        Instance h = ShellExecute(c.script.string(), "", dir.str(), SW_HIDE);
        ASSERT_GE(h, 32u);
        ASSERT_TRUE(WaitUntil([&] { return !IsRunning(h); }));
        sktest::HeldProcess held(c.program, c.args, dir.str());
        ASSERT_TRUE(WaitUntil([&] { return held.RunsImage("/bin/sh") || held.RunsImage("/usr/bin/tail"); }))
            << c.program;
        EXPECT_EQ(GetModuleUsage(h), c.instance ? 1 : 0) << c.program << " " << testing::PrintToString(c.args);
    }
}

TEST(InSendMessage, IsTrueOnlyInsideASentMessage)
{
    EXPECT_FALSE(InSendMessage());
    {
        SentMessageScope outer;
        EXPECT_TRUE(InSendMessage());
        {
            SentMessageScope inner;
            EXPECT_TRUE(InSendMessage());
        }
        EXPECT_TRUE(InSendMessage());
    }
    EXPECT_FALSE(InSendMessage());
}

TEST(ShellExecute, OpensADocumentWithItsAssociatedProgram)
{
    sktest::TempDir dir;
    Instance h = 0, none = 0;
    {
        sktest::OwnAssociations associations;
        WriteScript(dir / "viewer", "echo \"$1\" > viewed\n");
        associations.Associate("text/plain", "sktest-proc-viewer.desktop", (dir / "viewer").string() + " %f");
        sktest::WriteFile(dir / "notes.txt", "plain text\n");
        sktest::WriteFile(dir / "data.bin", std::string("\x01\x02\x03\xff\x00\x10", 6));

        h = ShellExecute((dir / "notes.txt").string(), "", dir.str(), SW_SHOW);
        none = ShellExecute((dir / "data.bin").string(), "", dir.str(), SW_SHOW);
    }

    ASSERT_GE(h, 32u);
    ASSERT_TRUE(WaitUntilEnded(h));
    EXPECT_EQ(sktest::ReadFile(dir / "viewed"), (dir / "notes.txt").string() + "\n");
    EXPECT_EQ(none, SE_ERR_NOASSOC);
}

TEST(ExitWatch, TellsTheLoopOnceWhenTheStartedProcessEndsWhileOthersOfItsModuleRun)
{
    sktest::TempDir dir;
    fs::copy_file("/bin/sleep", dir / "own-sleep");
    fs::permissions(dir / "own-sleep", fs::perms::owner_all);
    sktest::HeldProcess held((dir / "own-sleep").string(), {"600"}, dir.str());
    ASSERT_TRUE(WaitUntil([&] { return held.RunsImage((dir / "own-sleep").string()); }));

    Instance h = ShellExecute((dir / "own-sleep").string(), "0.3", dir.str(), SW_HIDE);
    ASSERT_GE(h, 32u);
    EXPECT_TRUE(ModuleInUse(h));
    int calls = 0;
    bool runningWhenTold = true;
    QEventLoop loop;
    ExitWatch watch(h, [&] {
        ++calls;
        runningWhenTold = IsRunning(h);
        QTimer::singleShot(200, &loop, &QEventLoop::quit); // room for a second call that must not come
    });
    if (!watch.Watching())
        GTEST_SKIP() << "this system tells no process's end to an event loop";
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(runningWhenTold);
    EXPECT_EQ(ExitStatus(h), 0);
    // Ended itself, its module still runs elsewhere.
    EXPECT_TRUE(ModuleInUse(h));
    EXPECT_EQ(GetModuleUsage(h), 1);
    // Reaped: nothing more to watch.
    EXPECT_FALSE(ExitWatch(h, {}).Watching());
    EXPECT_FALSE(ExitWatch(12345678, {}).Watching());
}

TEST(ExitWatch, AnEndThatATracerHoldsIsToldOnceTheProcessCanBeReaped)
{
    sktest::TempDir dir;
    WriteScript(dir / "short", "echo $$ > pid.txt\nexec sleep 0.3\n");
    Instance h = ShellExecute((dir / "short").string(), "", dir.str(), SW_HIDE);
    ASSERT_GE(h, 32u);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir / "pid.txt") && fs::file_size(dir / "pid.txt") > 0; }));
    const pid_t target = std::stoi(sktest::ReadFile(dir / "pid.txt"));

    // A tracer of another process holds the ended child until it goes, as a
    // debugger or strace does: meanwhile the child cannot be reaped here.
    int attached[2], release[2];
    ASSERT_EQ(pipe(attached), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t tracer = fork();
    if (tracer == 0) {
        char done = ptrace(PTRACE_SEIZE, target, nullptr, nullptr) == 0 ? 'y' : 'n';
        (void)!write(attached[1], &done, 1);
        (void)!read(release[0], &done, 1);
        _exit(0);
    }
    ASSERT_GT(tracer, 0);
    char answer = 'n';
    ASSERT_EQ(read(attached[0], &answer, 1), 1);
    const auto endTracer = [&] {
        (void)!write(release[1], "x", 1);
        waitpid(tracer, nullptr, 0);
    };
    if (answer != 'y') {
        endTracer();
        GTEST_SKIP() << "no tracing of another process here";
    }

    int calls = 0;
    QEventLoop loop;
    ExitWatch watch(h, [&] {
        ++calls;
        EXPECT_FALSE(IsRunning(h));
        loop.quit();
    });
    if (!watch.Watching()) {
        endTracer();
        GTEST_SKIP() << "this system tells no process's end to an event loop";
    }
    // Ended, held by the tracer: nothing to tell yet.
    QTimer::singleShot(800, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(calls, 0);
    endTracer();
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (calls == 0)
        loop.exec();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ExitStatus(h), 0);
    for (int fd : {attached[0], attached[1], release[0], release[1]})
        close(fd);
}

TEST(OutputLines, CutsBytesIntoLinesAsATerminalShowsThem)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"plain lines", "one\ntwo\n", {"one", "two"}},
        {"arj's progress: backspaces over the percentages",
         "Testing b.txt          \b\b\b\b\b  0%\b\b\b\b\b 24%\b\b\b\b\b100%\b\b\b\b\bOK        \n",
         {"Testing b.txt OK"}},
        {"a return starts the line again", "10%\r20%\rgotowe\n", {"gotowe"}},
        {"CR LF and CR CR LF end a line", "dos\r\nwin\r\r\n", {"dos", "win"}},
        {"blank lines left out, blanks and tabs made one", "\n  \n\t\n  a \t  b  \n", {"a b"}},
        {"a backspace takes a whole character", "żó\b\n", {"ż"}},
        {"bytes that are no UTF-8", "a\xff\xc3 b\n", {"a?? b"}},
        {"escape sequences and control bytes dropped", "\x1b[1;31mczerwony\x1b[0m\a\x01\n", {"czerwony"}},
        {"the unfinished last line counts", "pełny\nurwany", {"pełny", "urwany"}},
    };
    for (const Case& c : cases) {
        OutputLines lines;
        lines.Feed(c.bytes);
        EXPECT_EQ(lines.Last(OutputLines::kKeptLines), c.lines) << c.what;
    }

    // Only the last lines are kept; all are counted, and so is a last
    // line without its LF once the output ends.
    OutputLines many;
    for (int i = 1; i <= 20; ++i)
        many.Feed(std::to_string(i) + "\n");
    many.Feed("21");
    EXPECT_EQ(many.Count(), 20u);
    EXPECT_EQ(many.Last(3), (std::vector<std::string>{"19", "20", "21"}));
    EXPECT_EQ(many.Last(100).size(), OutputLines::kKeptLines + 1);
    many.Finish();
    EXPECT_EQ(many.Count(), 21u);
    EXPECT_EQ(many.Last(100).size(), OutputLines::kKeptLines);

    // A line without end keeps its beginning, in memory of a bounded size.
    OutputLines endless;
    endless.Feed(std::string(10 * OutputLines::kLineBytes, 'x') + "\n");
    EXPECT_EQ(endless.Last(1), std::vector<std::string>{std::string(OutputLines::kLineBytes, 'x')});
}

TEST(ShellExecute, ReadsWhatAProgramWithoutTerminalWritesAndKeepsItsLastLines)
{
    sktest::TempDir dir;
    // Far more than a pipe holds: the program must never wait for a reader.
    WriteScript(dir / "talks", "seq 1 300000\necho 'dowiązanie lock nie prowadzi do żadnego pliku' >&2\nexit 18\n");
    const Instance h = ShellExecute((dir / "talks").string(), "", dir.str(), SW_SHOWMINIMIZED);
    ASSERT_GE(h, 32u);
    ASSERT_TRUE(WaitUntil([&] { return !IsRunning(h); }));
    EXPECT_EQ(ExitStatus(h), 18);
    EXPECT_EQ(LastOutputLines(h, 3),
              (std::vector<std::string>{"299999", "300000", "dowiązanie lock nie prowadzi do żadnego pliku"}));
    ASSERT_TRUE(OutputOf(h));
    EXPECT_EQ(OutputOf(h)->LineCount(), 300001u);

    // A program with a terminal writes there: nothing is read.
    const Instance shown = ShellExecute("/bin/true", "", dir.str(), SW_SHOW);
    ASSERT_TRUE(WaitUntilEnded(shown));
    EXPECT_FALSE(OutputOf(shown));
    EXPECT_TRUE(LastOutputLines(shown, 3).empty());
}

TEST(PackerOutput, GivesLinesWhileTheProgramWritesAndStopsWhileAChildStillHoldsThePipe)
{
    std::optional<PackerOutput> output(std::in_place);
    ASSERT_TRUE(output->Valid());
    // The writer that outlives the program: a child it left behind.
    const int child = dup(output->WriteEnd());
    output->Started();
    auto say = [&](const std::string& text) {
        ASSERT_EQ(write(child, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    say("Adding a.txt OK\n");
    EXPECT_EQ(output->LastLines(3), std::vector<std::string>{"Adding a.txt OK"});
    say("Adding b.txt");
    EXPECT_EQ(output->LineCount(), 1u);
    EXPECT_EQ(output->LastLines(3), (std::vector<std::string>{"Adding a.txt OK", "Adding b.txt"}));
    output.reset(); // does not wait for the end of the pipe
    close(child);
}

TEST(OutputLinesText, ShowsAtMostWhatItIsGivenCutToTheWidth)
{
    EXPECT_EQ(OutputLinesText({}), "");
    const std::string wide = "ą" + std::string(80, 'x');
    EXPECT_EQ(OutputLinesText({"krótki", wide}), "\r\nKomunikat programu:\r\nkrótki\r\n" + std::string("ą") +
                                                     std::string(kShownOutputWidth - 2, 'x') + "…");
    EXPECT_EQ(PackerEndText(137, 9), "pakowarka została przerwana sygnałem 9 (SIGKILL)");
    EXPECT_EQ(PackerEndText(137, 0), "pakowarka zakończyła pracę z kodem 137");
    EXPECT_EQ(UnpackerEndText(134, 6), "program rozpakowujący został przerwany sygnałem 6 (SIGABRT)");
    EXPECT_EQ(UnpackerEndText(std::nullopt, 0), "");
}

TEST(StartsSameProgram, ComparesTheFilesThatWouldStart)
{
    sktest::TempDir dir;
    WriteScript(dir / "packer", "exit 0\n");
    fs::copy_file(dir / "packer", dir / "copy");
    fs::create_symlink(dir / "packer", dir / "link");
    PathPrefix path(dir.str());
    struct Case {
        std::string file, other;
        bool same;
    } cases[] = {
        {"packer", (dir / "packer").string(), true},
        {"packer.exe", "packer", true}, // as ShellExecute drops ".exe"
        {"./packer", "packer", true},   // from the directory
        {(dir / "link").string(), "packer", true},
        {(dir / "copy").string(), "packer", false},
        {"no-such-packer", "no-such-packer", false},
        {"packer", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartsSameProgram(c.file, c.other, dir.str()), c.same) << c.file << " " << c.other;
}

TEST(ShellExecute, AShownProgramGetsTheTerminalAndItsForegroundUntilItsEndIsSeen)
{
    sktest::TempDir dir;
    WriteScript(dir / "reader", "[ -t 0 ] || exit 3\nread line\necho \"$line\" > got.txt\n");
    const std::string reader = (dir / "reader").string();
    // Each fault of the child is one bit of its exit status.
    const sktest::TerminalRun run = sktest::RunOnPseudoTerminal(
        [&] {
            int fault = HasTerminal() ? 0 : 1;
            // A packer gets no terminal, and the foreground stays.
            const Instance packer = ShellExecute(reader, "", dir.str(), SW_HIDE);
            while (IsRunning(packer))
                usleep(10000);
            fault |= ExitStatus(packer) == 3 ? 0 : 2;
            fault |= tcgetpgrp(STDIN_FILENO) == getpgrp() ? 0 : 4;
            const Instance shown = ShellExecute(reader, "", dir.str(), SW_SHOW);
            while (IsRunning(shown))
                usleep(10000);
            fault |= ExitStatus(shown) == 0 ? 0 : 8;
            fault |= HasTerminal() ? 0 : 16; // the foreground came back
            return fault;
        },
        "wpisany wiersz");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.typed);
    EXPECT_EQ(sktest::ReadFile(dir / "got.txt"), "wpisany wiersz\n");
}

TEST(ShellExecute, WithoutATerminalAShownProgramReadsNothing)
{
    sktest::TempDir dir;
    WriteScript(dir / "reader", "[ -t 0 ] && exit 4\nread line && exit 5\nexit 0\n");
    const int saved = dup(STDIN_FILENO);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_EQ(write(pipeEnds[1], "x\n", 2), 2);
    close(pipeEnds[1]);
    dup2(pipeEnds[0], STDIN_FILENO); // something to read, but no terminal
    close(pipeEnds[0]);
    EXPECT_FALSE(HasTerminal());
    const Instance shown = ShellExecute((dir / "reader").string(), "", dir.str(), SW_SHOW);
    dup2(saved, STDIN_FILENO);
    close(saved);
    ASSERT_TRUE(WaitUntil([&] { return !IsRunning(shown); }));
    EXPECT_EQ(ExitStatus(shown), 0);
}

TEST(FindTerminalEmulator, TakesTheFirstThereInItsOrderWithItsWayOfTakingAProgram)
{
    sktest::TempDir dir;
    const std::string chosen = (dir / "chosen" / "my-term").string();
    WriteScript(chosen, "exit 0\n");
    struct Case {
        std::vector<std::string> there; // emulators on PATH
        const char* terminal;           // $TERMINAL
        std::string found;
        std::vector<std::string> args;
    } cases[] = {
        {{"xterm", "konsole", "x-terminal-emulator"}, nullptr, "x-terminal-emulator", {"-e", "/a/prog"}},
        {{"xterm", "xdg-terminal-exec"}, nullptr, "xdg-terminal-exec", {"/a/prog"}},
        {{"xterm", "gnome-terminal"}, nullptr, "gnome-terminal", {"--", "/a/prog"}},
        {{"xterm", "xfce4-terminal"}, nullptr, "xfce4-terminal", {"-x", "/a/prog"}},
        {{"xterm"}, nullptr, "xterm", {"-e", "/a/prog"}},
        {{"xterm"}, chosen.c_str(), chosen, {"-e", "/a/prog"}},
        {{"xterm", "gnome-terminal"}, "gnome-terminal", "gnome-terminal", {"--", "/a/prog"}},
        {{"xterm"}, "no-such-terminal", "xterm", {"-e", "/a/prog"}},
        {{}, nullptr, "", {}},
    };
    for (const Case& c : cases) {
        sktest::TempDir bin;
        for (const std::string& name : c.there)
            WriteScript(bin / name, "exit 0\n");
        sktest::ScopedEnv path("PATH", bin.str().c_str());
        sktest::ScopedEnv terminal("TERMINAL", c.terminal);
        const std::optional<TerminalEmulator> emulator = FindTerminalEmulator();
        const std::string expected = c.found.empty() || c.found == chosen ? c.found : (bin / c.found).string();
        EXPECT_EQ(emulator ? emulator->program : "", expected) << c.found;
        if (emulator) {
            EXPECT_EQ(TerminalArguments(*emulator, "/a/prog"), c.args) << c.found;
        }
    }
}
