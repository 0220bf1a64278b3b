/*
 * Checks the icon library writer from three sides: the bytes it lays out in memory, the badge it
 * stamps on images, and the file it puts on disk. Small generated icons go through the builder,
 * and the result is compared with offsets worked out by hand, read back through the collector, or
 * handed to external icon tools. The file tests share the global table of collected icons and the
 * data directory, so their fixture clears both around each test. Fatal write errors end the
 * process, which is why those cases run as death tests in a child.
 */
#include "builder/icons/icon_library.h"

#include "builder/icons/ne_templates.h"
#include "support/ne_fixture.h"
#include "platform/core/conventions.h"
#include "platform/qt/messagebox.h"
#include "buttons/message_box_hook.h"
#include "support/message_boxes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

namespace fs = std::filesystem;
using builder::CollectedIcons;
using builder::IconRecord;
using builder::IconTable;
using sktest::MakeIconEntry;
using sktest::MakeIconImage;

namespace {

// Reads a little-endian word. The casts to unsigned bytes matter because a plain char such as 0xF7
// may be negative and would otherwise set the high bits of the result. An offset beyond the string
// throws from at() rather than reading garbage.
unsigned Word(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes.at(at)) | static_cast<std::uint8_t>(bytes.at(at + 1)) << 8;
}

// Gives the padding the library uses up to a 16-byte boundary: bytes counting up from 1, so
// Fill(3) is 01 02 03 and Fill(0) is empty.
std::string Fill(std::size_t k)
{
    std::string fill;
    for (std::size_t v = 1; v <= k; ++v)
        fill += static_cast<char>(v);
    return fill;
}

// Makes n icons that can be told apart: the seeds run 5, 18, 31 and so on, and since they are kept
// to 8 bits they repeat only after 256 icons. The identifiers start at 500 so that a test notices
// if the writer fails to renumber them from 1.
IconTable SomeIcons(std::size_t n)
{
    IconTable icons(n);
    for (std::size_t i = 0; i < n; ++i) {
        icons[i].image = MakeIconImage(static_cast<std::uint8_t>(i * 13 + 5));
        icons[i].entry = MakeIconEntry(static_cast<std::uint16_t>(500 + i)); // any identifier
    }
    return icons;
}

// Takes the image by value, so the caller's copy stays unstamped and can still be compared with
// the result.
builder::IconImage Stamped(builder::IconImage image)
{
    builder::StampIconBadge(image);
    return image;
}

