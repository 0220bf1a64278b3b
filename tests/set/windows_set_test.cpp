// Reading sets made on Windows in the Windows sense.
#include <gtest/gtest.h>

#include "set/windows_set.h"
#include "support/temp_dir.h"

using namespace set;

namespace {

const std::vector<std::string> kOurLines{"TEST",         "1",       "arj", "u -m1  -r TEST.sk3 * -x!TEST.sk1", "arj",
                                         "x -r -y TEST", "bin/prog"};

TEST(WindowsSet, ASetIsWindowsMadeByItsExeProgramsBackslashesOrAllFilesPattern)
{
    struct Case {
        std::size_t line; // 0 based
        std::string text;
        bool windowsMade;
    } cases[] = {
        {2, "arj.exe", true},      {4, "PKUNZIP.EXE", true},
        {2, "c:\\arj\\arj", true}, {3, "u -m1  -r TEST.sk3 *.* -x!TEST.sk1", true},
        {6, "bin\\prog", true},    {6, "prog.exe", false}, // only the packers' names count
        {2, "exe", false},         {3, "u -m1  -r TEST.sk3 * -x!TEST.sk1", false},
    };
    // The unchanged lines must not count as made on Windows, or the cases below would prove
    // nothing.
    EXPECT_FALSE(IsWindowsMadeSet(kOurLines));
    for (const Case& c : cases) {
        // Each case changes a fresh copy in one line, so a single sign has to be enough.
        std::vector<std::string> lines = kOurLines;
        lines[c.line] = c.text;
        EXPECT_EQ(IsWindowsMadeSet(lines), c.windowsMade) << c.line << ": " << c.text;
    }
}

TEST(WindowsSet, OnlyAStandaloneAllFilesPatternBecomesOurs)
{
    // Only the pattern changes; the double blank and the one at the end stay as they were.
    EXPECT_EQ(WithOurAllFiles("u -m1  -r TEST.sk3 *.* -x!TEST.sk1 -x*.sk0 "),
              "u -m1  -r TEST.sk3 * -x!TEST.sk1 -x*.sk0 ");
    EXPECT_EQ(WithOurAllFiles("*.*"), "*");
    // Here the pattern is part of a longer word, after a folder or after -x, and so it is left
    // alone.
    EXPECT_EQ(WithOurAllFiles("a dane\\*.* -x*.*"), "a dane\\*.* -x*.*");
    EXPECT_EQ(WithOurSeparators("bin\\gry\\prog.exe"), "bin/gry/prog.exe");
    EXPECT_EQ(WindowsProgramName("c:\\arj\\ARJ.EXE"), "arj.exe");
    EXPECT_EQ(WindowsProgramName("c:arj.exe"), "arj.exe");
    EXPECT_EQ(WindowsProgramName("arj.exe"), "arj.exe");
    EXPECT_EQ(WindowsProgramName("/usr/bin/arj"), "/usr/bin/arj");
    // Lower case is given only to names with a Windows sign, such as .exe or a drive; a plain name
    // keeps its capitals.
    EXPECT_EQ(WindowsProgramName("MyPacker"), "MyPacker");
    // The name is found without regard to case behind -x! as well as behind -x. Gra.sk3 stays,
    // because its extension is another.
    EXPECT_EQ(WithSetFileNamedAsItLies("u -m1  -r Gra.sk3 * -x!Gra.sk1 -xgra.sk1 -x*.sk0 ", "GRA.SK1"),
              "u -m1  -r Gra.sk3 * -x!GRA.SK1 -xGRA.SK1 -x*.sk0 ");
    EXPECT_EQ(WithSetFileNamedAsItLies("x -r -y Gra.sk2", "GRA.SK2"), "x -r -y GRA.SK2");
    // Only a whole name counts: MojaGra.sk2 and aGra.sk2 merely end like it.
    EXPECT_EQ(WithSetFileNamedAsItLies("x -r -y MojaGra.sk2 aGra.sk2", "GRA.SK2"), "x -r -y MojaGra.sk2 aGra.sk2");
    EXPECT_TRUE(IsDrivePath("c:\\gry\\prog.exe"));
    EXPECT_FALSE(IsDrivePath("gry\\prog.exe"));
}

TEST(WindowsSet, NamesMatchWithoutRegardToTheCaseOfPolishLetters)
{
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"PROG.EXE", "prog.exe", true},   {"ŻÓŁW.TXT", "żółw.txt", true},
        {"ĄĆĘŁŃÓŚŹŻ", "ąćęłńóśźż", true}, {"Ÿ", "ÿ", true},
        {"prog.exe", "prog.ex", false},   {"ŁAŃ", "LAN", false}, // letters differ, not only their case
        {"\xff", "\xfe", false},                                 // bytes of no character match only themselves
        {"\xff", "\xff", true},
    };
    // Bytes that form no character must not be folded into one common replacement, or two
    // different broken names would be taken for the same file.
    for (const Case& c : cases)
        EXPECT_EQ(SameNameNoCase(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(WindowsSet, PathsAreFoundAsTheyLieExactNamesFirst)
{
    sktest::TempDir dir;
    // Two names that differ only in case need a file system that keeps them apart. In byte order P
    // comes before p, so PROG.EXE is found for Prog.Exe.
    sktest::WriteFile(dir / "BIN" / "PROG.EXE", "x");
    sktest::WriteFile(dir / "BIN" / "prog.exe", "y");
    sktest::WriteFile(dir / "DANE" / "ŻÓŁW.TXT", "z");
    sktest::WriteFile(dir / "bin.txt", "");
    struct Case {
        std::string path, found;
    } cases[] = {
        {"bin\\prog.exe", "BIN/prog.exe"}, // the name as written, where it is there
        {"bin\\Prog.Exe", "BIN/PROG.EXE"}, // else the first in byte order
        {"dane\\żółw.txt", "DANE/ŻÓŁW.TXT"}, {"dane\\", "DANE/"},
        {"brak\\prog.exe", "brak/prog.exe"}, // no match: as written
        {"/usr/bin/prog", "/usr/bin/prog"},  {"BIN/PROG.EXE", "BIN/PROG.EXE"},
    };
    // Separators are turned even where nothing matches, as brak/prog.exe shows, and an absolute
    // path comes back unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(WindowsPathBelow(dir.str(), c.path), c.found) << c.path;
}

TEST(WindowsSet, AListFileGivesTheLinesAPackerHereWouldMiss)
{
    sktest::TempDir dir;
    sktest::WriteFile(dir / "DANE" / "MAPA.DAT", "");
    sktest::WriteFile(dir / "prog.exe", "");
    sktest::WriteFile(dir / "README", "");
    // A list of the Windows side: CR LF, "\", another case.
    sktest::WriteFile(dir / "TEST.sk1", "dane\\\r\nprog.exe\r\n\x1a");
    EXPECT_EQ(TranslatedListLines(dir.str(), (dir / "TEST.sk1").string()),
              (std::vector<std::string>{"DANE/", "prog.exe"}));
    // Ours needs nothing; a line whose case differs does.
    sktest::WriteFile(dir / "TEST.sk1", "DANE/\nprog.exe\n");
    // An empty result means that the list can be used as it is. A missing list gives the same, so
    // the caller cannot tell the two apart.
    EXPECT_EQ(TranslatedListLines(dir.str(), (dir / "TEST.sk1").string()), std::vector<std::string>{});
    sktest::WriteFile(dir / "TEST.sk1", "DANE/\nreadme\n");
    // DANE/ already fits and is not repeated; only the line that had to change is given.
    EXPECT_EQ(TranslatedListLines(dir.str(), (dir / "TEST.sk1").string()), std::vector<std::string>{"README"});
    EXPECT_EQ(TranslatedListLines(dir.str(), (dir / "MISSING.sk1").string()), std::vector<std::string>{});
}

} // namespace
