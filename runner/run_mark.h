#pragma once
// The mark of an unfinished run in the archive directory.
//
// While unpacked files lie in the directory, the runner keeps NAME.sk4
// there, open and locked: its first line names itself, so that the
// re-pack's exclusion of the files listed in NAME.sk4 leaves out the mark;
// its second line names the phase as a path below the mark, which no file
// can have; its third names the backup of the archive during a re-pack,
// and the lines after it the files of every set in the directory, which
// the re-pack thus leaves out too. A mark that nobody holds tells the next runner that a run
// ended before its files were packed and deleted; a mark held by a live
// runner tells a runner of another set that the directory is taken.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "set/run_marks.h"

namespace runner {

enum class RunPhase {
    Unpacking, // only copies of the archives are there, perhaps cut short
    Running,   // the program runs or the files are being re-packed
};

class RunMark {
public:
    // What NAME.sk4 held when the mark was claimed.
    using Found = set::MarkState;

    // Takes the directory for the set `name`: opens NAME.sk4 (without
    // changing it) and locks it. Nothing when it cannot be locked, or when
    // NAME.sk4 is no plain file (a pipe, a device, a symbolic link): such
    // a file is neither followed nor waited for.
    static std::unique_ptr<RunMark> Claim(const std::string& dir, const std::string& name);
    ~RunMark(); // releases the lock; the file stays unless removed
    RunMark(const RunMark&) = delete;
    RunMark& operator=(const RunMark&) = delete;

    Found found() const { return found_; }
    const std::string& fileName() const { return fileName_; }

    // Writes the mark with this phase and the set files of the directory as
    // they are now; false when it cannot be written.
    bool SetPhase(RunPhase phase);
    // Entries that the re-pack leaves out besides the set files, written
    // after them by every later SetPhase (those that would make the mark
    // larger than a mark may be are left out).
    void ExcludeAlso(std::vector<std::string> entries) { alsoExcluded_ = std::move(entries); }
    // Erases the mark: the run is over. Done last.
    void Remove();
    // The run ended before it began: leaves the file as it was found when
    // nothing was written since, and removes one that this claim created
    // unless it holds a whole mark (so a mark that could not be written,
    // the disk being full, leaves no empty NAME.sk4 behind).
    void Abandon();

private:
    RunMark(std::string dir, std::string fileName, std::string backup, int fd, Found found);
    std::string dir_;
    std::string path_;
    std::string fileName_;
    std::string backup_;
    int fd_;
    Found found_;
    bool whole_ = false; // the last SetPhase wrote the whole mark
    std::vector<std::string> alsoExcluded_;
};

// The marks of sets other than `name` in dir.
inline std::vector<set::SetMark> OtherSetMarks(const std::string& dir, const std::string& name)
{
    return set::SetMarksIn(dir, name);
}

} // namespace runner
