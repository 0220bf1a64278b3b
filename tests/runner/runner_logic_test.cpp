/*
 * Checks the runner's pure logic without starting a process: how the bytes of a descriptor become
 * a RunnerSession, which text belongs to a start error, and whether the icon matches its resource.
 * The descriptor tests feed text held in memory to one LineReader, which ReadArchiveName and then
 * ReadDescriptorRest read in turn. ArchiveDir has to be set before the second call, because
 * ProgramPath is built from it.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

#include <string>

#include "platform/core/text.h"
#include "runner/descriptor.h"
#include "runner/messages.h"
#include "runner/resources.h"
#include "runner/start_error.h"

using namespace runner;

namespace {

// Returns the session even when parsing fails; the result code goes to error when the caller
// passes a pointer.
RunnerSession Read(const std::string& bytes, const std::string& archiveDir = "/arch", int* error = nullptr)
{
    RunnerSession session;
    session.ArchiveDir = archiveDir;
    platform::LineReader reader(bytes);
    ReadArchiveName(reader, session);
    int rc = ReadDescriptorRest(reader, session, true);
    if (error)
        *error = rc;
    return session;
}

// The closing "-xTEST.sk4 " is what the reader turns into "-xTEST.sk2", dropping the final blank;
// the earlier "-x!TEST.sk4" has to stay as it is.
const std::string kLine4 = "u -m1  -r TEST.sk3 * -x!TEST.sk1 -x!TEST.sk4 -x*.sk0 -xTEST.sk1 -xTEST.sk4 ";

} // namespace

TEST(RunnerDescriptor, ReadsTheSevenLinesWithTheRunnersLimits)
{
    // 16 letters, of which the session keeps the first 12.
    const std::string longName = "ABCDEFGHIJKLMNOP";
    const std::string longRunFile = "bin/" + std::string(70, 'p') + "/prog";
    RunnerSession s = Read(longName + "\r\n1\r\narj.exe\r\n" + kLine4 + "\r\narj.exe\r\nx -r -y TEST\r\n" +
                           longRunFile + "\r\nline 8 is never read\r\n");
    EXPECT_EQ(s.ArchiveName, "ABCDEFGHIJKL");
    EXPECT_EQ(s.PackerIndex, 1);
    EXPECT_EQ(s.PackerExe, "arj.exe");
    EXPECT_EQ(s.RepackParams, "u -m1  -r TEST.sk3 * -x!TEST.sk1 -x!TEST.sk4 -x*.sk0 -xTEST.sk1 -xTEST.sk2");
    EXPECT_EQ(s.UnpackerExe, "arj.exe");
    EXPECT_EQ(s.UnpackParams, "x -r -y TEST");
    // Line 7 is kept whole.
    EXPECT_EQ(s.RunFile, longRunFile);
    // With "/arch/" in front the path has 85 characters, so the cut at 79 that other fields get
    // must not reach it.
    EXPECT_EQ(s.ProgramPath, "/arch/" + longRunFile);
}

TEST(RunnerDescriptor, KeepsALongLine4WholeAndCutsTheFieldsAt79)
{
    const std::string name = "LONGNAME";
    std::string line4 = "u -m1 " + std::string(80, ' ') + "-r " + name + ".sk3 * -x!" + name + ".sk1 -x" + name +
                        ".sk4 ";
    // The 80 blanks bring the line to 135 characters, and its rewritten end must still be there.
    ASSERT_GT(line4.size(), 114u);
    const std::string field(100, 'f');
    RunnerSession s = Read(name + "\n3\n" + field + "\n" + line4 + "\n" + field + "\n" + field + "\n\n");
    EXPECT_EQ(s.RepackParams.substr(s.RepackParams.size() - 14), "-xLONGNAME.sk2");
    EXPECT_EQ(s.PackerExe, std::string(79, 'f'));
    EXPECT_EQ(s.UnpackerExe, std::string(79, 'f'));
    EXPECT_EQ(s.UnpackParams, std::string(79, 'f'));
    EXPECT_EQ(s.RunFile, "");
    EXPECT_EQ(s.ProgramPath, "");
}

TEST(RunnerDescriptor, ProgramPathIsFullOrBelowTheArchiveDirectory)
{
    EXPECT_EQ(ProgramPathOf("/usr/bin/x", "/arch"), "/usr/bin/x");
    EXPECT_EQ(ProgramPathOf("bin/x", "/arch"), "/arch/bin/x");
    EXPECT_EQ(ProgramPathOf("", "/arch"), "");
}

// Digits must be followed by a blank or a line end: "3  trailing words" gives 3, "12abc" is an
// error. 65537 is 65536 + 1, so its low 16 bits give 1, while -1 keeps its sign.
TEST(RunnerDescriptor, Line2IsADecimalNumberOrAnError)
{
    struct Case {
        std::string lines; // line 2 and what follows
        int error;
        int index;
    } cases[] = {
        {"2\n", 0, 2},
        {"  3  trailing words\n", 0, 3},
        {"\n\n 1\n", 0, 1}, // blanks and line ends before the number are skipped
        {"-1\n", 0, -1},
        {"65537\n", 0, 1}, // the low 16 bits
        {"x\n", kInvalidNumericFormat, 0},
        {"12abc\n", kInvalidNumericFormat, 0},
        {"", kInvalidNumericFormat, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a result never stored cannot pass for
        // success.
        int error = -1;
        RunnerSession s = Read("TEST\n" + c.lines, "/a", &error);
        EXPECT_EQ(error, c.error) << c.lines;
        if (c.error == 0) {
            EXPECT_EQ(s.PackerIndex, c.index) << c.lines;
        }
    }
}

TEST(RunnerDescriptor, HandOverSkipsLine2)
{
    RunnerSession s;
    s.ArchiveDir = "/mine";
    platform::LineReader reader("TEST\nnot a number\narj.exe\n" + kLine4 + "\narj.exe\nx TEST\ntool\n");
    ReadArchiveName(reader, s);
    EXPECT_EQ(ReadDescriptorRest(reader, s, false), 0);
    EXPECT_EQ(s.ProgramPath, "/mine/tool");
}

// Codes with a reason of their own are mixed with neighbours that have none, such as 11 and 12;
// the latter fall back to the plain number.
TEST(StartError, EveryCodeOfTheTableAndOthers)
{
    struct Case {
        unsigned code;
        const char* reason;
    } cases[] = {
        {2, "nie mogę odnaleźć pliku."},
        {3, "błędna ścieżka."},
        {8, "zabrakło pamięci."},
        {10, "niezgodna wersja Windows."},
        {11, "błąd w pliku EXE."},
        {15, "program wymaga trybu rzeczywistego."},
        {20, "błąd w pliku DLL."},
        {21, "program pracuje w trybie 32 - bitowym."},
        {31, "plik nie jest skojarzony z żadnym programem."},
        {0, "błąd numer 0."},
        {5, "błąd numer 5."},
        {6, "błąd numer 6."},
        {12, "błąd numer 12."},
        {30, "błąd numer 30."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartErrorText(kProgramStartLead + std::string("/a/prog"), c.code),
                  std::string("Nie mogę uruchomić pliku /a/prog\r\n- ") + c.reason)
            << c.code;
    EXPECT_EQ(StartErrorText(kPackerStartLead, 2),
              "Wystąpił błąd podczas uruchamiania pakowarki\r\n- nie mogę odnaleźć pliku.");
}

TEST(RunnerDescriptor, Line8MarksATerminalProgramOnlyWithTheWordTerminal)
{
    const std::string seven = "TEST\n1\narj.exe\n" + kLine4 + "\narj.exe\nx TEST\nprog\n";
    struct Case {
        std::string line8;
        bool terminal;
    } cases[] = {
        {"terminal\n", true},
        {"  TERMINAL \t\r\n", true},
        {"Terminal", true}, // no line end at the end of the file
        {"", false},
        {"\n", false},
        {"terminale\n", false},
        {"terminal program\n", false},
        {"\nterminal\n", false}, // line 9 is no line 8
    };
    // Blanks around the word and its case do not matter, but the word must be alone on the line.
    for (const Case& c : cases)
        EXPECT_EQ(Read(seven + c.line8, "/a").TerminalProgram, c.terminal) << c.line8;
}

TEST(RunnerIcon, IsThePictureOfTheResourceAtItsSize)
{
    const QIcon icon = RunnerIcon();
    ASSERT_FALSE(icon.isNull());
    // Both pictures are brought to one pixel format, since QImage compares the format as well as
    // the pixels.
    const QImage shown = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    // Read again the way any format is read.
    const QImage stored = QImage(":/icon/IkonaOdwijacz.png").convertToFormat(QImage::Format_ARGB32);
    // At this size the 32 by 32 pixmap needs no scaling, so the pixels can be compared exactly.
    ASSERT_EQ(stored.size(), QSize(32, 32));
    EXPECT_EQ(shown, stored);
    EXPECT_EQ(RunnerIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32), stored);
}
