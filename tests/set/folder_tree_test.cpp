#include "set/folder_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "set/set_files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace set;

// What the walk found, as the proof lists it and the marks and the packer
// waits' counts read it.
TEST(FolderTree, OneWalkTellsTheEntriesInOrderTheEmptyFoldersAndTheFileCount)
{
    sktest::TempDir dir, outside;
    for (const char* file : {"a/z", "a/m/k", "a/.h", "a.txt", "b.txt"})
        sktest::WriteFile(dir / file, file);
    for (const char* folder : {"a/m/e", "pusty", "x.sk2"})
        fs::create_directories(dir / folder);
    sktest::WriteFile(outside / "cel", "outside");
    fs::create_directory_symlink(outside.path(), dir / "l");

    FolderTree tree = WalkFolder(dir.str());
    ASSERT_TRUE(tree.listed);
    // Each folder, then what it holds, by name at every level; a link is
    // an entry, never walked.
    std::vector<std::string> entries;
    AppendEntries(tree, "", entries);
    EXPECT_EQ(entries, (std::vector<std::string>{"a", "a/.h", "a/m", "a/m/e", "a/m/k", "a/z", "a.txt", "b.txt", "l",
                                                 "pusty", "x.sk2"}));
    entries.clear();
    AppendEntries(*tree.Subfolder("a"), "a", entries);
    EXPECT_EQ(entries, (std::vector<std::string>{"a/.h", "a/m", "a/m/e", "a/m/k", "a/z"}));
    EXPECT_EQ(tree.FilesBelow(), 6u);

    EXPECT_EQ(EmptyFolders(tree, {}), (std::vector<std::string>{"a/m/e", "pusty", "x.sk2"}));
    EXPECT_EQ(EmptyFolders(tree, [](const std::string& name) { return IsSetFile(name); }),
              (std::vector<std::string>{"a/m/e", "pusty"}));

    // A mark put in is a file of the tree from then on.
    AddFile(tree, "a/m/e/.pusty-katalog");
    EXPECT_EQ(tree.FilesBelow(), 7u);
    EXPECT_TRUE(tree.Subfolder("a")->Subfolder("m")->Subfolder("e")->HasOther(".pusty-katalog"));
    EXPECT_EQ(EmptyFolders(tree, {}), (std::vector<std::string>{"pusty", "x.sk2"}));

    EXPECT_FALSE(WalkFolder((dir / "brak").string()).listed);
}
