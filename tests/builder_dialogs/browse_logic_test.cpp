/*
 * Checks the logic behind the browse dialog without opening one: wildcards, path expansion,
 * listing a folder, deciding on a typed name and choosing the question for a file. Listing works
 * through shared state, namely State().BrowsePath, FileSpec() and the process's current directory,
 * so the calls within a test build on each other and their order matters. Accept joins the
 * typed-name decision to the real listing and records what came of it. The fixture enters a folder
 * of its own for each test and goes back afterwards.
 */
#include "builder/dialogs/browse_logic.h"

#include "builder/shell/state.h"
#include "platform/core/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class BrowseLogicTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The current directory belongs to the whole process. It is saved here and restored in
        // TearDown, which runs before dir_ is destroyed.
        saved_ = platform::GetCurrentDir();
        fs::create_directories(dir_ / "sub" / "deeper");
        // No expected list below contains .hidden: the listing leaves it out even under "*".
        for (const char* f : {"prog.exe", "gra.sk1", "readme.txt", ".hidden"})
            sktest::WriteFile(dir_ / f, "x");
        sktest::WriteFile(dir_ / "sub" / "tool.exe", "x");
        sktest::WriteFile(dir_ / "sub" / "notes.txt", "x");
        // A fatal failure here keeps the test body from running in some other folder.
        ASSERT_TRUE(platform::SetCurrentDir(dir_.str()));
        builder::FileSpec() = "*";
    }
    void TearDown() override { platform::SetCurrentDir(saved_); }

    // AcceptTypedName with the real listing; counts failures.
    bool Accept(const std::string& text, bool focusOnFolders = false)
    {
        // The first callable does the listing and tells whether it worked, the second counts
        // failures. AcceptTypedName returns true for a file name and false both for a listed
        // folder and for a failure, so failures_ is needed to tell the last two apart. A failed
        // listing leaves listing_ empty.
        builder::TypedNameActions actions{[this] {
                                              listing_ = builder::ListBrowsePath();
                                              return listing_.has_value();
                                          },
                                          [this] { ++failures_; }};
        return builder::AcceptTypedName(text, focusOnFolders, actions);
    }

    std::vector<std::string> Sorted(std::vector<std::string> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }

    sktest::TempDir dir_;
    std::string saved_;
    std::optional<builder::BrowseListing> listing_;
    int failures_ = 0;
};

TEST_F(BrowseLogicTest, FiltersUseThisPlatformsAllFilesPattern)
{
    // Fatal, because the indexing below relies on three entries.
    ASSERT_EQ(builder::BrowseFilters.size(), 3u);
    EXPECT_EQ(builder::BrowseFilters[0].entry, "Wszystkie pliki");
    EXPECT_EQ(builder::BrowseFilters[0].pattern, "*");
    EXPECT_EQ(builder::BrowseFilters[1].entry, "Pliki uruchamialne");
    EXPECT_EQ(builder::BrowseFilters[1].pattern, "*.exe");
    EXPECT_EQ(builder::BrowseFilters[2].entry, "Pliki Sakwator");
    EXPECT_EQ(builder::BrowseFilters[2].pattern, "*.sk1");
}

TEST_F(BrowseLogicTest, WildcardsAndFullPaths)
{
    EXPECT_TRUE(builder::HasWildcard("*.exe"));
    EXPECT_TRUE(builder::HasWildcard("prog?.exe"));
    EXPECT_FALSE(builder::HasWildcard("prog.exe"));
    // Expansion works on the text alone, with /app as the base: "../x/./y" becomes /app/../x/./y
    // and then /x/y. A full path ignores the base, a trailing separator is kept, and ".." from
    // /app stops at "/".
    const std::pair<const char*, const char*> paths[] = {
        {"prog.exe", "/app/prog.exe"}, {"sub/", "/app/sub/"}, {"..", "/"},
        {"../x/./y", "/x/y"},          {"/etc/a", "/etc/a"},  {"sub/../b", "/app/b"},
    };
    for (auto [text, full] : paths)
        EXPECT_EQ(builder::ExpandToFullPath(text, "/app"), full) << text;
}

