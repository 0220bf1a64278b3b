#pragma once
// The runner's mark of a run in the archive directory, NAME.sk4, as any
// program reads it: which set has unpacked files there, and whether a live
// runner holds them (it keeps the mark locked while it works).
#include <string>
#include <vector>

namespace set {

enum class MarkState {
    Nothing,   // no mark
    Unpacking, // the archives are being unpacked, or a run died doing so
    Running,   // the files may hold changes: the program runs, or a run died
    Other,     // a .sk4 file that is no mark (a pattern file left by a creation)
};

// The first two lines of the mark of the set file fileName in a phase
// (Unpacking or Running): its own name, then the phase as a path below it,
// which no file can have.
std::string MarkHead(const std::string& fileName, MarkState phase);

// What the bytes of the set file fileName say.
MarkState ReadMark(const std::string& fileName, const std::string& bytes);

// A set's mark found in a directory.
struct SetMark {
    std::string archiveName;
    bool open = false; // a live runner holds it
};

// The marks in dir (.sk4 files in any case whose content is a mark), but
// that of the set `except`.
std::vector<SetMark> SetMarksIn(const std::string& dir, const std::string& except = {});

// The sets of dir that a live runner has open.
std::vector<std::string> OpenSetsIn(const std::string& dir);

} // namespace set
