/*
 * Runs the runner windows against real sockets, folders and file locks. A window is an endpoint
 * file in a private directory, named from its title and archive directory; senders find it by that
 * pair and wait until the window answers. The window side runs in the test's own thread, inside
 * HandlePending, so each test that sends to a live window puts the sender in another thread or
 * process and keeps serving meanwhile. The directory comes from the environment, which some tests
 * replace before they open it.
 */
#include "platform/core/runner_windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <sstream>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/core/process.h"
#include "platform/core/runner_message.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A function that returns a value cannot use ASSERT_TRUE, so a failed open is thrown, and gtest
// reports the exception as a failure of the calling test.
RunnerWindowDirectory OpenDirectory()
{
    std::optional<RunnerWindowDirectory> directory = RunnerWindowDirectory::Open();
    if (!directory)
        throw std::runtime_error("no runner-window directory");
    return *directory;
}

// Serves the window until the future is ready; returns its value.
template <typename T>
T ServeUntil(RunnerWindow& window, std::future<T>& result)
{
    // Calling get() at once would hang: the sender waits for an answer that only HandlePending,
    // called from this thread, can give. Waiting in steps of 5 ms leaves room to serve between
    // looks at the future.
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        window.HandlePending();
    return result.get();
}

// Whether a process waits for the lock on file: /proc/locks lists waiters
// with "->" before the lock they wait for, which names the file's inode.
bool SomeoneWaitsForTheLockOf(const fs::path& file)
{
    struct stat st;
    if (stat(file.c_str(), &st) != 0)
        return false;
    // A lock line holds "major:minor:inode start end". The colon before and the space after make
    // the number match whole, so inode 123 is not found in "08:01:1234 0 EOF" or in "08:01:5123 0
    // EOF".
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    std::istringstream locks(sktest::ReadFile("/proc/locks"));
    for (std::string line; std::getline(locks, line);)
        if (line.find(" -> ") != std::string::npos && line.find(inode) != std::string::npos)
            return true;
    return false;
}

class RuntimeDir : public sktest::ScopedEnv {
public:
    explicit RuntimeDir(const std::string& dir) : ScopedEnv("XDG_RUNTIME_DIR", dir.c_str()) {}
};

} // namespace

TEST(RunnerWindowDirectory, IsAPrivateFolderOfTheUser)
{
    sktest::TempDir dir;
    RuntimeDir runtime(dir.str());
    std::optional<RunnerWindowDirectory> directory = RunnerWindowDirectory::Open();
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->path(), (dir / "odwijacz").string());
    // The mask leaves the nine rwx bits, so set-id and sticky bits play no part; what remains must
    // be exactly 0700.
    EXPECT_EQ(fs::status(dir / "odwijacz").permissions() & fs::perms::all, fs::perms::owner_all);

    // A folder that others may enter, or a link in its place, is not used.
    DirectoryProblem problem = DirectoryProblem::None;
    // Mode 0711 lets others pass through but not list. Even that is enough for Open to refuse the
    // folder.
    fs::permissions(dir / "odwijacz", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    EXPECT_FALSE(RunnerWindowDirectory::Open(&problem));
    EXPECT_EQ(problem, DirectoryProblem::OpenToOthers);
    fs::remove(dir / "odwijacz");
    fs::create_directory(dir / "elsewhere");
    // The target gets the mode that Open accepts, so the refusal below can only come from the link
    // itself.
    fs::permissions(dir / "elsewhere", fs::perms::owner_all);
    fs::create_directory_symlink(dir / "elsewhere", dir / "odwijacz");
    EXPECT_FALSE(RunnerWindowDirectory::Open(&problem));
    EXPECT_EQ(problem, DirectoryProblem::NotAFolder);
}

