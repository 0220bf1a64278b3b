/*
 * Loads and stores the packer profiles and the icon flag through the platform's profile calls.
 * kProfileKeys ties each key to a field by member pointer, so that loading and saving walk the
 * same table, with the profile's Name as the section. LoadSettings begins with the built-in
 * profiles and puts what it reads into State(), from which the save functions write.
 */
#include "builder/shell/settings.h"

#include "builder/shell/state.h"
#include "platform/core/profile.h"

namespace builder {

const std::array<ProfileKey, 11> kProfileKeys = {{
    {set::kPackerFileKey, &PackerProfile::PlikPakowarki, set::kProgramFileCapacity},
    {set::kUnpackerFileKey, &PackerProfile::PlikRozpakowarki, set::kProgramFileCapacity},
    {"Pakuj", &PackerProfile::Pakuj, 2},
    {"Rozpakuj", &PackerProfile::Rozpakuj, 2},
    {"Jakosc", &PackerProfile::Jakosc, 4},
    {"ZnakListy", &PackerProfile::ZnakListy, 2},
    {"WylaczPliki", &PackerProfile::WylaczPliki, 2},
    {"Podkatalogi", &PackerProfile::Podkatalogi, 5},
    {"RozpakPodkatalogi", &PackerProfile::RozpakPodkatalogi, 2},
    {"InnePak", &PackerProfile::InnePak, 10},
    {"InneRozpak", &PackerProfile::InneRozpak, 10},
}};

namespace {

// The names and programs of a built-in profile.
const set::BuiltInPacker& Arj = set::kBuiltInPackers[0];
const set::BuiltInPacker& Zip = set::kBuiltInPackers[1];
const set::BuiltInPacker& Rar = set::kBuiltInPackers[2];

} // namespace

// Values are matched to the fields of PackerProfile by position, so a field moved there must move
// here too. The order of the rows is that of the packer numbers.
const ProfileTable DefaultProfiles = {{
    {Arj.section, Arj.packer, Arj.unpacker, "u", "x", "-m1", "!", "-x", "-r", "-r", "", "-y"},
    {Zip.section, Zip.packer, Zip.unpacker, "-u", "-e", "-en", "@", "-x", "-r -P", "-d", "-Jhrs -whs", "-o -Jhrs"},
    {Rar.section, Rar.packer, Rar.unpacker, "u", "x", "-m3", "@", "-x", "-r", "", "-dh -ed", "-o+"},
}};

PackerProfile& ProfileRow(ProfileTable& table, int packerIndex)
{
    // Packer 1 is element 0. Number 0 wraps to a huge index, for which at() throws
    // std::out_of_range, as it does for a number past the last row.
    return table.at(static_cast<std::size_t>(packerIndex - 1));
}

const PackerProfile& ProfileRow(const ProfileTable& table, int packerIndex)
{
    return table.at(static_cast<std::size_t>(packerIndex - 1));
}

void ResetProfiles()
{
    State().Profiles = DefaultProfiles;
}

void LoadSettings()
{
    ResetProfiles();
    for (PackerProfile& profile : State().Profiles) {
        for (const ProfileKey& k : kProfileKeys) {
            std::string& field = profile.*k.field;
            // The field's present value is the fallback for a missing key. The size is one more
            // than the capacity because the Windows call of this name counts the closing NUL.
            field = platform::GetPrivateProfileString(profile.Name, k.key, field, k.capacity + 1, kSettingsFile);
        }
    }
    const int flag = platform::GetPrivateProfileInt(kSettingsSection, kSaveIconKey, 1, kSettingsFile);
    // Only the low byte counts: 1 and 257 turn the flag on, 0 and 256 turn it off.
    State().SaveIcon = (flag & 0xFF) != 0;
}

void SaveProfiles()
{
    for (const PackerProfile& profile : State().Profiles)
        for (const ProfileKey& k : kProfileKeys)
            platform::WritePrivateProfileString(profile.Name, k.key, profile.*k.field, kSettingsFile);
}

void SaveSettings()
{
    platform::WritePrivateProfileString(kSettingsSection, kSaveIconKey, State().SaveIcon ? "1" : "0", kSettingsFile);
}

} // namespace builder
