/*
 * Checks how arj is recognised from a program file, and which names in a folder it hangs on. The
 * first test sets copies, links and scripts around the installed arj and asks IsArj about each; it
 * is skipped where arj is absent. The second needs only a few small files.
 */
#include "set/packer_quirks.h"
#include "platform/core/process.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/arj.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace set;

namespace {

void WriteProgram(const fs::path& file, const std::string& body)
{
    sktest::WriteFile(file, "#!/bin/sh\n" + body);
    fs::permissions(file, fs::perms::owner_all);
}

} // namespace

TEST(PackerQuirks, ArjIsKnownByItsFileWhateverItIsCalled)
{
    if (!sktest::HaveArj())
        GTEST_SKIP() << "arj is not installed";
    sktest::TempDir dir;
    const std::string arj = ProgramFileToStart("arj", "");
    fs::copy_file(arj, dir / "pakowarka");
    fs::create_symlink(arj, dir / "link-to-packer");
    fs::create_directories(dir / "named");
    // This script prints no banner, so only its name, in capitals and with .EXE, can make it count
    // as arj.
    WriteProgram(dir / "named" / "ARJ.EXE", "exit 0\n");
    // Though it hands everything on to arj, the wrapper must not count as arj itself.
    WriteProgram(dir / "wrapper", "exec arj \"$@\"\n");
    struct Case {
        std::string file;
        bool arj;
    } cases[] = {
        {arj, true},
        {(dir / "pakowarka").string(), true},      // a copy: arj's banner
        {(dir / "link-to-packer").string(), true}, // the link's target
        {(dir / "named" / "ARJ.EXE").string(), true},
        {(dir / "wrapper").string(), false},
        {"/bin/true", false},
        {(dir / "missing").string(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsArj(c.file), c.arj) << c.file;
}

TEST(PackerQuirks, TopLevelDotNamesAreThoseAtTheTopAlone)
{
    sktest::TempDir dir;
    for (const char* name : {".hidden", ".x.sk1", "a.txt", "sub/.inside", ".folder/file"})
        sktest::WriteFile(dir / name, "x");
    const std::vector<std::string> dotNames{".folder", ".hidden", ".x.sk1"};
    // The folder is named once, without the file in it, and sub/.inside is left out until sub
    // itself is asked about.
    EXPECT_EQ(NamesArjHangsOn(dir.str()), dotNames);
    EXPECT_EQ(NamesArjHangsOn((dir / "sub").string()), std::vector<std::string>{".inside"});
}
