// The run's mark, its records of the unpacked files and their dating.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "runner/backup.h"
#include "runner/run_mark.h"
#include "runner/unpacked_files.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace fs = std::filesystem;
using namespace runner;

TEST(RunMark, TellsThePhaseAndWhetherAnotherSetHoldsTheDirectory)
{
    sktest::TempDir dir;
    struct Case {
        std::string bytes;
        RunMark::Found found;
    } cases[] = {
        {"TEST.sk4\nTEST.sk4/odwijacz-rozpakowywanie\nTEST~.sk3\n", RunMark::Found::Unpacking},
        {"TEST.sk4\r\nTEST.sk4/odwijacz-praca\r\nTEST~.sk3\r\nINNE.sk1\r\n", RunMark::Found::Running},
        {"lib/*\nprog\n", RunMark::Found::Other}, // a pattern file left by a creation
        {"", RunMark::Found::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set::ReadMark("TEST.sk4", c.bytes), c.found) << c.bytes;

    // A mark written lists itself first, so the re-pack leaves it out, and
    // the set files of the directory after it.
    sktest::WriteFile(dir / "INNE.SK3", "x");
    sktest::WriteFile(dir / "data.txt", "x");
    {
        auto mark = RunMark::Claim(dir.str(), "TEST");
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->found(), RunMark::Found::Nothing);
        ASSERT_TRUE(mark->SetPhase(RunPhase::Running));
        EXPECT_EQ(sktest::ReadFile(dir / "TEST.sk4"), "TEST.sk4\nTEST.sk4/odwijacz-praca\nTEST~.sk3\nINNE.SK3\n");
        // While it is held, another set sees it open; a second claim fails.
        EXPECT_EQ(RunMark::Claim(dir.str(), "TEST"), nullptr);
        const std::vector<set::SetMark> seen = OtherSetMarks(dir.str(), "INNE");
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].archiveName, "TEST");
        EXPECT_TRUE(seen[0].open);
    }
    // Left by a dead runner: unfinished, not open; a pattern file is no mark.
    sktest::WriteFile(dir / "STARY.SK4", "lib/*\n");
    const std::vector<set::SetMark> seen = OtherSetMarks(dir.str(), "INNE");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].open);
    EXPECT_EQ(RunMark::Claim(dir.str(), "TEST")->found(), RunMark::Found::Running);

    // A claim that ends before the run began leaves nothing behind.
    RunMark::Claim(dir.str(), "NOWY")->Abandon();
    EXPECT_FALSE(fs::exists(dir / "NOWY.sk4"));
}

namespace {

// While it lives, writes past `bytes` fail with EFBIG as on a full disk: the
// soft RLIMIT_FSIZE is lowered (root is held to it too) and SIGXFSZ, which
// would end the process, is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    sighandler_t oldSignal_ = SIG_DFL;
    bool ok_ = false;
};

} // namespace

// A mark that cannot be written (the disk full: nothing, or only its
// beginning, goes in) leaves no NAME.sk4 behind once the run is abandoned;
// a mark written whole, or found and not written, stays.
TEST(RunMark, OneThatCouldNotBeWrittenGoesWithTheAbandonedRun)
{
    sktest::TempDir dir;
    for (rlim_t room : {rlim_t{0}, rlim_t{5}}) {
        SCOPED_TRACE(room);
        auto mark = RunMark::Claim(dir.str(), "TEST");
        ASSERT_TRUE(mark);
        ASSERT_EQ(mark->found(), RunMark::Found::Nothing);
        {
            FileSizeLimit full(room);
            ASSERT_TRUE(full.ok());
            EXPECT_FALSE(mark->SetPhase(RunPhase::Unpacking));
        }
        EXPECT_EQ(fs::file_size(dir / "TEST.sk4"), room);
        mark->Abandon();
        EXPECT_FALSE(fs::exists(dir / "TEST.sk4"));
    }

    // Written whole, after a failed write: it stays.
    {
        auto mark = RunMark::Claim(dir.str(), "TEST");
        ASSERT_TRUE(mark);
        {
            FileSizeLimit full(0);
            EXPECT_FALSE(mark->SetPhase(RunPhase::Unpacking));
        }
        ASSERT_TRUE(mark->SetPhase(RunPhase::Running));
        mark->Abandon();
    }
    const std::string whole = sktest::ReadFile(dir / "TEST.sk4");
    EXPECT_EQ(set::ReadMark("TEST.sk4", whole), RunMark::Found::Running);

    // Found and left unwritten: as it was.
    auto found = RunMark::Claim(dir.str(), "TEST");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->found(), RunMark::Found::Running);
    found->Abandon();
    EXPECT_EQ(sktest::ReadFile(dir / "TEST.sk4"), whole);
}

