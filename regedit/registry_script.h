#pragma once
// A registry script as REGEDIT imports it ("REGEDIT", then lines
// "HKEY_CLASSES_ROOT\key = value"), read for the file types it registers.
#include <string>
#include <string_view>
#include <vector>

namespace regedit {

// One file type: the extension, its class's description and the program
// that opens it.
struct FileType {
    std::string extension;    // without the dot, in lower case: "sk0"
    std::string className;    // "Odwijacz"
    std::string description;  // "Aplikacja Sakwator"; empty when the script names none
    std::string program;      // a full path or a bare name; empty without an open command
    bool takesFile = false;   // the command hands over the opened file ("%1")
};

// A line that was not understood, numbered from 1.
struct ScriptProblem {
    int line = 0;
    std::string text;
};

struct RegistryScript {
    bool isScript = false;  // the first line is "REGEDIT"
    std::vector<FileType> types;  // in the order of their extension lines
    std::vector<ScriptProblem> problems;
};

// Reads the script's text (CR LF or LF line ends, an end mark 0x1A ends it).
// Understood: an extension's class (".SK0 = Odwijacz"), a class's
// description ("Odwijacz = ...") and its open command
// ("Odwijacz\shell\open\command = /d/odwijacz %1"), keys compared without
// regard to case. Everything else but empty lines is a problem.
RegistryScript ReadRegistryScript(std::string_view text);

} // namespace regedit