// Walks the whole file for zero to three icons. Every offset is derived from the icon count n, so
// a change to the layout must be carried through the table of cases and the formulas below
// together.
TEST(IconLibrary, LayoutFollowsTheIconCount)
{
    struct Case {
        std::size_t n, size, dataStart, namesFill;
        unsigned entryTable, residentNames, nonResidentNames;
    };
    // The three name and entry offsets move by 24 for each icon, the size of its two 12-byte
    // resource records. Data starts on a 16-byte boundary, so namesFill alternates between 1 and 9
    // as those 24 bytes shift the end of the names.
    const Case cases[] = {
        {0, 400, 0x190, 1, 0x5F, 0x54, 0x161},
        {1, 1216, 0x1B0, 9, 0x77, 0x6C, 0x179},
        {2, 2016, 0x1C0, 1, 0x8F, 0x84, 0x191},
        {3, 2832, 0x1E0, 9, 0xA7, 0x9C, 0x1A9},
    };
    const auto header = builder::LoadRcData("HEADER");
    const auto names = builder::LoadRcData("NAMES");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const IconTable icons = SomeIcons(c.n);
        const std::string lib = builder::BuildIconLibrary(icons).value();
        ASSERT_EQ(lib.size(), c.size);
        // An icon costs 784 bytes of data: 752 for the padded image and 32 for the padded group.
        // For two icons, 0x1C0 + 2 * 784 = 448 + 1568 = 2016.
        EXPECT_EQ(c.dataStart + 784 * c.n, c.size);

        // Only the five words of the NE header differ from the template.
        std::string expectedHeader(header.begin(), header.begin() + 0x140);
        // Three fields of the NE header hold the same offset, counted from the header at 0x100. It
        // stays below 0x100 for these cases (0xA7 at most), so the high byte is zero.
        for (std::size_t at : {0x104, 0x128, 0x12A}) {
            expectedHeader[at] = static_cast<char>(c.entryTable);
            expectedHeader[at + 1] = 0;
        }
        expectedHeader[0x126] = static_cast<char>(c.residentNames);
        // Unlike the other offsets, the one of the non-resident names counts from the start of the
        // file, so it needs both bytes: 0x179 for one icon.
        expectedHeader[0x12C] = static_cast<char>(c.nonResidentNames & 0xFF);
        expectedHeader[0x12D] = static_cast<char>(c.nonResidentNames >> 8);
        EXPECT_EQ(lib.substr(0, 0x140), expectedHeader);
        if (c.n == 1) {
            EXPECT_EQ(lib.substr(0, 0x140), std::string(header.begin(), header.begin() + 0x140));
        }

        // Resource table: shift, icons, group icons, then the names and fill.
        EXPECT_EQ(Word(lib, 0x140), 4u);
        // The icon type block follows the shift word at 0x140. Its 8-byte head and n records of 12
        // bytes push the group type block to 0x14A + 12 * n.
        const std::size_t icon = 0x142, group = 0x14A + 12 * c.n;
        EXPECT_EQ(Word(lib, icon), 0x8003u);
        EXPECT_EQ(Word(lib, icon + 2), c.n);
        EXPECT_EQ(Word(lib, group), 0x800Eu);
        EXPECT_EQ(Word(lib, group + 2), c.n);
        // The 82 bytes are the 0x40-byte NE header, the shift word and two 8-byte type heads. With
        // one icon the names start at 0x16A and end at 0x1A7, and nine fill bytes lead to the data
        // at 0x1B0.
        const std::size_t namesAt = 0x100 + 24 * c.n + 82;
        EXPECT_EQ(lib.substr(namesAt, 61), std::string(names.begin(), names.end()));
        EXPECT_EQ(lib.substr(namesAt + 61, c.namesFill), Fill(c.namesFill));
        EXPECT_EQ(namesAt + 61 + c.namesFill, c.dataStart);
        // Both names carry their length in front: 7 for the module name, 0x2A (42) for the
        // description. The first is found from the NE header, the second from the start of the
        // file.
        EXPECT_EQ(lib.substr(0x100 + Word(lib, 0x126), 8), "\x07SKIkony");
        EXPECT_EQ(lib.substr(Word(lib, 0x12C), 6), "\x2AIkony");

        for (std::size_t i = 0; i < c.n; ++i) {
            SCOPED_TRACE(i);
            const std::size_t iconRecord = icon + 8 + 12 * i, groupRecord = group + 8 + 12 * i;
            // All images come first and all groups after them, so the first group's place depends
            // on the icon count, not just on its own index.
            const std::size_t image = c.dataStart + 752 * i, groupData = c.dataStart + 752 * c.n + 32 * i;
            EXPECT_EQ(Word(lib, iconRecord) * 16, image);
            EXPECT_EQ(Word(lib, groupRecord) * 16, groupData);
            for (std::size_t r : {iconRecord, groupRecord}) {
                EXPECT_EQ(Word(lib, r + 4), 0x1C30u);
                // The high bit marks the identifier as a number rather than the offset of a name.
                // An icon and its group share the number i + 1.
                EXPECT_EQ(Word(lib, r + 6), 0x8000u + i + 1);
                EXPECT_EQ(Word(lib, r + 8) | Word(lib, r + 10), 0u);
            }
            // Lengths are counted in 16-byte units like the offsets: 0x2F * 16 = 752 and 2 * 16 =
            // 32, fill included.
            EXPECT_EQ(Word(lib, iconRecord + 2), 0x2Fu);
            EXPECT_EQ(Word(lib, groupRecord + 2), 0x2u);
            const auto stamped = Stamped(icons[i].image);
            EXPECT_EQ(lib.substr(image, 744), std::string(stamped.begin(), stamped.end()));
            EXPECT_EQ(lib.substr(image + 744, 8), Fill(8));
            // Folds the three words of the group's head into one number: reserved 0, type 1
            // shifted by 8, and count 1 shifted by 16 give 0x010100.
            EXPECT_EQ(Word(lib, groupData) | Word(lib, groupData + 2) << 8 | Word(lib, groupData + 4) << 16, 0x010100u);
            auto entry = icons[i].entry;
            // Bytes 12 and 13 of an entry hold the identifier of its icon. The writer must replace
            // the incoming 500 + i with i + 1, or the group would name a record that is not there.
            entry[12] = static_cast<std::uint8_t>(i + 1);
            entry[13] = 0;
            EXPECT_EQ(lib.substr(groupData + 6, 14), std::string(entry.begin(), entry.end()));
            EXPECT_EQ(lib.substr(groupData + 20, 12), Fill(12));
        }
    }
}

