/*
 * Spawns a program whose standard input is a pipe that the object holds open, so that a child
 * reading it blocks until the object goes. If the pipe or the spawn fails, pid_ is -1 and the
 * object counts as not running. Running and RunsImage ask /proc afresh at each call, the second
 * building on the first.
 */
#include "support/held_process.h"

#include "support/watchdog.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sktest {

HeldProcess::HeldProcess(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                         const std::vector<std::string>& env)
{
    int pipeEnds[2];
    // Close-on-exec keeps the write end out of the child, which would otherwise hold its own input
    // open; dup2 onto 0 makes a copy without the flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> settings = env;
    std::vector<char*> envp;
    for (std::string& setting : settings)
        envp.push_back(setting.data());
    // Inherited settings follow the caller's, since getenv takes the first match.
    for (char** inherited = environ; *inherited; ++inherited)
        envp.push_back(*inherited);
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[0]);
    input_ = pipeEnds[1];
}

HeldProcess::~HeldProcess()
{
    // kill with -1 would signal every process within reach, hence the test.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0)
        close(input_);
}

bool HeldProcess::Running() const
{
    if (pid_ <= 0)
        return false;
    const std::string text = ReadProcFile("/proc/" + std::to_string(pid_) + "/stat");
    // The state letter stands two places after the last ')', as the name in brackets may hold one
    // itself: in "12 (a) b) S" that is index 8, so 10 gives S.
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

bool HeldProcess::RunsImage(const std::string& file) const
{
    const std::string proc = "/proc/" + std::to_string(pid_);
    std::error_code ec;
    if (!Running() || !std::filesystem::equivalent(proc + "/exe", file, ec))
        return false;
    // An exec in progress shows its new image before its command line.
    return !ReadProcFile(proc + "/cmdline").empty();
}

} // namespace sktest
