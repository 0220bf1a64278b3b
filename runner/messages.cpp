/*
 * Builds the Polish messages and questions of a run as strings; showing them is left to the
 * callers. Lines are parted by "\r\n", and some functions return only a piece that is joined to
 * another, so their leading breaks and final full stops have to fit. FilesStayIn and KeptFilesTail
 * give the shared ending of runs whose files stay, and StartErrorText the shared form of start
 * errors. UnpackFailedText also looks into the archive directory, to offer a backup only when one
 * is there.
 */
#include "runner/messages.h"

#include <cstdint>

#include "platform/core/association.h"
#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "platform/core/foreign_programs.h"
#include "platform/core/packer_output.h"
#include "platform/core/terminal_emulator.h"
#include "set/set_files.h"
#include "runner/backup.h"
#include "runner/proof.h"

namespace runner {

namespace {

// Where every message of a run whose files stay sends the user.
std::string FilesStayIn(const RunnerSession& session)
{
    // No full stop here: KeptFilesTail adds one, while KeptWithTheirChangesText carries the
    // sentence on.
    return "Rozpakowane pliki nie zostały skasowane:\r\nzostają w katalogu " + session.ArchiveDir;
}

} // namespace

std::string WindowDirectoryText(const std::string& path, platform::DirectoryProblem problem)
{
    // Stands for CannotCreate, and for None, which names no reason of its own.
    const char* reason = "nie daje się utworzyć";
    switch (problem) {
    case platform::DirectoryProblem::NotAFolder: reason = "nie jest katalogiem"; break;
    case platform::DirectoryProblem::OtherOwner: reason = "należy do innego użytkownika"; break;
    case platform::DirectoryProblem::OpenToOthers: reason = "jest dostępny dla innych użytkowników"; break;
    case platform::DirectoryProblem::CannotCreate:
    case platform::DirectoryProblem::None: break;
    }
    return "Odwijacz nie może pracować: katalog jego okien\r\n" + path + "\r\n" + reason + ".";
}

std::string UnknownPackerQuestion(const std::string& program)
{
    // The text states as a fact that the program is no known packer, so the caller must have
    // checked that before asking.
    return "Archiwum chce użyć programu " + program +
           " jako pakowarki.\r\nNie jest to żadna z pakowarek Sakwatora ani program wskazany w jego ustawieniach:"
           "\r\narchiwum z niepewnego źródła może tak uruchomić dowolny program.\r\nCzy mimo to kontynuować ?";
}

std::string NotOpenedText(const RunnerSession& session)
{
    return "Archiwum " + session.ArchiveName + " nie zostało otwarte: katalog " + session.ArchiveDir +
           " pozostaje bez zmian.";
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
    // The message says that the archive will not be unpacked, so the run must not go on to unpack
    // it.
    return "Nie mogę zapisać pliku " + ArchiveFileName(session, set::kPatternExt) + " w katalogu " +
           session.ArchiveDir + ".\r\nArchiwum nie zostanie rozpakowane.";
}

std::string StartErrorReason(unsigned code)
{
    switch (code) {
    case 2: return "nie mogę odnaleźć pliku.";
    case 3: return "błędna ścieżka.";
    case 8: return "zabrakło pamięci.";
    case 10: return "niezgodna wersja Windows.";
    case 11: return "błąd w pliku EXE.";
    case 15: return "program wymaga trybu rzeczywistego.";
    case 20: return "błąd w pliku DLL.";
    case 21: return "program pracuje w trybie 32 - bitowym.";
    case 31: return "plik nie jest skojarzony z żadnym programem.";
    // The code is shown as a signed 16-bit number: 65535 gives "błąd numer -1.".
    default: return "błąd numer " + std::to_string(static_cast<std::int16_t>(code)) + ".";
    }
}

std::string StartErrorText(const std::string& lead, unsigned code)
{
    // With kProgramStartLead, "gra.exe" and code 2 this gives "Nie mogę uruchomić pliku gra.exe",
    // then "- nie mogę odnaleźć pliku." on the next line.
    return lead + "\r\n- " + StartErrorReason(code);
}

std::string NoEmulatorText(const std::string& program, platform::ProgramKind kind)
{
    const std::string dosBox = std::string("DOSBox: zainstaluj pakiet ") + platform::kDosBoxPackage;
    const std::string wine = std::string("Wine: zainstaluj pakiet ") + platform::kWinePackage;
    std::string hint;
    // Each hint completes the sentence that begins "To program " below, and leaves the full stop
    // to it.
    switch (kind) {
    case platform::ProgramKind::Dos: hint = "DOS, który działa tu w programie " + dosBox; break;
    case platform::ProgramKind::Windows: hint = "Windows, który działa tu w programie " + wine; break;
    case platform::ProgramKind::DosOrWindows:
    case platform::ProgramKind::Native:
        // Where the kind does not settle on one emulator, both packages are named.
        hint = std::string("DOS lub Windows, który działa tu w programie DOSBox lub Wine: zainstaluj pakiet ") +
               platform::kDosBoxPackage + " lub " + platform::kWinePackage;
        break;
    }
    return StartErrorText(kProgramStartLead + program, platform::SE_ERR_NOASSOC) + "\r\nTo program " + hint + ".";
}

std::string QuickExitText(const std::string& program, const std::string& emulator, int status)
{
    // Holds the full stop too: status 3 gives " (kod 3).", which ends the sentence in both texts
    // below.
    const std::string code = " (kod " + std::to_string(status) + ").";
    if (!emulator.empty())
        return "Emulator terminala " + emulator + " z programem " + program + " zakończył pracę zaraz po uruchomieniu" +
               code;
    // The advice to mark the program as a terminal one is given only when it was started without
    // an emulator.
    return "Program " + program + " zakończył pracę zaraz po uruchomieniu" + code +
           "\r\nJeśli to program terminalowy, oznacz go w programie Sakwator jako terminalowy.";
}

std::string NoTerminalEmulatorText(const std::string& program)
{
    return "Program " + program + " potrzebuje terminala, a nie znalazłem żadnego emulatora terminala." +
           "\r\nZainstaluj emulator terminala, np. pakiet " + platform::kTerminalEmulatorPackage +
           " (lub inny, który daje polecenie x-terminal-emulator), albo wskaż go w zmiennej TERMINAL.";
}

std::string UnpackFailedText(const RunnerSession& session, const std::string& archive, const set::PackerRun& run,
                             set::ArchiveTest test, bool missing)
{
    // For a missing archive, run and test say nothing: neither is read here, and both branches
    // below are passed over.
    std::string text = missing ? "Brak archiwum " + archive + "." : set::UnpackFailureText(archive, run, test);
    // For the set Gra this is Gra~.sk3, a copy of Gra.sk3 alone; that is why the advice to rename
    // it is given only when the changing archive is the damaged one.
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
        // The archive itself tested sound, so the cause is sought where its files were to be
        // written.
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
    // The text promises the same question at the next opening, so whatever brings that question up
    // must be left in place.
    return "Archiwum " + session.ArchiveName + " nie zostało otwarte: pliki w katalogu\r\n" + session.ArchiveDir +
           "\r\nzostają takie, jakie są. Przy następnym otwarciu archiwum Odwijacz znów zapyta, czy je spakować.";
}

std::string FolderInUseText(const RunnerSession& session, const std::vector<platform::FolderUser>& users)
{
    // The text names the buttons Ponów and Anuluj, so the box that shows it must offer both.
    return "W katalogu archiwum " + session.ArchiveName + "\r\n" + session.ArchiveDir +
           "\r\npracuje jeszcze: " + platform::FolderUsersText(users) +
           ".\r\nPliki zostaną spakowane, gdy skończy pracę: wtedy wybierz Ponów.\r\n"
           "Anuluj kończy pracę Odwijacza i zostawia katalog bez zmian.";
}

std::string KeptFilesTail(const RunnerSession& session)
{
    // Begins with a line break, so that it can be put straight after a finished sentence.
    return "\r\n" + FilesStayIn(session) + ".";
}

std::string KeptFilesText(const RunnerSession& session, const set::PackerRun& outcome)
{
    std::string text = "Archiwum " + session.ArchiveName + " nie zostało uaktualnione";
    // A packer that never started has no exit status to tell of; the empty string then leaves out
    // the brackets as well.
    const std::string end = outcome.started
                                ? platform::PackerEndText(outcome.exitStatus, outcome.signal, outcome.stopped)
                                : "";
    if (!end.empty())
        text += " (" + end + ")";
    // The packer's last lines come before the tail, so that the place where the files stay is read
    // last.
    return text + "." + platform::OutputLinesText(outcome.lastLines) + KeptFilesTail(session);
}

std::string NoBackupText(const RunnerSession& session)
{
    // The full disk is only a guess, hence its question mark: ArchiveBackup::Keep tells that no
    // backup was made, not why.
    return "Archiwum " + session.ArchiveName + " nie zostało uaktualnione: nie mogę zrobić kopii archiwum " +
           ArchiveFileName(session, set::kUpdatedExt) + " na czas pakowania (brak miejsca na dysku?)." +
           KeptFilesTail(session);
}

std::string ProofFailedText(const RunnerSession& session, const set::ProofResult& result)
{
    return set::ProofFailureText(result, session.ArchiveDir) + KeptFilesTail(session);
}

std::string NotPutBackText(const RunnerSession& session, const std::vector<std::string>& files)
{
    // Lets the caller append the result without a check, and guards files.front() below, which
    // must not be called on an empty list.
    if (files.empty())
        return {};
    // Goes on from the end of ProofFailedText: all files stay in the directory "apart from" this
    // one.
    std::string text = "\r\nPoza plikiem " + files.front() +
                       ", skasowanym w czasie sprawdzania jako niezmieniony:\r\nnie udało się go przywrócić, "
                       "jego kopia jest w archiwum " +
                       ArchiveFileName(session, set::kNonUpdatedExt) + ".";
    // Only the first file is named; the number counts it too, so three files give "Takich plików
    // jest 3.".
    if (files.size() > 1)
        text += "\r\nTakich plików jest " + std::to_string(files.size()) + ".";
    return text;
}

std::string ChangedNeverChangingQuestion(const std::vector<std::string>& files)
{
    // The list must hold at least one name, as its first is read without a check.
    std::string text = "Program zmienił plik " + files.front() +
                       ",\r\nktóry należy do plików nie uaktualnianych:\r\njego zmian nie ma w żadnym archiwum.";
    if (files.size() > 1)
        text += "\r\nTakich plików jest " + std::to_string(files.size()) + ".";
    // A yes gives up the program's changes to these files for good, since no archive holds them.
    return text + "\r\nCzy mimo to skasować rozpakowane pliki ?";
}

std::string KeptWithTheirChangesText(const RunnerSession& session)
{
    return FilesStayIn(session) + " razem ze zmianami plików nie uaktualnianych.";
}

std::string DeletionStoppedText(const RunnerSession& session)
{
    // Some files may be gone already, so the text speaks only of the remaining ones and sends the
    // user to the next opening of the set.
    return "Kasowanie rozpakowanych plików zostało przerwane: pozostałe pliki zostają w katalogu " +
           session.ArchiveDir + ".\r\nPrzy następnym otwarciu archiwum " + session.ArchiveName +
           " Odwijacz zapyta, czy je spakować.";
}

} // namespace runner
