// Creating and opening archive sets with the real arj, the windows replaced
// by a scripted host.
#include "builder/archive/archive_work.h"

#include "builder/archive/archive_set.h"
#include "builder/shell/state.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"
#include "set/run_marks.h"
#include "support/arj.h"
#include "support/held_process.h"
#include "support/scoped_env.h"
#include "support/stand_in_packer.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/windows_set.h"

#include <gtest/gtest.h>

#include <deque>
#include <fcntl.h>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

using namespace builder;
using set::PackerRun;
namespace fs = std::filesystem;
using sktest::ReadFile;
using sktest::WriteFile;

namespace {

// One question as the code under test put it to the host. Keeping the three parts apart lets a
// test compare the wording, the caption and the flags exactly.
struct Question {
    std::string text;
    std::string caption;
    // A combination of the platform's MB_ flags. The question about other programs in the folder
    // is checked by flag names, while other tests compare the plain number.
    unsigned type;
};

// Takes the user's decisions from its fields and records what it was asked, but runs real
// processes for the packers, so the archives on disk are genuine. A test that goes on to a second
// phase assigns a new ScriptedHost to drop old records and leftover answers.
class ScriptedHost : public ArchiveHost {
public:
    std::string name = "TEST";
    // False plays a cancelled name window: State().ArchiveName is then left as it was.
    bool confirmName = true;
    std::deque<int> answers; // for the questions, in order
    std::vector<Question> asked;
    // The contents of the two lists. The second member of an entry tells a folder (true) from a
    // file (false). Creation puts nonUpdated into the .sk2 archive and updated into the .sk3 one.
    std::vector<ListEntry> nonUpdated, updated;
    std::vector<std::pair<std::string, std::string>> packerRuns;
    std::vector<std::string> icons;
    int refreshes = 0, menuRebuilds = 0;
    // False plays a cancelled browse window.
    bool browseOk = true;
    std::string browseTo;                      // chosen archive file; empty for a plain OK
    std::function<void(std::size_t)> afterRun; // told how many runs there were so far
    std::size_t stopRun = 0;                   // the run (1, 2 ...) whose "Przerwij" the user presses

