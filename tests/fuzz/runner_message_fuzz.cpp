// libFuzzer target: any bytes as the request one runner window receives
// from another. What is taken is exactly what a sender would have sent.
#include "fuzz_check.h"
#include "platform/core/runner_message.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto request = platform::DecodeRunnerRequest(bytes);
    if (!request)
        return 0;
    FUZZ_CHECK(request->command >= 0);
    for (const std::string* field : {&request->title, &request->archiveDir, &request->program})
        FUZZ_CHECK(field->find('\0') == std::string::npos);
    FUZZ_CHECK(platform::EncodeRunnerRequest(*request) == bytes);
    return 0;
}
