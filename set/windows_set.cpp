/*
 * Recognises archive sets written on Windows and turns their program names, parameters and list
 * lines into forms that work where letter case counts and a backslash separates nothing. Names are
 * compared code point by code point after folding capitals, and that one comparison serves both
 * the parameters and the search on disk. The search walks a path folder by folder, prefers a name
 * that exists exactly as written and falls back to a match without case. Nothing here changes a
 * file; callers get new strings, and what cannot be matched keeps its own spelling.
 */
#include "set/windows_set.h"

#include <algorithm>
#include <map>
#include <sys/stat.h>

#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "set/set_files.h"
#include "platform/core/text.h"

namespace set {

namespace {

constexpr char kWindowsSeparator = '\\';
constexpr std::string_view kWindowsAllFiles = "*.*";

bool EndsWithExe(std::string_view program)
{
    return platform::EqualsNoCase(LastExtension(program), ".exe");
}

// The next code point of UTF-8 text at pos; a byte that starts no valid
// sequence stands for itself (above every code point, so it matches only
// itself).
char32_t NextCodePoint(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length > 1 && pos + length <= text.size()) {
        // The mask drops the length bits of the lead byte. For "Ł" (C5 81) the length is 2, so C5
        // & 1F gives 5, and 5 << 6 | 1 gives 0x141.
        char32_t code = lead & (0x7F >> length);
        bool valid = true;
        for (std::size_t i = 1; i < length && valid; ++i) {
            valid = (byte(pos + i) & 0xC0) == 0x80;
            code = (code << 6) | (byte(pos + i) & 0x3F);
        }
        if (valid) {
            pos += length;
            return code;
        }
    }
    // Only one byte is passed over, so reading resumes at the very next byte and a loop over the
    // text always moves on.
    ++pos;
    return length == 1 ? lead : 0x110000 + lead;
}

// Small letter of a capital of ASCII, Latin-1 and Latin Extended-A.
char32_t SmallLetter(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    // 0xD7 is the multiplication sign, which has no small form although it lies among the
    // capitals.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    // In Latin Extended-A a capital is followed directly by its small letter, but which of the two
    // is even changes between the ranges: 0x104 (Ą) goes to 0x105, 0x141 (Ł) to 0x142. 0x138 and
    // 0x149 belong to no pair and are left out.
    const bool evenCapitals = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenCapitals && c % 2 == 0) || (oddCapitals && c % 2 == 1))
        return c + 1;
    if (c == 0x178)
        return 0xFF;
    return c;
}

std::vector<std::string> EntryNames(const std::string& folder)
{
    // Sorted, so that among names differing only in case the same one is chosen every time,
    // whatever order the folder lists them in.
    std::vector<std::string> names;
    for (const platform::DirEntry& entry : platform::FindFiles(folder, platform::kAllFiles, platform::kAttrAnyFile))
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

// params with each blank-separated word as map gives it; the blanks stay.
template <typename Map>
std::string MapWords(std::string_view params, Map map)
{
    std::string mapped;
    std::size_t start = 0;
    // The bound includes the size itself: empty params or a trailing blank still yield a last,
    // empty word. Two blanks in a row also give an empty word, so map must accept one.
    while (start <= params.size()) {
        const std::size_t blank = std::min(params.find(' ', start), params.size());
        mapped += map(params.substr(start, blank - start));
        if (blank < params.size())
            mapped += ' ';
        start = blank + 1;
    }
    return mapped;
}

// Looks at the entry itself, so a link whose target is gone still exists.
bool ExistsAt(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Finds paths below one directory, listing each folder once.
class NoCaseFinder {
public:
    explicit NoCaseFinder(std::string dir) : dir_(std::move(dir)) {}

    // Once a segment has no match, the rest is taken as written without further lookups: with only
    // "docs" on disk, "DOCS/Sub/A.TXT" becomes "docs/Sub/A.TXT". Empty segments vanish, but a
    // separator at the end is kept.
    std::string Find(std::string_view relative)
    {
        std::string found;
        std::string folder = dir_;
        bool searching = true;
        for (const std::string& name : platform::SplitAt(std::string(relative), platform::kPathSeparator)) {
            if (name.empty())
                continue;
            std::string actual = name;
            if (searching && !ExistsAt(platform::JoinPath(folder, name))) {
                actual = Match(folder, name);
                searching = !actual.empty();
                if (!searching)
                    actual = name;
            }
            folder = platform::JoinPath(folder, actual);
            found += found.empty() ? actual : platform::kPathSeparator + actual;
        }
        if (!relative.empty() && relative.back() == platform::kPathSeparator)
            found += platform::kPathSeparator;
        return found;
    }

private:
    // Returns the first match in sorted order, or an empty string for none. A listing is kept for
    // the finder's lifetime, so entries created later in that folder are not seen.
    std::string Match(const std::string& folder, const std::string& name)
    {
        auto listed = names_.find(folder);
        if (listed == names_.end())
            listed = names_.emplace(folder, EntryNames(folder)).first;
        for (const std::string& entry : listed->second)
            if (SameNameNoCase(entry, name))
                return entry;
        return {};
    }

    std::string dir_;
    std::map<std::string, std::vector<std::string>> names_;
};

} // namespace

bool IsWindowsMadeSet(const std::vector<std::string>& lines)
{
    // Counted from zero: the third and fifth lines of the set.
    constexpr std::size_t kPackerLine = 2, kUnpackerLine = 4;
    if ((lines.size() > kPackerLine && EndsWithExe(lines[kPackerLine])) ||
        (lines.size() > kUnpackerLine && EndsWithExe(lines[kUnpackerLine])))
        return true;
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find(kWindowsSeparator) != std::string::npos || line.find(kWindowsAllFiles) != std::string::npos;
    });
}

