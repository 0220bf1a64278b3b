#pragma once
// The message shown when a packer or a program cannot be started.
#include <string>

#include "platform/core/program_kind.h"

namespace runner {

inline constexpr const char* kPackerStartLead = "Wystąpił błąd podczas uruchamiania pakowarki";
inline constexpr const char* kProgramStartLead = "Nie mogę uruchomić pliku ";

// The Polish reason of a start error code.
std::string StartErrorReason(unsigned code);
// lead, a line break, "- " and the reason.
std::string StartErrorText(const std::string& lead, unsigned code);
// Shows StartErrorText in a "Błąd" box and returns when it is closed.
void ShowStartError(const std::string& lead, unsigned code);

// A program that ended within kAtOnceMs of its start with a non-zero exit
// status, run without a terminal (directly, or in emulator when not empty).
inline constexpr int kAtOnceMs = 1000;
std::string QuickExitText(const std::string& program, const std::string& emulator, int status);
// A terminal program with no terminal and no emulator to run it in.
std::string NoTerminalEmulatorText(const std::string& program);

// A DOS or Windows program (kind as its file or name tells) that no
// emulator here runs: the start error "no association" and what to install.
std::string NoEmulatorText(const std::string& program, platform::ProgramKind kind);
// The start error of a program: StartErrorText with kProgramStartLead and
// the program, or NoEmulatorText when no emulator runs its file.
std::string ProgramStartErrorText(const std::string& program, unsigned code);
void ShowProgramStartError(const std::string& program, unsigned code);

} // namespace runner
