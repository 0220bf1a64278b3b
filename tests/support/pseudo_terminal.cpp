/*
 * Forks a child onto a new pseudo-terminal and serves the master side until the child ends or time
 * runs out. One loop drains output, types the line once and checks for the exit without waiting on
 * it.
 */
#include "support/pseudo_terminal.h"

#include <chrono>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace sktest {

TerminalRun RunOnPseudoTerminal(const std::function<int()>& child, const std::string& line, int timeoutSeconds)
{
    TerminalRun run;
    const std::string typed = line + "\n";
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return run;
    if (pid == 0) {
        // A pending alarm outlasts an exec, so it also bounds a program that the child turns into.
        alarm(static_cast<unsigned>(timeoutSeconds));
        _exit(child());
    }
    int status = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        // Read, so that the child never waits on a full terminal.
        pollfd readable{master, POLLIN, 0};
        if (poll(&readable, 1, 20) > 0) {
            char buffer[4096];
            // Once the child's side is closed, poll returns at once and read fails; the pause
            // keeps the loop from spinning.
            if (read(master, buffer, sizeof buffer) <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const pid_t foreground = tcgetpgrp(master);
        // forkpty makes the child a session leader, so its group's id is pid.
        if (!run.typed && foreground > 0 && foreground != pid)
            run.typed = write(master, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    close(master);
    if (ended && WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    return run;
}

} // namespace sktest
