/*
 * Checks that an extension is replaced from the first dot of the file name, and that the name is
 * split from its folder.
 */
#include "builder/shell/path_helpers.h"

#include <gtest/gtest.h>

using namespace builder;

TEST(BuilderPathHelpers, FirstDotStartsTheExtension)
{
    struct Case {
        const char* source;
        const char* ext;
        const char* result;
    } cases[] = {
        {"/app/prog.exe", ".sk0", "/app/prog.sk0"},
        {"prog.tar.gz", ".sk0", "prog.sk0"},
        {"/app.d/prog", ".sk0", "/app.d/prog.sk0"},
        {"x -r -y TEST", ".sk2", "x -r -y TEST.sk2"},
        {"x -r -y TEST.sk2", ".sk3", "x -r -y TEST.sk3"},
        {"BEZ.NAZWY", "", "BEZ"},
    };
    // The dot in "/app.d/prog" belongs to a folder, so the extension is appended, while
    // "prog.tar.gz" loses both of its endings.
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceExtension(c.source, c.ext), c.result) << c.source;
    EXPECT_EQ(FileName("/app/bin/prog.exe"), "prog.exe");
    EXPECT_EQ(FileName("prog.exe"), "prog.exe");
    EXPECT_EQ(FileNamePart("/a/b"), 3u);
}
