#pragma once
// The builder's dialog templates and its menu, as the resource tables give them.
namespace builder::resources {

// Dialog resources and commands named by more than one room.
inline constexpr int kMainWindowResource = 100;
inline constexpr int kMainMenu = 200;
inline constexpr const char* kAboutResource = "OSakwator";
inline constexpr const char* kRemoveRunFileResource = "USUNURUCH";
inline constexpr const char* kBrowseResource = "PRZEGLADAJ";
inline constexpr const char* kPackerConfigResource = "KONFPAKOWARKI";
inline constexpr const char* kProgramIcon = "IkonaSakwator";

// Registers resource 100, menu 200, OSakwator, USUNURUCH, PRZEGLADAJ and
// KONFPAKOWARKI with the dialog layer; later calls do nothing.
void RegisterTemplates();

} // namespace builder::resources
