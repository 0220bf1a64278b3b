#pragma once
// What the external packers cannot do, asked before one is started.
#include <string>
#include <vector>

namespace platform {

// Whether a program file is arj: its name, links followed, is arj or
// arj.exe in any case, or the file carries arj's banner (a copy under
// another name).
bool IsArj(const std::string& programFile);

// The names at the top of a directory that begin with ".", sorted: arj
// hangs on them, packing or unpacking (inside a folder they are fine).
std::vector<std::string> NamesArjHangsOn(const std::string& directory);

// The names that stop a packing run of `program` (as the program start
// finds it from `directory`) in `directory`; empty when it may run.
std::vector<std::string> NamesThatStopPacking(const std::string& program, const std::string& directory);

// Why such a run is not started: "pakowarka ARJ zawiesza się na ..." with the names.
std::string NamesThatStopPackingText(const std::vector<std::string>& names);

} // namespace platform
