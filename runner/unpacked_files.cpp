#include "runner/unpacked_files.h"

#include <algorithm>
#include <memory>
#include <unistd.h>

#include "platform/core/conventions.h"
#include "platform/core/file_entries.h"
#include "platform/core/folder_entries.h"
#include "platform/core/parallel.h"
#include "set/set_files.h"

namespace runner {

namespace {

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

EntryState StateOf(const platform::EntryInfo& info)
{
    EntryState state;
    if (info.kind == platform::EntryInfo::Kind::File)
        state.kind = EntryState::Kind::File;
    else if (info.kind == platform::EntryInfo::Kind::Folder)
        state.kind = EntryState::Kind::Folder;
    state.size = static_cast<off_t>(info.size);
    state.modified = info.modified;
    state.changed = info.changed;
    return state;
}

// One folder of a walk: its entries are looked up from the folder itself
// on a helper thread while the walk goes on below it.
struct FolderScan {
    int fd = -1;
    std::string prefix; // its path below the archive directory
    std::vector<std::string> names;
    std::vector<EntryState> states;
    std::vector<char> found;
    platform::FolderWork lookups;
    ~FolderScan()
    {
        lookups.Wait();
        close(fd);
    }
};

// Waits for the folder's lookups and hands its entries to found.
void FinishScan(FolderScan& scan, const EntryFound& found)
{
    scan.lookups.Wait();
    std::string path = scan.prefix;
    if (!path.empty())
        path += platform::kPathSeparator;
    const std::size_t nameStart = path.size();
    for (std::size_t i = 0; i < scan.names.size(); ++i)
        if (scan.found[i]) {
            path.resize(nameStart);
            path += scan.names[i];
            found(path, scan.states[i]);
        }
    // What the walk no longer needs goes at once: the folder may wait for
    // its turn while the walk goes on below its siblings.
    scan.names = {};
    scan.states = {};
    scan.found = {};
}

std::string RelativePath(const std::string& prefix, const std::string& name)
{
    return prefix.empty() ? name : prefix + platform::kPathSeparator + name;
}

// Lists the open folder dirFd (taken over), starts its lookups, and walks
// its subfolders, which are finished before this returns; the folder's
// own lookups may still be under way.
std::unique_ptr<FolderScan> StartScan(int dirFd, std::string prefix, bool top, const EntryFound& out,
                                      std::size_t& openInWalk)
{
    auto scan = std::make_unique<FolderScan>();
    scan->fd = dirFd;
    scan->prefix = std::move(prefix);
    const platform::FolderEntries listed = platform::ListOpenFolder(
        dirFd, [top](const char* name) { return top && set::IsSetFile(name); });
    scan->names.reserve(listed.folders.size() + listed.others.size());
    scan->names = listed.folders;
    scan->names.insert(scan->names.end(), std::make_move_iterator(listed.others.begin()),
                       std::make_move_iterator(listed.others.end()));
    scan->states.resize(scan->names.size());
    scan->found.assign(scan->names.size(), 0);
    FolderScan* s = scan.get();
    scan->lookups = platform::FolderWork(s->names.size(), [s](std::size_t i) {
        if (const platform::Result<platform::EntryInfo> info = platform::EntryInfoAt(s->fd, s->names[i])) {
            s->states[i] = StateOf(*info);
            s->found[i] = 1;
        }
    });
    auto finish = [&out](std::unique_ptr<FolderScan>& folder) { FinishScan(*folder, out); };
    platform::FoldersUnderWay<std::unique_ptr<FolderScan>, decltype(finish)> underWay(openInWalk, finish);
    for (const std::string& name : listed.folders) {
        // A folder that cannot be opened (gone meanwhile, no permission) is an entry without contents.
        if (const platform::Result<int> folderFd = platform::OpenSubfolder(dirFd, name))
            underWay.Add(StartScan(*folderFd, RelativePath(scan->prefix, name), false, out, openInWalk));
    }
    underWay.FinishAll();
    return scan;
}

// The first second of the packer's step after the one that holds t.
time_t NextStep(time_t t)
{
    return t - t % kPackerTimeStep + kPackerTimeStep;
}

// Sets the time of path to now, or to `after` when now is earlier.
bool DateAtOrAfter(const std::string& path, time_t after)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return bool(platform::SetModifiedTime(path, now.tv_sec > after ? now.tv_sec : after));
}

} // namespace

