#pragma once
// What the unpacked copy of an archive holds, as recorded at moments of
// the run, and the dating that keeps the re-pack from skipping a change.
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace runner {

// One entry as the file system reports it (a link as a link).
struct EntryState {
    enum class Kind : std::uint8_t { File, Folder, Other } kind = Kind::Other;
    off_t size = 0;
    timespec modified{};
    timespec changed{}; // the change time: every write moves it, no program sets it
    bool operator==(const EntryState& other) const;
};

// Entries by their path relative to the archive directory, in path order
// (bytewise). A folder of 100,000 entries is recorded in a few megabytes:
// one sorted array of compact entries, their paths in one shared buffer.
// Each entry carries a mark, which the run gives the files that came from
// the never-changing archive.
class Snapshot {
    // One recorded entry: 40 bytes, its path in the snapshot's buffer.
    // Times keep their seconds whole; nanoseconds take 30 bits.
    struct Stored {
        std::int64_t size;
        std::int64_t modifiedSec;
        std::int64_t changedSec;
        std::uint32_t modifiedNsec : 30;
        std::uint32_t kind : 2;
        std::uint32_t changedNsec : 30;
        std::uint32_t marked : 1;
        std::uint32_t pathStart;
        std::uint32_t pathLength;
    };

public:
    struct Entry {
        std::string_view path; // valid while the snapshot lives unchanged
        EntryState state;
    };
    class Iterator;

    // Collects entries in any order, in blocks of a fixed size, so that
    // Finish() moves them into arrays of their exact size, freeing block
    // after block, and sorts them once.
    class Builder {
    public:
        void Add(std::string_view path, const EntryState& state);
        Snapshot Finish() &&;

    private:
        static constexpr std::size_t kBlockEntries = 4096;
        static constexpr std::size_t kBlockBytes = 65536;
        std::vector<std::vector<char>> paths_;
        std::vector<std::vector<Stored>> entries_;
        std::size_t pathBytes_ = 0;
        std::size_t count_ = 0;
    };

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    Iterator begin() const;
    Iterator end() const;

    Entry operator[](std::size_t i) const;
    std::string_view PathAt(std::size_t i) const;
    // The index of path, by binary search; nothing when it is not recorded.
    std::optional<std::size_t> IndexOf(std::string_view path) const;
    void SetState(std::size_t i, const EntryState& state);
    bool Marked(std::size_t i) const;
    void SetMark(std::size_t i, bool marked);

private:
    static void Store(Stored& stored, const EntryState& state);
    std::vector<char> paths_;
    std::vector<Stored> entries_;
};

class Snapshot::Iterator {
public:
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    Iterator(const Snapshot* snapshot, std::size_t i) : snapshot_(snapshot), i_(i) {}
    Entry operator*() const { return (*snapshot_)[i_]; }
    Iterator& operator++()
    {
        ++i_;
        return *this;
    }
    bool operator==(const Iterator& other) const { return i_ == other.i_; }

private:
    const Snapshot* snapshot_;
    std::size_t i_;
};

inline Snapshot::Iterator Snapshot::begin() const
{
    return {this, 0};
}
inline Snapshot::Iterator Snapshot::end() const
{
    return {this, entries_.size()};
}

// Every entry below dir that the deletion of the unpacked files takes, at
// every depth: the set files at the top (.sk0 to .sk4 in any case) are left
// out, links are entries and never followed.
Snapshot TakeSnapshot(const std::string& dir);

// The same entries handed to found one by one, in no given order, without
// a record of them kept.
using EntryFound = std::function<void(std::string_view path, const EntryState& state)>;
void ForEachEntry(const std::string& dir, const EntryFound& found);

// The paths of a snapshot, in order.
std::vector<std::string> PathsOf(const Snapshot& snapshot);

// Marks the entries of `now` that are the same in `record`.
void MarkUnchanged(Snapshot& now, const Snapshot& record);

// Packers keep file times in 2-second steps (DOS time).
inline constexpr time_t kPackerTimeStep = 2;

// What changed in dir since `unpacked` was taken, found in one pass.
struct ChangesSince {
    // An entry of `unpacked` is a folder now and was none, or the other way round.
    bool kindChanged = false;
    // The files (indexes into `unpacked`) whose content may have changed
    // (their change time, size or time moved) and whose time lies in the
    // packer's step of their archived copy or before: the re-pack would
    // skip them. New files need nothing: packers add them.
    std::vector<std::size_t> toDate;
};
ChangesSince FindChanges(const std::string& dir, const Snapshot& unpacked);

// Dates each of `files` (indexes into `unpacked`) so that the packer's step
// of its time lies after that of its archived copy. Returns how many were dated.
int DateAfterTheirCopies(const std::string& dir, const Snapshot& unpacked, const std::vector<std::size_t>& files);
// Both in one: every change since `unpacked` that the re-pack would skip is dated.
int DateChangesAfterTheirCopies(const std::string& dir, const Snapshot& unpacked);

// For a run without a record (a recovered run): the files that differ from
// their copies in `archive` are dated into a packer's step after both their
// own time and the archive's (no copy in it is newer than the file).
int DateAfterArchive(const std::string& dir, const std::vector<std::string>& files, const std::string& archive);

} // namespace runner
