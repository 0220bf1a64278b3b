#pragma once
// What the unpacked copy of an archive holds, as recorded at moments of
// the run, and the dating that keeps the re-pack from skipping a change.
#include <ctime>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace runner {

// One entry as the file system reports it (a link as a link).
struct EntryState {
    enum class Kind { File, Folder, Other } kind = Kind::Other;
    off_t size = 0;
    timespec modified{};
    timespec changed{}; // the change time: every write moves it, no program sets it
    bool operator==(const EntryState& other) const;
};

// Entries by their path relative to the archive directory.
using Snapshot = std::map<std::string, EntryState>;

// Every entry below dir that the deletion of the unpacked files takes, at
// every depth: the set files at the top (.sk0 to .sk4 in any case) are left
// out, links are entries and never followed.
Snapshot TakeSnapshot(const std::string& dir);

// The paths of a snapshot, in order.
std::vector<std::string> PathsOf(const Snapshot& snapshot);

// The entries of `record` that are still the same in `now`.
Snapshot Unchanged(const Snapshot& record, const Snapshot& now);

// Packers keep file times in 2-second steps (DOS time).
inline constexpr time_t kPackerTimeStep = 2;

// Every file of dir whose content may have changed since `unpacked` was
// taken (its change time, size or time moved) is dated so that the
// packer's step of its time lies after that of its archived copy: a
// change that kept its time, or fell within the same step, is re-packed.
// New files need nothing: packers add them. Returns how many were dated.
int DateChangesAfterTheirCopies(const std::string& dir, const Snapshot& unpacked);
// The same with dir's snapshot taken already.
int DateChangesAfterTheirCopies(const std::string& dir, const Snapshot& unpacked, const Snapshot& now);

// Whether an entry of `unpacked` is a folder in `now` and was none, or the other way round.
bool KindChanged(const Snapshot& unpacked, const Snapshot& now);

// For a run without a record (a recovered run): the files that differ from
// their copies in `archive` are dated into a packer's step after both their
// own time and the archive's (no copy in it is newer than the file).
int DateAfterArchive(const std::string& dir, const std::vector<std::string>& files, const std::string& archive);

} // namespace runner
