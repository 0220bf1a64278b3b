/*
 * Wraps system calls on single file system entries so that a failure comes back as a value with
 * the path concerned. Small helpers do the shared part: InfoAt fills an EntryInfo, Checked judges
 * calls that return 0, Opened those that return a descriptor. Descriptors given out belong to the
 * caller, who has to close them. Moving without replacing and opening a file for update take
 * several steps, and there the order of the steps matters.
 */
#include "platform/core/file_entries.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

EntryInfo InfoOf(const struct stat& st)
{
    // Devices, pipes and sockets match no case below and keep Kind::Other.
    EntryInfo info;
    if (S_ISREG(st.st_mode))
        info.kind = EntryInfo::Kind::File;
    else if (S_ISDIR(st.st_mode))
        info.kind = EntryInfo::Kind::Folder;
    else if (S_ISLNK(st.st_mode))
        info.kind = EntryInfo::Kind::Link;
    info.size = st.st_size;
    info.modified = st.st_mtim;
    info.changed = st.st_ctim;
    return info;
}

Result<EntryInfo> InfoAt(int folderFd, const std::string& path, int flags)
{
    struct stat st;
    if (fstatat(folderFd, path.c_str(), &st, flags) != 0)
        return SystemFailure(path);
    return InfoOf(st);
}

Status Checked(int returned, const std::string& path)
{
    if (returned != 0)
        return SystemFailure(path);
    return {};
}

Result<int> Opened(int fd, const std::string& path)
{
    if (fd < 0)
        return SystemFailure(path);
    return fd;
}

} // namespace

Result<EntryInfo> FileInfo(const std::string& path)
{
    return InfoAt(AT_FDCWD, path, 0);
}

Result<EntryInfo> LinkInfo(const std::string& path)
{
    return InfoAt(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW);
}

Result<EntryInfo> EntryInfoAt(int folderFd, const std::string& name)
{
    return InfoAt(folderFd, name, AT_SYMLINK_NOFOLLOW);
}

Status MakeFolder(const std::string& path, unsigned mode)
{
    return Checked(mkdir(path.c_str(), static_cast<mode_t>(mode)), path);
}

Result<int> OpenFolder(const std::string& path)
{
    return Opened(open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), path);
}

Result<int> OpenSubfolder(int folderFd, const std::string& name)
{
    return Opened(openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), name);
}

Status LinkFile(const std::string& from, const std::string& to)
{
    return Checked(link(from.c_str(), to.c_str()), to);
}

Status MoveIntoPlace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    // A file system that cannot keep from replacing: looked at first.
    if (errno != EINVAL && errno != ENOSYS)
        return SystemFailure(to);
    // LinkInfo rather than FileInfo: a dangling link at to also counts as taken.
    if (LinkInfo(to).Ok())
        return Failure{EEXIST, to};
    return Checked(rename(from.c_str(), to.c_str()), to);
}

Status RemoveName(const std::string& path)
{
    return Checked(unlink(path.c_str()), path);
}

Status SetModifiedTime(const std::string& path, std::time_t seconds)
{
    // The first time is the access time, left alone by UTIME_OMIT; the second is the modification
    // time.
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    return Checked(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), path);
}

Result<OpenedFile> OpenPlainFileForUpdate(const std::string& path)
{
    // What is no plain file is not even opened; the descriptor opened is
    // looked at again, so that a pipe swapped in meanwhile is refused too.
    OpenedFile opened;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return Failure{EINVAL, path};
        opened.fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    } else if (errno == ENOENT) {
        // O_EXCL makes the open fail with EEXIST when something took the name after lstat, so a
        // file returned with created set was made here.
        opened.fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        opened.created = true;
    }
    // An lstat that failed for another reason than ENOENT opened nothing: fd is still -1 and errno
    // still tells why.
    if (opened.fd < 0)
        return SystemFailure(path);
    Failure failure;
    if (fstat(opened.fd, &st) != 0)
        failure = SystemFailure(path);
    else if (!S_ISREG(st.st_mode))
        failure = Failure{EINVAL, path};
    else
        return opened;
    // The failure is built before this call, as close may change errno.
    close(opened.fd);
    return failure;
}

} // namespace platform
