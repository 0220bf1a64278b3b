#include "builder/archive/archive_work.h"

#include "builder/archive/archive_set.h"
#include "builder/shell/path_helpers.h"
#include "builder/shell/state.h"
#include "platform/conventions.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/text.h"

#include <fstream>

namespace builder {

namespace {

using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONQUESTION;
using platform::MB_OK;
using platform::MB_YESNO;
using platform::MB_YESNOCANCEL;

bool CanOpenForReading(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

// The descriptors of the current directory, whatever their attributes.
std::vector<std::string> DescriptorFilesHere()
{
    std::vector<std::string> files;
    for (const platform::DirEntry& entry :
         platform::FindFiles(".", "*" + std::string(kDescriptorExt), platform::kAttrAnyFile))
        if (!(entry.attributes & platform::kAttrDirectory))
            files.push_back(entry.name);
    return files;
}

void WriteDescriptors(const std::string& name, const PackerProfile& profile, const std::string& packParams)
{
    BuilderState& s = State();
    if (s.RunFiles.Count() == 0) {
        WriteDescriptor(DescriptorFileNameForArchive(name), name, s.PackerIndex, profile, packParams, "",
                        s.PackedDir);
        return;
    }
    for (const std::string& runFile : s.RunFiles.Texts())
        WriteDescriptor(DescriptorFileName(runFile), name, s.PackerIndex, profile, packParams, runFile,
                        s.PackedDir);
}

// Descriptors of this archive whose run file is no longer a run file.
void RemoveStaleDescriptors(const std::string& name)
{
    const BuilderState& s = State();
    for (const std::string& file : DescriptorFilesHere()) {
        DescriptorForStaleRemoval d;
        if (!ReadDescriptorForStaleRemoval(file, d))
            continue;
        if (d.ArchiveName == name && !d.RunFile.empty() &&
            s.RunFiles.IndexOf(DecodeRunFile(d.RunFile, s.PackedDir)) < 0)
            EraseFile(file);
    }
}

PackerRun RunPackerWith(ArchiveHost& host, const std::string& program, const std::string& params)
{
    State().PackerProgram = program;
    State().PackerParams = params;
    return host.RunPacker();
}

void DeleteEntries(const std::vector<ListEntry>& entries)
{
    const std::string& dir = State().PackedDir;
    for (const ListEntry& entry : entries) {
        if (entry.folder)
            DeleteSubtree(platform::JoinPath(dir, entry.name));
        else
            EraseFile(platform::JoinPath(dir, entry.name));
    }
}

// The name of a chosen archive file: its file-name part before the first ".".
std::string ChosenName(const std::string& path)
{
    return platform::ToLowerAscii(ReplaceExtension(FileName(path), ""));
}

struct FoundArchive {
    bool found = false;
    bool broken = false;
    int packerIndex = 0;
    std::string unpacker;
    std::string stem;
    std::vector<std::string> runFiles;
};

// Reads every descriptor of the current directory that belongs to `chosen`.
FoundArchive FindDescriptors(const std::string& chosen)
{
    FoundArchive archive;
    BuilderState& s = State();
    for (const std::string& file : DescriptorFilesHere()) {
        DescriptorForOpening d;
        if (!ReadDescriptorForOpening(file, d))
            continue;
        s.ArchiveName = d.ArchiveName;
        if (platform::ToLowerAscii(ReplaceExtension(d.ArchiveName, "")) != chosen)
            continue;
        // A descriptor with no packer of ours cannot say how to unpack.
        if (d.PackerIndex < 1 || d.PackerIndex > 3)
            archive.broken = true;
        archive.found = true;
        archive.packerIndex = d.PackerIndex;
        archive.unpacker = d.UnpackerExe;
        archive.stem = d.UnpackParams;
        if (!d.RunFile.empty())
            archive.runFiles.push_back(DecodeRunFile(d.RunFile, s.PackedDir));
    }
    return archive;
}

} // namespace

std::string FailedPackerRunText(const std::string& archiveFile, const PackerRun& run)
{
    std::string reason;
    if (run.result != 1)
        reason = "nie dało się uruchomić pakowarki";
    else if (run.exitStatus)
        reason = "pakowarka zakończyła pracę z kodem " + std::to_string(*run.exitStatus);
    else
        reason = "nie wiadomo, jak pakowarka zakończyła pracę";
    return "Tworzenie archiwum " + archiveFile + " nie powiodło się (" + reason +
           ").\r\nSpakowane pliki nie zostaną skasowane.";
}

void EraseFile(const std::string& path)
{
    platform::EraseFile(path);
}

void DeleteSubtree(const std::string& path)
{
    if (platform::IsSymbolicLink(path)) {
        platform::EraseFile(path);
        return;
    }
    // As under DOS, a folder's own permissions do not keep its contents.
    platform::SetFileAttributes(path, platform::kAttrNormal);
    for (const platform::DirEntry& entry : platform::FindFiles(path, platform::kAllFiles, platform::kAttrAnyFile)) {
        const std::string child = platform::JoinPath(path, entry.name);
        if ((entry.attributes & platform::kAttrDirectory) && !platform::IsSymbolicLink(child)) {
            DeleteSubtree(child);
            continue;
        }
        if (!platform::IsSymbolicLink(child))
            platform::SetFileAttributes(child, entry.attributes & ~unsigned(platform::kAttrReadOnly));
        platform::EraseFile(child);
    }
    platform::RemoveFolder(path);
}

void CreateArchive(ArchiveHost& host)
{
    BuilderState& s = State();
    if (!host.PromptArchiveName())
        return;
    const std::string name = s.ArchiveName;
    platform::SetCurrentDir(s.PackedDir);

    const std::string listFile = ArchiveFileName(name, kListExt);
    if (CanOpenForReading(listFile) &&
        host.Ask(kArchiveExistsText, "Informacja", MB_YESNOCANCEL | MB_ICONQUESTION) != platform::IDYES)
        return;

    const std::vector<ListEntry> nonUpdated = host.NonUpdatedEntries();
    const ListNames listNames = ListNamesFor(s.PackerIndex);
    WriteListFile(listFile, nonUpdated, ListForm::Folders, listNames);

    const PackerProfile& profile = ProfileRow(s.Profiles, s.PackerIndex);
    const std::string updatedParams = UpdatedArchiveParams(profile, name);
    WriteDescriptors(name, profile, updatedParams);
    const std::string patternFile = ArchiveFileName(name, kPatternExt);
    WriteListFile(patternFile, nonUpdated, ListForm::Patterns, listNames);
    RemoveStaleDescriptors(name);
    EraseFile(ArchiveFileName(name, kNonUpdatedExt));
    EraseFile(ArchiveFileName(name, kUpdatedExt));

    // The archive of what changes first, while NAME.sk2 does not exist.
    const PackerRun updated = RunPackerWith(host, profile.PlikPakowarki, updatedParams);
    const PackerRun nonUpdatedRun =
        RunPackerWith(host, profile.PlikPakowarki, NonUpdatedArchiveParams(profile, name));
    EraseFile(patternFile);

    if (s.SaveIcon)
        for (const std::string& runFile : s.RunFiles.Texts())
            host.AddProgramIcon(runFile);

    // Deleting is offered only when both archives were made.
    for (const auto& [run, ext] : {std::pair{&updated, kUpdatedExt}, std::pair{&nonUpdatedRun, kNonUpdatedExt}}) {
        if (!run->Succeeded()) {
            host.Ask(FailedPackerRunText(ArchiveFileName(name, ext), *run), "Błąd", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    if (host.Ask(kDeleteQuestionText, "Uwaga !", MB_YESNO | MB_ICONQUESTION) != platform::IDYES)
        return;
    DeleteEntries(nonUpdated);
    DeleteEntries(host.UpdatedEntries());
    s.RunFiles.FreeAll();
    host.RefreshLists();
}

void OpenArchive(ArchiveHost& host)
{
    BuilderState& s = State();
    s.BrowsePath = s.PackedDir;
    if (host.Browse()) {
        if (s.UnpackRequested) {
            s.UnpackRequested = false;
            host.RefreshLists();
            const FoundArchive archive = FindDescriptors(ChosenName(s.BrowsePath));
            if (archive.found && !archive.broken) {
                s.UnpackRequested = true;
                s.PackerIndex = archive.packerIndex;
                for (const std::string& runFile : archive.runFiles)
                    s.RunFiles.Insert(runFile);
                s.PackerProgram = archive.unpacker;
                s.PackerParams = UnpackParams(archive.stem, kNonUpdatedExt);
                host.RunPacker();
                s.PackerParams = UnpackParams(s.PackerParams, kUpdatedExt);
                host.RunPacker();
            } else {
                host.Ask(kBrokenArchiveText, "Błąd !", MB_OK | MB_ICONEXCLAMATION);
            }
        }
        host.RefreshLists();
    }
    host.RebuildRunFileMenu();
}

} // namespace builder