// Pins the one-icon case to plain numbers, independent of the formulas above: 0x1B * 16 = 0x1B0 is
// the image, and 752 bytes later 0x4A * 16 = 0x4A0 is the group.
TEST(IconLibrary, FirstIconSitsAtTheOffsetsOfTheTemplate)
{
    const std::string lib = builder::BuildIconLibrary(SomeIcons(1)).value();
    EXPECT_EQ(Word(lib, 0x14A), 0x1Bu);
    EXPECT_EQ(Word(lib, 0x15E), 0x4Au);
    EXPECT_EQ(Word(lib, 0x104), 0x77u);
    EXPECT_EQ(Word(lib, 0x126), 0x6Cu);
    EXPECT_EQ(Word(lib, 0x12C) | Word(lib, 0x12E) << 16, 0x179u);
}

// Even an empty library has its full stub. The word at 0x02 is the count of bytes used in the last
// page, so 0xF7 makes the '$' at 0xF6 the stub's last byte, and zeros fill the gap up to the NE
// header at 0x100.
TEST(IconLibrary, StubAndModuleNames)
{
    const std::string lib = builder::BuildIconLibrary({}).value();
    EXPECT_EQ(lib.substr(0, 2), "MZ");
    EXPECT_EQ(Word(lib, 0x02), 0xF7u);
    EXPECT_EQ(lib[0xF6], '$');
    EXPECT_EQ(lib.substr(0x90, 40), "Ten program wymaga Microsoft Windows !\r\n");
    EXPECT_EQ(lib.substr(0xB8, 30), "Wpisz \"win <nazwa programu>\"\r\n");
    EXPECT_EQ(lib.substr(0xF7, 9), std::string(9, '\0'));
    EXPECT_EQ(Word(lib, 0x3C), 0x100u);
    EXPECT_NE(lib.find("\x07SKIkony"), std::string::npos);
    EXPECT_NE(lib.find("\x2AIkony programow spakowanych przez Sakwator"), std::string::npos);
    EXPECT_TRUE(builder::LoadRcData("OTHER").empty());
}

TEST(IconBadge, StampsTheCornerOnlyAndOnce)
{
    const auto original = MakeIconImage(0x5A);
    const auto once = Stamped(original);
    // Stamping twice has to equal stamping once, because adding an icon rewrites the library from
    // images that were already stamped when they were read back.
    EXPECT_EQ(Stamped(once), once);

    // The colour bits start at 0x68, 16 bytes to a row and two pixels to a byte, so bytes 11 to 15
    // of a row are pixels 22 to 31.
    const std::uint8_t row1[] = {0x00, 0xFF, 0x0F, 0xF0, 0x00};
    const std::uint8_t row7[] = {0x00, 0x0F, 0xF0, 0xFF, 0x00};
    for (std::size_t b = 0; b < 5; ++b) {
        EXPECT_EQ(once[0x68 + 16 * 1 + 11 + b], row1[b]);
        EXPECT_EQ(once[0x68 + 16 * 7 + 11 + b], row7[b]);
    }
    for (std::size_t row = 0; row < 10; ++row) {
        // The transparency mask starts at 0x268 with 4 bytes to a row. Pixels 22 and 23 are the
        // two low bits of byte 2, so its upper six bits must keep their old value. A set bit means
        // transparent: rows 0 to 6 show pixel 23 but not 22, and the rows above hide both.
        const std::size_t mask = 0x268 + 4 * row;
        EXPECT_EQ(once[mask + 2] & 0xFC, original[mask + 2] & 0xFC) << row;
        EXPECT_EQ(once[mask + 2] & 0x03, row < 7 ? 0x02 : 0x03) << row;
    }
    EXPECT_EQ(once[0x268 + 4 * 9 + 3], 0xFF);
    EXPECT_EQ(once[0x268 + 4 * 8 + 3], 0x80);

    // Nothing outside rows 0 to 9, pixels 22 to 31 changes.
    std::size_t changed = 0;
    for (std::size_t i = 0; i < once.size(); ++i) {
        if (once[i] == original[i])
            continue;
        ++changed;
        const bool inColour = i >= 0x68 && i < 0x268 && (i - 0x68) / 16 < 10 && (i - 0x68) % 16 >= 11;
        const bool inMask = i >= 0x268 && (i - 0x268) / 4 < 10 && (i - 0x268) % 4 >= 2;
        EXPECT_TRUE(inColour || inMask) << i;
    }
    // Without this check, a stamp that did nothing would pass the loop above.
    EXPECT_GT(changed, 0u);
}

