#pragma once
// A process on a pseudo-terminal of the test's own, as a shell starts it:
// the terminal is its controlling one and its group holds the foreground.
#include <functional>
#include <string>

namespace sktest {

struct TerminalRun {
    int exitStatus = -1; // -1 when it did not exit by itself within the time (then killed by its id)
    bool typed = false;  // whether the line was typed
};

// Forks; the child runs child() and exits with what it returns (or execs).
// What the child writes to the terminal is read all along, and `line` with
// a line end is typed once another group than the child's holds the
// terminal's foreground: a program that the child gave the terminal.
TerminalRun RunOnPseudoTerminal(const std::function<int()>& child, const std::string& line, int timeoutSeconds = 60);

} // namespace sktest
