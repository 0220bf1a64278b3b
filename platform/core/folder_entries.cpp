/*
 * Reads an open folder and sorts its names into subfolders and everything else, in the order the
 * listing gives them. A folder that cannot be listed gives the same empty result as one with no
 * entries.
 */
#include "platform/core/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool IsDotOrDotDot(const char* name)
{
    // Only the two exact names match: ".git" and "..." are entries like others.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool IsFolder(int folderFd, const dirent& entry)
{
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat st;
    return fstatat(folderFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

FolderEntries ListOpenFolder(int folderFd, const std::function<bool(const char* name)>& skip)
{
    FolderEntries entries;
    // The listing reads through a descriptor of its own: folderFd stays the caller's.
    DIR* listing = fdopendir(dup(folderFd));
    if (!listing)
        return entries;
    while (const dirent* d = readdir(listing)) {
        if (IsDotOrDotDot(d->d_name) || (skip && skip(d->d_name)))
            continue;
        (IsFolder(folderFd, *d) ? entries.folders : entries.others).emplace_back(d->d_name);
    }
    closedir(listing);
    return entries;
}

} // namespace platform
