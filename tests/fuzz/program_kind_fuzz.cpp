// libFuzzer target: any bytes as a program file of an unpacked set, read
// for its kind (platform::ProgramKindOf) from memory and through the file,
// under each name a run file may have. The first byte chooses the name.
// Both reads agree; only "MZ" makes a Windows program, and a file is a DOS
// program only by "MZ" or a .com or .bat name.
#include "fuzz_check.h"
#include "platform/core/program_kind.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr std::array<const char*, 5> kNames{"PROG.EXE", "gra.com", "START.BAT", "prog", "readme.txt"};
std::array<std::string, kNames.size()> g_files;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (std::size_t i = 0; i < kNames.size(); ++i)
        g_files[i] = FuzzScratchFile(kNames[i]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t which = data[0] % kNames.size();
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const platform::ProgramKind kind = platform::ProgramKindOfBytes(kNames[which], bytes);
    const bool mz = bytes.starts_with("MZ");
    FUZZ_CHECK(kind != platform::ProgramKind::DosOrWindows);
    FUZZ_CHECK(kind != platform::ProgramKind::Windows || mz);
    if (mz)
        FUZZ_CHECK(kind != platform::ProgramKind::Native);
    if (!mz && platform::ProgramKindOfName(kNames[which]) != platform::ProgramKind::Dos)
        FUZZ_CHECK(kind == platform::ProgramKind::Native);
    {
        std::ofstream out(g_files[which], std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            std::abort();
    }
    FUZZ_CHECK(platform::ProgramKindOfFile(g_files[which]) == kind);
    return 0;
}
