#pragma once
// The request that one runner window passes another over its endpoint: a
// command for the window of this title and archive directory, with a
// program. Each field ends in a zero byte.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct RunnerRequest {
    int command = 0;
    std::string title;
    std::string archiveDir;
    std::string program;
    bool operator==(const RunnerRequest&) const = default;
};

// The bytes of a request. Fields hold no zero byte.
std::string EncodeRunnerRequest(const RunnerRequest& request);

// The request in bytes that EncodeRunnerRequest made; nothing for any other bytes.
std::optional<RunnerRequest> DecodeRunnerRequest(std::string_view bytes);

} // namespace platform
