// Every reader of a file that someone else may have written, against the
// files that would make a careless reader wait for ever or swallow the
// memory: a pipe without a writer, a link to /dev/zero and a sparse file of
// 2 GiB. Each is refused, or read within its bound, in well under a second
// and with the memory flat; the file is left as it was.
#include "builder/archive/archive_set.h"
#include "builder/archive/archive_work.h"
#include "builder/shell/state.h"
#include "platform/core/desktop_entry.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"
#include "set/packer_quirks.h"
#include "platform/core/profile.h"
#include "set/run_marks.h"
#include "platform/core/text.h"
#include "runner/descriptor.h"
#include "runner/run_mark.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kSparseSize = std::uint64_t{2} << 30;
constexpr auto kReaderTime = std::chrono::seconds(1);
// Far below what reading a hostile file unbounded takes (2 GiB, or without
// end), far above a bounded reader's buffers.
constexpr long kPeakGrowthLimitKiB = 32 * 1024;

// The case under way, told when it does not return in time: a reader that
// waits for ever would hold the test until CTest's limit, and the watchdog
// only ends the processes that a test started.
char g_case[256];

void OnHang(int)
{
    const char head[] = "this reader hangs: ";
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, head, sizeof head - 1);
    n = write(STDERR_FILENO, g_case, strnlen(g_case, sizeof g_case));
    n = write(STDERR_FILENO, "\n", 1);
    _exit(1);
}

// Ends the process, naming the case, when it has not returned within 20 s.
class HangGuard {
public:
    explicit HangGuard(const std::string& what)
    {
        std::snprintf(g_case, sizeof g_case, "%s", what.c_str());
        signal(SIGALRM, OnHang);
        alarm(20);
    }
    ~HangGuard()
    {
        alarm(0);
        signal(SIGALRM, SIG_DFL);
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

// The peak resident size of this process (VmHWM), in KiB; -1 when unknown.
long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Sets the peak back to the size resident now, where the system lets it
// (/proc/self/clear_refs); else the peak measured against is the old one.
void ResetPeak()
{
    const int fd = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = write(fd, "5", 1);
        close(fd);
    }
}

struct Cost {
    std::chrono::steady_clock::duration time;
    long peakGrowthKiB;
};

// Runs read under a guard, timed, with the growth of the peak resident size.
Cost Measure(const std::string& what, const std::function<void()>& read)
{
    ResetPeak();
    const long before = PeakKiB();
    const auto start = std::chrono::steady_clock::now();
    {
        HangGuard guard(what);
        read();
    }
    const auto time = std::chrono::steady_clock::now() - start;
    return {time, PeakKiB() - before};
}

enum class Kind { Pipe, ZeroLink, Sparse };

struct Hostile {
    const char* name;
    Kind kind;
    int error; // what ReadFileBytes says of it
};

const Hostile kHostiles[] = {
    {"a pipe without a writer", Kind::Pipe, EINVAL},
    {"a link to /dev/zero", Kind::ZeroLink, EINVAL},
    {"a sparse file of 2 GiB", Kind::Sparse, EFBIG},
};

void Make(const Hostile& h, const fs::path& file)
{
    switch (h.kind) {
    case Kind::Pipe: ASSERT_EQ(mkfifo(file.c_str(), 0644), 0) << file; break;
    case Kind::ZeroLink: fs::create_symlink("/dev/zero", file); break;
    case Kind::Sparse:
        std::ofstream(file, std::ios::binary).flush();
        ASSERT_EQ(truncate(file.c_str(), static_cast<off_t>(kSparseSize)), 0) << file;
        break;
    }
}

// The hostile file is still there as it was made: nothing replaced,
// truncated or followed it.
void ExpectUnchanged(const Hostile& h, const fs::path& file)
{
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0) << file;
    switch (h.kind) {
    case Kind::Pipe: EXPECT_TRUE(S_ISFIFO(st.st_mode)) << file; break;
    case Kind::ZeroLink: EXPECT_EQ(fs::read_symlink(file), "/dev/zero") << file; break;
    case Kind::Sparse:
        EXPECT_TRUE(S_ISREG(st.st_mode)) << file;
        EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), kSparseSize) << file;
        break;
    }
}

struct Reader {
    const char* name;
    const char* file; // the name the hostile file takes in the folder
    // Reads it and checks what came of it (refused, or bounded).
    std::function<void(const Hostile&, const fs::path& dir, const fs::path& file)> read;
};

// A host that runs no packer: the builder's creation and opening go as far
// as their reading of the folder's descriptors.
class NoPackerHost : public builder::ArchiveHost {
public:
    std::string browseTo;
    std::vector<std::string> asked;
    std::vector<std::string> packerRuns;