// Builds a library, collects its icons and builds again. The second build matches byte for byte
// only because stamping is repeatable and the identifiers were already numbered from 1.
TEST(IconLibrary, ReadsBackItsIconsInOrder)
{
    for (std::size_t n : {0, 1, 2, 7}) {
        SCOPED_TRACE(n);
        const IconTable icons = SomeIcons(n);
        const std::string lib = builder::BuildIconLibrary(icons).value();
        const IconTable back = sktest::CollectFrom(lib, true);
        ASSERT_EQ(back.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(back[i].image, Stamped(icons[i].image));
            EXPECT_EQ(back[i].entry[12] | back[i].entry[13] << 8, i + 1);
        }
        // Rewriting what was read back gives the same file.
        EXPECT_EQ(builder::BuildIconLibrary(back), lib);
        EXPECT_EQ(sktest::CollectFrom(lib, false).size(), n ? 1u : 0u);
    }
}

TEST(IconLibrary, CollectionStopsAt1024Icons)
{
    const std::string lib = builder::BuildIconLibrary(SomeIcons(1030)).value();
    // The whole file must fit the reader's length limit, so that the count of 1024 can be put down
    // to the icon limit and not to a refused file.
    ASSERT_LE(lib.size(), builder::FileImage::kMaxLength);
    IconTable back = sktest::CollectFrom(lib, true);
    EXPECT_EQ(back.size(), builder::kMaxIcons);
    // The last icon kept is number 1023 counting from zero. Its seed 1023 * 13 + 5 = 13304 becomes
    // 248 in 8 bits, which differs from its neighbours' seeds, so an error of one would show.
    EXPECT_EQ(back.back().image, Stamped(MakeIconImage(static_cast<std::uint8_t>(1023 * 13 + 5))));

    builder::FileImage image;
    image.Append(reinterpret_cast<const std::uint8_t*>(lib.data()), lib.size());
    // Collecting into a table that is already full adds nothing, even when a single icon is asked
    // for.
    builder::CollectIconsFromImage(image, false, back);
    EXPECT_EQ(back.size(), builder::kMaxIcons);
}

// Resource offsets are 16-bit counts of 16-byte units: the last group icon
// of the largest library still has one, one icon more would not.
TEST(IconLibrary, WriterRefusesMoreIconsThanItsOffsetsAddress)
{
    const std::size_t most = builder::kMaxLibraryIcons;
    const auto lib = builder::BuildIconLibrary(SomeIcons(most));
    ASSERT_TRUE(lib.has_value());
    // This is the offset word of the last group record. For one icon it would be 0x15E, holding
    // 0x4A, and 0x4A * 16 + 32 = 1216 is the size of that library: the last group ends the file.
    const std::size_t lastGroup = 0x152 + 12 * most + 12 * (most - 1);
    EXPECT_EQ(Word(*lib, lastGroup) * 16u + 32u, lib->size());
    EXPECT_LE(lib->size(), builder::FileImage::kMaxLength);
    EXPECT_EQ(builder::BuildIconLibrary(SomeIcons(most + 1)), std::nullopt);
}