    bool PromptArchiveName() override
    {
        if (confirmName)
            State().ArchiveName = name;
        return confirmName;
    }
    PackerRun RunPacker() override { return RunPackerIn(State().PackedDir); }
    // Runs the program from State() in the given directory and waits for its exit status. The pair
    // is recorded before the start, so a program that can't be started still counts as a run, and
    // afterRun and stopRun number the runs from 1.
    PackerRun RunPackerIn(const std::string& directory) override
    {
        packerRuns.emplace_back(State().PackerProgram, State().PackerParams);
        PackerRun run;
        std::string program = State().PackerProgram;
        // Profiles and descriptors carry the Windows name of the program, while the binary here is
        // plain arj. The swap is made on a copy after recording, so the assertions still see
        // "arj.exe".
        if (program == "arj.exe")
            program = "arj";
        const int status = sktest::RunIn(directory, program, sktest::SplitParams(State().PackerParams));
        // A negative status means the program did not start. The run then keeps its default
        // members, and the messages say that it could not be started rather than naming an exit
        // code.
        if (status >= 0) {
            run.started = true;
            run.exitStatus = status;
        }
        // The process has already run to its end here; the flag alone makes the caller see a run
        // the user broke off. The count is at least 1 at this point, so the default stopRun of 0
        // matches no run.
        run.stopped = packerRuns.size() == stopRun;
        // Called once the process is over but before the caller gets the result. Tests use this
        // gap to change files or claim a mark between two steps of a creation.
        if (afterRun)
            afterRun(packerRuns.size());
        return run;
    }
    int Ask(const std::string& text, const std::string& caption, unsigned type) override
    {
        asked.push_back({text, caption, type});
        // A question the script has no answer for is cancelled instead of agreed to, so an
        // unexpected one doesn't lead to a deletion. It is still in asked, where the count gives
        // it away.
        if (answers.empty())
            return platform::IDCANCEL;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    bool Browse() override
    {
        // A chosen file asks for unpacking; a plain OK with no file only moves to a folder. Both
        // return browseOk, so the caller tells them apart by this flag.
        State().UnpackRequested = !browseTo.empty();
        if (!browseTo.empty()) {
            State().BrowsePath = browseTo;
            // Choosing a file also makes its folder the current one, so the current directory of
            // the whole test process changes here. TearDown puts the old one back.
            platform::SetCurrentDir(fs::path(browseTo).parent_path().string());
        }
        return browseOk;
    }
    std::vector<ListEntry> NonUpdatedEntries() const override { return nonUpdated; }
    std::vector<ListEntry> UpdatedEntries() const override { return updated; }
    void RefreshLists() override
    {
        // Besides counting, this carries the current directory into PackedDir, so the state
        // follows the folder that Browse moved to.
        ++refreshes;
        State().PackedDir = platform::GetCurrentDir();
    }
    void RebuildRunFileMenu() override { ++menuRebuilds; }
    void AddProgramIcon(const std::string& path) override { icons.push_back(path); }
};

std::vector<std::string> DirListing(const fs::path& dir)
{
    // Names are relative to dir and folders are entries of their own: the fixture's folder gives
    // "lib.dll", "prog.exe", "save", "save/wynik.dat". They are sorted because directory iteration
    // has no fixed order.
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.push_back(fs::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

// The mark of set as a runner's: first its head, then what a runner lists.
std::string MarkBytes(const std::string& set)
{
    // For "TEST" this is the head made for "TEST.sk4" in the running state, followed by the line
    // "TEST.sk3.bak". HeldMark writes these bytes under a lock; the dead runner's test writes the
    // same bytes with no lock.
    return set::MarkHead(set + ".sk4", set::MarkState::Running) + set + ".sk3.bak\n";
}

// A set's mark in dir held as a live runner holds it: open and locked while
// the object lives; an earlier file of that name is written over.
class HeldMark {
public:
    HeldMark(const fs::path& dir, const std::string& set) : bytes(MarkBytes(set))
    {
        // Opened without O_TRUNC, so an earlier file keeps its content until the lock is held.
        // O_CLOEXEC keeps the descriptor out of the packers started meanwhile; an inherited copy
        // would hold the lock even after this object is gone.
        fd_ = open((dir / (set + ".sk4")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_GE(fd_, 0);
        // A flock lock belongs to the open file, not to the process, so the code under test meets
        // a conflict when it opens the mark itself, though both run in one process. Without
        // LOCK_NB the call waits if someone else holds the lock.
        EXPECT_EQ(flock(fd_, LOCK_EX), 0);
        EXPECT_EQ(ftruncate(fd_, 0), 0);
        EXPECT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Closing releases the lock but leaves the file on disk, where it looks like a dead runner's
    // mark. Tests that go on to another case remove the file themselves.
    ~HeldMark() { close(fd_); }
    // A copy would close the same descriptor a second time, so several marks are kept through
    // unique_ptr.
    HeldMark(const HeldMark&) = delete;
    HeldMark& operator=(const HeldMark&) = delete;

    // What was written, kept so that a test can check that the mark's file was not altered or
    // replaced by the code under test.
    const std::string bytes;

private:
    int fd_ = -1;
};

// Every entry below dir with its content (none for a folder) and time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(const fs::path& dir)
{
    // Times are kept beside contents so that a file rewritten with the same bytes still counts as
    // changed. Comparing two snapshots thus shows that nothing was written, not merely that the
    // result is the same.
    std::map<std::string, std::pair<std::string, fs::file_time_type>> entries;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        entries[fs::relative(e.path(), dir).string()] = {e.is_directory() ? "" : ReadFile(e.path()),
                                                         e.last_write_time()};
    return entries;
}

// The message for a single open set; withheld is the sentence about what will not happen, without
// its ending. The wording for two sets differs in grammar and is spelled out where it is tested.
std::string OpenSetMessage(const std::string& set, const std::string& withheld)
{
    return "W tym katalogu pracuje otwarte archiwum " + set + " (program Odwijacz).\r\n" + withheld +
           ": zamknij najpierw tamto.";
}

// Gives each test a folder with two unchanged files and one changed folder, listed in the host
// accordingly, and prog.exe as the one run file. State() is shared by the whole process, so it is
// reset here; otherwise profiles or run files set by one test would leak into the next.
class ArchiveWorkTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!sktest::HaveArj())
            GTEST_SKIP() << "arj is not installed";
        // Kept because browsing changes the current directory of the process.
        oldDir = fs::current_path();
        State() = BuilderState{};
        State().PackedDir = app.str();
        WriteFile(app / "prog.exe", "program");
        WriteFile(app / "lib.dll", "library");
        WriteFile(app / "save" / "wynik.dat", "results");
        host.nonUpdated = {{"lib.dll", false}, {"prog.exe", false}};
        host.updated = {{"save", true}};
        State().RunFiles.Insert(app.str() + "/prog.exe");
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time TempDir goes away.
    void TearDown() override { fs::current_path(oldDir); }

    sktest::TempDir app;
    ScriptedHost host;
    fs::path oldDir;
};

TEST_F(ArchiveWorkTest, CreationWritesTheSetPacksAndDeletes)
{
    // One answer is enough: there is no earlier set of this name, so the only question is the one
    // about deletion.
    host.answers = {platform::IDYES};
    CreateArchive(host);

    ASSERT_EQ(host.packerRuns.size(), 4u);
    // The changed files are packed first, as everything (*) less what must stay out: the names
    // listed in TEST.sk1, those listed in TEST.sk4, the descriptors and the two list files
    // themselves. With lib.dll and prog.exe in TEST.sk1, only save/wynik.dat is left.
    EXPECT_EQ(host.packerRuns[0].second, "u -m1  -r TEST.sk3 * -x!TEST.sk1 -x!TEST.sk4 -x*.sk0 -xTEST.sk1 -xTEST.sk4 ");
    // The unchanged files are packed by name from the list in TEST.sk4. That file is a working
    // file of the creation and is gone from the final listing below.
    EXPECT_EQ(host.packerRuns[1].second, "u -m1  -r TEST.sk2 !TEST.sk4");
    // The proof, with the unpacker: arj's own test of each archive, in place.
    EXPECT_EQ(host.packerRuns[2], (std::pair<std::string, std::string>{"arj.exe", "t -y TEST.sk2"}));
    EXPECT_EQ(host.packerRuns[3], (std::pair<std::string, std::string>{"arj.exe", "t -y TEST.sk3"}));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].text, kDeleteQuestionText);
    EXPECT_EQ(host.asked[0].caption, "Uwaga !");
    EXPECT_EQ(host.asked[0].type, 36u);
    EXPECT_EQ(host.icons, std::vector<std::string>{app.str() + "/prog.exe"});

    // One name per line, in the order of the host's list of unchanged entries.
    EXPECT_EQ(ReadFile(app / "TEST.sk1"), "lib.dll\nprog.exe\n");
    // The descriptor line by line: set, number of the packer counted from 1, packer, its
    // parameters exactly as in the first run with the trailing space, unpacker, its parameters,
    // run file. The run file lies in the archive's folder, so only "prog.exe" is stored, not the
    // full path.
    EXPECT_EQ(ReadFile(app / "prog.sk0"),
              "TEST\n1\narj.exe\n" + host.packerRuns[0].second + "\narj.exe\nx -r -y TEST\nprog.exe\n");
    EXPECT_EQ(sktest::ArjContents((app / "TEST.sk3").string()), std::vector<std::string>{"save/wynik.dat"});
    EXPECT_EQ(sktest::ArjContents((app / "TEST.sk2").string()), (std::vector<std::string>{"lib.dll", "prog.exe"}));
    // The packed files, the emptied save folder and TEST.sk4 are gone; what remains is the set and
    // its descriptor.
    EXPECT_EQ(DirListing(app.path()), (std::vector<std::string>{"TEST.sk1", "TEST.sk2", "TEST.sk3", "prog.sk0"}));
    // Agreeing to the deletion also empties the run file list, since its programs are now packed,
    // and refreshes the lists once. The test that answers no expects neither.
    EXPECT_EQ(State().RunFiles.Count(), 0u);
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(ArchiveWorkTest, TerminalMarkGoesIntoItsDescriptorAndOpeningRestoresIt)
{
    State().RunFiles.SetTerminal(0, true);
    State().RunFiles.Insert("/usr/bin/gra");
    host.answers = {platform::IDYES};
    CreateArchive(host);
    const std::string seven = "TEST\n1\narj.exe\n" + host.packerRuns[0].second + "\narj.exe\nx -r -y TEST\n";
    EXPECT_EQ(ReadFile(app / "prog.sk0"), seven + "prog.exe\nterminal\n");
    // A program outside the archive's folder keeps its full path, and an unmarked one has no
    // eighth line.
    EXPECT_EQ(ReadFile(app / "gra.sk0"), seven + "/usr/bin/gra\n");
    ASSERT_FALSE(fs::exists(app / "prog.exe"));

    // Opened again, with prog.exe already a run file and not marked.
    host = ScriptedHost{};
    State() = BuilderState{};
    // The links in the path are resolved because the opening works from the current directory,
    // which the system reports resolved. With a linked temporary folder the plain path would not
    // match.
    const std::string dir = fs::canonical(app.path()).string();
    State().RunFiles.Insert(dir + "/prog.exe");
    // A folder other than the archive's, so the paths expected below can only come from the
    // opening.
    State().PackedDir = "/";
    host.browseTo = app.str() + "/TEST.sk3";
    OpenArchive(host);
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(ReadFile(app / "prog.exe"), "program");
    const TRunFileCollection& runFiles = State().RunFiles;
    // prog.exe was in the list already, so two descriptors bring the count to 2, not 3. The
    // existing entry still takes over the terminal mark from its descriptor.
    ASSERT_EQ(runFiles.Count(), 2u);
    ASSERT_GE(runFiles.IndexOf(dir + "/prog.exe"), 0);
    ASSERT_GE(runFiles.IndexOf("/usr/bin/gra"), 0);
    EXPECT_TRUE(runFiles.IsTerminal(runFiles.IndexOf(dir + "/prog.exe")));
    EXPECT_FALSE(runFiles.IsTerminal(runFiles.IndexOf("/usr/bin/gra")));
    EXPECT_EQ(host.menuRebuilds, 1);
}

TEST_F(ArchiveWorkTest, AWindowsMadeSetOpensWithItsProgramFoundAsItLiesAndOneOnADriveNamed)
{
    const fs::path win = app / "win";
    // Each pair is a descriptor's name and its run file written the Windows way: one path relative
    // to the archive's folder, one on drive C.
    sktest::MakeWindowsArjSet(win, {{"prog.sk0", "bin\\prog.exe"}, {"gra.sk0", "c:\\gry\\gra.exe"}});
    State() = BuilderState{};
    State().PackedDir = "/";
    host.browseTo = (win / "TEST.sk1").string();
    OpenArchive(host);
    // The drive path can't be mapped to a place here, so it is named in a message and left out.
    // The rest of the set opens as usual, which is why one run file is still expected.
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].text, "Program c:\\gry\\gra.exe leży poza katalogiem archiwum, na dysku C: systemu "
                                  "Windows.\r\nTakiego dysku tu nie ma, więc tego programu nie da się uruchomić.\r\n" +
                                      std::string(kNotTakenRunFilesText));
    EXPECT_EQ(host.asked[0].caption, "Uwaga !");
    const std::string dir = fs::canonical(win).string();
    EXPECT_EQ(State().PackerIndex, 1);
    ASSERT_EQ(State().RunFiles.Count(), 1u);
    // "bin\prog.exe" in the descriptor becomes BIN/PROG.EXE: the separators are turned and the
    // letter case is taken from what actually lies on disk after unpacking.
    EXPECT_GE(State().RunFiles.IndexOf(dir + "/BIN/PROG.EXE"), 0);
    EXPECT_EQ(ReadFile(win / "DANE" / "MAPA.DAT"), "mapa\r\n");
    EXPECT_EQ(ReadFile(win / "ZAPIS.DAT"), "start\r\n");

    // Its files as a FAT disk shows them: GRA.SK2 for Gra.sk2, PROG.SK0.
    const fs::path fat = app / "fat";
    sktest::MakeWindowsArjSet(fat, {{"prog.sk0", "bin\\prog.exe"}}, "Gra", true);
    host = ScriptedHost{};
    State() = BuilderState{};
    // The chosen name differs in letter case from the set "Gra", so finding the descriptor and
    // both archives must not depend on case.
    host.browseTo = (fat / "GRA.SK2").string();
    OpenArchive(host);
    EXPECT_TRUE(host.asked.empty());
    EXPECT_GE(State().RunFiles.IndexOf(fs::canonical(fat).string() + "/BIN/PROG.EXE"), 0);
    EXPECT_EQ(ReadFile(fat / "ZAPIS.DAT"), "start\r\n");
    EXPECT_EQ(ReadFile(fat / "DANE" / "MAPA.DAT"), "mapa\r\n");
}

TEST_F(ArchiveWorkTest, NoToDeletionKeepsFilesAndRunFiles)
{
    host.answers = {platform::IDNO};
    // With SaveIcon off, AddProgramIcon is not called; the first test shows the call with the
    // default setting.
    State().SaveIcon = false;
    CreateArchive(host);
    EXPECT_TRUE(host.icons.empty());
    EXPECT_TRUE(fs::exists(app / "prog.exe"));
    EXPECT_TRUE(fs::exists(app / "save" / "wynik.dat"));
    // The working list file is removed whichever way the deletion question is answered.
    EXPECT_FALSE(fs::exists(app / "TEST.sk4"));
    EXPECT_EQ(State().RunFiles.Count(), 1u);
    // Nothing was deleted, so there is no reason to read the lists again.
    EXPECT_EQ(host.refreshes, 0);
}

TEST_F(ArchiveWorkTest, CancelledNameTouchesNothing)
{
    host.confirmName = false;
    CreateArchive(host);
    EXPECT_TRUE(host.packerRuns.empty());
    EXPECT_EQ(DirListing(app.path()), (std::vector<std::string>{"lib.dll", "prog.exe", "save", "save/wynik.dat"}));
}

TEST_F(ArchiveWorkTest, SecondCreationAsksAndStaleDescriptorsFollowTheRules)
{
    WriteFile(app / "TEST.sk1", "stare\n");
    WriteFile(app / "TEST.sk3", "stare archiwum");
    // Belongs to the set TEST, but gone.exe is no longer among the run files, so a new creation
    // removes it.
    WriteDescriptor((app / "gone.sk0").string(), "TEST", 1, DefaultProfiles[0], "p", app.str() + "/gone.exe",
                    app.str());
    // Also of the set TEST and without a run file, yet it carries the set's own name and is
    // expected to stay.
    WriteDescriptor((app / "TEST.sk0").string(), "TEST", 1, DefaultProfiles[0], "p", "", app.str());
    // Belongs to another set in the same folder, which this creation must leave alone.
    WriteDescriptor((app / "other.sk0").string(), "INNE", 1, DefaultProfiles[0], "p", app.str() + "/other.exe",
                    app.str());
    // The set's name differs only in letter case. It stays, so stale descriptors are matched by
    // exact case, unlike the choice of an archive to open.
    WriteDescriptor((app / "case.sk0").string(), "test", 1, DefaultProfiles[0], "p", app.str() + "/case.exe",
                    app.str());

    // A no to the first question ends the creation before anything is written: the old list is
    // unchanged and no packer ran.
    host.answers = {platform::IDNO};
    CreateArchive(host);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].text, kArchiveExistsText);
    EXPECT_EQ(host.asked[0].caption, "Informacja");
    EXPECT_EQ(host.asked[0].type, 35u);
    EXPECT_EQ(ReadFile(app / "TEST.sk1"), "stare\n");
    EXPECT_TRUE(host.packerRuns.empty());