// A tree wide enough for its lookups to be shared out is recorded whole,
// each entry as the file system tells it, links as links.
// A tree deep and wide at once is recorded whole with few descriptors to spare.
TEST(TakeSnapshot, RecordsADeepWideTreeWithFewDescriptors)
{
    sktest::TempDir dir;
    std::vector<std::string> expected = sktest::WriteDeepTree(dir.path(), 20, 20);
    std::sort(expected.begin(), expected.end());
    Snapshot snapshot;
    {
        sktest::DescriptorLimit few(110);
        snapshot = TakeSnapshot(dir.str());
    }
    EXPECT_EQ(PathsOf(snapshot), expected);
}

TEST(TakeSnapshot, RecordsAWideTreeAsTheFileSystemTellsIt)
{
    sktest::TempDir dir;
    std::vector<std::string> expected = sktest::WriteWideTree(dir.path(), 20, 40);
    fs::create_directory_symlink(dir / "f00", dir / "f03" / "loop");
    expected.push_back("f03/loop");
    sktest::WriteFile(dir / "TEST.sk2", "set files are no entries");
    std::sort(expected.begin(), expected.end());

    const Snapshot snapshot = TakeSnapshot(dir.str());
    EXPECT_EQ(PathsOf(snapshot), expected);
    for (const auto& [path, state] : snapshot) {
        struct stat st;
        ASSERT_EQ(lstat((dir.path() / path).c_str(), &st), 0) << path;
        const EntryState::Kind kind = S_ISDIR(st.st_mode)   ? EntryState::Kind::Folder
                                      : S_ISREG(st.st_mode) ? EntryState::Kind::File
                                                            : EntryState::Kind::Other;
        EXPECT_EQ(state.kind, kind) << path;
        EXPECT_EQ(state.size, st.st_size) << path;
        EXPECT_EQ(state.changed.tv_nsec, st.st_ctim.tv_nsec) << path;
    }
}

EntryState StateNumbered(long i)
{
    EntryState state;
    state.kind = i % 3 == 0 ? EntryState::Kind::Folder : i % 3 == 1 ? EntryState::Kind::File : EntryState::Kind::Other;
    state.size = off_t(i) << 33;
    state.modified = {time_t(i) - 5000, 999999999 - i}; // before 1970 too
    state.changed = {time_t(i) << 34, i};
    return state;
}

// Entries given in any order, many and long enough to fill several blocks,
// come out once each in byte order of their paths, each with its state.
TEST(Snapshot, KeepsEntriesInPathOrderAndFindsEachByItsPath)
{
    std::vector<std::string> paths = {"a", "a.txt", "a/b", "a/b/c", "ab", std::string(70000, 'z'), "łódź"};
    for (int i = 0; i < 10000; ++i)
        paths.push_back("lib/part" + std::to_string(i % 97) + "/file" + std::to_string(i) + ".dat");
    Snapshot::Builder builder;
    for (std::size_t i = paths.size(); i-- > 0;)
        builder.Add(paths[i], StateNumbered(long(i)));
    builder.Add("a/b", StateNumbered(2)); // the walk never gives one twice; kept once if it did
    const Snapshot snapshot = std::move(builder).Finish();

    std::vector<std::string> sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(PathsOf(snapshot), sorted);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::optional<std::size_t> at = snapshot.IndexOf(paths[i]);
        ASSERT_TRUE(at) << paths[i];
        EXPECT_EQ(snapshot[*at].path, paths[i]);
        EXPECT_EQ(snapshot[*at].state, StateNumbered(long(i))) << paths[i];
        EXPECT_EQ(snapshot[*at].state.kind, StateNumbered(long(i)).kind) << paths[i];
        EXPECT_FALSE(snapshot.Marked(*at));
    }
    for (const char* missing : {"", "a/", "a/b/c/d", "lib", "lib/part1/file1.da", "zz"})
        EXPECT_FALSE(snapshot.IndexOf(missing)) << missing;
}