    bool PromptArchiveName() override
    {
        builder::State().ArchiveName = "TEST";
        return true;
    }
    set::PackerRun RunPacker() override { return RunPackerIn(builder::State().PackedDir); }
    set::PackerRun RunPackerIn(const std::string&) override
    {
        packerRuns.push_back(builder::State().PackerParams);
        return {}; // could not start
    }
    int Ask(const std::string& text, const std::string&, unsigned) override
    {
        asked.push_back(text);
        return platform::IDNO;
    }
    bool Browse() override
    {
        builder::State().UnpackRequested = true;
        builder::State().BrowsePath = browseTo;
        platform::SetCurrentDir(fs::path(browseTo).parent_path().string());
        return true;
    }
    std::vector<builder::ListEntry> NonUpdatedEntries() const override { return {{"prog.exe", false}}; }
    std::vector<builder::ListEntry> UpdatedEntries() const override { return {}; }
    void RefreshLists() override { builder::State().PackedDir = platform::GetCurrentDir(); }
    void RebuildRunFileMenu() override {}
    void AddProgramIcon(const std::string&) override {}
};

const std::vector<Reader>& Readers()
{
    static const std::vector<Reader> readers = {
        {"ReadFileBytes", "file",
         [](const Hostile& h, const fs::path&, const fs::path& file) {
             const platform::Result<std::string> bytes = platform::ReadFileBytes(file.string(),
                                                                                 platform::kDescriptorReadLimit);
             EXPECT_EQ(bytes ? 0 : bytes.Error().code, h.error);
         }},
        // The look is at the descriptor opened: what was swapped in after a
        // look at the name is refused all the same.
        {"ReadOpenFileBytes", "file",
         [](const Hostile& h, const fs::path&, const fs::path& file) {
             const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             const platform::Result<std::string> bytes = platform::ReadOpenFileBytes(fd, platform::kMarkReadLimit);
             EXPECT_EQ(bytes ? 0 : bytes.Error().code, h.error);
             close(fd);
         }},
        {"ReadFileBytes with the whole-file bound", "file",
         [](const Hostile&, const fs::path&, const fs::path& file) {
             EXPECT_FALSE(platform::ReadFileBytes(file.string(), platform::kWholeFileReadLimit));
         }},
        // A foreign .sk4 that is no plain file is no mark; a real one beside it still is.
        {"SetMarksIn", "other.sk4",
         [](const Hostile&, const fs::path& dir, const fs::path&) {
             sktest::WriteFile(dir / "INNE.sk4", set::MarkHead("INNE.sk4", set::MarkState::Running));
             const std::vector<set::SetMark> marks = set::SetMarksIn(dir.string());
             ASSERT_EQ(marks.size(), 1u);
             EXPECT_EQ(marks[0].archiveName, "INNE");
             EXPECT_TRUE(set::OpenSetsIn(dir.string()).empty());
         }},
        // The runner's own mark: a pipe or a link is refused (the runner says
        // that it cannot write the mark); a plain file larger than any mark
        // is taken as a foreign file, unread.
        {"RunMark::Claim", "TEST.sk4",
         [](const Hostile& h, const fs::path& dir, const fs::path&) {
             const auto mark = runner::RunMark::Claim(dir.string(), "TEST");
             if (h.kind == Kind::Sparse) {
                 ASSERT_TRUE(mark);
                 EXPECT_EQ(mark->found(), runner::RunMark::Found::Other);
             } else {
                 EXPECT_EQ(mark, nullptr);
             }
         }},
        {"runner::LoadDescriptor", "prog.sk0",
         [](const Hostile&, const fs::path&, const fs::path& file) {
             const platform::Result<std::string> bytes = runner::LoadDescriptor(file.string());
             ASSERT_FALSE(bytes.Ok());
             EXPECT_EQ(bytes.Error().code, runner::kNoDescriptorFile);
         }},
        {"builder::ReadDescriptorForOpening", "prog.sk0",
         [](const Hostile&, const fs::path&, const fs::path& file) {
             builder::DescriptorForOpening d;
             EXPECT_FALSE(builder::ReadDescriptorForOpening(file.string(), d));
         }},
        {"builder::ReadDescriptorForStaleRemoval", "prog.sk0",
         [](const Hostile&, const fs::path&, const fs::path& file) {
             builder::DescriptorForStaleRemoval d;
             EXPECT_FALSE(builder::ReadDescriptorForStaleRemoval(file.string(), d));
         }},
        // The settings file reads as missing, and a write leaves it alone.
        {"settings file", "Sakwator.ini",
         [](const Hostile&, const fs::path&, const fs::path& file) {
             EXPECT_EQ(platform::GetPrivateProfileString("Ustawienia", "ZapisujIkone", "brak", 80, file.string()),
                       "brak");
             EXPECT_EQ(platform::GetPrivateProfileInt("Ustawienia", "ZapisujIkone", 7, file.string()), 7);
             EXPECT_FALSE(platform::WritePrivateProfileString("Ustawienia", "ZapisujIkone", "1", file.string()));
         }},
        {"ReadDesktopEntry", "edytor.desktop",
         [](const Hostile&, const fs::path&, const fs::path& file) {
             const platform::DesktopEntry entry = platform::ReadDesktopEntry(file);
             EXPECT_EQ(entry.exec, "");
             EXPECT_EQ(entry.name, "");
             EXPECT_FALSE(entry.hidden);
         }},
        // The banner check of a packer program reads no such file.
        {"IsArj", "pakowarka",
         [](const Hostile&, const fs::path&, const fs::path& file) { EXPECT_FALSE(set::IsArj(file.string())); }},
        // The builder's opening skips such descriptors and finds the real one.
        {"builder OpenArchive", "x.sk0",
         [](const Hostile&, const fs::path& dir, const fs::path&) {
             const std::string old = platform::GetCurrentDir();
             builder::State() = builder::BuilderState{};
             builder::State().PackedDir = "/";
             const builder::PackerProfile& arj = builder::DefaultProfiles[0];
             ASSERT_TRUE(builder::WriteDescriptor((dir / "prog.sk0").string(), "TEST", 1, arj, "p",
                                                  (dir / "prog.exe").string(), dir.string()));
             NoPackerHost host;
             host.browseTo = (dir / "TEST.sk3").string();
             builder::OpenArchive(host);
             platform::SetCurrentDir(old);
             EXPECT_EQ(host.asked, std::vector<std::string>{});
             EXPECT_EQ(host.packerRuns, (std::vector<std::string>{"x -r -y TEST.sk2", "x -r -y TEST.sk3"}));
             EXPECT_EQ(builder::State().RunFiles.Texts(), std::vector<std::string>{(dir / "prog.exe").string()});
         }},
        // The creation's removal of stale descriptors skips them too.
        {"builder CreateArchive", "x.sk0",
         [](const Hostile&, const fs::path& dir, const fs::path&) {
             const std::string old = platform::GetCurrentDir();
             builder::State() = builder::BuilderState{};
             builder::State().PackedDir = dir.string();
             sktest::WriteFile(dir / "prog.exe", "program");
             NoPackerHost host;
             builder::CreateArchive(host);
             platform::SetCurrentDir(old);
             EXPECT_EQ(host.packerRuns.size(), 2u);
             ASSERT_EQ(host.asked.size(), 1u); // the packer could not be started
             EXPECT_NE(host.asked[0].find("TEST.sk2"), std::string::npos) << host.asked[0];
         }},
    };
    return readers;
}

