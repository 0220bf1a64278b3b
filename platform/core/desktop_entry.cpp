/*
 * Takes a desktop entry from its id to a command line in three separate steps, with the caller
 * handing the result of one to the next. FindDesktopEntry searches the applications folders,
 * ReadDesktopEntry picks the needed keys from the main group, and ExpandExecLine splits the Exec
 * value and fills in its codes. Escapes of the string value are resolved while reading and those
 * of quoted arguments while splitting, so a backslash in Exec passes through two layers in that
 * order.
 */
#include "platform/core/desktop_entry.h"

#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "platform/core/text.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// The order is the precedence: the search stops at the first match, so a user's entry hides a
// system entry of the same id.
std::vector<std::string> ApplicationDirs()
{
    std::vector<std::string> dirs{JoinPath(UserDataHome(), "applications")};
    for (const std::string& dir : SystemDataDirectories())
        dirs.push_back(JoinPath(dir, "applications"));
    return dirs;
}

// A desktop file id names applications/a/b.desktop as "a-b.desktop".
std::optional<fs::path> FindEntryBelow(const fs::path& dir, const std::string& id)
{
    std::error_code ec;
    if (fs::is_regular_file(dir / id, ec))
        return dir / id;
    // Each dash may be a folder boundary or part of a name, so all are tried from the left.
    // "a-b-c.desktop" is sought as "b-c.desktop" in a, then as "c.desktop" in a-b; the id gets
    // shorter with each level, which ends the recursion.
    for (std::size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
        fs::path sub = dir / id.substr(0, dash);
        if (fs::is_directory(sub, ec))
            if (auto found = FindEntryBelow(sub, id.substr(dash + 1)))
                return found;
    }
    return std::nullopt;
}

// The escapes of a desktop entry's string values.
std::string UnescapeValue(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default:
            // Keeping the backslash lets a \" in an Exec value reach ExpandExecLine, which
            // resolves it inside quotes.
            out += '\\';
            out += value[i];
            break;
        }
    }
    return out;
}

} // namespace

std::optional<fs::path> FindDesktopEntry(const std::string& id)
{
    if (id.empty() || id.find('/') != std::string::npos)
        return std::nullopt;
    for (const std::string& dir : ApplicationDirs())
        if (auto found = FindEntryBelow(dir, id))
            return found;
    return std::nullopt;
}

DesktopEntry ReadDesktopEntry(const fs::path& path)
{
    DesktopEntry entry;
    // Another program's file: no pipe or device is waited for, nothing past the bound is read.
    const Result<std::string> bytes = ReadFileBytes(path.string(), kDesktopEntryReadLimit);
    if (!bytes)
        return entry;
    bool inMainGroup = false;
    for (std::string line : SplitAt(*bytes, '\n')) {
        line = TrimSpace(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Other groups, such as those of desktop actions, can have their own Exec and Name,
            // which must not overwrite the main ones.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        // Only the first "=" separates, so "Exec=env A=1 prog" keeps "env A=1 prog" as its value.
        std::size_t eq = line.find('=');
        if (!inMainGroup || eq == std::string::npos)
            continue;
        const std::string key = TrimSpace(line.substr(0, eq));
        // Trimming comes before unescaping, so a blank written as \s at either end survives.
        const std::string value = UnescapeValue(TrimSpace(line.substr(eq + 1)));
        if (key == "Exec")
            entry.exec = value;
        else if (key == "Name")
            entry.name = value;
        else if (key == "Icon")
            entry.icon = value;
        else if (key == "Hidden")
            entry.hidden = value == "true";
    }
    return entry;
}

std::vector<std::string> ExpandExecLine(const std::string& exec, const std::string& file, const std::string& name,
                                        const std::string& icon, const std::string& entryPath)
{
    std::vector<std::string> args;
    std::string current;
    bool inArg = false;    // something of the current argument has been seen
    bool onlyCodes = true; // the argument consists of field codes alone
    bool inQuotes = false;
    bool namesFile = false;

    // Ends the current argument. One that consists only of dropped codes disappears, while a
    // quoted "" stays as an empty argument because the quote clears onlyCodes.
    auto finish = [&] {
        if (inArg && !(current.empty() && onlyCodes))
            args.push_back(current);
        current.clear();
        inArg = false;
        onlyCodes = true;
    };

    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        // Within quotes blanks and "%" are plain text, and a backslash yields the character after
        // it. A closing quote does not end the argument: "a b"c becomes the single argument a bc.
        if (inQuotes) {
            if (c == '"') {
                inQuotes = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else {
                current += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            finish();
            continue;
        }
        inArg = true;
        if (c == '"') {
            inQuotes = true;
            onlyCodes = false;
            continue;
        }
        if (c != '%' || i + 1 == exec.size()) {
            current += c;
            onlyCodes = false;
            continue;
        }
        switch (exec[++i]) {
        case 'f':
        case 'F':
        case 'u':
        case 'U':
            // The file is added after splitting, so blanks in its name cannot break it up, and
            // "--open=%f" stays one argument. The URL codes get the same plain path.
            current += file;
            namesFile = true;
            onlyCodes = false;
            break;
        case 'c':
            current += name;
            onlyCodes = false;
            break;
        case 'k':
            current += entryPath;
            onlyCodes = false;
            break;
        case '%':
            current += '%';
            onlyCodes = false;
            break;
        case 'i':
            // This code makes two arguments, so it works only at the start of one; in "x%i" it
            // adds nothing. The icon waits in current until finish stores it after "--icon".
            if (!icon.empty() && current.empty()) {
                args.push_back("--icon");
                current = icon;
                onlyCodes = false;
            }
            break;
        default: // deprecated and unknown codes are dropped
            break;
        }
    }
    // The last argument has no blank after it to end it.
    finish();
    // "viewer --new" for /tmp/a.txt becomes viewer, --new, /tmp/a.txt. An empty line stays empty,
    // or the file would take the place of the program.
    if (!namesFile && !args.empty())
        args.push_back(file);
    return args;
}

} // namespace platform
