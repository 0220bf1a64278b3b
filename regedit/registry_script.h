#pragma once
// A registry script as REGEDIT imports it ("REGEDIT", then lines
// "HKEY_CLASSES_ROOT\key = value"), read for the file types it registers.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace regedit {

// One file type: the extension, its class's description and the program
// that opens it.
struct FileType {
    std::string extension;   // without the dot, in lower case: "sk0"
    std::string className;   // "Odwijacz"
    std::string description; // "Aplikacja Sakwator"; empty when the script names none
    std::string program;     // a full path or a bare name; empty without an open command
    bool takesFile = false;  // the command hands over the opened file ("%1")
};

// A line that was not understood or names what the desktop cannot take,
// numbered from 1, and what is wrong with it.
struct ScriptProblem {
    int line = 0;
    std::string text;
    std::string reason = "niezrozumiały wiersz";
};

// What the desktop's tools take, checked as the script is read.
// An extension's MIME subtype is "x-sakwator-" + extension, and a subtype
// holds at most 127 characters (RFC 6838); update-mime-database itself fails
// past 247, where the file it writes for the type outgrows a file name.
inline constexpr std::string_view kMimeSubtypePrefix = "x-sakwator-";
inline constexpr std::size_t kMaxMimeSubtype = 127;
inline constexpr std::size_t kMaxExtension = kMaxMimeSubtype - kMimeSubtypePrefix.size();
// A program that can be started: its path shorter than PATH_MAX (4096 with
// the end byte), each part of it within a file name (255 bytes).
inline constexpr std::size_t kMaxProgramPath = 4095;
inline constexpr std::size_t kMaxPathPart = 255;
// Its name makes the desktop entry's file NAME.desktop, written as
// NAME.desktop.new first, which must fit a file name.
inline constexpr std::size_t kMaxProgramName = kMaxPathPart - std::string_view(".desktop.new").size();

struct RegistryScript {
    bool isScript = false;       // the first line is "REGEDIT"
    std::vector<FileType> types; // in the order of their extension lines
    std::vector<ScriptProblem> problems;
};

// Reads the script's text (CR LF or LF line ends, an end mark 0x1A ends it).
// Understood: an extension's class (".SK0 = Odwijacz"), a class's
// description ("Odwijacz = ...") and its open command
// ("Odwijacz\shell\open\command = /d/odwijacz %1"), keys compared without
// regard to case. Everything else but empty lines is a problem, and so are
// lines that are no UTF-8, extensions and programs past the bounds above
// and programs whose name begins with "-" (a tool would take it for an
// option).
RegistryScript ReadRegistryScript(std::string_view text);

} // namespace regedit
