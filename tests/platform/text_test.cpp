/*
 * Checks that text is read alike whatever its line ends, and that limits count characters, not
 * bytes.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(LineReader, LineEndsReadAlike)
{
    // Byte 0x1A ends the text, so "ef" is never read; it is a separate literal because \x1a would
    // take "ef" as more hex digits. The last text has bare CR and no final line end.
    for (const char* bytes : {"ab\r\ncd\r\n", "ab\ncd\n",
                              "ab\ncd\x1a"
                              "ef\n",
                              "ab\rcd"}) {
        LineReader reader(bytes);
        EXPECT_EQ(reader.Next(), "ab") << bytes;
        EXPECT_EQ(reader.Next(), "cd") << bytes;
        EXPECT_TRUE(reader.AtEnd()) << bytes;
        EXPECT_EQ(reader.Next(), "") << bytes;
    }
}

TEST(LineReader, LimitCutsAndSkipsRestOfLine)
{
    LineReader reader("abcdef\r\nżółw\r\n\r\nx");
    // Next(3) drops "def" with the rest of its line, so the next call starts on the second line.
    // There "żó" is two characters but four bytes, and Skip then passes the empty line.
    EXPECT_EQ(reader.Next(3), "abc");
    EXPECT_EQ(reader.Next(2), "żó");
    reader.Skip();
    EXPECT_EQ(reader.Next(5), "x");
    EXPECT_TRUE(reader.AtEnd());
}

TEST(Text, CutsNeverSplitCharacters)
{
    EXPECT_EQ(CharCount("Błąd"), 4u);
    EXPECT_EQ(CutToChars("Błąd", 2), "Bł");
    EXPECT_EQ(CutToChars("ab", 5), "ab");
    EXPECT_TRUE(EqualsNoCase("Ustawienia", "USTAWIENIA"));
    EXPECT_FALSE(EqualsNoCase("ARJ", "ARJ1"));
}
