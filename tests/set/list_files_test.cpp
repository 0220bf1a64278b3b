#include "set/list_files.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/temp_dir.h"

using namespace set;

// The forms and the names are shown by the builder's archive-set tests.
TEST(ListFiles, AListThatCannotBeWrittenTellsWhy)
{
    sktest::TempDir dir;
    const platform::Status written = WriteListFile((dir / "brak" / "T.sk1").string(), {{"a", false}},
                                                   ListForm::Folders);
    ASSERT_FALSE(written.Ok());
    EXPECT_EQ(written.Error().code, ENOENT);
    EXPECT_EQ(written.Error().text, (dir / "brak" / "T.sk1").string());
}
