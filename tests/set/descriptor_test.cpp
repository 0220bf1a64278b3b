/*
 * Checks that a descriptor, a text file with one value on each line, survives being written and
 * read back, and that a DescriptorReading steers how its lines are understood. The tests of rules,
 * limits and packer names feed bytes straight to the two reading steps, so they need no file. The
 * tests of writing and of I/O errors use real paths in a temporary folder. A reading gives either
 * a Descriptor or an error with a code, which is why Ok() is mostly asserted before the fields are
 * looked at.
 */
#include "set/descriptor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "support/temp_dir.h"

using namespace set;

namespace {

// Reads bytes as a descriptor file would be read.
platform::Result<Descriptor> ReadBytes(const std::string& bytes, const DescriptorReading& reading)
{
    platform::LineReader lines(bytes);
    std::string archiveName = ReadArchiveName(lines, reading);
    return ReadDescriptorRest(lines, std::move(archiveName), reading);
}

DescriptorReading WithRule(PackerNumberRule rule)
{
    DescriptorReading reading;
    reading.packerNumber = rule;
    return reading;
}

} // namespace

TEST(Descriptor, WhatIsWrittenReadsBackLineByLine)
{
    sktest::TempDir dir;
    Descriptor written;
    written.archiveName = "TEST";
    written.packerIndex = 2;
    written.packerExe = "pkzip";
    // The space at the end has to come back too, as the parameters are compared whole.
    written.packParams = "-u -r TEST.sk3 * -x@TEST.sk1 ";
    written.unpackerExe = "pkunzip";
    written.unpackParams = "-d -o TEST";
    written.runFile = "bin/gra";
    // The eighth line exists only for a terminal program; without it the file ends after runFile,
    // and reading that must give false.
    for (bool terminal : {false, true}) {
        written.terminalProgram = terminal;
        const std::string path = (dir / "gra.sk0").string();
        ASSERT_TRUE(WriteDescriptor(path, written).Ok());
        EXPECT_EQ(sktest::ReadFile(path),
                  "TEST\n2\npkzip\n-u -r TEST.sk3 * -x@TEST.sk1 \npkunzip\n-d -o TEST\nbin/gra\n" +
                      std::string(terminal ? "terminal\n" : ""));
        const platform::Result<Descriptor> read = ReadDescriptor(path, DescriptorReading{});
        ASSERT_TRUE(read.Ok());
        EXPECT_EQ(read->archiveName, written.archiveName);
        EXPECT_EQ(read->packerIndex, written.packerIndex);
        EXPECT_EQ(read->packerExe, written.packerExe);
        EXPECT_EQ(read->packParams, written.packParams);
        EXPECT_EQ(read->unpackerExe, written.unpackerExe);
        EXPECT_EQ(read->unpackParams, written.unpackParams);
        EXPECT_EQ(read->runFile, written.runFile);
        EXPECT_EQ(read->terminalProgram, terminal);
        // The "/" in bin/gra does not mark the set as made on Windows; a "\" would.
        EXPECT_FALSE(read->windowsMade);
    }
}

TEST(Descriptor, EachRuleForLine2LeavesTheFollowingLinesInTheirPlace)
{
    // Blank lines before the number: only the DosNumber rule reads past them.
    const std::string bytes = "TEST\n\n 3  rest\npacker\nparams\nunpacker\nstem\nrun\n";
    struct Case {
        PackerNumberRule rule;
        int index;
        const char* packerExe;
        const char* runFile;
    } cases[] = {
        {PackerNumberRule::Digits, 0, " 3  rest", "stem"},
        {PackerNumberRule::DosNumber, 3, "packer", "run"},
        {PackerNumberRule::Skipped, 0, " 3  rest", "stem"},
    };
    for (const Case& c : cases) {
        const platform::Result<Descriptor> read = ReadBytes(bytes, WithRule(c.rule));
        ASSERT_TRUE(read.Ok()) << static_cast<int>(c.rule);
        EXPECT_EQ(read->packerIndex, c.index) << static_cast<int>(c.rule);
        EXPECT_EQ(read->packerExe, c.packerExe) << static_cast<int>(c.rule);
        EXPECT_EQ(read->runFile, c.runFile) << static_cast<int>(c.rule);
    }
    // Only the DosNumber rule fails on a line 2 that is no number.
    const platform::Result<Descriptor> failed = ReadBytes("TEST\nx\n", WithRule(PackerNumberRule::DosNumber));
    ASSERT_FALSE(failed.Ok());
    EXPECT_EQ(failed.Error().code, kInvalidNumericFormat);
    EXPECT_TRUE(ReadBytes("TEST\nx\n", WithRule(PackerNumberRule::Digits)).Ok());
    EXPECT_TRUE(ReadBytes("TEST\nx\n", WithRule(PackerNumberRule::Skipped)).Ok());
}

