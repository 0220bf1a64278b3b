/*
 * Runs helper programs through posix_spawnp and blocks until they end, either collecting their
 * standard output or sending it to standard error. Both ways describe the child's descriptors as
 * file actions, which are destroyed after the start whether it worked or not. A helper that did
 * start is then waited for, so that it does not stay a zombie.
 */
#include "platform/core/helper_programs.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// Starts args[0] from PATH with the descriptors that `actions` sets up; its
// process id.
Result<pid_t> StartHelper(const std::vector<std::string>& args, const posix_spawn_file_actions_t& actions)
{
    // The pointers lead into the strings of args, which must outlive the call and hold at least
    // the program's name.
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0)
        return Failure{rc, args[0]};
    return pid;
}

// Waits for the end of pid: its exit status, 128 + signal number for a signal.
int WaitForEnd(pid_t pid)
{
    int status = 0;
    // A signal handled here may interrupt the wait, which is then taken up again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A helper killed by signal 9 gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

std::optional<std::string> RunHelperAndRead(const std::vector<std::string>& args)
{
    int pipeFds[2];
    // The close-on-exec flag keeps the pipe's original ends out of the helper, which has only the
    // copy made as descriptor 1.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const Result<pid_t> pid = StartHelper(args, actions);
    posix_spawn_file_actions_destroy(&actions);
    // While this write end stayed open, the read loop below would never see the end of the output.
    close(pipeFds[1]);
    if (!pid) {
        close(pipeFds[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    for (;;) {
        ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got > 0)
            output.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(pipeFds[0]);
    // The wait comes after reading to the end: a helper with more output than the pipe holds would
    // otherwise block for good.
    if (WaitForEnd(*pid) != 0)
        return std::nullopt;
    return output;
}

Result<int> RunHelper(const std::vector<std::string>& args)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Descriptor 2 is copied onto 1, so the helper's ordinary output joins its errors.
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
    // What this process has written so far comes before the helper's own.
    std::fflush(nullptr);
    const Result<pid_t> pid = StartHelper(args, actions);
    posix_spawn_file_actions_destroy(&actions);
    if (!pid)
        return pid.Error();
    return WaitForEnd(*pid);
}

} // namespace platform
