#pragma once
// The desktop's terminal emulator, for a program that needs a terminal
// when none is at hand.
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct TerminalEmulator {
    std::string program;             // the emulator's file, as found
    std::vector<std::string> before; // its arguments before the program: {"-e"}
};

// The first found of $TERMINAL (a name on PATH or a path), x-terminal-emulator,
// xdg-terminal-exec, konsole, gnome-terminal, xfce4-terminal and xterm;
// nothing when none is there.
std::optional<TerminalEmulator> FindTerminalEmulator();

// The emulator's arguments that run program in it, as one argument: no shell.
std::vector<std::string> TerminalArguments(const TerminalEmulator& emulator, const std::string& program);

// What to install when no emulator is found.
inline constexpr const char* kTerminalEmulatorPackage = "xterm";

} // namespace platform
