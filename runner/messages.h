#pragma once
// What the runner says, from its start to the deletion of the unpacked
// files: the captions of its boxes, the lines of its window and of PRACA,
// and every message and question of a run.
#include <string>
#include <vector>

#include "platform/core/folder_users.h"
#include "platform/core/program_kind.h"
#include "platform/core/runner_windows.h"
#include "set/set_proof.h"
#include "set/packer_run.h"
#include "runner/session.h"

namespace runner {

// Captions of the message boxes.
inline constexpr const char* kCaption = kIdleTitle;
inline constexpr const char* kErrorCaption = "Błąd";

// The window: its heading, its two lines while it waits for its programs,
// and the lead of the line that names what else it waits for.
inline constexpr const char* kWindowHeading = "Odwijacz 2.0";
inline constexpr const char* kRunsProgramsLine = "Uruchamia programy";
inline constexpr const char* kFromSetsLine = "z archiwów Sakwator";
inline constexpr const char* kWaitingForLead = "Czeka, aż skończy:";

// PRACA: its title, what it says while a packer works and once "Przerwij"
// was pressed, what it says of the run's own work, and what screen readers
// are told of its parts.
inline constexpr const char* kWorkTitle = "Praca";
inline constexpr const char* kPackerWorksText = "Pakowarka pracuje... poczekaj chwilkę...";
inline constexpr const char* kStoppingText = "Przerywam pracę... poczekaj chwilkę...";
inline constexpr const char* kStopCaption = "&Przerwij";
inline constexpr const char* kProvingText = "Sprawdzam spakowane pliki... poczekaj chwilkę...";
inline constexpr const char* kDeletingText = "Kasuję rozpakowane pliki... poczekaj chwilkę...";
inline constexpr const char* kProgressName = "Postęp pracy";
inline constexpr const char* kFileName = "Plik";
inline constexpr const char* kTimeName = "Czas";
inline constexpr const char* kStopDescription = "Przerywa pracę przed jej końcem";

// The start, before anything is unpacked.
inline constexpr const char* kBusyMessage =
    "Pliku nie można uruchomić podczas pracy pakowarki.\r\nPoczekaj aż pakowarka przestanie pracować !";
inline constexpr const char* kBrokenDescriptorText =
    "Błąd w strukturze archiwum Sakwator.\r\nArchiwum nie może być rozpakowane.";
// Put after the reason why a set stays packed.
inline constexpr const char* kNotUnpackedTail = "\r\nArchiwum nie zostało rozpakowane.";
// Why the runner cannot work without its window directory at path.
std::string WindowDirectoryText(const std::string& path, platform::DirectoryProblem problem);
// The question about program (as it would start, a full path) that the
// descriptor names as packer or unpacker and that is no packer of the profiles.
std::string UnknownPackerQuestion(const std::string& program);
// The end of a run refused before anything was unpacked.
std::string NotOpenedText(const RunnerSession& session);
std::string OtherSetOpenText(const std::string& openSet, const RunnerSession& session);
std::string OtherSetUnfinishedText(const std::string& otherSet);
std::string MarkNotWrittenText(const RunnerSession& session);

// A packer or a program that cannot be started: the lead, a line break,
// "- " and the Polish reason of the start error code.
inline constexpr const char* kPackerStartLead = "Wystąpił błąd podczas uruchamiania pakowarki";
inline constexpr const char* kProgramStartLead = "Nie mogę uruchomić pliku ";
std::string StartErrorReason(unsigned code);
std::string StartErrorText(const std::string& lead, unsigned code);
// A DOS or Windows program (kind as its file or name tells) that no
// emulator here runs: the start error "no association" and what to install.
std::string NoEmulatorText(const std::string& program, platform::ProgramKind kind);
// A program that ended at once with a non-zero exit status, run without a
// terminal (directly, or in emulator when not empty).
std::string QuickExitText(const std::string& program, const std::string& emulator, int status);
// A terminal program with no terminal and no emulator to run it in.
std::string NoTerminalEmulatorText(const std::string& program);

// The unpack, and the files that a run which did not finish left behind.
// A failed unpack at the opening, with what the user can still do when the
// archive's own test has told why.
std::string UnpackFailedText(const RunnerSession& session, const std::string& archive, const set::PackerRun& run,
                             set::ArchiveTest test, bool missing);
std::string UnfinishedRunQuestion(const RunnerSession& session);
// After a Nie to it.
std::string LeftAsTheyAreText(const RunnerSession& session);
// Processes that still work in the directory; Ponów waits for them.
std::string FolderInUseText(const RunnerSession& session, const std::vector<platform::FolderUser>& users);

// The end of a run.
inline constexpr const char* kQuitQuestion =
    "Czy na pewno chcesz zakończyć\r\npracę programu Odwijacz ?\r\nUwaga !   Nie wszystkie\r\n"
    "pliki archiwum zostały zamknięte";
inline constexpr const char* kDeleteQuestion = "Czy chcesz skasować rozpakowne pliki\r\nz archiwum Odwijacz ?";
// "\r\nRozpakowane pliki nie zostały skasowane:\r\nzostają w katalogu DIR.",
// the end of every message of a run whose files stay.
std::string KeptFilesTail(const RunnerSession& session);
// A re-pack that failed as outcome tells.
std::string KeptFilesText(const RunnerSession& session, const set::PackerRun& outcome);
// No backup of the archive could be made, so no packer ran.
std::string NoBackupText(const RunnerSession& session);
std::string ProofFailedText(const RunnerSession& session, const set::ProofResult& result);
// What follows it when never-changing files deleted beside the proof
// could not be put back (empty when none).
std::string NotPutBackText(const RunnerSession& session, const std::vector<std::string>& files);
std::string ChangedNeverChangingQuestion(const std::vector<std::string>& files);
// After a Nie to it.
std::string KeptWithTheirChangesText(const RunnerSession& session);
std::string DeletionStoppedText(const RunnerSession& session);

} // namespace runner