// The record of an unpack marks what the first archive brought and the
// second left as it was.
TEST(Snapshot, MarksTheEntriesThatAreTheSameInTheEarlierRecord)
{
    Snapshot::Builder before, after;
    EntryState rewritten = StateNumbered(1), touched = StateNumbered(1), grown = StateNumbered(1);
    rewritten.changed.tv_nsec += 1;
    touched.modified.tv_sec += 2;
    grown.size += 1;
    struct Case {
        const char* path;
        bool before;
        EntryState now;
        bool marked;
    } cases[] = {
        {"lib", true, StateNumbered(0), true},         {"lib/same.dll", true, StateNumbered(1), true},
        {"lib/rewritten.dll", true, rewritten, false}, {"lib/touched.dll", true, touched, false},
        {"lib/grown.dll", true, grown, false},         {"save/new.dat", false, StateNumbered(1), false},
    };
    for (const Case& c : cases) {
        if (c.before)
            before.Add(c.path, StateNumbered(c.path == std::string("lib") ? 0 : 1));
        after.Add(c.path, c.now);
    }
    before.Add("lib/gone.dll", StateNumbered(1));
    Snapshot now = std::move(after).Finish();
    MarkUnchanged(now, std::move(before).Finish());
    for (const Case& c : cases)
        EXPECT_EQ(now.Marked(*now.IndexOf(c.path)), c.marked) << c.path;
    EXPECT_FALSE(now.IndexOf("lib/gone.dll"));
}

