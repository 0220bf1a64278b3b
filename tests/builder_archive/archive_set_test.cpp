#include "builder/archive/archive_set.h"

#include "platform/core/text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace builder;
using sktest::ReadFile;
using sktest::WriteFile;

namespace {

// The .sk3 line takes "*" and leaves names out by -x switches, while the .sk2 line takes its names
// from the .sk4 list. The stem has no extension, because one stem serves both archives.
TEST(ParameterStrings, BuiltInProfilesForTest)
{
    struct Row {
        const char* updated;
        const char* nonUpdated;
        const char* stem;
    } rows[] = {
        {"u -m1  -r TEST.sk3 * -x!TEST.sk1 -x!TEST.sk4 -x*.sk0 -xTEST.sk1 -xTEST.sk4 ", "u -m1  -r TEST.sk2 !TEST.sk4",
         "x -r -y TEST"},
        {"-u -en -Jhrs -whs -r -P TEST.sk3 * -x@TEST.sk1 -x@TEST.sk4 -x*.sk0 -xTEST.sk1 -xTEST.sk4 ",
         "-u -en -Jhrs -whs -r -P TEST.sk2 @TEST.sk4", "-e -d -o -Jhrs TEST"},
        {"u -m3 -dh -ed -r TEST.sk3 * -x@TEST.sk1 -x@TEST.sk4 -x*.sk0 -xTEST.sk1 -xTEST.sk4 ",
         "u -m3 -dh -ed -r TEST.sk2 @TEST.sk4", "x  -o+ TEST"},
    };
    // "*" stands for "*.*" here, so each line 4 is two characters shorter.
    const std::size_t line4Length[] = {75, 89, 82};
    for (int i = 0; i < 3; ++i) {
        const PackerProfile& p = DefaultProfiles[i];
        EXPECT_EQ(UpdatedArchiveParams(p, "TEST"), rows[i].updated) << p.Name;
        // The lengths include the double blank in the first line and the blank at each line's end,
        // so trimming or tidying the blanks fails here.
        EXPECT_EQ(UpdatedArchiveParams(p, "TEST").size(), line4Length[i]) << p.Name;
        EXPECT_EQ(NonUpdatedArchiveParams(p, "TEST"), rows[i].nonUpdated) << p.Name;
        EXPECT_EQ(UnpackStem(p, "TEST"), rows[i].stem) << p.Name;
    }
}

// An extension is added to a bare stem and replaced on a finished line. The result for .sk2 can
// therefore be passed in again for .sk3 without becoming TEST.sk2.sk3.
TEST(ParameterStrings, UnpackParamsPutInTheExtension)
{
    const std::string sk2 = UnpackParams("x -r -y TEST", ".sk2");
    EXPECT_EQ(sk2, "x -r -y TEST.sk2");
    EXPECT_EQ(UnpackParams(sk2, ".sk3"), "x -r -y TEST.sk3");
    EXPECT_EQ(UnpackParams("x  -o+ TEST", ".sk2"), "x  -o+ TEST.sk2");
}

TEST(DescriptorNames, FromRunFileOrArchive)
{
    EXPECT_EQ(DescriptorFileName("/app/prog.exe"), "prog.sk0");
    EXPECT_EQ(DescriptorFileName("/app/bin/prog.com"), "prog.sk0");
    EXPECT_EQ(DescriptorFileName("/usr/bin/gra"), "gra.sk0");
    EXPECT_EQ(DescriptorFileNameForArchive("BezNazwy"), "BezNazwy.sk0");
}

// A program below the archive directory is stored relative to it, so the set still works when
// unpacked elsewhere; others keep their full path. /apple/x.exe begins with the letters of /app
// but is not inside it, and for the root directory the slash must be neither lost nor doubled.
TEST(RunFileLine, EncodedRelativeToArchiveDirectory)
{
    struct Case {
        const char* runFile;
        const char* dir;
        const char* line7;
    } cases[] = {
        {"/app/prog.exe", "/app", "prog.exe"},
        {"/app/bin/prog.exe", "/app", "bin/prog.exe"},
        {"/usr/bin/notepad", "/app", "/usr/bin/notepad"},
        {"/apple/x.exe", "/app", "/apple/x.exe"},
        {"/prog.exe", "/", "prog.exe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeRunFile(c.runFile, c.dir), c.line7) << c.runFile;
        EXPECT_EQ(DecodeRunFile(c.line7, c.dir), c.runFile) << c.runFile;
    }
    // No run file stays empty; joined to the directory it would look like a program named /app.
    EXPECT_EQ(DecodeRunFile("", "/app"), "");
}

TEST(Descriptor, WrittenAndReadBackByBothReaders)
{
    sktest::TempDir dir;
    const std::string path = (dir / "prog.sk0").string();
    const PackerProfile& arj = DefaultProfiles[0];
    const std::string line4 = UpdatedArchiveParams(arj, "TEST");
    ASSERT_TRUE(WriteDescriptor(path, "TEST", 1, arj, line4, dir.str() + "/prog.exe", dir.str()));
    EXPECT_EQ(ReadFile(path), "TEST\n1\narj.exe\n" + line4 + "\narj.exe\nx -r -y TEST\nprog.exe\n");

    DescriptorForOpening opened;
    ASSERT_TRUE(ReadDescriptorForOpening(path, opened));
    EXPECT_EQ(opened.ArchiveName, "TEST");
    EXPECT_EQ(opened.PackerIndex, 1);
    EXPECT_EQ(opened.UnpackerExe, "arj.exe");
    EXPECT_EQ(opened.UnpackParams, "x -r -y TEST");
    EXPECT_EQ(opened.RunFile, "prog.exe");

    DescriptorForStaleRemoval stale;
    ASSERT_TRUE(ReadDescriptorForStaleRemoval(path, stale));
    EXPECT_EQ(stale.ArchiveName, "TEST");
    EXPECT_EQ(stale.RunFile, "prog.exe");

    ASSERT_TRUE(WriteDescriptor(path, "BezNazwy", 2, DefaultProfiles[1], "p", "", dir.str()));
    ASSERT_TRUE(ReadDescriptorForOpening(path, opened));
    EXPECT_EQ(opened.RunFile, "");
    EXPECT_EQ(opened.PackerIndex, 2);
}

// The eighth line is written only for a terminal program, so other descriptors keep exactly seven
// lines. The reader for stale removal must give the same run file either way.
TEST(Descriptor, TerminalProgramGetsAnEighthLine)
{
    sktest::TempDir dir;
    const std::string path = (dir / "gra.sk0").string();
    const std::string seven = "TEST\n1\narj.exe\np\narj.exe\nx -r -y TEST\ngra\n";
    for (bool terminal : {false, true}) {
        ASSERT_TRUE(WriteDescriptor(path, "TEST", 1, DefaultProfiles[0], "p", dir.str() + "/gra", dir.str(), terminal));
        EXPECT_EQ(ReadFile(path), terminal ? seven + "terminal\n" : seven);
        DescriptorForOpening opened;
        ASSERT_TRUE(ReadDescriptorForOpening(path, opened));
        EXPECT_EQ(opened.TerminalProgram, terminal);
        EXPECT_EQ(opened.RunFile, "gra");
        DescriptorForStaleRemoval stale;
        ASSERT_TRUE(ReadDescriptorForStaleRemoval(path, stale));
        EXPECT_EQ(stale.RunFile, "gra");
    }
}

// The word counts without regard to case or to blanks around it, but it must fill the line alone.
// The byte 0x1a ends the text: a word before it counts, one behind it does not.
TEST(Descriptor, LineEightMarksOnlyWhenItIsTheWordTerminal)
{
    struct Case {
        const char* after7; // the bytes behind line 7
        bool terminal;
    } cases[] = {
        {"", false}, // a descriptor of the original seven lines
        {"terminal\r\n", true},
        {"terminal", true},
        {"  TERMINAL \t\n", true},
        {"Terminal\x1a", true},
        {"\n", false},
        {"terminale\n", false},
        {"terminal x\n", false},
        {"\nterminal\n", false},   // line 9
        {"\x1aterminal\n", false}, // behind the end mark
    };
    sktest::TempDir dir;
    const std::string path = (dir / "d.sk0").string();
    for (const Case& c : cases) {
        WriteFile(path, std::string("TEST\r\n1\r\narj.exe\r\np\r\narj.exe\r\nx -r -y TEST\r\ngra\r\n") + c.after7);
        DescriptorForOpening opened;
        ASSERT_TRUE(ReadDescriptorForOpening(path, opened));
        EXPECT_EQ(opened.TerminalProgram, c.terminal) << c.after7;
        EXPECT_EQ(opened.RunFile, "gra") << c.after7;
    }
}

// Every field is made longer than its limit where it has one. For opening, the name is cut from 30
// to 12 characters, the unpacker from 90 to 79 and the parameters from 138 to 120. The reader for
// stale removal keeps all 30 characters of the name.
TEST(Descriptor, ReadersKeepTheirLimitsWhateverTheLineEnds)
{
    const std::string name(30, 'N');
    const std::string stem = "x -r -y " + std::string(130, 's');
    const std::string run(100, 'r');
    sktest::TempDir dir;
    for (const char* end : {"\r\n", "\n"}) {
        // With the end mark on, the bytes behind it must not be read as a further line.
        for (bool eofMark : {false, true}) {
            std::string bytes;
            for (const std::string& line :
                 {name, std::string("3"), std::string("rar.exe"), std::string("u x"), std::string(90, 'u'), stem, run})
                bytes += line + end;
            if (eofMark)
                bytes += "\x1a"
                         "śmieci";
            const std::string path = (dir / "d.sk0").string();
            WriteFile(path, bytes);

            DescriptorForOpening opened;
            ASSERT_TRUE(ReadDescriptorForOpening(path, opened));
            EXPECT_EQ(opened.ArchiveName, name.substr(0, 12));
            EXPECT_EQ(opened.PackerIndex, 3);
            EXPECT_EQ(opened.UnpackerExe, std::string(79, 'u'));
            EXPECT_EQ(opened.UnpackParams, stem.substr(0, 120));
            EXPECT_EQ(opened.RunFile, run); // a path is not cut

            DescriptorForStaleRemoval stale;
            ASSERT_TRUE(ReadDescriptorForStaleRemoval(path, stale));
            EXPECT_EQ(stale.ArchiveName, name);
            EXPECT_EQ(stale.RunFile, run);
        }
    }
}

// A file that is too short is still read, with the missing fields empty, while a file that does
// not exist makes the reader return false.
TEST(Descriptor, MissingLinesReadEmptyAndBadNumbersAreZero)
{
    sktest::TempDir dir;
    const std::string path = (dir / "d.sk0").string();
    WriteFile(path, "TEST\r\n1x\r\n");
    DescriptorForOpening opened;
    ASSERT_TRUE(ReadDescriptorForOpening(path, opened));
    EXPECT_EQ(opened.ArchiveName, "TEST");
    EXPECT_EQ(opened.PackerIndex, 0);
    EXPECT_EQ(opened.UnpackerExe, "");
    EXPECT_EQ(opened.RunFile, "");
    EXPECT_FALSE(ReadDescriptorForOpening((dir / "brak.sk0").string(), opened));
    // A number must consist of digits alone, so "1x" and " 1" give 0, which is no packer. A
    // leading zero does no harm, and a value far too large gives 0 instead of some other number.
    for (auto [line, number] : {std::pair{"2", 2}, {"", 0}, {" 1", 0}, {"99999999", 0}, {"03", 3}})
        EXPECT_EQ(ParsePackerIndex(line), number) << line;
}

TEST(ListFiles, FolderAndPatternForms)
{
    sktest::TempDir dir;
    // In list order, as the list shows them; files named like folders stay files.
    const std::vector<ListEntry> entries = {{"[.]", false}, {"[]", false},       {"1readme.txt", false}, {"data", true},
                                            {"[x]", false}, {"prog.exe", false}, {"save", true}};
    ASSERT_TRUE(WriteListFile((dir / "T.sk1").string(), entries, ListForm::Folders));
    ASSERT_TRUE(WriteListFile((dir / "T.sk4").string(), entries, ListForm::Patterns));
    EXPECT_EQ(ReadFile(dir / "T.sk1"), "[.]\n[]\n1readme.txt\ndata/\n[x]\nprog.exe\nsave/\n");
    EXPECT_EQ(ReadFile(dir / "T.sk4"), "data/*\nsave/*\n[.]\n[]\n1readme.txt\n[x]\nprog.exe\n");
    // For packer 1 a wildcard character in a file name is put in brackets to stand for itself:
    // "a*?" becomes "a[*][?]". The earlier calls name no form, and there "[x]" is written
    // unchanged.
    ASSERT_TRUE(WriteListFile((dir / "A.sk4").string(), {{"[x]", false}, {"a*?", false}, {"[d]", true}},
                              ListForm::Patterns, ListNamesFor(1)));
    EXPECT_EQ(ReadFile(dir / "A.sk4"), "[d]/*\n[[]x]\na[*][?]\n") << "arj: file names escaped, folder paths not";
    EXPECT_EQ(ListNamesFor(2), ListNames::AsTheyAre);
    // No entries give an empty file and success, not a failure.
    ASSERT_TRUE(WriteListFile((dir / "E.sk1").string(), {}, ListForm::Folders));
    EXPECT_EQ(ReadFile(dir / "E.sk1"), "");
}

} // namespace
