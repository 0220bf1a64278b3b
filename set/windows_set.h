#pragma once
// Sets made on the Windows side, read in the Windows sense: "*.*" is every
// name, "\" stands between folders, and names match the unpacked files
// without regard to case. The set's own files stay as they are: its lines
// are translated where they are used, so it still opens where it came from.
#include <string>
#include <string_view>
#include <vector>

namespace set {

// Whether a descriptor comes from the Windows side: its line 3 or 5 names
// a program ending in ".exe", or one of its lines holds "\" or "*.*".
// lines: the descriptor's lines from line 1 on, as read.
bool IsWindowsMadeSet(const std::vector<std::string>& lines);

// A Windows full path ("c:\gry\prog.exe"): its second character is ":".
bool IsDrivePath(std::string_view path);

// What the system says of a program on a drive path: that it lies outside
// the archive directory, on a drive of Windows that is not here.
std::string ProgramOnADriveText(const std::string& program);

// A packer as a Windows-made set names it, as the program start looks for
// it here: a Windows path ("c:\arj\ARJ.EXE") gives its file name, and a
// DOS program's name ends in lower case ("arj.exe"). Other names stay.
std::string WindowsProgramName(std::string_view program);

// The path with "/" for every "\".
std::string WithOurSeparators(std::string_view path);

// The parameters with every "*.*" that stands alone made "*".
std::string WithOurAllFiles(std::string_view params);

// Whether two UTF-8 names are the same without regard to the case of
// their letters (ASCII, Latin-1 and Latin Extended-A, Polish among them).
bool SameNameNoCase(std::string_view a, std::string_view b);

// A relative path below dir as it lies there: a name that is not there as
// written is the first entry of its folder (in byte order) that equals it
// without regard to case; names that match nothing stay as written, and a
// trailing "/" stays.
std::string FindNoCase(const std::string& dir, std::string_view relative);

// A relative path of a Windows-made set below dir: as written when that
// exists, else with "/" for "\" and found without regard to case. A full
// path stays as it is.
std::string WindowsPathBelow(const std::string& dir, std::string_view path);

// The parameters with every word that names a set file without regard to
// case, alone or after a switch ("-x!Gra.sk1"), made to name it as it lies
// ("x -r -y Gra.sk2" for GRA.SK2 gives "x -r -y GRA.SK2").
std::string WithSetFileNamedAsItLies(std::string_view params, std::string_view setFile);

// The lines of a Windows-made set's list file that a packer here would
// miss (its CR LF line ends, "\", names in another case), each as it
// names the entry in dir ("dane/" for "DANE\"); lines that need nothing
// are left out, so a list written here gives none. Empty when the file
// cannot be read.
std::vector<std::string> TranslatedListLines(const std::string& dir, const std::string& listFile);

} // namespace set
