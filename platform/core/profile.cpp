#include "platform/core/profile.h"

#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "platform/core/text.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view s)
{
    std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    std::size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

// One line of the file, its end kept so that untouched lines are written
// back as they were. Both point into the file's bytes or into texts that
// outlive the lines.
struct RawLine {
    std::string_view text;
    std::string_view end;
};

std::vector<RawLine> SplitLines(std::string_view bytes)
{
    std::vector<RawLine> lines;
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        const std::size_t size = lf == std::string_view::npos ? bytes.size() : lf + 1;
        RawLine line{bytes.substr(0, size), {}};
        bytes.remove_prefix(size);
        std::size_t text = line.text.size() - (lf == std::string_view::npos ? 0 : 1);
        if (text > 0 && line.text[text - 1] == '\r')
            --text;
        line.end = line.text.substr(text);
        line.text = line.text.substr(0, text);
        lines.push_back(line);
    }
    return lines;
}

// The section name of a header line "[name]"; a header without its closing
// bracket names the rest of the line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    std::size_t close = line.find(']');
    return Trim(line.substr(0, close));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line)
{
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    std::string_view key = Trim(line.substr(0, eq));
    if (key.empty() || key.front() == ';')
        return std::nullopt;
    return KeyLine{key, Trim(line.substr(eq + 1))};
}

// Where section and key stand in the file's lines.
struct Location {
    std::optional<std::size_t> section; // header line
    std::optional<std::size_t> key;     // key line within that section
    std::size_t sectionEnd = 0;         // one past the last key line of the section
};

Location Locate(const std::vector<RawLine>& lines, std::string_view section, std::string_view key)
{
    Location where;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::optional<std::string_view> name = SectionName(lines[i].text);
        if (name) {
            if (where.section)
                break; // only the first section of that name counts
            if (EqualsNoCase(*name, section)) {
                where.section = i;
                where.sectionEnd = i + 1;
            }
            continue;
        }
        if (!where.section)
            continue;
        std::optional<KeyLine> entry = ParseKeyLine(lines[i].text);
        if (!entry)
            continue;
        where.sectionEnd = i + 1;
        if (!where.key && EqualsNoCase(entry->key, key))
            where.key = i;
    }
    return where;
}

// The lines of a profile's bytes; 0x1A ends a text file.
std::vector<RawLine> ProfileLines(std::string_view bytes)
{
    return SplitLines(bytes.substr(0, bytes.find('\x1a')));
}

// The bytes of a profile file; a failure when it cannot be read (also when
// it is no plain file or larger than a settings file is).
Result<std::string> ReadProfile(const std::string& path)
{
    return ReadFileBytes(path, kSettingsReadLimit);
}

std::optional<std::string> LookUp(std::string_view section, std::string_view key, std::string_view file)
{
    const Result<std::string> bytes = ReadProfile(ProfileFilePath(file));
    return ProfileValue(bytes ? *bytes : std::string(), section, key);
}

} // namespace

std::optional<std::string> ProfileValue(std::string_view bytes, std::string_view section, std::string_view key)
{
    std::vector<RawLine> lines = ProfileLines(bytes);
    Location where = Locate(lines, section, key);
    if (!where.key)
        return std::nullopt;
    return std::string(ParseKeyLine(lines[*where.key].text)->value);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    std::size_t size, std::string_view file)
{
    if (size == 0)
        return {};
    std::optional<std::string> value = LookUp(section, key, file);
    return CutToChars(value ? *value : std::string(def), size - 1);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int def, std::string_view file)
{
    std::optional<std::string> value = LookUp(section, key, file);
    if (!value)
        return def;
    unsigned number = 0; // wraps instead of overflowing, as a machine word does
    for (char c : *value) {
        if (c < '0' || c > '9')
            break;
        number = number * 10u + static_cast<unsigned>(c - '0');
    }
    return static_cast<int>(number);
}

std::string ProfileWithValue(std::string_view bytes, std::string_view section, std::string_view key,
                             std::string_view value)
{
    std::vector<RawLine> lines = ProfileLines(bytes);
    Location where = Locate(lines, section, key);
    const std::string entry = std::string(key) + "=" + std::string(value);
    std::string header = "["; // appended, not "[" + ...: GCC 12 at -O3 warns falsely of an overlap there
    header.append(section).append("]");
    std::string replaced, lastEnd; // texts that the lines point into

    if (where.key) {
        replaced = std::string(ParseKeyLine(lines[*where.key].text)->key) + "=" + std::string(value);
        lines[*where.key].text = replaced;
    } else {
        // A last line without its LF (bare, or ended by a lone CR) gets one,
        // so that the new line does not run on from it.
        if (!lines.empty() && !lines.back().end.ends_with('\n')) {
            lastEnd = std::string(lines.back().end) + std::string(kLineEnd);
            lines.back().end = lastEnd;
        }
        if (where.section) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(where.sectionEnd), RawLine{entry, kLineEnd});
        } else {
            if (!lines.empty() && !Trim(lines.back().text).empty())
                lines.push_back(RawLine{"", kLineEnd});
            lines.push_back(RawLine{header, kLineEnd});
            lines.push_back(RawLine{entry, kLineEnd});
        }
    }

    std::string out;
    for (const RawLine& line : lines) {
        out += line.text;
        out += line.end;
    }
    return out;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view file)
{
    const std::string path = ProfileFilePath(file);
    // A file that is there but cannot be read (no plain file, too large,
    // unreadable) is not replaced by one that would lose what it holds:
    // false, nothing changed.
    const Result<std::string> old = ReadProfile(path);
    if (!old && old.Error().code != ENOENT)
        return false;
    const std::string bytes = ProfileWithValue(old ? *old : std::string(), section, key, value);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return ReplaceFileAtomically(path, bytes);
}

} // namespace platform
