// The folder that the builder starts in when the desktop hands it a path.
#include "builder/app/start_folder.h"

#include "buttons/message_box_hook.h"
#include "platform/core/files.h"
#include "support/message_boxes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// An existing folder gives itself, whatever its extension; any other path gives the part before
// its last name. That part is not checked, so brak is returned although it does not exist.
TEST(StartFolder, AFileGivesItsFolderAFolderItself)
{
    sktest::TempDir dir;
    sktest::WriteFile(dir / "gra.sk1", "prog\n");
    std::filesystem::create_directories(dir / "zapis.sk1");
    const struct {
        std::string path, folder;
    } cases[] = {
        {(dir / "gra.sk1").string(), dir.str()},
        {(dir / "zapis.sk1").string(), (dir / "zapis.sk1").string()}, // a folder with a set's extension
        {dir.str(), dir.str()},
        {(dir / "brak" / "gra.sk1").string(), (dir / "brak").string()},
        {"gra.sk1", "."},
        {"/gra.sk1", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(builder::StartFolder(c.path), c.folder) << c.path;
}

TEST(StartFolder, AFolderThatCannotBeEnteredIsToldAndTheCurrentOneKept)
{
    sktest::TempDir dir;
    // The current directory belongs to the whole process, so it is kept here and put back at the
    // end for the tests that follow.
    const std::string before = platform::GetCurrentDir();
    sktest::MessageBoxRecorder boxes(&guzikbox::SetMessageBoxHook);
    EXPECT_FALSE(builder::EnterStartFolder((dir / "brak" / "gra.sk1").string()));
    EXPECT_EQ(platform::GetCurrentDir(), before);
    EXPECT_EQ(boxes.shown, (std::vector<sktest::ShownBox>{{"Nie można otworzyć katalogu\r\n" + (dir / "brak").string() +
                                                               "\r\nSakwator pokaże katalog bieżący.",
                                                           "Błąd", 0x30}}));

    // The file gra.sk1 was not made in this test: only its folder has to exist.
    EXPECT_TRUE(builder::EnterStartFolder((dir / "gra.sk1").string()));
    EXPECT_EQ(platform::GetCurrentDir(), dir.str());
    // Still the one box from the failed call, so a successful entry tells the user nothing.
    EXPECT_EQ(boxes.shown.size(), 1u);
    platform::SetCurrentDir(before);
}

} // namespace