bool EntryState::operator==(const EntryState& other) const
{
    return kind == other.kind && size == other.size && SameTime(modified, other.modified) &&
           SameTime(changed, other.changed);
}

void Snapshot::Builder::Add(std::string_view path, const EntryState& state)
{
    if (paths_.empty() || paths_.back().size() + path.size() > paths_.back().capacity()) {
        paths_.emplace_back();
        paths_.back().reserve(std::max(kBlockBytes, path.size()));
    }
    paths_.back().insert(paths_.back().end(), path.begin(), path.end());
    if (entries_.empty() || entries_.back().size() == kBlockEntries) {
        entries_.emplace_back();
        entries_.back().reserve(kBlockEntries);
    }
    Stored& stored = entries_.back().emplace_back();
    stored.pathStart = static_cast<std::uint32_t>(pathBytes_);
    stored.pathLength = static_cast<std::uint32_t>(path.size());
    Snapshot::Store(stored, state);
    pathBytes_ += path.size();
    ++count_;
}

namespace {

// Appends every block to whole, each freed once it is moved.
template <typename T>
void MoveBlocks(std::vector<std::vector<T>>& blocks, std::vector<T>& whole, std::size_t total)
{
    whole.reserve(total);
    for (std::vector<T>& block : blocks) {
        whole.insert(whole.end(), block.begin(), block.end());
        std::vector<T>().swap(block);
    }
    blocks.clear();
}

} // namespace

Snapshot Snapshot::Builder::Finish() &&
{
    Snapshot snapshot;
    MoveBlocks(paths_, snapshot.paths_, pathBytes_);
    MoveBlocks(entries_, snapshot.entries_, count_);
    const auto pathOf = [&snapshot](const Stored& e) {
        return std::string_view(snapshot.paths_.data() + e.pathStart, e.pathLength);
    };
    std::vector<Stored>& entries = snapshot.entries_;
    std::sort(entries.begin(), entries.end(),
              [&pathOf](const Stored& a, const Stored& b) { return pathOf(a) < pathOf(b); });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [&pathOf](const Stored& a, const Stored& b) { return pathOf(a) == pathOf(b); }),
                  entries.end());
    return snapshot;
}

void Snapshot::Store(Stored& stored, const EntryState& state)
{
    stored.kind = static_cast<std::uint32_t>(state.kind);
    stored.size = state.size;
    stored.modifiedSec = state.modified.tv_sec;
    stored.modifiedNsec = static_cast<std::uint32_t>(state.modified.tv_nsec);
    stored.changedSec = state.changed.tv_sec;
    stored.changedNsec = static_cast<std::uint32_t>(state.changed.tv_nsec);
}

std::string_view Snapshot::PathAt(std::size_t i) const
{
    return {paths_.data() + entries_[i].pathStart, entries_[i].pathLength};
}

Snapshot::Entry Snapshot::operator[](std::size_t i) const
{
    const Stored& stored = entries_[i];
    EntryState state;
    state.kind = static_cast<EntryState::Kind>(stored.kind);
    state.size = static_cast<off_t>(stored.size);
    state.modified = {static_cast<time_t>(stored.modifiedSec), static_cast<long>(stored.modifiedNsec)};
    state.changed = {static_cast<time_t>(stored.changedSec), static_cast<long>(stored.changedNsec)};
    return {PathAt(i), state};
}

