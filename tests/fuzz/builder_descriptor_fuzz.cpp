// libFuzzer target: any bytes as a descriptor (.sk0) in the folder that the
// builder opens or creates a set in, read by its two readers
// (builder::ReadDescriptorForOpening and ReadDescriptorForStaleRemoval)
// through the platform's one bounded reader. Each field keeps its limit and
// holds no line end; both readers agree on what they share; the run file
// line comes back as the path it stands for.
#include "builder/archive/archive_set.h"
#include "fuzz_check.h"
#include "platform/core/conventions.h"
#include "platform/core/text.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string g_file;

constexpr const char* kArchiveDir = "/app";

bool HoldsNoLineEnd(const std::string& field)
{
    return field.find_first_of("\r\n\x1a") == std::string::npos;
}

bool FitsIn(const std::string& field, std::size_t limit)
{
    return platform::CharCount(field) <= limit && HoldsNoLineEnd(field);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_file = FuzzScratchFile("prog.sk0");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            std::abort();
    }
    builder::DescriptorForOpening opening;
    builder::DescriptorForStaleRemoval stale;
    FUZZ_CHECK(builder::ReadDescriptorForOpening(g_file, opening));
    FUZZ_CHECK(builder::ReadDescriptorForStaleRemoval(g_file, stale));

    FUZZ_CHECK(FitsIn(opening.ArchiveName, builder::kArchiveNameReadLimit));
    FUZZ_CHECK(opening.PackerIndex >= 0 && opening.PackerIndex <= 9999);
    FUZZ_CHECK(FitsIn(opening.UnpackerExe, 79) && FitsIn(opening.UnpackParams, 120));
    FUZZ_CHECK(HoldsNoLineEnd(opening.RunFile));
    FUZZ_CHECK(FitsIn(stale.ArchiveName, 79));

    // Line 1 cut to 12 characters and to 79 is one line; line 7 is one.
    FUZZ_CHECK(stale.ArchiveName.compare(0, opening.ArchiveName.size(), opening.ArchiveName) == 0);
    FUZZ_CHECK(opening.RunFile == stale.RunFile);

    // A number of line 2 is its digits alone.
    platform::LineReader lines(bytes);
    lines.Skip();
    const std::string line2 = lines.Next();
    FUZZ_CHECK(opening.PackerIndex == builder::ParsePackerIndex(line2));
    if (opening.PackerIndex != 0)
        FUZZ_CHECK(line2.size() <= 4 && line2.find_first_not_of("0123456789") == std::string::npos);

    // Line 7 names the run file: a path below the folder comes back as the
    // line it was written from.
    const std::string runFile = builder::DecodeRunFile(opening.RunFile, kArchiveDir);
    FUZZ_CHECK(runFile.empty() == opening.RunFile.empty());
    if (!runFile.empty()) {
        FUZZ_CHECK(platform::IsFullPath(runFile));
        if (!platform::IsFullPath(opening.RunFile))
            FUZZ_CHECK(builder::EncodeRunFile(runFile, kArchiveDir) == opening.RunFile);
    }
    return 0;
}
