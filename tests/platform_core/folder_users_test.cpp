// Which processes work in a folder: open, mapped and running files below it,
// and a working directory there for processes started after the run.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/folder_users.h"
#include "support/held_process.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace fs = std::filesystem;
using platform::FolderUse;
using platform::FolderUser;

namespace {

// Both directories are resolved with canonical, because the system reports a process's files by
// their resolved paths and a symbolic link on the way to the temporary directory would break a
// comparison. Processes start in outside unless their working directory is what is tested.
class FolderUsersTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::canonical(dir.path()).string();
        outside = fs::canonical(elsewhere.path()).string();
        sktest::WriteFile(dir / "data.txt", "data\n");
    }

    // With since at 0 a working directory counts whatever the start time. The order of the result
    // carries no meaning, as Holds searches all of it.
    std::vector<int> PidsWorking(unsigned long long since = 0) const
    {
        std::vector<int> pids;
        for (const FolderUser& user : platform::ProcessesWorkingIn({folder, since}))
            pids.push_back(user.pid);
        return pids;
    }

    sktest::TempDir dir;
    sktest::TempDir elsewhere;
    std::string folder;
    std::string outside;
};

bool Holds(const std::vector<int>& pids, int pid)
{
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

} // namespace

TEST_F(FolderUsersTest, OpenFilesExecutablesAndLaterWorkingDirectoriesHoldTheFolder)
{
    // A copy of cat below the folder gives a process whose running image is the one thing that
    // ties it to the folder.
    fs::copy_file("/bin/cat", dir / "kot");
    fs::permissions(dir / "kot", fs::perms::owner_all);
    // Each waits on its standard input, which the test holds.
    sktest::HeldProcess reader("/bin/sh", {"-c", "exec 3<" + folder + "/data.txt; exec cat"}, outside);
    sktest::HeldProcess image(folder + "/kot", {}, outside);
    sktest::HeldProcess nothing("/bin/cat", {}, outside);
    sktest::HeldProcess sitting("/bin/cat", {}, folder);
    // One that opens the folder itself holds nothing below it.
    sktest::HeldProcess onFolder("/bin/sh", {"-c", "exec 3<" + folder + "; exec cat"}, outside);
    // The shells open descriptor 3 before they exec cat, so seeing the image of cat proves that
    // the file is already open. Asking sooner could miss it.
    for (const sktest::HeldProcess* p : {&reader, &image, &nothing, &sitting, &onFolder})
        ASSERT_TRUE(sktest::WaitUntil([&] { return p->RunsImage(p == &image ? folder + "/kot" : "/bin/cat"); }));

    // This process's own open file never holds it.
    const int own = open((folder + "/data.txt").c_str(), O_RDONLY | O_CLOEXEC);
    const std::vector<int> all = PidsWorking();
    EXPECT_TRUE(Holds(all, reader.pid()));
    EXPECT_TRUE(Holds(all, image.pid()));
    EXPECT_TRUE(Holds(all, sitting.pid()));
    EXPECT_FALSE(Holds(all, nothing.pid()));
    EXPECT_FALSE(Holds(all, onFolder.pid()));
    EXPECT_FALSE(Holds(all, getpid()));
    close(own);

    // A working directory counts only for what started after the run began.
    const std::vector<int> later = PidsWorking(~0ull);
    // No start time exceeds ~0ull, so sitting drops out, while reader stays because of its open
    // descriptor 3.
    EXPECT_TRUE(Holds(later, reader.pid()));
    EXPECT_FALSE(Holds(later, sitting.pid()));

    // The names are the programs'; a re-check looks at the known ones alone.
    const std::vector<FolderUser> users = platform::ProcessesWorkingIn({folder, 0});
    const auto found = std::find_if(users.begin(), users.end(),
                                    [&](const FolderUser& u) { return u.pid == image.pid(); });
    ASSERT_NE(found, users.end());
    EXPECT_EQ(found->name, "kot");
    // reader and sitting still work in the folder but were not passed in, so they must not appear;
    // nothing was passed in and is dropped.
    EXPECT_EQ(platform::StillWorkingIn({folder, 0}, {{nothing.pid(), "cat"}, *found}), std::vector<FolderUser>{*found});
}

TEST_F(FolderUsersTest, AMappedFileHoldsTheFolderAfterItsDescriptorIsClosed)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const std::string path = folder + "/data.txt";
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(path.c_str(), O_RDONLY);
        void* map = mmap(nullptr, 4, PROT_READ, MAP_SHARED, fd, 0);
        close(fd);
        // The byte is sent after the mapping is made and the descriptor closed, so the parent
        // looks when the mapping alone is left.
        if (map != MAP_FAILED && write(ready[1], "m", 1) == 1)
            pause();
        // _exit keeps the forked copy from running the test program's exit handlers.
        _exit(1);
    }
    // With the parent's write end closed, a child that fails gives an end of file, read returns 0
    // and the test fails instead of hanging.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_TRUE(Holds(PidsWorking(), child));
    kill(child, SIGKILL);
    // Reaping the child makes sure that it is gone before the folder is asked about again.
    waitpid(child, nullptr, 0);
    // Ended: nothing holds it.
    EXPECT_FALSE(Holds(PidsWorking(), child));
}

TEST(FolderUsersText, NamesAFewAndCountsTheRest)
{
    const std::vector<FolderUser> users{{12, "vim"}, {13, "sh"}, {14, "urxvtd"}, {15, "a"}, {16, "b"}};
    // count takes the first users of the list. Three are named without a suffix; of five, three
    // are named and 5 - 3 = 2 are counted.
    struct Case {
        std::size_t count;
        std::string text;
    } cases[] = {
        {1, "vim (12)"},
        {3, "vim (12), sh (13), urxvtd (14)"},
        {5, "vim (12), sh (13), urxvtd (14) i jeszcze 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::FolderUsersText({users.begin(), users.begin() + static_cast<long>(c.count)}), c.text);
}
