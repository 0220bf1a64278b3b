/*
 * Checks that packer profiles and the save-icon switch are read from and written to the settings
 * file. Loading starts from the built-in table and lays the file's keys over it, cutting each
 * value to its capacity. Saving rewrites its own keys and leaves the other lines as they were. The
 * state is global and the file has one fixed path, so the fixture resets the first and deletes the
 * second around each test.
 */
#include "builder/shell/settings.h"
#include "builder/shell/state.h"

#include "platform/core/conventions.h"
#include "platform/core/profile.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

using namespace builder;

namespace {

class SettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::remove(path);
        State() = BuilderState{};
    }
    void TearDown() override { std::filesystem::remove(path); }
    void Write(const std::string& text) { sktest::WriteFile(path, text); }
    std::string Read() const { return sktest::ReadFile(path); }

    const std::string path = platform::JoinPath(platform::SettingsDirectory(), "Sakwator.ini");
};

TEST_F(SettingsTest, NoFileGivesBuiltInTableAndSaveIconOn)
{
    // Both values are spoiled first, so the test fails if loading without a file merely leaves the
    // state alone.
    State().Profiles[0].Pakuj = "zz";
    State().SaveIcon = false;
    LoadSettings();
    EXPECT_EQ(State().Profiles, DefaultProfiles);
    EXPECT_TRUE(State().SaveIcon);
}

TEST_F(SettingsTest, BuiltInTableFillsZipToCapacity)
{
    const PackerProfile& zip = DefaultProfiles[1];
    EXPECT_EQ(zip.Podkatalogi.size(), 5u);
    EXPECT_EQ(zip.InnePak.size(), 10u);
    // Values in the built-in table must already fit, since a longer one would come back shortened
    // after a save and a load.
    for (const PackerProfile& p : DefaultProfiles)
        for (const ProfileKey& k : kProfileKeys)
            EXPECT_LE((p.*k.field).size(), k.capacity) << p.Name << " " << k.key;
}

TEST_F(SettingsTest, EachKeyIsCutToTheCapacityOfItsFormat)
{
    // The capacities of the settings format, written out here, not taken
    // from the table the reader uses.
    const std::pair<const char*, std::size_t> capacities[] = {
        {"PlikPakowarki", 79}, {"PlikRozpakowarki", 79}, {"Pakuj", 2},       {"Rozpakuj", 2},          {"Jakosc", 4},
        {"ZnakListy", 2},      {"WylaczPliki", 2},       {"Podkatalogi", 5}, {"RozpakPodkatalogi", 2}, {"InnePak", 10},
        {"InneRozpak", 10},
    };
    // Ninety characters exceed the largest capacity, 79, so each value is certain to be cut.
    const std::string longer(90, 'x');
    std::string text = "[RAR]\n";
    for (const auto& [key, capacity] : capacities)
        text += std::string(key) + "=" + longer + "\n";
    Write(text);
    LoadSettings();
    const PackerProfile& rar = State().Profiles[2];
    for (const auto& [key, capacity] : capacities) {
        const auto k = std::find_if(kProfileKeys.begin(), kProfileKeys.end(),
                                    [&](const ProfileKey& p) { return std::string(p.key) == key; });
        // Stops here if the key is unknown, because the next line dereferences k.
        ASSERT_NE(k, kProfileKeys.end()) << key;
        EXPECT_EQ(rar.*(k->field), std::string(capacity, 'x')) << key;
    }
}

TEST_F(SettingsTest, FileOverridesKeyByKey)
{
    Write("[ZIP]\r\nPlikPakowarki=/usr/local/bin/pkzip\r\n"
          "[arj]\r\npakuj=\r\nInnePak=12345678901234\r\n");
    // Section and key names match in any case, so "[arj]" and "pakuj" reach the first profile. A
    // key with an empty value overrides the default, while an absent key keeps it. The fourteen
    // characters of InnePak are cut to ten.
    LoadSettings();
    ProfileTable expected = DefaultProfiles;
    expected[1].PlikPakowarki = "/usr/local/bin/pkzip";
    expected[0].Pakuj = "";
    expected[0].InnePak = "1234567890";
    EXPECT_EQ(State().Profiles, expected);
}