TEST(Descriptor, EachLineIsCutToItsLimit)
{
    const std::string line(100, 'a');
    std::string bytes;
    // The second line has to stay a number; the other seven are 100 letters, longer than any limit
    // below.
    for (int i = 0; i < 8; ++i)
        bytes += (i == 1 ? std::string("1") : line) + "\n";
    // The limits all differ, so a limit applied to the wrong line would show in the length of the
    // result.
    const DescriptorReading reading{.archiveName = 1,
                                    .packerNumberLine = 8,
                                    .packerExe = 3,
                                    .packParams = 4,
                                    .unpackerExe = 5,
                                    .unpackParams = 6,
                                    .runFile = 7};
    const platform::Result<Descriptor> read = ReadBytes(bytes, reading);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read->archiveName, "a");
    EXPECT_EQ(read->packerIndex, 1);
    EXPECT_EQ(read->packerExe, "aaa");
    EXPECT_EQ(read->packParams, "aaaa");
    EXPECT_EQ(read->unpackerExe, "aaaaa");
    EXPECT_EQ(read->unpackParams, "aaaaaa");
    EXPECT_EQ(read->runFile, "aaaaaaa");
    // A terminal line 8 counts only within its limit.
    const std::string padded = "terminal" + std::string(80, ' ') + "x\n";
    // The padded line has 8 + 80 + 1 = 89 characters. Cut to 79 it is "terminal" and 71 spaces,
    // which still counts; the default reading also sees the x, and then it does not.
    DescriptorReading cut;
    cut.terminalLine = 79;
    EXPECT_TRUE(ReadBytes("T\n1\n\n\n\n\n\n" + padded, cut)->terminalProgram);
    EXPECT_FALSE(ReadBytes("T\n1\n\n\n\n\n\n" + padded, DescriptorReading{})->terminalProgram);
}

TEST(Descriptor, AWindowsMadeSetNamesItsPackersAsTheyAreFoundHere)
{
    const platform::Result<Descriptor> read = ReadBytes(
        "TEST\n1\nc:\\arj\\ARJ.EXE\nu -r TEST.sk3 *.*\nARJ.EXE\nx -r -y TEST\nprog.exe\n", DescriptorReading{});
    ASSERT_TRUE(read.Ok());
    EXPECT_TRUE(read->windowsMade);
    EXPECT_EQ(read->packerExe, "arj.exe");
    EXPECT_EQ(read->unpackerExe, "arj.exe");
    // A "\" after the number of line 2 counts where line 2 is read as a line.
    const std::string backslashOn2 = "TEST\n1 \\\narj\nu\narj\nx\n\n";
    EXPECT_TRUE(ReadBytes(backslashOn2, WithRule(PackerNumberRule::Digits))->windowsMade);
    EXPECT_FALSE(ReadBytes(backslashOn2, WithRule(PackerNumberRule::DosNumber))->windowsMade);
}

TEST(Descriptor, AFileThatCannotBeReadGivesItsIoErrorNumber)
{
    sktest::TempDir dir;
    const platform::Result<std::string> missing = LoadDescriptor((dir / "brak.sk0").string());
    ASSERT_FALSE(missing.Ok());
    EXPECT_EQ(missing.Error().code, 2);
    // A folder exists but cannot be read as a file, so its code differs from that of the missing
    // file.
    const platform::Result<Descriptor> folder = ReadDescriptor(dir.str(), DescriptorReading{});
    ASSERT_FALSE(folder.Ok());
    EXPECT_EQ(folder.Error().code, 5);
    // No plain file: never waited for.
    ASSERT_EQ(mkfifo((dir / "pipe.sk0").c_str(), 0600), 0);
    // Nobody opens the pipe for writing, so an ordinary blocking open would hang the test here.
    const platform::Result<Descriptor> pipe = ReadDescriptor((dir / "pipe.sk0").string(), DescriptorReading{});
    ASSERT_FALSE(pipe.Ok());
    EXPECT_EQ(pipe.Error().code, kNoDescriptorFile);

    // The folder "brak" does not exist, so the file cannot be created in it.
    const platform::Status unwritten = WriteDescriptor((dir / "brak" / "x.sk0").string(), Descriptor{});
    ASSERT_FALSE(unwritten.Ok());
    EXPECT_EQ(unwritten.Error().code, ENOENT);
}
