/*
 * Finds the program that opens a file. A file that is itself a program is its own answer; for
 * others xdg-mime is asked first for the file's type and then for that type's default desktop
 * entry. The entry is looked up in the XDG application folders, its Exec line is expanded into
 * arguments, and the first argument is searched for on PATH. Each step needs the result of the one
 * before, and a step that yields nothing ends the search with an SE_ERR code. The environment is
 * read again on each call.
 */
#include "platform/association.h"

#include "platform/conventions.h"
#include "platform/text.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace platform {

namespace {

// As with FindExecutable on Windows, a result above 32 means success, which keeps it apart from
// the SE_ERR codes.
constexpr int kFound = 33;

std::string Trim(std::string text)
{
    const char* blanks = " \t\r\n";
    // Text of blanks alone is erased whole here; the next search then gives npos, and npos + 1
    // wraps to 0, which is a valid position in an empty string.
    text.erase(0, text.find_first_not_of(blanks));
    text.erase(text.find_last_not_of(blanks) + 1);
    return text;
}

std::string EnvOr(const char* name, const std::string& fallback)
{
    // A variable that is set but empty counts as unset.
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

// Empty parts are dropped: "a::b" gives "a" and "b". After the last part start becomes size + 1,
// which ends the loop.
std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            parts.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Standard output of a program run without a shell; nothing when it cannot
// be started or does not end with status 0.
std::optional<std::string> RunAndRead(const std::vector<std::string>& args)
{
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 makes as
    // descriptor 1 does not carry the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must outlive the spawn. args must hold at
    // least the program name.
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before reading, or read would never report the end of the
    // output.
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    // Read to the end before waiting: a program that fills the pipe blocks until someone reads, so
    // waiting first could hang both.
    for (;;) {
        ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got > 0)
            output.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

// A failed run and blank output both give an empty string, so callers have one case to test.
std::string FirstLineOf(const std::optional<std::string>& output)
{
    if (!output)
        return {};
    return Trim(output->substr(0, output->find('\n')));
}

// The order is the precedence: the user's own folder comes first, so an entry there hides one of
// the same id in the system folders.
std::vector<std::string> ApplicationDirs()
{
    std::vector<std::string> dirs;
    const std::string home = EnvOr("HOME", "");
    dirs.push_back(EnvOr("XDG_DATA_HOME", home + "/.local/share") + "/applications");
    for (const std::string& dir : SplitList(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share")))
        dirs.push_back(dir + "/applications");
    return dirs;
}

// A desktop file id names applications/a/b.desktop as "a-b.desktop".
std::optional<fs::path> FindEntryBelow(const fs::path& dir, const std::string& id)
{
    std::error_code ec;
    if (fs::is_regular_file(dir / id, ec))
        return dir / id;
    // Each dash may stand for a folder: "a-b-c.desktop" is tried as "b-c.desktop" in a, then as
    // "c.desktop" in a-b. The id gets shorter with each call, so the recursion ends.
    for (std::size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
        fs::path sub = dir / id.substr(0, dash);
        if (fs::is_directory(sub, ec))
            if (auto found = FindEntryBelow(sub, id.substr(dash + 1)))
                return found;
    }
    return std::nullopt;
}

std::optional<fs::path> FindDesktopEntry(const std::string& id)
{
    // An id is no path: joining one that begins with "/" would replace the application folder
    // altogether.
    if (id.empty() || id.find('/') != std::string::npos)
        return std::nullopt;
    for (const std::string& dir : ApplicationDirs())
        if (auto found = FindEntryBelow(dir, id))
            return found;
    return std::nullopt;
}

// The escapes of a desktop entry's string values.
std::string UnescapeValue(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept; an unknown escape below
        // keeps both characters.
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
        default: out += '\\'; out += value[i]; break;
        }
    }
    return out;
}

struct DesktopEntry {
    std::string exec, name, icon;
    bool hidden = false;
};

// An unreadable file gives an empty entry, which the caller treats as no association. When a key
// is repeated, the last value stays.
DesktopEntry ReadDesktopEntry(const fs::path& path)
{
    DesktopEntry entry;
    std::ifstream in(path);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Other groups, such as those of desktop actions, have Exec and Name keys of their own
            // that must not replace the main ones.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        std::size_t eq = line.find('=');
        if (!inMainGroup || eq == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, eq));
        // Exec is unescaped here and again inside quotes by ExpandExecLine, so four backslashes in
        // a quoted argument become two here and one there.
        const std::string value = UnescapeValue(Trim(line.substr(eq + 1)));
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

bool IsExecutableFile(const std::string& path)
{
    // The test for a regular file matters because on a folder the execute bit means permission to
    // enter it.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A program file of Windows: named .exe or .com, or beginning with "MZ".
// Files copied from Windows rarely carry the execute bit.
bool IsWindowsProgramFile(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const std::string ext = fs::path(path).extension().string();
    if (EqualsNoCase(ext, ".exe") || EqualsNoCase(ext, ".com"))
        return true;
    char magic[2] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(magic, sizeof magic) && magic[0] == 'M' && magic[1] == 'Z';
}

// A program named without "/" is looked for on PATH.
std::string FindOnPath(const std::string& name)
{
    // A name with "/" is never searched for; a relative one is resolved against the working
    // directory.
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? fs::absolute(name).string() : std::string();
    for (const std::string& dir : SplitList(EnvOr("PATH", "/usr/local/bin:/usr/bin:/bin"))) {
        std::string candidate = JoinPath(dir, name);
        if (IsExecutableFile(candidate))
            return fs::absolute(candidate).string();
    }
    return {};
}

// Missing file: 3 when its folder is missing too, else 2.
int MissingFileError(const std::string& path)
{
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    // A bare name has an empty parent, meaning the working directory, and so gives 2; without the
    // first test it would give 3.
    if (!parent.empty() && !fs::is_directory(parent, ec))
        return SE_ERR_PNF;
    return SE_ERR_FNF;
}

} // namespace

// Splits an Exec line into arguments in one pass, replacing field codes on the way. Inserted text
// is not scanned again, so a file name with spaces stays one argument: "kate -b %U" with "/a
// b.txt" gives "kate", "-b", "/a b.txt". The URL codes receive the plain path too.
std::vector<std::string> ExpandExecLine(const std::string& exec, const std::string& file,
                                        const std::string& name, const std::string& icon,
                                        const std::string& entryPath)
{
    std::vector<std::string> args;
    std::string current;
    bool inArg = false;       // something of the current argument has been seen
    bool onlyCodes = true;    // the argument consists of field codes alone
    bool inQuotes = false;
    bool namesFile = false;

    auto finish = [&] {
        // A quoted "" is passed on as an empty argument, while one made only of dropped codes,
        // such as %i without an icon, disappears.
        if (inArg && !(current.empty() && onlyCodes))
            args.push_back(current);
        current.clear();
        inArg = false;
        onlyCodes = true;
    };

    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        // Blanks and field codes are plain text inside quotes, and a backslash makes the next
        // character literal.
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
        case 'f': case 'F': case 'u': case 'U':
            current += file;
            namesFile = true;
            onlyCodes = false;
            break;
        case 'c': current += name; onlyCodes = false; break;
        case 'k': current += entryPath; onlyCodes = false; break;
        case '%': current += '%'; onlyCodes = false; break;
        case 'i':
            // The icon takes two arguments, so the code counts only at the start of one; in the
            // middle of an argument it is dropped.
            if (!icon.empty() && current.empty()) {
                args.push_back("--icon");
                current = icon;
                onlyCodes = false;
            }
            break;
        default:  // deprecated and unknown codes are dropped
            break;
        }
    }
    finish();
    // A line without a file code gets the file last: "vim" becomes "vim" and the file. An empty
    // line stays empty, so the file is never taken for the program.
    if (!namesFile && !args.empty())
        args.push_back(file);
    return args;
}

AssociatedCommand AssociatedProgram(const std::string& file)
{
    AssociatedCommand command;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        command.error = MissingFileError(file);
        return command;
    }
    // Set ahead of the steps below, so that each early return reports a missing association unless
    // it sets another code.
    command.error = SE_ERR_NOASSOC;
    const std::string mime = FirstLineOf(RunAndRead({"xdg-mime", "query", "filetype", file}));
    if (mime.empty())
        return command;
    const std::string id = FirstLineOf(RunAndRead({"xdg-mime", "query", "default", mime}));
    const auto entryPath = FindDesktopEntry(id);
    if (!entryPath)
        return command;
    const DesktopEntry entry = ReadDesktopEntry(*entryPath);
    if (entry.hidden || entry.exec.empty())
        return command;
    std::vector<std::string> argv =
        ExpandExecLine(entry.exec, file, entry.name, entry.icon, entryPath->string());
    if (argv.empty())
        return command;
    // program is the full path found, while argv keeps its first word as the entry spells it.
    command.program = FindOnPath(argv.front());
    if (command.program.empty()) {
        command.error = SE_ERR_FNF;
        return command;
    }
    command.error = 0;
    command.argv = std::move(argv);
    return command;
}

// Returns 33 with the program's full path in result, or an SE_ERR code with result empty.
// directory matters only for a relative file; when it is empty too, the working directory applies.
int FindExecutable(const std::string& file, const std::string& directory, std::string& result)
{
    result.clear();
    std::error_code ec;
    if (!directory.empty() && !IsFullPath(file) && !fs::is_directory(directory, ec))
        return SE_ERR_PNF;
    const std::string path = IsFullPath(file) || directory.empty() ? file : JoinPath(directory, file);
    if (!fs::exists(path, ec))
        return MissingFileError(path);
    if (IsExecutableFile(path) || IsWindowsProgramFile(path)) {
        result = fs::absolute(path).string();
        return kFound;
    }
    AssociatedCommand command = AssociatedProgram(path);
    if (command.error != 0)
        return command.error;
    result = command.program;
    return kFound;
}

} // namespace platform
