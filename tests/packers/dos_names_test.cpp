// Entry names of DOS archives: the code page 852 table, and which names are
// read in a code page, which are taken as stored.
#include "packers/common/dos_names.h"
#include "support/dos_zip.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <zip.h>

#include <cstring>

namespace {

using packers::DosCodePage;

// glibc's reading of one code page 852 byte.
std::string IconvCp852(char byte)
{
    iconv_t cd = iconv_open("UTF-8", "CP852");
    if (cd == iconv_t(-1))
        return "no iconv";
    char in[1] = {byte};
    char out[8] = {};
    char* inp = in;
    char* outp = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    const std::size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    return done == std::size_t(-1) ? "iconv failed" : std::string(out, outp);
}

TEST(DosNames, TheCodePage852TableIsGlibcs)
{
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char byte = static_cast<char>(b);
        EXPECT_EQ(packers::Cp852ToUtf8(std::string(1, byte)), IconvCp852(byte)) << std::hex << b;
    }
    EXPECT_EQ(packers::Cp852ToUtf8("ZA\xbd\xe0\x9d\x8f.TXT"), "ZAŻÓŁĆ.TXT");
    EXPECT_EQ(packers::Cp852ToUtf8("za\xbe\xa2\x88\x86 g\xa9\x98l\xa5 \xa4\xa8\x97\xab"), "zażółć gęślą ĄĘŚź");
    EXPECT_EQ(packers::Cp852ToUtf8("PROG.EXE dane/a\\b"), "PROG.EXE dane/a\\b");
}

// An archive of libzip's own with one entry per name, made on `opsys`.
void WriteLibzipArchive(const std::filesystem::path& path, const std::vector<std::string>& names, zip_uint8_t opsys)
{
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(za, nullptr);
    for (const std::string& name : names) {
        const zip_int64_t i = zip_file_add(za, name.c_str(), zip_source_buffer(za, "x", 1, 0), ZIP_FL_ENC_GUESS);
        ASSERT_GE(i, 0) << name;
        zip_file_set_external_attributes(za, zip_uint64_t(i), 0, opsys, 0x20);
    }
    ASSERT_EQ(zip_close(za), 0);
}

TEST(DosNames, OnlyNamesStoredOnDosWithoutTheUtf8FlagAreReadInACodePage)
{
    sktest::TempDir dir;
    sktest::WriteDosZip(dir / "dos.zip", {{"ZA\xbd\xe0\x9d\x8f.TXT", "1"},
                                          {"za\xbe\xa2\x88\x86", "2"},
                                          {"DANE\\G\xa8\x97LA.DAT", "3"},
                                          {"DANE/PROG.EXE", "4"}});
    // Marked UTF-8 by libzip; "\" is a folder separator on Windows but a letter on Unix.
    WriteLibzipArchive(dir / "windows.zip", {"zażółć\\x.txt"}, ZIP_OPSYS_WINDOWS_NTFS);
    // pkzip's own: a name that is no UTF-8 goes without the flag, made on Unix.
    WriteLibzipArchive(dir / "unix.zip", {"z\xb3y\xff.dat", "a\\b", "zażółć.txt"}, ZIP_OPSYS_UNIX);
    struct Case {
        const char* archive;
        zip_uint64_t index;
        std::string cp852, cp437;
        bool dosName;
    } cases[] = {
        {"dos.zip", 0, "ZAŻÓŁĆ.TXT", "ZA╜α¥Å.TXT", true},
        {"dos.zip", 1, "zażółć", "za╛óêå", true},
        {"dos.zip", 2, "DANE/GĘŚLA.DAT", "DANE/G¿ùLA.DAT", true},
        {"dos.zip", 3, "DANE/PROG.EXE", "DANE/PROG.EXE", false},
        {"windows.zip", 0, "zażółć/x.txt", "zażółć/x.txt", true},
        {"unix.zip", 0, "z\xb3y\xff.dat", "z\xb3y\xff.dat", false},
        {"unix.zip", 1, "a\\b", "a\\b", false},
        {"unix.zip", 2, "zażółć.txt", "zażółć.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + " " + std::to_string(c.index));
        zip_t* za = zip_open((dir / c.archive).c_str(), ZIP_RDONLY, nullptr);
        ASSERT_NE(za, nullptr);
        EXPECT_EQ(packers::UnpackedName(za, c.index, DosCodePage::Cp852), c.cp852);
        EXPECT_EQ(packers::UnpackedName(za, c.index, DosCodePage::Cp437), c.cp437);
        EXPECT_EQ(packers::HasDosName(za, c.index), c.dosName);
        zip_discard(za);
    }
    for (const sktest::ZipRecord& r : sktest::ReadZipRecords(dir / "windows.zip"))
        EXPECT_NE(r.flags & sktest::kZipUtf8Flag, 0u) << r.rawName;
}

} // namespace