    host.asked.clear();
    // Yes to replacing the old set, then no to the deletion, so both questions are seen and the
    // source files stay.
    host.answers = {platform::IDYES, platform::IDNO};
    CreateArchive(host);
    EXPECT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(ReadFile(app / "TEST.sk1"), "lib.dll\nprog.exe\n");
    EXPECT_FALSE(fs::exists(app / "gone.sk0"));
    for (const char* kept : {"TEST.sk0", "other.sk0", "case.sk0", "prog.sk0"})
        EXPECT_TRUE(fs::exists(app / kept)) << kept;
    // The old TEST.sk3 was not an archive at all. Listing exactly the new content shows that it
    // was replaced, not updated.
    EXPECT_EQ(sktest::ArjContents((app / "TEST.sk3").string()), std::vector<std::string>{"save/wynik.dat"});
}

TEST_F(ArchiveWorkTest, FailedPackerRunOffersNoDeletion)
{
    // Both runs fail: the message names each.
    struct Case {
        std::string program;
        std::string says;
    } cases[] = {
        {"brak-takiej-pakowarki", "Tworzenie archiwum TEST.sk3 nie powiodło się (nie dało się uruchomić pakowarki).\r\n"
                                  "Tworzenie archiwum TEST.sk2 nie powiodło się (nie dało się uruchomić pakowarki).\r\n"
                                  "Spakowane pliki nie zostaną skasowane."},
        {"false", "Tworzenie archiwum TEST.sk3 nie powiodło się (pakowarka zakończyła pracę z kodem 1).\r\n"
                  "Tworzenie archiwum TEST.sk2 nie powiodło się (pakowarka zakończyła pracę z kodem 1).\r\n"
                  "Spakowane pliki nie zostaną skasowane."},
    };
    for (const Case& c : cases) {
        // Removes the list left by the case before; otherwise the question about an existing
        // archive would come first and use up the answer. On the first pass there is nothing to
        // remove, and fs::remove just returns false.
        fs::remove(app / "TEST.sk1");
        host.asked.clear();
        // A yes is queued on purpose: even a host that agrees to everything must keep its files
        // when packing failed.
        host.answers = {platform::IDYES};
        // Only the packer is replaced. The first name can't be started at all, while "false"
        // starts and ends with code 1, so the two wordings of the message are both reached.
        State().Profiles[0].PlikPakowarki = c.program;
        CreateArchive(host);
        ASSERT_EQ(host.asked.size(), 1u) << c.program;
        EXPECT_EQ(host.asked[0].caption, "Błąd");
        EXPECT_EQ(host.asked[0].text, c.says);
        EXPECT_TRUE(fs::exists(app / "prog.exe"));
        EXPECT_TRUE(fs::exists(app / "save" / "wynik.dat"));
        EXPECT_FALSE(fs::exists(app / "prog.sk0")) << "the descriptor it wrote is erased again";
        EXPECT_TRUE(fs::exists(app / "TEST.sk1"));
    }
}

