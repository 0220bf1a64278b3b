// libFuzzer target: any bytes as a list file that the pkzip and pkunzip
// front ends read, its lines taken as name patterns and matched against
// the paths that the other lines name.
#include "fuzz_check.h"
#include "packers/common/list_file.h"
#include "packers/common/patterns.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string g_file;

constexpr std::size_t kMaxLines = 6; // patterns and paths matched each

void CheckSegments(const std::vector<std::string>& segments)
{
    for (const std::string& segment : segments)
        FUZZ_CHECK(!segment.empty() && segment != "." && segment.find('/') == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_file = FuzzScratchFile("TEST.sk1");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush())
            std::abort();
    }
    const auto lines = packers::ReadListFile(g_file);
    FUZZ_CHECK(lines.has_value());
    for (const std::string& line : *lines)
        FUZZ_CHECK(!line.empty() && line.find_first_of("\n\x1a") == std::string::npos);

    const std::size_t count = std::min(lines->size(), kMaxLines);
    std::vector<std::vector<std::string>> paths;
    for (std::size_t p = 0; p < count; ++p) {
        paths.push_back(packers::SplitPath((*lines)[p]));
        CheckSegments(paths.back());
    }
    for (std::size_t p = 0; p < count; ++p) {
        const packers::PathPattern pattern((*lines)[p]);
        FUZZ_CHECK(pattern.Text() == (*lines)[p]);
        FUZZ_CHECK(pattern.Valid() == !paths[p].empty());
        for (bool dots : {false, true}) {
            // A pattern names the path written as it is, wildcards and all.
            FUZZ_CHECK(!pattern.Valid() || pattern.Names(paths[p], true, dots));
            for (const std::vector<std::string>& path : paths) {
                for (bool folder : {false, true}) {
                    const bool names = pattern.Names(path, folder, dots);
                    const bool covers = pattern.Covers(path, folder, dots);
                    FUZZ_CHECK(!names || covers);
                    FUZZ_CHECK(!names || pattern.Valid());
                }
                pattern.MayNameBelow(path, dots);
            }
        }
    }
    return 0;
}