TEST_F(SettingsTest, SaveIconFollowsLowEightBits)
{
    // 256 is 0x100, whose low byte is 0, so it reads as off; 257 is 0x101 and reads as on. Text
    // that is no number counts as 0, unlike a missing file, which gives on.
    const std::pair<const char*, bool> cases[] = {{"0", false},   {"1", true},   {"2", true},
                                                  {"256", false}, {"257", true}, {"tak", false}};
    for (auto [value, on] : cases) {
        Write(std::string("[Ustawienia]\nZapisujIkone=") + value + "\n");
        LoadSettings();
        EXPECT_EQ(State().SaveIcon, on) << value;
    }
}

TEST_F(SettingsTest, SaveSettingsCreatesFileWithItsSectionAlone)
{
    State().SaveIcon = true;
    SaveSettings();
    EXPECT_EQ(Read(), "[Ustawienia]\nZapisujIkone=1\n");
    State().SaveIcon = false;
    SaveSettings();
    // The exact match shows that the second save replaced the line instead of adding another.
    EXPECT_EQ(Read(), "[Ustawienia]\nZapisujIkone=0\n");
}

TEST_F(SettingsTest, SaveProfilesWritesAllKeysAndKeepsOtherLines)
{
    Write("; moje ustawienia\r\n[Ustawienia]\r\nZapisujIkone=0\r\n[Inne]\r\nklucz=wartość\r\n");
    ResetProfiles();
    SaveProfiles();
    const std::string text = Read();
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the old text, CRLF line ends included, is still an untouched prefix.
    EXPECT_EQ(text.rfind("; moje ustawienia\r\n[Ustawienia]\r\nZapisujIkone=0\r\n[Inne]\r\nklucz=wartość\r\n", 0), 0u);
    const std::regex keyLine("^[A-Za-z]+=.*$", std::regex::multiline);
    auto count = std::distance(std::sregex_iterator(text.begin(), text.end(), keyLine), std::sregex_iterator());
    // Three profiles of eleven keys make 33; the other two are ZapisujIkone and klucz, which were
    // there before.
    EXPECT_EQ(count, 33 + 2);
    EXPECT_NE(text.find("[ARJ]\nPlikPakowarki=arj.exe\n"), std::string::npos);
    EXPECT_NE(text.find("Podkatalogi=-r\nRozpakPodkatalogi=-r\nInnePak=\nInneRozpak=-y\n"), std::string::npos);
    EXPECT_NE(text.find("[RAR]"), std::string::npos);
    EXPECT_NE(text.find("RozpakPodkatalogi=\nInnePak=-dh -ed\n"), std::string::npos);
    EXPECT_NE(text.find("InnePak=-Jhrs -whs\n"), std::string::npos);

    // What was written reads back the same.
    State().Profiles[2].Jakosc = "-m5";
    SaveProfiles();
    const ProfileTable saved = State().Profiles;
    LoadSettings();
    EXPECT_EQ(State().Profiles, saved);
    // The switch comes from the ZapisujIkone=0 line, which saving the profiles must have left in
    // place.
    EXPECT_FALSE(State().SaveIcon);
}

TEST_F(SettingsTest, GarbageIsReadAsFarAsItMakesSense)
{
    // A section header without its closing bracket still opens the section. A line splits at its
    // first "=", so Jakosc becomes "=m5". Reading ends at the 0x1A byte, so the ZIP section after
    // it has no effect.
    Write("śmieci\n[ARJ\nPakuj=a\nbez znaku równości\n\xc3\x28\xff=\xfe\n[RAR]\nJakosc==m5\n\x1a[ZIP]\nPakuj=zz\n");
    LoadSettings();
    EXPECT_EQ(State().Profiles[0].Pakuj, "a");
    EXPECT_EQ(State().Profiles[2].Jakosc, "=m5");
    EXPECT_EQ(State().Profiles[1], DefaultProfiles[1]);
    SaveSettings();
    EXPECT_EQ(Read().rfind("śmieci\n[ARJ\nPakuj=a\nbez znaku równości\n\xc3\x28\xff=\xfe\n[RAR]\nJakosc==m5\n", 0), 0u);
}

} // namespace
