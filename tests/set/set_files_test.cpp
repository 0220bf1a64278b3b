/*
 * Checks that a set file is recognised by its last extension alone, whatever its case, and that
 * .sk4 belongs to the set without counting as lasting.
 */
#include "set/set_files.h"

#include <gtest/gtest.h>

using namespace set;

TEST(SetFiles, RecognisesTheSetsExtensionsWithoutCase)
{
    struct Case {
        const char* name;
        bool set, lasting;
    } cases[] = {
        {"TEST.sk0", true, true},       {"TEST.SK0", true, true},  {"old.Sk3", true, true},
        {"a.b.SK2", true, true},        {"TEST.sk4", true, false}, {"OLD.SK4", true, false},
        {"TEST.sk0.bak", false, false}, {"a.sk00", false, false},  {"sk0", false, false},
        {"dir.sk2/file", false, false}, {".sk1", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSetFile(c.name), c.set) << c.name;
        EXPECT_EQ(IsLastingSetFile(c.name), c.lasting) << c.name;
    }
    EXPECT_TRUE(IsSetExtension(".SK1"));
    EXPECT_FALSE(IsSetExtension(".sk5"));
    // A dot counts only after the last slash, so "a.b/c" has no extension, and the last of several
    // wins.
    EXPECT_EQ(LastExtension("x -r -y TEST"), "");
    EXPECT_EQ(LastExtension("a.b/c"), "");
    EXPECT_EQ(LastExtension("u -r TEST.sk3 -xTEST.sk4"), ".sk4");
}
