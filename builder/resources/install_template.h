#pragma once
// The dialog template of the installation into the desktop (INSTALUJ).
namespace builder::resources {

inline constexpr const char* kInstallResource = "INSTALUJ";

// Registers INSTALUJ once; later calls do nothing.
void RegisterInstallTemplate();

} // namespace builder::resources
