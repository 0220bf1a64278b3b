#include "runner/descriptor.h"

#include "set/set_files.h"

#include <cerrno>

#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "set/windows_set.h"
#include "runner/paths.h"

namespace runner {

int LoadDescriptor(const std::string& path, std::string& bytes)
{
    platform::Result<std::string> read = platform::ReadFileBytes(path, platform::kDescriptorReadLimit);
    bytes = read ? std::move(read).Value() : std::string();
    const int error = read ? 0 : read.Error().code;
    if (error == EINVAL || error == EFBIG)
        return kNoDescriptorFile;
    return error == 0 ? 0 : platform::IoErrorNumber(error);
}

void ReadArchiveName(platform::LineReader& reader, RunnerSession& session)
{
    session.ArchiveName = reader.Next(kArchiveNameLimit);
}

bool ArchiveNameIsBroken(const std::string& archiveName)
{
    return archiveName.find(platform::kPathSeparator) != std::string::npos;
}

bool ReadPackerIndex(platform::LineReader& reader, std::int16_t& index)
{
    std::string line;
    std::size_t pos = 0;
    for (;;) {
        if (reader.AtEnd())
            return false;
        line = reader.Next();
        pos = line.find_first_not_of(" \t");
        if (pos != std::string::npos)
            break;
    }
    bool negative = false;
    if (line[pos] == '+' || line[pos] == '-')
        negative = line[pos++] == '-';
    std::size_t digits = pos;
    long value = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        value = (value * 10 + (line[digits++] - '0')) & 0xFFFF;
    if (digits == pos || (digits < line.size() && line[digits] != ' ' && line[digits] != '\t'))
        return false;
    index = static_cast<std::int16_t>(static_cast<std::uint16_t>(negative ? -value : value));
    return true;
}

int ReadDescriptorRest(platform::LineReader& reader, RunnerSession& session, bool readPackerIndex)
{
    if (readPackerIndex) {
        if (!ReadPackerIndex(reader, session.PackerIndex))
            return kInvalidNumericFormat;
    } else {
        reader.Skip();
    }
    session.PackerExe = reader.Next(kFieldLimit);
    const std::string packParams = reader.Next();
    session.UnpackerExe = reader.Next(kFieldLimit);
    session.UnpackParams = reader.Next(kFieldLimit);
    session.RunFile = reader.Next();
    session.TerminalProgram = set::IsTerminalLine(reader.Next(kFieldLimit));
    session.WindowsMade = set::IsWindowsMadeSet({session.ArchiveName, {}, session.PackerExe, packParams,
                                                      session.UnpackerExe, session.UnpackParams, session.RunFile});
    if (session.WindowsMade) {
        session.PackerExe = set::WindowsProgramName(session.PackerExe);
        session.UnpackerExe = set::WindowsProgramName(session.UnpackerExe);
    }
    session.RepackParams = ReplaceExtension(session.WindowsMade ? set::WithOurAllFiles(packParams) : packParams,
                                            ".sk2", kNoLimit);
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
        const std::string name = session.ArchiveName + std::string(ext);
        const std::string lying = set::FindNoCase(session.ArchiveDir, name);
        if (lying != name && platform::GetFileAttributes(platform::JoinPath(session.ArchiveDir, lying)) >= 0)
            session.SetFileNames[std::string(ext)] = lying;
    }
    for (const auto& [ext, lying] : session.SetFileNames)
        session.RepackParams = set::WithSetFileNamedAsItLies(session.RepackParams, lying);
}

bool RunFileOnADrive(const RunnerSession& session)
{
    return session.WindowsMade && set::IsDrivePath(session.RunFile);
}

void FindProgramPath(RunnerSession& session)
{
    if (!session.WindowsMade)
        session.ProgramPath = ProgramPathOf(session.RunFile, session.ArchiveDir);
    else if (RunFileOnADrive(session))
        session.ProgramPath = session.RunFile;
    else
        session.ProgramPath =
            ProgramPathOf(set::WindowsPathBelow(session.ArchiveDir, session.RunFile), session.ArchiveDir);
}

} // namespace runner
