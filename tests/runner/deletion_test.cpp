/*
 * Checks on one directory tree which entries the deletion spares and which it removes, read-only
 * files and symbolic links included.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "runner/deletion.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(DeleteUnpackedFiles, SparesTheArchiveSetsAndDeletesTheRest)
{
    sktest::TempDir root;
    const fs::path dir = root / "arch";
    // Extensions count in either case: sk0 to sk3 at the top stay, sk4 and sk3.bak go. X.SK2 is a
    // folder and stays with all it holds, while sub goes whole, its a.sk0 and b.sk3 too.
    for (const char* name : {"prog.sk0",  "TEST.sk1",  "TEST.sk2",        "TEST.sk3",
                             "DATA.SK3",  "LIST.SK1",  "other.Sk0",       "OLD.SK4",
                             "TEST.sk4",  "prog",      "data.txt",        "TEST.sk3.bak",
                             "noext",     ".hidden",   "X.SK2/inner.txt", "X.SK2/deep/more.sk0",
                             "sub/a.sk0", "sub/b.sk3", "sub/.h",          "sub/deeper/c.txt"})
        sktest::WriteFile(dir / name, "x");
    sktest::WriteFile(dir / "readonly.txt", "x");
    fs::permissions(dir / "readonly.txt", fs::perms::owner_read);
    sktest::WriteFile(dir / "rosub" / "file", "x");
    fs::permissions(dir / "rosub" / "file", fs::perms::owner_read);
    // The folder loses its write permission last, since the file could not be made in it
    // afterwards.
    fs::permissions(dir / "rosub", fs::perms::owner_read | fs::perms::owner_exec);
    // Links: to a folder outside, to a file outside, and a dangling one.
    sktest::WriteFile(root / "outside" / "keep.txt", "keep");
    sktest::WriteFile(root / "outside.txt", "keep");
    // The links must go without their targets: both keep.txt and outside.txt are read again at the
    // end.
    fs::create_directory_symlink(root / "outside", dir / "link-to-folder");
    fs::create_symlink(root / "outside.txt", dir / "link-to-file");
    fs::create_symlink(root / "nowhere", dir / "dangling");
    fs::create_directory_symlink(root / "outside", dir / "sub" / "inner-link");

    runner::DeleteUnpackedFiles(dir.string());

    std::vector<std::string> left;
    // The iterator lists links to folders without entering them, so a link left behind would show
    // up here.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        left.push_back(fs::relative(entry.path(), dir).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"DATA.SK3", "LIST.SK1", "TEST.sk1", "TEST.sk2", "TEST.sk3", "X.SK2",
                                              "X.SK2/deep", "X.SK2/deep/more.sk0", "X.SK2/inner.txt", "other.Sk0",
                                              "prog.sk0"}));
    EXPECT_EQ(sktest::ReadFile(root / "outside" / "keep.txt"), "keep");
    EXPECT_EQ(sktest::ReadFile(root / "outside.txt"), "keep");
}
