#include "builder/archive/archive_set.h"

#include "set/set_files.h"

#include "builder/shell/path_helpers.h"
#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "set/windows_set.h"

namespace builder {

namespace {

constexpr std::size_t kPathLimit = 79;
constexpr std::size_t kUnpackParamsLimit = 120;

// Pakuj, Jakosc, InnePak and Podkatalogi, each followed by a blank.
std::string PackSwitches(const PackerProfile& p)
{
    return p.Pakuj + " " + p.Jakosc + " " + p.InnePak + " " + p.Podkatalogi + " ";
}

} // namespace

std::string ArchiveFileName(std::string_view archiveName, std::string_view ext)
{
    return std::string(archiveName) + std::string(ext);
}

std::string DescriptorFileName(std::string_view runFile)
{
    return ReplaceExtension(FileName(runFile), kDescriptorExt);
}

std::string DescriptorFileNameForArchive(std::string_view archiveName)
{
    return ArchiveFileName(archiveName, kDescriptorExt);
}

std::string UpdatedArchiveParams(const PackerProfile& p, std::string_view archiveName)
{
    const std::string name(archiveName);
    std::string params = PackSwitches(p);
    params += name + std::string(kUpdatedExt) + " " + std::string(platform::kAllFiles) + " ";
    params += p.WylaczPliki + p.ZnakListy + name + std::string(kListExt) + " ";
    params += p.WylaczPliki + p.ZnakListy + name + std::string(kPatternExt) + " ";
    params += p.WylaczPliki + "*" + std::string(kDescriptorExt) + " ";
    params += p.WylaczPliki + name + std::string(kListExt) + " ";
    params += p.WylaczPliki + name + std::string(kPatternExt) + " ";
    return params;
}

std::string NonUpdatedArchiveParams(const PackerProfile& p, std::string_view archiveName)
{
    const std::string name(archiveName);
    return PackSwitches(p) + name + std::string(kNonUpdatedExt) + " " + p.ZnakListy + name +
           std::string(kPatternExt);
}

std::string UnpackStem(const PackerProfile& p, std::string_view archiveName)
{
    return p.Rozpakuj + " " + p.RozpakPodkatalogi + " " + p.InneRozpak + " " + std::string(archiveName);
}

std::string UnpackParams(std::string_view stem, std::string_view ext)
{
    return ReplaceExtension(stem, ext);
}

std::string EncodeRunFile(std::string_view runFile, std::string_view archiveDir)
{
    std::string prefix(archiveDir);
    if (prefix.empty() || prefix.back() != platform::kPathSeparator)
        prefix += platform::kPathSeparator;
    // Only a path below the directory, not one that merely starts with its name.
    if (runFile.size() > prefix.size() && runFile.substr(0, prefix.size()) == prefix)
        return std::string(runFile.substr(prefix.size()));
    return std::string(runFile);
}

std::string DecodeRunFile(std::string_view line7, std::string_view archiveDir)
{
    if (line7.empty())
        return {};
    if (platform::IsFullPath(line7))
        return std::string(line7);
    return platform::JoinPath(archiveDir, line7);
}

bool WriteDescriptor(const std::string& path, std::string_view archiveName, int packerIndex,
                     const PackerProfile& profile, std::string_view packParams,
                     std::string_view runFile, std::string_view archiveDir, bool terminalProgram)
{
    const std::string line7 = runFile.empty() ? std::string() : EncodeRunFile(runFile, archiveDir);
    std::vector<std::string> lines{
        std::string(archiveName),
        std::to_string(packerIndex),
        profile.PlikPakowarki,
        std::string(packParams),
        profile.PlikRozpakowarki,
        UnpackStem(profile, archiveName),
        line7,
    };
    if (terminalProgram)
        lines.emplace_back(set::kTerminalLine);
    return platform::WriteTextLines(path, lines);
}

int ParsePackerIndex(std::string_view line)
{
    if (line.empty() || line.size() > 4)
        return 0;
    int number = 0;
    for (char c : line) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

namespace {

// A descriptor of the folder may be anything that someone put there: what
// is no plain file (a pipe, a device) or larger than any descriptor is not
// read, and nothing waits for it.
bool ReadDescriptorBytes(const std::string& path, std::string& bytes)
{
    platform::Result<std::string> read = platform::ReadFileBytes(path, platform::kDescriptorReadLimit);
    if (!read)
        return false;
    bytes = std::move(read).Value();
    return true;
}

} // namespace

bool ReadDescriptorForOpening(const std::string& path, DescriptorForOpening& out)
{
    std::string bytes;
    if (!ReadDescriptorBytes(path, bytes))
        return false;
    platform::LineReader lines(std::move(bytes));
    out.ArchiveName = lines.Next(kArchiveNameReadLimit);
    const std::string packerIndex = lines.Next(8);
    out.PackerIndex = ParsePackerIndex(packerIndex);
    // Lines 3 and 4 only tell whether the set was made on Windows.
    const std::string packer = lines.Next(kPathLimit);
    const std::string packParams = lines.Next();
    out.UnpackerExe = lines.Next(kPathLimit);
    out.UnpackParams = lines.Next(kUnpackParamsLimit);
    out.RunFile = lines.Next();  // a path: kept whole
    out.TerminalProgram = set::IsTerminalLine(lines.Next());
    out.WindowsMade = set::IsWindowsMadeSet(
        {out.ArchiveName, packerIndex, packer, packParams, out.UnpackerExe, out.UnpackParams, out.RunFile});
    if (out.WindowsMade)
        out.UnpackerExe = set::WindowsProgramName(out.UnpackerExe);
    return true;
}

bool ReadDescriptorForStaleRemoval(const std::string& path, DescriptorForStaleRemoval& out)
{
    std::string bytes;
    if (!ReadDescriptorBytes(path, bytes))
        return false;
    platform::LineReader lines(std::move(bytes));
    out.ArchiveName = lines.Next(kPathLimit);
    for (int i = 2; i <= 6; ++i)
        lines.Skip();
    out.RunFile = lines.Next();  // a path: kept whole
    return true;
}

namespace {

std::string ListFileName(const std::string& name, ListNames names)
{
    if (names == ListNames::AsTheyAre)
        return name;
    std::string line;
    for (char c : name) {
        if (c == '[' || c == '*' || c == '?')
            line.append(1, '[').append(1, c).append(1, ']');
        else
            line.push_back(c);
    }
    return line;
}

} // namespace

ListNames ListNamesFor(int packerIndex)
{
    return packerIndex == 1 ? ListNames::ArjPatterns : ListNames::AsTheyAre;
}

bool WriteListFile(const std::string& path, const std::vector<ListEntry>& entries, ListForm form, ListNames names)
{
    // A folder line is a path, which arj takes as it is.
    std::vector<std::string> folders, lines;
    for (const ListEntry& entry : entries) {
        if (!entry.folder) {
            lines.push_back(ListFileName(entry.name, names));
            continue;
        }
        std::string line = entry.name + platform::kPathSeparator;
        if (form == ListForm::Patterns)
            line += platform::kAllFiles;
        (form == ListForm::Patterns ? folders : lines).push_back(line);
    }
    lines.insert(lines.begin(), folders.begin(), folders.end());
    return platform::WriteTextLines(path, lines);
}

} // namespace builder
