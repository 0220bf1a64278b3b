#pragma once
// The runner's start: read the descriptor, hand the program over to the
// runner that already works on the archive, or become that runner.
#include <string>
#include <vector>

namespace runner {

inline constexpr int kExitHandedOver = 255;

// args as main() gets them (args[0] the program). Returns the exit code;
// a descriptor that cannot be read ends the process with the fatal report.
int RunnerMain(const std::vector<std::string>& args);

} // namespace runner
