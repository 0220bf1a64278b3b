#include "packers/common/dos_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace packers {

namespace {

constexpr std::string_view kCp437Switch = "-cp437";

// Code page 852 from 0x80 on, as Unicode code points.
constexpr std::array<char16_t, 128> kCp852 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, // 80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106, // 88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, // 90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E, // A0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A, // B0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, // C8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE, // D0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580, // D8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161, // E0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4, // E8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8, // F0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0, // F8
};

void AppendUtf8(std::string& out, char16_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

zip_uint8_t SystemOf(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t opsys = ZIP_OPSYS_UNIX;
    zip_file_get_external_attributes(archive, index, 0, &opsys, nullptr);
    return opsys;
}

// Systems on which "\" separates folders and cannot be part of a name.
bool BackslashSeparates(zip_uint8_t opsys)
{
    return opsys == ZIP_OPSYS_DOS || opsys == ZIP_OPSYS_OS_2 || opsys == ZIP_OPSYS_WINDOWS_NTFS ||
           opsys == ZIP_OPSYS_VFAT;
}

// The stored bytes and, when they need reading in a code page, libzip's
// code page 437 reading of them. libzip does not show the UTF-8 flag, but
// its strict reading converts from code page 437 exactly when the flag is
// missing and the name is not plain ASCII; so the two differ just then.
// (libzip reads a name with Info-ZIP's Unicode path field as that UTF-8
// name both ways.)
struct StoredName {
    std::string raw;
    std::string cp437; // empty when the name needs no code page
    zip_uint8_t opsys = ZIP_OPSYS_UNIX;
};

StoredName ReadStoredName(zip_t* archive, zip_uint64_t index)
{
    StoredName name;
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return name;
    name.raw = raw;
    name.opsys = SystemOf(archive, index);
    if (name.opsys == ZIP_OPSYS_UNIX)
        return name;
    const char* strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    if (strict && name.raw != strict)
        name.cp437 = strict;
    return name;
}

} // namespace

bool IsCp437Switch(std::string_view arg)
{
    if (arg.size() != kCp437Switch.size())
        return false;
    for (std::size_t i = 0; i < arg.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(arg[i])) != kCp437Switch[i])
            return false;
    return true;
}

std::string Cp852ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        AppendUtf8(out, byte < 0x80 ? char16_t(byte) : kCp852[byte - 0x80]);
    }
    return out;
}

std::string UnpackedName(zip_t* archive, zip_uint64_t index, DosCodePage codePage)
{
    StoredName stored = ReadStoredName(archive, index);
    std::string name = std::move(stored.raw);
    if (!stored.cp437.empty())
        name = codePage == DosCodePage::Cp437 ? std::move(stored.cp437) : Cp852ToUtf8(name);
    if (BackslashSeparates(stored.opsys))
        std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

bool HasDosName(zip_t* archive, zip_uint64_t index)
{
    const StoredName stored = ReadStoredName(archive, index);
    return !stored.cp437.empty() || (BackslashSeparates(stored.opsys) && stored.raw.find('\\') != std::string::npos);
}

} // namespace packers