TEST_F(BrowseLogicTest, ListingKeepsThePatternAndEntersTheFolder)
{
    // A folder without a pattern is listed with the kept "*". Afterwards BrowsePath holds just the
    // pattern, the folder having moved into the result.
    builder::State().BrowsePath = dir_.str();
    auto listing = builder::ListBrowsePath();
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->directory, dir_.str());
    EXPECT_EQ(Sorted(listing->files), (std::vector<std::string>{"gra.sk1", "prog.exe", "readme.txt"}));
    EXPECT_EQ(Sorted(listing->folders), (std::vector<std::string>{"[..]", "[sub]"}));
    EXPECT_EQ(builder::State().BrowsePath, "*");
    EXPECT_EQ(builder::FileSpec(), "*");

    // A pattern alone lists the current folder and becomes the new FileSpec.
    builder::State().BrowsePath = "*.exe";
    ASSERT_TRUE(builder::ListBrowsePath());
    EXPECT_EQ(builder::FileSpec(), "*.exe");
    builder::State().BrowsePath = "sub/" + builder::FileSpec();
    listing = builder::ListBrowsePath();
    ASSERT_TRUE(listing);
    EXPECT_EQ(platform::GetCurrentDir(), (dir_ / "sub").string());
    EXPECT_EQ(listing->files, std::vector<std::string>{"tool.exe"});
    EXPECT_EQ(builder::State().BrowsePath, "*.exe");

    // The "*" in the failing path must not replace "*.exe", nor may the directory change.
    builder::State().BrowsePath = "/no/such/folder/*";
    EXPECT_FALSE(builder::ListBrowsePath());
    EXPECT_EQ(platform::GetCurrentDir(), (dir_ / "sub").string());
    EXPECT_EQ(builder::FileSpec(), "*.exe");
}

TEST_F(BrowseLogicTest, TypedFolderIsListedAndTypedFileAccepted)
{
    // a folder: listed, not accepted
    EXPECT_FALSE(Accept("sub"));
    EXPECT_EQ(platform::GetCurrentDir(), (dir_ / "sub").string());
    ASSERT_TRUE(listing_);
    EXPECT_EQ(Sorted(listing_->files), (std::vector<std::string>{"notes.txt", "tool.exe"}));

    // a file, existing or not: accepted with its full path
    EXPECT_TRUE(Accept("../prog.exe"));
    // The first call moved into sub, so "../prog.exe" leads back to the top folder. For New.Exe
    // below, the capitals are kept.
    EXPECT_EQ(builder::State().BrowsePath, (dir_ / "prog.exe").string());
    EXPECT_TRUE(Accept("New.Exe"));
    EXPECT_EQ(builder::State().BrowsePath, (dir_ / "sub" / "New.Exe").string());
    EXPECT_EQ(failures_, 0);
}

TEST_F(BrowseLogicTest, PatternsTrailingSeparatorAndFolderFocusList)
{
    // A wildcard means listing, so the result is false although nothing failed.
    EXPECT_FALSE(Accept("*.exe"));
    EXPECT_EQ(builder::FileSpec(), "*.exe");
    ASSERT_TRUE(listing_);
    EXPECT_EQ(listing_->files, std::vector<std::string>{"prog.exe"});

    // a trailing separator takes the kept pattern along
    EXPECT_FALSE(Accept("sub/"));
    EXPECT_EQ(listing_->files, std::vector<std::string>{"tool.exe"});

    // with the focus on the folder list even a plain name is listed
    EXPECT_FALSE(Accept("deeper", true));
    EXPECT_EQ(platform::GetCurrentDir(), (dir_ / "sub" / "deeper").string());
    EXPECT_EQ(failures_, 0);

    // what cannot be listed is reported and changes no directory
    EXPECT_FALSE(Accept("/no/such/*"));
    EXPECT_FALSE(Accept("/no/such/"));
    EXPECT_EQ(failures_, 2);
    EXPECT_EQ(platform::GetCurrentDir(), (dir_ / "sub" / "deeper").string());
}

TEST_F(BrowseLogicTest, QuestionFollowsTheExtension)
{
    // sk1, sk2 and sk3 in either case ask about unpacking; sk0, sk4 and exe ask about adding. So
    // does a.b.sk1, a name with two dots.
    const std::pair<const char*, bool> cases[] = {
        {"/app/gra.sk1", true},  {"/app/gra.sk2", true},   {"/app/gra.sk3", true},  {"/app/gra.sk0", false},
        {"/app/gra.sk4", false}, {"/app/prog.exe", false}, {"/app/a.b.sk1", false}, {"/app/GRA.SK2", true},
        {"/app/gra.Sk3", true},  {"/app/GRA.SK0", false},
    };
    for (auto [path, unpack] : cases)
        EXPECT_EQ(builder::ChooseFileQuestion(path).unpack, unpack) << path;
    // The question shows the file name without its folder.
    EXPECT_EQ(builder::ChooseFileQuestion("/app/gra.sk1").text, "Czy rozpakować archiwum gra.sk1 ?");
    EXPECT_EQ(builder::ChooseFileQuestion("/app/prog.exe").text, "Czy dodać prog.exe do listy plików uruchamianych ?");
}

} // namespace
