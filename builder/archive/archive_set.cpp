#include "builder/archive/archive_set.h"

#include "set/set_files.h"

#include "builder/shell/path_helpers.h"
#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "set/descriptor.h"
#include "set/set_names.h"

namespace builder {

namespace {

constexpr std::size_t kPathLimit = 79;
constexpr std::size_t kUnpackParamsLimit = 120;

// What the builder keeps of each line when it opens an archive again (lines
// 3 and 4 only tell whether the set was made on Windows; line 7, a path, is
// kept whole), and when it removes stale descriptors.
constexpr set::DescriptorReading kOpeningReading{
    .archiveName = kArchiveNameReadLimit,
    .packerExe = kPathLimit,
    .unpackerExe = kPathLimit,
    .unpackParams = kUnpackParamsLimit,
};
constexpr set::DescriptorReading kStaleRemovalReading{.archiveName = kPathLimit};

// Pakuj, Jakosc, InnePak and Podkatalogi, each followed by a blank.
std::string PackSwitches(const PackerProfile& p)
{
    return p.Pakuj + " " + p.Jakosc + " " + p.InnePak + " " + p.Podkatalogi + " ";
}

} // namespace

std::string UpdatedArchiveParams(const PackerProfile& p, std::string_view archiveName)
{
    const std::string name(archiveName);
    std::string params = PackSwitches(p);
    params += set::SetFileName(name, kUpdatedExt) + " " + std::string(platform::kAllFiles) + " ";
    params += p.WylaczPliki + p.ZnakListy + set::SetFileName(name, kListExt) + " ";
    params += p.WylaczPliki + p.ZnakListy + set::SetFileName(name, kPatternExt) + " ";
    params += p.WylaczPliki + set::SetFileName("*", kDescriptorExt) + " ";
    params += p.WylaczPliki + set::SetFileName(name, kListExt) + " ";
    params += p.WylaczPliki + set::SetFileName(name, kPatternExt) + " ";
    return params;
}

std::string NonUpdatedArchiveParams(const PackerProfile& p, std::string_view archiveName)
{
    const std::string name(archiveName);
    return PackSwitches(p) + set::SetFileName(name, kNonUpdatedExt) + " " + p.ZnakListy +
           set::SetFileName(name, kPatternExt);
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
                     const PackerProfile& profile, std::string_view packParams, std::string_view runFile,
                     std::string_view archiveDir, bool terminalProgram)
{
    set::Descriptor d;
    d.archiveName = std::string(archiveName);
    d.packerIndex = packerIndex;
    d.packerExe = profile.PlikPakowarki;
    d.packParams = std::string(packParams);
    d.unpackerExe = profile.PlikRozpakowarki;
    d.unpackParams = UnpackStem(profile, archiveName);
    d.runFile = runFile.empty() ? std::string() : EncodeRunFile(runFile, archiveDir);
    d.terminalProgram = terminalProgram;
    return set::WriteDescriptor(path, d).Ok();
}

// A descriptor of the folder may be anything that someone put there: what
// is no plain file (a pipe, a device) or larger than any descriptor is not
// read, and nothing waits for it.
bool ReadDescriptorForOpening(const std::string& path, DescriptorForOpening& out)
{
    const platform::Result<set::Descriptor> read = set::ReadDescriptor(path, kOpeningReading);
    if (!read)
        return false;
    out.ArchiveName = read->archiveName;
    out.PackerIndex = read->packerIndex;
    out.UnpackerExe = read->unpackerExe;
    out.UnpackParams = read->unpackParams;
    out.RunFile = read->runFile;
    out.TerminalProgram = read->terminalProgram;
    out.WindowsMade = read->windowsMade;
    return true;
}

bool ReadDescriptorForStaleRemoval(const std::string& path, DescriptorForStaleRemoval& out)
{
    const platform::Result<set::Descriptor> read = set::ReadDescriptor(path, kStaleRemovalReading);
    if (!read)
        return false;
    out.ArchiveName = read->archiveName;
    out.RunFile = read->runFile;
    return true;
}

} // namespace builder
