// libFuzzer target: any bytes as a .sk4 file in an archive directory, read
// as the runner's mark (set::ReadMark) and through the directory's
// look for marks (set::SetMarksIn), which reads the file with the
// platform's one bounded reader. A mark is one whose first two lines say
// so; the head a runner writes is always read back as its phase, whatever
// follows it and whatever bytes the name holds.
#include "fuzz_check.h"
#include "platform/core/files.h"
#include "set/run_marks.h"
#include "platform/core/text.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string g_dir, g_file; // g_file = g_dir/TEST.sk4

constexpr set::MarkState kPhases[] = {set::MarkState::Unpacking, set::MarkState::Running};

void Write(const std::string& bytes)
{
    std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        std::abort();
}

// What ReadMark says of bytes for name, checked against its two lines.
set::MarkState CheckedRead(const std::string& name, const std::string& bytes)
{
    const set::MarkState state = set::ReadMark(name, bytes);
    FUZZ_CHECK(state != set::MarkState::Nothing);
    if (state != set::MarkState::Other) {
        platform::LineReader lines(bytes);
        FUZZ_CHECK(lines.Next() == name);
        FUZZ_CHECK(lines.Next().rfind(name + "/odwijacz-", 0) == 0);
    }
    return state;
}

// A name as a directory can hold it: no line end, no end-of-file byte, no separator.
std::string AsFileName(const std::string& text)
{
    std::string name;
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '\x1a' && c != '/' && c != '\0')
            name.push_back(c);
    return name;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_file = FuzzScratchFile("TEST.sk4");
    g_dir = g_file.substr(0, g_file.rfind('/'));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const set::MarkState state = CheckedRead("TEST.sk4", bytes);

    // The file as the directory holds it: a mark of set TEST exactly when
    // its bytes are one, never open (nobody holds it), and none but for the
    // set that it would be left out as.
    Write(bytes);
    const platform::Result<std::string> read = platform::ReadFileBytes(g_file, platform::kMarkReadLimit);
    FUZZ_CHECK(read && *read == bytes);
    const std::vector<set::SetMark> marks = set::SetMarksIn(g_dir);
    FUZZ_CHECK(marks.size() == (state == set::MarkState::Other ? 0u : 1u));
    for (const set::SetMark& mark : marks)
        FUZZ_CHECK(mark.archiveName == "TEST" && !mark.open);
    FUZZ_CHECK(set::SetMarksIn(g_dir, "TEST").empty());
    FUZZ_CHECK(set::OpenSetsIn(g_dir).empty());

    // The head that a runner writes for a name made of the input's first
    // line reads back as its phase, whatever follows it.
    const std::size_t lf = bytes.find('\n');
    const std::string name = AsFileName(bytes.substr(0, lf));
    const std::string tail = lf == std::string::npos ? std::string() : bytes.substr(lf + 1);
    for (set::MarkState phase : kPhases) {
        const std::string head = set::MarkHead(name, phase);
        FUZZ_CHECK(CheckedRead(name, head) == phase);
        FUZZ_CHECK(CheckedRead(name, head + tail) == phase);
        // Cut after its first line, or within its second, it is no mark.
        const std::size_t second = head.rfind(name + "/odwijacz-");
        FUZZ_CHECK(second != std::string::npos);
        FUZZ_CHECK(CheckedRead(name, head.substr(0, second)) == set::MarkState::Other);
        FUZZ_CHECK(CheckedRead(name, head.substr(0, second + name.size() + 2)) == set::MarkState::Other);
    }
    return 0;
}
