// How far a packer or the system's own work has come: what the packers'
// output tells, the totals taken before a run, what a wait shows, and the
// stop of a started packer.
#include "platform/core/deletion.h"
#include "platform/core/packer_output.h"
#include "set/packer_progress.h"
#include "platform/core/process.h"
#include "platform/core/progress.h"
#include "set/set_proof.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/arj.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace set;
using sktest::WaitUntil;

using sktest::WriteScript;

namespace {

// Whether the process has ended: gone, or a zombie that a subreaper has
// yet to reap.
bool Gone(pid_t pid)
{
    // The text is empty when the process has no entry in /proc any more.
    const std::string stat = sktest::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The program name stands in parentheses and may itself hold blanks or a closing one, so the
    // last one counts. In "12 (a) b) Z 1" the state letter is two places after the second.
    const std::size_t paren = stat.rfind(')');
    return stat.empty() || paren == std::string::npos || stat.compare(paren + 2, 1, "Z") == 0;
}

TEST(OutputLines, TellTheFilesThatArjRarAndOurFrontEndsName)
{
    // One row is the whole output of a run and what must be read from it. fileLines counts
    // finished lines that name a file after a packer's verb; done and total come from #POSTEP
    // lines alone, which also set counted. In the first row the second Adding line has no line
    // end, so the count stays 1 although its file is already the current one. Backspaces take the
    // old percentage out of the kept text, and runs of blanks shrink to one.
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t fileLines;
        std::string current;
        bool counted;
        std::size_t done, total;
        std::vector<std::string> kept; // what the messages may quote
    } cases[] = {
        {"arj packing, the last file still at hand",
         "Creating archive  : T.sk3\nAdding    save/a.dat                  \b\b\b\b\b  0%\b\b\b\b\b100%\n"
         "Adding    save/b c.dat   0%",
         1,
         "save/b c.dat",
         false,
         0,
         0,
         {"Creating archive : T.sk3", "Adding save/a.dat 100%", "Adding save/b c.dat 0%"}},
        {"arj's update names no file in its head line",
         "Updating archive  : T.sk3\nUpdating  save/x.dat   0% 100%\n",
         1,
         "save/x.dat",
         false,
         0,
         0,
         {"Updating archive : T.sk3", "Updating save/x.dat 0% 100%"}},
        {"a long name leaves one blank before the percentage",
         "Extracting lib/a_very_long_folder_name/and_a_long_file_name.dat 100%OK\n",
         1,
         "lib/a_very_long_folder_name/and_a_long_file_name.dat",
         false,
         0,
         0,
         {"Extracting lib/a_very_long_folder_name/and_a_long_file_name.dat 100%OK"}},
        {"rar's lines",
         "Extracting  lib/x.dll                                  OK \nAll OK\n",
         1,
         "lib/x.dll",
         false,
         0,
         0,
         {"Extracting lib/x.dll OK", "All OK"}},
        {"our front ends' lines are kept out of the messages",
         "#POSTEP 0/3 a.txt\n  Dodaję: a.txt\n#POSTEP 2/3 podkatalog/c d.txt\n",
         0,
         "podkatalog/c d.txt",
         true,
         2,
         3,
         {"Dodaję: a.txt"}},
        {"the closing count keeps the last file named",
         "#POSTEP 1/2 lib/a.dat\n#POSTEP 2/2\n",
         0,
         "lib/a.dat",
         true,
         2,
         2,
         {}},
        {"a line that only looks like one is a message",
         "#POSTEP dwa/trzy\n#POSTEP 3/3\n",
         0,
         "",
         true,
         3,
         3,
         {"#POSTEP dwa/trzy"}},
        {"words that are no verbs",
         "Adding\nAddingX y\nTesting  \n",
         0,
         "",
         false,
         0,
         0,
         {"Adding", "AddingX y", "Testing"}},
    };
    for (const Case& c : cases) {
        OutputLines lines;
        // The bytes arrive in one piece here, so lines split between two calls are not covered.
        lines.Feed(c.bytes);
        const OutputProgress told = lines.Progress();
        EXPECT_EQ(told.fileLines, c.fileLines) << c.what;
        EXPECT_EQ(told.current, c.current) << c.what;
        EXPECT_EQ(told.counted, c.counted) << c.what;
        EXPECT_EQ(told.done, c.done) << c.what;
        EXPECT_EQ(told.total, c.total) << c.what;
        // The kept lines include a last line that has not ended yet.
        EXPECT_EQ(lines.Last(OutputLines::kKeptLines), c.kept) << c.what;
    }
}

