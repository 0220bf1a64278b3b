/*
 * Builds the command lines that hand DOS and Windows programs to an emulator, and tells whether
 * one can be found. ForeignStartOf chooses by kind: the Windows way asks the desktop association
 * first and then looks for wine, while the DOS way needs dosbox on PATH and the arguments from
 * DosBoxArguments. Those rest on DosName, which decides whether a single file or folder name can
 * be written in 8.3 form. Nothing is started here: the caller gets a program with its argv, or an
 * error code.
 */
#include "platform/core/foreign_programs.h"

#include <filesystem>

#include "platform/core/association.h"
#include "platform/core/executables.h"
#include "platform/core/text.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr std::string_view kDosNameMarks = "!#$%&'()-@^_`{}~";

// The ranges are spelled out so that the answer does not hang on the locale, and a byte above 127
// is refused whether char is signed or not.
bool IsDosNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           kDosNameMarks.find(c) != std::string_view::npos;
}

// The path of `file` below `directory` in DOS names joined by "\", or
// empty when it lies outside or a name on its way has no DOS form.
std::string DosPathBelow(const fs::path& file, const fs::path& directory)
{
    fs::path base = directory.lexically_normal();
    if (!base.has_filename())
        base = base.parent_path(); // "/a/b/" as "/a/b"
    // The paths are compared as text, with no look at links on disk. A file outside gives a path
    // that begins with "..", and DosName refuses that part for its empty base, so the loop returns
    // empty: "/a/c/x.exe" seen from "/a/b" is "../c/x.exe".
    const fs::path relative = file.lexically_normal().lexically_relative(base);
    std::string path;
    for (const fs::path& part : relative) {
        const std::string name = DosName(part.string());
        if (name.empty())
            return {};
        path += (path.empty() ? "" : "\\") + name;
    }
    return path;
}

// Each word brings its own blank in front, so the result can be put straight after a program's
// path, and no words add nothing.
std::string Joined(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words)
        line += " " + word;
    return line;
}

ForeignStart DosBoxStart(const std::string& file, const std::vector<std::string>& params, const std::string& directory)
{
    ForeignStart start;
    start.program = FindOnPath("dosbox");
    // A missing emulator is reported before a name that DOS cannot express, so SE_ERR_PNF implies
    // that dosbox was found.
    if (start.program.empty()) {
        start.error = SE_ERR_NOASSOC;
        return start;
    }
    std::optional<std::vector<std::string>> args = DosBoxArguments(file, params, directory);
    if (!args) {
        start.error = SE_ERR_PNF;
        return start;
    }
    start.argv = {start.program};
    start.argv.insert(start.argv.end(), args->begin(), args->end());
    return start;
}

// The association for the file's MIME type, else wine from PATH.
ForeignStart WindowsStart(const std::string& file, const std::vector<std::string>& params)
{
    ForeignStart start;
    AssociatedCommand associated = AssociatedProgram(file);
    if (associated.error == 0 && !associated.program.empty()) {
        start.program = associated.program;
        start.argv = std::move(associated.argv);
        return start;
    }
    start.program = FindOnPath("wine");
    if (start.program.empty()) {
        start.error = SE_ERR_NOASSOC;
        return start;
    }
    start.argv = {start.program, file};
    start.argv.insert(start.argv.end(), params.begin(), params.end());
    return start;
}

bool WindowsEmulatorAtHand()
{
    // Wine on PATH settles the question, so the associations are asked for only without it, and
    // the first type that has one is enough.
    if (!FindOnPath("wine").empty())
        return true;
    for (const char* type : kWindowsProgramTypes)
        if (AssociatedProgramForType(type, "program.exe").error == 0)
            return true;
    return false;
}

} // namespace

std::string DosName(std::string_view name)
{
    // The split is at the first dot, so a second one lands in the extension and is refused there:
    // "a.b.c" gives "a" and "b.c". Without a dot the whole name is the base.
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    // "README" passes without an extension, but "prog." fails for its bare dot and ".cfg" for its
    // empty base.
    if (base.empty() || base.size() > 8 || extension.size() > 3 || extension.find('.') != std::string_view::npos ||
        (dot != std::string_view::npos && extension.empty()))
        return {};
    for (std::string_view part : {base, extension})
        for (char c : part)
            if (!IsDosNameCharacter(c))
                return {};
    return ToUpperAscii(name);
}

std::optional<std::vector<std::string>> DosBoxArguments(const std::string& file, const std::vector<std::string>& params,
                                                        const std::string& directory)
{
    // "." is DOSBox's working directory: no path to quote on its command line.
    std::vector<std::string> args{"-noautoexec", "-c", "MOUNT C .", "-c", "C:"};
    std::string dosPath = DosPathBelow(file, directory);
    if (!dosPath.empty()) {
        dosPath = "C:\\" + dosPath;
    } else {
        // On drive D: only the program's own name needs a DOS form, since its folder is mounted by
        // its host path. That path stands between double quotes in the MOUNT command, so a quote
        // inside it would end it early. "/x/My Games/prog.exe" outside the directory becomes
        // D:\PROG.EXE.
        const fs::path path(file);
        const std::string folder = path.parent_path().string();
        const std::string name = DosName(path.filename().string());
        if (name.empty() || folder.find('"') != std::string::npos)
            return std::nullopt;
        args.insert(args.end(), {"-c", "MOUNT D \"" + folder + "\""});
        dosPath = "D:\\" + name;
    }
    // A batch file runs by CALL, so that the EXIT after it is run too.
    const bool batch = EqualsNoCase(fs::path(file).extension().string(), ".bat");
    // DOSBox runs the -c commands in order, so the drives are mounted before the program's line
    // and EXIT comes last. "/w/bin/run.bat" in "/w" with the words a and b gives "CALL
    // C:\BIN\RUN.BAT a b".
    args.insert(args.end(), {"-c", (batch ? "CALL " : "") + dosPath + Joined(params), "-c", "EXIT"});
    return args;
}

ForeignStart ForeignStartOf(const std::string& file, ProgramKind kind, const std::vector<std::string>& params,
                            const std::string& directory)
{
    // Every kind but Windows takes the DOSBox way, DosOrWindows included, so the caller settles
    // that choice first.
    if (kind == ProgramKind::Windows)
        return WindowsStart(file, params);
    return DosBoxStart(file, params, directory);
}

bool EmulatorAtHand(ProgramKind kind)
{
    switch (kind) {
    case ProgramKind::Native: return true;
    case ProgramKind::Dos: return !FindOnPath("dosbox").empty();
    case ProgramKind::Windows: return WindowsEmulatorAtHand();
    case ProgramKind::DosOrWindows: return !FindOnPath("dosbox").empty() || WindowsEmulatorAtHand();
    }
    return true;
}

} // namespace platform
