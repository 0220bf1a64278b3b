#include "runner/proof.h"

#include <sys/stat.h>

#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "set/set_files.h"
#include "set/windows_set.h"
#include "runner/paths.h"
#include "runner/repack.h"

namespace runner {

namespace {

bool IsEmptyFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

} // namespace

std::string KeptFilesTail(const RunnerSession& session)
{
    return "\r\nRozpakowane pliki nie zostały skasowane:\r\nzostają w katalogu " + session.ArchiveDir + ".";
}

std::string ArchiveFileName(const RunnerSession& session, std::string_view ext)
{
    const auto lying = session.SetFileNames.find(ext);
    return lying != session.SetFileNames.end() ? lying->second : session.ArchiveName + std::string(ext);
}

std::string UnpackParamsOf(const RunnerSession& session, std::string_view ext)
{
    return set::WithSetFileNamedAsItLies(ReplaceExtension(session.UnpackParams, ext),
                                              ArchiveFileName(session, ext));
}

std::string ArchivePath(const RunnerSession& session, std::string_view ext)
{
    return platform::JoinPath(session.ArchiveDir, ArchiveFileName(session, ext));
}

bool ArchiveExists(const RunnerSession& session, std::string_view ext)
{
    return platform::GetFileAttributes(ArchivePath(session, ext)) >= 0;
}

bool NonUpdatedMayBeMissing(const RunnerSession& session)
{
    return IsEmptyFile(ArchivePath(session, set::kListExt));
}

std::optional<Snapshot> RecordNonUpdated(const RunnerSession& session, const set::RunUnpacker& run,
                                         set::ProofResult& failure)
{
    const Snapshot now = TakeSnapshot(session.ArchiveDir);
    if (!ArchiveExists(session, set::kNonUpdatedExt) && NonUpdatedMayBeMissing(session))
        return Snapshot{};
    const set::ProofRequest request{session.ArchiveDir,
                                         {ArchiveFileName(session, set::kNonUpdatedExt)},
                                         session.UnpackerExe,
                                         session.UnpackParams,
                                         PathsOf(now)};
    const set::ProofResult result = set::ProveArchiveSet(request, run);
    if (!result.Proven() && result.outcome != set::ProofResult::Outcome::FilesDiffer) {
        failure = result;
        return std::nullopt;
    }
    Snapshot record = now;
    for (const std::string& path : result.missing)
        record.erase(path);
    // Held in another form: recorded so that it never matches.
    for (const std::string& path : result.different)
        record[path].size = -1;
    return record;
}

RunnerProof ProveBeforeDeletion(const RunnerSession& session, const std::optional<Snapshot>& nonUpdated,
                                const set::RunUnpacker& run, const platform::ShowWork& compare)
{
    RunnerProof proof;
    if (nonUpdated) {
        proof.nonUpdated = *nonUpdated;
    } else if (std::optional<Snapshot> found = RecordNonUpdated(session, run, proof.result)) {
        proof.nonUpdated = std::move(*found);
    } else {
        return proof;
    }
    set::ProofRequest request{session.ArchiveDir, {}, session.UnpackerExe, session.UnpackParams, {}};
    for (const auto& [path, state] : TakeSnapshot(session.ArchiveDir)) {
        auto unpacked = proof.nonUpdated.find(path);
        if (unpacked == proof.nonUpdated.end())
            request.files.push_back(path);
        else if (!(unpacked->second == state) &&
                 !(state.kind == EntryState::Kind::Folder && unpacked->second.kind == EntryState::Kind::Folder))
            proof.changedNeverChanging.push_back(path);
    }
    if (request.files.empty())
        return proof;
    request.archives.push_back(ArchiveFileName(session, set::kUpdatedExt));
    proof.result = set::ProveArchiveSet(request, run, compare);
    return proof;
}

std::string ProofFailedText(const RunnerSession& session, const set::ProofResult& result)
{
    return set::ProofFailureText(result, session.ArchiveDir) + KeptFilesTail(session);
}

std::string ChangedNeverChangingQuestion(const std::vector<std::string>& files)
{
    std::string text = "Program zmienił plik " + files.front() +
                       ",\r\nktóry należy do plików nie uaktualnianych:\r\njego zmian nie ma w żadnym archiwum.";
    if (files.size() > 1)
        text += "\r\nTakich plików jest " + std::to_string(files.size()) + ".";
    return text + "\r\nCzy mimo to skasować rozpakowane pliki ?";
}

std::string UnpackFailedText(const RunnerSession& session, const std::string& archive, const set::PackerRun& run,
                             set::ArchiveTest test, bool missing)
{
    std::string text = missing ? "Brak archiwum " + archive + "." : set::UnpackFailureText(archive, run, test);
    const std::string backup = BackupFileName(session.ArchiveName);
    if (!missing && test == set::ArchiveTest::Damaged) {
        // What the user can still do with it.
        if (archive == ArchiveFileName(session, set::kUpdatedExt) &&
            platform::GetFileAttributes(platform::JoinPath(session.ArchiveDir, backup)) >= 0)
            text += "\r\nW katalogu jest starsza kopia tego archiwum, " + backup + ": zmień jej nazwę na " + archive +
                    ", żeby otworzyć archiwum w poprzedniej postaci.";
        else
            text += "\r\nOdtwórz je z kopii zapasowej, jeśli ją masz.";
    } else if (!missing && test == set::ArchiveTest::Sound) {
        text += "\r\nSprawdź, czy w katalogu " + session.ArchiveDir + " jest miejsce i prawo zapisu.";
    }
    return text + "\r\nProgram nie został uruchomiony, archiwum pozostaje bez zmian.";
}

std::string UnfinishedRunQuestion(const RunnerSession& session)
{
    return "W katalogu archiwum " + session.ArchiveName + "\r\n" + session.ArchiveDir +
           "\r\nsą pliki, które nie zostały spakowane.\r\nCzy spakować je najpierw do archiwum ?";
}

std::string LeftAsTheyAreText(const RunnerSession& session)
{
    return "Archiwum " + session.ArchiveName + " nie zostało otwarte: pliki w katalogu\r\n" + session.ArchiveDir +
           "\r\nzostają takie, jakie są. Przy następnym otwarciu archiwum Odwijacz znów zapyta, czy je spakować.";
}

std::string KeptWithTheirChangesText(const RunnerSession& session)
{
    return "Rozpakowane pliki nie zostały skasowane:\r\nzostają w katalogu " + session.ArchiveDir +
           " razem ze zmianami plików nie uaktualnianych.";
}

std::string OtherSetOpenText(const std::string& openSet, const RunnerSession& session)
{
    return "W tym katalogu pracuje już archiwum " + openSet + ".\r\nArchiwum " + session.ArchiveName +
           " można otworzyć, gdy tamto zostanie zamknięte.";
}

std::string OtherSetUnfinishedText(const std::string& otherSet)
{
    return "W tym katalogu zostały rozpakowane pliki archiwum " + otherSet + ".\r\nOtwórz najpierw archiwum " +
           otherSet + ", żeby je spakować.";
}

std::string MarkNotWrittenText(const RunnerSession& session)
{
    return "Nie mogę zapisać pliku " + ArchiveFileName(session, set::kPatternExt) + " w katalogu " +
           session.ArchiveDir + ".\r\nArchiwum nie zostanie rozpakowane.";
}

} // namespace runner
