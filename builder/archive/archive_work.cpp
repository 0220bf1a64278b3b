#include "builder/archive/archive_work.h"

#include "builder/archive/archive_set.h"
#include "builder/shell/path_helpers.h"
#include "set/set_names.h"
#include "builder/shell/state.h"
#include "set/arj_steps.h"
#include "set/folder_tree.h"
#include "set/builtin_packers.h"
#include "platform/core/conventions.h"
#include "platform/core/deletion.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"
#include "platform/core/packer_output.h"
#include "set/packer_quirks.h"
#include "platform/core/process.h"
#include "set/run_marks.h"
#include "set/set_files.h"
#include "set/set_proof.h"
#include "set/streamed_proof.h"
#include "platform/core/text.h"
#include "set/windows_set.h"

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace builder {

namespace {

using platform::MB_DEFBUTTON2;
using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONQUESTION;
using platform::MB_OK;
using platform::MB_YESNO;
using platform::MB_YESNOCANCEL;

enum class SetFileThere { None, Regular, Other };

// What lies under a set file's name (a link: what it leads to), without
// opening it: a pipe there would block the reading, and the writing.
SetFileThere SetFileAt(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return lstat(path.c_str(), &st) == 0 ? SetFileThere::Other : SetFileThere::None;
    return S_ISREG(st.st_mode) ? SetFileThere::Regular : SetFileThere::Other;
}

// PROG.SK0, as a FAT disk shows it, is a descriptor's name too.
bool IsDescriptorName(const std::string& name)
{
    return platform::EqualsNoCase(set::LastExtension(name), kDescriptorExt);
}

// The descriptors of the current directory, whatever their attributes.
std::vector<std::string> DescriptorFilesHere()
{
    std::vector<std::string> files;
    for (const platform::DirEntry& entry : platform::FindFiles(".", platform::kAllFiles, platform::kAttrAnyFile))
        if (!(entry.attributes & platform::kAttrDirectory) && IsDescriptorName(entry.name))
            files.push_back(entry.name);
    return files;
}

// The same, of what the walk of the current directory found: a link
// there is looked at, to leave out one that leads to a folder.
std::vector<std::string> DescriptorFilesIn(const set::FolderTree& walked)
{
    std::vector<std::string> files;
    for (const std::string& name : walked.others)
        if (IsDescriptorName(name))
            if (const int attributes = platform::GetFileAttributes(name);
                attributes >= 0 && !(attributes & platform::kAttrDirectory))
                files.push_back(name);
    return files;
}

// Writes the descriptors of the set; the files it wrote.
std::vector<std::string> WriteDescriptors(const std::string& name, const PackerProfile& profile,
                                          const std::string& packParams)
{
    BuilderState& s = State();
    std::vector<std::string> written;
    if (s.RunFiles.Count() == 0) {
        const std::string file = DescriptorFileNameForArchive(name);
        WriteDescriptor(file, name, s.PackerIndex, profile, packParams, "", s.PackedDir);
        written.push_back(file);
        return written;
    }
    for (std::size_t i = 0; i < s.RunFiles.Count(); ++i) {
        const std::string& runFile = s.RunFiles.At(i);
        const std::string file = DescriptorFileName(runFile);
        WriteDescriptor(file, name, s.PackerIndex, profile, packParams, runFile, s.PackedDir, s.RunFiles.IsTerminal(i));
        written.push_back(file);
    }
    return written;
}

// Descriptors of this archive whose run file is no longer a run file,
// among those the walk of the current directory found.
void RemoveStaleDescriptors(const std::string& name, const set::FolderTree& walked)
{
    const BuilderState& s = State();
    for (const std::string& file : DescriptorFilesIn(walked)) {
        DescriptorForStaleRemoval d;
        if (!ReadDescriptorForStaleRemoval(file, d))
            continue;
        if (d.ArchiveName == name && !d.RunFile.empty() &&
            s.RunFiles.IndexOf(DecodeRunFile(d.RunFile, s.PackedDir)) < 0)
            EraseFile(file);
    }
}

// The packer waits of program with params in directory: the runs that do
// the command's work (arj: never on a top-level dot-name); the first that
// fails ends them.
set::PackerRun RunPackerSteps(ArchiveHost& host, const std::string& program, const std::string& params,
                              const std::string& directory)
{
    const set::ArjSteps steps(program, params, directory);
    if (steps.failed())
        return {};
    return set::RunArjSteps(steps, set::EndedWithZero(), State().PackedDir, [&](const set::PackerStep& step) {
        State().PackerProgram = program;
        State().PackerParams = step.params;
        return step.directory == State().PackedDir ? host.RunPacker() : host.RunPackerIn(step.directory);
    });
}

// The packer waits count a packing's files in walk while the object lives.
class WalkShownToTheWaits {
public:
    explicit WalkShownToTheWaits(const set::FolderWalk& walk) { State().PackedWalk = &walk; }
    ~WalkShownToTheWaits() { State().PackedWalk = nullptr; }
    WalkShownToTheWaits(const WalkShownToTheWaits&) = delete;
    WalkShownToTheWaits& operator=(const WalkShownToTheWaits&) = delete;
};

// A run the user stopped ends the creation or the opening: the next run is
// not started, and the messages name only the stopped one.
set::PackerRun NotRunAfterAStop()
{
    return set::EndedWithZero();
}

// A packing run in PackedDir.
set::PackerRun RunPackerWith(ArchiveHost& host, const std::string& program, const std::string& params)
{
    return RunPackerSteps(host, program, params, State().PackedDir);
}

// In the packer wait, which counts the entries (total of them, as the
// proof found them) and may stop the deletion.
void DeleteEntries(ArchiveHost& host, const std::string& dir, const std::vector<ListEntry>& entries, std::size_t total)
{
    host.ShowWork(kDeletingText, [&](platform::WorkCount& count) {
        count.SetTotal(total);
        // Errors are not reported: what cannot go stays, with the folders above it.
        for (const ListEntry& entry : entries)
            if (DeletionTakes(dir, entry))
                platform::DeleteEntry(platform::JoinPath(dir, entry.name), {}, &count);
    });
}

// Both packer runs ended with 0; otherwise the user is told of each that did not.
bool BothRunsSucceeded(ArchiveHost& host, const std::string& name, const set::PackerRun& updated,
                       const set::PackerRun& nonUpdated)
{
    std::vector<FailedRun> failed;
    for (const auto& [run, ext] : {std::pair{&updated, kUpdatedExt}, std::pair{&nonUpdated, kNonUpdatedExt}})
        if (!run->Succeeded())
            failed.push_back({set::SetFileName(name, ext), *run});
    if (failed.empty())
        return true;
    host.Ask(FailedPackerRunsText(failed), "Błąd", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// The unpacker's runs of the proof and of the archive's test, each waited
// for in the packer wait.
set::RunUnpacker UnpackerRuns(ArchiveHost& host)
{
    return [&host](const std::string& program, const std::string& params, const std::string& directory) {
        return RunPackerSteps(host, program, params, directory);
    };
}

// The part of the proof in place that does not wait for the archive of
// what never changes, done while arj packs it: arj t on the archive of
// what changes, where the host starts it beside the packer, and the files
// of both lists, walked and summed on a thread of their own (the sums do
// not depend on the archives). Whatever still runs when the object goes
// is stopped.
class ProofAhead {
public:
    ProofAhead(ArchiveHost& host, const std::string& dir, const std::string& arj, const std::string& tested,
               const std::vector<ListEntry>& nonUpdated, const std::vector<ListEntry>& updated)
        : tested_(tested)
    {
        test_ = host.StartBeside(arj, "t -y " + tested, dir);
        walking_ = std::async(std::launch::async,
                              [this, dir, nonUpdated, updated] { return WalkAndSum(dir, nonUpdated, updated); });
    }
    ~ProofAhead()
    {
        stopping_ = true;
        if (walking_.valid())
            walking_.wait();
        if (test_ >= 32 && platform::IsRunning(test_))
            platform::StopProgram(test_, true);
    }
    ProofAhead(const ProofAhead&) = delete;
    ProofAhead& operator=(const ProofAhead&) = delete;

    // The files of either list, as EntriesTaken finds them.
    const std::vector<std::string>& Taken(bool updated)
    {
        Finish();
        return updated ? walked_.updated : walked_.nonUpdated;
    }
    // The sums, and the test once it has ended: waited for in the packer
    // wait, whose "Przerwij" stops it. A test not started beside is left
    // to the proof's own runs.
    set::ProvenAhead Proven(ArchiveHost& host)
    {
        Finish();
        set::ProvenAhead proven;
        proven.sums = std::move(walked_.sums);
        if (test_ < 32)
            return proven;
        proven.archive = tested_;
        if (platform::IsRunning(test_))
            host.ShowWork(kProvingText, [this](platform::WorkCount& count) { WaitForTest(count); });
        if (platform::IsRunning(test_)) {
            platform::StopProgram(test_, true);
            proven.test.stopped = true;
            return proven;
        }
        proven.test.started = true;
        proven.test.exitStatus = platform::ExitStatus(test_);
        proven.test.signal = platform::EndingSignal(test_);
        proven.test.lastLines = platform::LastOutputLines(test_, platform::kShownOutputLines);
        return proven;
    }

private:
    struct Walked {
        std::vector<std::string> nonUpdated, updated;
        std::map<std::string, set::FileSum> sums;
    };
    Walked WalkAndSum(const std::string& dir, const std::vector<ListEntry>& nonUpdated,
                      const std::vector<ListEntry>& updated) const
    {
        Walked walked;
        walked.nonUpdated = EntriesTaken(dir, nonUpdated);
        walked.updated = EntriesTaken(dir, updated);
        for (const std::vector<std::string>* files : {&walked.nonUpdated, &walked.updated})
            for (const std::string& file : *files) {
                if (stopping_)
                    return walked;
                walked.sums[file] = set::SumFile(platform::JoinPath(dir, file));
            }
        return walked;
    }
    void Finish()
    {
        if (walking_.valid())
            walked_ = walking_.get();
    }
    // Returns when the test has ended or the wait was stopped.
    void WaitForTest(platform::WorkCount& count) const
    {
        const int watch = platform::ExitWatchDescriptor(test_);
        for (bool ended = false; !ended && !count.Stopping();) {
            if (watch < 0) {
                ended = !platform::IsRunning(test_);
                if (!ended)
                    usleep(20000);
                continue;
            }
            pollfd fd{watch, POLLIN, 0};
            ended = poll(&fd, 1, 100) > 0;
        }
        if (watch >= 0)
            close(watch);
    }

    std::string tested_;
    platform::Instance test_ = 0;
    std::atomic<bool> stopping_{false};
    std::future<Walked> walking_;
    Walked walked_;
};

// Whether the set's proof reads it back in place with arj: its unpacker,
// as it starts from dir.
std::string ArjUnpacker(const PackerProfile& profile, const std::string& dir)
{
    const std::string file = platform::ProgramFileToStart(profile.PlikRozpakowarki, dir);
    return !file.empty() && set::IsArj(file) ? file : std::string();
}

// The set unpacked afresh restores every file that the deletion would take;
// otherwise the user is told the first file that it does not. What ahead
// has found is not read again. taken: how many entries the deletion takes.
bool SetRestoresFiles(ArchiveHost& host, const std::string& name, const PackerProfile& profile,
                      const std::vector<ListEntry>& nonUpdated, const std::vector<ListEntry>& updated,
                      ProofAhead* ahead, std::size_t& taken)
{
    const std::string& dir = State().PackedDir;
    set::ProofRequest request;
    request.archiveDir = dir;
    request.unpacker = profile.PlikRozpakowarki;
    request.unpackStem = UnpackStem(profile, name);
    // A packer makes no archive of nothing: an archive that is to hold none
    // of the files and is not there is not asked for.
    for (const auto& [entries, ext] : {std::pair{&nonUpdated, kNonUpdatedExt}, std::pair{&updated, kUpdatedExt}}) {
        const std::vector<std::string> files = ahead ? ahead->Taken(ext == kUpdatedExt) : EntriesTaken(dir, *entries);
        const std::string archive = set::SetFileName(name, ext);
        if (!files.empty() || platform::GetFileAttributes(platform::JoinPath(dir, archive)) >= 0)
            request.archives.push_back(archive);
        request.files.insert(request.files.end(), files.begin(), files.end());
    }
    taken = request.files.size();

    const set::RunUnpacker run = UnpackerRuns(host);
    const platform::ShowWork show = [&host](const platform::CountedWork& work) { host.ShowWork(kProvingText, work); };
    std::optional<set::ProofResult> inPlace;
    if (ahead)
        inPlace = set::ProveInPlace(request, run, show, ahead->Proven(host));
    // A fault found in place: the copy's proof tells which.
    set::ProofResult proof = inPlace ? *inPlace : set::ProveArchiveSet(request, run, show);
    if (proof.Proven())
        return true;
    // Whether the new archive is damaged, or the unpack failed on where it wrote.
    if (proof.outcome == set::ProofResult::Outcome::UnpackFailed)
        proof.test = set::TestArchive(proof.run, State().PackerIndex, request.unpacker, proof.archive, dir, run);
    host.Ask(FailedProofText(set::ProofFailureText(proof, dir)), "Błąd", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// A live runner has a set of dir open: the user is told which, and what
// was to be done there is not.
bool RefusedForOpenSet(ArchiveHost& host, const std::string& dir, const char* withheld)
{
    const std::vector<std::string> open = set::OpenSetsIn(dir);
    if (open.empty())
        return false;
    host.Ask(OpenSetText(open, withheld), "Błąd", MB_OK | MB_ICONEXCLAMATION);
    return true;
}

// Erases the creation's pattern file, unless a runner that opened the set
// meanwhile has put its mark in its place.
void ErasePatternFile(const std::string& file)
{
    const platform::Result<std::string> bytes = platform::ReadFileBytes(file, platform::kWholeFileReadLimit);
    if (bytes && set::ReadMark(file, *bytes) != set::MarkState::Other)
        return;
    EraseFile(file);
}

// The deletion question; when other processes work in folder it names them
// first, and No is its default.
int AskDeletion(ArchiveHost& host, const std::string& folder)
{
    const std::vector<platform::FolderUser> users = platform::ProcessesWorkingIn({folder, platform::OwnStartTime()});
    if (users.empty())
        return host.Ask(kDeleteQuestionText, "Uwaga !", MB_YESNO | MB_ICONQUESTION);
    return host.Ask(FolderUsersWarning(users) + kDeleteQuestionText, "Uwaga !",
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
}

// The names at the top of dir that no list shows (they begin with "."),
// where the packer is arj: it takes them into the archive of what changes
// with all else outside the never-changing list, so the proof and the
// deletion take them too. (PKZIP's "*" leaves hidden files out.)
std::vector<ListEntry> HiddenEntries(const std::string& dir, const std::string& packer)
{
    std::vector<ListEntry> entries;
    if (!set::IsArj(platform::ProgramFileToStart(packer, dir)))
        return entries;
    for (const std::string& name : set::NamesArjHangsOn(dir)) {
        const int attributes = platform::GetFileAttributes(platform::JoinPath(dir, name));
        if (attributes >= 0 && !set::IsSetFile(name))
            entries.push_back({name, (attributes & platform::kAttrDirectory) != 0});
    }
    return entries;
}

// The name of a chosen archive file: its file-name part before the first ".".
std::string ChosenName(const std::string& path)
{
    return platform::ToLowerAscii(ReplaceExtension(FileName(path), ""));
}

struct FoundArchive {
    bool found = false;
    bool broken = false;
    std::string name;
    int packerIndex = 0;
    std::string unpacker;
    std::string stem;
    bool windowsMade = false;
    struct RunFile {
        std::string line7;
        bool windowsMade = false;
        bool terminal = false;
    };
    std::vector<RunFile> runFiles;
};

// NAME + ext; a Windows-made set's file as it lies (GRA.SK2 for Gra.sk2).
std::string ArchiveFileAsItLies(const FoundArchive& archive, std::string_view ext)
{
    const std::string name = set::SetFileName(archive.name, ext);
    return archive.windowsMade ? set::FindNoCase(State().PackedDir, name) : name;
}

// An opening's unpacker runs that did not end with 0, on archives that are
// there: the folder may now lack files that only the archives hold, and a
// set created anew from it would replace them.
void ReportFailedUnpacks(ArchiveHost& host, const FoundArchive& found, const set::PackerRun& nonUpdated,
                         const set::PackerRun& updated)
{
    const std::string& unpacker = found.unpacker;
    const set::RunUnpacker runUnpacker = UnpackerRuns(host);
    const std::string& dir = State().PackedDir;
    std::string text;
    for (const auto& [run, ext] : {std::pair{&nonUpdated, kNonUpdatedExt}, std::pair{&updated, kUpdatedExt}}) {
        const std::string archive = ArchiveFileAsItLies(found, ext);
        if (run->Succeeded() || platform::GetFileAttributes(platform::JoinPath(dir, archive)) < 0)
            continue;
        // Whether the archive is damaged, or the unpack failed on where it wrote.
        const set::ArchiveTest test = set::TestArchive(*run, State().PackerIndex, unpacker, archive, dir, runUnpacker);
        text += set::UnpackFailureText(archive, *run, test) + "\r\n";
    }
    if (!text.empty())
        host.Ask(text + kIncompleteUnpackText, "Błąd", MB_OK | MB_ICONEXCLAMATION);
}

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
        if (!set::BuiltInPackerNumber(d.PackerIndex))
            archive.broken = true;
        archive.found = true;
        archive.name = d.ArchiveName;
        archive.packerIndex = d.PackerIndex;
        archive.unpacker = d.UnpackerExe;
        archive.stem = d.UnpackParams;
        archive.windowsMade = d.WindowsMade;
        if (!d.RunFile.empty())
            archive.runFiles.push_back({d.RunFile, d.WindowsMade, d.TerminalProgram});
    }
    return archive;
}

// Takes the run files of the archive's descriptors, as the unpacked files
// lie: those of a Windows-made set are found without regard to case, and
// one on a Windows drive is named in the text returned, not taken.
std::string TakeRunFiles(const FoundArchive& archive)
{
    BuilderState& s = State();
    std::string onDrives;
    for (const FoundArchive::RunFile& runFile : archive.runFiles) {
        if (runFile.windowsMade && set::IsDrivePath(runFile.line7)) {
            onDrives += set::ProgramOnADriveText(runFile.line7) + "\r\n";
            continue;
        }
        const std::string path = DecodeRunFile(
            runFile.windowsMade ? set::WindowsPathBelow(s.PackedDir, runFile.line7) : runFile.line7, s.PackedDir);
        s.RunFiles.Insert(path);
        // A program that the set runs in a terminal keeps its mark, also one
        // that was a run file before.
        if (runFile.terminal)
            s.RunFiles.SetTerminal(static_cast<std::size_t>(s.RunFiles.IndexOf(path)), true);
    }
    return onDrives;
}

// Unpacks the archive chosen in the browse dialog with the unpacker its
// descriptors name, and takes their run files and packer.
void UnpackChosenArchive(ArchiveHost& host)
{
    BuilderState& s = State();
    const FoundArchive archive = FindDescriptors(ChosenName(s.BrowsePath));
    if (!archive.found || archive.broken) {
        host.Ask(kBrokenArchiveText, "Błąd !", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    s.UnpackRequested = true;
    s.PackerIndex = archive.packerIndex;
    const std::string nonUpdatedParams = UnpackParams(archive.stem, kNonUpdatedExt);
    const set::PackerRun nonUpdated = RunPackerSteps(
        host, archive.unpacker,
        set::WithSetFileNamedAsItLies(nonUpdatedParams, ArchiveFileAsItLies(archive, kNonUpdatedExt)), s.PackedDir);
    const set::PackerRun updated =
        nonUpdated.stopped ? NotRunAfterAStop()
                           : RunPackerSteps(host, archive.unpacker,
                                            set::WithSetFileNamedAsItLies(UnpackParams(nonUpdatedParams, kUpdatedExt),
                                                                          ArchiveFileAsItLies(archive, kUpdatedExt)),
                                            s.PackedDir);
    // The run files once the files are there, to be found as they lie.
    const std::string onDrives = TakeRunFiles(archive);
    ReportFailedUnpacks(host, archive, nonUpdated, updated);
    if (!onDrives.empty())
        host.Ask(onDrives + kNotTakenRunFilesText, "Uwaga !", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

std::string FailedPackerRunsText(const std::vector<FailedRun>& failed)
{
    std::string text;
    for (const FailedRun& f : failed)
        text += "Tworzenie archiwum " + f.archiveFile + " nie powiodło się (" + set::PackingFailureReason(f.run) +
                ")." + platform::OutputLinesText(f.run.lastLines) + "\r\n";
    return text + kNotDeletedText + ".";
}

std::string NoPlainSetFileText(const std::string& file)
{
    return "W katalogu jest " + file + ", który nie jest zwykłym plikiem.\r\nArchiwum nie zostanie utworzone.";
}

std::string FailedProofText(const std::string& reason)
{
    return reason + "\r\nŻaden plik nie zostanie skasowany.";
}

std::string OpenSetText(const std::vector<std::string>& openSets, const std::string& withheld)
{
    std::string names;
    for (const std::string& set : openSets)
        names += (names.empty() ? "" : ", ") + set;
    const bool one = openSets.size() == 1;
    return std::string("W tym katalogu ") + (one ? "pracuje otwarte archiwum " : "pracują otwarte archiwa ") + names +
           " (program Odwijacz).\r\n" + withheld + ": zamknij najpierw " + (one ? "tamto." : "tamte.");
}

std::string FolderUsersWarning(const std::vector<platform::FolderUser>& users)
{
    const bool one = users.size() == 1;
    return std::string("W katalogu ") + (one ? "pracuje" : "pracują") +
           " jeszcze: " + platform::FolderUsersText(users) + ".\r\nSkasowanie plików może zniszczyć " +
           (one ? "jego" : "ich") + " pracę.\r\n";
}

void EraseFile(const std::string& path)
{
    platform::EraseFile(path);
}

bool DeletionTakes(const std::string& dir, const ListEntry& entry)
{
    const std::string path = platform::JoinPath(dir, entry.name);
    const int attributes = platform::GetFileAttributes(path); // a link: what it points to
    if (attributes < 0)
        return false;
    if (entry.folder)
        return (attributes & platform::kAttrDirectory) != 0;
    if (attributes & platform::kAttrDirectory)
        return false;
    return platform::IsSymbolicLink(path) || !(attributes & platform::kAttrReadOnly);
}

std::vector<std::string> EntriesTaken(const std::string& dir, const std::vector<ListEntry>& entries)
{
    std::vector<std::string> files;
    for (const ListEntry& entry : entries) {
        if (!DeletionTakes(dir, entry))
            continue;
        const std::string path = platform::JoinPath(dir, entry.name);
        files.push_back(entry.name);
        if (entry.folder && !platform::IsSymbolicLink(path))
            set::AppendEntries(set::WalkFolder(path), entry.name, files);
    }
    return files;
}

void CreateArchive(ArchiveHost& host)
{
    BuilderState& s = State();
    if (!host.PromptArchiveName())
        return;
    const std::string name = s.ArchiveName;
    platform::SetCurrentDir(s.PackedDir);
    // Nothing is written where a runner works on an open set.
    if (RefusedForOpenSet(host, s.PackedDir, kNotCreatedText))
        return;
    const std::string folder = platform::GetCurrentDir();

    const std::string listFile = set::SetFileName(name, kListExt);
    switch (SetFileAt(listFile)) {
    case SetFileThere::Other: host.Ask(NoPlainSetFileText(listFile), "Błąd", MB_OK | MB_ICONEXCLAMATION); return;
    case SetFileThere::Regular:
        if (host.Ask(kArchiveExistsText, "Informacja", MB_YESNOCANCEL | MB_ICONQUESTION) != platform::IDYES)
            return;
        break;
    case SetFileThere::None: break;
    }

    const std::vector<ListEntry> nonUpdated = host.NonUpdatedEntries();
    const ListNames listNames = ListNamesFor(s.PackerIndex);
    // Not reported: the packing goes on, as without any list.
    static_cast<void>(WriteListFile(listFile, nonUpdated, ListForm::Folders, listNames));

    const PackerProfile& profile = ProfileRow(s.Profiles, s.PackerIndex);
    const std::string updatedParams = UpdatedArchiveParams(profile, name);
    const std::vector<std::string> descriptors = WriteDescriptors(name, profile, updatedParams);
    const std::string patternFile = set::SetFileName(name, kPatternExt);
    static_cast<void>(WriteListFile(patternFile, nonUpdated, ListForm::Patterns, listNames));
    // One walk of the folder serves what comes before the packers: the
    // descriptors, the empty-folder marks and the packer waits' counts.
    set::FolderWalk walk{s.PackedDir, set::WalkFolder(s.PackedDir)};
    RemoveStaleDescriptors(name, walk.tree);
    EraseFile(set::SetFileName(name, kNonUpdatedExt));
    EraseFile(set::SetFileName(name, kUpdatedExt));

    // Empty folders go into the archives by a mark each until the deletion.
    const set::EmptyFolderMarks emptyFolders(profile.PlikPakowarki, s.PackedDir, walk.tree);
    std::optional<WalkShownToTheWaits> shown(std::in_place, walk);
    // The archive of what changes first, while NAME.sk2 does not exist.
    const set::PackerRun updated = RunPackerWith(host, profile.PlikPakowarki, updatedParams);
    std::vector<ListEntry> updatedEntries = host.UpdatedEntries();
    const std::vector<ListEntry> hidden = HiddenEntries(s.PackedDir, profile.PlikPakowarki);
    updatedEntries.insert(updatedEntries.end(), hidden.begin(), hidden.end());
    // What of the proof does not wait for NAME.sk2 is done while it is packed.
    std::unique_ptr<ProofAhead> ahead;
    if (const std::string arj = ArjUnpacker(profile, s.PackedDir); updated.Succeeded() && !arj.empty())
        ahead = std::make_unique<ProofAhead>(host, s.PackedDir, arj, set::SetFileName(name, kUpdatedExt), nonUpdated,
                                             updatedEntries);
    const set::PackerRun nonUpdatedRun = updated.stopped ? NotRunAfterAStop()
                                                         : RunPackerWith(host, profile.PlikPakowarki,
                                                                         NonUpdatedArchiveParams(profile, name));
    shown.reset();
    ErasePatternFile(patternFile);

    if (s.SaveIcon)
        for (const std::string& runFile : s.RunFiles.Texts())
            host.AddProgramIcon(runFile);

    // Deleting is offered only when both archives were made and restore
    // every file that it would take. A set that does not loses its
    // descriptors, so that nothing opens it.
    std::size_t taken = 0;
    if (!BothRunsSucceeded(host, name, updated, nonUpdatedRun) ||
        !SetRestoresFiles(host, name, profile, nonUpdated, updatedEntries, ahead.get(), taken)) {
        for (const std::string& descriptor : descriptors)
            EraseFile(descriptor);
        return;
    }
    // A runner may have opened a set here while the packers ran: the set
    // stays, with nothing deleted from under the runner.
    if (RefusedForOpenSet(host, s.PackedDir, kNotDeletedText) || AskDeletion(host, folder) != platform::IDYES)
        return;
    std::vector<ListEntry> packed = nonUpdated;
    packed.insert(packed.end(), updatedEntries.begin(), updatedEntries.end());
    DeleteEntries(host, s.PackedDir, packed, taken);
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
            // The unpacker works in the chosen archive's folder, now PackedDir.
            if (!RefusedForOpenSet(host, s.PackedDir, kNotUnpackedText))
                UnpackChosenArchive(host);
        }
        host.RefreshLists();
    }
    host.RebuildRunFileMenu();
}

} // namespace builder
