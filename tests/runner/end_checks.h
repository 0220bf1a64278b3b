#pragma once
// Waits counted in the end checks of a runner of this process, never in time.
#include <filesystem>
#include <string>

#include "runner/runner_window.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace sktest {

// Whether the process of this id has ended: gone, or a zombie not reaped yet.
inline bool ProcessEnded(const std::string& pid)
{
    const std::string stat = ReadFile("/proc/" + pid + "/stat");
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
}

// The id that a program wrote to file (echo $$ > file), once it is there whole.
inline std::string WrittenPid(const std::filesystem::path& file)
{
    std::string pid;
    WaitUntil([&] {
        pid = ReadFile(file);
        return !pid.empty() && pid.back() == '\n';
    });
    return pid.empty() ? pid : pid.substr(0, pid.size() - 1);
}

// Waits until `passes` end checks have looked since `since` (a value of
// runner::EndChecksLooked()), or until stop() holds; whether they have.
template <typename Stop>
bool WaitForEndChecks(unsigned since, unsigned passes, Stop stop)
{
    auto looked = [&] { return runner::EndChecksLooked() - since >= passes; };
    WaitUntil([&] { return looked() || stop(); });
    return looked();
}

// Waits until the program that wrote its id to pidFile has ended, then
// until `passes` end checks have looked since, or until stop() holds;
// whether they have.
template <typename Stop>
bool WaitForEndChecksAfterTheEndOf(const std::filesystem::path& pidFile, unsigned passes, Stop stop)
{
    const std::string pid = WrittenPid(pidFile);
    WaitUntil([&] { return ProcessEnded(pid); });
    return WaitForEndChecks(runner::EndChecksLooked(), passes, stop);
}

} // namespace sktest
