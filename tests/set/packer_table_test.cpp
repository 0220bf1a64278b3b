/*
 * Checks the table of built-in packers and the decision whether a failed unpack is followed by the
 * archive's own test. The first test looks packers up by number and compares names, programs and
 * test parameters. The second hands TestArchive a finished unpack and a callback in place of a
 * real unpacker; the callback notes how it was called and returns a prepared run, so both the
 * question asked and the verdict can be compared.
 */
#include "set/builtin_packers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace set;

namespace {

// Descriptors store the numbers and settings files the names: both outlive
// any reordering of the table.
TEST(PackerTable, NumbersStandForTheProfilesThatStoredFilesName)
{
    struct Case {
        int number;
        const char* name; // "" where there is no packer
        const char* packer;
        const char* unpacker;
        const char* testParams;
    } cases[] = {
        {1, "ARJ", "arj.exe", "arj.exe", "t TEST.sk3"},
        {2, "ZIP", "pkzip.exe", "pkunzip.exe", "-t TEST.sk3"},
        {3, "RAR", "rar.exe", "unrar.exe", "t TEST.sk3"},
        {0, "", "", "", ""},
        {4, "", "", "", ""},
        {-1, "", "", "", ""},
    };
    for (const Case& c : cases) {
        const BuiltInPacker* packer = BuiltInPackerNumber(c.number);
        EXPECT_EQ(PackerName(c.number), c.name) << c.number;
        EXPECT_EQ(ArchiveTestParams(c.number, "TEST.sk3"), c.testParams) << c.number;
        // A number outside the table gives a null pointer, so the row has to end here, before the
        // pointer is read.
        if (*c.name == '\0') {
            EXPECT_EQ(packer, nullptr) << c.number;
            continue;
        }
        ASSERT_NE(packer, nullptr) << c.number;
        EXPECT_STREQ(packer->packer, c.packer) << c.number;
        EXPECT_STREQ(packer->unpacker, c.unpacker) << c.number;
    }
}

// A run that started and ended with the given status; PackerRun{} stands for one that never
// started.
PackerRun Ended(int status, bool stopped = false)
{
    PackerRun run;
    run.started = true;
    run.exitStatus = status;
    run.stopped = stopped;
    return run;
}

// The archive's own test is asked only after an unpack that started and
// failed by itself, with the same unpacker in the same directory.
TEST(TestArchive, AsksTheArchivesOwnTestOnlyAfterAFailedUnpack)
{
    // Only a test that ran to its end gives a verdict: status 0 means Sound, 3 means Damaged. The
    // stopped test stays NotRun although its status is 143, and so does PackerRun{true}, which
    // started but has no status.
    struct Case {
        const char* what;
        PackerRun unpack;
        int packerIndex;
        PackerRun test;
        bool asked;
        ArchiveTest said;
    } cases[] = {
        {"unpack did not start", PackerRun{}, 1, Ended(0), false, ArchiveTest::NotRun},
        {"unpack succeeded", Ended(0), 1, Ended(0), false, ArchiveTest::NotRun},
        {"unpack stopped by the user", Ended(1, true), 1, Ended(0), false, ArchiveTest::NotRun},
        {"no packer of the table", Ended(1), 4, Ended(0), false, ArchiveTest::NotRun},
        {"test passes", Ended(1), 2, Ended(0), true, ArchiveTest::Sound},
        {"test fails", Ended(1), 1, Ended(3), true, ArchiveTest::Damaged},
        {"test does not start", Ended(1), 3, PackerRun{}, true, ArchiveTest::NotRun},
        {"test ends without a known status", Ended(1), 1, PackerRun{true}, true, ArchiveTest::NotRun},
        {"test stopped by the user", Ended(1), 1, Ended(143, true), true, ArchiveTest::NotRun},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a call made in an earlier case cannot count in this one.
        std::vector<std::string> calls;
        const RunUnpacker run = [&](const std::string& program, const std::string& params,
                                    const std::string& directory) {
            calls.push_back(program + " | " + params + " | " + directory);
            return c.test;
        };
        EXPECT_EQ(TestArchive(c.unpack, c.packerIndex, "/opt/unpacker", "TEST.sk2", "/tmp/set", run), c.said) << c.what;
        // For packer 2 this is "/opt/unpacker | -t TEST.sk2 | /tmp/set"; comparing the whole
        // vector also shows that the test was run just once.
        const std::string asked = "/opt/unpacker | " + ArchiveTestParams(c.packerIndex, "TEST.sk2") + " | /tmp/set";
        if (c.asked)
            EXPECT_EQ(calls, std::vector<std::string>{asked}) << c.what;
        else
            EXPECT_TRUE(calls.empty()) << c.what;
    }
}

} // namespace
