#include "platform/core/descendants.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/text.h"

namespace platform {

namespace {

struct ProcessState {
    pid_t parent = 0;
    char state = '?';
};

// Parent and state from /proc/PID/stat; the name in parentheses may hold
// blanks and parentheses itself, so the fields are read after its last ")".
Result<ProcessState> ReadState(const std::string& pid)
{
    const std::string file = "/proc/" + pid + "/stat";
    const Result<std::string> read = ReadFileBytes(file, kProcStatReadLimit);
    if (!read)
        return read.Error();
    const std::string& bytes = *read;
    const std::size_t close = bytes.rfind(')');
    if (close == std::string::npos || close + 4 >= bytes.size())
        return Failure{EINVAL, file};
    ProcessState state;
    state.state = bytes[close + 2];
    state.parent = static_cast<pid_t>(std::strtol(bytes.c_str() + close + 4, nullptr, 10));
    return state;
}

// Calls f with the pid and state of every child of this process.
template <typename F>
void ForEachChild(F f)
{
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (!proc)
        return;
    while (dirent* d = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(d->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const Result<ProcessState> st = ReadState(d->d_name);
        if (st && st->parent == self)
            f(static_cast<pid_t>(pid), st->state);
    }
    closedir(proc);
}

// Whether this process has a child at all, ended or not.
bool HasChildren()
{
    siginfo_t info{};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 || errno != ECHILD;
}

// Whether any child of this process still runs: the ended ones are reaped,
// one at a time, until one that runs is left or none. No look at /proc.
bool AnyChildLives()
{
    for (;;) {
        siginfo_t info{};
        if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (info.si_pid == 0)
            return true; // children, none of them ended
        waitpid(info.si_pid, nullptr, WNOHANG);
    }
}

} // namespace

bool BecomeSubreaper()
{
    return prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
}

NewChildren::NewChildren()
{
    if (!HasChildren())
        return;
    ForEachChild([this](pid_t pid, char) { before_.push_back(pid); });
}

int NewChildren::Live()
{
    if (before_.empty())
        return AnyChildLives() ? 1 : 0;
    int live = 0;
    ForEachChild([&](pid_t pid, char state) {
        if (std::find(before_.begin(), before_.end(), pid) != before_.end())
            return;
        if (state == 'Z' || state == 'X') {
            int status = 0;
            waitpid(pid, &status, WNOHANG);
        } else {
            ++live;
        }
    });
    return live;
}

} // namespace platform
