/*
 * Checks the sorted, duplicate-free collection of programs to run, in which each text carries a
 * terminal mark. Insert finds the place, ignoring the case of a to z, and refuses a text already
 * there; the other calls work by index. InsertChosenProgram adds a path and sets its mark from the
 * libraries the program links.
 */
#include "builder/shell/run_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Insert(const std::vector<std::string>& texts)
{
    builder::TRunFileCollection files;
    for (const std::string& t : texts)
        files.Insert(t);
    return files.Texts();
}

TEST(RunFilesTest, KeepsOrderAndDropsCaseDuplicates)
{
    struct Case {
        std::vector<std::string> added;
        std::vector<std::string> kept;
    };
    // The spelling added first is the one kept, whichever case it uses. In the last row the two
    // letters differ only in their second UTF-8 byte, 0x84 for the capital and 0x85 for the small
    // one, so the capital sorts first.
    const Case cases[] = {
        {{"/app/zeta.exe", "/app/alfa.exe", "/app/beta.exe"}, {"/app/alfa.exe", "/app/beta.exe", "/app/zeta.exe"}},
        {{"/app/prog.exe", "/app/prog.exe"}, {"/app/prog.exe"}},
        {{"/app/prog.exe", "/APP/PROG.EXE"}, {"/app/prog.exe"}},
        {{"/APP/PROG.EXE", "/app/prog.exe"}, {"/APP/PROG.EXE"}},
        // a text that starts a longer one comes first
        {{"/app/prog.exe2", "/app/prog.exe"}, {"/app/prog.exe", "/app/prog.exe2"}},
        // letters count as capitals: "B" (0x42) before "_" (0x5F), "Z" before "["
        {{"/app/_x", "/app/b"}, {"/app/b", "/app/_x"}},
        {{"/app/[x]", "/app/z"}, {"/app/z", "/app/[x]"}},
        // only a to z fold: Polish letters stay distinct
        {{"/app/ą.exe", "/app/Ą.exe"}, {"/app/Ą.exe", "/app/ą.exe"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Insert(c.added), c.kept) << c.added.front();
}

TEST(RunFilesTest, InsertReportsDuplicateAndIndexOfIgnoresCase)
{
    builder::TRunFileCollection files;
    EXPECT_TRUE(files.Insert("/app/zeta.exe"));
    EXPECT_TRUE(files.Insert("/app/alfa.exe"));
    EXPECT_FALSE(files.Insert("/App/Alfa.EXE"));
    EXPECT_EQ(files.Count(), 2u);
    // "/app/alfa.exe" was added second but sorts first, which puts zeta at index 1.
    EXPECT_EQ(files.IndexOf("/APP/ZETA.EXE"), 1);
    EXPECT_EQ(files.IndexOf("/app/beta.exe"), -1);

    files.AtDelete(0);
    ASSERT_EQ(files.Count(), 1u);
    EXPECT_EQ(files.At(0), "/app/zeta.exe");
    files.FreeAll();
    EXPECT_EQ(files.Count(), 0u);
}

TEST(RunFilesTest, MarksStayWithTheirTexts)
{
    builder::TRunFileCollection files;
    // zeta goes in first and ends at index 2, so its mark has to travel with it as beta and alfa
    // are inserted ahead.
    files.Insert("/app/zeta", true);
    files.Insert("/app/beta");
    files.Insert("/app/alfa", true);
    // a duplicate changes no mark
    EXPECT_FALSE(files.Insert("/APP/BETA", true));
    EXPECT_FALSE(files.Insert("/app/zeta", false));
    const auto marks = [&] {
        std::vector<std::pair<std::string, bool>> all;
        for (std::size_t i = 0; i < files.Count(); ++i)
            all.emplace_back(files.At(i), files.IsTerminal(i));
        return all;
    };
    using Marks = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(marks(), (Marks{{"/app/alfa", true}, {"/app/beta", false}, {"/app/zeta", true}}));

    // Removing alfa shifts the rest down: index 0 is now beta and index 1 is zeta.
    files.AtDelete(0);
    files.SetTerminal(0, true);
    files.SetTerminal(1, false);
    EXPECT_EQ(marks(), (Marks{{"/app/beta", true}, {"/app/zeta", false}}));
    files.FreeAll();
    // beta was marked before FreeAll; coming back unmarked shows that no old mark survives and
    // that the default is false.
    files.Insert("/app/beta");
    EXPECT_EQ(marks(), (Marks{{"/app/beta", false}}));
}

TEST(RunFilesTest, ChosenProgramIsMarkedByWhatItLinks)
{
    builder::TRunFileCollection files;
    EXPECT_TRUE(builder::InsertChosenProgram(files, "/bin/ls"));
    EXPECT_TRUE(builder::InsertChosenProgram(files, SK_BIN_DIR "/sakwator"));
    // A path that can't be read is still added, only without the mark.
    EXPECT_TRUE(builder::InsertChosenProgram(files, "/no/such/program"));
    ASSERT_EQ(files.Count(), 3u);
    // Looked up by text, because the sorted position depends on where SK_BIN_DIR lies.
    EXPECT_TRUE(files.IsTerminal(files.IndexOf("/bin/ls")));
    EXPECT_FALSE(files.IsTerminal(files.IndexOf(SK_BIN_DIR "/sakwator")));
    EXPECT_FALSE(files.IsTerminal(files.IndexOf("/no/such/program")));
}

} // namespace
