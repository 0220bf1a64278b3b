#include "platform/deletion.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/conventions.h"

namespace platform {

namespace {

void Report(const DeletionFailure& onFailure, const std::string& path, DeletionStep step, int error)
{
    if (onFailure)
        onFailure(path, step, error);
}

bool DeleteAt(int dirFd, const std::string& path, const char* name, unsigned char type,
              const DeletionFailure& onFailure);

// Owner write permission on a folder that lacks it, so that its entries can
// go; its other bits stay, and a folder its owner may write is not touched.
void MakeWritable(int folderFd)
{
    struct stat st;
    if (fstat(folderFd, &st) == 0 && !(st.st_mode & S_IWUSR))
        fchmod(folderFd, (st.st_mode & 07777) | S_IWUSR);
}

// Calls f(name, type) for every entry of the open folder but "." and "..";
// takes folderFd over.
template <typename F>
void ForEachEntry(int folderFd, F f)
{
    DIR* folder = fdopendir(folderFd);
    if (!folder) {
        close(folderFd);
        return;
    }
    while (const dirent* d = readdir(folder)) {
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        f(name, d->d_type);
    }
    closedir(folder);
}

// The folder `name` in dirFd (path for the reports) with everything below it.
bool RemoveTree(int dirFd, const std::string& path, const char* name, const DeletionFailure& onFailure)
{
    bool allGone = true;
    const int folderFd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd >= 0) {
        MakeWritable(folderFd);
        ForEachEntry(folderFd, [&](const char* entry, unsigned char type) {
            allGone = DeleteAt(folderFd, JoinPath(path, entry), entry, type, onFailure) && allGone;
        });
    } else if (errno == ENOENT) {
        return true;
    }
    if (unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
        return allGone;
    Report(onFailure, path, DeletionStep::RemoveFolder, errno);
    return false;
}

// One entry of dirFd: a file or a link goes with one call; a folder is
// emptied first. type is what the listing told (DT_UNKNOWN: nothing).
bool DeleteAt(int dirFd, const std::string& path, const char* name, unsigned char type,
              const DeletionFailure& onFailure)
{
    if (type != DT_DIR) {
        if (unlinkat(dirFd, name, 0) == 0 || errno == ENOENT)
            return true;
        const int error = errno;
        struct stat st;
        // EISDIR, or EPERM where the system says so of a folder.
        if ((error != EISDIR && error != EPERM) || fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(st.st_mode)) {
            Report(onFailure, path, DeletionStep::EraseFile, error);
            return false;
        }
    }
    return RemoveTree(dirFd, path, name, onFailure);
}

} // namespace

bool DeleteEntry(const std::string& path, const DeletionFailure& onFailure)
{
    if (unlink(path.c_str()) == 0 || errno == ENOENT)
        return true;
    if (errno == ENOTDIR)
        return false;
    return DeleteAt(AT_FDCWD, path, path.c_str(), DT_UNKNOWN, onFailure);
}

bool DeleteFolderEntries(const std::string& dir, const std::function<bool(const std::string& name)>& keep,
                         const DeletionFailure& onFailure)
{
    const int folderFd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return errno == ENOENT;
    bool allGone = true;
    ForEachEntry(folderFd, [&](const char* name, unsigned char type) {
        if (!keep || !keep(name))
            allGone = DeleteAt(folderFd, JoinPath(dir, name), name, type, onFailure) && allGone;
    });
    return allGone;
}

} // namespace platform
