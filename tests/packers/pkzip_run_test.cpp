// pkzip on real files: the profile's lines, patterns, updates and exit statuses.
#include "support/arj.h"
#include "support/zip_tools.h"
#include "zip_fixture.h"

#include <sys/stat.h>
#include <zip.h>

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace sktest {
namespace {

// Each test starts from the tree that FrontEndTest::SetUp lays out in app_, dated an hour back in
// past_. A file that a test writes afterwards is therefore newer than its packed copy without any
// waiting.
class PkzipTest : public FrontEndTest {};

TEST_F(PkzipTest, TheProfileLinesMakeBothArchivesAndTheRePackLeavesTheOtherOut)
{
    WriteFile(app_ / "TEST.sk1", "lib.dll\nprog.exe\n");
    WriteFile(app_ / "TEST.sk4", "lib.dll\nprog.exe\n");
    WriteFile(app_ / "prog.sk0", "TEST\n2\n");
    // The star takes in everything, hidden names too because of -whs, and the exclusions cut it
    // down: the lists remove lib.dll and prog.exe, *.sk0 removes prog.sk0, and the last two remove
    // the list files themselves. Only .cfg and save are left for TEST.sk3.
    ASSERT_EQ(Pkzip("-u -en -Jhrs -whs -r -P TEST.sk3 * -x@TEST.sk1 -x@TEST.sk4 -x*.sk0 -xTEST.sk1 -xTEST.sk4 "), 0);
    ASSERT_EQ(Pkzip("-u -en -Jhrs -whs -r -P TEST.sk2 @TEST.sk4"), 0);
    EXPECT_EQ(ZipContents(Archive("TEST.sk3")),
              (Names{".cfg/", ".cfg/h", "save/", "save/deep/", "save/deep/x.txt", "save/wynik.dat"}));
    EXPECT_EQ(ZipContents(Archive("TEST.sk2")), (Names{"lib.dll", "prog.exe"}));
    EXPECT_TRUE(ZipToolsAccept(Archive("TEST.sk3")));
    EXPECT_TRUE(ZipToolsAccept(Archive("TEST.sk2")));

    // Debian's unzip gets the files back whole, with the program's mode.
    TempDir out;
    ASSERT_EQ(RunIn(out.str(), "unzip", {"-q", Archive("TEST.sk2")}), 0);
    EXPECT_EQ(ReadFile(out / "lib.dll"), std::string(5000, 'L'));
    EXPECT_EQ(ModeOf(out / "prog.exe") & 0777, 0755u);

    // The runner's re-pack: new files go in, the never-changing archive stays out.
    fs::remove(app_ / "TEST.sk4");
    WriteFile(app_ / "TEST.sk4", "TEST.sk4\n");
    WriteFile(app_ / "save" / "nowy.txt", "nowy\n");
    ASSERT_EQ(Pkzip("-u -en -Jhrs -whs -r -P TEST.sk3 * -x@TEST.sk1 -x@TEST.sk4 -x*.sk0 -xTEST.sk1 -xTEST.sk2"), 0);
    EXPECT_EQ(ZipContents(Archive("TEST.sk3")),
              (Names{".cfg/", ".cfg/h", "save/", "save/deep/", "save/deep/x.txt", "save/nowy.txt", "save/wynik.dat"}));
}

TEST_F(PkzipTest, PatternsNameFilesRelativeToTheDirectory)
{
    // The same file name as at the top, one folder down, shows whether a pattern without a path
    // reaches into subfolders.
    WriteFile(app_ / "sub" / "lib.dll", "another");
    WriteFile(app_ / "a.sk0", "descriptor");
    WriteFile(app_ / "sub" / "b.sk0", "not a descriptor");
    TempDir lists;
    // The lists have CR LF line ends. A carriage return left on the line would make prog.exe match
    // nothing.
    WriteFile(lists / "in.lst", "prog.exe\r\nsave/*\r\n");
    WriteFile(lists / "out.lst", "save/\r\nsub/lib.dll\r\n");
    const std::string in = "@" + (lists / "in.lst").string(), out = "-x@" + (lists / "out.lst").string();
    struct Case {
        std::string params;
        Names names;
    } cases[] = {
        {"a.zip *", {"a.sk0", "lib.dll", "prog.exe"}},
        {"-r -P a.zip *",
         {"a.sk0", "lib.dll", "prog.exe", "save/", "save/deep/", "save/deep/x.txt", "save/wynik.dat", "sub/",
          "sub/b.sk0", "sub/lib.dll"}},
        {"-r -P -whs a.zip save/*", {"save/", "save/deep/", "save/deep/x.txt", "save/wynik.dat"}},
        {"-r a.zip save/*", {"wynik.dat", "x.txt"}},
        {"-P a.zip save/*", {"save/wynik.dat"}},
        {"-r -P -whs a.zip * -x*.sk0 -xlib.dll -xsave/ -xsub", {".cfg/", ".cfg/h", "prog.exe"}},
        {"-r -P a.zip * -xsave/* -x*.sk0 -x*.dll", {"prog.exe", "sub/", "sub/b.sk0", "sub/lib.dll"}},
        {"-P a.zip save/deep/x.txt .cfg/h", {".cfg/h", "save/deep/x.txt"}},
        {"-r -P a.zip " + in, {"prog.exe", "save/", "save/deep/", "save/deep/x.txt", "save/wynik.dat"}},
        {"-r -P -Jh a.zip * " + out + " -x*.sk0 -xprog.exe", {".cfg/", ".cfg/h", "lib.dll", "sub/", "sub/b.sk0"}},
    };
    for (const Case& c : cases) {
        // Each case must make its archive anew, so that no entry from the case before can turn up
        // in its list.
        fs::remove(app_ / "a.zip");
        std::string output;
        ASSERT_EQ(Pkzip(c.params, &output), 0) << c.params << "\n" << output;
        EXPECT_EQ(ZipContents(Archive("a.zip")), c.names) << c.params;
    }
}

TEST_F(PkzipTest, AListLineThatNamesAFileWithWildcardsInItsNameIsThatFileAlone)
{
    // Read as a pattern, a*b also matches axxb, so the second file shows whether a list line was
    // taken literally.
    WriteFile(app_ / "a*b", "star");
    WriteFile(app_ / "axxb", "other");
    WriteFile(app_ / "q?", "question");
    TempDir lists;
    WriteFile(lists / "never.lst", "a*b\nq?\n");
    const std::string list = (lists / "never.lst").string();
    ASSERT_EQ(Pkzip("-r -P never.zip @" + list), 0);
    EXPECT_EQ(ZipContents(Archive("never.zip")), (Names{"a*b", "q?"}));
    // The patterns a* and q* pick up all three files, and the list then removes a*b and q? by
    // name. Were its lines read as patterns, axxb would go too and nothing would be left to pack.
    ASSERT_EQ(Pkzip("-r -P changing.zip a* q* -x@" + list), 0);
    EXPECT_EQ(ZipContents(Archive("changing.zip")), Names{"axxb"});
}

TEST_F(PkzipTest, UpdateKeepsUnchangedEntriesByteForByte)
{
    // Times within a second: what the archive keeps of them is the whole second.
    SetTime(app_ / "lib.dll", past_, 700'000'000);
    ASSERT_EQ(Pkzip("-a -ex -r -P -whs a.zip *"), 0);
    // These snapshots hold the compressed bytes as well as method, CRC and time, so comparing them
    // later tells a copied entry from one that was packed again with the same content.
    const StoredEntry lib = ReadStored(Archive("a.zip"), "lib.dll");
    const StoredEntry deep = ReadStored(Archive("a.zip"), "save/deep/x.txt");
    // The check on -e0 below rests on this: had lib.dll been stored here, packing it again without
    // compression could not be told from keeping it.
    ASSERT_EQ(lib.method, ZIP_CM_DEFLATE);

    // Nothing newer: the archive is not written again at all.
    const std::string before = ReadFile(Archive("a.zip"));
    // lib.dll is dated past_ plus 0.7 seconds on disk but past_ in the archive. Comparing the
    // fractions would make it look newer and cause a rewrite.
    ASSERT_EQ(Pkzip("-u -r -P -whs a.zip *"), 0);
    EXPECT_EQ(ReadFile(Archive("a.zip")), before);

    WriteFile(app_ / "save" / "wynik.dat", "start\nzmiana\n");
    WriteFile(app_ / "nowy.txt", "nowy\n");
    std::string output;
    // With -e0 whatever is packed now is stored uncompressed, so an entry that is still deflated
    // afterwards was carried over and not packed again.
    ASSERT_EQ(Pkzip("-u -e0 -r -P -whs a.zip *", &output), 0) << output;
    EXPECT_EQ(ReadStored(Archive("a.zip"), "lib.dll"), lib);
    EXPECT_EQ(ReadStored(Archive("a.zip"), "save/deep/x.txt"), deep);
    EXPECT_EQ(ReadStored(Archive("a.zip"), "save/wynik.dat").method, ZIP_CM_STORE);
    std::string content;
    ASSERT_EQ(RunIn(".", "unzip", {"-p", Archive("a.zip"), "save/wynik.dat"}, &content), 0);
    EXPECT_EQ(content, "start\nzmiana\n");
    // Nine are the three folders .cfg/, save/ and save/deep/, the files inside them (.cfg/h,
    // x.txt, wynik.dat), and lib.dll, prog.exe and nowy.txt. The archive lies in the same folder
    // as the star's matches but is not packed into itself.
    EXPECT_EQ(ZipContents(Archive("a.zip")).size(), 9u);
    EXPECT_TRUE(ZipToolsAccept(Archive("a.zip")));

    // Freshen replaces what is newer and adds nothing.
    WriteFile(app_ / "inny.txt", "inny\n");
    WriteFile(app_ / "nowy.txt", "nowszy\n");
    // nowy.txt was packed moments ago, and its new text may fall within the same whole second. Ten
    // seconds ahead makes it newer for certain.
    SetTime(app_ / "nowy.txt", std::time(nullptr) + 10);
    ASSERT_EQ(Pkzip("-f -P a.zip *"), 0);
    ASSERT_EQ(RunIn(".", "unzip", {"-p", Archive("a.zip"), "nowy.txt"}, &content), 0);
    EXPECT_EQ(content, "nowszy\n");
    EXPECT_EQ(ZipContents(Archive("a.zip")).size(), 9u);
}

TEST_F(PkzipTest, UpdateDropsEntriesThatAFileTurnedFolderOrAFolderTurnedFileContradicts)
{
    WriteFile(app_ / "save" / "config", "a file");
    WriteFile(app_ / "lib.dll", "library");
    // The first archive holds save/config as a file and save/deep/ as a folder with x.txt in it.
    // Both change their kind before the second run.
    ASSERT_EQ(Pkzip("-u -r -P a.zip *"), 0);
    fs::remove(app_ / "save" / "config");
    WriteFile(app_ / "save" / "config" / "x", "now a folder");
    fs::remove_all(app_ / "save" / "deep");
    WriteFile(app_ / "save" / "deep", "now a file");
    std::string output;
    ASSERT_EQ(Pkzip("-u -r -P a.zip *", &output), 0) << output;
    EXPECT_EQ(ZipContents(Archive("a.zip")),
              (Names{"lib.dll", "prog.exe", "save/", "save/config/", "save/config/x", "save/deep", "save/wynik.dat"}));
    EXPECT_TRUE(ZipToolsAccept(Archive("a.zip")));
    TempDir out;
    // Unpacking proves that the old entries are gone: a path cannot be both a file and a folder,
    // so a leftover save/deep/x.txt would clash with the file save/deep.
    ASSERT_EQ(Pkunzip(out.path(), "-e -d -o " + Archive("a.zip"), &output), 0) << output;
    EXPECT_EQ(ReadFile(out / "save" / "config" / "x"), "now a folder");
    EXPECT_EQ(ReadFile(out / "save" / "deep"), "now a file");
}

// An archive that another program wrote with names twice: every mode keeps
// one copy of each, the file packed now or else the last copy, which is
// what pkunzip writes.
TEST_F(PkzipTest, ANameStoredTwiceIsKeptOnceWithWhatPkunzipWrites)
{
    // The modes differ only in save/wynik.dat. Its disk copy is older, so -u and -f keep the last
    // stored copy, druga, while -a packs the file whatever its age and gives start.
    struct Case {
        std::string command;
        std::string lib, wynik; // lib.dll is newer on disk, save/wynik.dat older
    } cases[] = {
        {"-u", std::string(5000, 'L'), "druga"},
        {"-f", std::string(5000, 'L'), "druga"},
        {"-a", std::string(5000, 'L'), "start\n"},
    };
    // WriteZip sets no times, so its entries count as made now. lib.dll has to be dated ahead to
    // be newer than they are, while save/wynik.dat keeps its date of an hour ago.
    SetTime(app_ / "lib.dll", std::time(nullptr) + 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        WriteZip(app_ / "a.zip", {{"lib.dll", "pierwsza"},
                                  {"save/wynik.dat", "pierwsza"},
                                  {"prog.exe", "1"},
                                  {"lib.dll", "druga"},
                                  {"save/wynik.dat", "druga"},
                                  {"prog.exe", "2"},
                                  {"prog.exe", "3"}});
        // Makes sure that the repeated names really are in the archive before pkzip gets it: two
        // of lib.dll, two of save/wynik.dat and three of prog.exe.
        ASSERT_EQ(ZipContents(Archive("a.zip")).size(), 7u);
        std::string output;
        ASSERT_EQ(Pkzip(c.command + " -P a.zip lib.dll save/wynik.dat", &output), 0) << output;
        // prog.exe is not named on the command line, yet its older copies are dropped too, and the
        // run says so.
        EXPECT_NE(output.find("Usuwam starszą kopię: prog.exe"), std::string::npos) << output;
        EXPECT_EQ(ZipContents(Archive("a.zip")), (Names{"lib.dll", "prog.exe", "save/wynik.dat"}));
        EXPECT_TRUE(ZipToolsAccept(Archive("a.zip")));

        TempDir out;
        ASSERT_EQ(Pkunzip(out.path(), "-e -d " + Archive("a.zip"), &output), 0) << output;
        EXPECT_EQ(ReadFile(out / "lib.dll"), c.lib);
        EXPECT_EQ(ReadFile(out / "save" / "wynik.dat"), c.wynik);
        EXPECT_EQ(ReadFile(out / "prog.exe"), "3");
    }
}

TEST_F(PkzipTest, ModesTimesAndLinksComeBackThroughPkunzip)
{
    WriteFile(app_ / "readonly.txt", "ro");
    fs::permissions(app_ / "readonly.txt", fs::perms(0444));
    fs::create_symlink("lib.dll", app_ / "link");
    fs::create_directory(app_ / "empty");
    // The times differ from one another, so a time given to the wrong entry would show. They are
    // set after the last file is created, because a new name in a folder changes that folder's
    // time.
    SetTime(app_ / "readonly.txt", past_ - 100);
    SetTime(app_ / "empty", past_ - 200);
    SetTime(app_ / "save", past_ - 300);
    ASSERT_EQ(Pkzip("-r -P -whs a.zip * -xa.zip"), 0);

    TempDir out;
    ASSERT_EQ(Pkunzip(out.path(), "-e -d -o -Jhrs " + Archive("a.zip")), 0);
    EXPECT_EQ(TreeOf(out.path()), (Names{".cfg/", ".cfg/h", "empty/", "lib.dll", "link", "prog.exe", "readonly.txt",
                                         "save/", "save/deep/", "save/deep/x.txt", "save/wynik.dat"}));
    EXPECT_EQ(ModeOf(out / "prog.exe") & 07777, 0755u);
    EXPECT_EQ(ModeOf(out / "readonly.txt") & 07777, 0444u);
    // A link is packed as what it points to, as arj and zip pack it.
    EXPECT_TRUE(S_ISREG(ModeOf(out / "link")));
    EXPECT_EQ(ReadFile(out / "link"), std::string(5000, 'L'));
    EXPECT_EQ(TimeOf(out / "readonly.txt"), past_ - 100);
    EXPECT_EQ(TimeOf(out / "empty"), past_ - 200);
    // Writing wynik.dat and deep into the new folder moves its time to now, so this holds only if
    // pkunzip sets folder times after their contents.
    EXPECT_EQ(TimeOf(out / "save"), past_ - 300);
    EXPECT_EQ(TimeOf(out / "save" / "wynik.dat"), past_);
}

TEST_F(PkzipTest, NamesComeBackAsTheFileSystemHasThem)
{
    // The byte 0xff occurs in no valid UTF-8 text, so the second name can only come back if its
    // raw bytes are kept. The dot after it also ends the hex escape, which would swallow a
    // following hex digit.
    const std::string polish = "zażółć gęślą.txt", notUtf8 = "zły\xff.dat";
    WriteFile(app_ / polish, "pl");
    WriteFile(app_ / notUtf8, "raw");
    ASSERT_EQ(Pkzip("-P a.zip *.txt *.dat"), 0);
    // Only this file is newer now, so the update has to find its entry by the raw name. A failed
    // match would add a second entry instead of replacing the first.
    SetTime(app_ / notUtf8, std::time(nullptr) + 10);
    std::string output;
    ASSERT_EQ(Pkzip("-u -P a.zip *.txt *.dat", &output), 0) << output;
    EXPECT_NE(output.find("Uaktualniam"), std::string::npos) << output;
    Names both{polish, notUtf8};
    std::sort(both.begin(), both.end());
    // Replaced, not stored twice; unzip shows the UTF-8 name as it is.
    const Names listed = ZipContents(Archive("a.zip"));
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_NE(std::find(listed.begin(), listed.end(), polish), listed.end());

    TempDir out;
    ASSERT_EQ(Pkunzip(out.path(), "-e -d -o " + Archive("a.zip")), 0);
    EXPECT_EQ(TreeOf(out.path()), both);
    EXPECT_EQ(ReadFile(out / notUtf8), "raw");
}

TEST_F(PkzipTest, ExitStatusesSayWhatWentWrong)
{
    TempDir lists;
    WriteFile(lists / "empty.lst", "");
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so pkzip has to
    // report it without blocking on it.
    ASSERT_EQ(mkfifo((app_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink("nie-ma", app_ / "zerwane");
    fs::create_directory(app_ / "petla");
    // znowu leads back to app_, so a walk that followed it would go through petla/znowu/petla
    // without end.
    fs::create_directory_symlink("..", app_ / "petla" / "znowu");
    // A name that is not found gives 13, while a wildcard that matches nothing gives 0 and makes
    // no archive. What cannot be read gives 18, but the other files are still packed. Command
    // lines that pkzip does not accept give 16.
    struct Case {
        std::string params;
        int status;
        Names names; // what the new archive holds; none when it is not made
    } cases[] = {
        {"-q a.zip *", 16, {}},
        {"-r -P", 16, {}},
        {"a.zip", 16, {}},
        {"a.zip @" + (lists / "missing.lst").string(), 18, {}},
        {"a.zip @" + lists.str(), 18, {}},
        {"a.zip lib.dll nie-ma.txt", 13, {"lib.dll"}},
        {"a.zip *.brak", 0, {}},
        {"-u -r -P a.zip @" + (lists / "empty.lst").string(), 0, {}},
        {"a.zip fifo lib.dll", 18, {"lib.dll"}},
        {"a.zip zerwane lib.dll", 18, {"lib.dll"}},
        {"-r -P a.zip petla/*", 18, {"petla/"}},
    };
    for (const Case& c : cases) {
        fs::remove(app_ / "a.zip");
        std::string output;
        EXPECT_EQ(Pkzip(c.params, &output), c.status) << c.params << "\n" << output;
        EXPECT_EQ(fs::exists(app_ / "a.zip"), !c.names.empty()) << c.params;
        if (!c.names.empty()) {
            EXPECT_EQ(ZipContents(Archive("a.zip")), c.names) << c.params;
        }
    }

    // An archive to update that is no ZIP archive stays as it was.
    WriteFile(app_ / "zly.zip", "to nie jest archiwum");
    EXPECT_EQ(Pkzip("-u zly.zip lib.dll"), 3);
    EXPECT_EQ(ReadFile(app_ / "zly.zip"), "to nie jest archiwum");
}

TEST_F(PkzipTest, FullDiskLeavesTheOldArchiveAsItWas)
{
    ASSERT_EQ(Pkzip("-P a.zip lib.dll"), 0);
    const std::string before = ReadFile(Archive("a.zip"));
    std::string noise;
    // The generator relies on unsigned wrap-around and takes its bytes from the high bits of x.
    // Such data hardly shrinks, so the 200,000 bytes stay far above the size limit after packing.
    for (unsigned x = 1; noise.size() < 200'000; x = x * 1103515245u + 12345u)
        noise += static_cast<char>(x >> 23);
    WriteFile(app_ / "duzy.bin", noise);
    // Files may grow to 16 KiB only; the write fails as on a full disk.
    std::string output;
    // A write beyond the limit raises SIGXFSZ, which would kill pkzip. The shell ignores the
    // signal and exec passes that on, so the write returns an error that pkzip can report. The
    // program's path follows the script and arrives as $0.
    const int status = RunIn(
        app_.str(), "/bin/sh",
        {"-c", "trap '' XFSZ; ulimit -f 32; exec \"$0\" -u -P a.zip duzy.bin", std::string(SK_BIN_DIR) + "/pkzip"},
        &output);
    EXPECT_EQ(status, 14) << output;
    EXPECT_NE(output.find("brak miejsca"), std::string::npos) << output;
    EXPECT_EQ(ReadFile(Archive("a.zip")), before);
    // With position 0, rfind matches only at the start of the name, so this finds any leftover
    // temporary file called a.zip. plus something, but not a.zip itself.
    for (const auto& e : fs::directory_iterator(app_.path()))
        EXPECT_EQ(e.path().filename().string().rfind("a.zip.", 0), std::string::npos) << e.path();
}

} // namespace
} // namespace sktest
