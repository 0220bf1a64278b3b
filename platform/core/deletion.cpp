#include "platform/core/deletion.h"

#include <cerrno>
#include <memory>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/conventions.h"
#include "platform/core/folder_entries.h"
#include "platform/core/parallel.h"
#include "platform/core/progress.h"

namespace platform {

namespace {

void Report(const DeletionFailure& onFailure, const std::string& path, DeletionStep step, int error)
{
    if (onFailure)
        onFailure(path, step, error);
}

bool RemoveTree(int dirFd, const std::string& path, const char* name, const DeletionFailure& onFailure,
                WorkCount* count);

// An entry left because the deletion was stopped (in place of an errno value).
constexpr int kLeftByStop = -1;

bool StopAsked(const WorkCount* count)
{
    return count && count->Stopping();
}

// Whether an unlink of `name` in dirFd failed with `error` because it is a
// folder: EISDIR, or EPERM where the system says so of a folder.
bool IsFolderUnlinkRefused(int dirFd, const char* name, int error)
{
    struct stat st;
    return (error == EISDIR || error == EPERM) && fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(st.st_mode);
}

// Owner write permission on a folder that lacks it, so that its entries can
// go; its other bits stay, and a folder its owner may write is not touched.
void MakeWritable(int folderFd)
{
    struct stat st;
    if (fstat(folderFd, &st) == 0 && !(st.st_mode & S_IWUSR))
        fchmod(folderFd, (st.st_mode & 07777) | S_IWUSR);
}

using Keep = std::function<bool(const std::string& name)>;

// A folder being emptied: its files and links go on a helper thread while
// the walk removes its subfolders.
struct Emptying {
    int fd = -1;
    std::string path;               // for the reports
    std::vector<std::string> files; // entries that are no folders by the listing
    std::vector<int> errors;        // for each file: 0, or why it stayed
    platform::FolderWork unlinks;
    WorkCount* count = nullptr; // told of each entry gone; may stop the deletion
    bool allGone = true;
    ~Emptying()
    {
        unlinks.Wait();
        close(fd);
    }
};

// A subfolder under way: emptied, to be removed from its parent.
struct Subfolder {
    std::unique_ptr<Emptying> emptying;
    std::string name;
};

std::unique_ptr<Emptying> StartEmptying(int folderFd, std::string path, const Keep& keep,
                                        const DeletionFailure& onFailure, std::size_t& openInWalk, WorkCount* count);

// Waits for the files of a folder to go and tells of those that stayed;
// an entry that has become a folder since the listing goes as one. True
// when everything in it is gone.
bool FinishEmptying(Emptying& emptying, const DeletionFailure& onFailure)
{
    emptying.unlinks.Wait();
    for (std::size_t i = 0; i < emptying.files.size(); ++i) {
        const int error = emptying.errors[i];
        if (error == 0)
            continue;
        if (error == kLeftByStop) {
            emptying.allGone = false;
            continue;
        }
        const char* name = emptying.files[i].c_str();
        const std::string path = JoinPath(emptying.path, name);
        if (IsFolderUnlinkRefused(emptying.fd, name, error)) {
            emptying.allGone = RemoveTree(emptying.fd, path, name, onFailure, emptying.count) && emptying.allGone;
        } else {
            Report(onFailure, path, DeletionStep::EraseFile, error);
            emptying.allGone = false;
        }
    }
    return emptying.allGone;
}

// Removes the emptied folder `name` from the open folder parentFd.
bool RemoveEmptied(int parentFd, Subfolder& folder, const DeletionFailure& onFailure)
{
    bool allGone = FinishEmptying(*folder.emptying, onFailure);
    const std::string path = folder.emptying->path;
    WorkCount* count = folder.emptying->count;
    folder.emptying.reset();
    if (!allGone && StopAsked(count))
        return false;
    if (unlinkat(parentFd, folder.name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) {
        if (count)
            count->Done(folder.name);
        return allGone;
    }
    Report(onFailure, path, DeletionStep::RemoveFolder, errno);
    return false;
}

// A folder that could not be opened: gone, or removed if it is empty.
bool RemoveUnopened(int dirFd, const std::string& path, const char* name, const DeletionFailure& onFailure)
{
    if (errno == ENOENT)
        return true;
    if (unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
        return true;
    Report(onFailure, path, DeletionStep::RemoveFolder, errno);
    return false;
}

// Lists the open folder folderFd (taken over) but what keep holds on to,
// starts erasing its files and links, and removes its subfolders before it
// returns; the files may still be going.
std::unique_ptr<Emptying> StartEmptying(int folderFd, std::string path, const Keep& keep,
                                        const DeletionFailure& onFailure, std::size_t& openInWalk, WorkCount* count)
{
    auto emptying = std::make_unique<Emptying>();
    emptying->fd = folderFd;
    emptying->path = std::move(path);
    emptying->count = count;
    FolderEntries listed = ListOpenFolder(folderFd, [&keep](const char* name) { return keep && keep(name); });
    emptying->files = std::move(listed.others);
    const std::vector<std::string>& folders = listed.folders;
    emptying->errors.assign(emptying->files.size(), 0);
    Emptying* e = emptying.get();
    emptying->unlinks = platform::FolderWork(e->files.size(), [e](std::size_t i) {
        if (StopAsked(e->count))
            e->errors[i] = kLeftByStop;
        else if (unlinkat(e->fd, e->files[i].c_str(), 0) != 0 && errno != ENOENT)
            e->errors[i] = errno;
        else if (e->count)
            e->count->Done(e->files[i]);
    });
    auto remove = [&](Subfolder& folder) {
        emptying->allGone = RemoveEmptied(folderFd, folder, onFailure) && emptying->allGone;
    };
    FoldersUnderWay<Subfolder, decltype(remove)> underWay(openInWalk, remove);
    for (const std::string& name : folders) {
        if (StopAsked(count)) {
            emptying->allGone = false;
            break;
        }
        const std::string subPath = JoinPath(emptying->path, name);
        const int subFd = openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (subFd < 0) {
            emptying->allGone = RemoveUnopened(folderFd, subPath, name.c_str(), onFailure) && emptying->allGone;
            continue;
        }
        MakeWritable(subFd);
        underWay.Add({StartEmptying(subFd, subPath, {}, onFailure, openInWalk, count), name});
    }
    underWay.FinishAll();
    return emptying;
}

// The folder `name` in dirFd (path for the reports) with everything below it.
bool RemoveTree(int dirFd, const std::string& path, const char* name, const DeletionFailure& onFailure,
                WorkCount* count)
{
    const int folderFd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return RemoveUnopened(dirFd, path, name, onFailure);
    MakeWritable(folderFd);
    std::size_t openInWalk = 0;
    Subfolder folder{StartEmptying(folderFd, path, {}, onFailure, openInWalk, count), name};
    return RemoveEmptied(dirFd, folder, onFailure);
}

// The entries at every depth below the open folder folderFd (closed here).
std::size_t CountBelow(int folderFd, const Keep& keep)
{
    const FolderEntries listed = ListOpenFolder(folderFd, [&keep](const char* name) { return keep && keep(name); });
    std::size_t count = listed.others.size() + listed.folders.size();
    for (const std::string& name : listed.folders)
        if (const int subFd = openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            subFd >= 0)
            count += CountBelow(subFd, {});
    close(folderFd);
    return count;
}

} // namespace

std::size_t EntriesToDelete(const std::string& dir, const std::function<bool(const std::string& name)>& keep)
{
    const int folderFd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folderFd < 0 ? 0 : CountBelow(folderFd, keep);
}

bool DeleteEntry(const std::string& path, const DeletionFailure& onFailure, WorkCount* count)
{
    if (StopAsked(count))
        return false;
    if (unlink(path.c_str()) == 0 || errno == ENOENT) {
        if (count)
            count->Done(std::string_view(path).substr(path.rfind(kPathSeparator) + 1));
        return true;
    }
    const int error = errno;
    if (error == ENOTDIR)
        return false;
    if (IsFolderUnlinkRefused(AT_FDCWD, path.c_str(), error))
        return RemoveTree(AT_FDCWD, path, path.c_str(), onFailure, count);
    Report(onFailure, path, DeletionStep::EraseFile, error);
    return false;
}

bool DeleteFolderEntries(const std::string& dir, const std::function<bool(const std::string& name)>& keep,
                         const DeletionFailure& onFailure, WorkCount* count)
{
    const int folderFd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return errno == ENOENT;
    std::size_t openInWalk = 0;
    const std::unique_ptr<Emptying> emptying = StartEmptying(folderFd, dir, keep, onFailure, openInWalk, count);
    return FinishEmptying(*emptying, onFailure);
}

} // namespace platform
