#pragma once
// How one packer or unpacker run of the runner went.
#include <optional>
#include <string>
#include <vector>

namespace runner {

struct PackerOutcome {
    bool started = false;
    std::optional<int> exitStatus;
    std::vector<std::string> stoppedBy;  // names on which the packer would hang: not started
    bool Succeeded() const { return started && exitStatus == 0; }
};

} // namespace runner
