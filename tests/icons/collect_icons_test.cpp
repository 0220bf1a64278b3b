/*
 * Checks how icons are gathered from NE programs, both through CollectIcons, which reads a file
 * into the shared CollectedIcons table and reports failures in a message box, and through the
 * CollectFrom helper, which takes bytes and returns a table. Programs are built in memory by the
 * fixture, then damaged, cut or padded as each test needs. Because the table and the message box
 * hook outlive a single test, the fixture class resets both before and after every one. The last
 * test covers FileImage alone, the block store from which bytes and words are read.
 */
#include "builder/icons/icon_reader.h"

#include "ne_fixture.h"
#include "platform/messagebox.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using builder::CollectedIcons;
using builder::IconImage;
using sktest::CollectFrom;
using sktest::IconOf;
using sktest::MakeIconEntry;
using sktest::MakeIconImage;

namespace {

struct Box {
    std::string text, caption;
    unsigned type;
};

// Answers every platform message box and keeps what it showed.
class CollectIconsTest : public testing::Test {
protected:
    void SetUp() override
    {
        CollectedIcons().clear();
        // The hook captures this fixture, so TearDown has to remove it before the object goes
        // away. Answering at once also keeps a test from waiting for a user.
        platform::SetMessageBoxHook([this](const std::string& text, const std::string& caption, unsigned type) {
            boxes.push_back({text, caption, type});
            return platform::IDOK;
        });
    }
    void TearDown() override
    {
        platform::SetMessageBoxHook({});
        CollectedIcons().clear();
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        fs::path file = dir / name;
        sktest::WriteFile(file, bytes);
        return file.string();
    }

    // A failed ASSERT leaves only this helper, not the calling test, but it does stop boxes[0]
    // from being read when there is no box.
    void ExpectOneErrorBox(const std::string& text)
    {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, "Sakwator - Błąd !");
        EXPECT_EQ(boxes[0].type, platform::MB_OK | platform::MB_ICONSTOP);
    }

    sktest::TempDir dir;
    std::vector<Box> boxes;
};

// Two groups: the first holds a 16 x 16 entry and two 32 x 32 ones, the
// second one more; the icon type lists identifiers 3, 1, 2, 4.
sktest::NeProgram ProgramWithSeveralGroups()
{
    sktest::NeProgram program;
    // The identifiers are out of step with the positions on purpose. Position 1 holds image 30,
    // position 2 image 10, position 3 image 20 and position 4 image 40, so a lookup by identifier
    // gives a different image than one by position.
    program.icons = {IconOf(3, 30), IconOf(1, 10), IconOf(2, 20), IconOf(4, 40)};
    program.groups = {
        {MakeIconEntry(1, 296, 16), MakeIconEntry(2), MakeIconEntry(3)},
        {MakeIconEntry(4)},
    };
    return program;
}

TEST_F(CollectIconsTest, ProgramGivesItsFirst744ByteEntry)
{
    sktest::NeProgram program = ProgramWithSeveralGroups();
    builder::CollectIcons(Write("prog.exe", sktest::BuildNeProgram(program)), false);
    ASSERT_EQ(CollectedIcons().size(), 1u);
    EXPECT_EQ(CollectedIcons()[0].entry, MakeIconEntry(2));
    // Identifier 2 names the second record, which holds the icon with identifier 1.
    EXPECT_EQ(CollectedIcons()[0].image, MakeIconImage(10));
    EXPECT_TRUE(boxes.empty());

    // A first group without a 32 x 32 entry gives way to the next one.
    program.groups = {{MakeIconEntry(1, 296, 16)}, {MakeIconEntry(4, 744)}};
    // With a shift of 9 resource offsets count in units of 512 bytes, so the reader must apply the
    // shift from the file.
    program.alignShift = 9;
    auto icons = CollectFrom(sktest::BuildNeProgram(program), false);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].image, MakeIconImage(40));
}

TEST_F(CollectIconsTest, TakeAllGivesEvery744ByteEntryByPosition)
{
    auto icons = CollectFrom(sktest::BuildNeProgram(ProgramWithSeveralGroups()), true);
    ASSERT_EQ(icons.size(), 3u);
    // Each pair is an entry's identifier and the seed of the image at that position: 2 gives 10, 3
    // gives 20, 4 gives 40. Entry 1 is left out because its size is 296.
    const std::pair<std::uint16_t, std::uint8_t> expected[] = {{2, 10}, {3, 20}, {4, 40}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(icons[i].entry, MakeIconEntry(expected[i].first)) << i;
        EXPECT_EQ(icons[i].image, MakeIconImage(expected[i].second)) << i;
    }
}

