#pragma once
// What the external packers cannot do, asked before one is started.
#include <string>
#include <vector>

namespace set {

// Whether a program file is arj: its name, links followed, is arj or
// arj.exe in any case, or the file carries arj's banner (a copy under
// another name).
bool IsArj(const std::string& programFile);

// The names at the top of a directory that begin with ".", sorted: arj
// hangs on them, packing or unpacking (inside a folder they are fine; see
// arj_steps.h for how they are packed).
std::vector<std::string> NamesArjHangsOn(const std::string& directory);

} // namespace set
