#pragma once
// Profile (INI) files: sections in brackets, key=value lines.
// A file named without a path lies in the settings directory.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of key in section, blanks around it dropped, cut to size - 1
// characters; def when the file, the section or the key is missing.
// Section and key are found without regard to case.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    std::size_t size, std::string_view file);

// The leading decimal digits of the value (0 when it starts with none);
// def when the key is missing.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int def, std::string_view file);

// Sets key=value in section, creating the file, the section or the key when
// missing and keeping every other line. The file is replaced atomically.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view file);

// The same over the bytes of a file: the value of key in section (blanks
// around it dropped), or nothing; and the bytes with key set to value.
std::optional<std::string> ProfileValue(std::string_view bytes, std::string_view section, std::string_view key);
std::string ProfileWithValue(std::string_view bytes, std::string_view section, std::string_view key,
                             std::string_view value);

} // namespace platform
