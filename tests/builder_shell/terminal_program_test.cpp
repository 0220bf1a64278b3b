/*
 * Checks how a program is judged to need a terminal: its ELF dynamic section is read for the
 * libraries it needs, and any display library among them rules a terminal out. Two empty-looking
 * results must stay apart: an empty list means a valid program that needs no libraries, while
 * nullopt means the bytes could not be read as ELF. The first tests use files built in memory; the
 * last one uses programs installed on the machine and damaged copies.
 */
#include "builder/shell/terminal_program.h"

#include "builder_shell/elf_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using sktest::ElfWriter;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TerminalProgram, NeededLibrariesOfEveryClassAndByteOrder)
{
    // Names must come back in the order of their DT_NEEDED entries, as the comparison is by
    // position.
    const Names needed{"libc.so.6", "libncursesw.so.6"};
    for (bool is64 : {false, true})
        for (bool big : {false, true}) {
            SCOPED_TRACE(std::string(is64 ? "64" : "32") + (big ? " big" : " little"));
            ElfWriter elf(is64, big);
            EXPECT_EQ(builder::ElfNeededLibraries(elf.Build(needed)), needed);
            EXPECT_EQ(builder::ElfNeededLibraries(elf.Build({}, false)), Names{}); // static
            EXPECT_EQ(builder::ElfNeededLibraries(elf.Build({})), Names{});        // static-pie
        }
}

TEST(TerminalProgram, BrokenOrForeignFilesGiveNoList)
{
    const std::string good = ElfWriter(true, false).Build({"libX11.so.6"});
    // The changed byte lies at 64 + 2 * 56 + 2 * 16 + 8 = 216: past the header, two program
    // headers, the DT_NEEDED and DT_STRTAB entries and the tag of DT_STRSZ. The table is 13 bytes
    // long, one leading zero plus "libX11.so.6" with its terminator, so in little-endian order
    // clearing this one byte makes the size 0.
    std::string badStrtab = good;
    // DT_STRSZ 0: the name's offset lies outside the table.
    badStrtab[sizeof(Elf64_Ehdr) + 2 * sizeof(Elf64_Phdr) + 2 * sizeof(Elf64_Dyn) + 8] = 0;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"script", "#!/bin/sh\nexec vi \"$@\"\n"},
        {"garbage", std::string(200, '\x5a')},
        {"magic alone", std::string(ELFMAG, SELFMAG)},
        {"bad class", std::string(ELFMAG, SELFMAG) + '\x07' + '\x01' + std::string(64, '\0')},
        {"header cut", good.substr(0, sizeof(Elf64_Ehdr) - 1)},
        {"program headers cut", good.substr(0, sizeof(Elf64_Ehdr) + sizeof(Elf64_Phdr) + 3)},
        {"dynamic section cut", good.substr(0, sizeof(Elf64_Ehdr) + 2 * sizeof(Elf64_Phdr) + 5)},
        {"name cut", good.substr(0, good.size() - 3)},
        {"name outside the table", badStrtab},
    };
    for (const Case& c : cases)
        EXPECT_EQ(builder::ElfNeededLibraries(c.bytes), std::nullopt) << c.what;
    // The uncut file still gives its name, so the failures above come from the damage and not from
    // the fixture.
    EXPECT_EQ(builder::ElfNeededLibraries(good), Names{"libX11.so.6"});
}

TEST(TerminalProgram, DisplayLibraries)
{
    for (const char* name : {"libX11.so.6", "libX11-xcb.so.1", "libxcb-shm.so.0", "libwayland-client.so.0",
                             "libQt6Gui.so.6", "libQt5Widgets.so.5", "libQtGui.so.4", "libgtk-3.so.0",
                             "libgdk_pixbuf-2.0.so.0", "libSDL2-2.0.so.0", "/usr/lib/libX11.so"})
        EXPECT_TRUE(builder::IsDisplayLibrary(name)) << name;
    // Near misses: the core and network parts of Qt and the Wayland server library don't open
    // windows, and "libX" alone is too short a match.
    for (const char* name : {"libc.so.6", "libncursesw.so.6", "libtinfo.so.6", "libQt6Core.so.6", "libQt6Network.so.6",
                             "libwayland-server.so.0", "libm.so.6", "libX.so"})
        EXPECT_FALSE(builder::IsDisplayLibrary(name)) << name;
}

// Real programs of this machine, and files next to them.
TEST(TerminalProgram, FilesOfThisMachine)
{
    std::string terminal;
    // The first candidate present is used; the test can't go on without one.
    for (const char* candidate : {"/bin/nano", "/usr/bin/vim.tiny", "/bin/ls"})
        if (fs::exists(candidate)) {
            terminal = candidate;
            break;
        }
    ASSERT_FALSE(terminal.empty());
    const std::string gui = SK_BIN_DIR "/sakwator";
    ASSERT_TRUE(fs::exists(gui));

    sktest::TempDir dir;
    const std::string real = ReadBytes(terminal);
    const auto write = [&](const char* name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(dir.path() / name, std::ios::binary) << bytes;
        return (dir.path() / name).string();
    };
    struct Case {
        std::string path;
        bool terminal;
    };
    // Scripts, damaged files, folders and missing paths all give false, even the script that runs
    // a terminal program, because only the file's own bytes count.
    std::vector<Case> cases{
        {terminal, true},
        {gui, false},
        {write("skrypt", "#!/bin/sh\nexec " + terminal + "\n"), false},
        {write("smieci", std::string(4096, '\x7f')), false},
        {write("uciete", real.substr(0, 300)), false},
        {write("pusty", ""), false},
        {dir.str(), false}, // a folder
        {dir.str() + "/brak", false},
    };
    // A statically linked program lists no libraries, and that counts as a terminal program.
    if (fs::exists("/sbin/ldconfig")) // statically linked on Debian
        cases.push_back({"/sbin/ldconfig", true});
    for (const Case& c : cases)
        EXPECT_EQ(builder::IsTerminalProgram(c.path), c.terminal) << c.path;

    // What the file gives is what its bytes give.
    EXPECT_EQ(builder::ElfNeededLibrariesOfFile(terminal), builder::ElfNeededLibraries(real));
    const auto guiNeeded = builder::ElfNeededLibrariesOfFile(gui);
    // Must hold before the optional is dereferenced below.
    ASSERT_TRUE(guiNeeded);
    EXPECT_NE(std::find(guiNeeded->begin(), guiNeeded->end(), "libQt6Gui.so.6"), guiNeeded->end());
}

} // namespace
