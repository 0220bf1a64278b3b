// The formats of the archive set driving the real arj.
#include "builder/archive/archive_set.h"

#include "support/arj.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace builder;
using sktest::WriteFile;

namespace {

// Writes a tree, lists the entries that never change, then runs arj with both parameter strings:
// the first must pack what the list leaves out, the second just what it names.
TEST(ArjSet, ParameterStringsPackTheRightFiles)
{
    if (!sktest::HaveArj())
        GTEST_SKIP() << "arj is not installed";
    sktest::TempDir dir;
    WriteFile(dir / "prog.exe", "program");
    WriteFile(dir / "lib.dll", "library");
    WriteFile(dir / "README", "no dot");
    WriteFile(dir / "save" / "wynik.dat", "changes");
    WriteFile(dir / "save" / "stare" / "log.txt", "changes too");
    WriteFile(dir / "data" / "mapa.bin", "never changes");
    WriteFile(dir / "data" / "sub" / "x.txt", "never changes");

    const PackerProfile& arj = DefaultProfiles[0];
    // 1readme.txt shows before [data]: its line must not stop arj's walk into data/sub.
    WriteFile(dir / "1readme.txt", "read me");
    // Names that arj would take for patterns, and a changing file "x" that "[x]" would match.
    for (const char* name : {"[x]", "[.]", "[]", "a*b"})
        WriteFile(dir / name, "a file named like a pattern");
    WriteFile(dir / "x", "changes");
    WriteFile(dir / "[d]" / "sub" / "f", "never changes");
    // True marks a folder, which stands for all it holds: data covers data/sub/x.txt too. README,
    // x and save are left out on purpose, so they must end up in TEST.sk3.
    const std::vector<ListEntry> nonUpdated = {{"1readme.txt", false}, {"[.]", false},     {"[]", false},
                                               {"[d]", true},          {"data", true},     {"[x]", false},
                                               {"a*b", false},         {"lib.dll", false}, {"prog.exe", false}};
    ASSERT_TRUE(WriteListFile((dir / "TEST.sk1").string(), nonUpdated, ListForm::Folders, ListNames::ArjPatterns));
    const std::string line4 = UpdatedArchiveParams(arj, "TEST");
    ASSERT_TRUE(
        WriteDescriptor((dir / "prog.sk0").string(), "TEST", 1, arj, line4, dir.str() + "/prog.exe", dir.str()));
    // The same entries again in the second form; both list files are written before either arj
    // run.
    ASSERT_TRUE(WriteListFile((dir / "TEST.sk4").string(), nonUpdated, ListForm::Patterns, ListNames::ArjPatterns));

    // The listed names are relative, so arj runs inside the directory that holds them.
    ASSERT_EQ(sktest::RunIn(dir.str(), "arj", sktest::SplitParams(line4)), 0);
    ASSERT_EQ(sktest::RunIn(dir.str(), "arj", sktest::SplitParams(NonUpdatedArchiveParams(arj, "TEST"))), 0);

    // README shows that a name without a dot is packed, and x that the listed [x] was taken
    // literally. Files of the set itself, such as prog.sk0 and TEST.sk1, lie in the same directory
    // and must not appear.
    EXPECT_EQ(sktest::ArjContents((dir / "TEST.sk3").string()),
              (std::vector<std::string>{"README", "save/stare/log.txt", "save/wynik.dat", "x"}));
    EXPECT_EQ(sktest::ArjContents((dir / "TEST.sk2").string()),
              (std::vector<std::string>{"1readme.txt", "[.]", "[]", "[d]/sub/f", "[x]", "a*b", "data/mapa.bin",
                                        "data/sub/x.txt", "lib.dll", "prog.exe"}));
}

} // namespace
