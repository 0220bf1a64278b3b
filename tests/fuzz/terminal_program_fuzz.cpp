// libFuzzer target: any bytes as a program file that the user adds as a run
// file, read for its DT_NEEDED names (builder::ElfNeededLibraries), from
// memory and through the file. Both agree; what is no ELF file gives no
// list; every name read holds no NUL and keeps the reader's bounds.
#include "builder/shell/terminal_program.h"
#include "fuzz_check.h"

#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string g_file;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_file = FuzzScratchFile("program");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto needed = builder::ElfNeededLibraries(bytes);
    if (size < SELFMAG || std::memcmp(data, ELFMAG, SELFMAG) != 0)
        FUZZ_CHECK(!needed);
    if (needed) {
        FUZZ_CHECK(needed->size() <= 1024);
        for (const std::string& name : *needed)
            FUZZ_CHECK(name.size() < 4096 && name.find('\0') == std::string::npos);
    }
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            std::abort();
    }
    FUZZ_CHECK(builder::ElfNeededLibrariesOfFile(g_file) == needed);
    FUZZ_CHECK(builder::IsTerminalProgram(g_file) ==
               (needed && std::none_of(needed->begin(), needed->end(), builder::IsDisplayLibrary)));
    return 0;
}
