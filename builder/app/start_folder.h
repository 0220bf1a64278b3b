#pragma once
// The folder that the builder starts in when it is given a path: the desktop
// opens a set file with the builder, and a file manager starts it in a folder
// of its own.
#include <string>

namespace builder {

// path itself when it is a folder, else the folder that holds it ("." for a
// bare name, "/" for a name at the root).
std::string StartFolder(const std::string& path);

// Makes StartFolder(path) current; when it cannot be entered, says so and
// keeps the current folder. False then.
bool EnterStartFolder(const std::string& path);

} // namespace builder