TEST(UnpackedFiles, ChangesWithinThePackersStepAreDatedAfterTheirCopies)
{
    sktest::TempDir dir;
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {"same.txt", "kept-time.txt", "in-step.txt", "later.txt", "sub/deep.txt"}) {
        sktest::WriteFile(dir / name, "old");
        fs::last_write_time(dir / name, base);
    }
    sktest::WriteFile(dir / "TEST.sk3", "set files are no entries");
    const Snapshot unpacked = TakeSnapshot(dir.str());
    EXPECT_EQ(PathsOf(unpacked), (std::vector<std::string>{"in-step.txt", "kept-time.txt", "later.txt", "same.txt",
                                                           "sub", "sub/deep.txt"}));
    struct stat st;
    ASSERT_EQ(stat((dir / "same.txt").c_str(), &st), 0);
    const time_t archived = st.st_mtim.tv_sec;

    // Change times move in the kernel's ticks: wait until a file written
    // now gets a later one than the last written before the snapshot.
    ASSERT_EQ(stat((dir / "TEST.sk3").c_str(), &st), 0);
    const timespec before = st.st_ctim;
    sktest::TempDir probe;
    ASSERT_TRUE(sktest::WaitUntil([&] {
        sktest::WriteFile(probe / "tick", "x");
        struct stat now;
        return stat((probe / "tick").c_str(), &now) == 0 &&
               (now.st_ctim.tv_sec > before.tv_sec ||
                (now.st_ctim.tv_sec == before.tv_sec && now.st_ctim.tv_nsec > before.tv_nsec));
    }));
    // Written back with the old time; written with a time in the same
    // 2-second step; written with a later time; written below a folder.
    for (const char* name : {"kept-time.txt", "in-step.txt", "later.txt", "sub/deep.txt"})
        sktest::WriteFile(dir / name, "new");
    fs::last_write_time(dir / "kept-time.txt", base);
    const timespec inStep[2] = {{0, UTIME_OMIT}, {archived - archived % 2 + 1, 0}};
    utimensat(AT_FDCWD, (dir / "in-step.txt").c_str(), inStep, 0);
    const timespec later[2] = {{0, UTIME_OMIT}, {archived + 10, 0}};
    utimensat(AT_FDCWD, (dir / "later.txt").c_str(), later, 0);
    fs::last_write_time(dir / "sub" / "deep.txt", base);
    sktest::WriteFile(dir / "new.txt", "new");

    EXPECT_EQ(DateChangesAfterTheirCopies(dir.str(), unpacked), 3);
    const auto step = [&](const char* name) {
        struct stat s;
        stat((dir / name).c_str(), &s);
        return s.st_mtim.tv_sec / 2;
    };
    EXPECT_EQ(step("same.txt"), archived / 2);
    for (const char* name : {"kept-time.txt", "in-step.txt", "sub/deep.txt"})
        EXPECT_GT(step(name), archived / 2) << name;
    ASSERT_EQ(stat((dir / "later.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, archived + 10);
}

namespace {

// The set TEST in dir.
RunnerSession SetTestIn(const sktest::TempDir& dir)
{
    RunnerSession session;
    session.ArchiveDir = dir.str();
    session.ArchiveName = "TEST";
    return session;
}

} // namespace

TEST(ArchiveBackup, PutsTheOldArchiveBackWhenTheNewOneFails)
{
    sktest::TempDir dir;
    const RunnerSession session = SetTestIn(dir);
    const fs::path archive = dir / "TEST.sk3";
    // A packer writes a new file and renames it over the archive.
    const auto repack = [&](const std::string& bytes) {
        sktest::WriteFile(dir / "new.tmp", bytes);
        fs::rename(dir / "new.tmp", archive);
    };

    sktest::WriteFile(archive, "old");
    ArchiveBackup failed(session);
    failed.Keep();
    repack("half");
    failed.Restore();
    EXPECT_EQ(sktest::ReadFile(archive), "old");

    ArchiveBackup proven(session);
    proven.Keep();
    repack("new");
    proven.Drop();
    EXPECT_EQ(sktest::ReadFile(archive), "new");

    // A packer that wrote nothing: the archive and no backup stay.
    ArchiveBackup untouched(session);
    untouched.Keep();
    untouched.Restore();
    EXPECT_EQ(sktest::ReadFile(archive), "new");
    EXPECT_FALSE(fs::exists(dir / "TEST~.sk3"));

    // No archive before: a failed one goes.
    fs::remove(archive);
    ArchiveBackup none(session);
    none.Keep();
    repack("half");
    none.Restore();
    EXPECT_FALSE(fs::exists(archive));

    // A backup left by a re-pack that did not finish is the older one: it stays and comes back.
    sktest::WriteFile(dir / "TEST~.sk3", "oldest");
    sktest::WriteFile(archive, "unknown");
    ArchiveBackup left(session);
    left.Keep();
    repack("half");
    left.Restore();
    EXPECT_EQ(sktest::ReadFile(archive), "oldest");
    EXPECT_FALSE(fs::exists(dir / "TEST~.sk3"));
}

// The backup of an archive the user made read-only is read-only too: it
// still goes once the new archive proved (no DOS rule keeps it).
TEST(ArchiveBackup, OfAReadOnlyArchiveGoesWhenTheNewOneProved)
{
    sktest::TempDir dir;
    const RunnerSession session = SetTestIn(dir);
    const fs::path archive = dir / "TEST.sk3";
    sktest::WriteFile(archive, "old");
    fs::permissions(archive, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    ArchiveBackup proven(session);
    ASSERT_TRUE(proven.Keep());
    ASSERT_TRUE(fs::exists(dir / "TEST~.sk3"));
    sktest::WriteFile(dir / "new.tmp", "new");
    fs::rename(dir / "new.tmp", archive);
    proven.Drop();
    EXPECT_FALSE(fs::exists(dir / "TEST~.sk3"));
    EXPECT_EQ(sktest::ReadFile(archive), "new");
}
