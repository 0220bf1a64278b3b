// libFuzzer target: any bytes as a settings file, read and written through
// the profile functions. A write sets its one key and leaves every other
// value as it was; the file functions give what the byte functions give.
#include "fuzz_check.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string g_file; // full path: the settings directory is not looked at

constexpr std::size_t kMaxNames = 4;
constexpr std::size_t kValueSize = 80;

std::string Trimmed(std::string text)
{
    const char* blanks = " \t\r";
    text.erase(0, text.find_first_not_of(blanks));
    text.erase(text.find_last_not_of(blanks) + 1);
    return text;
}

// Section and key names the file seems to hold, and names it does not.
std::pair<std::vector<std::string>, std::vector<std::string>> NamesIn(const std::string& bytes)
{
    std::vector<std::string> sections = {"Ustawienia", "ARJ"}, keys = {"ZapisujIkone", "Pakuj"};
    std::size_t start = 0;
    while (start < bytes.size() && (sections.size() < kMaxNames || keys.size() < kMaxNames)) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = Trimmed(bytes.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line[0] == '[') {
            if (sections.size() < kMaxNames)
                sections.push_back(Trimmed(line.substr(1, line.find(']') - 1)));
        } else if (line.find('=') != std::string::npos && keys.size() < kMaxNames)
            keys.push_back(Trimmed(line.substr(0, line.find('='))));
    }
    return {sections, keys};
}

using Values = std::map<std::pair<std::string, std::string>, std::optional<std::string>>;

std::pair<std::string, std::string> Lower(const std::string& section, const std::string& key)
{
    return {platform::ToLowerAscii(section), platform::ToLowerAscii(key)};
}

Values ReadAll(const std::string& bytes, const std::vector<std::string>& sections, const std::vector<std::string>& keys)
{
    Values values;
    for (const std::string& section : sections)
        for (const std::string& key : keys)
            values[Lower(section, key)] = platform::ProfileValue(bytes, section, key);
    return values;
}

// The file functions on these bytes give what the byte functions give.
void CheckFile(const std::string& bytes, const std::string& section, const std::string& key)
{
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush())
            std::abort();
    }
    const auto value = platform::ProfileValue(bytes, section, key);
    const std::string text = platform::GetPrivateProfileString(section, key, "\x01", kValueSize, g_file);
    FUZZ_CHECK(platform::CharCount(text) < kValueSize);
    FUZZ_CHECK(text == platform::CutToChars(value ? *value : "\x01", kValueSize - 1));
    const int number = platform::GetPrivateProfileInt(section, key, -7, g_file);
    unsigned digits = 0; // the leading digits, wrapping as a machine word does
    for (std::size_t i = 0; value && i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i)
        digits = digits * 10u + static_cast<unsigned>((*value)[i] - '0');
    FUZZ_CHECK(number == (value ? static_cast<int>(digits) : -7));
    FUZZ_CHECK(platform::WritePrivateProfileString(section, key, "fuzz 2", g_file));
    const platform::Result<std::string> written = platform::ReadFileBytes(g_file, platform::kWholeFileReadLimit);
    FUZZ_CHECK(written && *written == platform::ProfileWithValue(bytes, section, key, "fuzz 2"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_file = FuzzScratchFile("Sakwator.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto [sections, keys] = NamesIn(bytes);
    const Values before = ReadAll(bytes, sections, keys);

    // One key of a section the file names, or of a new one, as the builder writes it.
    const std::string& section = sections[size % sections.size()];
    const std::string& key = keys[size / 7 % keys.size()];
    if (size % 16 == 0)
        CheckFile(bytes, section, key); // seldom: the file system is slow
    if (section.empty() || key.empty() || key[0] == ';' || key[0] == '[' ||
        section.find_first_of("[]\n\r\x1a") != std::string::npos || key.find_first_of("=\n\r\x1a") != std::string::npos)
        return 0; // names no reader could find again
    const std::string written = platform::ProfileWithValue(bytes, section, key, "fuzz 1");
    FUZZ_CHECK(platform::ProfileValue(written, section, key) == "fuzz 1");

    Values after = ReadAll(written, sections, keys);
    after[Lower(section, key)] = before.at(Lower(section, key));
    FUZZ_CHECK(after == before);
    return 0;
}
