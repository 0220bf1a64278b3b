#pragma once
// Runs the real arj for end-to-end tests.
#include <memory>
#include <string>
#include <vector>

#include "support/held_process.h"

namespace sktest {

bool HaveArj();
// Runs program with args in dir (stdin from /dev/null, output captured);
// returns the exit status, or -1 when it could not run or timed out.
int RunIn(const std::string& dir, const std::string& program, const std::vector<std::string>& args,
          std::string* output = nullptr, int timeoutMs = 30000);
// Splits a parameter string at blanks, as programs are started here.
std::vector<std::string> SplitParams(const std::string& params);
// The paths stored in an arj archive, sorted.
std::vector<std::string> ArjContents(const std::string& archive);

// The arj of PATH, started in dir (which it fills) on a question that it
// waits to have answered: another process of the packer's own file,
// running until the object goes. Nothing when arj is missing or did not start.
std::unique_ptr<HeldProcess> StartWaitingArj(const std::string& dir);

} // namespace sktest
