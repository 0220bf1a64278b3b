// libFuzzer target: any bytes as another program's desktop entry, read as
// the association of a document reads it: the main group, then the Exec
// line expanded for one file.
#include "fuzz_check.h"
#include "platform/core/desktop_entry.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kDocument = "/tmp/moje gry/TEST.sk0";

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while ((start = line.find_first_not_of(" \t\n", start)) != std::string::npos) {
        const std::size_t end = std::min(line.find_first_of(" \t\n", start), line.size());
        words.push_back(line.substr(start, end - start));
        start = end;
    }
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string file = FuzzScratchFile("a.desktop");
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);

    const platform::DesktopEntry entry = platform::ReadDesktopEntry(file);
    const std::vector<std::string> args = platform::ExpandExecLine(entry.exec, kDocument, entry.name, entry.icon, file);
    // Whatever the line, a program that is started gets the document.
    FUZZ_CHECK(args.empty() || std::any_of(args.begin(), args.end(), [](const std::string& arg) {
                   return arg.find(kDocument) != std::string::npos;
               }));
    // A line without quotes, escapes or field codes is its words, then the document.
    if (entry.exec.find_first_of("\"\\%") == std::string::npos) {
        std::vector<std::string> expected = Words(entry.exec);
        if (!expected.empty())
            expected.push_back(kDocument);
        FUZZ_CHECK(args == expected);
    }
    return 0;
}
