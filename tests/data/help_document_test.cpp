// The help document: the copy beside the programs, and an anchor for every
// topic the builder opens and every link inside it.
#include "builder/shell/help.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace {

// The copy in the sources is the reference. The first test compares the copy beside the programs
// with it byte for byte, so the other two tests read only this one.
const std::filesystem::path kSource = std::filesystem::path(SK_SOURCE_DIR) / "data" / "help" / builder::kHelpFile;

// Every value of the attribute (id or href) in the document, in order.
std::vector<std::string> AttributeValues(const std::string& html, const std::string& attribute)
{
    // The whitespace in front keeps a longer attribute name from matching: data-id="7" is no id.
    // Only values in double quotes are found.
    const std::regex pattern("\\s" + attribute + "=\"([^\"]*)\"");
    std::vector<std::string> values;
    // The iterator keeps a pointer to the pattern, so the pattern has to be a named local that
    // outlives the loop.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), pattern); it != std::sregex_iterator(); ++it)
        values.push_back((*it)[1]);
    return values;
}

TEST(HelpDocumentTest, LiesBesideTheProgramsAsInTheSources)
{
    const std::string source = sktest::ReadFile(kSource);
    // Two empty strings would be equal and pass the comparison below.
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(sktest::ReadFile(std::filesystem::path(SK_BIN_DIR) / builder::kHelpFile), source);
}

TEST(HelpDocumentTest, HoldsAnAnchorForEveryTopicAndEveryInnerLink)
{
    const std::string html = sktest::ReadFile(kSource);
    const std::vector<std::string> ids = AttributeValues(html, "id");
    // The set drops repeats, so it is smaller than the list as soon as one id occurs twice.
    const std::set<std::string> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size()) << "an id used twice";
    for (unsigned long topic : builder::kHelpTopics)
        EXPECT_EQ(unique.count(std::to_string(topic)), 1u) << "topic " << topic;
    int links = 0;
    for (const std::string& href : AttributeValues(html, "href")) {
        // Links to other places are passed over; "#12" is looked up as the id "12".
        if (!href.empty() && href.front() == '#') {
            ++links;
            EXPECT_EQ(unique.count(href.substr(1)), 1u) << href;
        }
    }
    // Without any inner link the loop above would check nothing and still pass.
    EXPECT_GT(links, 0) << "the table of contents links into the document";
}

TEST(HelpDocumentTest, ConfigurationTopicOpensOnThePackers)
{
    const std::string html = sktest::ReadFile(kSource);
    // The closing quote belongs to the search, so topic 1 would not be found at id="10".
    const std::string anchor = "id=\"" + std::to_string(builder::kHelpConfiguration) + "\"";
    const auto start = html.find(anchor);
    ASSERT_NE(start, std::string::npos);
    // The topic ends at the first closing tag after its anchor, so a section nested in it would
    // cut it short.
    const auto end = html.find("</section>", start);
    ASSERT_NE(end, std::string::npos);
    const std::string topic = html.substr(start, end - start);
    const auto firstHeading = topic.find("<h2");
    ASSERT_NE(firstHeading, std::string::npos);
    // Both searches give the same offset when the first id after the first h2 is that of the
    // packers.
    EXPECT_EQ(topic.find("id=\"pakowarki\""), topic.find("id=", firstHeading)) << "the packers come first";
    for (const char* part : {"id=\"konfiguracja\"", "Domyślne", "Sakwator.ini", "id=\"instalacja\""})
        EXPECT_NE(topic.find(part), std::string::npos) << part;
}

} // namespace
