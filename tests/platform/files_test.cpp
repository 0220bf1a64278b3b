/*
 * Checks the file layer that puts DOS notions such as attributes, wildcards and erasing on top of
 * a POSIX file system. The fixture lays out a small tree with one plain, one hidden and one
 * read-only file and a folder, and the tests search, change and delete in it. The later tests need
 * no fixture and deal with reading, renaming and replacing whole files, where the error number and
 * the path in the error matter as much as the result.
 */
#include "platform/core/files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const std::vector<DirEntry>& entries)
{
    std::vector<std::string> names;
    for (const DirEntry& e : entries)
        names.push_back(e.name);
    return names;
}

class FilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        sktest::WriteFile(dir / "prog.exe", "x");
        sktest::WriteFile(dir / "README", "x");
        sktest::WriteFile(dir / ".ukryty", "x");
        // The save folder comes into being with this file, as no other line makes it.
        sktest::WriteFile(dir / "save" / "a.dat", "x");
        sktest::WriteFile(dir / "tylko.txt", "x");
        // Without an option fs::permissions replaces the whole mode, so the owner is left with
        // reading alone.
        fs::permissions(dir / "tylko.txt", fs::perms::owner_read);
    }
    sktest::TempDir dir;
};

TEST_F(FilesTest, SearchFollowsDosAttributeRules)
{
    // The attribute argument adds kinds of entries to the plain files and does not filter by them.
    // A read-only file therefore turns up in a normal search, while folders and hidden files have
    // to be asked for.
    EXPECT_EQ(Names(FindFiles(dir.str(), "*", kAttrNormal)),
              (std::vector<std::string>{"README", "prog.exe", "tylko.txt"}));
    EXPECT_EQ(Names(FindFiles(dir.str(), "*", kAttrDirectory)),
              (std::vector<std::string>{"README", "prog.exe", "save", "tylko.txt"}));
    EXPECT_EQ(Names(FindFiles(dir.str(), "*", kAttrAnyFile)),
              (std::vector<std::string>{".ukryty", "README", "prog.exe", "save", "tylko.txt"}));
    EXPECT_EQ(Names(FindFiles(dir.str(), "*.exe", kAttrAnyFile)), (std::vector<std::string>{"prog.exe"}));
}

TEST_F(FilesTest, AttributesMapToPermissionsAndNames)
{
    EXPECT_EQ(GetFileAttributes((dir / "prog.exe").string()), int(kAttrNormal));
    EXPECT_EQ(GetFileAttributes((dir / "save").string()), int(kAttrDirectory));
    // Hidden comes from the leading dot in the name and read-only from the missing write
    // permission; neither is stored anywhere else.
    EXPECT_EQ(GetFileAttributes((dir / ".ukryty").string()), int(kAttrHidden));
    EXPECT_EQ(GetFileAttributes((dir / "tylko.txt").string()), int(kAttrReadOnly));
    // A missing file gives -1, which must be told apart before testing bits, since -1 has all of
    // them set.
    EXPECT_EQ(GetFileAttributes((dir / "brak").string()), -1);

    ASSERT_TRUE(SetFileAttributes((dir / "tylko.txt").string(), kAttrNormal));
    EXPECT_EQ(GetFileAttributes((dir / "tylko.txt").string()), int(kAttrNormal));
    ASSERT_TRUE(SetFileAttributes((dir / "prog.exe").string(), kAttrReadOnly));
    EXPECT_EQ(GetFileAttributes((dir / "prog.exe").string()), int(kAttrReadOnly));
}

TEST_F(FilesTest, EraseRefusesReadOnlyFileUntilItsAttributeIsCleared)
{
    const std::string file = (dir / "tylko.txt").string();
    // POSIX lets the owner of a folder unlink a file that is itself read-only, so the refusal has
    // to come from EraseFile looking at the attribute.
    EXPECT_FALSE(EraseFile(file));
    EXPECT_TRUE(fs::exists(file));
    ASSERT_TRUE(SetFileAttributes(file, kAttrNormal));
    EXPECT_TRUE(EraseFile(file));
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(FilesTest, EraseRemovesLinkNotTarget)
{
    fs::create_directory_symlink(dir / "save", dir / "link");
    EXPECT_TRUE(IsSymbolicLink((dir / "link").string()));
    // The attributes are those of the link's target, so a link to a folder looks like a folder. It
    // still goes through EraseFile, and the file behind it must survive.
    EXPECT_TRUE(GetFileAttributes((dir / "link").string()) & kAttrDirectory);
    ASSERT_TRUE(EraseFile((dir / "link").string()));
    EXPECT_TRUE(fs::exists(dir / "save" / "a.dat"));
    // The folder still holds a.dat here. RemoveFolder refuses until it is empty.
    EXPECT_FALSE(RemoveFolder((dir / "save").string()));
    ASSERT_TRUE(EraseFile((dir / "save" / "a.dat").string()));
    EXPECT_TRUE(RemoveFolder((dir / "save").string()));
    EXPECT_FALSE(fs::exists(dir / "save"));
}

TEST_F(FilesTest, CurrentDirectory)
{
    const std::string before = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir((dir / "save").string()));
    // The system reports the current folder with links resolved, so the expected path is resolved
    // as well.
    EXPECT_EQ(GetCurrentDir(), fs::canonical(dir / "save").string());
    EXPECT_FALSE(SetCurrentDir((dir / "brak").string()));
    SetCurrentDir(before);
}

