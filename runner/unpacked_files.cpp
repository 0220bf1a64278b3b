#include "runner/unpacked_files.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/conventions.h"
#include "platform/set_files.h"

namespace runner {

namespace {

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

EntryState StateOf(const struct stat& st)
{
    EntryState state;
    if (S_ISREG(st.st_mode))
        state.kind = EntryState::Kind::File;
    else if (S_ISDIR(st.st_mode))
        state.kind = EntryState::Kind::Folder;
    state.size = st.st_size;
    state.modified = st.st_mtim;
    state.changed = st.st_ctim;
    return state;
}

void Walk(const std::string& dir, const std::string& prefix, bool top, Snapshot& out)
{
    DIR* handle = opendir(dir.c_str());
    if (!handle)
        return;
    while (dirent* d = readdir(handle)) {
        const std::string name = d->d_name;
        if (name == "." || name == ".." || (top && platform::IsSetFile(name)))
            continue;
        const std::string path = platform::JoinPath(dir, name);
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            continue;
        const std::string relative = prefix.empty() ? name : prefix + platform::kPathSeparator + name;
        out[relative] = StateOf(st);
        if (S_ISDIR(st.st_mode))
            Walk(path, relative, false, out);
    }
    closedir(handle);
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
    const timespec times[2] = {{0, UTIME_OMIT}, {now.tv_sec > after ? now.tv_sec : after, 0}};
    return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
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
    Walk(dir, "", true, snapshot);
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
    Snapshot same;
    for (const auto& [path, state] : record) {
        auto it = now.find(path);
        if (it != now.end() && it->second == state)
            same.emplace(path, state);
    }
    return same;
}

int DateChangesAfterTheirCopies(const std::string& dir, const Snapshot& unpacked)
{
    int dated = 0;
    for (const auto& [path, state] : TakeSnapshot(dir)) {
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
    struct stat st;
    time_t after = stat(archive.c_str(), &st) == 0 ? st.st_mtim.tv_sec : 0;
    int dated = 0;
    for (const std::string& path : files) {
        const std::string full = platform::JoinPath(dir, path);
        if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            DateAtOrAfter(full, NextStep(std::max(after, st.st_mtim.tv_sec))))
            ++dated;
    }
    return dated;
}

} // namespace runner