TEST(RunnerWindowDirectory, WithoutRuntimeDirectoryLiesInTheUsersOwnCacheFolder)
{
    sktest::TempDir dir;
    sktest::ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    {
        sktest::ScopedEnv cache("XDG_CACHE_HOME", nullptr);
        sktest::ScopedEnv home("HOME", dir.str().c_str());
        // With neither XDG variable in force the path is built from HOME, with ".cache" put
        // between. The inner scope ends before the next case sets XDG_CACHE_HOME.
        EXPECT_EQ(RunnerWindowDirectory::Path(), (dir / ".cache" / "odwijacz").string());
    }
    sktest::ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").c_str());
    // Starts as something other than None, so the check below proves that a successful Open writes
    // None and does not just leave the variable alone.
    DirectoryProblem problem = DirectoryProblem::CannotCreate;
    std::optional<RunnerWindowDirectory> directory = RunnerWindowDirectory::Open(&problem);
    ASSERT_TRUE(directory);
    EXPECT_EQ(problem, DirectoryProblem::None);
    EXPECT_EQ(directory->path(), (dir / "cache" / "odwijacz").string());
    // Neither level existed before Open, so it has to create the cache folder too, and both come
    // out as 0700.
    EXPECT_EQ(fs::status(dir / "cache").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir / "cache" / "odwijacz").permissions() & fs::perms::all, fs::perms::owner_all);
    // A relative runtime directory is no runtime directory.
    sktest::ScopedEnv relative("XDG_RUNTIME_DIR", "run");
    EXPECT_EQ(RunnerWindowDirectory::Path(), (dir / "cache" / "odwijacz").string());
}

TEST(RunnerWindow, IsFoundByExactTitleAndArchiveDirectoryAndRenamed)
{
    RunnerWindowDirectory directory = OpenDirectory();
    auto window = RunnerWindow::Create(directory, "OZ - GRA -pracuje", "/home/a/gra", nullptr);
    ASSERT_TRUE(window);
    EXPECT_TRUE(RunnerWindowExists(directory, "OZ - GRA -pracuje", "/home/a/gra"));
    // This title is a leading part of the window's title, the next differs only in case, and the
    // last call changes only the directory: each must miss.
    EXPECT_FALSE(RunnerWindowExists(directory, "OZ - GRA", "/home/a/gra"));
    EXPECT_FALSE(RunnerWindowExists(directory, "OZ - gra -pracuje", "/home/a/gra"));
    EXPECT_FALSE(RunnerWindowExists(directory, "OZ - GRA -pracuje", "/home/b/gra"));

    // The endpoint's name depends on the title, so a rename has to move the endpoint: the new
    // title is found and the old one is free again.
    ASSERT_TRUE(window->SetTitle("OZ - GRA"));
    EXPECT_EQ(window->title(), "OZ - GRA");
    EXPECT_TRUE(RunnerWindowExists(directory, "OZ - GRA", "/home/a/gra"));
    EXPECT_FALSE(RunnerWindowExists(directory, "OZ - GRA -pracuje", "/home/a/gra"));

    // Destroying the window withdraws it: the lookup fails and no endpoint file stays behind.
    window.reset();
    EXPECT_FALSE(RunnerWindowExists(directory, "OZ - GRA", "/home/a/gra"));
    EXPECT_FALSE(fs::exists(fs::path(directory.path()) / RunnerEndpointName("OZ - GRA", "/home/a/gra")));
}

TEST(RunnerWindow, StaleEndpointOfADeadProcessIsIgnoredAndReplaced)
{
    RunnerWindowDirectory directory = OpenDirectory();
    const std::string path = (fs::path(directory.path()) / RunnerEndpointName("OZ - STARY", "/x")).string();
    // A socket file whose listener is gone, as a killed runner leaves it.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 1), 0);
    // Closing a bound Unix socket leaves its file in place, but nobody listens behind it any more,
    // so a connection attempt is refused.
    close(fd);
    ASSERT_TRUE(fs::exists(path));

    // The lookup cleans up as well: finding no listener, it deletes the file, as the next check
    // shows. The send then finds nothing, and the name can be taken by a new window.
    EXPECT_FALSE(RunnerWindowExists(directory, "OZ - STARY", "/x"));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(SendRunProgram(directory, "OZ - STARY", "/x", "/x/prog"), SendResult::NoWindow);
    EXPECT_TRUE(RunnerWindow::Create(directory, "OZ - STARY", "/x", nullptr));
}

