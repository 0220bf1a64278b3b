#pragma once
// Which program opens a file: the file itself when it is executable, else
// the desktop's association for its MIME type (xdg-mime and the desktop
// entry's Exec line).
#include <string>
#include <vector>

namespace platform {

// Error codes of the shell functions (results below 32).
enum : int {
    SE_ERR_OOM = 0, // the system is out of resources
    SE_ERR_FNF = 2,
    SE_ERR_PNF = 3,
    SE_ERR_ACCESSDENIED = 5,
    SE_ERR_NOMEMORY = 8,
    SE_ERR_EXEFORMAT = 11,
    SE_ERR_NOASSOC = 31,
};

struct AssociatedCommand {
    int error = 0;                 // 0, or SE_ERR_FNF / SE_ERR_PNF / SE_ERR_NOASSOC
    std::string program;           // full path of the program that opens the file
    std::vector<std::string> argv; // its command line for the file, argv[0] as the entry names it
};

// The program associated with a document and the command line that opens
// it, from the desktop entry that `xdg-mime query default` names for the
// file's MIME type. An executable file is not looked at specially here.
AssociatedCommand AssociatedProgram(const std::string& file);
// The same for a file of the MIME type `mime`, whatever the file holds.
AssociatedCommand AssociatedProgramForType(const std::string& mime, const std::string& file);

// The program that opens `file` (relative to `directory` unless it is a
// full path): the file itself when it is an executable file or a Windows
// program file (.exe, .com, or beginning with "MZ"), else its associated
// program. Returns a value above 32 with `result` set, or one of
// the error codes above with `result` empty.
int FindExecutable(const std::string& file, const std::string& directory, std::string& result);

} // namespace platform
