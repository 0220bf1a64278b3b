#pragma once
// How one packer or unpacker run of the runner went.
#include <optional>
#include <string>
#include <vector>

namespace runner {

struct PackerOutcome {
    bool started = false;
    std::optional<int> exitStatus;
    int signal = 0;                      // the signal that ended it; 0 when it exited
    std::vector<std::string> lastLines;  // the last lines it wrote, for the messages
    bool stopped = false;                // the user stopped it ("Przerwij"): failed, whatever its end
    bool Succeeded() const { return started && exitStatus == 0 && !stopped; }
};

} // namespace runner