TEST(RunnerWindow, RunProgramIsSentSynchronouslyAndMayBeRefused)
{
    RunnerWindowDirectory directory = OpenDirectory();
    std::vector<std::string> received;
    // Atomic because the handler sets it in the serving thread while the sender's thread reads it.
    // The other variables here are used in the serving thread only and need no such care.
    std::atomic<bool> handled{false};
    bool accept = true;
    bool sentFlag = false;
    auto window = RunnerWindow::Create(directory, "OZ - SYNC", "/a", [&](const std::string& program) {
        received.push_back(program);
        // InSendMessage holds only while a sent request is being handled, so it is recorded here
        // and must be false again once serving is over.
        sentFlag = InSendMessage();
        handled = true;
        return accept;
    });
    ASSERT_TRUE(window);

    auto send = [&] {
        SendResult result = SendRunProgram(directory, "OZ - SYNC", "/a", "/a/ąę prog");
        // The answer comes only after the receiver has handled the request.
        EXPECT_TRUE(handled.load());
        return result;
    };
    std::future<SendResult> first = std::async(std::launch::async, send);
    EXPECT_EQ(ServeUntil(*window, first), SendResult::Handled);
    EXPECT_TRUE(sentFlag);
    EXPECT_FALSE(InSendMessage());

    // Changing these without a lock is fine: the first sender has finished and the second has not
    // started. Clearing handled makes the sender's own check count for the second round too.
    accept = false;
    handled = false;
    std::future<SendResult> second = std::async(std::launch::async, send);
    // Refused means that the handler ran and returned false, unlike NoWindow; that is why the
    // program is in the received list twice.
    EXPECT_EQ(ServeUntil(*window, second), SendResult::Refused);
    EXPECT_EQ(received, (std::vector<std::string>{"/a/ąę prog", "/a/ąę prog"}));

    EXPECT_EQ(SendRunProgram(directory, "OZ - NIKT", "/a", "/a/prog"), SendResult::NoWindow);
}

// A request is read up to 64 KiB: one byte more, and the window takes
// nothing and answers nothing.
TEST(RunnerWindow, RequestOfMoreThan64KiBIsNotTaken)
{
    RunnerWindowDirectory directory = OpenDirectory();
    std::vector<std::size_t> received;
    auto window = RunnerWindow::Create(directory, "OZ - DUZY", "/d", [&](const std::string& program) {
        received.push_back(program.size());
        return true;
    });
    ASSERT_TRUE(window);
    // Encoding an empty program gives the size of all the rest. With a two-digit command that is 4
    // + 3 + 10 + 3 + 1 = 21 bytes, which leaves 65536 - 21 = 65515 for the program.
    const std::size_t frame = EncodeRunnerRequest({CM_RUN_PROGRAM, "OZ - DUZY", "/d", ""}).size();
    const std::size_t fits = 64 * 1024 - frame;
    for (const std::size_t length : {fits, fits + 1}) {
        // The prefix "/d/" takes 3 of the bytes, so the whole program is exactly length bytes
        // long.
        const std::string program = "/d/" + std::string(length - 3, 'p');
        ASSERT_EQ(EncodeRunnerRequest({CM_RUN_PROGRAM, "OZ - DUZY", "/d", program}).size(), frame + length);
        // The lambda refers to this round's program, which is sound because ServeUntil collects
        // the result before the round ends.
        std::future<SendResult> sent = std::async(
            std::launch::async, [&] { return SendRunProgram(directory, "OZ - DUZY", "/d", program); });
        // For the sender, a request that was not taken looks the same as no window at all.
        EXPECT_EQ(ServeUntil(*window, sent), length == fits ? SendResult::Handled : SendResult::NoWindow) << length;
    }
    EXPECT_EQ(received, std::vector<std::size_t>{fits});
}

