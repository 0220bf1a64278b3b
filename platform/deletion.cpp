#include "platform/deletion.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/conventions.h"
#include "platform/files.h"

namespace platform {

namespace {

void Report(const DeletionFailure& onFailure, const std::string& path, DeletionStep step, int error)
{
    if (onFailure)
        onFailure(path, step, error);
}

bool Erase(const std::string& path, const DeletionFailure& onFailure)
{
    if (unlink(path.c_str()) == 0 || errno == ENOENT)
        return true;
    Report(onFailure, path, DeletionStep::EraseFile, errno);
    return false;
}

// Owner write permission on a folder that lacks it; its other bits stay.
void MakeWritable(const std::string& path, const struct stat& st)
{
    if (!(st.st_mode & S_IWUSR))
        chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

bool RemoveTree(const std::string& path, const struct stat& st, const DeletionFailure& onFailure)
{
    MakeWritable(path, st);
    bool allGone = true;
    for (const DirEntry& entry : FindFiles(path, kAllFiles, kAttrAnyFile))
        allGone = DeleteEntry(JoinPath(path, entry.name), onFailure) && allGone;
    if (rmdir(path.c_str()) == 0 || errno == ENOENT)
        return allGone;
    Report(onFailure, path, DeletionStep::RemoveFolder, errno);
    return false;
}

} // namespace

bool DeleteEntry(const std::string& path, const DeletionFailure& onFailure)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode))
        return RemoveTree(path, st, onFailure);
    // A file's own mode does not keep it, as under DOS once its read-only
    // attribute is cleared.
    return Erase(path, onFailure);
}

} // namespace platform
