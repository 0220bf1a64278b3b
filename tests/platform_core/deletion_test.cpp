/*
 * Runs the deletion code on real trees and checks both what is left on disk and what was reported.
 * DeleteEntry removes the named entry itself, while DeleteFolderEntries empties a folder, leaves
 * the folder and may spare entries by name. Both return true when nothing failed and otherwise
 * report each failure with its path, step and error number. The trees hold links to things outside
 * them, which must survive, and read-only folders, which must not stop the walk.
 */
#include "platform/core/deletion.h"
#include "set/set_files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// One reported failure. The error number is left out, so whole lists can be compared by path and
// step alone.
struct Failure {
    std::string path;
    DeletionStep step;
    bool operator==(const Failure&) const = default;
};

} // namespace

TEST(DeleteEntry, RemovesLinksAsLinksAndOpensReadOnlyFolders)
{
    sktest::TempDir root;
    const fs::path tree = root / "tree";
    sktest::WriteFile(tree / "a.txt", "x");
    sktest::WriteFile(tree / "ro" / "inner" / "b.txt", "x");
    fs::permissions(tree / "ro" / "inner" / "b.txt", fs::perms::owner_read);
    // Removing an entry needs write permission on its folder, not on the file. These two folders
    // lack it, so for an ordinary user the deletion has to grant it first, at both levels.
    fs::permissions(tree / "ro" / "inner", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(tree / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    sktest::WriteFile(root / "outside" / "keep.txt", "keep");
    fs::create_directory_symlink(root / "outside", tree / "to-folder");
    fs::create_symlink(root / "outside" / "keep.txt", tree / "to-file");
    fs::create_symlink(root / "nowhere", tree / "dangling");
    // Without write permission this folder shows whether the walk followed the link: opening it up
    // for deletion would add the write bit.
    fs::permissions(root / "outside", fs::perms::owner_read | fs::perms::owner_exec);

    std::vector<Failure> failures;
    EXPECT_TRUE(DeleteEntry(tree.string(), [&](const std::string& path, DeletionStep step, int) {
        failures.push_back({path, step});
    }));
    EXPECT_EQ(failures, std::vector<Failure>{});
    // symlink_status does not follow links, so even a dangling link left at this path would count
    // as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_EQ(sktest::ReadFile(root / "outside" / "keep.txt"), "keep");
    // The folder a link pointed to keeps its mode: nothing walked into it.
    EXPECT_EQ(fs::status(root / "outside").permissions() & fs::perms::owner_write, fs::perms::none);
    fs::permissions(root / "outside", fs::perms::owner_all);

    // A link given itself goes as a link; a missing entry counts as gone.
    fs::create_directory_symlink(root / "outside", root / "link");
    // The callback may be left out; the return value alone then tells the outcome.
    EXPECT_TRUE(DeleteEntry((root / "link").string()));
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
    EXPECT_TRUE(DeleteEntry((root / "never-was").string()));
}

TEST(DeleteEntry, ReportsWhatStaysAndLeavesAWritableFolderItsMode)
{
    sktest::TempDir root;
    const fs::path tree = root / "tree";
    sktest::WriteFile(tree / "a.txt", "x");
    sktest::WriteFile(tree / "stuck" / "b.txt", "x");
    sktest::WriteFile(tree / "z.txt", "x");
    // Something in "stuck" cannot go: for root an immutable file, for
    // others a folder that its owner may write but not list.
    std::vector<Failure> expected;
    // Root passes permission bits, so it needs a file that even root cannot remove.
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        // Not every file system knows the immutable flag; where chattr fails the test cannot be
        // set up and is skipped.
        if (std::system(("chattr +i '" + (tree / "stuck" / "b.txt").string() + "' 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "no immutable files here";
        expected.push_back({(tree / "stuck" / "b.txt").string(), DeletionStep::EraseFile});
    } else {
        // Mode 0200 hides b.txt from the walk, so the file is not reported, only the folder that
        // would not go. The root case has one failure more, for the file itself.
        fs::permissions(tree / "stuck", fs::perms::owner_write, fs::perm_options::replace);
    }
    // Failures climb from the inside out: what is stuck keeps its folder, and that folder keeps
    // the tree.
    expected.push_back({(tree / "stuck").string(), DeletionStep::RemoveFolder});
    expected.push_back({tree.string(), DeletionStep::RemoveFolder});
    // Taken after the setup, because the chmod above moves the folder's change time itself.
    struct stat before, after;
    ASSERT_EQ(stat((tree / "stuck").c_str(), &before), 0);

    std::vector<Failure> failures;
    EXPECT_FALSE(DeleteEntry(tree.string(), [&](const std::string& path, DeletionStep step, int error) {
        failures.push_back({path, step});
        EXPECT_NE(error, 0);
    }));
    EXPECT_EQ(failures, expected);
    // The names lie on both sides of "stuck", so these checks show that a failure does not end the
    // walk, whichever way it goes.
    EXPECT_FALSE(fs::exists(tree / "a.txt"));
    EXPECT_FALSE(fs::exists(tree / "z.txt"));
    // The writable folder's mode was never set: a chmod would move its
    // change time.
    ASSERT_EQ(stat((tree / "stuck").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    // While the flag is set nobody, root included, can remove the file, and the temporary folder
    // could not be cleared.
    if (asRoot)
        std::system(("chattr -i '" + (tree / "stuck" / "b.txt").string() + "'").c_str());
    else
        fs::permissions(tree / "stuck", fs::perms::owner_all);
}

TEST(DeleteFolderEntries, TakesEverythingButTheKeptAndNeverFollowsALink)
{
    sktest::TempDir root;
    const fs::path dir = root / "app";
    sktest::WriteFile(dir / "TEST.sk0", "keep");
    // A folder whose name is kept stays with all it holds: inside.txt must still be there at the
    // end.
    sktest::WriteFile(dir / "old.sk2" / "inside.txt", "keep");
    sktest::WriteFile(dir / "prog.exe", "x");
    sktest::WriteFile(dir / ".hidden", "x");
    sktest::WriteFile(dir / "save" / "deep" / "slot.sav", "x");
    fs::permissions(dir / "save" / "deep" / "slot.sav", fs::perms::owner_read);
    // Here a read-only folder lies directly in the emptied one, with a further folder and a
    // read-only file below it.
    fs::permissions(dir / "save", fs::perms::owner_read | fs::perms::owner_exec);
    sktest::WriteFile(root / "outside" / "keep.txt", "keep");
    fs::create_directory_symlink(root / "outside", dir / "to-folder");
    fs::create_symlink(root / "nowhere", dir / "dangling");

    std::vector<Failure> failures;
    EXPECT_TRUE(DeleteFolderEntries(
        dir.string(), [](const std::string& name) { return set::IsLastingSetFile(name); },
        [&](const std::string& path, DeletionStep step, int) {
            failures.push_back({path, step});
        }));
    EXPECT_EQ(failures, std::vector<Failure>{});
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"TEST.sk0", "old.sk2"}));
    EXPECT_TRUE(fs::exists(dir / "old.sk2" / "inside.txt"));
    EXPECT_EQ(sktest::ReadFile(root / "outside" / "keep.txt"), "keep");
    // A folder that cannot be opened: nothing to delete, nothing reported.
    EXPECT_TRUE(DeleteFolderEntries((root / "never-was").string(), {}));
}

// Folders enough, and files enough in each, for the walk to share its work
// out: every entry goes, links are never followed, a failure in one of many
// files is told once and keeps only what holds it.
TEST(DeleteFolderEntries, AWideTreeGoesWholeAndAStuckFileKeepsOnlyItsFolders)
{
    sktest::TempDir root;
    const fs::path dir = root / "app";
    sktest::WriteFile(dir / "TEST.sk0", "keep");
    sktest::WriteWideTree(dir, 40, 50);
    sktest::WriteWideTree(dir / "ro", 2, 60);
    // One read-only folder inside the wide tree, so that opening folders up is tried while the
    // work is shared out too.
    fs::permissions(dir / "ro" / "f01", fs::perms::owner_read | fs::perms::owner_exec);
    sktest::WriteFile(root / "outside" / "keep.txt", "keep");
    for (int i = 0; i < 40; ++i)
        fs::create_symlink(root / "outside" / "keep.txt", dir / "f07" / ("link" + std::to_string(i)));
    fs::create_directory_symlink(root / "outside", dir / "f08" / "to-folder");

    std::vector<Failure> failures;
    // Appends without a lock, so the test counts on reports coming one at a time, however the walk
    // is shared out. The list is used for both runs and must be empty after the first.
    auto record = [&](const std::string& path, DeletionStep step, int) { failures.push_back({path, step}); };
    const auto keep = [](const std::string& name) { return set::IsLastingSetFile(name); };
    EXPECT_TRUE(DeleteFolderEntries(dir.string(), keep, record));
    EXPECT_EQ(failures, std::vector<Failure>{});
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"TEST.sk0"});
    EXPECT_EQ(sktest::ReadFile(root / "outside" / "keep.txt"), "keep");

    // The first half needs no special rights and has run for everyone; only the stuck file below
    // needs root.
    if (geteuid() != 0)
        GTEST_SKIP() << "a file that cannot go needs root (an immutable file)";
    sktest::WriteWideTree(dir, 3, 50);
    const fs::path stuck = dir / "f01" / "file33.dat";
    if (std::system(("chattr +i '" + stuck.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no immutable files here";
    EXPECT_FALSE(DeleteFolderEntries(dir.string(), keep, record));
    // The flag is taken off straight after the deletion, so that the temporary folder can be
    // cleared even if a later check fails.
    std::system(("chattr -i '" + stuck.string() + "'").c_str());
    // The file comes before its folder, and the chain ends at f01: the folder being emptied was
    // never to be removed, so it is no failure that it stays.
    EXPECT_EQ(failures, (std::vector<Failure>{{stuck.string(), DeletionStep::EraseFile},
                                              {(dir / "f01").string(), DeletionStep::RemoveFolder}}));
    left.clear();
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        left.push_back(fs::relative(entry.path(), dir).string());
    std::sort(left.begin(), left.end());
    // Of f01 only the stuck file is left; its neighbours and the other folders are gone.
    EXPECT_EQ(left, (std::vector<std::string>{"TEST.sk0", "f01", "f01/file33.dat"}));
}

// A tree deep and wide at once goes whole with few descriptors to spare:
// the walk keeps only so many folders open.
TEST(DeleteFolderEntries, ADeepWideTreeGoesWithFewDescriptors)
{
    sktest::TempDir root;
    const fs::path dir = root / "app";
    sktest::WriteDeepTree(dir, 20, 20);
    std::vector<Failure> failures;
    {
        // The limit covers the deletion alone: the tree is written before this block and checked
        // after it.
        sktest::DescriptorLimit few(110);
        // With an empty keep function nothing is spared, so the folder must end up empty.
        EXPECT_TRUE(DeleteFolderEntries(dir.string(), {}, [&](const std::string& path, DeletionStep step, int) {
            failures.push_back({path, step});
        }));
    }
    EXPECT_EQ(failures, std::vector<Failure>{});
    EXPECT_TRUE(fs::is_empty(dir));
}
