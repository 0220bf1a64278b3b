#include "support/watchdog.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

namespace sktest {

namespace {

struct ProcessInfo {
    pid_t parent = 0;
    char state = '?';
    std::string name;
};

bool ReadProcess(pid_t pid, ProcessInfo& info)
{
    const std::string text = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > text.size())
        return false;
    info.name = text.substr(open + 1, close - open - 1);
    info.state = text[close + 2];
    info.parent = static_cast<pid_t>(std::atol(text.c_str() + close + 4));
    return true;
}

std::map<pid_t, ProcessInfo> AllProcesses()
{
    std::map<pid_t, ProcessInfo> all;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* d = readdir(proc)) {
            char* end = nullptr;
            long pid = std::strtol(d->d_name, &end, 10);
            ProcessInfo info;
            if (pid > 0 && *end == '\0' && ReadProcess(static_cast<pid_t>(pid), info))
                all[static_cast<pid_t>(pid)] = info;
        }
        closedir(proc);
    }
    return all;
}

void Collect(const std::map<pid_t, ProcessInfo>& all, pid_t parent, std::vector<pid_t>& out)
{
    for (const auto& [pid, info] : all)
        if (info.parent == parent) {
            Collect(all, pid, out);
            if (info.state != 'Z')
                out.push_back(pid);
        }
}

std::string NameOf(pid_t pid)
{
    ProcessInfo info;
    return ReadProcess(pid, info) ? info.name : std::string("?");
}

// When the running test's time is up, in steady-clock ticks; 0 between tests.
// Only atomics: the watching thread is not joined, and a forked death-test
// child, which has no such thread, never waits for it.
std::atomic<std::int64_t> deadline{0};
std::atomic<bool> timedOut{false};

std::int64_t Now()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

// Once the deadline passes, the processes the test waits for are ended.
void Watch()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::int64_t due = deadline.load();
        if (due == 0 || Now() < due || !deadline.compare_exchange_strong(due, 0))
            continue;
        timedOut = true;
        for (pid_t pid : LiveDescendants()) {
            std::fprintf(stderr, "watchdog: ending process %d (%s)\n", static_cast<int>(pid), NameOf(pid).c_str());
            kill(pid, SIGKILL);
        }
    }
}

// Processes that end by themselves soon after their test are given this long.
constexpr auto kGrace = std::chrono::seconds(3);

class Watchdog : public testing::EmptyTestEventListener {
public:
    explicit Watchdog(int limitSeconds) : limit_(limitSeconds) {}

    void OnTestStart(const testing::TestInfo&) override
    {
        timedOut = false;
        deadline = Now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(limit_).count();
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        deadline = 0;
        if (timedOut)
            ADD_FAILURE() << "the test ran longer than " << limit_.count()
                          << " s; the watchdog ended the processes it waited for";
        const auto until = std::chrono::steady_clock::now() + kGrace;
        std::vector<pid_t> left = LiveDescendants();
        while (!left.empty() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            left = LiveDescendants();
        }
        for (pid_t pid : left) {
            ADD_FAILURE() << "process " << pid << " (" << NameOf(pid) << ") outlived its test; ended";
            kill(pid, SIGKILL);
        }
    }

private:
    std::chrono::seconds limit_;
};

} // namespace

// A /proc file read with plain calls: the process may go while it is read.
std::string ReadProcFile(const std::string& path)
{
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[1024];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

std::vector<pid_t> LiveDescendants()
{
    std::vector<pid_t> out;
    Collect(AllProcesses(), getpid(), out);
    return out;
}

void InstallWatchdog(int limitSeconds)
{
    // Orphans of the processes that tests start stay below this process.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    testing::UnitTest::GetInstance()->listeners().Append(new Watchdog(limitSeconds));
    std::thread(Watch).detach();
}

} // namespace sktest
