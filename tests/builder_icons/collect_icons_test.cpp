#include "builder/icons/icon_reader.h"

#include "support/ne_fixture.h"
#include "platform/qt/messagebox.h"
#include "buttons/message_box_hook.h"
#include "support/message_boxes.h"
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

// Answers every platform message box and keeps what it showed.
class CollectIconsTest : public testing::Test {
protected:
    void SetUp() override { CollectedIcons().clear(); }
    void TearDown() override { CollectedIcons().clear(); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        fs::path file = dir / name;
        sktest::WriteFile(file, bytes);
        return file.string();
    }

    void ExpectOneErrorBox(const std::string& text)
    {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, "Sakwator - Błąd !");
        EXPECT_EQ(boxes[0].type, platform::MB_OK | platform::MB_ICONSTOP);
    }

    sktest::TempDir dir;
    sktest::MessageBoxRecorder recorder_{&guzikbox::SetMessageBoxHook};
    std::vector<sktest::ShownBox>& boxes = recorder_.shown;
};

// Two groups: the first holds a 16 x 16 entry and two 32 x 32 ones, the
// second one more; the icon type lists identifiers 3, 1, 2, 4.
sktest::NeProgram ProgramWithSeveralGroups()
{
    sktest::NeProgram program;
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
    program.alignShift = 9;
    auto icons = CollectFrom(sktest::BuildNeProgram(program), false);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].image, MakeIconImage(40));
}

TEST_F(CollectIconsTest, TakeAllGivesEvery744ByteEntryByPosition)
{
    auto icons = CollectFrom(sktest::BuildNeProgram(ProgramWithSeveralGroups()), true);
    ASSERT_EQ(icons.size(), 3u);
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
    notNe[0x41] = 'X';
    std::string elf;
    ASSERT_TRUE(fs::exists("/bin/true"));
    elf = sktest::ReadFile("/bin/true");
    ASSERT_EQ(elf.substr(1, 3), "ELF");

    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"60 bytes", std::string("MZ") + std::string(58, '\0')},
        {"61 bytes", std::string("MZ") + std::string(59, '\0')}, // half the NE offset
        {"62 bytes", std::string("MZ") + std::string(60, '\0')},
        {"dos", sktest::DosProgram()},
        {"elf", elf},
        {"no NE signature", notNe},
        {"no group icons", sktest::BuildNeProgram(noGroups)},
        {"no 32 x 32 icon", sktest::BuildNeProgram(onlySmall)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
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
    nePastEnd[0x3C] = '\xF0';
    nePastEnd[0x3D] = '\xFF';
    std::string tablePastEnd = whole;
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
        if (counts.empty() || counts.back() != icons.size())
            counts.push_back(icons.size());
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 1, 2, 3}));
}

void Put16(std::string& bytes, std::size_t at, std::uint16_t value)
{
    bytes.at(at) = static_cast<char>(value & 0xFF);
    bytes.at(at + 1) = static_cast<char>(value >> 8);
}

// The format's words are 16 bits wide, whatever a field could hold.
TEST_F(CollectIconsTest, SixteenBitRulesOfTheFormat)
{
    const std::string whole = sktest::BuildNeProgram(ProgramWithSeveralGroups());
    constexpr std::size_t ne = 0x40;

    // The NE offset's high word is not looked at.
    std::string highLfanew = whole;
    Put16(highLfanew, 0x3E, 0x0001);

    // The NE header sits high, and its table offset reaches the table at
    // 0x80 only when the sum wraps at 16 bits.
    std::string wrappedTable = whole;
    wrappedTable.resize(0xF100, '\0');
    std::copy_n(whole.begin() + ne, 0x40, wrappedTable.begin() + 0xF000);
    Put16(wrappedTable, 0x3C, 0xF000);
    Put16(wrappedTable, 0xF000 + 0x24, 0x1080);

    // An entry's size counts by its low word: 0x102E8 is 744, 0x2E9 is not.
    sktest::NeProgram sizes = ProgramWithSeveralGroups();
    sizes.groups = {{MakeIconEntry(1, 0x102E8), MakeIconEntry(2, 0x2E9), MakeIconEntry(3, 0x2E8)}};

    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::uint8_t> seeds; // of the images collected, in order
    } cases[] = {
        {"as built", whole, {10, 20, 40}},
        {"NE offset with a high word", highLfanew, {10, 20, 40}},
        {"table offset summed in 16 bits", wrappedTable, {10, 20, 40}},
        {"size field's high word", sktest::BuildNeProgram(sizes), {30, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto icons = CollectFrom(c.bytes, true);
        ASSERT_EQ(icons.size(), c.seeds.size());
        for (std::size_t i = 0; i < icons.size(); ++i)
            EXPECT_EQ(icons[i].image, MakeIconImage(c.seeds[i])) << i;
    }
}

TEST_F(CollectIconsTest, EntryNamingAMissingIconIsPassedOver)
{
    // Identifiers 0 and 5 name no record of the four.
    sktest::NeProgram program = ProgramWithSeveralGroups();
    program.groups = {{MakeIconEntry(0), MakeIconEntry(5)}, {MakeIconEntry(4), MakeIconEntry(2)}};
    const std::string bytes = sktest::BuildNeProgram(program);
    auto icons = CollectFrom(bytes, false);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].image, MakeIconImage(40));
    icons = CollectFrom(bytes, true);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[1].image, MakeIconImage(10));

    // With the icon type last, the record one past its four is the table's
    // end: its offset 0 would give the file's first bytes as an image.
    program.iconTypeLast = true;
    icons = CollectFrom(sktest::BuildNeProgram(program), true);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].image, MakeIconImage(40));
    EXPECT_EQ(icons[1].image, MakeIconImage(10));

    // The image of identifier 4 runs past the end of the file.
    program.icons.back().data.clear();
    icons = CollectFrom(sktest::BuildNeProgram(program), true);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].image, MakeIconImage(10));
}

