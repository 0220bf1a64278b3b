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

std::string RelativePath(const std::string& prefix, const std::string& name)
{
    return prefix.empty() ? name : prefix + platform::kPathSeparator + name;
}

// Waits for the folder's lookups and records its entries in out.
void FinishScan(FolderScan& scan, Snapshot& out)
{
    scan.lookups.Wait();
    for (std::size_t i = 0; i < scan.names.size(); ++i)
        if (scan.found[i])
            out.insert_or_assign(RelativePath(scan.prefix, scan.names[i]), scan.states[i]);
}

// Lists the open folder dirFd (taken over), starts its lookups, and walks
// its subfolders, which are finished before this returns; the folder's
// own lookups may still be under way.
std::unique_ptr<FolderScan> StartScan(int dirFd, std::string prefix, bool top, Snapshot& out, std::size_t& openInWalk)
{
    auto scan = std::make_unique<FolderScan>();
    scan->fd = dirFd;
    scan->prefix = std::move(prefix);
    const platform::FolderEntries listed = platform::ListOpenFolder(
        dirFd, [top](const char* name) { return top && set::IsSetFile(name); });
    scan->names = listed.folders;
    scan->names.insert(scan->names.end(), listed.others.begin(), listed.others.end());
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

Snapshot TakeSnapshot(const std::string& dir)
{
    Snapshot snapshot;
    std::size_t openInWalk = 0;
    if (const platform::Result<int> dirFd = platform::OpenFolder(dir))
        FinishScan(*StartScan(*dirFd, "", true, snapshot, openInWalk), snapshot);
    return snapshot;
}

std::vector<std::string> PathsOf(const Snapshot& snapshot)
{
    std::vector<std::string> paths;
    paths.reserve(snapshot.size());
    for (const auto& [path, state] : snapshot)
        paths.push_back(path);
    return paths;
}

Snapshot Unchanged(const Snapshot& record, const Snapshot& now)
{
    // Both are in path order: one pass over the two.
    Snapshot same;
    auto it = now.begin();
    for (const auto& [path, state] : record) {
        while (it != now.end() && it->first < path)
            ++it;
        if (it == now.end())
            break;
        if (it->first == path && it->second == state)
            same.emplace_hint(same.end(), path, state);
    }
    return same;
}

int DateChangesAfterTheirCopies(const std::string& dir, const Snapshot& unpacked)
{
    return DateChangesAfterTheirCopies(dir, unpacked, TakeSnapshot(dir));
}

bool KindChanged(const Snapshot& unpacked, const Snapshot& now)
{
    using Kind = EntryState::Kind;
    for (const auto& [path, state] : now) {
        const auto copy = unpacked.find(path);
        if (copy != unpacked.end() && (state.kind == Kind::Folder) != (copy->second.kind == Kind::Folder))
            return true;
    }
    return false;
}

int DateChangesAfterTheirCopies(const std::string& dir, const Snapshot& unpacked, const Snapshot& now)
{
    int dated = 0;
    for (const auto& [path, state] : now) {
        if (state.kind != EntryState::Kind::File)
            continue;
        auto copy = unpacked.find(path);
        if (copy == unpacked.end() || copy->second == state)
            continue;
        const time_t after = NextStep(copy->second.modified.tv_sec);
        if (state.modified.tv_sec < after && DateAtOrAfter(platform::JoinPath(dir, path), after))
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
