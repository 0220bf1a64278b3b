#pragma once
// No test leaves a process behind and no wait holds a test forever: this
// process becomes the reaper of its orphaned descendants; a test that runs
// past its limit has every descendant ended, so that the wait it hangs in
// ends; every descendant still running when a test ends is ended by its id
// and fails the test.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <string>
#include <vector>

namespace sktest {

// A /proc file read with plain calls (the process may go while it is
// read); empty when it cannot be read.
std::string ReadProcFile(const std::string& path);

// The live processes below this one (zombies left out), deepest first.
std::vector<pid_t> LiveDescendants();

// Installs the watchdog as a listener of every test.
void InstallWatchdog(int limitSeconds);

} // namespace sktest
