/*
 * Finds the processes of this user that work in a folder, by reading /proc. Look takes a list of
 * pids, leaves out this process and its ancestors, and asks LookAt about each of the rest; WorksIn
 * then decides by the program file, the current directory, the open files and the mapped files. A
 * first search goes over all pids, a later one only over the users already found. What cannot be
 * read counts as no use of the folder. Start times are in clock ticks since boot throughout, so
 * they can be compared with the since of a FolderUse.
 */
#include "platform/core/folder_users.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/core/parallel.h"
#include "platform/core/result.h"
#include "platform/core/scoped_fd.h"

namespace platform {

namespace {

// PF_KTHREAD in the flags of /proc/PID/stat.
constexpr unsigned long long kKernelThreadFlag = 0x00200000;

// The fields of /proc/PID/stat that matter here; the name in parentheses
// may hold blanks and parentheses itself, so the rest is read after its last ")".
struct ProcStat {
    std::string name;
    char state = '?';
    int parent = 0;
    unsigned long long start = 0;
    bool kernelThread = false;
};

// Reads until read returns 0, because files of /proc tell no size beforehand.
Result<std::string> ReadAll(int dirFd, const char* name)
{
    ScopedFd fd(openat(dirFd, name, O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return SystemFailure(name);
    std::string out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0)
            return SystemFailure(name);
        if (n == 0)
            return out;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

Result<ProcStat> ReadStat(int procFd)
{
    const Result<std::string> read = ReadAll(procFd, "stat");
    if (!read)
        return read.Error();
    const std::string& bytes = *read;
    const std::size_t open = bytes.find('(');
    const std::size_t close = bytes.rfind(')');
    // For "42 (a) b) S 1 ..." the first "(" and the last ")" enclose the name "a) b". The check on
    // close + 4 makes sure that the state and something after it are there.
    if (open == std::string::npos || close == std::string::npos || close < open || close + 4 >= bytes.size())
        return Failure{EINVAL, "stat"};
    ProcStat out;
    out.name = bytes.substr(open + 1, close - open - 1);
    // After ")" come a blank, the state letter and another blank, so the numbers start at close +
    // 3; strtoull skips the blanks.
    out.state = bytes[close + 2];
    // Fields from the state on: 3 state, 4 ppid, ... 22 starttime.
    const char* p = bytes.c_str() + close + 3;
    char* end = nullptr;
    // Fields that are not wanted are parsed too, since only counting leads to the next. Field 9
    // holds the flags.
    for (int field = 4; field <= 22; ++field) {
        const unsigned long long value = std::strtoull(p, &end, 10);
        if (end == p)
            return Failure{EINVAL, "stat"};
        if (field == 4)
            out.parent = static_cast<int>(value);
        if (field == 9)
            out.kernelThread = (value & kKernelThreadFlag) != 0;
        if (field == 22)
            out.start = value;
        p = end;
    }
    return out;
}

std::string LinkAt(int dirFd, const char* name)
{
    char target[4096];
    const ssize_t n = readlinkat(dirFd, name, target, sizeof target);
    // A target that fills the buffer may have been cut, so it is dropped like an unreadable link.
    // The empty string lies below no folder.
    return n <= 0 || n == static_cast<ssize_t>(sizeof target) ? std::string()
                                                              : std::string(target, static_cast<std::size_t>(n));
}

bool IsBelow(const std::string& path, const std::string& folder)
{
    // The character after the prefix must be a slash: "/opt/app/x" is below "/opt/app",
    // "/opt/app2/x" is not, and neither is "/opt/app" itself. A folder that ends in a slash, such
    // as "/", has it in the prefix already. The folder must not be empty, as back() needs a
    // character.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (folder.back() == '/' || path[folder.size()] == '/');
}

bool IsAtOrBelow(const std::string& path, const std::string& folder)
{
    return path == folder || IsBelow(path, folder);
}

bool HasOpenFileBelow(int procFd, const std::string& folder)
{
    ScopedFd fdDir(openat(procFd, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fdDir.get() < 0)
        return false;
    // closedir closes the descriptor it was given, so the stream gets a duplicate; fdDir is still
    // needed to read the links in the loop.
    DIR* dir = fdopendir(dup(fdDir.get()));
    if (!dir)
        return false;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        // Sockets and pipes have targets such as "socket:[123]", which do not begin with a
        // folder's path and so never match.
        if (IsBelow(LinkAt(fdDir.get(), entry->d_name), folder)) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// A line of /proc/PID/maps ends in the mapped file's path, if any, after
// blanks; no field before it holds a "/".
bool HasMappedFileBelow(int procFd, const std::string& folder)
{
    const Result<std::string> maps = ReadAll(procFd, "maps");
    if (!maps)
        return false;
    // The blank in front ties the match to the start of the path: for "/opt/app" a mapping of
    // "/mnt/opt/app/lib.so" does not count. The slash at the end keeps out "/opt/app2".
    return maps->find(" " + folder + (folder.back() == '/' ? "" : "/")) != std::string::npos;
}

// Whether the process of procFd works in the folder.
bool WorksIn(int procFd, const ProcStat& stat, const FolderUse& use)
{
    if (IsBelow(LinkAt(procFd, "exe"), use.folder))
        return true;
    // Merely standing in the folder counts only for a process started after since; a shell that
    // was there before does not hold it. The other tests apply whatever the start time.
    if (stat.start > use.since && IsAtOrBelow(LinkAt(procFd, "cwd"), use.folder))
        return true;
    return HasOpenFileBelow(procFd, use.folder) || HasMappedFileBelow(procFd, use.folder);
}

// This process and its ancestors: they wait for it, so they never hold it.
std::vector<int> SelfAndAncestors()
{
    std::vector<int> chain;
    // The pid is added before its stat is read, so this process is in the chain even when /proc
    // cannot be read. The walk ends before pid 1, and the bound on the size ends it should the
    // parents read form a circle.
    for (int pid = getpid(); pid > 1 && chain.size() < 4096;) {
        chain.push_back(pid);
        ScopedFd fd(open(("/proc/" + std::to_string(pid)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.get() < 0)
            break;
        const Result<ProcStat> stat = ReadStat(fd.get());
        if (!stat)
            break;
        pid = stat->parent;
    }
    return chain;
}

// Looks at one process; true (with its name) when it works in the folder.
bool LookAt(int pid, const FolderUse& use, std::string& name)
{
    // All later reads go through this one descriptor, so they cannot mix in another process that
    // gets the same pid after this one ends.
    ScopedFd procFd(open(("/proc/" + std::to_string(pid)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    // The owner of /proc/PID is compared with the effective user, so other users' processes are
    // left out, also when this one runs as root.
    if (procFd.get() < 0 || fstat(procFd.get(), &st) != 0 || st.st_uid != geteuid())
        return false;
    const Result<ProcStat> stat = ReadStat(procFd.get());
    // Kernel threads hold no user's files; root sees a hundred of them.
    if (!stat || stat->state == 'Z' || stat->state == 'X' || stat->kernelThread)
        return false;
    if (!WorksIn(procFd.get(), *stat, use))
        return false;
    name = stat->name;
    return true;
}

std::vector<int> AllPids()
{
    std::vector<int> pids;
    DIR* proc = opendir("/proc");
    if (!proc)
        return pids;
    while (dirent* d = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(d->d_name, &end, 10);
        // "1234" is taken; "self" gives 0, and a name with anything after its digits leaves end
        // short of the terminator.
        if (pid > 0 && *end == '\0')
            pids.push_back(static_cast<int>(pid));
    }
    closedir(proc);
    return pids;
}

std::vector<FolderUser> Look(const std::vector<int>& candidates, const FolderUse& use)
{
    const std::vector<int> leftOut = SelfAndAncestors();
    std::vector<std::string> names(candidates.size());
    // One char for each candidate rather than vector<bool>, whose packed bits share bytes: each
    // index then writes only to its own slots here and in names, with no lock needed between calls
    // that run at once.
    std::vector<char> works(candidates.size(), 0);
    ForEachIndex(candidates.size(), [&](std::size_t i) {
        if (std::find(leftOut.begin(), leftOut.end(), candidates[i]) == leftOut.end())
            works[i] = LookAt(candidates[i], use, names[i]);
    });
    std::vector<FolderUser> users;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (works[i])
            users.push_back({candidates[i], names[i]});
    // The order of the candidates is that of /proc or of the caller; sorting makes the result, and
    // the names shown first in the text, the same for the same processes.
    std::sort(users.begin(), users.end(), [](const FolderUser& a, const FolderUser& b) { return a.pid < b.pid; });
    return users;
}

} // namespace

std::vector<FolderUser> ProcessesWorkingIn(const FolderUse& use)
{
    return Look(AllPids(), use);
}

std::vector<FolderUser> StillWorkingIn(const FolderUse& use, const std::vector<FolderUser>& users)
{
    std::vector<int> pids;
    for (const FolderUser& user : users)
        pids.push_back(user.pid);
    // Only the pids are carried over: names are read afresh and each process is judged again.
    // Processes that came to the folder since the first search are not found.
    return Look(pids, use);
}

unsigned long long OwnStartTime()
{
    ScopedFd fd(open("/proc/self", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return 0;
    const Result<ProcStat> stat = ReadStat(fd.get());
    // 0 stands for a failed read. It is below the start time of any ordinary process, so as a
    // since it would let every current directory count.
    return stat ? stat->start : 0;
}

unsigned long long StartTimeNow()
{
    // Start times count clock ticks since boot, suspended time included.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const long ticks = sysconf(_SC_CLK_TCK);
    // With 100 ticks a second, 12.34 s gives 12 * 100 + 340000000 / 10000000 = 1234. Parts of a
    // tick are cut off.
    return static_cast<unsigned long long>(now.tv_sec) * static_cast<unsigned long long>(ticks) +
           static_cast<unsigned long long>(now.tv_nsec) / (1000000000ull / static_cast<unsigned long long>(ticks));
}

std::string FolderUsersText(const std::vector<FolderUser>& users)
{
    constexpr std::size_t kNamed = 3;
    std::string text;
    for (std::size_t i = 0; i < users.size() && i < kNamed; ++i) {
        if (i > 0)
            text += ", ";
        text += users[i].name + " (" + std::to_string(users[i].pid) + ")";
    }
    // Five users give three names and " i jeszcze 2"; with three or fewer nothing is added, and
    // with none the text is empty.
    if (users.size() > kNamed)
        text += " i jeszcze " + std::to_string(users.size() - kNamed);
    return text;
}

} // namespace platform