// Gives each file test an empty icon table and no library. It deletes the whole data directory
// before and after, so these tests must run with that directory pointed at a place whose contents
// may be lost.
class IconLibraryFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        CollectedIcons().clear();
        fs::remove_all(platform::DataDirectory());
    }
    void TearDown() override
    {
        fs::remove_all(platform::DataDirectory());
        CollectedIcons().clear();
    }

    // Writes a program with two icons whose only group names identifier 2, so the image collected
    // from it has seed + 1. A test that passes 60 therefore expects 61. The execute bit is set
    // here, and tests that need a plain file take it away again.
    std::string Program(const std::string& name, std::uint8_t seed)
    {
        sktest::NeProgram program;
        program.icons = {sktest::IconOf(1, seed), sktest::IconOf(2, seed + 1)};
        program.groups = {{MakeIconEntry(2)}};
        fs::path file = dir / name;
        sktest::WriteFile(file, sktest::BuildNeProgram(program));
        fs::permissions(file, fs::perms::owner_all, fs::perm_options::replace);
        return file.string();
    }

    IconTable Library() const { return sktest::CollectFrom(sktest::ReadFile(builder::IconLibraryPath()), true); }

    sktest::TempDir dir;
    // Declared before the recorder, whose callback appends to it, so that it is built earlier and
    // destroyed later.
    std::vector<std::string> texts;
    sktest::MessageBoxRecorder boxes_{&guzikbox::SetMessageBoxHook, [this](const sktest::ShownBox& box) {
                                          texts.push_back(box.text);
                                          return platform::IDOK;
                                      }};
};

TEST_F(IconLibraryFileTest, WriteReplacesTheOldLibraryAndEmptiesTheTable)
{
    const std::string path = (dir / "skikony.dll").string();
    // The old file is longer than the new library's 2016 bytes, so a write that did not truncate
    // or replace it would leave a tail of x's.
    sktest::WriteFile(path, std::string(5000, 'x'));
    CollectedIcons() = SomeIcons(2);
    EXPECT_TRUE(builder::WriteIconLibrary(path));
    EXPECT_TRUE(CollectedIcons().empty());
    EXPECT_EQ(sktest::ReadFile(path), builder::BuildIconLibrary(SomeIcons(2)));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u); // no temporary file left behind
}

TEST_F(IconLibraryFileTest, LibraryThatCannotBeWrittenIsFatal)
{
    const std::string path = (dir / "no-folder" / "skikony.dll").string();
    CollectedIcons() = SomeIcons(1);
    // The write ends the process, so it runs in a child. The recorder there prints the message to
    // stderr, because that is the output the death test compares with its pattern.
    EXPECT_EXIT(
        {
            sktest::MessageBoxRecorder fatal(&platform::SetMessageBoxHook, [](const sktest::ShownBox& box) {
                std::fprintf(stderr, "[%s]\n", box.text.c_str());
                return platform::IDOK;
            });
            builder::WriteIconLibrary(path);
        },
        testing::ExitedWithCode(3), "\\[Runtime error 003 at [0-9A-F]{4}:[0-9A-F]{4}\\.\\]");
}

TEST_F(IconLibraryFileTest, EachArchivedProgramAddsItsIcon)
{
    const std::string prog = Program("prog.exe", 60);
    builder::AddProgramIcon(prog);
    // First use: the library is made with one icon, without a message.
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(builder::IconLibraryPath(), platform::DataDirectory() + "/skikony.dll");
    EXPECT_EQ(fs::file_size(builder::IconLibraryPath()), 1216u);
    EXPECT_TRUE(CollectedIcons().empty());

    // The same program again: a second icon, nothing removes duplicates.
    builder::AddProgramIcon(prog);
    // Adding reads the existing library, appends the icon and writes everything anew: 1216 bytes
    // become 2016, the sizes for one and two icons.
    EXPECT_EQ(fs::file_size(builder::IconLibraryPath()), 2016u);

    // A program without icons, and a file that is not there, add nothing.
    fs::path script = dir / "run.sh";
    sktest::WriteFile(script, "#!/bin/sh\nexit 0\n");
    fs::permissions(script, fs::perms::owner_all, fs::perm_options::replace);
    builder::AddProgramIcon(script.string());
    builder::AddProgramIcon((dir / "gone.exe").string());
    const IconTable icons = Library();
    ASSERT_EQ(icons.size(), 2u);
    // The first icon has been through two writes and the second through one, yet both carry the
    // same single stamp.
    EXPECT_EQ(icons[0].image, Stamped(MakeIconImage(61)));
    EXPECT_EQ(icons[1].image, Stamped(MakeIconImage(61)));
    EXPECT_TRUE(texts.empty());
}

