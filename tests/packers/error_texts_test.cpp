// What the front ends say when an entry or an archive cannot be written or
// read: each message word for word, through the run that shows it, up to
// the system's or libzip's own reason where one ends it.
#include "zip_fixture.h"

#include "support/arj.h"
#include "support/file_size_limit.h"
#include "support/scoped_env.h"
#include "support/zip_tools.h"

namespace fs = std::filesystem;

namespace sktest {
namespace {

// Runs pkzip and pkunzip where one step is bound to fail, then compares the printed text word for
// word and checks that nothing half done is left on disk. Two tests pass tables of rows to Expect,
// a row being the program, its parameters, a step that prepares the folder and the expected text.
// The others start a program themselves, because they need an encrypted archive, a file size limit
// or a failing write around the run. The constant is a Unix mode, 0120000 for a symbolic link plus
// permissions 0777, and makes a WriteZip entry a link whose data is its target.
constexpr mode_t kLink = 0120777;

class FrontEndErrorTextsTest : public FrontEndTest {
protected:
    // The rows run in app_, the same folder their preparing steps receive, so a relative name
    // means the same file to both.
    void Expect(const std::vector<FailingRun>& runs) { ExpectFailingRuns(app_.path(), runs); }
};

TEST_F(FrontEndErrorTextsTest, PkunzipNamesTheEntryItCannotWrite)
{
    Expect({
        {"pkunzip", "-d a.zip",
         [](const fs::path& app) {
             // The entry needs sub as a folder, but a plain file of that name is in the way, so
             // the message names both the entry and the part of its path that blocks it.
             WriteZip(app / "a.zip", {{"sub/plik.txt", "x"}});
             WriteFile(app / "sub", "mój");
         },
         "pkunzip: sub/plik.txt: ścieżka prowadzi przez dowiązanie lub plik sub\n"},
        {"pkunzip", "-d b.zip",
         [](const fs::path& app) {
             WriteZip(app / "b.zip", {{"../poza.txt", "x"}});
         },
         "pkunzip: ../poza.txt: ścieżka prowadzi poza katalog, pominięto\n"},
        {"pkunzip", "-d c.zip",
         [](const fs::path& app) {
             WriteZip(app / "c.zip", {{"wyjscie", "../x", kLink}});
         },
         "pkunzip: wyjscie: dowiązanie prowadzi poza katalog (../x)\n"},
        {"pkunzip", "-d d.zip",
         [](const fs::path& app) {
             // 5000 bytes is more than the 4096 that Linux allows for a path, so no such link
             // could be made.
             WriteZip(app / "d.zip", {{"dlugie", std::string(5000, 'a'), kLink}});
         },
         "pkunzip: dlugie: za długi cel dowiązania\n"},
        {"pkunzip", "-d e.zip",
         [](const fs::path& app) {
             // Common Linux file systems allow 255 bytes in one name, so making a folder of 300
             // fails. The reason is the system's, which is why the row fixes only the text before
             // it and the line end after it.
             WriteZip(app / "e.zip", {{std::string(300, 'k') + "/plik.txt", "x"}});
         },
         "pkunzip: " + std::string(300, 'k') + "/plik.txt: nie mogę utworzyć katalogu " + std::string(300, 'k') + ": ",
         true, "\n"},
        {"pkunzip", "-e kat.zip", [](const fs::path& app) { fs::create_directory(app / "kat.zip"); },
         "pkunzip: nie mogę odczytać archiwum kat.zip: ", true, "\n"},
    });
    EXPECT_FALSE(fs::exists(app_ / ".." / "poza.txt"));
    // symlink_status looks at the link itself. Plain exists would follow it to ../x and report a
    // dangling link as absent, even if it had been written.
    EXPECT_FALSE(fs::exists(fs::symlink_status(app_ / "wyjscie")));
    EXPECT_EQ(ReadFile(app_ / "sub"), "mój");
}

TEST_F(FrontEndErrorTextsTest, PkzipKeepsTheArchiveItCannotWrite)
{
    Expect({
        // The reasons in Polish too, libzip's and the system's.
        {"pkzip",
         "brak/x.zip prog.exe",
         {},
         "  Dodaję: prog.exe\npkzip: nie mogę zapisać archiwum brak/x.zip: nie mogę utworzyć pliku tymczasowego: nie "
         "ma takiego pliku ani katalogu; archiwum brak/x.zip nie zostało zmienione\n"},
        {"pkzip", "kat.zip prog.exe", [](const fs::path& app) { fs::create_directory(app / "kat.zip"); },
         "pkzip: nie mogę otworzyć archiwum kat.zip: działanie nieobsługiwane; nic nie zostało zmienione\n"},
    });
    // pkzip must not create the missing folder to make room for the archive.
    EXPECT_FALSE(fs::exists(app_ / "brak"));
    EXPECT_TRUE(fs::is_empty(app_ / "kat.zip"));
}

TEST_F(FrontEndErrorTextsTest, PkunzipRefusesAnEncryptedEntry)
{
    // The encrypted archive comes from Info-ZIP's zip, so without that program there is nothing to
    // test.
    if (!HaveZipTools())
        GTEST_SKIP() << "Debian's zip is not installed";
    ASSERT_EQ(RunIn(app_.str(), "zip", {"-q", "-P", "tajne", "szyfr.zip", "lib.dll"}), 0);
    const TempDir out;
    std::string output;
    EXPECT_EQ(Pkunzip(out.path(), "-e " + Archive("szyfr.zip"), &output), 1);
    EXPECT_EQ(output, "pkunzip: lib.dll: zaszyfrowany plik, nie umiem go rozpakować\n");
    EXPECT_TRUE(fs::is_empty(out.path()));
}

// A full disk, as a file size limit that the programs inherit makes it.
TEST_F(FrontEndErrorTextsTest, FullDiskIsNamedAndNothingHalfWrittenStays)
{
    // Both inputs are written before the limit is set, as it would hold for this process too.
    WriteZip(app_ / "duzy.zip", {{"duzy.dat", std::string(50000, 'd')}});
    WriteFile(app_ / "szum.dat", std::string(50000, 's'));
    // Taken once the inputs are in place, so the comparison at the end would show a nowe.zip or a
    // temporary file left by pkzip.
    const std::vector<std::string> before = TreeOf(app_.path());

    const TempDir out;
    std::string unpacked, packed;
    int unpackCode = -1, packCode = -1;
    {
        // The limit object lives just for the two runs. Unpacking duzy.dat needs 50000 bytes, so
        // the write breaks off at 20000.
        const FileSizeLimit limit(20000);
        ASSERT_TRUE(limit.ok());
        unpackCode = Pkunzip(out.path(), "-e " + Archive("duzy.zip"), &unpacked);
        // -e0 stores without compression. 50000 equal letters would otherwise shrink far below the
        // limit and the run would succeed.
        packCode = Pkzip("-e0 nowe.zip szum.dat", &packed);
    }
    EXPECT_EQ(unpackCode, 50);
    EXPECT_EQ(unpacked, "pkunzip: duzy.dat: brak miejsca na dysku\n");
    EXPECT_TRUE(fs::is_empty(out.path()));
    EXPECT_EQ(packCode, 14);
    EXPECT_EQ(packed, "  Dodaję: szum.dat\npkzip: brak miejsca na dysku; archiwum nowe.zip nie zostało zmienione\n");
    EXPECT_EQ(TreeOf(app_.path()), before);
}

// A disk that fails under pkunzip's write: the entry is named, the file
// that lay there stays, and no temporary file is left.
TEST_F(FrontEndErrorTextsTest, FailingDiskIsNamedAndTheOldFileStays)
{
    WriteZip(app_ / "a.zip", {{"plik.txt", "nowy"}});
    const TempDir out;
    WriteFile(out / "plik.txt", "stary");
    std::string output;
    {
        // The dynamic linker reads LD_PRELOAD when a program starts, so the failing write reaches
        // pkunzip but not this test, which is already running.
        const ScopedEnv failing("LD_PRELOAD", SK_WRITE_FAILS);
        // Without -o the run would stop at the existing plik.txt and never get as far as the
        // write.
        EXPECT_NE(Pkunzip(out.path(), "-o " + Archive("a.zip"), &output), 0);
    }
    EXPECT_EQ(output, "pkunzip: plik.txt: błąd zapisu: błąd wejścia-wyjścia\n");
    EXPECT_EQ(TreeOf(out.path()), std::vector<std::string>{"plik.txt"});
    EXPECT_EQ(ReadFile(out / "plik.txt"), "stary");
}

// What the front ends print on the way: the entries they write and drop,
// and the listing's head and links.
TEST_F(FrontEndErrorTextsTest, FrontEndsNameWhatTheyWriteAndList)
{
    // Two entries share one name, so the update has an older copy to drop.
    WriteZip(app_ / "a.zip", {{"prog.exe", "stara"}, {"prog.exe", "nowsza"}, {"skrot", "prog.exe", kLink}});
    std::string output;
    ASSERT_EQ(Pkzip("-u a.zip prog.exe", &output), 0);
    EXPECT_NE(output.find("  Usuwam starszą kopię: prog.exe\n"), std::string::npos) << output;

    const TempDir out;
    // The pattern picks the link alone. It is unpacked although prog.exe, its target, is not in
    // the folder.
    ASSERT_EQ(Pkunzip(out.path(), "-e " + Archive("a.zip") + " skrot", &output), 0);
    EXPECT_EQ(output, "  Rozpakowuję: skrot\n");

    ASSERT_EQ(Pkunzip(out.path(), "-v " + Archive("a.zip") + " skrot", &output), 0);
    // The row between head and name holds sizes, a date and a checksum, so only the two ends of
    // the listing are compared.
    EXPECT_TRUE(output.starts_with("   Długość  Metoda      Rozmiar Stop.  Data       Czas   CRC-32    Nazwa\n"))
        << output;
    EXPECT_TRUE(output.ends_with("  skrot (dowiązanie)\n")) << output;
}

} // namespace
} // namespace sktest