TEST_F(ArchiveWorkTest, WithoutRunFilesOneDescriptorWithEmptyLine7)
{
    State().RunFiles.FreeAll();
    host.nonUpdated = {};
    host.answers = {platform::IDNO};
    CreateArchive(host);
    EXPECT_EQ(ReadFile(app / "TEST.sk1"), "");
    DescriptorForOpening d;
    ASSERT_TRUE(ReadDescriptorForOpening((app / "TEST.sk0").string(), d));
    EXPECT_EQ(d.RunFile, "");
    EXPECT_FALSE(fs::exists(app / "prog.sk0"));
}

TEST_F(ArchiveWorkTest, RunFileOfALongPathKeepsItsDescriptorWhole)
{
    // 5 + 90 + 8 = 103 characters. The descriptor is named after the file alone, gra.sk0, and must
    // hold the path uncut.
    const std::string far = "/opt/" + std::string(90, 'p') + "/gra.exe";
    State().RunFiles.Insert(far);
    host.answers = {platform::IDNO};
    CreateArchive(host);
    DescriptorForOpening d;
    ASSERT_TRUE(ReadDescriptorForOpening((app / "gra.sk0").string(), d));
    EXPECT_EQ(d.RunFile, far);
    EXPECT_TRUE(fs::exists(app / "prog.sk0"));
}

TEST_F(ArchiveWorkTest, CreationWhereARunnerHasASetOpenWritesNothing)
{
    // An older set of the name: the refusal comes before its question.
    WriteFile(app / "TEST.sk1", "stare\n");
    // One foreign set, the set being created, and both at once; the last needs the plural wording
    // with the names separated by a comma.
    const struct {
        std::vector<std::string> held;
        std::string says;
    } cases[] = {
        {{"INNE"}, OpenSetMessage("INNE", "Archiwum nie zostanie utworzone")},
        {{"TEST"}, OpenSetMessage("TEST", "Archiwum nie zostanie utworzone")},
        {{"INNE", "TEST"},
         "W tym katalogu pracują otwarte archiwa INNE, TEST (program Odwijacz).\r\n"
         "Archiwum nie zostanie utworzone: zamknij najpierw tamte."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::unique_ptr<HeldMark>> marks;
        for (const std::string& set : c.held)
            marks.push_back(std::make_unique<HeldMark>(app.path(), set));
        // Taken once the marks are in place, so the marks themselves are part of what must stay
        // unchanged.
        const auto before = Snapshot(app.path());
        host.asked.clear();
        // Two yeses, enough for both the question about the old set and the one about deletion.
        // That only the refusal is recorded shows that neither was reached.
        host.answers = {platform::IDYES, platform::IDYES};
        CreateArchive(host);
        ASSERT_EQ(host.asked.size(), 1u);
        EXPECT_EQ(host.asked[0].text, c.says);
        EXPECT_EQ(host.asked[0].caption, "Błąd");
        EXPECT_EQ(host.asked[0].type, 48u);
        EXPECT_TRUE(host.packerRuns.empty());
        EXPECT_EQ(Snapshot(app.path()), before);
        for (std::size_t i = 0; i < marks.size(); ++i)
            EXPECT_EQ(ReadFile(app / (c.held[i] + ".sk4")), marks[i]->bytes);
        EXPECT_EQ(State().RunFiles.Count(), 1u);
        // Closes the descriptors, and with them the locks, before the files are removed, so the
        // next case starts with no mark and no lock.
        marks.clear();
        for (const std::string& set : c.held)
            fs::remove(app / (set + ".sk4"));
    }
}

TEST_F(ArchiveWorkTest, MarkOfADeadRunnerDoesNotStopTheCreation)
{
    // The same bytes as a held mark, but nobody holds a lock on the file. A mark left lying about
    // is thus not enough to refuse; what counts is whether its lock is held.
    WriteFile(app / "INNE.sk4", MarkBytes("INNE"));
    host.answers = {platform::IDNO};
    CreateArchive(host);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].text, kDeleteQuestionText);
    EXPECT_EQ(sktest::ArjContents((app / "TEST.sk2").string()), (std::vector<std::string>{"lib.dll", "prog.exe"}));
}