TEST(ProgressView, ShowsAShareThatNeverGoesBackAndEstimatesFromAFifthOfATenth)
{
    using std::chrono::seconds;
    // Every time is passed in as an offset from this point, so the test waits for nothing and may
    // even step back in time.
    const ProgressView::Clock::time_point start{};
    ProgressView view(start);
    // Before the first share is taken the percentage is -1, and only the elapsed time is told.
    EXPECT_EQ(view.Shown(start + seconds(3)), (ProgressShown{-1, "", "Upłynęło 0:03"}));
    view.Take({0.04, "a.dat"});
    EXPECT_EQ(view.Shown(start + seconds(4)), (ProgressShown{4, "a.dat", "Upłynęło 0:04"}));
    view.Take({0.25, ""});
    // A quarter done in 10 s leaves 10 * 0.75 / 0.25 = 30 s. The empty name in the last Take keeps
    // a.dat on show.
    EXPECT_EQ(view.Shown(start + seconds(10)), (ProgressShown{25, "a.dat", "Upłynęło 0:10, zostało około 0:30"}));
    view.Take({0.1, "b.dat"}); // a share below one shown before does not show
    EXPECT_EQ(view.Shown(start + seconds(10)).percent, 25);
    EXPECT_EQ(view.Shown(start + seconds(10)).file, "b.dat");
    view.Take({0.999, ""});
    // 99.9 percent is cut down, not rounded: 100 is left for a successful end.
    EXPECT_EQ(view.Shown(start + seconds(3999)).percent, 99);
    // 3999 s is 1:06:39, and 3999 * 0.001 / 0.999 gives about 4 s left.
    EXPECT_EQ(view.Shown(start + seconds(3999)).time, "Upłynęło 1:06:39, zostało około 0:04");
    // Here the estimate is only 0.1 s, yet one second is shown rather than zero.
    EXPECT_EQ(view.Shown(start + seconds(100)).time, "Upłynęło 1:40, zostało około 0:01");
    view.End(false);
    // An end without success leaves the share where it was; End(true) lifts it to 100 and drops
    // the remaining time.
    EXPECT_EQ(view.Shown(start + seconds(20)).percent, 99);
    view.End(true);
    EXPECT_EQ(view.Shown(start + seconds(20)), (ProgressShown{100, "b.dat", "Upłynęło 0:20"}));
    EXPECT_EQ(DurationText(seconds(59)), "0:59");
    EXPECT_EQ(DurationText(seconds(600)), "10:00");
}

TEST(PackerEndText, AStoppedRunReadsAsTheUsersStop)
{
    // 143 is 128 + 15, the shell's status for a program ended by SIGTERM. The last argument, the
    // user's stop, outranks both the status and the signal, and in the next call even a status of
    // 0.
    EXPECT_EQ(PackerEndText(143, 15, true), "pakowarka została przerwana przez użytkownika");
    EXPECT_EQ(UnpackerEndText(0, 0, true), "program rozpakowujący został przerwany przez użytkownika");
    EXPECT_EQ(PackerEndText(143, 15), "pakowarka została przerwana sygnałem 15 (SIGTERM)");
}

TEST(StopProgram, EndsThePackerWithWhatItStartedAndKillsOneThatStaysOn)
{
    sktest::TempDir dir;
    // A packer that leaves its work to a child, as a script does.
    WriteScript(dir / "packer", "sleep 60 &\necho $! > child\nwait\n");
    const Instance packer = ShellExecute((dir / "packer").string(), "", dir.str(), SW_SHOWMINIMIZED);
    // Values below 32 mean that the program could not be started, in the manner of the Windows
    // call.
    ASSERT_GE(packer, 32u);
    // The shell creates the file before echo fills it, so existence alone is not enough: stoi
    // would throw on empty text.
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir / "child") && fs::file_size(dir / "child") > 0; }));
    const pid_t child = std::stoi(sktest::ReadFile(dir / "child"));
    StopProgram(packer);
    ASSERT_TRUE(WaitUntil([&] { return !IsRunning(packer); }));
    EXPECT_EQ(EndingSignal(packer), SIGTERM);
    // Ending the shell alone would leave its sleep running for a minute. The child is not this
    // process's own, so its end is looked up in /proc.
    EXPECT_TRUE(WaitUntil([&] { return Gone(child); }));

    // The loop makes the file tick anew about every 20 ms, which serves as a sign of life.
    WriteScript(dir / "stubborn", "trap '' TERM\nwhile :; do : > tick; sleep 0.02; done\n");
    const Instance stubborn = ShellExecute((dir / "stubborn").string(), "", dir.str(), SW_SHOWMINIMIZED);
    ASSERT_GE(stubborn, 32u);
    // The trap is set before the loop starts, so once tick exists SIGTERM is already ignored.
    // Stopping earlier could end the script by the default action.
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir / "tick"); }));
    StopProgram(stubborn);
    // It takes SIGTERM for nothing: its loop goes on.
    fs::remove(dir / "tick");
    // A tick that comes back after its removal shows the loop running past the signal. The second
    // condition ends the wait early if the script died instead.
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir / "tick") || !IsRunning(stubborn); }));
    EXPECT_TRUE(IsRunning(stubborn));
    // The second argument asks for SIGKILL, which a program cannot ignore.
    StopProgram(stubborn, true);
    ASSERT_TRUE(WaitUntil([&] { return !IsRunning(stubborn); }));
    EXPECT_EQ(EndingSignal(stubborn), SIGKILL);
    StopProgram(stubborn); // ended: nothing to do
}

