/*
 * Checks the folder listing made for a list box: which entries it holds, how they are written, and
 * how a chosen text is turned back into a name. DlgDirList also makes the listed folder the
 * current one for the whole process, so later calls in a test build on earlier ones and the
 * fixture restores the old folder at the end.
 */
#include "platform/core/dir_list.h"

#include "platform/core/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The entries as a list box shows them, sorted.
std::vector<std::string> Texts(const std::vector<platform::DirListEntry>& entries)
{
    std::vector<std::string> v;
    for (const platform::DirListEntry& e : entries)
        v.push_back(platform::DlgDirText(e));
    std::sort(v.begin(), v.end());
    return v;
}

class DirListTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = platform::GetCurrentDir();
        fs::create_directories(dir_ / "save");
        fs::create_directories(dir_ / ".cache");
        // The file called [x] looks just like a folder's text, and .profile is there to be left
        // out.
        for (const char* f : {"prog.exe", "data.dat", ".profile", "Readme.TXT", "[x]"})
            sktest::WriteFile(dir_ / f, "x");
    }
    // Runs before dir_ is destroyed, so the process does not stay in a folder that is about to go.
    void TearDown() override { platform::SetCurrentDir(saved_); }

    sktest::TempDir dir_;
    std::string saved_;
};

TEST_F(DirListTest, FilesAndFoldersOfANamedFolder)
{
    auto both = platform::DlgDirList(dir_.str(), platform::kListFiles | platform::kListFolders);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->directory, dir_.str());
    EXPECT_EQ(platform::GetCurrentDir(), dir_.str());
    EXPECT_EQ(both->pattern, "*");
    // The order is by byte value: capitals, then the bracket, then small letters.
    EXPECT_EQ(Texts(both->entries),
              (std::vector<std::string>{"Readme.TXT", "[..]", "[save]", "[x]", "data.dat", "prog.exe"}));
    // The kind comes from the file system, not from the name.
    EXPECT_NE(std::find(both->entries.begin(), both->entries.end(), platform::DirListEntry{"[x]", false}),
              both->entries.end());
    EXPECT_NE(std::find(both->entries.begin(), both->entries.end(), platform::DirListEntry{"save", true}),
              both->entries.end());

    // No folder is named here, so this lists the one that the first call made current.
    auto files = platform::DlgDirList("*.exe", platform::kListFiles);
    ASSERT_TRUE(files);
    EXPECT_EQ(Texts(files->entries), std::vector<std::string>{"prog.exe"});
    auto folders = platform::DlgDirList("*", platform::kListFolders);
    ASSERT_TRUE(folders);
    EXPECT_EQ(Texts(folders->entries), (std::vector<std::string>{"[..]", "[save]"}));
}

TEST_F(DirListTest, PathPartBecomesCurrentAndRootHasNoParent)
{
    ASSERT_TRUE(platform::SetCurrentDir(dir_.str()));
    auto sub = platform::DlgDirList("save/*.dat", platform::kListFiles);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->directory, (dir_ / "save").string());
    EXPECT_EQ(sub->pattern, "*.dat");
    // No match is still a success with an empty list; a missing folder, as below, is a failure.
    EXPECT_TRUE(sub->entries.empty());

    EXPECT_FALSE(platform::DlgDirList(dir_.str() + "/nothing/*", platform::kListFiles));
    // The failed call left the current folder where the one before had put it.
    EXPECT_EQ(platform::GetCurrentDir(), (dir_ / "save").string());

    auto root = platform::DlgDirList("/", platform::kListFolders);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->directory, "/");
    EXPECT_EQ(std::count(root->entries.begin(), root->entries.end(), platform::DirListEntry{"..", true}), 0);
}

TEST_F(DirListTest, FolderTextAndBack)
{
    // Just the outer pair of brackets is taken off: [x] becomes [[x]] and comes back as [x].
    for (const char* name : {"save", "..", "[x]", "", "a]"}) {
        const std::string text = platform::DlgDirText({name, true});
        EXPECT_EQ(text, "[" + std::string(name) + "]");
        EXPECT_EQ(platform::DlgDirSelect(text), name);
    }
    EXPECT_EQ(platform::DlgDirText({"[x]", false}), "[x]");
}

} // namespace
