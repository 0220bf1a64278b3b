/*
 * Turns a registry script's text into file types and a list of the lines it refused. SplitLines
 * cuts the text, ReadLine files each line into a Reading of extensions and classes, and
 * ReadRegistryScript joins the two after the last line, so an extension may stand before or after
 * the lines of its class. A refused line does not end the reading: the types are still built from
 * the accepted lines, so a caller has to look at problems before using them.
 */
#include "regedit/registry_script.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>

namespace regedit {

namespace {

constexpr std::string_view kHeader = "REGEDIT";
constexpr std::string_view kRoot = "HKEY_CLASSES_ROOT\\";
constexpr std::string_view kOpenCommand = "\\shell\\open\\command";
constexpr std::string_view kSeparator = " = ";
constexpr std::string_view kFileArgument = " %1";

std::string Lower(std::string_view text)
{
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == Lower(prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && Lower(text.substr(text.size() - suffix.size())) == Lower(suffix);
}

// False for empty text, and callers rely on it: this is how an empty class name, program or last
// path part is refused.
bool AllOf(std::string_view text, bool (*allowed)(unsigned char))
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) { return allowed(c); });
}

bool IsAlnum(unsigned char c)
{
    return std::isalnum(c) != 0;
}
bool IsClassChar(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c == '-' || c == '.';
}
bool IsNameChar(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '+';
}
// Bytes from 0x80 up pass, so UTF-8 letters are allowed; control characters, tab among them, are
// not.
bool IsPrintable(unsigned char c)
{
    return c >= 0x20 && c != 0x7f;
}

// Well-formed UTF-8: no stray or missing continuation byte, no overlong
// form, no surrogate, nothing above U+10FFFF.
bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The sequence length by its first byte, 0 for one that cannot begin a sequence: 0x80 to
        // 0xbf are continuation bytes, and 0xc0 and 0xc1 could only start overlong forms.
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xc2 ? 0
                                   : lead < 0xe0 ? 2
                                   : lead < 0xf0 ? 3
                                   : lead < 0xf5 ? 4
                                                 : 0;
        if (length == 0 || text.size() - i < length)
            return false;
        // Masks off the length bits of the first byte, then takes six bits from each further one.
        // For 0xc5 0x82 the mask is 0x1f, which leaves 5, and 5 << 6 | 2 is 0x142.
        char32_t code = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3f);
        }
        // The least code that needs each length, indexed by length. 0xe0 0x80 0x80 decodes to 0,
        // below 0x800, and is refused as overlong.
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

// A program as a desktop can start it: a full path whose last part is a
// plain name, or a plain name looked for on PATH.
bool IsUsableProgram(std::string_view program)
{
    if (!AllOf(program, IsPrintable))
        return false;
    const std::size_t slash = program.rfind('/');
    if (slash == std::string_view::npos)
        return AllOf(program, IsNameChar);
    // Only the last part is held to name characters, so folders may contain spaces. A path ending
    // in "/" has an empty last part and fails.
    return program.front() == '/' && AllOf(program.substr(slash + 1), IsNameChar);
}

// What keeps a usable program from the desktop's tools; empty when nothing does.
std::string ProgramOutOfBounds(std::string_view program)
{
    // For a bare name rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name. It
    // must have passed IsUsableProgram: front() needs a name that is not empty.
    const std::string_view name = program.substr(program.rfind('/') + 1);
    if (name.front() == '-')
        return "nazwa programu zaczyna się od \"-\"";
    if (program.size() > kMaxProgramPath)
        return "ścieżka programu dłuższa niż " + std::to_string(kMaxProgramPath) + " bajtów";
    if (name.size() > kMaxProgramName)
        return "nazwa programu dłuższa niż " + std::to_string(kMaxProgramName) + " bajty";
    // Measures each part between slashes: "/d/odwijacz" gives 0, 1 and 8. The name has already
    // passed a tighter limit, so this one matters for the folders.
    for (std::size_t start = 0; start < program.size();) {
        const std::size_t end = std::min(program.find('/', start), program.size());
        if (end - start > kMaxPathPart)
            return "część ścieżki programu dłuższa niż " + std::to_string(kMaxPathPart) + " bajtów";
        start = end + 1;
    }
    return {};
}

// What the lines of one class have told so far. Description and program come from separate lines
// in either order, so each stays unset until its own line is read.
struct ClassEntry {
    std::optional<std::string> description;
    std::optional<std::string> program;
    bool takesFile = false;
};