// 1 MiB whose 65,535 group icons all name one group of 65,535 entries laid
// over the resource records, with a whole icon in the last group: a walk
// that looked at every entry would take billions of steps to reach it.
TEST_F(CollectIconsTest, WalkOfOverlappingGroupsIsBounded)
{
    std::string bytes(builder::FileImage::kMaxLength, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    Put16(bytes, 0x3C, 0x40);
    bytes[0x40] = 'N';
    bytes[0x41] = 'E';
    Put16(bytes, 0x64, 0x40); // resource table at 0x80
    Put16(bytes, 0x80, 4);    // units of 16 bytes
    Put16(bytes, 0x82, 0x800E);
    Put16(bytes, 0x84, 0xFFFF);
    std::size_t record = 0x8A;
    for (unsigned g = 0; g < 0xFFFF; ++g, record += 12) {
        Put16(bytes, record, g + 1 == 0xFFFF ? 0xFF00 : 0x0A); // group data at 0xA0
        Put16(bytes, record + 2, 0xFFFF);                      // at 0xA4 the group's entry count
        Put16(bytes, record + 4, 0x1C30);
        Put16(bytes, record + 6, 0x8001);
    }
    Put16(bytes, record, 0x8003); // the icon type: one icon at 0xFE000
    Put16(bytes, record + 2, 1);
    Put16(bytes, record + 8, 0xFE00);
    Put16(bytes, record + 10, 0x2F);
    const auto image = MakeIconImage(7);
    std::copy(image.begin(), image.end(), bytes.begin() + 0xFE000);
    Put16(bytes, 0xFF000 + 2, 1);
    Put16(bytes, 0xFF000 + 4, 1);
    const auto entry = MakeIconEntry(1);
    std::copy(entry.begin(), entry.end(), bytes.begin() + 0xFF006);

    // With the shared group empty, the walk reaches the last one.
    std::string emptyShared = bytes;
    Put16(emptyShared, 0xA4, 0);
    const auto icons = CollectFrom(emptyShared, true);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].image, image);

    EXPECT_TRUE(CollectFrom(bytes, true).empty());
}

TEST_F(CollectIconsTest, FilesUpTo1MiBAreRead)
{
    std::string bytes = sktest::BuildNeProgram(ProgramWithSeveralGroups());
    bytes.resize(builder::FileImage::kMaxLength, '\0');
    const std::string exact = Write("exact.exe", bytes);
    builder::CollectIcons(exact, false);
    EXPECT_EQ(CollectedIcons().size(), 1u);
    EXPECT_TRUE(boxes.empty());

    bytes += '\0';
    builder::CollectIcons(Write("over.exe", bytes), false);
    EXPECT_EQ(CollectedIcons().size(), 1u);
    ExpectOneErrorBox("Plik jest zbyt duży - nie mogę go odczytać");
}

TEST_F(CollectIconsTest, UnreadableFileIsReportedWithItsName)
{
    const std::string missing = (dir / "brak.exe").string();
    builder::CollectIcons(missing, true);
    ExpectOneErrorBox("Nie mogę odczytać pliku: \r\n" + missing);
    boxes.clear();
    builder::CollectIcons(dir.str(), true);
    ExpectOneErrorBox("Nie mogę odczytać pliku: \r\n" + dir.str());
    EXPECT_TRUE(CollectedIcons().empty());
}

TEST(FileImage, HoldsBlocksOf1KiBUpTo1MiB)
{
    builder::FileImage image;
    std::vector<std::uint8_t> part(1500);
    for (std::size_t i = 0; i < part.size(); ++i)
        part[i] = static_cast<std::uint8_t>(i * 31);
    ASSERT_TRUE(image.Append(part.data(), 1000));
    ASSERT_TRUE(image.Append(part.data() + 1000, 500)); // across a block edge
    EXPECT_EQ(image.Length(), 1500u);
    EXPECT_EQ(builder::ReadImageByte(image, 1023), part[1023]);
    EXPECT_EQ(builder::ReadImageWord(image, 1023), part[1023] | part[1024] << 8);
    EXPECT_EQ(builder::ReadImageByte(image, 1500), std::nullopt);
    EXPECT_EQ(builder::ReadImageWord(image, 1499), std::nullopt);

    std::vector<std::uint8_t> rest(builder::FileImage::kMaxLength - 1500);
    EXPECT_TRUE(image.Append(rest.data(), rest.size()));
    EXPECT_FALSE(image.Append(rest.data(), 1));
    EXPECT_EQ(image.Length(), builder::FileImage::kMaxLength);
}

} // namespace
