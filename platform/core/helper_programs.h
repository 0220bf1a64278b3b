#pragma once
// Helper programs of the desktop (xdg-mime and the like), run and waited for.
#include "platform/core/result.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Runs args[0] (looked for on PATH) with the rest as its arguments, without a
// shell, standard input and error on /dev/null, and waits for its end. Its
// standard output; nothing when it cannot be started or does not end with
// status 0.
std::optional<std::string> RunHelperAndRead(const std::vector<std::string>& args);

// Runs args[0] as RunHelperAndRead does, its standard output and error on
// this process's standard error, and waits for its end. Its exit status
// (128 + signal number when a signal ended it); a Failure when it cannot be
// started.
Result<int> RunHelper(const std::vector<std::string>& args);

} // namespace platform