// The vector keeps the extensions in script order, which becomes the order of the types; the map
// finds a class whatever its spelling.
struct Reading {
    std::vector<std::pair<std::string, std::string>> extensions; // extension, class
    std::map<std::string, ClassEntry> classes;                   // by class in lower case
};

// One "key = value" line below HKEY_CLASSES_ROOT; false when not understood
// or out of the desktop's bounds, which `reason` then tells.
bool ReadLine(std::string_view line, Reading& reading, std::string& reason)
{
    if (!IsUtf8(line)) {
        reason = "wiersz nie jest zapisany w UTF-8";
        return false;
    }
    if (!StartsWithNoCase(line, kRoot) || !AllOf(line, IsPrintable))
        return false;
    // The first " = " divides the line; a later one belongs to the value. The root has no space in
    // it, so the separator lies past it and the key's length cannot wrap below zero.
    const std::size_t separator = line.find(kSeparator);
    if (separator == std::string_view::npos)
        return false;
    const std::string_view key = line.substr(kRoot.size(), separator - kRoot.size());
    const std::string_view value = line.substr(separator + kSeparator.size());
    if (key.size() > 1 && key.front() == '.') {
        if (!AllOf(key.substr(1), IsAlnum) || !AllOf(value, IsClassChar))
            return false;
        if (key.size() - 1 > kMaxExtension) {
            reason = "rozszerzenie dłuższe niż " + std::to_string(kMaxExtension) + " znaków";
            return false;
        }
        const std::string extension = Lower(key.substr(1));
        // An extension named twice keeps its first place in the order but takes the class of the
        // later line.
        const auto same = std::find_if(reading.extensions.begin(), reading.extensions.end(),
                                       [&](const auto& known) { return known.first == extension; });
        if (same != reading.extensions.end())
            same->second = std::string(value);
        else
            reading.extensions.emplace_back(extension, std::string(value));
        return true;
    }
    // A backslash is no class character, so a key passing here is a bare class name and its value
    // the description.
    if (AllOf(key, IsClassChar)) {
        if (value.empty())
            return false;
        reading.classes[Lower(key)].description = std::string(value);
        return true;
    }
    if (!EndsWithNoCase(key, kOpenCommand))
        return false;
    const std::string_view className = key.substr(0, key.size() - kOpenCommand.size());
    if (!AllOf(className, IsClassChar))
        return false;
    // "/d/odwijacz %1" gives the program "/d/odwijacz" and takesFile true. Other arguments are not
    // split off: "/d/odwijacz -x" is refused, as its last part holds a space.
    const bool takesFile = EndsWithNoCase(value, kFileArgument);
    const std::string_view program = takesFile ? value.substr(0, value.size() - kFileArgument.size()) : value;
    if (!IsUsableProgram(program))
        return false;
    reason = ProgramOutOfBounds(program);
    if (!reason.empty())
        return false;
    // Sets only the command's fields, so a description read earlier stays; a second open command
    // replaces the first.
    ClassEntry& entry = reading.classes[Lower(className)];
    entry.program = std::string(program);
    entry.takesFile = takesFile;
    return true;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    // Cuts at the end mark; without one, find gives npos and the whole text stays.
    text = text.substr(0, text.find('\x1a'));
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        // A last line without a line end is kept, while a text that ends in a line end adds no
        // empty line after it.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace

RegistryScript ReadRegistryScript(std::string_view text)
{
    RegistryScript script;
    const std::vector<std::string_view> lines = SplitLines(text);
    // The header must match exactly, case included. Otherwise the result has isScript false and
    // neither types nor problems.
    if (lines.empty() || lines.front() != kHeader)
        return script;
    script.isScript = true;
    Reading reading;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string reason;
        if (lines[i].empty() || ReadLine(lines[i], reading, reason))
            continue;
        // i counts from 0 and line numbers from 1, hence i + 1. Without a reason from ReadLine the
        // problem keeps its default text.
        ScriptProblem problem{static_cast<int>(i + 1), std::string(lines[i])};
        if (!reason.empty())
            problem.reason = std::move(reason);
        script.problems.push_back(std::move(problem));
    }
    for (const auto& [extension, className] : reading.extensions) {
        FileType type;
        type.extension = extension;
        type.className = className;
        // Looked up in lower case, as ReadLine stored it, while type.className keeps the script's
        // spelling. A class without lines of its own leaves description and program empty.
        const auto found = reading.classes.find(Lower(className));
        if (found != reading.classes.end()) {
            type.description = found->second.description.value_or("");
            type.program = found->second.program.value_or("");
            type.takesFile = found->second.takesFile;
        }
        script.types.push_back(std::move(type));
    }
    return script;
}

} // namespace regedit