TEST(WrittenBytes, CountsWhatTheProgramHasWritten)
{
    sktest::TempDir dir;
    // The shell's own printf: the started process itself writes.
    WriteScript(dir / "writer", "printf '%300000s' x > out\n: > written\nwhile [ ! -e go ]; do sleep 0.02; done\n");
    // The script stays alive until the file go appears, so that its count can be read while it
    // runs.
    const Instance writer = ShellExecute((dir / "writer").string(), "", dir.str(), SW_SHOWMINIMIZED);
    ASSERT_GE(writer, 32u);
    // The file written is made only after printf is done, so the 300000 bytes are out by then.
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir / "written"); }));
    EXPECT_GE(WrittenBytes(writer), 300000u);
    // The upper limit leaves room for small writes by the shell itself, but not for counting the
    // output twice.
    EXPECT_LT(WrittenBytes(writer), 310000u);
    sktest::WriteFile(dir / "go", "");
    ASSERT_TRUE(WaitUntil([&] { return !IsRunning(writer); }));
    // Nothing can be read after the end, so a caller that needs the figure must take it during the
    // run.
    EXPECT_EQ(WrittenBytes(writer), 0u);
}

TEST(CountedWork, TheDeletionCountsEveryEntryAndAStopLeavesWhatIsLeft)
{
    sktest::TempDir dir;
    std::vector<std::string> paths = sktest::WriteWideTree(dir.path(), 6, 40);
    for (const char* top : {"a.txt", "b.txt"}) {
        sktest::WriteFile(dir / top, top);
        paths.push_back(top);
    }
    sktest::WriteFile(dir / "keep.sk1", "");
    const auto keep = [](const std::string& name) { return name == "keep.sk1"; };
    // Must equal the number of paths made, with the kept file left out.
    EXPECT_EQ(EntriesToDelete(dir.str(), keep), paths.size());

    // Stopped before it begins: nothing goes, and nothing that stays is a failure.
    WorkCount stopped;
    stopped.Stop();
    int failures = 0;
    // A stopped deletion returns false without calling the failure callback, so a caller has to
    // tell a stop from a failure by the count it passed in.
    EXPECT_FALSE(DeleteFolderEntries(
        dir.str(), keep, [&](const std::string&, DeletionStep, int) { ++failures; }, &stopped));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(EntriesToDelete(dir.str(), keep), paths.size());

    WorkCount count;
    // The total is set before the work begins, as the share is measured against it. It comes from
    // the paths made above, so 1.0 below means that each of them was counted.
    count.SetTotal(paths.size());
    EXPECT_TRUE(DeleteFolderEntries(dir.str(), keep, {}, &count));
    EXPECT_EQ(count.Read().share, 1.0);
    EXPECT_FALSE(count.Read().current.empty());
    // With no keep rule every entry counts, and the one left is keep.sk1.
    EXPECT_EQ(EntriesToDelete(dir.str(), {}), 1u);
}

TEST(CountedWork, AStoppedComparisonProvesNothing)
{
    sktest::TempDir dir;
    sktest::WriteFile(dir / "a.txt", "a");
    sktest::WriteFile(dir / "T.sk3", "archive");
    const ProofRequest request{dir.str(), {"T.sk3"}, "unpacker", "x T", {"a.txt"}};
    // An unpacker that brings the file back.
    const RunUnpacker unpack = [&](const std::string&, const std::string&, const std::string& where) {
        fs::copy_file(dir / "a.txt", fs::path(where) / "a.txt");
        PackerRun run;
        run.started = true;
        run.exitStatus = 0;
        return run;
    };
    std::size_t counted = 0;
    // The callback has to run the work itself, with a count that it owns; here it notes whether
    // the share reached the full 1.0.
    const ShowWork shown = [&](const CountedWork& work) {
        WorkCount count;
        work(count);
        counted = count.Read().share == 1.0;
    };
    EXPECT_TRUE(ProveArchiveSet(request, unpack, shown).Proven());
    EXPECT_EQ(counted, 1u);
    const ShowWork stopped = [](const CountedWork& work) {
        WorkCount count;
        // The stop is set before the work starts, so the comparison is cut off although the
        // unpacking succeeded. The outcome must then be Stopped, neither proven nor a report of
        // differing files.
        count.Stop();
        work(count);
    };
    const ProofResult result = ProveArchiveSet(request, unpack, stopped);
    EXPECT_EQ(result.outcome, ProofResult::Outcome::Stopped);
    EXPECT_EQ(ProofFailureText(result), "Sprawdzanie archiwum zostało przerwane.");
}

} // namespace
