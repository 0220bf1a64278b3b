/*
 * Checks reading and writing of settings files made of [section] headers and key=value lines. Most
 * tests put exact bytes into one file in a temporary folder of their own, make a call, and compare
 * the returned value. The write tests compare the whole file as well, because line ends, comments
 * and malformed lines must survive a write. One test passes a bare file name and so works in the
 * settings directory instead of the temporary folder.
 */
#include "platform/core/profile.h"

#include "platform/core/conventions.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace platform;
using sktest::ReadFile;
using sktest::WriteFile;

namespace {

class ProfileTest : public testing::Test {
protected:
    sktest::TempDir dir;
    // Built from dir, so it must stay declared after it. The file itself does not exist until a
    // test writes it.
    std::string file = (dir / "test.ini").string();
};

TEST_F(ProfileTest, ReadsValuesWithoutRegardToCaseAndKeepsInnerBlanks)
{
    WriteFile(file, "[ZIP]\r\nInnePak =  -Jhrs -whs  \r\nPuste=\r\n[arj]\nPakuj=u\n");
    // The value has exactly 10 characters, which just fits size 11. The blanks around it are
    // dropped, the one inside stays.
    EXPECT_EQ(GetPrivateProfileString("zip", "innepak", "d", 11, file), "-Jhrs -whs");
    // A key that is present with nothing after the sign gives an empty string, not the default.
    EXPECT_EQ(GetPrivateProfileString("ZIP", "Puste", "d", 11, file), "");
    EXPECT_EQ(GetPrivateProfileString("ARJ", "PAKUJ", "d", 3, file), "u");
}

TEST_F(ProfileTest, MissingFileSectionOrKeyGivesDefault)
{
    // Nothing has been written yet, so this call meets a missing file.
    EXPECT_EQ(GetPrivateProfileString("ARJ", "Pakuj", "u", 3, file), "u");
    WriteFile(file, "[ARJ]\nJakosc=-m1\n");
    // Jakosc exists, but only under [ARJ]; a key of another section must not answer.
    EXPECT_EQ(GetPrivateProfileString("ZIP", "Jakosc", "-en", 5, file), "-en");
    EXPECT_EQ(GetPrivateProfileString("ARJ", "Pakuj", "u", 3, file), "u");
    EXPECT_EQ(GetPrivateProfileInt("Ustawienia", "ZapisujIkone", 1, file), 1);
}

TEST_F(ProfileTest, AnswerIsCutToSizeLessOne)
{
    WriteFile(file, "[S]\nk=abcdefghijklmn\nz=żółćęśąźń\n");
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", 11, file), "abcdefghij");
    // The size counts characters, not bytes: size 4 leaves three letters, which take six bytes in
    // UTF-8.
    EXPECT_EQ(GetPrivateProfileString("S", "z", "", 4, file), "żół");
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", 0, file), "");
}

TEST_F(ProfileTest, IntegerRule)
{
    WriteFile(file, "[S]\na=0\nb=2\nc=256\nd=x1\ne=12abc\nf=\n");
    // The default passed below is 7, which no case expects. Text without leading digits and an
    // empty value therefore give 0, not the default, and 12abc gives its leading 12.
    const std::pair<const char*, int> cases[] = {{"a", 0}, {"b", 2}, {"c", 256}, {"d", 0}, {"e", 12}, {"f", 0}};
    for (auto [key, value] : cases)
        EXPECT_EQ(GetPrivateProfileInt("S", key, 7, file), value) << key;
}

TEST_F(ProfileTest, WriteCreatesFileAndSection)
{
    ASSERT_TRUE(WritePrivateProfileString("Ustawienia", "ZapisujIkone", "1", file));
    EXPECT_EQ(ReadFile(file), "[Ustawienia]\nZapisujIkone=1\n");
    ASSERT_TRUE(WritePrivateProfileString("ARJ", "Pakuj", "u", file));
    // A section added to a file with content is set off by a blank line; the first section of a
    // new file is not.
    EXPECT_EQ(ReadFile(file), "[Ustawienia]\nZapisujIkone=1\n\n[ARJ]\nPakuj=u\n");
}

TEST_F(ProfileTest, WriteReplacesInPlaceAndKeepsOtherLines)
{
    // The header [ZIP lacks its bracket and still opens a section. The last line is not valid
    // UTF-8 and must come back byte for byte.
    const std::string before =
        "; komentarz\r\n[ARJ]\r\nPakuj=u\r\nśmieci bez znaku\r\n[ZIP\r\nJakosc=-en\r\n\xff\xfe=\x80\r\n";
    WriteFile(file, before);
    ASSERT_TRUE(WritePrivateProfileString("arj", "PAKUJ", "a", file));
    ASSERT_TRUE(WritePrivateProfileString("ZIP", "InnePak", "-Jhrs -whs", file));
    // The replaced line keeps the file's spelling Pakuj and its CR LF, while an added line ends in
    // LF alone.
    EXPECT_EQ(ReadFile(file), "; komentarz\r\n[ARJ]\r\nPakuj=a\r\nśmieci bez znaku\r\n[ZIP\r\nJakosc=-en\r\n"
                              "\xff\xfe=\x80\r\nInnePak=-Jhrs -whs\n");
    EXPECT_EQ(GetPrivateProfileString("ZIP", "InnePak", "", 11, file), "-Jhrs -whs");
    EXPECT_EQ(GetPrivateProfileString("ZIP", "Jakosc", "", 5, file), "-en");
}

TEST_F(ProfileTest, NewKeyGoesIntoItsSection)
{
    WriteFile(file, "[A]\nx=1\n\n[B]\ny=2\n");
    ASSERT_TRUE(WritePrivateProfileString("A", "z", "3", file));
    // The key goes after the section's last entry, before the blank line that parts it from [B].
    EXPECT_EQ(ReadFile(file), "[A]\nx=1\nz=3\n\n[B]\ny=2\n");
}

// The new key's line starts on a line of its own, whatever ends the last line.
TEST_F(ProfileTest, NewKeyAfterALastLineWithoutLineFeed)
{
    const std::pair<const char*, const char*> cases[] = {
        {"[S]\r\nx=1", "[S]\r\nx=1\nz=3\n"},
        {"[S]\r\nx=1\r", "[S]\r\nx=1\r\nz=3\n"},
        {"[S]\r\nx=1\r\n", "[S]\r\nx=1\r\nz=3\n"},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        WriteFile(file, before);
        ASSERT_TRUE(WritePrivateProfileString("S", "z", "3", file));
        EXPECT_EQ(ReadFile(file), after);
        // In the case with a lone CR, that CR must not become part of the value.
        EXPECT_EQ(GetPrivateProfileString("S", "x", "", 11, file), "1");
        EXPECT_EQ(GetPrivateProfileString("S", "z", "", 11, file), "3");
    }
}

TEST_F(ProfileTest, WritesEmptyValueAndReadsItBackEmpty)
{
    ASSERT_TRUE(WritePrivateProfileString("ARJ", "InnePak", "", file));
    EXPECT_EQ(ReadFile(file), "[ARJ]\nInnePak=\n");
    EXPECT_EQ(GetPrivateProfileString("ARJ", "InnePak", "x", 11, file), "");
}

TEST_F(ProfileTest, BareNameLiesInSettingsDirectory)
{
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", "Sakwator.ini"));
    // Comparing the whole content relies on the settings directory holding no other entries in
    // this file beforehand.
    EXPECT_EQ(ReadFile(JoinPath(SettingsDirectory(), "Sakwator.ini")), "[S]\nk=v\n");
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", 5, "Sakwator.ini"), "v");
}

TEST_F(ProfileTest, UnwritableFileLosesTheWriteAndKeepsTheOld)
{
    WriteFile(dir / "ro" / "test.ini", "[S]\nk=v\n");
    // Only the folder loses its write right; the mode of the file is not touched.
    std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string roFile = (dir / "ro" / "test.ini").string();
    if (WritePrivateProfileString("S", "k", "new", roFile))
        GTEST_SKIP() << "running with rights that ignore permissions";
    EXPECT_EQ(ReadFile(roFile), "[S]\nk=v\n");
}

} // namespace
