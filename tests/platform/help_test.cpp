#include "platform/qt/help.h"

#include "platform/qt/messagebox.h"
#include "support/help_recorder.h"
#include "support/message_boxes.h"
#include "support/temp_dir.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

struct HelpTest : testing::Test {
    // Cases run side by side as processes: each has a document name of its
    // own, and removes only the document it wrote.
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
    std::filesystem::remove(path);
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

// Where the page at a local URL sends its reader at once (its refresh target).
QUrl ForwardTarget(const std::string& pageUrl)
{
    const std::string page = sktest::ReadFile(QUrl(QString::fromStdString(pageUrl)).toLocalFile().toStdString());
    const std::string lead = "url=";
    const std::size_t start = page.find(lead);
    if (start == std::string::npos)
        return {};
    const std::size_t end = page.find('"', start);
    QString url = QString::fromStdString(page.substr(start + lead.size(), end - start - lead.size()));
    return QUrl(url.replace("&amp;", "&"));
}

// What the desktop's opener is given leads to the topic even once the
// opener has dropped its fragment, as xdg-open does with file URLs.
TEST(HelpDesktopTest, TopicReachesTheOpenerAsAPageThatMovesOnToIt)
{
    sktest::TempDir dir;
    // A name that the page must escape.
    const std::filesystem::path document = dir.path() / "pomoc & <b>.html";
    const std::string url = QUrl::fromLocalFile(QString::fromStdString(document.string())).toString().toStdString();

    const std::string given = platform::DesktopUrl(url + "#3");
    const std::string opened = given.substr(0, given.find('#'));
    ASSERT_NE(opened, url);
    const QUrl target = ForwardTarget(opened);
    EXPECT_EQ(target.toLocalFile().toStdString(), document.string());
    EXPECT_EQ(target.fragment().toStdString(), "3");
}

TEST(HelpDesktopTest, OnlyALocalTopicGoesThroughAPage)
{
    for (const std::string url : {"file:///usr/share/sakwator/sakwator.html", "https://example.org/pomoc.html#3",
                                  "file:///usr/share/sakwator/sakwator.html#spis"})
        EXPECT_EQ(platform::DesktopUrl(url), url);
}

} // namespace
