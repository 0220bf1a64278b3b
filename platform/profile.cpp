/*
 * Looks up and changes "key=value" lines under "[section]" headers in a text file. LookUp and the
 * writer read the file anew through ReadProfile and find their line with Locate, so nothing is
 * cached between calls. The two readers turn the value found into text or a number, or fall back
 * to the default. The writer changes or inserts lines and then replaces the whole file, joining
 * each line with the end it was read with.
 */
#include "platform/profile.h"

#include "platform/conventions.h"
#include "platform/text.h"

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

// One line of the file, its end kept so that untouched lines are written back as they were.
struct RawLine {
    std::string text;
    std::string end;
};

// "a\r\nb" gives {"a", "\r\n"} and {"b", ""}: a last line without a line break keeps an empty end,
// which the writer has to fill before it adds anything after it. Empty input gives no lines.
std::vector<RawLine> SplitLines(const std::string& bytes)
{
    std::vector<RawLine> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        RawLine line;
        if (end == std::string::npos) {
            line.text = bytes.substr(pos);
            pos = bytes.size();
        } else {
            line.text = bytes.substr(pos, end - pos);
            line.end = "\n";
            pos = end + 1;
        }
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
            line.end = "\r" + line.end;
        }
        lines.push_back(std::move(line));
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
    // What follows the bracket is ignored and blanks inside it are dropped: "[ Main ] x" names
    // "Main". Without a bracket close is npos, and substr takes all that is left.
    return Trim(line.substr(0, close));
}

// Both views point into the line that was parsed, so they hold only while its text is unchanged.
struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line)
{
    // The first "=" divides the line: "a = b=c" gives key "a" and value "b=c". A line whose key
    // part is empty or starts with ";" is no key line, even with a "=" in it.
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
    std::optional<std::size_t> section;  // header line
    std::optional<std::size_t> key;      // key line within that section
    std::size_t sectionEnd = 0;          // one past the last key line of the section
};

// sectionEnd moves past key lines only, so a key inserted there comes before the blank lines and
// remarks that close the section. For "[A]", "x=1", "", "[B]" and a new key in A, section is 0 and
// sectionEnd is 2, ahead of the blank line.
Location Locate(const std::vector<RawLine>& lines, std::string_view section, std::string_view key)
{
    Location where;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::optional<std::string_view> name = SectionName(lines[i].text);
        if (name) {
            if (where.section)
                break;  // only the first section of that name counts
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
        // Of duplicate keys the first counts; the loop still goes on, to bring sectionEnd to the
        // last key.
        if (!where.key && EqualsNoCase(entry->key, key))
            where.key = i;
    }
    return where;
}

std::vector<RawLine> ReadProfile(const std::string& path)
{
    std::string bytes;
    // A file that cannot be read looks like an empty one, so lookups end in their default.
    if (!ReadWholeFile(path, bytes))
        return {};
    // 0x1A ends a text file.
    std::size_t eof = bytes.find('\x1a');
    if (eof != std::string::npos)
        bytes.resize(eof);
    return SplitLines(bytes);
}

std::optional<std::string> LookUp(std::string_view section, std::string_view key, std::string_view file)
{
    std::vector<RawLine> lines = ReadProfile(ProfileFilePath(file));
    Location where = Locate(lines, section, key);
    if (!where.key)
        return std::nullopt;
    return std::string(ParseKeyLine(lines[*where.key].text)->value);
}

} // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, std::size_t size, std::string_view file)
{
    // Has to come before size - 1, which would wrap round to a huge length for 0.
    if (size == 0)
        return {};
    std::optional<std::string> value = LookUp(section, key, file);
    // One place of size is kept for a C string's closing zero, so size 1 gives an empty text. A
    // key present with an empty value gives that empty value, not def.
    return CutToChars(value ? *value : std::string(def), size - 1);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int def, std::string_view file)
{
    std::optional<std::string> value = LookUp(section, key, file);
    if (!value)
        return def;
    unsigned number = 0;  // wraps instead of overflowing, as a machine word does
    // Takes the leading digits only: "12abc" gives 12, and a value that does not start with a
    // digit gives 0. def is for a missing key alone.
    for (char c : *value) {
        if (c < '0' || c > '9')
            break;
        number = number * 10u + static_cast<unsigned>(c - '0');
    }
    return static_cast<int>(number);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view file)
{
    const std::string path = ProfileFilePath(file);
    std::vector<RawLine> lines = ReadProfile(path);
    Location where = Locate(lines, section, key);
    const std::string entry = std::string(key) + "=" + std::string(value);
    const std::string lineEnd(kLineEnd);

    if (where.key) {
        // The key keeps the file's spelling, but the blanks around it go: " Key = 1" becomes
        // "Key=2". oldKey views the text being replaced, so the new string is built in full before
        // it is assigned.
        std::string_view oldKey = ParseKeyLine(lines[*where.key].text)->key;
        lines[*where.key].text = std::string(oldKey) + "=" + std::string(value);
    } else {
        // Without this, a line added after an unended last line would run on from it.
        if (!lines.empty() && lines.back().end.empty())
            lines.back().end = lineEnd;
        if (where.section) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(where.sectionEnd),
                         RawLine{entry, lineEnd});
        } else {
            // A blank line sets the new section apart, unless the file is empty or already ends
            // with one.
            if (!lines.empty() && !Trim(lines.back().text).empty())
                lines.push_back(RawLine{"", lineEnd});
            lines.push_back(RawLine{"[" + std::string(section) + "]", lineEnd});
            lines.push_back(RawLine{entry, lineEnd});
        }
    }

    std::string bytes;
    for (const RawLine& line : lines)
        bytes += line.text + line.end;
    // Taking ec keeps a failure here from throwing; the result rests on the replacing alone.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return ReplaceFileAtomically(path, bytes);
}

} // namespace platform
