#pragma once
// Program files and the search for them on PATH.
#include <string>

namespace platform {

// A regular file that this user may execute.
bool IsExecutableFile(const std::string& path);

// The first executable file called name in the folders of $PATH (the system's
// usual folders when PATH is unset), as that folder and the name; "" when none.
std::string FindOnPath(const std::string& name);

} // namespace platform
