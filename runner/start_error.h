#pragma once
// The message shown when a packer or a program cannot be started.
#include <string>

namespace runner {

// Shows StartErrorText in a "Błąd" box and returns when it is closed.
void ShowStartError(const std::string& lead, unsigned code);

// A program that ends within this time of its start with a non-zero exit
// status, run without a terminal, is told of (QuickExitText).
inline constexpr int kAtOnceMs = 1000;

// The start error of a program: StartErrorText with kProgramStartLead and
// the program, or NoEmulatorText when no emulator runs its file.
std::string ProgramStartErrorText(const std::string& program, unsigned code);
void ShowProgramStartError(const std::string& program, unsigned code);

} // namespace runner
