#pragma once
// Which processes of this user work in a folder: what keeps a folder in use
// after the programs that were started in it have ended (a server that took
// their work, an orphan of a killed parent).
#include <string>
#include <vector>

namespace platform {

// A process that works in a folder: its id and its program's name.
struct FolderUser {
    int pid = 0;
    std::string name;
    bool operator==(const FolderUser&) const = default;
};

// What counts as work in the folder.
struct FolderUse {
    std::string folder;           // a full path as the system names it
    unsigned long long since = 0; // a working directory in the folder counts only for processes started after this
};

// The processes of this user, other than this process and its ancestors
// (which wait for it), that have an open or mapped file or their executable
// below the folder, or their working directory in it while they started
// after `since`. Zombies and processes that cannot be looked at are left out.
std::vector<FolderUser> ProcessesWorkingIn(const FolderUse& use);

// The same rule for a few known processes, with no look at the others:
// those of `users` that still work in the folder.
std::vector<FolderUser> StillWorkingIn(const FolderUse& use, const std::vector<FolderUser>& users);

// When this process started, and the time now, in the unit of FolderUse::since.
unsigned long long OwnStartTime();
unsigned long long StartTimeNow();

// "vim (1234)", or "vim (1234), sh (1240) i 3 inne" for several.
std::string FolderUsersText(const std::vector<FolderUser>& users);

} // namespace platform
