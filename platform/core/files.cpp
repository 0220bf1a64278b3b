#include "platform/core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/conventions.h"

namespace platform {

namespace {

// DOS attributes of an entry named `name` with status st.
unsigned AttributesOf(const std::string& name, const struct stat& st)
{
    unsigned attributes = kAttrNormal;
    if (S_ISDIR(st.st_mode))
        attributes |= kAttrDirectory;
    if (!name.empty() && name.front() == '.')
        attributes |= kAttrHidden;
    if (!(st.st_mode & S_IWUSR))
        attributes |= kAttrReadOnly;
    return attributes;
}

// Status of path, following a link; a dangling link reports itself.
bool StatOf(const std::string& path, struct stat& st)
{
    return stat(path.c_str(), &st) == 0 || lstat(path.c_str(), &st) == 0;
}

std::string BaseName(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == kPathSeparator)
        trimmed.pop_back();
    std::size_t slash = trimmed.rfind(kPathSeparator);
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

} // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    return fnmatch(std::string(pattern).c_str(), std::string(name).c_str(), 0) == 0;
}

namespace {

// The search of FindFiles; without modes a plain file or folder is told by
// what the listing says of it, with no look at the entry itself.
std::vector<DirEntry> Search(const std::string& dir, std::string_view pattern, unsigned attributes, bool modes)
{
    std::vector<DirEntry> entries;
    DIR* handle = opendir(dir.empty() ? "." : dir.c_str());
    if (!handle)
        return entries;
    const std::string wanted(pattern);
    const bool every = wanted == kAllFiles; // "*" matches every name
    while (dirent* d = readdir(handle)) {
        std::string name = d->d_name;
        if (name == "." || name == ".." || (!every && fnmatch(wanted.c_str(), d->d_name, 0) != 0))
            continue;
        unsigned found = kAttrNormal;
        if (!modes && (d->d_type == DT_REG || d->d_type == DT_DIR)) {
            if (d->d_type == DT_DIR)
                found |= kAttrDirectory;
            if (name.front() == '.')
                found |= kAttrHidden;
        } else {
            struct stat st;
            if (!StatOf(JoinPath(dir.empty() ? "." : dir, name), st))
                continue;
            found = AttributesOf(name, st);
            if (!modes)
                found &= ~static_cast<unsigned>(kAttrReadOnly);
        }
        // Plain and read-only files always come; the rest only when asked for.
        unsigned special = found & (kAttrHidden | kAttrSystem | kAttrDirectory);
        if ((special & attributes) != special)
            continue;
        entries.push_back({std::move(name), found});
    }
    closedir(handle);
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
}

} // namespace

std::vector<DirEntry> FindFiles(const std::string& dir, std::string_view pattern, unsigned attributes)
{
    return Search(dir, pattern, attributes, true);
}

std::vector<DirEntry> FindFileKinds(const std::string& dir, std::string_view pattern, unsigned attributes)
{
    return Search(dir, pattern, attributes, false);
}

int GetFileAttributes(const std::string& path)
{
    struct stat st;
    if (!StatOf(path, st))
        return -1;
    return static_cast<int>(AttributesOf(BaseName(path), st));
}

bool SetFileAttributes(const std::string& path, unsigned attributes)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    mode_t mode = st.st_mode & 07777;
    if (attributes & kAttrReadOnly)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    return chmod(path.c_str(), mode) == 0;
}

bool EraseFile(const std::string& path)
{
    struct stat st;
    // As under DOS, a read-only file is not erased; a link always is.
    if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) {
        errno = EACCES;
        return false;
    }
    return unlink(path.c_str()) == 0;
}

bool RemoveFolder(const std::string& path)
{
    return rmdir(path.c_str()) == 0;
}

bool IsSymbolicLink(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string GetCurrentDir()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool SetCurrentDir(const std::string& path)
{
    return chdir(path.c_str()) == 0;
}

bool RenameOver(const std::string& from, const std::string& to)
{
    struct stat a, b;
    if (lstat(from.c_str(), &a) == 0 && lstat(to.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return unlink(from.c_str()) == 0;
    return rename(from.c_str(), to.c_str()) == 0;
}

namespace {

// The pattern for mkstemp of a file beside path: path + ".XXXXXX", its own
// name cut where the whole would be too long for a file name.
std::string TemporaryPatternBeside(const std::string& path)
{
    constexpr std::string_view kSuffix = ".XXXXXX";
    const std::size_t nameStart = path.rfind(kPathSeparator) + 1; // 0 when it has none
    std::string pattern = path;
    if (pattern.size() - nameStart + kSuffix.size() > NAME_MAX)
        pattern.resize(nameStart + NAME_MAX - kSuffix.size());
    return pattern.append(kSuffix);
}

} // namespace

Result<std::string> WriteFileBeside(const std::string& path, std::string_view bytes)
{
    std::string temp = TemporaryPatternBeside(path);
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return SystemFailure(path);
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    // mkstemp makes the file private; give it the mode a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    ok = ok && fchmod(fd, 0666 & ~mask) == 0;
    ok = close(fd) == 0 && ok;
    if (ok)
        return temp;
    const Failure failure = SystemFailure(path);
    unlink(temp.c_str());
    return failure;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes)
{
    const Result<std::string> temp = WriteFileBeside(path, bytes);
    if (!temp)
        return false;
    if (std::rename(temp->c_str(), path.c_str()) == 0)
        return true;
    unlink(temp->c_str());
    return false;
}

namespace {

// The kind of what st describes as the reader sees it: 0 for a plain file.
int PlainFileError(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return EINVAL; // a device, a pipe or a socket: no file to read whole
    return 0;
}

} // namespace

Result<std::string> ReadOpenFileBytes(int fd, std::size_t maxBytes)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return SystemFailure({});
    if (int error = PlainFileError(st))
        return Failure{error, {}};
    // A size above the bound refuses the file unread; a file of /proc tells
    // none and is read to its end.
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return Failure{EFBIG, {}};
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char block[65536];
    for (;;) {
        // One byte more than the bound may hold tells a file that grew past it.
        const std::size_t room = maxBytes - bytes.size();
        const std::size_t want = room < sizeof block ? room + 1 : sizeof block;
        const ssize_t got = pread(fd, block, want, static_cast<off_t>(bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return SystemFailure({});
        if (got == 0)
            return bytes;
        if (static_cast<std::size_t>(got) > room)
            return Failure{EFBIG, {}};
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

Result<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes)
{
    // What is no plain file is not even opened (opening a device may do
    // something); the look at the opened descriptor below is what counts.
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return SystemFailure(path);
    if (int error = PlainFileError(st))
        return Failure{error, path};
    // Without blocking, so that a pipe swapped in meanwhile is refused rather than waited for.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return SystemFailure(path);
    Result<std::string> bytes = ReadOpenFileBytes(fd, maxBytes);
    close(fd);
    if (!bytes)
        return Failure{bytes.Error().code, path};
    return bytes;
}

int IoErrorNumber(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return 5;
    case ENOTEMPTY:
    case EBUSY: return 5;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return 101;
    case EIO: return 100;
    default: return 101;
    }
}

} // namespace platform
