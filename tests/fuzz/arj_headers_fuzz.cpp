// libFuzzer target: any bytes as an arj archive whose names are read from its headers.
#include "fuzz_check.h"
#include "set/arj_headers.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t reads = 0;
    const set::ReadAt readAt = [&](std::uint64_t offset, std::size_t n, std::string& out) {
        ++reads;
        // Every read lies inside the archive.
        FUZZ_CHECK(offset <= bytes.size() && n <= bytes.size() - offset);
        out = bytes.substr(offset, n);
        return true;
    };
    std::vector<std::string> names;
    set::ReadArjNames(readAt, bytes.size(), names);
    // Each header takes at least four bytes, each name at least one more.
    FUZZ_CHECK(names.size() * 5 <= bytes.size() + 5);
    FUZZ_CHECK(reads <= bytes.size() + 2);
    for (const std::string& name : names)
        FUZZ_CHECK(name.find('\0') == std::string::npos);
    return 0;
}
