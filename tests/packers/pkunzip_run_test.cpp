// pkunzip on real archives: Info-ZIP's and its own, refusals, overwriting,
// and exit status 0 only when every entry was written whole.
#include "support/arj.h"
#include "support/zip_tools.h"
#include "zip_fixture.h"

#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace sktest {
namespace {

// Runs pkunzip as a program on archives from Info-ZIP's zip, from pkzip and from WriteZip, and
// judges it by its exit status, its output and the files it leaves. Archives are made in app_,
// while unpacking mostly goes to a fresh temporary folder, so that its whole tree can be compared
// with a literal list. The runs with --porownaj work in app_ itself, against the very files that
// were packed, and the test restores those after each case. Tests that replace, refuse or break
// entries also look for leftover temporary files.
class PkunzipTest : public FrontEndTest {
protected:
    // Nothing of a failed write may stay behind.
    static void ExpectNoTemporaryFiles(const fs::path& dir)
    {
        // TreeOf goes into subfolders, so a temporary file is found beside an entry at any depth.
        // A temporary file is known by .pkunzip- in its name.
        for (const std::string& path : TreeOf(dir))
            EXPECT_EQ(path.find(".pkunzip-"), std::string::npos) << path;
    }
};

TEST_F(PkunzipTest, ReadsWhatInfoZipWroteAndInfoZipReadsWhatPkzipWrote)
{
    fs::create_symlink("lib.dll", app_ / "link");
    // -y makes zip store the link as a link; without it the archive would hold a copy of lib.dll
    // under that name.
    ASSERT_EQ(RunIn(app_.str(), "zip", {"-q", "-r", "-y", "inf.zip", "prog.exe", "lib.dll", "link", "save", ".cfg"}),
              0);
    TempDir out;
    std::string output;
    ASSERT_EQ(Pkunzip(out.path(), "-e -d -o -Jhrs " + Archive("inf.zip"), &output), 0) << output;
    // In these lists a folder ends in a slash, while a link has none, even when it points to a
    // folder.
    EXPECT_EQ(TreeOf(out.path()), (Names{".cfg/", ".cfg/h", "lib.dll", "link", "prog.exe", "save/", "save/deep/",
                                         "save/deep/x.txt", "save/wynik.dat"}));
    EXPECT_EQ(ReadFile(out / "lib.dll"), std::string(5000, 'L'));
    EXPECT_EQ(ReadFile(out / "save" / "deep" / "x.txt"), "deep\n");
    // The mask leaves only the permission bits, as the mode may also carry the file type.
    EXPECT_EQ(ModeOf(out / "prog.exe") & 0777, 0755u);
    EXPECT_EQ(fs::read_symlink(out / "link"), "lib.dll");
    // The file must get back the time it was packed with, not the time of unpacking.
    EXPECT_EQ(TimeOf(out / "save" / "wynik.dat"), past_);

    // inf.zip lies in the packed folder by now and * would take it in, so it is excluded to keep
    // the two trees equal.
    ASSERT_EQ(Pkzip("-r -P -whs pk.zip * -xinf.zip"), 0);
    TempDir back;
    ASSERT_EQ(RunIn(back.str(), "unzip", {"-q", Archive("pk.zip")}), 0);
    EXPECT_EQ(TreeOf(back.path()), TreeOf(out.path()));
    EXPECT_EQ(ReadFile(back / "save" / "wynik.dat"), "start\n");
    EXPECT_EQ(TimeOf(back / "save" / "wynik.dat"), past_);
    EXPECT_EQ(ReadFile(back / "link"), std::string(5000, 'L'));
}

// A name stored twice is written once, from the last entry, with or
// without -o, and with or without folders.
TEST_F(PkunzipTest, ANameStoredTwiceIsWrittenOnceFromTheLastEntry)
{
    // Another entry stands between the two of one name, so comparing neighbours alone would not
    // reveal the repeat.
    WriteZip(app_ / "dup.zip", {{"save/wynik.dat", "stara"}, {"inny.txt", "inny"}, {"save/wynik.dat", "nowa"}});
    for (const std::string switches : {"-e -d", "-e -d -o", "-e"}) {
        SCOPED_TRACE(switches);
        TempDir out;
        std::string output;
        ASSERT_EQ(Pkunzip(out.path(), switches + " " + Archive("dup.zip"), &output), 0) << output;
        // Without -d the folders are dropped and the entry appears under its last name, in the
        // output as well as on disk.
        const std::string shown = switches == "-e" ? "wynik.dat" : "save/wynik.dat";
        EXPECT_EQ(ReadFile(out / shown), "nowa");
        EXPECT_EQ(ReadFile(out / "inny.txt"), "inny");
        const std::string line = "Rozpakowuję: " + shown + "\n";
        const std::size_t at = output.find(line);
        EXPECT_NE(at, std::string::npos) << output;
        // The second search starts one character after the first hit, so it can only find another
        // line for the same file.
        EXPECT_EQ(output.find(line, at + 1), std::string::npos) << output;
        ExpectNoTemporaryFiles(out.path());
    }
}

TEST_F(PkunzipTest, EntriesThatWouldLandOutsideAreRefusedAndNothingIsWrittenForThem)
{
    TempDir root;
    // The unpacking folder lies two levels below root. An entry that climbs one level too far,
    // such as ../evil.txt, would land in work, where the tree check below still sees it.
    fs::create_directories(root / "work" / "inner");
    fs::create_directories(root / "outside");
    fs::create_directory_symlink("../outside", root / "work" / "inner" / "data"); // the user's own link
    // The absolute path points into root as well, so a write to it would show up in the same
    // check.
    const std::string absolute = (root / "absolute.txt").string();
    // Good and bad entries are mixed to show that a refusal does not end the run. sub/back is
    // allowed, since ../good.txt seen from sub is still inside. d is an allowed link to sub, but
    // d/through.txt is refused because its path leads through that link. data/x.txt is refused for
    // the same reason, through a link that was there before.
    WriteZip(app_ / "evil.zip", {{"good.txt", "good"},
                                 {"../evil.txt", "evil"},
                                 {absolute, "evil"},
                                 {"a/../../evil2.txt", "evil"},
                                 {"up", "../outside", 0120777},
                                 {"abs", "/etc", 0120777},
                                 {"ok", "good.txt", 0120777},
                                 {"sub/back", "../good.txt", 0120777},
                                 {"sub/out", "../../outside", 0120777},
                                 {"d", "sub", 0120777},
                                 {"d/through.txt", "evil"},
                                 {"data/x.txt", "evil"}});
    const fs::path inner = root / "work" / "inner";
    std::string output;
    // One refused entry is enough for status 1, even though others were written.
    EXPECT_EQ(Pkunzip(inner, "-e -d -o -Jhrs " + Archive("evil.zip"), &output), 1);
    // The whole of root is listed, not just the unpacking folder. outside/ stays empty, and
    // evil.txt, evil2.txt and absolute.txt appear nowhere.
    EXPECT_EQ(TreeOf(root.path()),
              (Names{"outside/", "work/", "work/inner/", "work/inner/d", "work/inner/data", "work/inner/good.txt",
                     "work/inner/ok", "work/inner/sub/", "work/inner/sub/back"}))
        << output;
    EXPECT_EQ(ReadFile(inner / "good.txt"), "good");
    EXPECT_EQ(fs::read_symlink(inner / "sub" / "back"), "../good.txt");
    for (const char* refused :
         {"../evil.txt", "a/../../evil2.txt", "up", "abs", "sub/out", "d/through.txt", "data/x.txt"})
        EXPECT_NE(output.find(refused), std::string::npos) << refused << "\n" << output;
    ExpectNoTemporaryFiles(root.path());
}

TEST_F(PkunzipTest, ExistingFilesAreReplacedOnlyWithO)
{
    WriteZip(app_ / "a.zip", {{"a.txt", "from archive"}, {"ro.txt", "from archive"}});
    TempDir out;
    WriteFile(out / "a.txt", "mine");
    WriteFile(out / "ro.txt", "mine");
    // An ordinary user can't open a file of mode 0444 for writing, so the run with -o has to put a
    // new file in its place.
    fs::permissions(out / "ro.txt", fs::perms(0444));
    // Files that are kept count as entries not written, hence status 1 rather than 0.
    EXPECT_EQ(Pkunzip(out.path(), "-e -d " + Archive("a.zip")), 1);
    EXPECT_EQ(ReadFile(out / "a.txt"), "mine");
    EXPECT_EQ(Pkunzip(out.path(), "-e -d -o " + Archive("a.zip")), 0);
    EXPECT_EQ(ReadFile(out / "a.txt"), "from archive");
    EXPECT_EQ(ReadFile(out / "ro.txt"), "from archive");
    ExpectNoTemporaryFiles(out.path());
}

// Each entry lands in its own folder whatever the order of the folders:
// deeper, back up, into another tree of the same names and back.
TEST_F(PkunzipTest, EntriesLandInTheirOwnFoldersInAnyOrder)
{
    // Neighbouring entries change folder in different ways. a/b/c/4 is followed by top and then by
    // x/b/c/6, whose lower folders have the same names as those of a/b/c. If a folder were reused
    // by its last names alone, 6 would end up under a.
    const std::vector<RawEntry> entries = {{"a/b/c/1", "1"}, {"a/b/2", "2"},   {"a/x/3", "3"},     {"a/b/c/4", "4"},
                                           {"top", "5"},     {"x/b/c/6", "6"}, {"a/b/c/d/7", "7"}, {"x/8", "8"}};
    WriteZip(app_ / "order.zip", entries);
    TempDir out;
    std::string output;
    ASSERT_EQ(Pkunzip(out.path(), "-e -d " + Archive("order.zip"), &output), 0) << output;
    EXPECT_EQ(TreeOf(out.path()), (Names{"a/", "a/b/", "a/b/2", "a/b/c/", "a/b/c/1", "a/b/c/4", "a/b/c/d/", "a/b/c/d/7",
                                         "a/x/", "a/x/3", "top", "x/", "x/8", "x/b/", "x/b/c/", "x/b/c/6"}));
    // The data differs from entry to entry, so two files that changed places would be noticed.
    for (const RawEntry& e : entries)
        EXPECT_EQ(ReadFile(out / e.name), e.data) << e.name;
}

TEST_F(PkunzipTest, ABrokenEntryIsNeverWrittenAndFailsTheRun)
{
    // Stored, so that the damage is in the data itself.
    ASSERT_EQ(Pkzip("-e0 -P a.zip lib.dll prog.exe"), 0);
    std::string bytes = ReadFile(Archive("a.zip"));
    // Finds the start of lib.dll's data, 5000 letters L. They stand in the archive as they are
    // only because -e0 stored them.
    const std::size_t at = bytes.find(std::string(100, 'L'));
    ASSERT_NE(at, std::string::npos);
    // One letter in the middle of the data is changed, so sizes and headers still agree and only
    // the checksum can give the damage away.
    bytes[at + 50] = 'X';
    WriteFile(app_ / "zly.zip", bytes);

    TempDir fresh;
    EXPECT_NE(Pkunzip(fresh.path(), "-e -d -o " + Archive("zly.zip")), 0);
    EXPECT_FALSE(fs::exists(fresh / "lib.dll"));
    // The broken entry does not keep the sound one from being unpacked.
    EXPECT_EQ(ReadFile(fresh / "prog.exe"), "#!/bin/sh\necho program\n");
    TempDir old;
    // The second run has an older lib.dll in place. Even with -o it may be replaced only by an
    // entry that proved whole, so the data can't go straight into the old file.
    WriteFile(old / "lib.dll", "old copy");
    EXPECT_NE(Pkunzip(old.path(), "-e -d -o " + Archive("zly.zip")), 0);
    EXPECT_EQ(ReadFile(old / "lib.dll"), "old copy");
    ExpectNoTemporaryFiles(fresh.path());
    ExpectNoTemporaryFiles(old.path());

    // -t gives the same verdict through the exit status: 0 for the sound archive, something else
    // for the damaged one.
    EXPECT_EQ(Pkunzip(app_.path(), "-t a.zip"), 0);
    EXPECT_NE(Pkunzip(app_.path(), "-t zly.zip"), 0);
}

TEST_F(PkunzipTest, ExitStatusesListingAndPatterns)
{
    ASSERT_EQ(Pkzip("-r -P kopia save/* lib.dll"), 0); // kopia.zip
    WriteFile(app_ / "zly.zip", "to nie jest archiwum");
    TempDir out;
    // The expected statuses are 9 for a missing archive, 3 for a file that is no archive, 10 for a
    // wrong or incomplete command line and 11 when no entry matches. The tree stays empty in all
    // of these. Archive("kopia") shows that pkunzip adds .zip by itself, and the last row shows
    // that without -d everything lands at the top and no folders are made.
    struct Case {
        std::string params;
        int status;
        Names tree;
    } cases[] = {
        {"-e -d -o " + Archive("brak.zip"), 9, {}},
        {"-e -d -o " + Archive("zly.zip"), 3, {}},
        {"-e -q " + Archive("kopia.zip"), 10, {}},
        {"-e -d", 10, {}},
        {"-e -d " + Archive("kopia.zip") + " nic*", 11, {}},
        {"-e -d " + Archive("kopia") + " save/deep/*", 0, {"save/", "save/deep/", "save/deep/x.txt"}},
        {"-e " + Archive("kopia.zip"), 0, {"lib.dll", "wynik.dat", "x.txt"}},
    };
    for (const Case& c : cases) {
        // Each case starts in an empty folder, or files from an earlier one would spoil the tree.
        // remove_all deletes the folder itself too, so it is made again.
        fs::remove_all(out.path());
        fs::create_directory(out.path());
        std::string output;
        EXPECT_EQ(Pkunzip(out.path(), c.params, &output), c.status) << c.params << "\n" << output;
        EXPECT_EQ(TreeOf(out.path()), c.tree) << c.params;
    }
    std::string listing;
    ASSERT_EQ(Pkunzip(app_.path(), "-v kopia.zip", &listing), 0);
    for (const char* name : {"lib.dll", "save/", "save/deep/x.txt", "save/wynik.dat"})
        EXPECT_NE(listing.find(name), std::string::npos) << listing;
}

// --porownaj reads each entry back against the file in its place, byte for
// byte, writes nothing, and tells every difference on a line of its own.
TEST_F(PkunzipTest, ComparingTellsEachDifferenceAndWritesNothing)
{
    fs::create_symlink("lib.dll", app_ / "link");
    // -0 stores the files unchanged. The case that damages the archive relies on this when it
    // searches for lib.dll's 5000 letters.
    ASSERT_EQ(RunIn(app_.str(), "zip", {"-q", "-r", "-y", "-0", "kopia.zip", "prog.exe", "lib.dll", "link", "save"}),
              0);
    const fs::path archive = app_ / "kopia.zip";
    // The intact bytes serve to build the damaged archive and to restore it after each case.
    const std::string good = ReadFile(archive);
    WriteFile(app_ / "lista", "save\nsave/wynik.dat\nlink\n");
    const Names before = TreeOf(app_.path());
    // change runs right before the case's own run, not when the table is built, and works on the
    // test's files by reference. Status 0 means no difference that counts, 2 a difference, 3 a
    // damaged entry and 10 a request that can't be carried out.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string params;
        int status;
        Names lines; // what it complains of
    } cases[] = {
        {"all as packed", [] {}, "-e -d -o kopia.zip", 0, {}},
        {"the listed ones as packed", [] {}, "-e -d kopia.zip @lista", 0, {}},
        {"same size, other content; longer; gone",
         [&] {
             // START has the same length as start, so only comparing the contents can tell them
             // apart. lib.dll, at 5001 letters instead of 5000, differs by its length alone.
             WriteFile(app_ / "save" / "wynik.dat", "START\n");
             WriteFile(app_ / "lib.dll", std::string(5001, 'L'));
             fs::remove(app_ / "save" / "deep" / "x.txt");
         },
         "-e -d kopia.zip",
         2,
         {"pkunzip: lib.dll: plik różni się od pozycji archiwum", "pkunzip: save/deep/x.txt: nie ma takiego pliku",
          "pkunzip: save/wynik.dat: plik różni się od pozycji archiwum"}},
        {"a change outside the list", [&] { WriteFile(app_ / "lib.dll", "inny"); }, "-e -d kopia.zip @lista", 0, {}},
        {"a link that points elsewhere, a folder that is a file",
         [&] {
             fs::remove(app_ / "link");
             fs::create_symlink("prog.exe", app_ / "link");
             // Putting a file where the folder was costs two complaints, one for the folder and
             // one for the x.txt that can no longer be below it.
             fs::remove_all(app_ / "save" / "deep");
             WriteFile(app_ / "save" / "deep", "plik");
         },
         "-e -d kopia.zip",
         2,
         {"pkunzip: link: dowiązanie prowadzi gdzie indziej niż w archiwum",
          "pkunzip: save/deep: w tym miejscu nie ma katalogu", "pkunzip: save/deep/x.txt: nie ma takiego pliku"}},
        {"a listed file the archive lacks",
         [&] { WriteFile(app_ / "lista", "save/wynik.dat\nnowy.txt\n"); },
         "-e -d kopia.zip @lista",
         2,
         {"pkunzip: nowy.txt: nie ma tego pliku w archiwum"}},
        {"without -d against the files at the top",
         [] {},
         "-e kopia.zip save/wynik.dat",
         2,
         {"pkunzip: wynik.dat: nie ma takiego pliku"}},
        {"an entry damaged outside the list",
         [&] {
             // lib.dll is not on the list, yet its bad checksum fails the run. The list limits
             // which differences count, not which entries are read and checked.
             std::string bytes = good;
             bytes[bytes.find(std::string(5000, 'L')) + 10] = 'X';
             WriteFile(archive, bytes);
         },
         "-e -d kopia.zip @lista",
         3,
         {"pkunzip: lib.dll: zła suma kontrolna CRC"}},
        {"a list that cannot be read",
         [] {},
         "-e -d kopia.zip @brak",
         10,
         {"pkunzip: nie mogę odczytać listy plików brak"}},
        {"with -t", [] {}, "-t kopia.zip", 10, {"pkunzip: Przełącznika --porownaj nie można łączyć z -t ani z -v."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Taken after the change and before the run, so any difference afterwards is pkunzip's
        // doing.
        const Names changed = TreeOf(app_.path());
        std::string output;
        EXPECT_EQ(Pkunzip(app_.path(), "--porownaj " + c.params, &output), c.status) << output;
        EXPECT_EQ(TreeOf(app_.path()), changed);
        // The line end is part of the search, so a message with something added after it does not
        // pass.
        for (const std::string& line : c.lines)
            EXPECT_NE(output.find(line + "\n"), std::string::npos) << line << "\n" << output;
        // Complaints start with the program's name, so its absence shows that a successful run had
        // none.
        if (c.status == 0) {
            EXPECT_EQ(output.find("pkunzip:"), std::string::npos) << output;
        }
        // Back as packed.
        WriteFile(archive, good);
        // Everything that any case touches is written back, whether this one did or not, so the
        // cases do not depend on their order.
        WriteFile(app_ / "lista", "save\nsave/wynik.dat\nlink\n");
        WriteFile(app_ / "lib.dll", std::string(5000, 'L'));
        WriteFile(app_ / "save" / "wynik.dat", "start\n");
        // save/deep may be a plain file by now. It has to go before x.txt can be written below it
        // again.
        fs::remove_all(app_ / "save" / "deep");
        WriteFile(app_ / "save" / "deep" / "x.txt", "deep\n");
        // create_symlink fails when the name exists, so the old link is removed even if it was
        // never changed.
        fs::remove(app_ / "link");
        fs::create_symlink("lib.dll", app_ / "link");
    }
    // Proves that the restoring above is complete and that no case left a file of its own behind.
    EXPECT_EQ(TreeOf(app_.path()), before);
}

} // namespace
} // namespace sktest
