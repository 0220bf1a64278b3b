#include "builder/shell/settings.h"

#include "builder/shell/state.h"
#include "platform/profile.h"

namespace builder {

const std::array<ProfileKey, 11> kProfileKeys = {{
    {"PlikPakowarki", &PackerProfile::PlikPakowarki, 79},
    {"PlikRozpakowarki", &PackerProfile::PlikRozpakowarki, 79},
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

const ProfileTable DefaultProfiles = {{
    {"ARJ", "arj.exe", "arj.exe", "u", "x", "-m1", "!", "-x", "-r", "-r", "", "-y"},
    {"ZIP", "pkzip.exe", "pkunzip.exe", "-u", "-e", "-en", "@", "-x", "-r -P", "-d", "-Jhrs -whs", "-o -Jhrs"},
    {"RAR", "rar.exe", "unrar.exe", "u", "x", "-m3", "@", "-x", "-r", "", "-dh -ed", "-o+"},
}};

PackerProfile& ProfileRow(ProfileTable& table, int packerIndex)
{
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
            field = platform::GetPrivateProfileString(profile.Name, k.key, field, k.capacity + 1, kSettingsFile);
        }
    }
    const int flag = platform::GetPrivateProfileInt(kSettingsSection, kSaveIconKey, 1, kSettingsFile);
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
    platform::WritePrivateProfileString(kSettingsSection, kSaveIconKey, State().SaveIcon ? "1" : "0",
                                        kSettingsFile);
}

} // namespace builder
