/*
 * Pins down how one rule, ReplaceExtension, swaps or appends an extension: the builder's mode cuts
 * at the first dot of the file name part, the runner's at the last. Both look for that dot only
 * behind the last slash, which FileNameStart and FileNamePart find. Calls without kWhole cut the
 * result at 79 characters.
 */
#include "set/set_names.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/text.h"

using namespace set;

TEST(ExtensionRule, TheBuilderTakesTheFirstDotOfTheFileNamePart)
{
    struct Case {
        const char* source;
        const char* ext;
        const char* result;
    } cases[] = {
        {"/app/prog.exe", ".sk0", "/app/prog.sk0"},       {"prog.tar.gz", ".sk0", "prog.sk0"},
        {"/app.d/prog", ".sk0", "/app.d/prog.sk0"},       {"x -r -y TEST", ".sk2", "x -r -y TEST.sk2"},
        {"x -r -y TEST.sk2", ".sk3", "x -r -y TEST.sk3"}, {"BEZ.NAZWY", "", "BEZ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceExtension(c.source, c.ext, ExtensionDot::First, kWhole), c.result) << c.source;
    EXPECT_EQ(FileNamePart("/app/bin/prog.exe"), "prog.exe");
    EXPECT_EQ(FileNamePart("prog.exe"), "prog.exe");
    // The result is an index: the last slash of "/a/b" is at 2, so the name starts at 3.
    EXPECT_EQ(FileNameStart("/a/b"), 3u);
    EXPECT_EQ(FileNameStart("b"), 0u);
}

TEST(ExtensionRule, TheRunnerTakesTheLastDotOfTheFileNamePart)
{
    struct Case {
        std::string text, ext, expected;
    } cases[] = {
        {"x -r -y TEST", ".sk2", "x -r -y TEST.sk2"},
        {"x -y NAME", ".sk3", "x -y NAME.sk3"},
        {"x -r -y TEST.old", ".sk3", "x -r -y TEST.sk3"},
        {"prog.tar.gz", ".sk0", "prog.tar.sk0"},
        {"/a.b/NAME", ".sk2", "/a.b/NAME.sk2"}, // the dot is in a folder, not in the name
        {"/a.b/c.d", ".sk2", "/a.b/c.sk2"},
        {"", ".sk2", ".sk2"},
        {"u -m1  -r TEST.sk3 * -x!TEST.sk1 -x!TEST.sk4 -x*.sk0 -xTEST.sk1 -xTEST.sk4 ", ".sk2",
         "u -m1  -r TEST.sk3 * -x!TEST.sk1 -x!TEST.sk4 -x*.sk0 -xTEST.sk1 -xTEST.sk2"},
    };
    // Everything from the last dot on is replaced, so the blank behind the final .sk4 goes too.
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceExtension(c.text, c.ext, ExtensionDot::Last, kWhole), c.expected) << c.text;
}

TEST(ExtensionRule, UnpackParametersAreCutAt79Characters)
{
    // 76 characters and ".sk2" make 80, one too many, so the 2 is dropped.
    const std::string stem(76, 'x');
    EXPECT_EQ(ReplaceExtension(stem, ".sk2", ExtensionDot::Last), stem + ".sk");
    EXPECT_EQ(ReplaceExtension(std::string(78, 'a'), ".sk2", ExtensionDot::Last), std::string(78, 'a') + ".");
    EXPECT_EQ(platform::CharCount(ReplaceExtension(std::string(90, 'y'), ".sk2", ExtensionDot::Last)), 79u);
    // The cut counts characters, not bytes.
    const std::string polish = std::string(74, 'a') + "ąę";
    // These are 76 characters but 78 bytes; a cut by bytes would leave only the dot.
    EXPECT_EQ(ReplaceExtension(polish, ".sk2", ExtensionDot::Last), polish + ".sk");
}