bool IsDrivePath(std::string_view path)
{
    // No separator is asked for after the colon, so "C:arj.exe" counts as well as "C:\arj.exe".
    return path.size() >= 2 && path[1] == ':';
}

std::string ProgramOnADriveText(const std::string& program)
{
    const std::string drive = platform::ToUpperAscii(program.substr(0, 1));
    return "Program " + program + " leży poza katalogiem archiwum, na dysku " + drive +
           ": systemu Windows.\r\nTakiego dysku tu nie ma, więc tego programu nie da się uruchomić.";
}

std::string WindowsProgramName(std::string_view program)
{
    // The colon cuts only in a drive path, so "C:ARJ.EXE" gives "arj.exe", while a colon elsewhere
    // stays part of the name.
    const std::size_t cut = program.find_last_of(IsDrivePath(program) ? "\\:" : "\\");
    const std::string_view name = cut == std::string_view::npos ? program : program.substr(cut + 1);
    // DOS names have no case: ARJ.EXE is the arj of here.
    return EndsWithExe(name) ? platform::ToLowerAscii(name) : std::string(name);
}

std::string WithOurSeparators(std::string_view path)
{
    std::string ours(path);
    std::replace(ours.begin(), ours.end(), kWindowsSeparator, platform::kPathSeparator);
    return ours;
}

std::string WithOurAllFiles(std::string_view params)
{
    // Only a word that is exactly the pattern is replaced; "docs\*.*" stays as it is.
    return MapWords(params, [](std::string_view word) {
        return std::string(word == kWindowsAllFiles ? platform::kAllFiles : word);
    });
}

std::string WithSetFileNamedAsItLies(std::string_view params, std::string_view setFile)
{
    return MapWords(params, [setFile](std::string_view word) -> std::string {
        if (word.size() < setFile.size())
            return std::string(word);
        const std::string_view prefix = word.substr(0, word.size() - setFile.size());
        if ((prefix.empty() || prefix[0] == '-') && SameNameNoCase(word.substr(prefix.size()), setFile))
            return std::string(prefix) + std::string(setFile);
        return std::string(word);
    });
}

bool SameNameNoCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (SmallLetter(NextCodePoint(a, i)) != SmallLetter(NextCodePoint(b, j)))
            return false;
    // Both must be used up, else a name would equal any longer one that begins with it.
    return i == a.size() && j == b.size();
}

std::string FindNoCase(const std::string& dir, std::string_view relative)
{
    return NoCaseFinder(dir).Find(relative);
}

std::string WindowsPathBelow(const std::string& dir, std::string_view path)
{
    // The path as written is tried before its backslashes are replaced, since here a backslash may
    // be part of a real file name.
    if (path.empty() || platform::IsFullPath(path) || ExistsAt(platform::JoinPath(dir, path)))
        return std::string(path);
    return FindNoCase(dir, WithOurSeparators(path));
}

std::vector<std::string> TranslatedListLines(const std::string& dir, const std::string& listFile)
{
    platform::Result<std::string> read = platform::ReadFileBytes(listFile, platform::kListFileReadLimit);
    // An unreadable list gives the same empty result as one that needs no translation.
    if (!read)
        return {};
    std::string bytes = std::move(read).Value();
    // A packer here keeps the CR of a CR LF line end in the name.
    const bool crLineEnds = bytes.find('\r') != std::string::npos;
    // One finder serves all lines, so a folder named by many of them is listed once.
    NoCaseFinder finder(dir);
    std::vector<std::string> lines;
    platform::LineReader reader(std::move(bytes));
    while (!reader.AtEnd()) {
        const std::string line = reader.Next();
        if (line.empty())
            continue;
        const std::string ours = ExistsAt(platform::JoinPath(dir, line)) ? line : finder.Find(WithOurSeparators(line));
        // With CR line ends every line is returned, even one that reads the same; otherwise only
        // the lines whose spelling changed.
        if (crLineEnds || ours != line)
            lines.push_back(ours);
    }
    return lines;
}

} // namespace set