TEST_F(ArchiveWorkTest, SetOpenedWhileThePackersRanKeepsEveryFile)
{
    // Runs 1 and 2 pack, 3 and 4 are the proof's unpacks elsewhere.
    const struct {
        // The number of the run after which another runner claims the set: after packing (2) or
        // after the proof (4).
        std::size_t claimAfter;
        std::string set;
    } cases[] = {
        {2, "TEST"}, // in place of the creation's own pattern file, which must not take the mark with it
        {2, "INNE"},
        {4, "TEST"},
        {4, "INNE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set + " after run " + std::to_string(c.claimAfter));
        fs::remove(app / "TEST.sk1");
        std::unique_ptr<HeldMark> mark;
        // The folder is free when the creation starts, so its first check passes. The mark appears
        // only between two runs, and a second check before the deletion has to catch it.
        host.afterRun = [&](std::size_t runs) {
            if (runs == c.claimAfter)
                mark = std::make_unique<HeldMark>(app.path(), c.set);
        };
        host.asked.clear();
        // afterRun gets the length of this list. Without clearing it, the second case would start
        // at run 5 and its mark would not be claimed.
        host.packerRuns.clear();
        host.answers = {platform::IDYES};
        CreateArchive(host);
        ASSERT_TRUE(mark);
        // A mark claimed after run 2 doesn't cut the work short: the proof still runs, and only
        // the deletion is withheld.
        EXPECT_EQ(host.packerRuns.size(), 4u);
        ASSERT_EQ(host.asked.size(), 1u);
        EXPECT_EQ(host.asked[0].text, OpenSetMessage(c.set, "Spakowane pliki nie zostaną skasowane"));
        EXPECT_EQ(host.asked[0].caption, "Błąd");
        EXPECT_EQ(ReadFile(app / (c.set + ".sk4")), mark->bytes);
        // Nothing deleted, and the set made stays whole.
        for (const char* kept : {"prog.exe", "lib.dll", "save/wynik.dat", "prog.sk0", "TEST.sk1"})
            EXPECT_TRUE(fs::exists(app / kept)) << kept;
        EXPECT_EQ(sktest::ArjContents((app / "TEST.sk3").string()), std::vector<std::string>{"save/wynik.dat"});
        EXPECT_EQ(State().RunFiles.Count(), 1u);
        EXPECT_EQ(host.refreshes, 0);
        // The lock goes first, then the file, so the next case again starts in a free folder.
        mark.reset();
        fs::remove(app / (c.set + ".sk4"));
    }
}

TEST_F(ArchiveWorkTest, DeletionQuestionNamesWhatElseWorksInTheFolderAndDefaultsToNo)
{
    sktest::TempDir elsewhere;
    // A full path, because the reader starts in another folder. Its open file is then its only tie
    // to the archive's folder.
    const std::string held = fs::canonical(app / "save" / "wynik.dat").string();
    for (const std::size_t count : {1u, 2u}) {
        SCOPED_TRACE(count);
        std::vector<std::unique_ptr<sktest::HeldProcess>> readers;
        for (std::size_t i = 0; i < count; ++i) {
            // The shell opens the file as descriptor 3 and then replaces itself with cat, which
            // keeps it open. The process found at work is therefore named cat and not sh.
            readers.push_back(std::make_unique<sktest::HeldProcess>(
                "/bin/sh", std::vector<std::string>{"-c", "exec 3<" + held + "; exec cat"}, elsewhere.str()));
            // Waits for the second exec. Since the file is opened before it, a process that
            // already runs cat surely has the file open; asking earlier could find it under the
            // name sh or without the file.
            ASSERT_TRUE(sktest::WaitUntil([&] { return readers.back()->RunsImage("/bin/cat"); }));
        }
        std::vector<pid_t> pids;
        for (const auto& r : readers)
            pids.push_back(r->pid());
        // The message is expected to list the processes by rising number, and a later start
        // doesn't guarantee a higher number.
        std::sort(pids.begin(), pids.end());
        const std::string says = count == 1 ? "W katalogu pracuje jeszcze: cat (" + std::to_string(pids[0]) +
                                                  ").\r\nSkasowanie plików może zniszczyć jego pracę.\r\n"
                                            : "W katalogu pracują jeszcze: cat (" + std::to_string(pids[0]) +
                                                  "), cat (" + std::to_string(pids[1]) +
                                                  ").\r\nSkasowanie plików może zniszczyć ich pracę.\r\n";

        fs::remove(app / "TEST.sk1");
        host.asked.clear();
        host.answers = {platform::IDNO};
        CreateArchive(host);
        ASSERT_EQ(host.asked.size(), 1u);
        EXPECT_EQ(host.asked[0].text, says + kDeleteQuestionText);
        EXPECT_EQ(host.asked[0].caption, "Uwaga !");
        // No is the default here because a careless Enter would destroy another program's work.
        // The usual question, with nobody in the folder, is checked as 36 without this flag.
        EXPECT_EQ(host.asked[0].type, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
        EXPECT_EQ(ReadFile(app / "save" / "wynik.dat"), "results");
        EXPECT_TRUE(fs::exists(app / "prog.exe"));
    }
}

TEST(EntriesTaken, WhatTheDeletionWouldTakeIsWhatIsProven)
{
    sktest::TempDir dir, outside;
    WriteFile(outside / "cel.txt", "outside");
    WriteFile(dir / "plik", "f");
    WriteFile(dir / "ro.txt", "r");
    // A read-only file that is an entry by itself is left alone.
    fs::permissions(dir / "ro.txt", fs::perms::owner_read);
    WriteFile(dir / "d" / ".ukryty", "h");
    WriteFile(dir / "d" / "sub" / "g", "g");
    fs::create_directory(dir / "d" / "pusty");
    // The link counts as one entry and is not followed: cel.txt behind it must not appear in the
    // result, since it lies outside the folder.
    fs::create_directory_symlink(outside.path(), dir / "d" / "link");
    fs::create_symlink(outside / "cel.txt", dir / "lplik");
    // Listed as a folder but by now a file; the next line makes the opposite case. The kind on
    // disk no longer agrees with the list, so neither is taken, and "brak" doesn't exist at all.
    WriteFile(dir / "byl_folder", "now a file");
    fs::create_directory(dir / "byl_plik");
    const std::vector<ListEntry> entries = {
        {"plik", false},      {"ro.txt", false},   {"d", true},     {"lplik", false},
        {"byl_folder", true}, {"byl_plik", false}, {"brak", false},
    };
    std::vector<std::string> taken = EntriesTaken(dir.str(), entries);
    std::sort(taken.begin(), taken.end());
    // Folders walked (not their links), links as themselves; a read-only file
    // entry and an entry of another kind than listed stay, and are not asked for.
    EXPECT_EQ(taken,
              (std::vector<std::string>{"d", "d/.ukryty", "d/link", "d/pusty", "d/sub", "d/sub/g", "lplik", "plik"}));
    // The same rule asked for one entry. It has to agree with EntriesTaken, or the proof and the
    // deletion would speak of different files.
    EXPECT_FALSE(DeletionTakes(dir.str(), {"byl_folder", true}));
    EXPECT_FALSE(DeletionTakes(dir.str(), {"byl_plik", false}));
    EXPECT_TRUE(DeletionTakes(dir.str(), {"d", true}));
}

TEST_F(ArchiveWorkTest, ANameOfTheSetTakenByAPipeStopsTheCreationUnwritten)
{
    // Opening a pipe waits for its other end, so a creation that simply opened TEST.sk1 could hang
    // here. The name must be checked before anything is written, which is why no descriptor and no
    // TEST.sk4 may appear.
    ASSERT_EQ(mkfifo((app / "TEST.sk1").c_str(), 0600), 0);
    CreateArchive(host);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].text, NoPlainSetFileText("TEST.sk1"));
    EXPECT_TRUE(host.packerRuns.empty());
    EXPECT_FALSE(fs::exists(app / "prog.sk0"));
    EXPECT_FALSE(fs::exists(app / "TEST.sk4"));
}

TEST_F(ArchiveWorkTest, AnEmptyFolderGoesIntoTheArchiveByAMarkAndIsProven)
{
    // arj stores no folders, only files with their paths.
    fs::create_directories(app / "save" / "pusty");
    host.answers = {platform::IDYES};
    CreateArchive(host);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].text, kDeleteQuestionText);
    // An empty folder that was missing from the archive would be lost by the deletion. Here the
    // proof accepts it, the usual question is asked, and the whole of save goes.
    EXPECT_FALSE(fs::exists(app / "save"));
    // The folder is carried by a file ".pusty-katalog" inside it, so arj has a path to store. No
    // such file stands in the folder before the creation.
    EXPECT_EQ(sktest::ArjContents((app / "TEST.sk3").string()),
              (std::vector<std::string>{"save/pusty/.pusty-katalog", "save/wynik.dat"}));
}

TEST_F(ArchiveWorkTest, TheDeletionsWaitCountsTheEntriesTheProofFound)
{
    // The wait's share once the deletion is over.
    struct CountingHost : ScriptedHost {
        // Stays empty if no wait with the deletion's text is shown, and then the comparison at the
        // end fails too.
        std::optional<double> deletionShare;
        void ShowWork(const std::string& text, const platform::CountedWork& work) override
        {
            // The host owns the counter and has to run the work itself: without this call the step
            // would not take place. Reading the share afterwards gives its final value.
            platform::WorkCount count;
            work(count);
            if (text == kDeletingText)
                deletionShare = count.Read().share;
        }
    } counting;
    counting.nonUpdated = host.nonUpdated;
    counting.updated = host.updated;
    counting.answers = {platform::IDYES};
    // An empty folder and a nested file join the fixture's entries, so the total has to include
    // folders and what lies below them, not just the entries of the list.
    fs::create_directories(app / "save" / "pusty");
    WriteFile(app / "save" / "sub" / "b.dat", "b");
    CreateArchive(counting);
    EXPECT_FALSE(fs::exists(app / "save"));
    // Exactly 1.0 means that the entries counted off match the total announced: entries missed by
    // either side would leave the share at another value.
    EXPECT_EQ(counting.deletionShare, std::optional<double>(1.0));
}

