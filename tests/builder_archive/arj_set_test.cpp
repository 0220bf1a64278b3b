// The formats of the archive set driving the real arj.
#include "builder/archive/archive_set.h"

#include "support/arj.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace builder;
using sktest::WriteFile;

namespace {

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
    const std::vector<std::string> nonUpdated = {"[data]", "lib.dll", "prog.exe"};
    ASSERT_TRUE(WriteListFile((dir / "TEST.sk1").string(), nonUpdated, ListForm::Folders));
    const std::string line4 = UpdatedArchiveParams(arj, "TEST");
    ASSERT_TRUE(WriteDescriptor((dir / "prog.sk0").string(), "TEST", 1, arj, line4, dir.str() + "/prog.exe",
                                dir.str()));
    ASSERT_TRUE(WriteListFile((dir / "TEST.sk4").string(), nonUpdated, ListForm::Patterns));

    ASSERT_EQ(sktest::RunIn(dir.str(), "arj", sktest::SplitParams(line4)), 0);
    ASSERT_EQ(sktest::RunIn(dir.str(), "arj", sktest::SplitParams(NonUpdatedArchiveParams(arj, "TEST"))), 0);

    EXPECT_EQ(sktest::ArjContents((dir / "TEST.sk3").string()),
              (std::vector<std::string>{"README", "save/stare/log.txt", "save/wynik.dat"}));
    EXPECT_EQ(sktest::ArjContents((dir / "TEST.sk2").string()),
              (std::vector<std::string>{"data/mapa.bin", "data/sub/x.txt", "lib.dll", "prog.exe"}));
}

} // namespace
