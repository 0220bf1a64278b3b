#pragma once
// Packer profiles and the settings file Sakwator.ini.
#include <array>
#include <cstddef>
#include <string>

#include "set/builtin_packers.h"

namespace builder {

// The program files and switches of one external packer. Each field holds
// at most its capacity in characters (see kProfileKeys).
struct PackerProfile {
    std::string Name;
    std::string PlikPakowarki;
    std::string PlikRozpakowarki;
    std::string Pakuj;
    std::string Rozpakuj;
    std::string Jakosc;
    std::string ZnakListy;
    std::string WylaczPliki;
    std::string Podkatalogi;
    std::string RozpakPodkatalogi;
    std::string InnePak;
    std::string InneRozpak;

    bool operator==(const PackerProfile&) const = default;
};

// Rows of the packer numbers (set::kBuiltInPackers), stored at index row - 1.
using ProfileTable = std::array<PackerProfile, set::kBuiltInPackers.size()>;

// One settings key of a profile: its name, its field and the field's capacity.
struct ProfileKey {
    const char* key;
    std::string PackerProfile::*field;
    std::size_t capacity;
};

inline constexpr std::size_t kProfileNameCapacity = 5;
// The eleven keys, in the order they are read and written.
extern const std::array<ProfileKey, 11> kProfileKeys;

extern const ProfileTable DefaultProfiles;

inline constexpr const char* kSettingsFile = set::kSettingsFile;
inline constexpr const char* kSettingsSection = "Ustawienia";
inline constexpr const char* kSaveIconKey = "ZapisujIkone";

// The row of the table for packer number 1..3.
PackerProfile& ProfileRow(ProfileTable& table, int packerIndex);
const PackerProfile& ProfileRow(const ProfileTable& table, int packerIndex);

// Copies DefaultProfiles over State().Profiles.
void ResetProfiles();
// Built-in profiles overridden key by key by the settings file; SaveIcon
// from ZapisujIkone (on when missing). The window sets its check mark after.
void LoadSettings();
// All 33 profile keys of State().Profiles, empty fields as empty values.
void SaveProfiles();
// ZapisujIkone as "1" or "0".
void SaveSettings();

} // namespace builder
