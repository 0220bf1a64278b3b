#include "platform/help.h"

#include "platform/messagebox.h"
#include "support/help_recorder.h"
#include "support/message_boxes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

struct HelpTest : testing::Test {
    void TearDown() override
    {
        std::filesystem::remove(platform::HelpFilePath(kShown));
    }
    // Cases run side by side as processes: each has a document name of its own.
    static constexpr const char* kShown = "help_test_shown.html";
    static constexpr const char* kMissing = "help_test_missing.html";
    sktest::HelpRecorder help_;
    std::vector<std::string>& opened = help_.opened;
    std::vector<std::string> boxes;
    sktest::MessageBoxRecorder recorder_{&platform::SetMessageBoxHook, [this](const sktest::ShownBox& box) {
        boxes.push_back(box.text);
        return platform::IDOK;
    }};
};

TEST_F(HelpTest, OpensTheDocumentBesideTheProgram)
{
    const std::string path = platform::HelpFilePath(kShown);
    sktest::WriteFile(path, "<html></html>");
    EXPECT_TRUE(platform::WinHelp(kShown, platform::HELP_INDEX));
    EXPECT_TRUE(platform::WinHelp(kShown, platform::HELP_CONTEXT, 3));
    EXPECT_EQ(opened, (std::vector<std::string>{"file://" + path, "file://" + path + "#3"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(HelpTest, InstalledDocumentIsFoundInShareBesideTheProgramFolder)
{
    // bin/<program> and share/sakwator/<document>, as an installation lays them out
    constexpr const char* kInstalled = "help_test_installed.html";
    const auto bin = std::filesystem::path(platform::HelpFilePath(kInstalled)).parent_path();
    const auto share = bin.parent_path() / "share" / "sakwator";
    std::filesystem::create_directories(share);
    sktest::WriteFile(share / kInstalled, "<html></html>");
    EXPECT_TRUE(platform::WinHelp(kInstalled, platform::HELP_CONTEXT, 3));
    std::filesystem::remove(share / kInstalled);
    EXPECT_EQ(opened, std::vector<std::string>{"file://" + (share / kInstalled).string() + "#3"});
}

TEST_F(HelpTest, MissingDocumentIsReported)
{
    EXPECT_FALSE(platform::WinHelp(kMissing, platform::HELP_INDEX));
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(kMissing), std::string::npos);
}

} // namespace
