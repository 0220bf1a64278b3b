// The front ends' switch tables.
#include "packers/pkunzip/pkunzip_options.h"
#include "packers/pkzip/pkzip_options.h"
#include "support/arj.h"

#include <gtest/gtest.h>

namespace {

// Feeds command lines, cut into words by SplitParams, to the two ParseArguments functions and
// checks the options or the error that come back. No program is started and no archive is touched.
// An empty error means the line was accepted, so it is checked before the options are. The tests
// cover whole lines as they are used in practice, then single switches, then lines that must be
// refused.
TEST(PkzipSwitches, TheProfileLinesAsTheyStand)
{
    // Switches, the archive, the files to pack and the exclusions stand mixed in one line. The
    // first word that is no switch is the archive, and the * after it is an include.
    const auto r = pkzip::ParseArguments(sktest::SplitParams(
        "-u -en -Jhrs -whs -r -P TEST.sk3 * -x@TEST.sk1 -x@TEST.sk4 -x*.sk0 -xTEST.sk1 -xTEST.sk2"));
    ASSERT_EQ(r.error, "");
    const pkzip::Options& o = r.options;
    EXPECT_EQ(o.command, pkzip::Command::Update);
    EXPECT_EQ(o.level, 6);
    EXPECT_TRUE(o.recurse);
    EXPECT_TRUE(o.storePaths);
    // Set by -Jhrs or -whs, which stand together here; the table in the next test tells some of
    // their letters apart.
    EXPECT_TRUE(o.hiddenFiles);
    EXPECT_EQ(o.archive, "TEST.sk3");
    ASSERT_EQ(o.includes.size(), 1u);
    EXPECT_EQ(o.includes[0].text, "*");
    std::vector<std::pair<std::string, bool>> excludes;
    for (const auto& x : o.excludes)
        excludes.emplace_back(x.text, x.isList);
    EXPECT_EQ(excludes,
              (std::vector<std::pair<std::string, bool>>{
                  {"TEST.sk1", true}, {"TEST.sk4", true}, {"*.sk0", false}, {"TEST.sk1", false}, {"TEST.sk2", false}}));

    // Without -x, a word that starts with @ is an include read from a list, and the @ is not kept
    // in its text.
    const auto second = pkzip::ParseArguments(sktest::SplitParams("-u -en -Jhrs -whs -r -P TEST.sk2 @TEST.sk4"));
    ASSERT_EQ(second.error, "");
    ASSERT_EQ(second.options.includes.size(), 1u);
    EXPECT_TRUE(second.options.includes[0].isList);
    EXPECT_EQ(second.options.includes[0].text, "TEST.sk4");
}

TEST(PkzipSwitches, EachSwitchAndWhatIsRefused)
{
    // The rows show that capitals work, that switches may follow the archive, and that repeating
    // -u is harmless. The levels are 0 for -e0, 1 for -es, 3 for -ef, 6 when none is given and 9
    // for -ex. -Jr alone leaves hiddenFiles false, while -wS with -wh sets it.
    struct Case {
        const char* line;
        int level;
        pkzip::Command command;
        bool recurse, paths, hidden;
    } good[] = {
        {"a.zip x", 6, pkzip::Command::Add, false, false, false},
        {"-e0 a.zip x", 0, pkzip::Command::Add, false, false, false},
        {"-es -f a.zip x", 1, pkzip::Command::Freshen, false, false, false},
        {"-EF -A a.zip x", 3, pkzip::Command::Add, false, false, false},
        {"-ex -p -R a.zip x", 9, pkzip::Command::Add, true, true, false},
        {"a.zip -Jr x", 6, pkzip::Command::Add, false, false, false},
        {"a.zip -wS x -wh", 6, pkzip::Command::Add, false, false, true},
        {"-u -u a.zip x", 6, pkzip::Command::Update, false, false, false},
    };
    for (const Case& c : good) {
        const auto r = pkzip::ParseArguments(sktest::SplitParams(c.line));
        ASSERT_EQ(r.error, "") << c.line;
        EXPECT_EQ(r.options.level, c.level) << c.line;
        EXPECT_EQ(r.options.command, c.command) << c.line;
        EXPECT_EQ(r.options.recurse, c.recurse) << c.line;
        EXPECT_EQ(r.options.storePaths, c.paths) << c.line;
        EXPECT_EQ(r.options.hiddenFiles, c.hidden) << c.line;
    }
    // Refused are unknown switches, -e without a level, -x and -x@ without a name, two different
    // commands, and a line with no archive. -rp fails because switches can't be joined into one
    // word.
    for (const char* bad : {"-m a.zip x", "-e a.zip x", "-eq a.zip x", "-Jq a.zip x", "-w a.zip x", "-x a.zip x",
                            "-x@ a.zip x", "-rp a.zip x", "-u -f a.zip x", "-r", "- a.zip x", "-d a.zip x"})
        EXPECT_NE(pkzip::ParseArguments(sktest::SplitParams(bad)).error, "") << bad;
    // .zip is added only when the last part of the path has no extension: the dot in dir.d does
    // not count, while TEST.sk3 stays as it is.
    EXPECT_EQ(pkzip::ArchivePath("kopia"), "kopia.zip");
    EXPECT_EQ(pkzip::ArchivePath("dir.d/kopia"), "dir.d/kopia.zip");
    EXPECT_EQ(pkzip::ArchivePath("TEST.sk3"), "TEST.sk3");
}

TEST(PkunzipSwitches, TheUnpackLineAndWhatIsRefused)
{
    const auto r = pkunzip::ParseArguments(sktest::SplitParams("-e -d -o -Jhrs TEST.sk2"));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.command, pkunzip::Command::Extract);
    EXPECT_TRUE(r.options.restoreFolders);
    EXPECT_TRUE(r.options.overwrite);
    EXPECT_EQ(r.options.archive, "TEST.sk2");
    // No pattern is a valid request: the archive's entries are then not narrowed down.
    EXPECT_TRUE(r.options.patterns.empty());