TEST_F(CollectIconsTest, FilesWithoutIconsGiveNothingSilently)
{
    sktest::NeProgram noGroups;
    noGroups.icons = {IconOf(1, 1)};
    sktest::NeProgram onlySmall;
    onlySmall.icons = {IconOf(1, 1)};
    onlySmall.groups = {{MakeIconEntry(1, 296, 16)}};
    std::string notNe = sktest::BuildNeProgram(ProgramWithSeveralGroups());
    // The NE header starts at 0x40, so this turns the second letter of its signature into X and
    // leaves the rest valid.
    notNe[0x41] = 'X';
    std::string elf;
    ASSERT_TRUE(fs::exists("/bin/true"));
    elf = sktest::ReadFile("/bin/true");
    ASSERT_EQ(elf.substr(1, 3), "ELF");

    // The 60-byte case ends just before offset 0x3C, where the field with the NE header's offset
    // begins.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"60 bytes", std::string("MZ") + std::string(58, '\0')},
        {"dos", sktest::DosProgram()},
        {"elf", elf},
        {"no NE signature", notNe},
        {"no group icons", sktest::BuildNeProgram(noGroups)},
        {"no 32 x 32 icon", sktest::BuildNeProgram(onlySmall)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The table is not cleared between cases, so an icon wrongly taken from one of them would
        // also fail the later ones.
        builder::CollectIcons(Write("f", bytes), true);
        EXPECT_TRUE(CollectedIcons().empty());
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CollectIconsTest, FieldsOutsideTheFileEndTheWalk)
{
    const std::string whole = sktest::BuildNeProgram(ProgramWithSeveralGroups());
    // The NE offset points past the end, into the last bytes, or the
    // resource table's shift byte lies beyond the file.
    std::string nePastEnd = whole;
    // The low word of the NE offset becomes 0xFFF0, that is 65520.
    nePastEnd[0x3C] = '\xF0';
    nePastEnd[0x3D] = '\xFF';
    std::string tablePastEnd = whole;
    // The field at 0x24 of the NE header is the resource table's offset, counted from the header.
    // It becomes 0x7FF0, so the table would start at 0x40 + 0x7FF0 = 0x8030 in the file.
    tablePastEnd[0x40 + 0x24] = '\xF0';
    tablePastEnd[0x40 + 0x25] = '\x7F';

    EXPECT_TRUE(CollectFrom(nePastEnd, true).empty());
    EXPECT_TRUE(CollectFrom(tablePastEnd, true).empty());
    // A file cut short keeps the icons that were complete before the cut:
    // none while the groups are missing, then one more with each whole entry.
    const auto all = CollectFrom(whole, true);
    ASSERT_EQ(all.size(), 3u);
    std::vector<std::size_t> counts;
    for (std::size_t cut = 0x80; cut < whole.size(); cut += 7) {
        auto icons = CollectFrom(whole.substr(0, cut), true);
        ASSERT_LE(icons.size(), 3u) << cut;
        for (std::size_t i = 0; i < icons.size(); ++i)
            EXPECT_EQ(icons[i].image, all[i].image) << cut;
        // Only changes in the count are kept: 0, 0, 1, 1, 2, 3 becomes 0, 1, 2, 3. The final
        // comparison therefore also proves that a longer file never gives fewer icons and that no
        // step is skipped.
        if (counts.empty() || counts.back() != icons.size())
            counts.push_back(icons.size());
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST_F(CollectIconsTest, FilesUpTo1MiBAreRead)
{
    std::string bytes = sktest::BuildNeProgram(ProgramWithSeveralGroups());
    // Zero padding brings the file to exactly the limit, which must still be accepted. The program
    // at its start is unchanged.
    bytes.resize(builder::FileImage::kMaxLength, '\0');
    const std::string exact = Write("exact.exe", bytes);
    builder::CollectIcons(exact, false);
    EXPECT_EQ(CollectedIcons().size(), 1u);
    EXPECT_TRUE(boxes.empty());

    bytes += '\0';
    builder::CollectIcons(Write("over.exe", bytes), false);
    // This is still the icon from the call before: a refused file neither adds to the table nor
    // empties it.
    EXPECT_EQ(CollectedIcons().size(), 1u);
    ExpectOneErrorBox("Plik jest zbyt duży - nie mogę go odczytać");
}

TEST_F(CollectIconsTest, UnreadableFileIsReportedWithItsName)
{
    const std::string missing = (dir / "brak.exe").string();
    builder::CollectIcons(missing, true);
    ExpectOneErrorBox("Nie mogę odczytać pliku: \r\n" + missing);
    // ExpectOneErrorBox wants exactly one box, so the first report has to go before the folder is
    // tried as a file.
    boxes.clear();
    builder::CollectIcons(dir.str(), true);
    ExpectOneErrorBox("Nie mogę odczytać pliku: \r\n" + dir.str());
    EXPECT_TRUE(CollectedIcons().empty());
}

TEST(FileImage, HoldsBlocksOf1KiBUpTo1MiB)
{
    builder::FileImage image;
    std::vector<std::uint8_t> part(1500);
    // Neighbouring bytes differ, so a read that is off by one shows. Byte 1023 is 1023 * 31 modulo
    // 256 = 225 and byte 1024 is 0, which makes the word across the block edge 225.
    for (std::size_t i = 0; i < part.size(); ++i)
        part[i] = static_cast<std::uint8_t>(i * 31);
    ASSERT_TRUE(image.Append(part.data(), 1000));
    ASSERT_TRUE(image.Append(part.data() + 1000, 500));  // across a block edge
    EXPECT_EQ(image.Length(), 1500u);
    EXPECT_EQ(builder::ReadImageByte(image, 1023), part[1023]);
    EXPECT_EQ(builder::ReadImageWord(image, 1023), part[1023] | part[1024] << 8);
    EXPECT_EQ(builder::ReadImageByte(image, 1500), std::nullopt);
    // The word at 1499 needs byte 1500 as well, one past the end, so there is no value rather than
    // half of one.
    EXPECT_EQ(builder::ReadImageWord(image, 1499), std::nullopt);

    std::vector<std::uint8_t> rest(builder::FileImage::kMaxLength - 1500);
    EXPECT_TRUE(image.Append(rest.data(), rest.size()));
    // A refused append must leave the length as it was.
    EXPECT_FALSE(image.Append(rest.data(), 1));
    EXPECT_EQ(image.Length(), builder::FileImage::kMaxLength);
}

} // namespace