TEST(Readers, RefuseOrBoundWhatWouldHangOrSwampThem)
{
    for (const Reader& reader : Readers())
        for (const Hostile& hostile : kHostiles) {
            const std::string what = std::string(reader.name) + " on " + hostile.name;
            SCOPED_TRACE(what);
            sktest::TempDir dir;
            const fs::path file = dir / reader.file;
            Make(hostile, file);
            const Cost cost = Measure(what, [&] { reader.read(hostile, dir.path(), file); });
            EXPECT_LT(cost.time, kReaderTime);
            EXPECT_LT(cost.peakGrowthKiB, kPeakGrowthLimitKiB);
            ExpectUnchanged(hostile, file);
        }
}

// A file exactly at the bound is read; one byte more is refused, also where
// the size is told by nothing but the reading.
TEST(Readers, HoldTheBoundExactly)
{
    sktest::TempDir dir;
    sktest::WriteFile(dir / "full", std::string(1000, 'x'));
    const platform::Result<std::string> full = platform::ReadFileBytes((dir / "full").string(), 1000);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), 1000u);
    const platform::Result<std::string> over = platform::ReadFileBytes((dir / "full").string(), 999);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.Error().code, EFBIG);
    // A file of /proc tells no size: read to its end, and still held to the bound.
    const platform::Result<std::string> proc = platform::ReadFileBytes("/proc/self/stat", 8);
    ASSERT_FALSE(proc);
    EXPECT_EQ(proc.Error().code, EFBIG);
}

// The files of /proc are plain files of size 0: they are read to their end,
// within their bounds.
TEST(Readers, ReadProcFilesThatTellNoSize)
{
    struct stat st;
    ASSERT_EQ(stat("/proc/self/stat", &st), 0);
    ASSERT_EQ(st.st_size, 0);
    const platform::Result<std::string> stat = platform::ReadFileBytes("/proc/self/stat", platform::kProcStatReadLimit);
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->substr(0, stat->find(' ')), std::to_string(getpid()));
    EXPECT_NE(stat->find(')'), std::string::npos);
    const platform::Result<std::string> cmdline = platform::ReadFileBytes("/proc/self/cmdline",
                                                                          platform::kProcCmdlineReadLimit);
    ASSERT_TRUE(cmdline);
    const std::vector<std::string> args = platform::SplitAt(*cmdline, '\0');
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(fs::path(args[0]).filename(), "readers_tests");
}

} // namespace