TEST(Patterns, Wildcards)
{
    // Letter case counts, unlike under DOS: *.sk0 does not take TEST.SK0. A star alone also takes
    // names without a dot.
    EXPECT_TRUE(MatchesPattern("TEST.sk0", "*.sk0"));
    EXPECT_TRUE(MatchesPattern("Makefile", "*"));
    EXPECT_FALSE(MatchesPattern("TEST.SK0", "*.sk0"));
    EXPECT_TRUE(MatchesPattern("a1.txt", "a?.txt"));
}

TEST(ReadFileBytes, GivesTheErrorNumberOfWhatFailed)
{
    sktest::TempDir dir;
    sktest::WriteFile(dir / "five.txt", "12345");
    fs::create_directories(dir / "folder");
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    const struct {
        std::string path;
        std::size_t limit;
        int error;
        std::string bytes;
    } cases[] = {
        {(dir / "five.txt").string(), SIZE_MAX, 0, "12345"},
        {(dir / "five.txt").string(), 5, 0, "12345"},
        {(dir / "five.txt").string(), 4, EFBIG, ""},
        {(dir / "missing.txt").string(), SIZE_MAX, ENOENT, ""},
        {(dir / "no-folder" / "x.txt").string(), SIZE_MAX, ENOENT, ""},
        {(dir / "folder").string(), SIZE_MAX, EISDIR, ""},
        // Neither waited for nor read without end.
        {(dir / "pipe").string(), SIZE_MAX, EINVAL, ""},
        {"/dev/zero", SIZE_MAX, EINVAL, ""},
    };
    for (const auto& c : cases) {
        const Result<std::string> bytes = ReadFileBytes(c.path, c.limit);
        EXPECT_EQ(bytes ? 0 : bytes.Error().code, c.error) << c.path << " " << c.limit;
        EXPECT_EQ(bytes ? *bytes : std::string(), c.bytes) << c.path;
        if (!bytes) {
            EXPECT_EQ(bytes.Error().text, c.path);
        }
    }
}

TEST(RenameOver, ReplacesTheTargetOrDropsASecondLinkOfIt)
{
    sktest::TempDir dir;
    sktest::WriteFile(dir / "kept", "old");
    sktest::WriteFile(dir / "file", "new");
    EXPECT_TRUE(RenameOver((dir / "kept").string(), (dir / "file").string()));
    EXPECT_FALSE(fs::exists(dir / "kept"));
    EXPECT_EQ(sktest::ReadFile(dir / "file"), "old");

    // rename() of two links of one file does nothing and says it succeeded.
    fs::create_hard_link(dir / "file", dir / "link");
    EXPECT_TRUE(RenameOver((dir / "link").string(), (dir / "file").string()));
    EXPECT_FALSE(fs::exists(dir / "link"));
    EXPECT_EQ(sktest::ReadFile(dir / "file"), "old");

    EXPECT_FALSE(RenameOver((dir / "missing").string(), (dir / "file").string()));
}

TEST(ReplaceFileAtomically, ReplacesEvenTheLongestNameWithTheModeOfANewFile)
{
    sktest::TempDir dir;
    // The mask can be read only by setting it, so it is set to 0 and put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    // A name of 255 bytes is as long as common Linux file systems allow. A temporary name made by
    // adding a suffix to it would be refused.
    for (const std::string& name : {std::string("settings.ini"), std::string(255, 'n')}) {
        const fs::path file = dir / name;
        sktest::WriteFile(file, "old");
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        EXPECT_TRUE(ReplaceFileAtomically(file.string(), "new")) << name.size();
        EXPECT_EQ(sktest::ReadFile(file), "new");
        // The old file had mode 0600, yet the new one gets what a fresh file would: with a mask of
        // 022 that is 0644.
        EXPECT_EQ(fs::status(file).permissions(), fs::perms(0666 & ~mask)) << name.size();
        fs::remove(file);
    }
    // Each target was removed in the loop, so anything found here would be a leftover temporary
    // file.
    EXPECT_TRUE(fs::is_empty(dir.path()));

    // No folder to write in: a failure that names the file.
    const std::string lost = (dir / "missing" / "x.ini").string();
    const Result<std::string> written = WriteFileBeside(lost, "new");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.Error().code, ENOENT);
    EXPECT_EQ(written.Error().text, lost);
}

} // namespace