TEST(RunnerWindowLock, MakesChecksAndCreationOneStep)
{
    RunnerWindowDirectory directory = OpenDirectory();
    std::atomic<bool> locked{false};
    // Held by pointer so that the lock can be given up in the middle of the test, after the window
    // exists.
    std::unique_ptr<RunnerWindowLock> lock = std::make_unique<RunnerWindowLock>(directory);
    std::future<bool> other = std::async(std::launch::async, [&] {
        RunnerWindowLock second(directory);
        locked = true;
        // The first holder created its window before this one could look.
        return RunnerWindowExists(directory, "OZ - RAZEM -pracuje", "/r");
    });
    // The kernel lists the second as waiting for the lock: it goes no further.
    ASSERT_TRUE(sktest::WaitUntil([&] { return SomeoneWaitsForTheLockOf(fs::path(directory.path()) / "lock"); }));
    // The other thread is known to be waiting by now, so false means that the lock holds it back,
    // not that it has yet to start.
    EXPECT_FALSE(locked.load());
    auto window = RunnerWindow::Create(directory, "OZ - RAZEM -pracuje", "/r", nullptr);
    // Only now can the second holder go on, and its lookup must see the window. Creating the
    // window after this line would let the lookup run first.
    lock.reset();
    EXPECT_TRUE(other.get());
}

TEST(RunnerWindow, PeerOfAnotherUserIsRefused)
{
    // Only root can switch the child to another user id.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    RunnerWindowDirectory directory = OpenDirectory();
    bool called = false;
    auto window = RunnerWindow::Create(directory, "OZ - OBCY", "/o", [&](const std::string&) {
        called = true;
        return true;
    });
    ASSERT_TRUE(window);
    // Let the stranger reach the socket, so that only the peer check stands.
    const fs::path socketPath = fs::path(directory.path()) / RunnerEndpointName("OZ - OBCY", "/o");
    const fs::path runtime = std::getenv("XDG_RUNTIME_DIR");
    // Kept so that the parent folder can get its own mode back at the end.
    const fs::perms rootPerms = fs::status(runtime.parent_path()).permissions();
    // Connecting needs search permission on each folder of the path and write permission on the
    // socket. This is done after the directory was opened, since Open refuses a folder that others
    // may enter.
    fs::permissions(runtime.parent_path(), fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(runtime, fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(directory.path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(socketPath, fs::perms::all);

    // The request is well formed and names the right window, so its content gives no reason to
    // refuse it. The zero bytes are added as characters because a C string would stop at them.
    std::string request = std::string("SK1") + '\0' + "11" + '\0' + "OZ - OBCY" + '\0' + "/o" + '\0' + "/o/prog" + '\0';
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    pid_t child = fork();
    if (child == 0) {
        // The groups go first and the user id last: after setuid the child has no right to change
        // the others. Each step has its own exit code, and _exit keeps the child from running the
        // test program's cleanup.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            _exit(4);
        if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
            _exit(5);
        // Closes the writing half only: the window sees the end of the request, and the child can
        // still read an answer.
        shutdown(fd, SHUT_WR);
        char answer;
        // End of stream or a read error gives 0; a single byte of answer gives 1.
        _exit(read(fd, &answer, 1) <= 0 ? 0 : 1);
    }
    int status = 0;
    // waitpid returns 0 while the child runs, so the window is served for up to 1000 rounds of 5
    // ms, about five seconds, or until the child ends.
    for (int i = 0; i < 1000 && waitpid(child, &status, WNOHANG) == 0; ++i) {
        window->HandlePending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // For a child already collected above this returns -1, not 0, so only one that still runs is
    // killed. A killed child then fails the WIFEXITED check.
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    // The modes are put back before the assertions, because a failing ASSERT leaves the function
    // at once.
    fs::permissions(runtime.parent_path(), rootPerms);
    fs::permissions(runtime, fs::perms::owner_all);
    fs::permissions(directory.path(), fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0); // the stranger got no answer
    EXPECT_FALSE(called);
}