// Files copied from Windows rarely carry the execute bit.
TEST_F(IconLibraryFileTest, WindowsProgramGivesItsIconWithoutTheExecuteBit)
{
    // Covers a known extension, the same kind of name in upper case, and a name with no extension
    // at all.
    const std::pair<const char*, std::uint8_t> programs[] = {{"prog.exe", 10}, {"PROG.COM", 20}, {"winprog", 30}};
    for (const auto& [name, seed] : programs) {
        fs::permissions(Program(name, seed), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        builder::AddProgramIcon((dir / name).string());
    }
    const IconTable icons = Library();
    ASSERT_EQ(icons.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(icons[i].image, Stamped(MakeIconImage(programs[i].second + 1))) << i;
    EXPECT_TRUE(texts.empty());
}

TEST_F(IconLibraryFileTest, LinkedLibraryHasItsTargetReplaced)
{
    fs::create_directories(dir / "real");
    sktest::WriteFile(dir / "real" / "icons.dll", builder::BuildIconLibrary(SomeIcons(1)).value());
    fs::create_directories(platform::DataDirectory());
    // The relative target counts from the folder of the link itself, not from the working
    // directory. Together with the next link this makes a chain of two, and both links must
    // survive the rewrite.
    fs::create_symlink("../real/icons.dll", dir / "real" / "link.dll");
    fs::create_symlink(dir / "real" / "link.dll", builder::IconLibraryPath());

    builder::AddProgramIcon(Program("prog.exe", 50));
    EXPECT_TRUE(fs::is_symlink(builder::IconLibraryPath()));
    EXPECT_TRUE(fs::is_symlink(dir / "real" / "link.dll"));
    const IconTable icons = sktest::CollectFrom(sktest::ReadFile(dir / "real" / "icons.dll"), true);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[1].image, Stamped(MakeIconImage(51)));

    // A link to a library not made yet: the library is made there.
    fs::remove(dir / "real" / "icons.dll");
    // The chain now ends at a missing file. The new library starts from nothing, so it holds one
    // icon instead of the three a kept table would give.
    builder::AddProgramIcon(Program("prog.exe", 50));
    EXPECT_EQ(sktest::CollectFrom(sktest::ReadFile(dir / "real" / "icons.dll"), true).size(), 1u);
    EXPECT_TRUE(texts.empty());
}

// A write that fails leaves the old library as it was, byte for byte, and
// no temporary file beside it.
TEST_F(IconLibraryFileTest, FailedWriteKeepsTheOldLibrary)
{
    const std::string old = builder::BuildIconLibrary(SomeIcons(1)).value();
    const struct {
        const char* name;
        int code;
        // Runs in the child because a signal setting and a lowered hard limit last for the life of
        // the process and would disturb the tests that follow.
        std::function<void(const std::string&)> prepare; // in the process that writes
    } cases[] = {
        {"read-only library", 5,
         [](const std::string& path) {
             // Renaming a file over this one would need write permission on the folder alone, so
             // error 5 shows that the library's own mode is respected.
             fs::permissions(path, fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
         }},
        {"file size limit", 101,
         [](const std::string&) {
             // The default action of this signal kills the process. Once it is ignored, a write
             // beyond the limit fails with an ordinary error that the writer can report.
             std::signal(SIGXFSZ, SIG_IGN);
             // The limit lies above the old library's 1216 bytes and below the new one's 2832, so
             // the write starts and then breaks off part way.
             const rlimit limit{2048, 2048};
             setrlimit(RLIMIT_FSIZE, &limit);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case lets the count below reveal a leftover temporary file.
        const fs::path folder = dir / c.name;
        fs::create_directories(folder);
        const std::string path = (folder / "skikony.dll").string();
        sktest::WriteFile(path, old);
        EXPECT_EXIT(
            {
                c.prepare(path);
                sktest::MessageBoxRecorder fatal(&platform::SetMessageBoxHook, [](const sktest::ShownBox& box) {
                    std::fprintf(stderr, "[%s]\n", box.text.c_str());
                    return platform::IDOK;
                });
                CollectedIcons() = SomeIcons(3); // 2832 bytes
                builder::WriteIconLibrary(path);
            },
            testing::ExitedWithCode(c.code), "\\[Runtime error [0-9]{3} at [0-9A-F]{4}:[0-9A-F]{4}\\.\\]");
        EXPECT_EQ(sktest::ReadFile(path), old);
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
            ++files;
        EXPECT_EQ(files, 1u);
    }
}

// The refusal comes back as false rather than ending the process, and the table is emptied all the
// same, so the caller cannot retry with the icons it had collected.
TEST_F(IconLibraryFileTest, TooManyIconsLeaveTheLibraryAlone)
{
    const std::string path = (dir / "skikony.dll").string();
    const std::string old = builder::BuildIconLibrary(SomeIcons(1)).value();
    sktest::WriteFile(path, old);
    CollectedIcons() = SomeIcons(builder::kMaxLibraryIcons + 1);
    EXPECT_FALSE(builder::WriteIconLibrary(path));
    EXPECT_EQ(sktest::ReadFile(path), old);
    EXPECT_TRUE(CollectedIcons().empty());
}

TEST_F(IconLibraryFileTest, DocumentGivesTheIconOfItsProgram)
{
    const std::string viewer = Program("viewer", 90);
    // A desktop named in the environment can bring its own list of default programs, which could
    // win over the mimeapps.list written below.
    for (const char* var : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION"})
        unsetenv(var);
    fs::create_directories(dir / "sys");
    // The search path gets the system's MIME database without its applications, so text/plain is
    // recognised but no installed viewer can be chosen.
    fs::create_directory_symlink("/usr/share/mime", dir / "sys" / "mime");
    setenv("XDG_DATA_DIRS", (dir / "sys").c_str(), 1);
    // Both XDG variables must be set by the test environment, since a path cannot be built from a
    // null pointer.
    const fs::path config = std::getenv("XDG_CONFIG_HOME");
    const fs::path apps = fs::path(std::getenv("XDG_DATA_HOME")) / "applications";
    fs::create_directories(apps);
    sktest::WriteFile(apps / "sktest-icons.desktop",
                      "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer + " %f\n");
    sktest::WriteFile(config / "mimeapps.list", "[Default Applications]\ntext/plain=sktest-icons.desktop\n");
    sktest::WriteFile(dir / "readme.txt", "read me\n");

    builder::AddProgramIcon((dir / "readme.txt").string());
    const IconTable icons = Library();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].image, Stamped(MakeIconImage(91)));

    // These files lie outside the temporary folder, so the fixture would not remove them, and
    // XDG_DATA_DIRS would go on pointing into a deleted folder.
    fs::remove(config / "mimeapps.list");
    fs::remove_all(apps);
    unsetenv("XDG_DATA_DIRS");
}

// Debian's icoutils read what we write as an ordinary Windows icon library.
TEST_F(IconLibraryFileTest, IcoutilsReadTheLibrary)
{
    const std::string path = (dir / "skikony.dll").string();
    CollectedIcons() = SomeIcons(2);
    builder::WriteIconLibrary(path);

    // Runs a shell command and returns its output, failing the test on a non-zero exit status.
    // Both wrestool and icotool must be on the path. Paths are put in single quotes by the
    // callers.
    auto run = [](const std::string& command) {
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return output;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        EXPECT_EQ(pclose(pipe), 0) << command;
        return output;
    };
    const std::string listing = run("wrestool -l '" + path + "'");
    std::size_t groups = 0;
    // Type 14 is a group icon. The listing also names the single images, so only the groups are
    // counted, one for each icon written.
    for (std::size_t at = listing.find("--type=14"); at != std::string::npos; at = listing.find("--type=14", at + 1))
        ++groups;
    EXPECT_EQ(groups, 2u) << listing;

    const fs::path out = dir / "ico";
    fs::create_directories(out);
    run("wrestool -x --type=14 -o '" + out.string() + "' '" + path + "'");
    std::size_t icoFiles = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        ++icoFiles;
        // Extraction makes one .ico file per group, and each must still be a 32 x 32 image with 16
        // colours, which shows that group entry and image agree.
        const std::string info = run("icotool -l '" + entry.path().string() + "'");
        EXPECT_NE(info.find("--width=32 --height=32 --bit-depth=4 --palette-size=16"), std::string::npos) << info;
    }
    EXPECT_EQ(icoFiles, 2u);
}

} // namespace
