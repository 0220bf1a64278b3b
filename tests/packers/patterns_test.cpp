// Name patterns, list files and the refusals of entry paths and link targets.
#include "packers/common/list_file.h"
#include "packers/common/patterns.h"
#include "packers/pkunzip/safe_paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using packers::PathPattern;
using packers::SplitPath;

// Checks the helpers that decide which names are meant and which paths may be written.
// MatchSegment compares a single name, and PathPattern applies patterns to whole paths that
// SplitPath has cut into parts. ReadListFile reads names from a file, while SafeEntryPath and
// SafeLinkTarget refuse paths that would lead out of the unpacking folder. Only the list file test
// touches the disk; the others work on strings alone.
TEST(MatchSegment, WildcardsStayInOneNameAndTakeDotNamesOnlyWhenAsked)
{
    // dots lets a wildcard match a leading dot; a dot written out in the pattern needs no such
    // leave. In *a*a*a against aaaa, the first try uses up three letters and leaves one over, so a
    // star has to go back and take one more. p*x fails on prog.exe because an e still follows the
    // x.
    struct Case {
        const char* pattern;
        const char* name;
        bool dots;
        bool match;
    } cases[] = {
        {"*", "prog.exe", false, true},      {"*", "README", false, true},
        {"*.sk0", "prog.sk0", false, true},  {"*.sk0", "prog.sk00", false, false},
        {"?rog.*", "prog.exe", false, true}, {"p*g*e", "prog.exe", false, true},
        {"p*x", "prog.exe", false, false},   {"*", ".hidden", false, false},
        {"*", ".hidden", true, true},        {".*", ".hidden", false, true},
        {"lib.dll", "lib.dll", false, true}, {"lib.dll", "Lib.dll", false, false},
        {"*a*a*a", "aaaa", false, true},     {"", "", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(packers::MatchSegment(c.pattern, c.name, c.dots), c.match) << c.pattern << " ~ " << c.name;
}

TEST(PathPattern, NamesAndCoversPathsRelativeToTheDirectory)
{
    // names means that the pattern matches the path itself, covers that it matches the path or a
    // folder above it. folder tells what the path is, which decides save/: it names the folder
    // save but not a file called save.
    struct Case {
        const char* pattern;
        const char* path;
        bool folder;
        bool names;
        bool covers;
    } cases[] = {
        {"*", "prog.exe", false, true, true},
        {"*", "save", true, true, true},
        {"*", "save/wynik.dat", false, false, true},     // only through its folder
        {"lib.dll", "sub/lib.dll", false, false, false}, // a name is anchored, not found in subfolders
        {"*.sk0", "sub/a.sk0", false, false, false},
        {"save/*", "save/wynik.dat", false, true, true},
        {"save/*", "save", true, true, true}, // the folder as a whole
        {"save/*", "save/deep/x", false, false, true},
        {"save/", "save", true, true, true},
        {"save/", "save", false, false, false}, // a folder form names no file
        {"save/", "save/x", false, false, true},
        {"./save//x", "save/x", false, true, true},
        {"a/b/c", "a/b", true, false, false},
    };
    for (const Case& c : cases) {
        const PathPattern p(c.pattern);
        EXPECT_EQ(p.Names(SplitPath(c.path), c.folder, true), c.names) << c.pattern << " names " << c.path;
        EXPECT_EQ(p.Covers(SplitPath(c.path), c.folder, true), c.covers) << c.pattern << " covers " << c.path;
    }
    // Asks whether going down into a folder can still find a named path. a/b/c has c left below
    // a/b, but parts ways with a/x at the second name, and * is used up after one name.
    EXPECT_TRUE(PathPattern("a/b/c").MayNameBelow(SplitPath("a/b"), true));
    EXPECT_FALSE(PathPattern("a/b/c").MayNameBelow(SplitPath("a/x"), true));
    EXPECT_FALSE(PathPattern("*").MayNameBelow(SplitPath("a"), true));
    // The . and the empty part are dropped, which leaves no name to match.
    EXPECT_FALSE(PathPattern("./").Valid());
}

TEST(ListFile, ReadsLfAndCrLfLinesUpToTheEndMark)
{
    sktest::TempDir dir;
    // \x1a is the DOS end-of-file mark, so what follows it is not read. The escape ends there
    // because i is no hex digit. The blank line is dropped and the space in z y is kept.
    sktest::WriteFile(dir / "a.lst", "lib.dll\r\nsave/*\r\n\r\nz y\nlast\x1aignored\n");
    auto lines = packers::ReadListFile((dir / "a.lst").string());
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"lib.dll", "save/*", "z y", "last"}));
    sktest::WriteFile(dir / "empty.lst", "");
    // An empty list is a valid result with no lines, unlike the missing file below, which gives no
    // result at all.
    EXPECT_EQ(packers::ReadListFile((dir / "empty.lst").string()), std::vector<std::string>{});
    EXPECT_FALSE(packers::ReadListFile((dir / "missing.lst").string()));
    EXPECT_FALSE(packers::ReadListFile(dir.str())); // a folder is no list
    // A pipe, or a link to a device, is no list either, and is not waited on.
    ASSERT_EQ(mkfifo((dir / "pipe.lst").c_str(), 0600), 0);
    // /dev/zero never ends, so reading it as a list would not finish.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.lst");
    for (const char* name : {"pipe.lst", "zero.lst"})
        EXPECT_FALSE(packers::ReadListFile((dir / name).string())) << name;
}

TEST(SafePaths, EntryNamesThatLeaveTheDirectoryAreRefused)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(pkunzip::SafeEntryPath("save/wynik.dat"), (V{"save", "wynik.dat"}));
    EXPECT_EQ(pkunzip::SafeEntryPath("./save//x/"), (V{"save", "x"}));
    // Only a part that is exactly .. climbs; dots within a longer name are ordinary letters.
    EXPECT_EQ(pkunzip::SafeEntryPath("a..b/..c"), (V{"a..b", "..c"}));
    // a/.. is refused although it would stay inside, so a .. is not weighed against the folders
    // before it. The empty name has no part to write to.
    for (const char* bad : {"/etc/passwd", "../x", "a/../../x", "a/..", ""})
        EXPECT_FALSE(pkunzip::SafeEntryPath(bad)) << bad;

    // A target counts from the folder that holds the link. From save/l one .. reaches the top,
    // which is allowed, and a second would leave it. save/../x is refused because save may itself
    // be a link on disk, and .. would then lead up from wherever that points.
    struct Case {
        const char* link;
        const char* target;
        bool safe;
    } cases[] = {
        {"l", "lib.dll", true},
        {"l", "save/x", true},
        {"save/l", "../lib.dll", true},
        {"a/b/l", "../../x", true},
        {"l", "../x", false},
        {"save/l", "../../x", false},
        {"l", "/etc/passwd", false},
        {"l", "save/../x", false}, // no climbing after descending
        {"l", "", false},
        {"l", "./x", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pkunzip::SafeLinkTarget(SplitPath(c.link), c.target), c.safe) << c.link << " -> " << c.target;
}

} // namespace