    const auto plain = pkunzip::ParseArguments(sktest::SplitParams("a.zip save/*"));
    ASSERT_EQ(plain.error, "");
    EXPECT_FALSE(plain.options.restoreFolders);
    EXPECT_FALSE(plain.options.overwrite);
    EXPECT_EQ(plain.options.patterns, std::vector<std::string>{"save/*"});
    EXPECT_EQ(pkunzip::ParseArguments(sktest::SplitParams("-T a.zip")).options.command, pkunzip::Command::Test);
    EXPECT_EQ(pkunzip::ParseArguments(sktest::SplitParams("-v a.zip")).options.command, pkunzip::Command::View);
    // -d is valid but needs an archive, and -do is not read as -d -o.
    for (const char* bad : {"-x a.zip", "-J a.zip", "-Jq a.zip", "-e -t a.zip", "-do a.zip", "-d", "- a.zip"})
        EXPECT_NE(pkunzip::ParseArguments(sktest::SplitParams(bad)).error, "") << bad;
}

} // namespace

// Both front ends read DOS names in code page 852 unless told 437.
TEST(CodePageSwitch, BothFrontEndsTakeItAndNothingLikeIt)
{
    using packers::DosCodePage;
    // The page of a refused row is a mere filler, since the loop compares pages only for good
    // rows.
    struct Case {
        const char* line;
        bool good;
        DosCodePage page;
    } cases[] = {
        {"a.zip x", true, DosCodePage::Cp852},
        {"-cp437 a.zip x", true, DosCodePage::Cp437},
        {"a.zip -CP437 x", true, DosCodePage::Cp437},
        {"-cp852 a.zip x", false, {}},
        {"-c a.zip x", false, {}},
        {"-cp4370 a.zip x", false, {}},
        {"-cp43 a.zip x", false, {}},
    };
    // One line suits both parsers, as its x is a file to pack for pkzip and a pattern for pkunzip.
    for (const Case& c : cases) {
        const auto zip = pkzip::ParseArguments(sktest::SplitParams(c.line));
        const auto unzip = pkunzip::ParseArguments(sktest::SplitParams(c.line));
        EXPECT_EQ(zip.error.empty(), c.good) << c.line;
        EXPECT_EQ(unzip.error.empty(), c.good) << c.line;
        if (c.good) {
            EXPECT_EQ(zip.options.codePage, c.page) << c.line;
            EXPECT_EQ(unzip.options.codePage, c.page) << c.line;
            // Shows that the switch was consumed and not taken for a file name as well.
            EXPECT_EQ(zip.options.includes.size(), 1u) << c.line;
            EXPECT_EQ(unzip.options.patterns, std::vector<std::string>{"x"}) << c.line;
        }
    }
}