TEST_F(ArchiveWorkTest, UnprovenSetDeletesNothingAndSaysWhy)
{
    const struct {
        std::string unpacker, folder, says;
    } cases[] = {
        {"brak-rozpakowarki", "",
         "Nie udało się rozpakować archiwum TEST.sk2 (nie dało się uruchomić programu rozpakowującego)."},
        // Its test ("false t TEST.sk2") fails too.
        {"false", "",
         "Nie udało się rozpakować archiwum TEST.sk2 (program rozpakowujący zakończył pracę z kodem 1).\r\n"
         "Archiwum TEST.sk2 jest uszkodzone: nie przechodzi też własnego testu."},
    };
    for (const auto& c : cases) {
        fs::remove(app / "TEST.sk1");
        if (!c.folder.empty())
            fs::create_directories(app / c.folder);
        // Only the unpacker is replaced, so both archives are packed properly by arj and it is the
        // proof that fails.
        State().Profiles[0].PlikRozpakowarki = c.unpacker;
        host.asked.clear();
        host.answers = {platform::IDYES};
        CreateArchive(host);
        ASSERT_EQ(host.asked.size(), 1u) << c.says;
        EXPECT_EQ(host.asked[0].caption, "Błąd");
        EXPECT_EQ(host.asked[0].text, FailedProofText(c.says));
        EXPECT_TRUE(fs::exists(app / "prog.exe"));
        EXPECT_TRUE(fs::exists(app / "save" / "wynik.dat"));
        // A failed proof takes back the descriptor written by this creation, just as a failed
        // packing does.
        EXPECT_FALSE(fs::exists(app / "prog.sk0"));
        if (!c.folder.empty()) {
            EXPECT_TRUE(fs::is_directory(app / c.folder));
        }
        fs::remove_all(app / "save" / "pusty");
    }
}

TEST_F(ArchiveWorkTest, ReadOnlyFileEntryStaysWhileItsFolderGoes)
{
    // The last name begins with a bracket but is flagged as a file. The kind has to come from the
    // flag, not from the look of the name.
    host.updated = {{"save", true}, {"ro.txt", false}, {"[uwagi.txt", false}};
    WriteFile(app / "[uwagi.txt", "a file, not a folder");
    WriteFile(app / "ro.txt", "r");
    WriteFile(app / "save" / "ro2.txt", "r");
    // Both files are read-only, yet they end differently: ro.txt is an entry by itself and stays,
    // while ro2.txt goes along with the folder that holds it.
    fs::permissions(app / "ro.txt", fs::perms::owner_read);
    fs::permissions(app / "save" / "ro2.txt", fs::perms::owner_read);
    host.answers = {platform::IDYES};
    CreateArchive(host);
    EXPECT_TRUE(fs::exists(app / "ro.txt"));
    EXPECT_FALSE(fs::exists(app / "save"));
    EXPECT_FALSE(fs::exists(app / "[uwagi.txt"));
}

// Starts from a set really made by CreateArchive, with the packed files deleted, so whatever a
// test finds afterwards came out of the archives.
class OpenArchiveTest : public ArchiveWorkTest {
protected:
    void SetUp() override
    {
        ArchiveWorkTest::SetUp();
        // A skip in the base leaves only the base's SetUp. Without this check the creation below
        // would go on without arj.
        if (IsSkipped())
            return;
        State().Profiles[1].PlikRozpakowarki = "arj.exe"; // a ZIP descriptor unpacked by arj here
        host.answers = {platform::IDYES};
        CreateArchive(host);
        ASSERT_FALSE(fs::exists(app / "prog.exe"));
        // Drops the records and the state of the creation, so the opening starts as in a newly
        // started builder and the counts begin at zero.
        host = ScriptedHost{};
        State() = BuilderState{};
        State().PackedDir = "/";
    }
};

TEST_F(OpenArchiveTest, ChosenArchiveIsUnpackedWithItsRunFilesAndPacker)
{
    // A second descriptor of the same set. The set then has two run files, and opening it must
    // collect both.
    WriteDescriptor((app / "setup.sk0").string(), "TEST", 1, DefaultProfiles[0], "p", app.str() + "/setup.exe",
                    app.str());
    // Any of the set's three files stands for the whole set. Nothing is cleaned between the
    // passes, so the later ones also show that unpacking over existing files works and that run
    // files are not listed twice.
    for (const char* chosen : {"TEST.sk2", "TEST.sk3", "TEST.sk1"}) {
        host.browseTo = app.str() + "/" + chosen;
        host.packerRuns.clear();
        OpenArchive(host);
        EXPECT_TRUE(host.asked.empty()) << chosen;
        ASSERT_EQ(host.packerRuns.size(), 2u) << chosen;
        // The descriptor holds "x -r -y TEST"; the extension is added for each archive, first .sk2
        // with the unchanged files, then .sk3.
        EXPECT_EQ(host.packerRuns[0], (std::pair<std::string, std::string>{"arj.exe", "x -r -y TEST.sk2"}));
        EXPECT_EQ(host.packerRuns[1], (std::pair<std::string, std::string>{"arj.exe", "x -r -y TEST.sk3"}));
        EXPECT_EQ(ReadFile(app / "prog.exe"), "program");
        EXPECT_EQ(ReadFile(app / "save" / "wynik.dat"), "results");
        EXPECT_EQ(State().PackedDir, fs::canonical(app.path()).string());
        EXPECT_EQ(State().RunFiles.Texts(),
                  (std::vector<std::string>{State().PackedDir + "/prog.exe", State().PackedDir + "/setup.exe"}));
        EXPECT_EQ(State().PackerIndex, 1);
    }
}

TEST_F(OpenArchiveTest, OpeningWhereARunnerHasASetOpenUnpacksNothing)
{
    for (const char* set : {"TEST", "INNE"}) {
        SCOPED_TRACE(set);
        {
            // The mark lives in a block of its own, so its lock is released before the file is
            // removed below.
            const HeldMark mark(app.path(), set);
            const auto before = Snapshot(app.path());
            host.asked.clear();
            host.browseTo = app.str() + "/TEST.sk2";
            OpenArchive(host);
            ASSERT_EQ(host.asked.size(), 1u);
            EXPECT_EQ(host.asked[0].text, OpenSetMessage(set, "Archiwum nie zostanie rozpakowane"));
            EXPECT_EQ(host.asked[0].caption, "Błąd");
            EXPECT_EQ(host.asked[0].type, 48u);
            EXPECT_TRUE(host.packerRuns.empty());
            EXPECT_EQ(Snapshot(app.path()), before);
            EXPECT_EQ(State().RunFiles.Count(), 0u);
            // Browse set this flag to true. The refusal has to clear it, or the request to unpack
            // would outlive the opening that was refused.
            EXPECT_FALSE(State().UnpackRequested);
            // The menu is rebuilt even when the opening is refused; the counter is then reset for
            // the second set.
            EXPECT_EQ(host.menuRebuilds, 1);
        }
        host.menuRebuilds = 0;
        fs::remove(app / (std::string(set) + ".sk4"));
    }
}

TEST_F(OpenArchiveTest, LongRunFileLineComesBackWhole)
{
    const std::string deep = std::string(60, 'k') + "/" + std::string(30, 'g') + "/setup.exe";
    WriteDescriptor((app / "setup.sk0").string(), "TEST", 1, DefaultProfiles[0], "p", app.str() + "/" + deep,
                    app.str());
    host.browseTo = app.str() + "/TEST.sk2";
    OpenArchive(host);
    // The long path comes first although its descriptor is called setup.sk0: the order follows the
    // paths, where "k" precedes "prog.exe".
    EXPECT_EQ(State().RunFiles.Texts(),
              (std::vector<std::string>{State().PackedDir + "/" + deep, State().PackedDir + "/prog.exe"}));
}

