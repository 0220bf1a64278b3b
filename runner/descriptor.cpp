/*
 * Turns the lines of a descriptor into the session fields from which programs are started and
 * archives re-packed. ReadArchiveName comes first, and ReadDescriptorRest goes on with the same
 * reader and needs the name it stored. FindProgramPath and FindSetFiles then match the names of a
 * Windows-made set to the files as they lie on disk, so they need WindowsMade and ArchiveDir set.
 */
#include "runner/descriptor.h"

#include "set/set_files.h"

#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "set/set_names.h"
#include "set/windows_set.h"

namespace runner {

void ReadArchiveName(platform::LineReader& reader, RunnerSession& session)
{
    session.ArchiveName = set::ReadArchiveName(reader, kRunnerReading);
}

bool ArchiveNameIsBroken(const std::string& archiveName)
{
    return archiveName.find(platform::kPathSeparator) != std::string::npos;
}

int ReadDescriptorRest(platform::LineReader& reader, RunnerSession& session, bool readPackerIndex)
{
    const platform::Result<set::Descriptor> read = set::ReadDescriptorRest(
        reader, session.ArchiveName, readPackerIndex ? kRunnerReading : kHandOverReading);
    // Nothing has been stored yet, so after an error the session keeps the fields it had.
    if (!read)
        return read.Error().code;
    const set::Descriptor& d = *read;
    if (readPackerIndex)
        session.PackerIndex = static_cast<std::int16_t>(d.packerIndex);
    session.PackerExe = d.packerExe;
    session.UnpackerExe = d.unpackerExe;
    session.UnpackParams = d.unpackParams;
    session.RunFile = d.runFile;
    session.TerminalProgram = d.terminalProgram;
    session.WindowsMade = d.windowsMade;
    session.RepackParams = set::ReplaceExtension(d.windowsMade ? set::WithOurAllFiles(d.packParams) : d.packParams,
                                                 set::kNonUpdatedExt, set::ExtensionDot::Last, set::kWhole);
    FindProgramPath(session);
    return 0;
}

std::string ProgramPathOf(const std::string& runFile, const std::string& archiveDir)
{
    if (runFile.empty())
        return {};
    if (platform::IsFullPath(runFile))
        return runFile;
    return platform::JoinPath(archiveDir, runFile);
}

void FindSetFiles(RunnerSession& session)
{
    if (!session.WindowsMade)
        return;
    for (std::string_view ext : {set::kListExt, set::kNonUpdatedExt, set::kUpdatedExt}) {
        const std::string name = set::SetFileName(session.ArchiveName, ext);
        const std::string lying = set::FindNoCase(session.ArchiveDir, name);
        // A name that lies as expected, or a file that is not there, gets no entry.
        if (lying != name && platform::GetFileAttributes(platform::JoinPath(session.ArchiveDir, lying)) >= 0)
            session.SetFileNames[std::string(ext)] = lying;
    }
    // Goes through the whole map, so names found by an earlier call are put into the parameters
    // again as well.
    for (const auto& [ext, lying] : session.SetFileNames)
        session.RepackParams = set::WithSetFileNamedAsItLies(session.RepackParams, lying);
}

bool RunFileOnADrive(const RunnerSession& session)
{
    return session.WindowsMade && set::IsDrivePath(session.RunFile);
}

void FindProgramPath(RunnerSession& session)
{
    // The drive test comes before the search: "c:\gra\prog.exe" is kept as it stands, while
    // "bin\prog.exe" is looked up below ArchiveDir.
    if (!session.WindowsMade)
        session.ProgramPath = ProgramPathOf(session.RunFile, session.ArchiveDir);
    else if (RunFileOnADrive(session))
        session.ProgramPath = session.RunFile;
    else
        session.ProgramPath = ProgramPathOf(set::WindowsPathBelow(session.ArchiveDir, session.RunFile),
                                            session.ArchiveDir);
}

} // namespace runner