std::optional<std::size_t> Snapshot::IndexOf(std::string_view path) const
{
    std::size_t low = 0, high = entries_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (PathAt(middle) < path)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < entries_.size() && PathAt(low) == path)
        return low;
    return std::nullopt;
}

void Snapshot::SetState(std::size_t i, const EntryState& state)
{
    Store(entries_[i], state);
}

bool Snapshot::Marked(std::size_t i) const
{
    return entries_[i].marked;
}

void Snapshot::SetMark(std::size_t i, bool marked)
{
    entries_[i].marked = marked;
}

void ForEachEntry(const std::string& dir, const EntryFound& found)
{
    std::size_t openInWalk = 0;
    if (const platform::Result<int> dirFd = platform::OpenFolder(dir))
        FinishScan(*StartScan(*dirFd, "", true, found, openInWalk), found);
}

Snapshot TakeSnapshot(const std::string& dir)
{
    Snapshot::Builder snapshot;
    ForEachEntry(dir, [&snapshot](std::string_view path, const EntryState& state) { snapshot.Add(path, state); });
    return std::move(snapshot).Finish();
}

std::vector<std::string> PathsOf(const Snapshot& snapshot)
{
    std::vector<std::string> paths;
    paths.reserve(snapshot.size());
    for (const auto& [path, state] : snapshot)
        paths.emplace_back(path);
    return paths;
}

void MarkUnchanged(Snapshot& now, const Snapshot& record)
{
    // Both are in path order: one pass over the two.
    std::size_t j = 0;
    for (std::size_t i = 0; i < now.size() && j < record.size(); ++i) {
        const std::string_view path = now.PathAt(i);
        while (j < record.size() && record.PathAt(j) < path)
            ++j;
        if (j < record.size() && record.PathAt(j) == path && now[i].state == record[j].state)
            now.SetMark(i, true);
    }
}

int DateChangesAfterTheirCopies(const std::string& dir, const Snapshot& unpacked)
{
    return DateAfterTheirCopies(dir, unpacked, FindChanges(dir, unpacked).toDate);
}

ChangesSince FindChanges(const std::string& dir, const Snapshot& unpacked)
{
    using Kind = EntryState::Kind;
    ChangesSince changes;
    ForEachEntry(dir, [&](std::string_view path, const EntryState& state) {
        const std::optional<std::size_t> i = unpacked.IndexOf(path);
        if (!i)
            return;
        const EntryState copy = unpacked[*i].state;
        if ((state.kind == Kind::Folder) != (copy.kind == Kind::Folder))
            changes.kindChanged = true;
        if (state.kind == Kind::File && !(copy == state) && state.modified.tv_sec < NextStep(copy.modified.tv_sec))
            changes.toDate.push_back(*i);
    });
    std::sort(changes.toDate.begin(), changes.toDate.end());
    return changes;
}

int DateAfterTheirCopies(const std::string& dir, const Snapshot& unpacked, const std::vector<std::size_t>& files)
{
    int dated = 0;
    for (const std::size_t i : files) {
        const auto [path, copy] = unpacked[i];
        if (DateAtOrAfter(platform::JoinPath(dir, path), NextStep(copy.modified.tv_sec)))
            ++dated;
    }
    return dated;
}

int DateAfterArchive(const std::string& dir, const std::vector<std::string>& files, const std::string& archive)
{
    const platform::Result<platform::EntryInfo> archived = platform::FileInfo(archive);
    const time_t after = archived ? archived->modified.tv_sec : 0;
    int dated = 0;
    for (const std::string& path : files) {
        const std::string full = platform::JoinPath(dir, path);
        const platform::Result<platform::EntryInfo> file = platform::LinkInfo(full);
        if (file && file->kind == platform::EntryInfo::Kind::File &&
            DateAtOrAfter(full, NextStep(std::max(after, file->modified.tv_sec))))
            ++dated;
    }
    return dated;
}

} // namespace runner