TEST_F(OpenArchiveTest, DescriptorOfAnotherPackerMovesTheChoice)
{
    for (const char* d : {"prog.sk0"})
        fs::remove(app / d);
    // Number 2 belongs to Profiles[1], because descriptors count packers from 1. The run file is
    // left empty, so the list stays empty as well.
    WriteDescriptor((app / "prog.sk0").string(), "TEST", 2, State().Profiles[1], "p", "", app.str());
    host.browseTo = app.str() + "/test.sk2"; // other letter case than the set
    OpenArchive(host);
    EXPECT_EQ(State().PackerIndex, 2);
    EXPECT_EQ(State().RunFiles.Count(), 0u);
    ASSERT_EQ(host.packerRuns.size(), 2u);
    // The parameters come from the profile written into the descriptor, again with the archive's
    // extension added, so the choice follows the set and not the earlier setting.
    EXPECT_EQ(host.packerRuns[0].second, "-e -d -o -Jhrs TEST.sk2");
}

TEST_F(OpenArchiveTest, NoMatchingOrBrokenDescriptorUnpacksNothing)
{
    // The empty text stands for no descriptor at all; "7" and "x" are put in as the packer's
    // number and must both be refused. The three cases end in the same message.
    for (const std::string line2 : {"", "7", "x"}) {
        fs::remove(app / "prog.sk0");
        if (!line2.empty())
            WriteFile(app / "prog.sk0", "TEST\n" + line2 + "\narj.exe\np\narj.exe\nx -r -y TEST\nprog.exe\n");
        host.asked.clear();
        host.browseTo = app.str() + "/TEST.sk3";
        OpenArchive(host);
        ASSERT_EQ(host.asked.size(), 1u) << line2;
        EXPECT_EQ(host.asked[0].text, kBrokenArchiveText);
        EXPECT_EQ(host.asked[0].caption, "Błąd !");
        EXPECT_EQ(host.asked[0].type, 48u);
        EXPECT_TRUE(host.packerRuns.empty());
        EXPECT_FALSE(fs::exists(app / "prog.exe"));
        EXPECT_EQ(State().RunFiles.Count(), 0u);
    }
}

TEST_F(OpenArchiveTest, FailedUnpackIsReportedAndTheOtherArchiveStillUnpacked)
{
    // A damaged archive: arj restores what it can and ends with 2.
    for (const char* damaged : {"TEST.sk2", "TEST.sk3"}) {
        SCOPED_TRACE(damaged);
        // The whole archive is set aside so that the next case, which damages the other one,
        // starts from a sound set.
        const fs::path kept = app / "kept";
        fs::create_directories(kept);
        fs::copy_file(app / damaged, kept / damaged, fs::copy_options::overwrite_existing);
        // Cutting off the last third leaves a file that still begins as an archive, so arj starts
        // on it and then fails.
        fs::resize_file(app / damaged, fs::file_size(app / damaged) * 2 / 3);
        host.asked.clear();
        host.packerRuns.clear();
        host.browseTo = app.str() + "/TEST.sk3";
        OpenArchive(host);
        // The two unpacks, then the damaged archive's own test.
        ASSERT_EQ(host.packerRuns.size(), 3u);
        // This test runs only for the archive whose unpack failed. Its result adds the sentence
        // that the archive itself is damaged.
        EXPECT_EQ(host.packerRuns[2].second, std::string("t ") + damaged);
        ASSERT_EQ(host.asked.size(), 1u);
        EXPECT_EQ(host.asked[0].caption, "Błąd");
        EXPECT_EQ(host.asked[0].type, 48u);
        const std::string other = std::string(damaged) == "TEST.sk2" ? "TEST.sk3" : "TEST.sk2";
        EXPECT_NE(host.asked[0].text.find("archiwum " + std::string(damaged) + " (program rozpakowujący zakończył"),
                  std::string::npos)
            << host.asked[0].text;
        // The whole archive must not be named at all, so the user can tell which half of the set
        // is incomplete.
        EXPECT_EQ(host.asked[0].text.find(other), std::string::npos) << host.asked[0].text;
        EXPECT_NE(host.asked[0].text.find(kIncompleteUnpackText), std::string::npos);
        EXPECT_NE(host.asked[0].text.find("Archiwum " + std::string(damaged) + " jest uszkodzone"), std::string::npos)
            << host.asked[0].text;
        // The archive that is whole came back.
        if (other == "TEST.sk3")
            EXPECT_EQ(ReadFile(app / "save" / "wynik.dat"), "results");
        else
            EXPECT_EQ(ReadFile(app / "lib.dll"), "library");
        // Renaming over the cut file puts the whole archive back in its place.
        fs::rename(kept / damaged, app / damaged);
        fs::remove_all(kept);
        // Clears what this pass restored; otherwise the next one could find the files without
        // having unpacked them.
        for (const char* unpacked : {"lib.dll", "prog.exe", "save"})
            fs::remove_all(app / unpacked);
        State().RunFiles.FreeAll();
    }
}

TEST_F(OpenArchiveTest, AStoppedUnpackEndsTheOpeningAndSaysSo)
{
    host.browseTo = app.str() + "/TEST.sk3";
    // Run 1 is the unpack of TEST.sk2, although TEST.sk3 was the file chosen.
    host.stopRun = 1;
    OpenArchive(host);
    // Neither the other archive nor the archive's own test runs.
    ASSERT_EQ(host.packerRuns.size(), 1u);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].text, "Nie udało się rozpakować archiwum TEST.sk2 (program rozpakowujący został przerwany "
                                  "przez użytkownika).\r\n" +
                                      std::string(kIncompleteUnpackText));
}

TEST_F(OpenArchiveTest, PlainOkOnlyListsAndCancelOnlyRebuildsTheMenu)
{
    // With no file chosen, the folder's lists are refreshed and nothing is unpacked.
    host.browseTo = "";
    OpenArchive(host);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(host.menuRebuilds, 1);
    host.browseOk = false;
    OpenArchive(host);
    // The counters run on from the first call: after the cancel the refreshes stay at 1, while the
    // menu was rebuilt a second time.
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(host.menuRebuilds, 2);
    EXPECT_TRUE(host.packerRuns.empty());
}

TEST(FailedPackerRunsText, SaysHowEachRunEndedAndThePackersLastLines)
{
    PackerRun spoke;
    spoke.started = true;
    spoke.exitStatus = 18;
    // The first line is too long for the message: 69 characters and an ellipsis are kept, 70 in
    // all, and the cut falls inside a word. The second line fits and is shown whole.
    spoke.lastLines = {"pkzip: dowiązanie lock nie prowadzi do żadnego pliku; usuń je albo wskaż mu istniejący plik",
                       "pkzip: archiwum nie zostało zapisane"};
    PackerRun killed;
    killed.started = true;
    // 137 is 128 + 9, the usual status for a process ended by signal 9. With the signal known, the
    // message names it and leaves the status out.
    killed.exitStatus = 137;
    killed.signal = 9;
    // The runs are reported in the order given, and the sentence that nothing will be deleted
    // closes the message once for both.
    EXPECT_EQ(FailedPackerRunsText({{"TEST.sk3", spoke}, {"TEST.sk2", killed}}),
              "Tworzenie archiwum TEST.sk3 nie powiodło się (pakowarka zakończyła pracę z kodem 18).\r\n"
              "Komunikat programu:\r\n"
              "pkzip: dowiązanie lock nie prowadzi do żadnego pliku; usuń je albo ws…\r\n"
              "pkzip: archiwum nie zostało zapisane\r\n"
              "Tworzenie archiwum TEST.sk2 nie powiodło się (pakowarka została przerwana sygnałem 9 (SIGKILL)).\r\n"
              "Spakowane pliki nie zostaną skasowane.");
}

