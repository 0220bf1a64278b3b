// Archives that PKZIP made on Polish DOS: pkunzip gives their files Polish
// names, pkzip -u brings them up to date without touching what DOS stored.
#include "support/arj.h"
#include "support/dos_zip.h"
#include "support/zip_tools.h"
#include "zip_fixture.h"

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace sktest {
namespace {

// Names in code page 852 and in capitals; "/" as PKZIP 2 stored it, and
// one "\", which some packers of DOS and Windows wrote.
const std::vector<DosZipEntry> kDosSet = {
    {"ZA\xbd\xe0\x9d\x8f.TXT", "zażółć\r\n"},
    {"DANE/G\xa8\x97LA.DAT", std::string(3000, 'G')},
    {"DANE\\OPIS.TXT", "opis", false},
    {"PROG.EXE", "MZ\x90", false},
};

class DosArchiveTest : public FrontEndTest {
protected:
    static Names Sorted(Names names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DosArchiveTest, PolishDosNamesComeOutInPolishOrIn437WhenAsked)
{
    WriteDosZip(app_ / "gra.zip", kDosSet);
    ASSERT_TRUE(ZipToolsAccept(Archive("gra.zip")));
    struct Case {
        std::string switches, patterns;
        Names tree;
    } cases[] = {
        {"-e -d -o", "", {"DANE/", "DANE/GĘŚLA.DAT", "DANE/OPIS.TXT", "PROG.EXE", "ZAŻÓŁĆ.TXT"}},
        {"-e -d -o -cp437", "", {"DANE/", "DANE/G¿ùLA.DAT", "DANE/OPIS.TXT", "PROG.EXE", "ZA╜α¥Å.TXT"}},
        {"-e", "", {"GĘŚLA.DAT", "OPIS.TXT", "PROG.EXE", "ZAŻÓŁĆ.TXT"}},
        {"-e -d", " DANE/GĘ*", {"DANE/", "DANE/GĘŚLA.DAT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches + c.patterns);
        TempDir out;
        std::string output;
        ASSERT_EQ(RunFrontEnd("pkunzip", out.path(), c.switches + " " + Archive("gra.zip") + c.patterns, &output), 0)
            << output;
        EXPECT_EQ(TreeOf(out.path()), Sorted(c.tree));
    }
    TempDir out;
    ASSERT_EQ(RunFrontEnd("pkunzip", out.path(), "-e -d " + Archive("gra.zip")), 0);
    EXPECT_EQ(ReadFile(out / "ZAŻÓŁĆ.TXT"), "zażółć\r\n");
    EXPECT_EQ(ReadFile(out / "DANE" / "GĘŚLA.DAT"), std::string(3000, 'G'));
    std::string listing;
    ASSERT_EQ(RunFrontEnd("pkunzip", app_.path(), "-v gra.zip", &listing), 0);
    EXPECT_NE(listing.find("  ZAŻÓŁĆ.TXT\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("  DANE/OPIS.TXT\n"), std::string::npos) << listing;
}

TEST_F(DosArchiveTest, ADosNameThatLeadsOutIsRefusedAsItReads)
{
    WriteDosZip(app_ / "zly.zip", {{"..\\..\\Z\x9dY.TXT", "evil"}, {"DANE\\..\\..\\X.TXT", "evil"}, {"OK.TXT", "ok"}});
    TempDir root;
    const fs::path inner = root / "work" / "inner";
    fs::create_directories(inner);
    std::string output;
    EXPECT_EQ(RunFrontEnd("pkunzip", inner, "-e -d -o " + Archive("zly.zip"), &output), 1);
    EXPECT_EQ(TreeOf(root.path()), (Names{"work/", "work/inner/", "work/inner/OK.TXT"})) << output;
    EXPECT_NE(output.find("../../ZŁY.TXT: ścieżka prowadzi poza katalog"), std::string::npos) << output;
    EXPECT_NE(output.find("DANE/../../X.TXT: ścieżka prowadzi poza katalog"), std::string::npos) << output;
}

// The runner's cycle on a set from DOS: unpack, change two files, add one,
// re-pack with the profile's line. The changed entries keep the bytes of
// their names, no UTF-8 flag, DOS as their system and DOS attributes; the
// others stay byte for byte.
TEST_F(DosArchiveTest, UpdateKeepsTheNamesThatDosStored)
{
    for (const std::string codePage : {"", "-cp437 "}) {
        SCOPED_TRACE(codePage);
        TempDir set;
        WriteDosZip(set / "GRA.sk3", kDosSet);
        const std::vector<ZipRecord> before = ReadZipRecords(set / "GRA.sk3");
        ASSERT_EQ(RunFrontEnd("pkunzip", set.path(), codePage + "-e -d -o -Jhrs GRA.sk3"), 0);
        const std::string changed = codePage.empty() ? "DANE/GĘŚLA.DAT" : "DANE/G¿ùLA.DAT";
        ASSERT_TRUE(fs::exists(set / changed));
        WriteFile(set / changed, "nowe dane");
        fs::permissions(set / changed, fs::perms(0444));
        WriteFile(set / "DANE" / "OPIS.TXT", "nowy opis");
        WriteFile(set / "źródło.txt", "nowy");
        std::string output;
        ASSERT_EQ(RunFrontEnd("pkzip", set.path(), codePage + "-u -en -Jhrs -whs -r -P GRA.sk3 *", &output), 0)
            << output;
        EXPECT_NE(output.find("Uaktualniam: " + changed), std::string::npos) << output;

        const std::vector<ZipRecord> after = ReadZipRecords(set / "GRA.sk3");
        Names raw;
        for (const ZipRecord& r : after)
            raw.push_back(r.rawName);
        EXPECT_EQ(raw, (Names{kDosSet[0].rawName, kDosSet[1].rawName, kDosSet[2].rawName, kDosSet[3].rawName, "DANE/",
                              "źródło.txt"}));
        ASSERT_EQ(after.size(), 6u);
        for (std::size_t i : {0u, 3u}) {
            EXPECT_EQ(after[i].central, before[i].central) << after[i].rawName;
            EXPECT_EQ(after[i].local, before[i].local) << after[i].rawName;
        }
        for (std::size_t i : {1u, 2u}) {
            EXPECT_NE(after[i].local, before[i].local) << after[i].rawName;
            EXPECT_EQ(after[i].flags & kZipUtf8Flag, 0u) << after[i].rawName;
            EXPECT_EQ(after[i].madeBy >> 8, 0u) << after[i].rawName; // MS-DOS
        }
        EXPECT_EQ(after[1].externalAttributes, 0x21u); // archive, and now read-only
        EXPECT_EQ(after[2].externalAttributes, 0x20u);
        EXPECT_NE(after[5].flags & kZipUtf8Flag, 0u);
        EXPECT_TRUE(ZipToolsAccept((set / "GRA.sk3").string()));

        TempDir out;
        ASSERT_EQ(RunFrontEnd("pkunzip", out.path(), codePage + "-e -d " + (set / "GRA.sk3").string()), 0);
        EXPECT_EQ(ReadFile(out / changed), "nowe dane");
        EXPECT_EQ(ModeOf(out / changed) & 0777, 0444u);
        EXPECT_EQ(ReadFile(out / "DANE" / "OPIS.TXT"), "nowy opis");
        EXPECT_EQ(ReadFile(out / "źródło.txt"), "nowy");
        Names unpacked = TreeOf(set.path());
        unpacked.erase(std::find(unpacked.begin(), unpacked.end(), "GRA.sk3"));
        EXPECT_EQ(TreeOf(out.path()), unpacked);

        // Nothing newer: the next re-pack leaves the archive as it is.
        const std::string bytes = ReadFile(set / "GRA.sk3");
        ASSERT_EQ(RunFrontEnd("pkzip", set.path(), codePage + "-u -en -Jhrs -whs -r -P GRA.sk3 *"), 0);
        EXPECT_EQ(ReadFile(set / "GRA.sk3"), bytes);
    }
}

// Archives made here before DOS names were read carry Unix as their system:
// their names come back as stored, whichever code page is asked for.
TEST_F(DosArchiveTest, OurOwnArchivesKeepTheirNamesInEitherCodePage)
{
    TempDir files;
    const Names names = Sorted({"zażółć gęślą.txt", "z\xb3y\xff.dat", "a\\b.txt"});
    for (const std::string& name : names)
        WriteFile(files / name, name);
    ASSERT_EQ(RunFrontEnd("pkzip", files.path(), "-P " + Archive("own.zip") + " *"), 0);
    for (const ZipRecord& r : ReadZipRecords(Archive("own.zip"))) {
        EXPECT_EQ(r.madeBy >> 8, 3u) << r.rawName; // Unix
        EXPECT_EQ((r.flags & kZipUtf8Flag) != 0, r.rawName == "zażółć gęślą.txt") << r.rawName;
    }
    for (const std::string codePage : {"", "-cp437 "}) {
        TempDir out;
        ASSERT_EQ(RunFrontEnd("pkunzip", out.path(), codePage + "-e -d " + Archive("own.zip")), 0) << codePage;
        EXPECT_EQ(TreeOf(out.path()), names) << codePage;
        EXPECT_EQ(ReadFile(out / "z\xb3y\xff.dat"), "z\xb3y\xff.dat") << codePage;
    }
}

} // namespace
} // namespace sktest