// An unpack of the proof that fails is followed by the archive's own test:
// it tells a damaged archive from a temporary folder that failed.
TEST_F(ArchiveWorkTest, FailedUnpackOfTheProofIsToldFromItsArchivesTest)
{
    // Two folders outside the archive's: tmp serves as the temporary folder, and the scripted
    // unpacker lives in elsewhere, where neither packing nor deletion reaches it.
    sktest::TempDir tmp, elsewhere;
    const sktest::StandInPacker unpacker(elsewhere.path());
    const std::string missingTmp = (tmp / "brak").string();
    const std::string tmpTail = " Inny katalog tymczasowy wskazuje zmienna TMPDIR.";
    struct Case {
        // The mode scripts the unpacker: "t:ok x:exit2" passes the test but fails the unpack,
        // which points to the temporary folder; "exit2" fails both, which points to the archive.
        // In the third case the unpacker would succeed, but its folder can't be made.
        std::string mode, tmpdir, says;
        bool tested;
    } cases[] = {
        {"t:ok x:exit2", tmp.str(),
         "Nie udało się rozpakować archiwum TEST.sk2 (program rozpakowujący zakończył pracę z kodem 2).\r\n"
         "Samo archiwum przechodzi test: zawiódł raczej zapis w katalogu tymczasowym " +
             tmp.str() + " (brak miejsca?)." + tmpTail,
         true},
        {"exit2", tmp.str(),
         "Nie udało się rozpakować archiwum TEST.sk2 (program rozpakowujący zakończył pracę z kodem 2).\r\n"
         "Archiwum TEST.sk2 jest uszkodzone: nie przechodzi też własnego testu.",
         true},
        {"ok", missingTmp,
         "Nie można sprawdzić archiwum: nie udało się utworzyć katalogu tymczasowego w " + missingTmp +
             " (nie ma takiego katalogu)." + tmpTail,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Lasts for one pass, so the temporary folder of one case doesn't carry over to the next.
        sktest::ScopedEnv env("TMPDIR", c.tmpdir.c_str());
        fs::remove(app / "TEST.sk1");
        unpacker.SetMode(c.mode);
        State().Profiles[0].PlikRozpakowarki = unpacker.str();
        host.asked.clear();
        host.packerRuns.clear();
        host.answers = {platform::IDYES};
        CreateArchive(host);
        ASSERT_EQ(host.asked.size(), 1u);
        EXPECT_EQ(host.asked[0].caption, "Błąd");
        EXPECT_EQ(host.asked[0].text, FailedProofText(c.says));
        // The archive's test, if made, is the last run. In the third case the last recorded run is
        // still a packing with arj, because the proof ends before it starts the unpacker.
        const bool tested = host.packerRuns.back() == std::pair<std::string, std::string>(unpacker.str(), "t TEST.sk2");
        EXPECT_EQ(tested, c.tested);
        EXPECT_TRUE(fs::exists(app / "prog.exe"));
        EXPECT_TRUE(fs::exists(app / "save" / "wynik.dat"));
    }
}

// A host that runs the proof's test of the archive of what changes beside
// the packing of the other: only the remaining test passes through its wait.
class BesideHost : public ScriptedHost {
public:
    // Kept apart from packerRuns because these processes don't go through RunPackerIn. They don't
    // advance the run numbers that afterRun is told.
    std::vector<std::pair<std::string, std::string>> beside;
    platform::Instance StartBeside(const std::string& program, const std::string& params,
                                   const std::string& directory) override
    {
        beside.emplace_back(program, params);
        // Hands back the started process instead of waiting for it as RunPackerIn does, so the
        // packing of the other archive can go on meanwhile.
        return platform::ShellExecute(program, params, directory, platform::SW_HIDE);
    }
};

// The test beside the packer and the sums taken meanwhile prove as the
// proof's own runs would: a damaged archive or a file changed since it was
// packed keeps every file.
TEST_F(ArchiveWorkTest, ProofBesideThePackerKeepsEveryFileOfAFaultySet)
{
    const fs::path data = app / "save" / "wynik.dat";
    const struct {
        const char* what;
        // Run 1 packs TEST.sk3 and run 2 packs TEST.sk2. Zero matches no run, so the fault is not
        // called, and it also marks the sound case in the checks below.
        std::size_t afterRun;
        std::function<void()> fault;
    } cases[] = {
        {"sound", 0, [] {}},
        {"damaged archive", 1,
         [&] {
             // After run 1 the archive is complete and its test has not begun. Seven bytes are
             // found here as plain text, so the content is stored uncompressed; the assertion
             // guards that assumption.
             std::string bytes = ReadFile(app / "TEST.sk3");
             const std::size_t at = bytes.find("results");
             ASSERT_NE(at, std::string::npos);
             // Flipping the lowest bit turns "r" into "s". The length and the archive's structure
             // stay right, so only the checksum of the content can reveal it.
             bytes[at] ^= 1;
             WriteFile(app / "TEST.sk3", bytes);
         }},
        {"file changed after packing", 2,
         [&] {
             // The new text has the same length, so the size gives nothing away. The time is set
             // 10 seconds past the packed one, so the change shows even where file times are
             // coarse.
             const auto packed = fs::last_write_time(data);
             WriteFile(data, "RESULTS");
             fs::last_write_time(data, packed + std::chrono::seconds(10));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sound case ends with the files deleted, and another changes the data file, so all
        // three are written afresh for each case.
        WriteFile(app / "prog.exe", "program");
        WriteFile(app / "lib.dll", "library");
        WriteFile(data, "results");
        fs::remove(app / "TEST.sk1");
        BesideHost beside;
        beside.nonUpdated = host.nonUpdated;
        beside.updated = host.updated;
        beside.answers = {platform::IDYES};
        beside.afterRun = [&](std::size_t runs) {
            if (runs == c.afterRun)
                c.fault();
        };
        CreateArchive(beside);
        // The early test is started by the resolved path of the program, not by the name "arj.exe"
        // that the runs through the wait use.
        EXPECT_EQ(beside.beside, (std::vector<std::pair<std::string, std::string>>{
                                     {platform::ProgramFileToStart("arj.exe", app.str()), "t -y TEST.sk3"}}));
        ASSERT_EQ(beside.asked.size(), 1u);
        if (c.afterRun == 0) {
            // Three runs instead of four: two packings and the test of TEST.sk2. The test of
            // TEST.sk3 was already made beside them and is not repeated.
            ASSERT_EQ(beside.packerRuns.size(), 3u);
            EXPECT_EQ(beside.packerRuns[2], (std::pair<std::string, std::string>{"arj.exe", "t -y TEST.sk2"}));
            EXPECT_EQ(beside.asked[0].text, kDeleteQuestionText);
            EXPECT_FALSE(fs::exists(data));
            continue;
        }
        EXPECT_EQ(beside.asked[0].caption, "Błąd");
        EXPECT_NE(beside.asked[0].text.find("Żaden plik nie zostanie skasowany."), std::string::npos)
            << beside.asked[0].text;
        EXPECT_TRUE(fs::exists(data));
        EXPECT_TRUE(fs::exists(app / "prog.exe"));
        EXPECT_FALSE(fs::exists(app / "prog.sk0"));
    }
}

} // namespace
